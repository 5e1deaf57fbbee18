// Voice-pool helpers shared by the polyphonic instruments: which voice a new note takes, how many
// are sounding, and the device rate a model may trust.
#pragma once

#include <cmath>
#include <cstddef>
#include <iterator>

namespace lyrabox::dsp {

// First inactive voice in pool order, else the one with the greatest age (earlier wins on ties).
// Voices need `active` and `age`; the pool is any indexable container or array.
template <class Voices>
std::size_t free_or_oldest_voice(const Voices& voices) {
    const std::size_t n = std::size(voices);
    for (std::size_t i = 0; i < n; ++i)
        if (!voices[i].active) return i;
    std::size_t best = 0;
    for (std::size_t i = 1; i < n; ++i)
        if (voices[i].age > voices[best].age) best = i;
    return best;
}

template <class Voices>
int count_active_voices(const Voices& voices) {
    int n = 0;
    for (const auto& v : voices) n += v.active ? 1 : 0;
    return n;
}

// The device rate, or 44100 when it is not finite or not above 1000 Hz.
inline float usable_sample_rate(float sample_rate) {
    return (std::isfinite(sample_rate) && sample_rate > 1000.0f) ? sample_rate : 44100.0f;
}

// A note number folded by octaves into 12..127.
inline int fold_note_into_range(int note) {
    while (note < 12) note += 12;
    while (note > 127) note -= 12;
    return note;
}

}  // namespace lyrabox::dsp
