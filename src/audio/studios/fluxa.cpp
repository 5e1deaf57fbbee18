/*
 * Plays up to eight voices of two table oscillators through a filter, drive, panning and a chorus,
 * computing all voices at once in vector lanes. A note-on claims a voice, tunes it and starts its
 * envelopes; a note-off marks it released and starts the envelope releases, or queues the note
 * while the pedal is down. Rendering cuts a block into short chunks, each of which copies the
 * voices into lanes, runs them and copies them back, so the Voice objects are up to date only
 * between chunks. Rendering also ends a voice, once it is released and its amplitude envelope has
 * reached zero.
 */
#include "audio/studios/fluxa.h"

#include <cmath>
#include <limits>

#include "audio/dsp/voice_lanes.h"
#include "audio/studios/voice_kit.h"

namespace lyrabox {

using voicekit::at_least;
using voicekit::clamped;
using voicekit::kTwoPi;

namespace {
// Sizes the local arrays of render_chunk, so no chunk may be longer. Parameters are read once per
// chunk, so a change is heard after at most 64 frames, about 1.3 ms at 48 kHz.
constexpr std::size_t kChunk = 64;  // frames per lane pass
}  // namespace

Fluxa::Fluxa() : PresetTableEngine(kFluxaParamSpecs, kFluxaPresets) {
    constexpr double n = double(table_size);
    constexpr double two_pi = 6.283185307179586;
    tables_[0].fill([](std::size_t i) { return 2.0 * double(i) / n - 1.0; });
    tables_[1].fill([](std::size_t i) { return i < table_size / 2 ? 0.85 : -0.85; });
    // Rises from -1 at x = 0 through 0 at 0.25 to 1 at 0.5, then falls through 0 at 0.75 back
    // towards -1, so the cycle joins without a jump.
    tables_[2].fill([](std::size_t i) {
        const double x = double(i) / n;
        return x < 0.5 ? 4.0 * x - 1.0 : 3.0 - 4.0 * x;
    });
    tables_[3].fill([](std::size_t i) { return std::sin(two_pi * double(i) / n); });
    tables_[4].fill_harmonics(16, [](int k) { return 1.0 / std::pow(double(k), 1.4); }, 0.25);
    // The sine term bends a plain 1/k roll-off: the weight is about 1.6/k near k = 11 and back to
    // about 1/k near k = 22.
    tables_[5].fill_harmonics(24, [](int k) { return (1.0 + 0.6 * std::sin(k / 7.0)) / k; }, 0.18);
    tables_[6].fill_harmonics(20, [](int k) { return std::max(1.0 + 0.9 * std::sin(k / 3.3), 0.05) / k; }, 0.2);
}

// The note is folded before a voice is claimed, and note_off folds the same way, so a key outside
// the range still finds its own voice again.
void Fluxa::note_on(std::uint8_t note, std::uint8_t velocity) {
    note = fold_into_midi_range(note);
    Voice& vo = voicekit::claim_voice(voices_, note);
    vo.released = false;
    vo.velocity_gain = voicekit::velocity_gain(velocity);
    vo.target_hz = voicekit::note_hz(float(note) + 12.0f * v(Osc1Octave));
    // A glide starts from the pitch this voice last had, not from the last note played. Without
    // glide, or with no usable earlier pitch, the voice jumps to the target. The negated test also
    // sends a NaN down the jump branch.
    if (!(v(Glide) > 0.001f && vo.current_hz > 20.0f)) vo.current_hz = vo.target_hz;
    vo.phase1 = 0.0f;
    vo.phase2 = 0.0f;
    voicekit::start_envelope(vo.amp, v(AmpAttack), v(AmpDecay), v(AmpSustain), v(AmpRelease));
    voicekit::start_envelope(vo.filter, v(FilterAttack), v(FilterDecay), v(FilterSustain), v(FilterRelease));
    // Pans by pitch class: with full spread, note % 12 = 0 sits at -1, 6 in the centre and 11 at
    // about 0.83. Octaves of a note share one position.
    vo.pan = (float(note % 12) / 12.0f - 0.5f) * 2.0f * v(PanSpread);
}

// Voices are marked released even while the pedal holds them. Their envelopes keep going, but one
// that has decayed to zero may then stop during rendering instead of waiting for the pedal.
void Fluxa::note_off(std::uint8_t note) {
    note = fold_into_midi_range(note);
    bool any = false;
    for (Voice& vo : voices_) {
        if (vo.active && vo.note == note) {
            vo.released = true;
            any = true;
        }
    }
    // A note with no sounding voice is not queued, and a note held by several voices is queued
    // once, since release_note reaches them all.
    if (!any) return;
    if (sustain_)
        pending_.push(note);
    else
        release_note(note);
}

// Also marks the voices released: a recorded note-off replayed after the pedal lifts reaches
// voices started on the note after it was recorded.
void Fluxa::release_note(std::uint8_t note) {
    for (Voice& vo : voices_) {
        if (!vo.active || vo.note != note) continue;
        vo.released = true;
        vo.amp.note_off();
        vo.filter.note_off();
    }
}

// Ends voices at once, with no release stage. The pitch in current_hz stays, so it can still serve
// as the start of a later glide.
void Fluxa::stop_all_voices() {
    for (Voice& vo : voices_) {
        vo.active = false;
        vo.amp.silence();
        vo.filter.silence();
    }
}

// A block of 150 frames is rendered as chunks of 64, 64 and 22.
std::size_t Fluxa::render_block(float sample_rate, float* left, float* right, std::size_t frames) {
    for (std::size_t done = 0; done < frames;) {
        const std::size_t n = std::min(kChunk, frames - done);
        render_chunk(sample_rate, left + done, right + done, n);
        done += n;
    }
    return frames;  // every frame is finite
}

// The eight voices one per lane: each lane takes the steps of one voice's frame, and a voice that
// stops part way keeps the state it stopped with.
LYRABOX_AVX2_CLONES void Fluxa::render_chunk(float sample_rate, float* left, float* right, std::size_t frames) {
    using namespace dsp;
    // The sample rate must be positive, as dt divides by it, and frames must not exceed kChunk.
    const float sr = sample_rate;
    const float dt = 1.0f / sr;
    const float chorus = v(Chorus);
    const bool chorusing = chorus > 0.001f;

    // The engine-wide chorus phase advances every frame; the chorus coefficients follow it.
    float lfo[kChunk + kLanes];
    // This runs before the check for sounding voices, so the chorus phase keeps moving through
    // silence. The step is far below one cycle at audio rates, which is why a single subtraction
    // wraps it.
    for (std::size_t i = 0; i < frames; ++i) {
        lfo_phase_ += 0.9f * dt;
        if (lfo_phase_ >= 1.0f) lfo_phase_ -= 1.0f;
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
    float c_left[kChunk + kLanes], c_right[kChunk + kLanes];
    if (chorusing) {
        // The loop below reads whole groups of eight. With 22 frames the last group covers 16 to
        // 23, so entries 22 and 23 need defined values; the extra kLanes entries in each array
        // make room for them.
        for (std::size_t i = frames; i < frames + kLanes; ++i) lfo[i] = 0.0f;
        for (std::size_t i = 0; i < frames; i += kLanes) {
            Float8 phase, shifted;
            for (std::size_t l = 0; l < kLanes; ++l) {
                phase[l] = kTwoPi * lfo[i + l];
                shifted[l] = kTwoPi * frac_fast(lfo[i + l] + 0.5f);
            }
            Float8 s0, c0, s1, c1;
            sin_cos(phase, s0, c0);
            sin_cos(shifted, s1, c1);
            // For the left side the sine moves d between 0.0022 and 0.0058 seconds' worth of whole
            // samples. At 48 kHz the peak gives 278, hence a coefficient of 278/279, so it stays
            // between 0 and 1.
            const Float8 d = floor_fast((0.0018f * s0 + 0.004f) * sr);
            const Float8 cl = d / (d + 1.0f);
            const Float8 cr = dsp::clamped(0.0018f * s1 + 0.004f, 0.0f, 1.0f);
            for (std::size_t l = 0; l < kLanes; ++l) c_left[i + l] = cl[l], c_right[i + l] = cr[l];
        }
    }

    const unsigned wave1 = voicekit::choice_index(v(Osc1Wave), wave_count);
    const unsigned wave2 = voicekit::choice_index(v(Osc2Wave), wave_count);
    const float* table1 = tables_[wave1].data.data();
    const float* table2 = tables_[wave2].data.data();
    const unsigned mode = voicekit::choice_index(v(FilterMode), 3);
    const float glide = v(Glide);
    const bool gliding = glide > 0.001f;
    // Share of the remaining distance in Hz covered per frame. A glide of 0.1 s covers about 63%
    // of the way in 0.1 s and then slows. The cap at 1 prevents overshoot when the glide is
    // shorter than a frame.
    const float g = std::min(dt / voicekit::at_least(glide, 0.001f), 1.0f);
    const float detune = 0.12f * v(DetuneSpread);
    const bool unison = v(UnisonVoices) >= 0.5f;
    // Oscillator 2 is tuned from the note itself and not from current_hz, so it neither glides nor
    // follows Osc1Octave.
    const float osc2_shift = 12.0f * v(Osc2Octave);
    // Holds twice the resonance because the filter formulas need sin(w) / (2Q). The lower bound
    // keeps that division finite.
    const float q = 2.0f * voicekit::at_least(v(Resonance), 0.1f);
    const float drive = v(Drive);
    // Full drive multiplies by 9 before the tanh and by 1/3 after it, so the output stays within a
    // third of full scale while quiet signals still gain a factor of 3.
    const float drive_gain = 8.0f * drive + 1.0f;
    const float drive_norm = 1.0f / std::sqrt(drive_gain);
    const float level1 = v(Osc1Level), level2 = v(Osc2Level);
    const float cutoff = v(Cutoff), env_amount = v(FilterEnvAmount);
    // Just under half the sample rate, so w stays below pi and its sine, and with it alpha, stays
    // positive.
    const float fc_max = 0.49f * sr;

    // Masks hold -1, all bits set, for true and 0 for false, so they combine with &, | and ~ and
    // can drive select and masked.
    Int8 run, released;
    Float8 age, current_hz, target_hz, phase1, phase2, osc2_step, chorus_state, velocity_gain, pan_left, pan_right;
    for (std::size_t l = 0; l < kLanes; ++l) {
        const Voice& vo = voices_[l];
        run[l] = vo.active ? -1 : 0;
        released[l] = vo.released ? -1 : 0;
        age[l] = vo.age;
        current_hz[l] = vo.current_hz;
        target_hz[l] = vo.target_hz;
        phase1[l] = vo.phase1;
        phase2[l] = vo.phase2;
        // A silent lane's step is never used.
        osc2_step[l] = vo.active ? voicekit::note_hz(float(vo.note) + (unison ? detune : 0.0f) + osc2_shift) * dt : 0.0f;
        chorus_state[l] = vo.chorus_state;
        velocity_gain[l] = vo.velocity_gain;
        // Panning only lowers the far side: p = 0.5 gives left 0.5 and right 1, and the centre
        // leaves both at 1.
        const float p = voicekit::clamped(vo.pan, -1.0f, 1.0f);
        pan_left[l] = p > 0.0f ? 1.0f - p : 1.0f;
        pan_right[l] = p < 0.0f ? 1.0f + p : 1.0f;
    }
    AdsrLanes amp, fenv_lanes;
    amp.load(voices_, &Voice::amp, dt);
    fenv_lanes.load(voices_, &Voice::filter, dt);
    BiquadLanes biquad;
    biquad.load(voices_, &Voice::biquad);

    // NaN differs from every cutoff, so each running lane computes its coefficients in its first
    // frame. This also picks up a new filter mode or resonance, which the comparison of cutoffs
    // alone would miss.
    Float8 last_fc = float8(std::numeric_limits<float>::quiet_NaN());
    Float8 out_left[kChunk], out_right[kChunk];

    // First in two passes: the oscillators and envelopes of every frame, then the filter and the
    // output stages. Each pass is a short loop whose frames overlap in the processor, where one long
    // frame waits on its own chain of steps. The passes give the frames of the one-pass loop below
    // as long as no voice goes bad (only the second pass can see that, and by then the first has run
    // the voice on): then the chunk starts again from the saved lanes, in one pass.
    const Int8 saved_run = run;
    // Everything the first pass changes must be saved here. The filter and chorus states are saved
    // after it, since only the later loops touch them.
    const Float8 saved_age = age, saved_current_hz = current_hz, saved_phase1 = phase1, saved_phase2 = phase2;
    const AdsrLanes saved_amp = amp, saved_fenv = fenv_lanes;
    bool two_passes = true;
    {
        Float8 xs[kChunk], as[kChunk], fenvs[kChunk];
        Int8 runs[kChunk];
        for (std::size_t i = 0; i < frames; ++i) {
            age = select(run, age + dt, age);
            if (gliding) {
                const Int8 moving = run & (dsp::abs(current_hz - target_hz) > 0.01f);
                current_hz = select(moving, current_hz + (target_hz - current_hz) * g, current_hz);
            }
            const Float8 a = amp.step(run);
            // Only a released voice stops at zero, because a held one also passes zero at the
            // start of its attack. The mask changes before the filter envelope and phases step, so
            // a voice stopping in this frame leaves them alone.
            run &= ~((a <= 0.0f) & released);
            fenvs[i] = fenv_lanes.step(run);
            as[i] = a;
            // A voice may stop part way through the chunk, so the later loops need the mask of
            // each frame and not the final one.
            runs[i] = run;

            Float8 osc1 = read_table<table_size>(table1, phase1);
            // The unison copy reads the same table at a small offset from phase1, so it needs no
            // phase of its own. Halving the sum keeps the level.
            if (unison) osc1 = (osc1 + read_table<table_size>(table1, phase1 + 0.02f * detune / current_hz)) / 2.0f;
            const Float8 osc2 = read_table<table_size>(table2, phase2);
            Float8 p1 = phase1 + current_hz * dt;
            p1 = select(p1 >= 1.0f, p1 - 1.0f, p1);
            phase1 = select(run, p1, phase1);
            Float8 p2 = phase2 + osc2_step;
            p2 = select(p2 >= 1.0f, p2 - 1.0f, p2);
            phase2 = select(run, p2, phase2);
            xs[i] = level1 * osc1 + level2 * osc2;
            if (any_lane(run & ~(finite_mask(phase1) & finite_mask(phase2)))) {
                two_passes = false;
                break;
            }
        }
        const BiquadLanes saved_biquad = biquad;
        const Float8 saved_chorus_state = chorus_state;
        for (std::size_t i = 0; two_passes && i < frames; ++i) {
            const Int8 r = runs[i];
            // The envelope only raises the cutoff: 500 Hz with an amount of 0.5 and the envelope
            // at 1 gives 500 * (1 + 3) = 2000 Hz.
            const Float8 fc = dsp::clamped(cutoff * (1.0f + 6.0f * env_amount * fenvs[i]), 20.0f, fc_max);
            const Int8 moved = r & (fc != last_fc);
            if (any_lane(moved)) {
                last_fc = select(moved, fc, last_fc);
                const Float8 w = kTwoPi * fc / sr;
                Float8 sw, cw;
                sin_cos(w, sw, cw);
                const Float8 alpha = sw / q;
                const Float8 a0 = 1.0f + alpha;
                // Mode 0 is a lowpass, 1 a highpass and the remaining one a bandpass with unity
                // gain at the cutoff. All are divided by a0, so the filter needs no leading
                // coefficient.
                if (mode == 0) {
                    const Float8 b0 = (1.0f - cw) / 2.0f / a0;
                    biquad.set(moved, b0, (1.0f - cw) / a0, b0, -2.0f * cw / a0, (1.0f - alpha) / a0);
                } else if (mode == 1) {
                    const Float8 b0 = (1.0f + cw) / 2.0f / a0;
                    biquad.set(moved, b0, -(1.0f + cw) / a0, b0, -2.0f * cw / a0, (1.0f - alpha) / a0);
                } else {
                    biquad.set(moved, alpha / a0, float8(0.0f), -alpha / a0, -2.0f * cw / a0, (1.0f - alpha) / a0);
                }
            }
            xs[i] = biquad.process(r, xs[i]);
        }
        if (two_passes && drive > 0.001f) {
            // The drive takes no state: while only the first four lanes sound, two frames share
            // one pass through it.
            std::size_t i = 0;
            // Testing the mask from the start of the chunk is enough, since voices stop during a
            // chunk but never start.
            if (!any_lane(saved_run & Int8{0, 0, 0, 0, -1, -1, -1, -1}))
                for (; i + 1 < frames; i += 2) {
                    const Float8 both = __builtin_shufflevector(xs[i], xs[i + 1], 0, 1, 2, 3, 8, 9, 10, 11);
                    const Float8 driven = tanh_fast(both * drive_gain) * drive_norm;
                    const Float8 zero = float8(0.0f);
                    // Frame i takes back lanes 0 to 3 and frame i + 1 lanes 4 to 7; the silent
                    // upper lanes become zero. With five frames, the last one has no partner and
                    // goes through the loop below.
                    xs[i] = __builtin_shufflevector(driven, zero, 0, 1, 2, 3, 8, 9, 10, 11);
                    xs[i + 1] = __builtin_shufflevector(driven, zero, 4, 5, 6, 7, 8, 9, 10, 11);
                }
            for (; i < frames; ++i) xs[i] = tanh_fast(xs[i] * drive_gain) * drive_norm;
        }
        for (std::size_t i = 0; two_passes && i < frames; ++i) {
            const Int8 r = runs[i];
            const Float8 y = xs[i];
            Float8 pl = y * pan_left;
            Float8 pr = y * pan_right;
            if (chorusing) {
                // Both sides read the same state s from before this frame, and only the left
                // coefficient updates it, so the state must change after both sums.
                const Float8 s = chorus_state;
                pl += 0.8f * chorus * (s + (y - s) * c_left[i]);
                pr += 0.8f * chorus * (s + (y - s) * c_right[i]);
                chorus_state = select(r, s + (y - s) * c_left[i], chorus_state);
            }
            const Float8 gain = as[i] * velocity_gain;
            const Float8 out_l = pl * gain, out_r = pr * gain;
            if (any_lane(r & ~(finite_mask(out_l) & finite_mask(out_r) & finite_mask(chorus_state)))) {
                two_passes = false;
                break;
            }
            out_left[i] = masked(r, out_l);
            out_right[i] = masked(r, out_r);
        }
        // Put back all that the attempt changed. The target pitch and released flags were not
        // touched, and the chorus phases in lfo are already computed and get reused. Clearing
        // last_fc forces new coefficients, because the restored filter holds the old ones.
        if (!two_passes) {
            run = saved_run;
            age = saved_age, current_hz = saved_current_hz, phase1 = saved_phase1, phase2 = saved_phase2;
            amp = saved_amp, fenv_lanes = saved_fenv;
            biquad = saved_biquad;
            chorus_state = saved_chorus_state;
            last_fc = float8(std::numeric_limits<float>::quiet_NaN());
        }
    }
    // Repeats the steps above frame by frame, so a bad lane can be reset in the frame where it
    // fails while the others play on. Any change to the sound must be made in both versions.
    for (std::size_t i = 0; !two_passes && i < frames; ++i) {
        age = select(run, age + dt, age);
        if (gliding) {
            const Int8 moving = run & (dsp::abs(current_hz - target_hz) > 0.01f);
            current_hz = select(moving, current_hz + (target_hz - current_hz) * g, current_hz);
        }
        const Float8 a = amp.step(run);
        run &= ~((a <= 0.0f) & released);
        const Float8 fenv = fenv_lanes.step(run);

        Float8 osc1 = read_table<table_size>(table1, phase1);
        if (unison) osc1 = (osc1 + read_table<table_size>(table1, phase1 + 0.02f * detune / current_hz)) / 2.0f;
        const Float8 osc2 = read_table<table_size>(table2, phase2);
        Float8 p1 = phase1 + current_hz * dt;
        p1 = select(p1 >= 1.0f, p1 - 1.0f, p1);
        phase1 = select(run, p1, phase1);
        Float8 p2 = phase2 + osc2_step;
        p2 = select(p2 >= 1.0f, p2 - 1.0f, p2);
        phase2 = select(run, p2, phase2);
        const Float8 x = level1 * osc1 + level2 * osc2;

        // The coefficients follow the cutoff; where it has not moved (a held envelope stage) they
        // are already the ones it gives.
        const Float8 fc = dsp::clamped(cutoff * (1.0f + 6.0f * env_amount * fenv), 20.0f, fc_max);
        const Int8 moved = run & (fc != last_fc);
        if (any_lane(moved)) {
            last_fc = select(moved, fc, last_fc);
            const Float8 w = kTwoPi * fc / sr;
            Float8 sw, cw;
            sin_cos(w, sw, cw);
            const Float8 alpha = sw / q;
            const Float8 a0 = 1.0f + alpha;
            if (mode == 0) {
                const Float8 b0 = (1.0f - cw) / 2.0f / a0;
                biquad.set(moved, b0, (1.0f - cw) / a0, b0, -2.0f * cw / a0, (1.0f - alpha) / a0);
            } else if (mode == 1) {
                const Float8 b0 = (1.0f + cw) / 2.0f / a0;
                biquad.set(moved, b0, -(1.0f + cw) / a0, b0, -2.0f * cw / a0, (1.0f - alpha) / a0);
            } else {
                biquad.set(moved, alpha / a0, float8(0.0f), -alpha / a0, -2.0f * cw / a0, (1.0f - alpha) / a0);
            }
        }
        Float8 y = biquad.process(run, x);
        if (drive > 0.001f) y = tanh_fast(y * drive_gain) * drive_norm;

        Float8 pl = y * pan_left;
        Float8 pr = y * pan_right;
        if (chorusing) {
            const Float8 s = chorus_state;
            pl += 0.8f * chorus * (s + (y - s) * c_left[i]);
            pr += 0.8f * chorus * (s + (y - s) * c_right[i]);
            chorus_state = select(run, s + (y - s) * c_left[i], chorus_state);
        }
        const Float8 gain = a * velocity_gain;
        const Float8 out_l = pl * gain, out_r = pr * gain;
        // A bad parameter value reached a voice: reset it and let it go silent.
        const Int8 bad = run & ~(finite_mask(out_l) & finite_mask(out_r) & finite_mask(chorus_state) &
                                 finite_mask(phase1) & finite_mask(phase2));
        if (any_lane(bad)) {
            amp.silence(bad);
            fenv_lanes.silence(bad);
            biquad.clear(bad);
            chorus_state = masked(~bad, chorus_state);
            phase1 = masked(~bad, phase1);
            phase2 = masked(~bad, phase2);
            // The pitch gets a usable value rather than zero because the unison offset divides by
            // it.
            current_hz = select(bad, float8(261.6f), current_hz);
            target_hz = select(bad, float8(261.6f), target_hz);
            // Dropping the lane before the outputs are stored keeps its bad sample out of the mix,
            // and the write-back then marks the voice inactive.
            run &= ~bad;
        }
        out_left[i] = masked(run, out_l);
        out_right[i] = masked(run, out_r);
    }

    // Only what rendering changes is written back; the released flag, velocity gain and pan belong
    // to the note handlers.
    for (std::size_t l = 0; l < kLanes; ++l) {
        Voice& vo = voices_[l];
        vo.active = run[l] != 0;
        vo.age = age[l];
        vo.current_hz = current_hz[l];
        vo.target_hz = target_hz[l];
        vo.phase1 = phase1[l];
        vo.phase2 = phase2[l];
        vo.chorus_state = chorus_state[l];
    }
    amp.store(voices_, &Voice::amp);
    fenv_lanes.store(voices_, &Voice::filter);
    biquad.store(voices_, &Voice::biquad);

    // Stopped lanes were masked to zero, so all eight can be summed without looking at which
    // voices sound.
    for (std::size_t i = 0; i < frames; ++i) {
        const StereoFrame f = finish_finite_frame(sum_in_order(out_left[i]), sum_in_order(out_right[i])) * 0.45f;
        left[i] = f.left;
        right[i] = f.right;
    }
}

MacroKnobs Fluxa::macro_knobs() const {
    return make_macro_knobs({
        {"Cutoff", clamped((v(Cutoff) - 60.0f) / 11940.0f, 0.0f, 1.0f)},
        {"Chorus", clamped(v(Chorus), 0.0f, 1.0f)},
        {"Drive", clamped(v(Drive), 0.0f, 1.0f)},
    });
}

}  // namespace lyrabox
