#include "audio/studios/keyforge_cache.h"

#include <chrono>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace lyrabox {

KeyForgeCache::KeyForgeCache(unsigned workers) {
    // Uninitialised storage: pages are only touched when a note is rendered into them.
    for (auto& s : slots_) s.buffer.reset(new float[kKeyForgeMaxLength]);
    start_workers(workers);
}

void KeyForgeCache::start_workers(unsigned count) {
    if (!workers_.empty()) return;
    for (unsigned i = 0; i < count; ++i) workers_.emplace_back([this] { worker_loop(); });
}

KeyForgeCache::~KeyForgeCache() {
    stop_.store(true, std::memory_order_release);
    requests_.fetch_add(1, std::memory_order_release);
    requests_.notify_all();
    for (auto& t : workers_) t.join();
}

int KeyForgeCache::find(std::uint8_t note, std::uint8_t key) const {
    for (std::size_t i = 0; i < slot_count; ++i) {
        const Slot& s = slots_[i];
        if (current(s) && s.note == note && s.key == key) return int(i);
    }
    return none;
}

std::size_t KeyForgeCache::entry_count() const {
    std::size_t n = 0;
    for (const auto& s : slots_) n += current(s) ? 1 : 0;
    return n;
}

bool KeyForgeCache::try_free(Slot& s) {
    if (s.users != 0) return false;
    std::uint8_t st = s.state.load(std::memory_order_acquire);
    if (st == Ready) {
        s.state.store(Free, std::memory_order_release);
        return true;
    }
    if (st == Requested && s.state.compare_exchange_strong(st, Free, std::memory_order_acq_rel)) {
        pending_.fetch_sub(1, std::memory_order_release);
        pending_.notify_all();
        return true;
    }
    return false;  // a worker is rendering it; it is reclaimed later
}

void KeyForgeCache::reclaim_retired() {
    for (auto& s : slots_)
        if (s.state.load(std::memory_order_relaxed) != Free && s.generation != generation_) try_free(s);
}

int KeyForgeCache::acquire(std::uint8_t note, std::uint8_t key, const KeyForgeTone& tone) {
    if (const int found = find(note, key); found != none) return found;
    reclaim_retired();
    if (entry_count() >= capacity) {
        // Evict the oldest-created entry no voice is playing.
        Slot* oldest = nullptr;
        for (auto& s : slots_) {
            if (!current(s) || s.users != 0 || s.state.load(std::memory_order_relaxed) == Rendering) continue;
            if (!oldest || s.stamp < oldest->stamp) oldest = &s;
        }
        if (oldest) try_free(*oldest);
    }
    for (std::size_t i = 0; i < slot_count; ++i) {
        Slot& s = slots_[i];
        if (s.state.load(std::memory_order_acquire) != Free) continue;
        s.tone = tone;
        s.note = note;
        s.key = key;
        s.length = 0;
        s.generation = generation_;
        s.stamp = ++counter_;
        s.users = 0;
        pending_.fetch_add(1, std::memory_order_relaxed);
        s.state.store(Requested, std::memory_order_release);
        requests_.fetch_add(1, std::memory_order_release);
        requests_.notify_one();
        return int(i);
    }
    return none;
}

void KeyForgeCache::clear() {
    ++generation_;
    reclaim_retired();
}

void KeyForgeCache::remove_user(int slot) {
    Slot& s = slots_[std::size_t(slot)];
    if (s.users > 0) --s.users;
    if (s.users == 0 && s.generation != generation_) try_free(s);
}

bool KeyForgeCache::render_one() {
    for (auto& s : slots_) {
        std::uint8_t st = Requested;
        if (!s.state.compare_exchange_strong(st, Rendering, std::memory_order_acq_rel)) continue;
        s.length = render_keyforge_note(s.tone, s.note, s.key, s.buffer.get(), kKeyForgeMaxLength);
        s.state.store(Ready, std::memory_order_release);
        pending_.fetch_sub(1, std::memory_order_release);
        pending_.notify_all();
        return true;
    }
    return false;
}

void KeyForgeCache::worker_loop() {
    // Renders yield to the audio thread that asked for them (Linux nice values are per thread).
    setpriority(PRIO_PROCESS, id_t(syscall(SYS_gettid)), 10);
    std::uint32_t seen = requests_.load(std::memory_order_acquire);
    for (;;) {
        bool worked = false;
        while (render_one()) worked = true;
        if (stop_.load(std::memory_order_acquire)) return;
        if (worked) continue;
        requests_.wait(seen, std::memory_order_acquire);
        seen = requests_.load(std::memory_order_acquire);
    }
}

void KeyForgeCache::wait_idle() {
    while (render_one()) {
    }
    for (unsigned n = pending_.load(std::memory_order_acquire); n != 0; n = pending_.load(std::memory_order_acquire))
        pending_.wait(n, std::memory_order_acquire);
}

}  // namespace lyrabox
