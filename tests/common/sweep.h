// How far the sound sweeps reach (notes across a range, sample rates, random sets). The sanitizer
// build runs the whole suite again to find memory and undefined-behaviour faults, not to measure
// tuning again over every note: there a sweep takes a spread subset, still every preset and member
// and both ends of each range, with a wider step between notes, its first pass alone and fewer
// random sets. The normal build takes every step.
#pragma once

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <span>
#include <vector>

namespace testkit {

#ifdef LYRABOX_SANITIZE
inline constexpr bool kFullSweep = false;
#else
inline constexpr bool kFullSweep = true;
#endif

// lowest, lowest + stride, ... up to highest; in a subset the step is `wider` times as long and the
// last note is highest.
inline std::vector<int> sweep_notes(int lowest, int highest, int stride, int wider = 4) {
    if (!kFullSweep) stride *= wider;
    std::vector<int> notes;
    for (int n = lowest; n <= highest; n += stride) notes.push_back(n);
    if (!kFullSweep && !notes.empty() && notes.back() != highest) notes.push_back(highest);
    return notes;
}

// The given values (notes, say); in a subset every `wider`-th from the first, and the last.
template <class T>
std::vector<T> sweep_values(std::initializer_list<T> all, std::size_t wider = 4) {
    std::vector<T> out;
    std::size_t i = 0;
    for (const T& v : all) {
        if (kFullSweep || i % wider == 0 || i + 1 == all.size()) out.push_back(v);
        ++i;
    }
    return out;
}

// The passes of a sweep (sample rates, breaths, styles): all of them, or the first in a subset.
template <class T, std::size_t N>
std::span<const T> sweep_passes(const T (&passes)[N]) {
    return {passes, kFullSweep ? N : 1};
}

// `count` random sets or seeds; in a subset a `fewer`-th of them, and at least two.
inline int sweep_count(int count, int fewer = 6) {
    return kFullSweep ? count : std::min(count, std::max(2, count / fewer));
}

}  // namespace testkit
