// Cache of whole-note piano renders, filled by worker threads and played from the audio thread.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "audio/studios/keyforge_note.h"

namespace lyrabox {

// Slots with fixed buffers. The audio thread owns lookup, stamps, eviction and the users count; a
// request hands a slot to the workers, which render it and publish it as ready. Nothing on the
// audio thread allocates, frees, locks or renders: a missing note is asked for and sounds once its
// render is ready. A render is cut into up to `parts` pieces that the workers make side by side,
// so one note is ready in a fraction of an audio block. The cache keeps at most `capacity` entries
// of the current tone; when a new one is needed the entry created first among those no voice is
// playing goes. A tone change retires every entry at once, but entries still being played stay
// alive until their last voice lets go.
//
// Workers are started on request only (the running engine's cache); a cache without them renders
// its requests in wait_idle, on the thread that calls it.
class KeyForgeCache {
public:
    static constexpr std::size_t capacity = 16;
    static constexpr std::size_t slot_count = 32;
    static constexpr int none = -1;
    static constexpr unsigned parts = 4;  // pieces of one render, one per worker

    // `workers` threads are started at once (0: none until start_workers).
    explicit KeyForgeCache(unsigned workers = 0);
    ~KeyForgeCache();
    KeyForgeCache(const KeyForgeCache&) = delete;
    KeyForgeCache& operator=(const KeyForgeCache&) = delete;

    // Audio thread. The slot of a current entry for (note, key), or none.
    int find(std::uint8_t note, std::uint8_t key) const;
    // Audio thread. find(), or a new request rendered with `tone`; none when no slot is free.
    int acquire(std::uint8_t note, std::uint8_t key, const KeyForgeTone& tone);
    // Audio thread. Retires every entry (a tone parameter changed).
    void clear();
    // Audio thread. A voice starts / stops playing slot `slot`.
    void add_user(int slot) { ++slots_[std::size_t(slot)].users; }
    void remove_user(int slot);

    // Audio thread. Whether the render of `slot` is ready, and its samples.
    bool ready(int slot) const {
        return slots_[std::size_t(slot)].state.load(std::memory_order_acquire) == Ready;
    }
    const float* samples(int slot) const { return slots_[std::size_t(slot)].buffer.get(); }
    std::size_t length(int slot) const { return slots_[std::size_t(slot)].length; }

    // Entries of the current tone (ready or being made), as the cache counts them.
    std::size_t entry_count() const;
    std::uint32_t counter() const { return counter_; }
    std::uint32_t stamp(int slot) const { return slots_[std::size_t(slot)].stamp; }

    // Not the audio thread, once: starts `count` render threads (none when some already run).
    void start_workers(unsigned count);
    bool has_workers() const { return !workers_.empty(); }

    // Any thread but the audio thread: renders the waiting requests itself and blocks until those
    // the workers are making are done. For offline rendering and tests.
    void wait_idle();

private:
    enum State : std::uint8_t { Free, Requested, Ready };

    // A request's claim word: the request's ticket, its number of parts and the next part to make.
    // Renderers claim a part by advancing it; a request no renderer has touched is cancelled by
    // moving it to the end at once.
    static constexpr std::uint64_t claim_word(std::uint64_t ticket, unsigned count, unsigned next) {
        return (ticket << 16) | (std::uint64_t(count) << 8) | next;
    }

    struct Slot {
        std::unique_ptr<float[]> buffer;
        std::atomic<std::uint8_t> state{Free};
        std::atomic<std::uint64_t> claim{0};
        std::atomic<unsigned> parts_done{0};
        // Written by the audio thread before a request is published, read by the renderers.
        KeyForgeNotePlan plan;
        std::size_t part_length = 0;
        std::uint8_t note = 0, key = 0;
        // Each renderer writes the peak of its part; the last one normalises and publishes Ready.
        std::array<float, parts> part_peak{};
        // Written before Ready is published.
        std::size_t length = 0;
        // Audio thread only.
        std::uint64_t ticket = 0;
        std::uint32_t generation = 0;
        std::uint32_t stamp = 0;
        unsigned users = 0;
    };

    // A requested render that a renderer has started (it can no longer be cancelled).
    static bool started(const Slot& s) {
        return s.state.load(std::memory_order_acquire) == Requested &&
               (s.claim.load(std::memory_order_acquire) & 0xFF) != 0;
    }
    bool current(const Slot& s) const {
        return s.state.load(std::memory_order_relaxed) != Free && s.generation == generation_;
    }
    bool try_free(Slot& s);
    void reclaim_retired();
    // Claims one waiting part of a request and renders it; false when none waits.
    bool render_one();
    void worker_loop();

    std::array<Slot, slot_count> slots_;
    std::uint32_t generation_ = 1;
    std::uint32_t counter_ = 0;
    std::atomic<std::uint32_t> requests_{0};
    std::atomic<unsigned> pending_{0};
    std::atomic<bool> stop_{false};
    std::vector<std::thread> workers_;
};

}  // namespace lyrabox
