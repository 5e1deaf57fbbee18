/*
 * Computes a decaying struck-string note as a sum of slightly detuned partials plus a short burst
 * of filtered noise. plan_keyforge_note turns the tone, note and key into a table of partials and
 * a noise seed; render_keyforge_part fills any stretch of the note from that plan alone, so
 * stretches can be made on different threads. normalise_keyforge_note must run once, after all the
 * stretches, with the largest of their peaks.
 */
#include "audio/studios/keyforge_note.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace lyrabox {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kPartialLimitHz = 18522.0;

// The state wraps modulo 2^32. Only the upper 16 bits are used, as the low bits of such a
// generator repeat quickly; the result lies in [-1, 1).
struct Lcg {
    std::uint32_t s;
    double next() {
        s = s * 1664525u + 1013904223u;
        return double(s >> 16) / 32768.0 - 1.0;
    }
};

struct Shape {
    double t, m, e, b, w;
    unsigned k_max;
};

Shape shape_of(const KeyForgeTone& tone, std::uint8_t note, std::uint8_t key) {
    Shape s;
    // Equal temperament around note 69, with master_tune in semitones: note 57 at tune 0 gives
    // 0.5, hence 220 Hz.
    s.w = std::exp2((double(tone.master_tune) + note - 69.0) / 12.0);
    s.e = 1.0 + 0.0008 * tone.string_stretch;
    s.t = key / 127.0;
    s.m = (0.9 * s.t + 0.55) * tone.brightness;
    // Louder and brighter notes get more partials: at brightness 1, key 127 gives 18 x 1.95 =
    // 35.1, held to 26. The upper limit must stay within the 28 lanes of the renderer.
    const double k = std::clamp(18.0 * (0.5 + s.m), 4.0, 26.0);
    // A NaN passes through the clamp, and converting it to unsigned would be undefined.
    s.k_max = std::isfinite(k) ? unsigned(std::floor(k)) : 4u;
    s.b = 0.00004 * tone.inharmonicity;
    return s;
}

// Partials lie a little above whole multiples: with w = 1, e = 1 and b = 0, the second is 1.002 x
// 880 = 881.76 Hz.
double partial_hz(const Shape& s, unsigned k) {
    return (1.0 + 0.002 * s.e * (k - 1.0)) * 440.0 * s.w * k * (1.0 + s.b * k * k);
}

}  // namespace

// Higher notes are shorter: note 60 with sustain_length 1 lasts about 1.7276 s, or 76185 samples.
// The limits are 0.8 s and 3.5 s.
std::size_t keyforge_note_length(const KeyForgeTone& tone, std::uint8_t note) {
    const double d = std::clamp((2.2 - note / 127.0) * double(tone.sustain_length), 0.8, 3.5);
    return std::isfinite(d) ? std::size_t(std::floor(44100.0 * d)) : std::size_t(44100 * 0.8);
}

unsigned keyforge_partial_count(const KeyForgeTone& tone, std::uint8_t note, std::uint8_t key) {
    const Shape s = shape_of(tone, note, key);
    unsigned k = 1;
    while (k <= s.k_max && !(partial_hz(s, k) > kPartialLimitHz)) ++k;
    return k - 1;
}

KeyForgeNotePlan plan_keyforge_note(const KeyForgeTone& tone, std::uint8_t note, std::uint8_t key,
                                    std::size_t capacity) {
    KeyForgeNotePlan plan;
    plan.length = std::min(keyforge_note_length(tone, note), capacity);
    const Shape s = shape_of(tone, note, key);
    // Seeded from note and key alone, so rendering the same note again gives the same phases and
    // noise.
    Lcg gen{std::uint32_t(note) * 977u + std::uint32_t(key) * 31u + 13u};
    // Partial table: frequency, phase, level divisor and decay time.
    const double dl = tone.decay_length;
    for (unsigned k = 1; k <= s.k_max; ++k) {
        const double f = partial_hz(s, k);
        if (f > kPartialLimitHz || !std::isfinite(f)) break;
        const unsigned i = plan.count++;
        plan.freq[i] = f;
        // A multiplier in spite of being built as a divisor: at m = 1 the second partial gets 1 /
        // 2^1.1, about 0.47. A smaller m makes the upper partials weaker.
        plan.inv_level[i] = 1.0 / std::pow(double(k), 1.1 + 1.2 * (1.0 - s.m));
        plan.phase[i] = kPi * gen.next();
        // Higher partials die away sooner: with dl = 1 the first gets 5.36 s, held to 4.5, and the
        // tenth 2.73 s.
        double tk = std::clamp(6.0 * dl / (0.06 * k * (dl + 1.0) + 1.0), 0.15, 4.5);
        if (!std::isfinite(tk)) tk = 0.15;
        plan.tau[i] = tk;
    }
    // The noise carries on where the phases left off, and keeping the state here lets the first
    // part be rendered without the others.
    plan.noise_state = gen.s;
    plan.noise_gain = (0.4 + s.t) * 0.14 * tone.hammer_noise;
    plan.loudness = s.t;
    return plan;
}

