#include "audio/studios/savor.h"

#include <cmath>
#include <limits>

#include "audio/dsp/adsr_hold.h"
#include "audio/dsp/idle_lanes.h"
#include "audio/dsp/lane_list.h"
#include "audio/dsp/voice_lanes.h"
#include "audio/studios/voice_kit.h"

namespace lyrabox {

using voicekit::at_least;
using voicekit::clamped;
using voicekit::kTwoPi;

namespace {
constexpr std::size_t kChunk = 64;  // frames per lane pass
// The most the filter's feedback loop may gain at Nyquist.
constexpr float kNyquistLoopGain = 0.7f;
}  // namespace

Savor::Savor() : PresetTableEngine(kSavorParamSpecs, kSavorPresets) {}

void Savor::note_on(std::uint8_t note, std::uint8_t velocity) {
    note = fold_into_midi_range(note);
    Voice& vo = voicekit::claim_voice(voices_, note);
    vo.velocity_gain = voicekit::velocity_gain(velocity);
    vo.target_hz = voicekit::note_hz(float(note) + 12.0f * v(Octave));
    if (!(v(Glide) > 0.001f && vo.current_hz > 20.0f)) vo.current_hz = vo.target_hz;
    const float attack = v(Attack), decay = v(Decay), release = v(Release);
    voicekit::start_envelope(vo.amp, attack / (1.0f + 0.35f * v(Punch) * vo.velocity_gain), decay, v(Sustain), release);
    voicekit::start_envelope(vo.filter, 0.7f * attack, 1.2f * decay, 0.35f, 1.1f * release);
}

void Savor::release_note(std::uint8_t note) { voicekit::release_envelopes(voices_, note, &Voice::amp, &Voice::filter); }

void Savor::stop_all_voices() { voicekit::stop_voices(voices_, &Voice::amp, &Voice::filter); }

std::size_t Savor::render_block(float sample_rate, float* left, float* right, std::size_t frames) {
    for (std::size_t done = 0; done < frames;) {
        const std::size_t n = std::min(kChunk, frames - done);
        render_chunk(sample_rate, left + done, right + done, n);
        done += n;
    }
    return frames;  // every frame is finite
}

// The eight voices one per lane: each lane takes the steps of one voice's frame, and a voice that
// stops part way keeps the state it stopped with. The noise generator is shared: within a frame the
// sounding voices draw from it in voice order.
LYRABOX_AVX2_CLONES void Savor::render_chunk(float sample_rate, float* left, float* right, std::size_t frames) {
    using namespace dsp;
    const float sr = sample_rate;
    const float dt = 1.0f / sr;
    float lfo[kChunk + kLanes];
    for (std::size_t i = 0; i < frames; ++i) {
        voicekit::advance_phase(lfo_phase_, v(LfoRate) * dt);
        lfo[i] = lfo_phase_;
    }
    if (!voicekit::any_active(voices_)) {
        for (std::size_t i = 0; i < frames; ++i) {
            const StereoFrame f = finish_frame(0.0f, 0.0f);
            left[i] = f.left;
            right[i] = f.right;
        }
        return;
    }

    // The shared LFO, the phase itself taken in radians; the vibrato swings about its mean.
    float vib[kChunk + kLanes], lfo_filter[kChunk + kLanes];
    for (std::size_t i = frames; i < frames + kLanes; ++i) lfo[i] = 0.0f;
    for (std::size_t i = 0; i < frames; i += kLanes) {
        Float8 phase, s, c;
        for (std::size_t l = 0; l < kLanes; ++l) phase[l] = lfo[i + l];
        sin_cos(phase, s, c);
        const Float8 vb = 1.0f + 0.03f * v(VibratoDepth) * (s - voicekit::kPhaseSineMean);
        const Float8 lf = 1.0f + 0.35f * v(LfoFilterDepth) * s + 0.04f * v(VibratoDepth) * s;
        for (std::size_t l = 0; l < kLanes; ++l) vib[i + l] = vb[l], lfo_filter[i + l] = lf[l];
    }

    const float glide = v(Glide);
    const bool gliding = glide > 0.001f;
    const float g = std::min(dt / at_least(glide, 0.001f), 1.0f);
    const float k = std::min(0.35f * v(Resonance) + 0.4f, 3.2f);
    const float tone = 0.9f * v(MasterTone) + 0.6f;
    const float overdrive = v(Overdrive);
    const float drive_in = 7.0f * overdrive + 1.0f;
    const float drive_out = 1.0f / (1.4f * overdrive + 1.0f);
    const unsigned wave1 = voicekit::choice_index(v(Osc1Wave), 4);
    const unsigned wave2 = voicekit::choice_index(v(Osc2Wave), 4);
    const float width25 = 0.25f + 0.2f * v(PwmWidth);
    const float width10 = 0.1f + 0.15f * v(PwmWidth);
    const float level1 = v(Osc1Level), level2 = v(Osc2Level), sub_level = v(SubLevel);
    const float noise_level = 0.3f * v(NoiseLevel);
    const float osc2_ratio = 1.0f + v(Osc2Detune);
    const float cutoff = v(Cutoff), env_amount = 5.0f * v(FilterEnv), tracking = 0.8f * v(KeyTracking);
    const float leak = 0.02f * v(AnalogLeak);
    const float fc_max = 0.45f * sr;
    // The four waves; the widths of the two narrow pulses follow PWM Width.
    auto wave = [&](unsigned kind, const Float8& p) __attribute__((always_inline)) -> Float8 {
        switch (kind) {
        case 0: return 2.0f * p - 1.0f;
        case 1: return select(p < 0.5f, float8(0.9f), float8(-0.9f));
        case 2: return select(p < width25, float8(0.9f), float8(-0.9f));
        default: return select(p < width10, float8(0.9f), float8(-0.9f));
        }
    };
    // Each filter stage is held to -8..8; a NaN stage restarts from 0.
    auto stage_limit = [](const Float8& x) __attribute__((always_inline)) { return masked(x == x, select(x < -8.0f, float8(-8.0f), select(x > 8.0f, float8(8.0f), x))); };

    Int8 run;
    Float8 age, velocity_gain, current_hz, target_hz, phase1, phase2, sub_phase, s1, s2, s3, s4;
    for (std::size_t l = 0; l < kLanes; ++l) {
        const Voice& vo = voices_[l];
        run[l] = vo.active ? -1 : 0;
        age[l] = vo.age;
        velocity_gain[l] = vo.velocity_gain;
        current_hz[l] = vo.current_hz;
        target_hz[l] = vo.target_hz;
        phase1[l] = vo.phase1;
        phase2[l] = vo.phase2;
        sub_phase[l] = vo.sub_phase;
        s1[l] = vo.s1, s2[l] = vo.s2, s3[l] = vo.s3, s4[l] = vo.s4;
    }
    AdsrLanes amp, filter;
    amp.load(voices_, &Voice::amp, dt);
    filter.load(voices_, &Voice::filter, dt);
    // A running lane that holds its sustain level holds it for the whole pass.
    const bool amp_held = all_held(amp, run), filter_held = all_held(filter, run);
    const LaneList sounding(run);  // only these draw noise and add to the sum
    // The key tracking factor follows the pitch, which moves only while it glides.
    auto key_factor = [&]() __attribute__((always_inline)) { return 1.0f + tracking * (current_hz / 261.6f - 1.0f); };
    Float8 key = key_factor();

    // While no running lane stops, every lane takes the steps unmasked; the lanes idle at the
    // start get their state back before the store.
    const Int8 ran = run;
    const Float8 age0 = age, current_hz0 = current_hz, phase10 = phase1, phase20 = phase2, sub_phase0 = sub_phase;
    const Float8 s10 = s1, s20 = s2, s30 = s3, s40 = s4;
    const AdsrLanes amp0 = amp, filter0 = filter;

    Float8 last_fc = float8(std::numeric_limits<float>::quiet_NaN()), a = float8(0.0f), feedback = float8(k);
    Float8 out[kChunk];
    // The rest of frame i once the amp envelope has stepped; false when a lane went bad.
    auto rest = [&]<bool All>(std::size_t i, const Float8& level) __attribute__((always_inline)) {
        const Int8 steps = step_mask<All>(run);
        if (gliding) {
            const Int8 moving = steps & (dsp::abs(current_hz - target_hz) > 0.01f);
            if (any_lane(moving)) {
                current_hz = select(moving, current_hz + (target_hz - current_hz) * g, current_hz);
                key = key_factor();
            }
        }
        const Float8 e = step_or_hold(filter, steps, filter_held);

        Float8 fc = cutoff * (1.0f + env_amount * e) * lfo_filter[i] * key;
        fc = dsp::clamped(fc, 40.0f, fc_max) * (1.0f + leak * dsp::sin_turns(13.7f * age * 0.15915494309189533577f));

        const Float8 step = current_hz * vib[i] * dt;
        Float8 p = phase1 + step;
        phase1 = select(steps, select(p >= 1.0f, p - 1.0f, p), phase1);
        p = phase2 + step * osc2_ratio;
        phase2 = select(steps, select(p >= 1.0f, p - 1.0f, p), phase2);
        p = sub_phase + 0.5f * step;
        sub_phase = select(steps, select(p >= 1.0f, p - 1.0f, p), sub_phase);

        Float8 noise = float8(0.0f);
        for (std::size_t k = 0; k < sounding.count; ++k)
            if (run[sounding.lane[k]]) noise[sounding.lane[k]] = noise_.next();
        const Float8 sub = select(sub_phase < 0.5f, float8(0.8f), float8(-0.8f));
        const Float8 x = level1 * wave(wave1, phase1) + level2 * wave(wave2, phase2) + sub_level * sub + noise_level * noise;

        // The factor is the exponential itself, so a higher cutoff smooths more. Near its top (low
        // cutoffs) the four stages pass the top of the band almost whole, and the feedback, which
        // takes the last frame's s4, rings at Nyquist: the loop gain there is k (a / (2 - a))^4,
        // so k is held to a share of 1 / (a / (2 - a))^4. Below a = 0.85 that bound lies above
        // the largest k and nothing changes.
        const Int8 moved = run & (fc != last_fc);
        if (any_lane(moved)) {
            a = select(moved, dsp::clamped(dsp::exp(-kTwoPi * fc / sr), 0.02f, 0.98f), a);
            last_fc = select(moved, fc, last_fc);
            const Float8 r = (2.0f - a) / a;
            feedback = select(moved, dsp::min(kNyquistLoopGain * (r * r) * (r * r), k), feedback);
        }
        s1 = select(steps, stage_limit(s1 + (x - feedback * s4 - s1) * a), s1);
        s2 = select(steps, stage_limit(s2 + (s1 - s2) * a), s2);
        s3 = select(steps, stage_limit(s3 + (s2 - s3) * a), s3);
        s4 = select(steps, stage_limit(s4 + (s3 - s4) * a), s4);

        Float8 y = s4 * tone;
        if (overdrive > 0.001f) y = tanh_fast(y * drive_in) * drive_out;
        const Float8 o = level * y * velocity_gain;
        // A bad parameter value reached a voice: reset it and let it go silent.
        const Int8 bad = run & ~(finite_mask(o) & finite_mask(phase1 + phase2 + sub_phase));
        const bool any_bad = any_lane(bad);
        if (any_bad) {
            amp.silence(bad);
            filter.silence(bad);
            s1 = masked(~bad, s1), s2 = masked(~bad, s2), s3 = masked(~bad, s3), s4 = masked(~bad, s4);
            phase1 = masked(~bad, phase1), phase2 = masked(~bad, phase2), sub_phase = masked(~bad, sub_phase);
            current_hz = select(bad, float8(261.6f), current_hz);
            target_hz = select(bad, float8(261.6f), target_hz);
            run &= ~bad;
        }
        out[i] = masked(run, o);
        return !any_bad;
    };
    run_pass_frames(frames, dt, age, amp, amp_held, run, rest);
    keep_idle(ran, age, age0), keep_idle(ran, current_hz, current_hz0);
    keep_idle(ran, phase1, phase10), keep_idle(ran, phase2, phase20), keep_idle(ran, sub_phase, sub_phase0);
    keep_idle(ran, s1, s10), keep_idle(ran, s2, s20), keep_idle(ran, s3, s30), keep_idle(ran, s4, s40);
    keep_idle(ran, amp, amp0), keep_idle(ran, filter, filter0);

    for (std::size_t l = 0; l < kLanes; ++l) {
        Voice& vo = voices_[l];
        vo.active = run[l] != 0;
        vo.age = age[l];
        vo.current_hz = current_hz[l];
        vo.target_hz = target_hz[l];
        vo.phase1 = phase1[l];
        vo.phase2 = phase2[l];
        vo.sub_phase = sub_phase[l];
        vo.s1 = s1[l], vo.s2 = s2[l], vo.s3 = s3[l], vo.s4 = s4[l];
    }
    amp.store(voices_, &Voice::amp);
    filter.store(voices_, &Voice::filter);

    for (std::size_t i = 0; i < frames; ++i) {
        float sum = sounding.sum_in_order(out[i]);
        if (!std::isfinite(sum)) sum = 0.0f;
        const StereoFrame f = finish_frame(sum, sum) * 0.42f;
        left[i] = f.left;
        right[i] = f.right;
    }
}

MacroKnobs Savor::macro_knobs() const {
    return make_macro_knobs({
        {"Cutoff", clamped((v(Cutoff) - 60.0f) / 8940.0f, 0.0f, 1.0f)},
        {"Reso", clamped(v(Resonance) / 16.0f, 0.0f, 1.0f)},
        {"Drive", v(Overdrive)},
    });
}

}  // namespace lyrabox
