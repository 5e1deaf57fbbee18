// Whole-note piano render of KeyForge: decaying, slightly inharmonic partials plus hammer noise.
#pragma once

#include <cstddef>
#include <cstdint>

namespace lyrabox {

// The tone parameters a rendered note depends on (a snapshot taken when the note is requested).
struct KeyForgeTone {
    float brightness = 0.62f;
    float hammer_noise = 0.45f;
    float inharmonicity = 0.35f;
    float decay_length = 0.65f;
    float string_stretch = 0.3f;
    float master_tune = 0.0f;
    float sustain_length = 1.0f;
};

inline constexpr float kKeyForgeRate = 44100.0f;
inline constexpr std::size_t kKeyForgeMaxLength = 154350;  // 3.5 s at 44100 Hz

// Samples a note renders to: floor(44100 x clamp((2.2 - note / 127) x Sustain Length, 0.8, 3.5)).
std::size_t keyforge_note_length(const KeyForgeTone& tone, std::uint8_t note);

// Number of partials before the 18522 Hz limit (the count the loudness would allow, cut where a
// partial's frequency passes the limit).
unsigned keyforge_partial_count(const KeyForgeTone& tone, std::uint8_t note, std::uint8_t velocity_key);

// Everything a note's render needs, worked out once: the partial table, the length and the
// generator state the hammer noise starts from. Several threads may render parts of one note.
struct KeyForgeNotePlan {
    static constexpr unsigned max_partials = 26;
    static constexpr std::size_t block = 512;  // samples between re-anchorings of the partials
    std::size_t length = 0;
    unsigned count = 0;
    double freq[max_partials] = {}, phase[max_partials] = {}, inv_level[max_partials] = {},
           tau[max_partials] = {};
    std::uint32_t noise_state = 0;  // the generator after the partial phases
    double noise_gain = 0.0;
    double loudness = 0.0;  // key / 127
};

KeyForgeNotePlan plan_keyforge_note(const KeyForgeTone& tone, std::uint8_t note, std::uint8_t velocity_key,
                                    std::size_t capacity);

// Renders samples [begin, end) of the planned note, unnormalised, into out (begin a multiple of
// the plan's block; the part holding sample 0 also adds the hammer noise), and returns their
// largest absolute value. Parts are independent: rendered in any order or on several threads,
// they give the samples of one whole render exactly.
float render_keyforge_part(const KeyForgeNotePlan& plan, float* out, std::size_t begin, std::size_t end);

// The last step: scales the rendered samples by the loudness over the note's peak.
void normalise_keyforge_note(const KeyForgeNotePlan& plan, float* out, float peak);

// Renders the note at 44100 Hz into out[0 .. length) and returns the length (at most `capacity`).
// Pure and allocation-free; runs off the audio thread.
std::size_t render_keyforge_note(const KeyForgeTone& tone, std::uint8_t note, std::uint8_t velocity_key, float* out,
                                 std::size_t capacity);

}  // namespace lyrabox
