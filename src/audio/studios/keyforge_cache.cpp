/*
 * Hands out slots holding whole-note renders and has them filled in parts by any thread that calls
 * render_one. A slot goes from Free to Requested in acquire, to Ready when its last part is done,
 * and back to Free in try_free. The claim word decides between renderers taking parts and the
 * audio thread cancelling, while the generation number tells current entries from retired ones.
 * pending_ counts unfinished requests for wait_idle, and requests_ changes with each new request
 * to wake the workers.
 */
#include "audio/studios/keyforge_cache.h"

#include <algorithm>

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
    // stop_ is set before requests_ changes, so a worker woken by the change sees it. Workers look
    // at it only once no part is waiting, so the joins last until the requests already made are
    // rendered.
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

// Frees a finished slot no voice plays, or cancels a request nobody has started. It returns false
// when a renderer is at work, because that thread is still writing to the buffer.
bool KeyForgeCache::try_free(Slot& s) {
    if (s.users != 0) return false;
    const std::uint8_t st = s.state.load(std::memory_order_acquire);
    if (st == Ready) {
        s.state.store(Free, std::memory_order_release);
        return true;
    }
    if (st != Requested) return false;
    // Cancel it only when no renderer has claimed a part yet; else it is reclaimed later.
    const unsigned count = unsigned(s.claim.load(std::memory_order_relaxed) >> 8) & 0xFF;
    std::uint64_t untouched = claim_word(s.ticket, count, 0);
    // Moving next straight to count leaves nothing to claim: with 4 parts the low byte goes from 0
    // to 4. If a renderer takes a part first, the exchange fails and the request stands.
    if (!s.claim.compare_exchange_strong(untouched, claim_word(s.ticket, count, count), std::memory_order_acq_rel))
        return false;
    s.state.store(Free, std::memory_order_release);
    pending_.fetch_sub(1, std::memory_order_release);
    pending_.notify_all();
    return true;
}

// Retired entries still being played or rendered stay; they are tried again at the next miss in
// acquire, the next clear or when their last voice leaves.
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
            // A started render cannot be cancelled, so choosing it would free nothing. If no entry
            // qualifies, the new one still takes any free slot.
            if (!current(s) || s.users != 0 || started(s)) continue;
            if (!oldest || s.stamp < oldest->stamp) oldest = &s;
        }
        if (oldest) try_free(*oldest);
    }
    for (std::size_t i = 0; i < slot_count; ++i) {
        Slot& s = slots_[i];
        if (s.state.load(std::memory_order_acquire) != Free) continue;
        s.plan = plan_keyforge_note(tone, note, key, kKeyForgeMaxLength);
        // Parts on whole re-anchoring blocks; the first holds the hammer noise's 1323 samples.
        const std::size_t per_part = (s.plan.length + parts - 1) / parts;
        const std::size_t block = KeyForgeNotePlan::block;
        // Rounding up means that `parts` pieces always cover the length, so the count never
        // exceeds the size of part_peak.
        s.part_length = std::max<std::size_t>((per_part + block - 1) / block * block, 3 * block);
        // An empty note still gets one part, since a request without parts would never be finished
        // and become Ready.
        const unsigned count =
            s.plan.length == 0 ? 1u : unsigned((s.plan.length + s.part_length - 1) / s.part_length);
        s.note = note;
        s.key = key;
        s.length = 0;
        s.parts_done.store(0, std::memory_order_relaxed);
        s.generation = generation_;
        s.stamp = ++counter_;
        s.users = 0;
        // Counted before the claim word is published, so a quick renderer cannot lower pending_
        // below zero.
        pending_.fetch_add(1, std::memory_order_relaxed);
        // Stored after the plan and part length, so a renderer that claims a part sees them
        // complete. The new ticket makes a claim based on the slot's previous request fail.
        s.claim.store(claim_word(++s.ticket, count, 0), std::memory_order_release);
        s.state.store(Requested, std::memory_order_release);
        requests_.fetch_add(1, std::memory_order_release);
        requests_.notify_all();  // every worker takes a part
        return int(i);
    }
    return none;
}

void KeyForgeCache::clear() {
    // Entries of the old generation are no longer found from here on, even while voices still play
    // them.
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
        if (s.state.load(std::memory_order_acquire) != Requested) continue;
        std::uint64_t c = s.claim.load(std::memory_order_acquire);
        for (;;) {
            const unsigned count = unsigned(c >> 8) & 0xFF, next = unsigned(c & 0xFF);
            if (next >= count) break;
            // On failure c holds the current word, so count and next are worked out afresh; the
            // word may by then belong to another request.
            if (!s.claim.compare_exchange_weak(c, c + 1, std::memory_order_acq_rel, std::memory_order_acquire))
                continue;
            // Part `next` is ours; the request cannot be cancelled or reused until it is done.
            const std::size_t begin = std::size_t(next) * s.part_length;
            s.part_peak[next] = render_keyforge_part(s.plan, s.buffer.get(), begin, begin + s.part_length);
            // Only one thread sees the total reach count, and the ordering lets it read the other
            // threads' samples and peaks. Scaling has to wait for this point because it needs the
            // peak of the whole note.
            if (s.parts_done.fetch_add(1, std::memory_order_acq_rel) + 1 == count) {
                float peak = 0.0f;
                for (unsigned i = 0; i < count; ++i) peak = std::max(peak, s.part_peak[i]);
                normalise_keyforge_note(s.plan, s.buffer.get(), peak);
                s.length = s.plan.length;
                s.state.store(Ready, std::memory_order_release);
                pending_.fetch_sub(1, std::memory_order_release);
                pending_.notify_all();
            }
            return true;
        }
    }
    return false;
}

void KeyForgeCache::worker_loop() {
    // Normal priority: a note waits for its render, so a lowered priority would leave it silent
    // for as long as the machine is busy.
    std::uint32_t seen = requests_.load(std::memory_order_acquire);
    for (;;) {
        bool worked = false;
        while (render_one()) worked = true;
        if (stop_.load(std::memory_order_acquire)) return;
        if (worked) continue;
        // seen was read before the last search for parts, so a request made since then has changed
        // requests_ and the wait returns at once.
        requests_.wait(seen, std::memory_order_acquire);
        seen = requests_.load(std::memory_order_acquire);
    }
}

// Helps with the waiting parts first, which is the whole work when there are no workers, then
// waits for parts that others have already claimed.
void KeyForgeCache::wait_idle() {
    while (render_one()) {
    }
    for (unsigned n = pending_.load(std::memory_order_acquire); n != 0; n = pending_.load(std::memory_order_acquire))
        pending_.wait(n, std::memory_order_acquire);
}

}  // namespace lyrabox
