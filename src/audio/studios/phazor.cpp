/*
 * Turns notes into audio by keeping each voice as scalar fields between calls and as one SIMD lane
 * while a chunk renders. note_on fills a voice and starts its two envelopes; render_block cuts the
 * request into chunks, and render_chunk loads the voices into lanes, runs oscillators, envelopes
 * and filters, then stores the lanes back. Most parameters are read once per chunk, while envelope
 * times are read only at note_on. The vibrato phase is shared by all voices and runs on through
 * silence.
 */
#include "audio/studios/phazor.h"

#include <cmath>
#include <limits>

#include "audio/dsp/voice_lanes.h"
#include "audio/studios/voice_kit.h"

namespace lyrabox {

using voicekit::at_least;
using voicekit::clamped;
using voicekit::kTwoPi;

namespace {
// Sizes the stack buffers of render_chunk, so a call to it must not ask for more frames than this.
constexpr std::size_t kChunk = 64;  // frames per lane pass
}  // namespace

Phazor::Phazor() : PresetTableEngine(kPhazorParamSpecs, kPhazorPresets) {}

// Maps phase below the corner c onto 0..m and the rest onto a line from c with slope (1 - m) / (1
// - c). With c = 0.5 and k = 0.2, m is 0.45, so p = 0.25 gives 0.225 and p = 0.9 gives 0.94. With
// k = 0, m equals c and the phase passes unbent.
float Phazor::bent_wave(float p, float corner, float k) {
    // Keeps both divisors, c and 1 - c, at 0.02 or more.
    const float c = clamped(corner, 0.02f, 0.98f);
    const float m = c * (1.0f - k + k * c);
    float q = p < c ? p * m / c : c + (p - c) * (1.0f - m) / (1.0f - c);
    // For k above 0 the upper line ends past one turn (1.05 at p = 1 in the example above), so the
    // phase is held at 1.
    q = clamped(q, 0.0f, 1.0f);
    return dsp::sin_turns(q);
}

void Phazor::note_on(std::uint8_t note, std::uint8_t velocity) {
    // Note 130 is stored as 118, the number note_off also folds it to.
    note = fold_into_midi_range(note);
    // Has to be read before claim_voice takes the voice, and relies on choose_voice picking the
    // same one.
    const bool was_sounding = voices_[voicekit::choose_voice(voices_)].active;
    Voice& vo = voicekit::claim_voice(voices_, note);
    // A free voice holds the DCW memories of the moment its last note stopped, at full level (the
    // envelope comes after the filter); near Nyquist at high resonance the two sections turned them
    // into a burst at the next note's start. A stolen voice keeps its own.
    if (!was_sounding) {
        vo.section1.clear();
        vo.section2.clear();
    }
    vo.velocity_gain = voicekit::velocity_gain(velocity);
    // Octave shifts in semitones and may be fractional: 0.5 raises the note by 6.
    vo.target_hz = voicekit::note_hz(float(note) + 12.0f * v(Octave));
    // With glide on, the voice slides from the pitch it last had, which is 261.6 Hz for a voice
    // not yet played. The negated test also sends a NaN pitch straight to the target.
    if (!(v(Glide) > 0.001f && vo.current_hz > 20.0f)) vo.current_hz = vo.target_hz;
    vo.phase1 = 0.0f;
    vo.sub_phase = 0.0f;
    vo.phase2 = 0.5f;
    const float attack = v(Attack), decay = v(Decay), release = v(Release);
    voicekit::start_envelope(vo.amp, attack, decay, v(Sustain), release);
    // The filter envelope is derived from the amplitude times but settles at a fixed 0.3. Attack
    // 0.08, Decay 0.2 and Release 0.4 give it 0.048, 0.26 and 0.48.
    voicekit::start_envelope(vo.dcw, 0.6f * attack, 1.3f * decay, 0.3f, 1.2f * release);
}

void Phazor::release_note(std::uint8_t note) { voicekit::release_envelopes(voices_, note, &Voice::amp, &Voice::dcw); }

void Phazor::stop_all_voices() { voicekit::stop_voices(voices_, &Voice::amp, &Voice::dcw); }

// A request for 150 frames renders as 64, 64 and 22; zero frames touches nothing.
std::size_t Phazor::render_block(float sample_rate, float* left, float* right, std::size_t frames) {
    for (std::size_t done = 0; done < frames;) {
        const std::size_t n = std::min(kChunk, frames - done);
        render_chunk(sample_rate, left + done, right + done, n);
        done += n;
    }
    return frames;  // every frame is finite
}

namespace {

// bent_wave lane by lane, with the corner's two constants c (already limited) and m worked out.
[[gnu::always_inline]] inline dsp::Float8 bent_lanes(const dsp::Float8& p, float c, float m) {
    using namespace dsp;
    // Both branches are computed for every lane and then selected, which needs c already limited
    // so that neither division is by zero. The formula must stay the same as in bent_wave.
    Float8 q = select(p < c, p * m / c, c + (p - c) * (1.0f - m) / (1.0f - c));
    q = dsp::clamped(q, 0.0f, 1.0f);
    return dsp::sin_turns(q);
}

}  // namespace

// The eight voices one per lane: each lane takes the steps of one voice's frame, and a voice that
// stops part way keeps the state it stopped with.
LYRABOX_AVX2_CLONES void Phazor::render_chunk(float sample_rate, float* left, float* right, std::size_t frames) {
    using namespace dsp;
    const float sr = sample_rate;
    const float dt = 1.0f / sr;
    float lfo[kChunk + kLanes];
    // Advanced one frame at a time and before the idle test, so the vibrato phase does not depend
    // on whether a voice sounds.
    for (std::size_t i = 0; i < frames; ++i) {
        voicekit::advance_phase(lfo_phase_, v(VibratoRate) * dt);
        lfo[i] = lfo_phase_;
    }
    // Silent frames still go through finish_frame, so the activity meter is updated.
    if (!voicekit::any_active(voices_)) {
        for (std::size_t i = 0; i < frames; ++i) {
            const StereoFrame f = finish_frame(0.0f, 0.0f);
            left[i] = f.left;
            right[i] = f.right;
        }
        return;
    }

    // Vibrato: the phase itself taken in radians, swinging about its mean.
    float vib[kChunk + kLanes];
    // The loop below reads whole groups of lanes: 22 frames read entries 0 to 23. The padding
    // gives the extra entries a defined value, and the spare room in both arrays holds them.
    for (std::size_t i = frames; i < frames + kLanes; ++i) lfo[i] = 0.0f;
    for (std::size_t i = 0; i < frames; i += kLanes) {
        Float8 phase, s, c;
        for (std::size_t l = 0; l < kLanes; ++l) phase[l] = lfo[i + l];
        sin_cos(phase, s, c);
        const Float8 vb = 1.0f + 0.05f * v(VibratoDepth) * (s - voicekit::kPhaseSineMean);
        for (std::size_t l = 0; l < kLanes; ++l) vib[i + l] = vb[l];
    }

    // Detune is a plain frequency ratio, not semitones: 0.07 with a spread of 0.1 gives 1.0702.
    const float ratio2 = 1.0f + v(Pd2Detune) + 0.002f * v(DetuneSpread);
    const float glide = v(Glide);
    const bool gliding = glide > 0.001f;
    // The share of the remaining distance covered per frame, about 0.0011 for a glide of 0.02 at
    // 44100 Hz. The upper limit of 1 prevents overshoot when a frame is longer than the glide.
    const float g = std::min(dt / at_least(glide, 0.001f), 1.0f);
    const float pulse_level = v(PulseWidth);
    // One parameter sets both width and loudness of the pulse, so at 0 the pulse is silent
    // although its width stays 0.05.
    const float width = at_least(pulse_level, 0.05f);
    // These are twice the Q of each section, the divisor in alpha below: a resonance of 2 gives 4
    // and 2.8. The floor keeps the divisor above zero.
    const float q1 = 2.0f * at_least(v(DcwResonance), 0.1f);
    const float q2 = 2.0f * at_least(0.7f * v(DcwResonance), 0.1f);
    const float bend1 = 0.25f * v(Pd1Resonance), level1 = v(Pd1Level);
    const float level2 = v(Pd2Level);
    // The corner constants of bent_wave, worked out once because all voices share them. Oscillator
    // 2 has a fixed bend of 0.025, while oscillator 1 takes up to 0.25 from its parameter.
    const float c1 = clamped(v(Pd1Corner), 0.02f, 0.98f), m1 = c1 * (1.0f - bend1 + bend1 * c1);
    const float c2 = clamped(v(Pd2Corner), 0.02f, 0.98f), m2 = c2 * (1.0f - 0.025f + 0.025f * c2);
    const float ring = 1.6f * v(RingMod);
    const float sub_level = 0.5f * v(SubSquare);
    // With cutoff 4200 and DcwEnv 0.55 the amount is 1.925, so an envelope value of 1 opens the
    // filter to 12285 Hz and the sustain value 0.3 to about 6626 Hz.
    const float cutoff = v(DcwCutoff), env_amount = 3.5f * v(DcwEnv);
    // Both limits lie below half the sample rate, which the lowpass formulas need.
    const float fc_max = 0.45f * sr, fc2_max = 0.49f * sr;

    Int8 run;
    Float8 age, velocity_gain, current_hz, target_hz, phase1, phase2, sub_phase, mod_phase;
    for (std::size_t l = 0; l < kLanes; ++l) {
        const Voice& vo = voices_[l];
        // All bits set or none, so the mask works with &, ~ and select.
        run[l] = vo.active ? -1 : 0;
        age[l] = vo.age;
        velocity_gain[l] = vo.velocity_gain;
        current_hz[l] = vo.current_hz;
        target_hz[l] = vo.target_hz;
        phase1[l] = vo.phase1;
        phase2[l] = vo.phase2;
        sub_phase[l] = vo.sub_phase;
        mod_phase[l] = vo.mod_phase;
    }
    AdsrLanes amp, dcw;
    amp.load(voices_, &Voice::amp, dt);
    dcw.load(voices_, &Voice::dcw, dt);
    BiquadLanes section1, section2;
    section1.load(voices_, &Voice::section1);
    section2.load(voices_, &Voice::section2);

    // NaN differs from every cutoff, so each running lane computes its coefficients on its first
    // filtered frame. This matters because a resonance change between chunks leaves fc unchanged.
    Float8 last_fc = float8(std::numeric_limits<float>::quiet_NaN());
    Float8 out[kChunk];

    // First in two passes: the oscillators and envelopes of every frame, then the filters. Each pass
    // is a short loop whose frames overlap in the processor, where one long frame waits on its own
    // chain of steps. The passes give the frames of the one-pass loop below as long as no voice goes
    // bad (the second pass sees that only after the first has run the voice on): then the chunk
    // starts again from the saved lanes, in one pass.
    const Int8 saved_run = run;
    const Float8 saved_age = age, saved_current_hz = current_hz;
    const Float8 saved_phase1 = phase1, saved_phase2 = phase2, saved_sub = sub_phase, saved_mod = mod_phase;
    const AdsrLanes saved_amp = amp, saved_dcw = dcw;
    bool two_passes = true;
    {
        Float8 xs[kChunk], levels[kChunk], es[kChunk];
        Float8 phases1[kChunk], phases2[kChunk], subs[kChunk], mods[kChunk];
        Int8 runs[kChunk];
        // The oscillators' waves from their phases, lane by lane: they take no state.
        auto waves = [&](const Float8& p1, const Float8& p2, const Float8& sp, const Float8& mp)
            __attribute__((always_inline)) {
            const Float8 s1 = level1 * bent_lanes(p1, c1, m1);
            const Float8 s2 = bent_lanes(p2, c2, m2);
            // With RingMod at 0 the modulator sine is not computed at all.
            const Float8 product = ring != 0.0f ? ring * s1 * dsp::sin_turns(mp) : float8(0.0f);
            const Float8 sub = select(sp < 0.5f, float8(0.7f), float8(-0.7f));
            const Float8 pulse = select(p1 < width, float8(0.6f), float8(-0.6f));
            return s1 + level2 * s2 + product + sub_level * sub + 0.5f * pulse_level * pulse;
        };
        for (std::size_t i = 0; i < frames; ++i) {
            age = select(run, age + dt, age);
            const Float8 level = amp.step(run);
            // A voice ends in the frame its level reaches zero, before its phases move. Its bit is
            // not set again within the chunk, so the lane then holds its state.
            run &= ~(level <= 0.0f);
            if (gliding) {
                // The pitch stops moving once it is within 0.01 Hz of the target.
                const Int8 moving = run & (dsp::abs(current_hz - target_hz) > 0.01f);
                current_hz = select(moving, current_hz + (target_hz - current_hz) * g, current_hz);
            }
            es[i] = dcw.step(run);
            levels[i] = level;
            runs[i] = run;

            const Float8 step = current_hz * vib[i] * dt;
            // Subtracts one turn at most, so it relies on steps below 1. Stopped lanes keep their
            // phase.
            auto advance = [&](Float8& phase, const Float8& by) __attribute__((always_inline)) {
                const Float8 p = phase + by;
                phase = select(run, select(p >= 1.0f, p - 1.0f, p), phase);
            };
            advance(phase1, step);
            advance(sub_phase, 0.5f * step);
            advance(phase2, step * ratio2);
            advance(mod_phase, 3.7f * step);

            phases1[i] = phase1, phases2[i] = phase2, subs[i] = sub_phase, mods[i] = mod_phase;
            // One non-finite phase makes the sum non-finite, so a single test covers all four.
            if (any_lane(run & ~finite_mask(phase1 + phase2 + sub_phase + mod_phase))) {
                two_passes = false;
                break;
            }
        }
        if (two_passes) {
            // While only the first four lanes sound, two frames share one pass through the waves.
            std::size_t i = 0;
            // Lanes never start inside a chunk, so the mask from its beginning is enough. Lanes 0
            // to 3 of frame i and of frame i + 1 fill one vector; an odd last frame is left to the
            // loop below.
            if (!any_lane(saved_run & Int8{0, 0, 0, 0, -1, -1, -1, -1}))
                for (; i + 1 < frames; i += 2) {
                    auto both = [&](const Float8* v) __attribute__((always_inline)) {
                        return __builtin_shufflevector(v[i], v[i + 1], 0, 1, 2, 3, 8, 9, 10, 11);
                    };
                    const Float8 x = waves(both(phases1), both(phases2), both(subs), both(mods));
                    const Float8 zero = float8(0.0f);
                    xs[i] = __builtin_shufflevector(x, zero, 0, 1, 2, 3, 8, 9, 10, 11);
                    xs[i + 1] = __builtin_shufflevector(x, zero, 4, 5, 6, 7, 8, 9, 10, 11);
                }
            for (; i < frames; ++i) xs[i] = waves(phases1[i], phases2[i], subs[i], mods[i]);
        }
        // The first pass does not touch the filters, so saving them here still captures their
        // state at the start of the chunk.
        const BiquadLanes saved_section1 = section1, saved_section2 = section2;
        for (std::size_t i = 0; two_passes && i < frames; ++i) {
            const Int8 r = runs[i];
            const Float8 fc = dsp::clamped(cutoff * (1.0f + env_amount * es[i]), 150.0f, fc_max);
            const Int8 moved = r & (fc != last_fc);
            if (any_lane(moved)) {
                last_fc = select(moved, fc, last_fc);
                // Standard second-order lowpass coefficients, divided by a0, with unity gain at
                // zero frequency.
                const Float8 w1 = kTwoPi * fc / sr;
                Float8 sw, cw;
                sin_cos(w1, sw, cw);
                Float8 alpha = sw / q1, a0 = 1.0f + alpha, b0 = (1.0f - cw) / 2.0f / a0;
                section1.set(moved, b0, (1.0f - cw) / a0, b0, -2.0f * cw / a0, (1.0f - alpha) / a0);
                // The second section sits 20 percent higher: 1000 Hz gives 1200 Hz, and 19845 Hz
                // would give 23814 but is held at 21609 at 44100 Hz.
                const Float8 fc2 = min(at_least(1.2f * fc, 20.0f), fc2_max);
                const Float8 w2 = kTwoPi * fc2 / sr;
                sin_cos(w2, sw, cw);
                alpha = sw / q2, a0 = 1.0f + alpha, b0 = (1.0f - cw) / 2.0f / a0;
                section2.set(moved, b0, (1.0f - cw) / a0, b0, -2.0f * cw / a0, (1.0f - alpha) / a0);
            }
            const Float8 y = section2.process(r, section1.process(r, xs[i]));
            const Float8 o = levels[i] * y * velocity_gain;
            if (any_lane(r & ~finite_mask(o))) {
                two_passes = false;
                break;
            }
            out[i] = masked(r, o);
        }
        // Everything either pass changed goes back, and last_fc becomes NaN again so that the
        // coefficients are recomputed for the restored sections. The vibrato values are reused as
        // they are.
        if (!two_passes) {
            run = saved_run;
            age = saved_age, current_hz = saved_current_hz;
            phase1 = saved_phase1, phase2 = saved_phase2, sub_phase = saved_sub, mod_phase = saved_mod;
            amp = saved_amp, dcw = saved_dcw;
            section1 = saved_section1, section2 = saved_section2;
            last_fc = float8(std::numeric_limits<float>::quiet_NaN());
        }
    }
    // Repeats the arithmetic of the two passes in the same order, so a change to the sound must be
    // made in both places.
    for (std::size_t i = 0; !two_passes && i < frames; ++i) {
        age = select(run, age + dt, age);
        const Float8 level = amp.step(run);
        run &= ~(level <= 0.0f);
        if (gliding) {
            const Int8 moving = run & (dsp::abs(current_hz - target_hz) > 0.01f);
            current_hz = select(moving, current_hz + (target_hz - current_hz) * g, current_hz);
        }
        const Float8 e = dcw.step(run);

        const Float8 step = current_hz * vib[i] * dt;
        auto advance = [&](Float8& phase, const Float8& by) __attribute__((always_inline)) {
            const Float8 p = phase + by;
            phase = select(run, select(p >= 1.0f, p - 1.0f, p), phase);
        };
        advance(phase1, step);
        advance(sub_phase, 0.5f * step);
        advance(phase2, step * ratio2);
        advance(mod_phase, 3.7f * step);

        const Float8 s1 = level1 * bent_lanes(phase1, c1, m1);
        const Float8 s2 = bent_lanes(phase2, c2, m2);
        const Float8 product = ring != 0.0f ? ring * s1 * dsp::sin_turns(mod_phase) : float8(0.0f);
        const Float8 sub = select(sub_phase < 0.5f, float8(0.7f), float8(-0.7f));
        const Float8 pulse = select(phase1 < width, float8(0.6f), float8(-0.6f));
        const Float8 x = s1 + level2 * s2 + product + sub_level * sub + 0.5f * pulse_level * pulse;

        // The coefficients follow the cutoff; where it has not moved (a held envelope stage) they
        // are already the ones it gives.
        const Float8 fc = dsp::clamped(cutoff * (1.0f + env_amount * e), 150.0f, fc_max);
        const Int8 moved = run & (fc != last_fc);
        if (any_lane(moved)) {
            last_fc = select(moved, fc, last_fc);
            const Float8 w1 = kTwoPi * fc / sr;
            Float8 sw, cw;
            sin_cos(w1, sw, cw);
            Float8 alpha = sw / q1, a0 = 1.0f + alpha, b0 = (1.0f - cw) / 2.0f / a0;
            section1.set(moved, b0, (1.0f - cw) / a0, b0, -2.0f * cw / a0, (1.0f - alpha) / a0);
            const Float8 fc2 = min(at_least(1.2f * fc, 20.0f), fc2_max);
            const Float8 w2 = kTwoPi * fc2 / sr;
            sin_cos(w2, sw, cw);
            alpha = sw / q2, a0 = 1.0f + alpha, b0 = (1.0f - cw) / 2.0f / a0;
            section2.set(moved, b0, (1.0f - cw) / a0, b0, -2.0f * cw / a0, (1.0f - alpha) / a0);
        }
        const Float8 y = section2.process(run, section1.process(run, x));

        const Float8 o = level * y * velocity_gain;
        // A bad parameter value reached a voice: reset it and let it go silent.
        const Int8 bad = run & ~(finite_mask(o) & finite_mask(phase1 + phase2 + sub_phase + mod_phase));
        // Only the bad lanes are reset; the others carry on. Pitch returns to the 261.6 Hz a new
        // Voice has, so a later glide starts from a finite value.
        if (any_lane(bad)) {
            amp.silence(bad);
            dcw.silence(bad);
            section1.clear(bad);
            section2.clear(bad);
            phase1 = masked(~bad, phase1), phase2 = masked(~bad, phase2);
            sub_phase = masked(~bad, sub_phase), mod_phase = masked(~bad, mod_phase);
            current_hz = select(bad, float8(261.6f), current_hz);
            target_hz = select(bad, float8(261.6f), target_hz);
            run &= ~bad;
        }
        out[i] = masked(run, o);
    }

    // Clearing active marks voices that ended in this chunk as free. velocity_gain is not written
    // back because rendering does not change it.
    for (std::size_t l = 0; l < kLanes; ++l) {
        Voice& vo = voices_[l];
        vo.active = run[l] != 0;
        vo.age = age[l];
        vo.current_hz = current_hz[l];
        vo.target_hz = target_hz[l];
        vo.phase1 = phase1[l];
        vo.phase2 = phase2[l];
        vo.sub_phase = sub_phase[l];
        vo.mod_phase = mod_phase[l];
    }
    amp.store(voices_, &Voice::amp);
    dcw.store(voices_, &Voice::dcw);
    section1.store(voices_, &Voice::section1);
    section2.store(voices_, &Voice::section2);

    for (std::size_t i = 0; i < frames; ++i) {
        float sum = sum_in_order(out[i]);
        // Finite lanes can still overflow when added, and a non-finite sum would otherwise reach
        // the meter.
        if (!std::isfinite(sum)) sum = 0.0f;
        // The meter sees the sum before the 0.4 scaling; the limiter works after it.
        const StereoFrame f = voicekit::limit_output(finish_frame(sum, sum) * 0.4f);
        left[i] = f.left;
        right[i] = f.right;
    }
}

// DCW is rescaled from 200..14000 Hz to 0..1, so 4200 Hz shows as about 0.29. The clamp is needed
// because set_param stores any finite value, even one outside the table's range.
MacroKnobs Phazor::macro_knobs() const {
    return make_macro_knobs({
        {"Corner 1", v(Pd1Corner)},
        {"Corner 2", v(Pd2Corner)},
        {"DCW", clamped((v(DcwCutoff) - 200.0f) / 13800.0f, 0.0f, 1.0f)},
    });
}

}  // namespace lyrabox
