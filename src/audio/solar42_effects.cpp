/*
 * Computes the wet signal of one selected delay effect, one stereo frame per call. A call adds the
 * joystick and second LFO to the knobs, reads delayed samples behind the write index, and stores
 * soft-clipped dry input plus feedback at that index. The caller must then step the index once, or
 * the next frame overwrites the same slot. All cartridges share the two main lines and process
 * clears nothing, so a newly selected effect first hears what the previous one wrote.
 */
#include "audio/solar42_effects.h"

#include <algorithm>
#include <cmath>

#include "audio/solar42_lanes.h"

namespace lyrabox {

namespace {

constexpr float kTwoPi = 6.28318530717958647692f;

// Whole-sample distance, truncated toward zero and never negative.
inline std::size_t samples(float d) { return d > 0.0f ? std::size_t(d) : 0; }

// soft_clip of the left and the right value at once.
inline void soft_clip_pair(float l, float r, float& out_l, float& out_r) {
    const dsp::Float4 y = solar42_lanes::soft_clip4(dsp::Float4{l, r, 0.0f, 0.0f});
    out_l = y[0];
    out_r = y[1];
}

}  // namespace

// Indexed by cartridge number, so the order must match the enum and the cases in process.
const std::array<const char*, kSolar42CartridgeCount> kSolar42CartridgeNames = {
    "Shimmer Reverb", "Cathedral Reverb", "Tape Delay", "Chorus / Flanger", "Resonant Drone Cloud"};

Solar42Effects::Solar42Effects(float sr)
    : sample_rate(sr),
      line_left(std::size_t(2.0f * sr), 0.0f),
      line_right(std::size_t(2.0f * sr), 0.0f) {
    // At 44.1 kHz these give 926, 1543, 2072 and 2690 samples. The floor of one sample matters
    // because process reads a slot before it checks the index for wrapping.
    const float lengths[4] = {0.021f, 0.035f, 0.047f, 0.061f};
    for (int i = 0; i < 4; ++i) allpass[std::size_t(i)].assign(std::max<std::size_t>(1, std::size_t(lengths[i] * sr)), 0.0f);
}

// Only the sample memory is emptied; indices, phases and settings carry on from where they were.
void Solar42Effects::clear() {
    std::fill(line_left.begin(), line_left.end(), 0.0f);
    std::fill(line_right.begin(), line_right.end(), 0.0f);
    for (auto& a : allpass) std::fill(a.begin(), a.end(), 0.0f);
}

void Solar42Effects::process(float dry_l, float dry_r, float o2, float jx, float jy, float& wet_l, float& wet_r) {
    const float sr = sample_rate;
    const std::size_t len = line_left.size();
    const std::size_t w = write_index;
    // x % len, with the division left for the rare x of two lengths or more.
    auto wrap = [len](std::size_t x) { return x < len ? x : (x - len < len ? x - len : x % len); };
    // (len + w - d % len) % len: w is below len, so the sum lies in 1 .. 2 len - 1.
    auto back = [len, w, wrap](std::size_t d) {
        // With len 88200, w 10 and d 100 this gives 88110. A distance of zero gives w itself,
        // which until this frame's write still holds the oldest sample.
        const std::size_t b = len + w - wrap(d);
        return b >= len ? b - len : b;
    };

    const float T = std::clamp(time + 0.2f * jx, 0.01f, 0.99f);
    const float M = std::clamp(modulation + 0.1f * o2, 0.01f, 0.99f);
    const float F = std::clamp(feedback + 0.2f * jy, 0.01f, 0.99f);
    sweep_phase += 1.5f / sr;
    sweep_sine.set_step(kTwoPi * 1.5f / sr);
    if (sweep_phase >= 1.0f) {
        sweep_phase -= 1.0f;
        // Setting the sine from the phase once per turn keeps the rounding error of repeated
        // rotation from building up.
        sweep_sine.sync(kTwoPi * sweep_phase);
    } else {
        sweep_sine.rotate();
    }
    const float S = sweep_sine.sine();

    switch (cartridge) {
        case 0: {  // shimmer: a second, slowly sliding read of the left line thickens the feedback
            shift_phase += 100.0f / sr;
            if (shift_phase >= 1.0f) shift_phase -= 1.0f;
            const std::size_t r1 = back(samples(sr * (0.6f * T + 0.2f) * 0.4f));
            // The offset climbs 400 samples per ramp, 441 frames at 44.1 kHz, so this tap reads
            // about 1.9 times as fast as r1 before jumping back.
            const std::size_t r2 = wrap(r1 + samples(400.0f * shift_phase));
            const float s = 0.6f * M * line_left[r2];
            float yl, yr;
            // The combined feedback gain can exceed one here, so the soft clip is what bounds the
            // loop.
            soft_clip_pair(dry_l + (s + line_left[r1]) * 0.92f * F, dry_r + (s + line_right[r1]) * 0.92f * F, yl, yr);
            line_left[w] = yl;
            line_right[w] = yr;
            wet_l = yl;
            wet_r = yr;
            break;
        }
        case 1: {  // cathedral: a long feedback line, then four all-pass diffusers on the left
            const std::size_t r = back(samples(sr * (0.7f * T + 0.3f) * 0.5f));
            float yl, yr;
            soft_clip_pair(dry_l + 0.95f * F * line_left[r], dry_r + 0.95f * F * line_right[r], yl, yr);
            line_left[w] = yl;
            line_right[w] = yr;
            float a[4];
            float in = yl;
            for (int i = 0; i < 4; ++i) {
                auto& line = allpass[std::size_t(i)];
                std::size_t& idx = allpass_index[std::size_t(i)];
                const float t = line[idx];
                // The stages run in series and move only while this cartridge is selected.
                line[idx] = in + 0.6f * t;
                a[i] = t - 0.6f * in;
                in = a[i];
                if (++idx >= line.size()) idx = 0;
            }
            wet_l = 0.8f * a[3];
            // The right side blends in each left diffuser stage in turn; at M 0.5, yr keeps 0.95
            // to the fourth power, about 0.81.
            const float rr = 0.1f * M, q = 1.0f - rr;
            float x = q * yr + rr * a[0];
            x = q * x + rr * a[1];
            x = q * x + rr * a[2];
            x = q * x + rr * a[3];
            wet_r = 0.8f * x;
            break;
        }
        case 2: {  // tape delay with a little wow
            const float secs = std::clamp(1.2f * T + 0.004f * M * S, 0.02f, 1.8f);
            const std::size_t r = back(samples(sr * secs));
            const float tl = line_left[r], tr = line_right[r];
            // The taps were copied out first, so writing straight into the lines cannot change
            // this frame's wet output.
            soft_clip_pair(dry_l + 0.92f * F * tl, dry_r + 0.92f * F * tr, line_left[w], line_right[w]);
            wet_l = tl;
            wet_r = tr;
            break;
        }
        case 3: {  // chorus / flanger: two taps swept in opposite directions
            const std::size_t base = samples(0.01f * sr);
            // F sets sweep depth here and M the feedback. At 44.1 kHz with F 0.5, the left
            // distance runs from 441 to 771 samples while the right runs from 771 to 441.
            const std::size_t depth = samples(0.015f * F * sr);
            const std::size_t k = samples(std::fabs(S * float(depth)));
            const std::size_t rl = back(base + k);
            const std::size_t rr = wrap(2 * len + w + k - wrap(base + depth));
            const float tl = line_left[rl], tr = line_right[rr];
            soft_clip_pair(dry_l + 0.7f * M * tl, dry_r + 0.7f * M * tr, line_left[w], line_right[w]);
            wet_l = tl;
            wet_r = tr;
            break;
        }
        // Also catches any cartridge number above 4.
        default: {  // resonant drone cloud: two short resonant feedback taps
            const float tl = line_left[back(samples(sr * (0.1f * T + 0.05f)))];
            const float tr = line_right[back(samples(sr * (0.15f * T * M + 0.08f)))];
            soft_clip_pair(dry_l + 0.94f * F * tl, dry_r + 0.94f * F * tr, line_left[w], line_right[w]);
            wet_l = tl;
            wet_r = tr;
            break;
        }
    }
}

}  // namespace lyrabox