// begin and end count from the start of the note, and out is the buffer of the whole note, so
// parts write separate ranges of it. The peak returned is that of this range only, and 0 when it
// lies past the end.
float render_keyforge_part(const KeyForgeNotePlan& plan, float* out, std::size_t begin, std::size_t end) {
    end = std::min(end, plan.length);
    if (begin >= end) return 0.0f;
    const unsigned count = plan.count;

    // Each partial is a rotating phasor times a decaying amplitude, stepped by recurrence and
    // re-anchored to the exact values every block so rounding cannot drift (and so any block can
    // be rendered on its own). The partial arrays are padded to a fixed width (silent partials) so
    // the per-sample loop vectorises.
    constexpr std::size_t kBlock = KeyForgeNotePlan::block;
    constexpr unsigned kWidth = 28;
    alignas(32) float re[kWidth], im[kWidth], rot_re[kWidth], rot_im[kWidth], amp[kWidth], amp_step[kWidth];
    for (unsigned k = 0; k < kWidth; ++k) {
        re[k] = im[k] = amp[k] = 0.0f;
        rot_re[k] = 1.0f;
        rot_im[k] = 0.0f;
        amp_step[k] = 1.0f;
    }
    for (unsigned k = 0; k < count; ++k) {
        const double w = 2.0 * kPi * plan.freq[k] / 44100.0;
        rot_re[k] = float(std::cos(w));
        rot_im[k] = float(std::sin(w));
        amp_step[k] = float(std::exp(-1.0 / (44100.0 * plan.tau[k])));
    }
    const double attack_step = std::exp(-1.0 / (44100.0 * 0.012));
    for (std::size_t start = begin; start < end; start += kBlock) {
        const double u0 = double(start) / 44100.0;
        for (unsigned k = 0; k < count; ++k) {
            // The phase comes from the time since the start of the note, so neighbouring parts
            // join without a step.
            const double arg = 2.0 * kPi * plan.freq[k] * u0 + plan.phase[k];
            re[k] = float(std::cos(arg));
            im[k] = float(std::sin(arg));
            amp[k] = float(std::exp(-u0 / plan.tau[k]) * plan.inv_level[k]);
        }
        // The fade-in factor 1 - e^(-u / 0.012) is 0 at the first sample, so the note starts from
        // silence, and reaches about 63 % after 12 ms.
        double attack_decay = std::exp(-u0 / 0.012);  // e^(-u / 0.012)
        const std::size_t stop = std::min(end, start + kBlock);
        for (std::size_t i = start; i < stop; ++i) {
            float sum = 0.0f;
            for (unsigned k = 0; k < kWidth; ++k) {
                sum += im[k] * amp[k];
                // Held in r because the next line still needs the old re.
                const float r = re[k] * rot_re[k] - im[k] * rot_im[k];
                im[k] = re[k] * rot_im[k] + im[k] * rot_re[k];
                re[k] = r;
                amp[k] *= amp_step[k];
            }
            out[i] = float(double(sum) * (1.0 - attack_decay));
            attack_decay *= attack_step;
        }
    }

    // Hammer noise: 30 ms of high-passed noise with a short flutter, in the part that starts the note.
    if (begin == 0) {
        Lcg gen{plan.noise_state};
        // The whole burst is made here and not continued by later parts, so a first part shorter
        // than 1323 samples would cut it off.
        const std::size_t hammer = std::min<std::size_t>(1323, end);
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0, a = 0.0;
        for (std::size_t i = 0; i < hammer; ++i) {
            const double x = gen.next();
            double y = 0.91254264 * x - 1.8250853 * x1 + 0.91254264 * x2 + 1.8175625 * y1 - 0.8326081 * y2;
            if (!std::isfinite(y)) {
                y = 0.0;
                x1 = x2 = y1 = y2 = 0.0;
            } else {
                x2 = x1;
                x1 = x;
                y2 = y1;
                y1 = y;
            }
            out[i] = float(out[i] + (1.0 - 0.5 * a) * plan.noise_gain * y);
            // The flutter alternates and settles: a runs 0, 1, 0.1, 0.91, giving noise factors of
            // 1, 0.5, 0.95, 0.545 and in the end about 0.74.
            a = 1.0 - 0.9 * a;
        }
    }

    float peak = 0.0f;
    for (std::size_t i = begin; i < end; ++i) peak = std::max(peak, std::fabs(out[i]));
    return peak;
}

void normalise_keyforge_note(const KeyForgeNotePlan& plan, float* out, float peak) {
    // Sets the peak by loudness alone: key 127 ends at 1.2 x 0.72 = 0.864. The floor of 0.001
    // avoids dividing by zero for a silent note.
    const float scale = float((0.7 * plan.loudness + 0.5) * 0.72 / std::max(double(peak), 0.001));
    for (std::size_t i = 0; i < plan.length; ++i) out[i] *= scale;
}

// Makes the note in one piece on the calling thread; out must have room for the planned length,
// which is at most capacity.
std::size_t render_keyforge_note(const KeyForgeTone& tone, std::uint8_t note, std::uint8_t key, float* out,
                                 std::size_t capacity) {
    const KeyForgeNotePlan plan = plan_keyforge_note(tone, note, key, capacity);
    if (plan.length == 0) return 0;
    const float peak = render_keyforge_part(plan, out, 0, plan.length);
    normalise_keyforge_note(plan, out, peak);
    return plan.length;
}

}  // namespace lyrabox
