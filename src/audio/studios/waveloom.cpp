/*
 * Plays pitched notes from twelve short sample zones, four libraries of three roots, that are
 * computed once and then shared read-only by all instances. A note-on picks a zone, a playback
 * rate and envelope settings for one voice; rendering then advances a common vibrato, cuts the
 * block into chunks and runs the voices side by side, one per lane. Each chunk loads voice state
 * into lanes and writes it back at the end, so note events must fall between render calls.
 * Parameters are read again per chunk, except those a note-on has stored in its voice.
 */
#include "audio/studios/waveloom.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "audio/dsp/voice_lanes.h"
#include "audio/studios/voice_kit.h"

namespace lyrabox {

using voicekit::at_least;
using voicekit::clamped;
using voicekit::kTwoPi;

namespace {

// Double counterpart of voicekit::frac, which would narrow the growing phase f * t to float.
double frac(double x) { return x - std::floor(x); }

// Fills one zone with a tone at its root, then scales it to a common peak. The index selects the
// octave: 0, 1 and 2 give roots 48, 60 and 72, about 130.8, 261.6 and 523.3 Hz.
void synthesise(SampleZone& z, unsigned library, unsigned index) {
    const int root = 48 + 12 * int(index);
    z.root = std::uint8_t(root);
    const double f = 440.0 * std::exp2((root - 69) / 12.0);
    const double two_pi = 6.283185307179586;
    voicekit::Lcg noise;
    // A fixed seed per index (5, 12 or 19) makes the samples identical on every run.
    noise.state = 7u * index + 5u;
    // Decay rates per second for partials 1 to 6: after one second the first is at e^-1.9, about
    // 0.15, the sixth at about 0.005.
    static constexpr double kGuitarDecay[6] = {1.9, 2.6, 3.3, 4.0, 4.7, 5.4};
    double peak = 0.0;
    for (std::size_t n = 0; n < SampleZone::length; ++n) {
        const double t = double(n) / 44100.0;
        double s = 0.0;
        switch (library) {
        case 0: {  // bowed ensemble: two detuned saws with a slow swell and a little bow noise
            // The 1.004 detune makes the pair beat at 0.4 % of the pitch, about once a second at
            // root 60.
            const double saw1 = 2.0 * frac(f * t) - 1.0;
            const double saw2 = 2.0 * frac(1.004 * f * t + 0.006 * std::sin(4.8 * t)) - 1.0;
            const double nz = noise.next();
            s = (0.8 + 0.2 * std::sin(2.0 * t)) * (0.5 * saw1 + 0.5 * saw2) + 0.015 * nz;
            break;
        }
        case 1: {  // voices: soft harmonic series with a slow drift of 0.4 % about the pitch
            // The phase is the integral of f (1 + 0.004 sin 3.1 t); the drift multiplied into the
            // phase itself would move the pitch by up to 30 cents and farther the longer it runs.
            const double th = two_pi * f * (t + 0.004 * (1.0 - std::cos(3.1 * t)) / 3.1);
            double sum = 0.0;
            // The 1/k^1.6 weights put the second partial at about 0.33 and the eighth at about
            // 0.036.
            for (int k = 1; k <= 8; ++k) sum += std::sin(k * th) / std::pow(double(k), 1.6);
            s = 0.3 * sum + 0.01 * std::sin(5.0 * t);
            break;
        }
        case 2: {  // tine piano: fundamental, a near-fourth-harmonic tine and a fast bark
            const double th = two_pi * f * t;
            const double e = std::exp(-3.2 * t);
            s = 0.7 * std::sin(th) * e + 0.15 * std::sin(3.98 * th) * e + 0.1 * std::sin(9.2 * th) * std::exp(-8.0 * t);
            break;
        }
        default: {  // plucked nylon: six partials, higher ones dying faster
            const double th = two_pi * f * t;
            double sum = 0.0;
            for (int k = 1; k <= 6; ++k) sum += std::sin(k * th) * std::exp(-kGuitarDecay[k - 1] * t) / k;
            // The common decay stops at 0.2, reached after about 0.73 s for index 0; from there
            // only the decay of the partials goes on.
            s = 0.5 * std::max(std::exp(-(2.2 + 0.35 * index) * t), 0.2) * sum;
            break;
        }
        }
        s = std::clamp(s, -1.2, 1.2);
        z.samples[n] = float(s);
        peak = std::max(peak, std::fabs(double(z.samples[n])));
    }
    // Brings the loudest sample to 0.8; a peak of 1.2 gives a scale of 0.667. The 0.001 floor
    // avoids a division by zero for a silent zone.
    const float scale = float(0.8 / std::max(peak, 0.001));
    for (auto& x : z.samples) x *= scale;
    // The loop region starts half a second in and spans 44036 samples. LoopStart and LoopLength
    // are shares of that span.
    z.loop_start = 22050;
    z.loop_end = 66086;
}

std::unique_ptr<WaveloomLibraries> build_libraries() {
    auto libs = std::make_unique<WaveloomLibraries>();
    // The layout library * 3 + index is the one note_on uses to find its zone.
    for (unsigned lib = 0; lib < 4; ++lib)
        for (unsigned i = 0; i < 3; ++i) synthesise((*libs)[lib * 3 + i], lib, i);
    return libs;
}

}  // namespace

// Turns a share of the loop span into a whole number of periods, at least one, so the wave meets
// itself in phase at the seam. With a period of 100 samples, a share of 0.02 gives 880 samples,
// 8.8 periods, hence a window of 900.
double SampleZone::loop_window(float length_share) const {
    const double span = double(loop_end - loop_start);
    const double share = std::max(std::floor(double(length_share) * span), 1.0);
    return std::max(std::round(share / period()), 1.0) * period();
}

// The function-local static is built by the first call, under the language's thread-safe
// initialisation; later calls only return it.
const WaveloomLibraries& waveloom_libraries() {
    static const std::unique_ptr<WaveloomLibraries> libs = build_libraries();
    return *libs;
}

// Fetching the libraries here means their synthesis is done before any note can be rendered.
Waveloom::Waveloom() : PresetTableEngine(kWaveloomParamSpecs, kWaveloomPresets), libraries_(&waveloom_libraries()) {}

void Waveloom::stop_all_voices() {
    for (auto& v : voices_) {
        v.active = false;
        v.amp.silence();
    }
}

// Starts the release of each sounding voice on the note; the renderer frees the voice once its
// amplitude envelope ends. In loop mode 2 the voice also leaves its loop and reads on toward the
// end of the zone, while mode 1 keeps looping through the release.
void Waveloom::release_note(std::uint8_t note) {
    const bool loop_sustained = voicekit::choice_index(values_[LoopMode], 3) == 2;
    for (auto& v : voices_) {
        if (!v.active || v.note != note) continue;
        v.amp.note_off();
        v.filter.note_off();
        if (loop_sustained) v.looping = false;
    }
}

void Waveloom::note_on(std::uint8_t note, std::uint8_t velocity) {
    note = fold_into_midi_range(note);
    Voice& v = voices_[voicekit::choose_voice(voices_)];
    const float split_raw = std::round(36.0f * values_[ZoneSplitPoint]);
    // The split lies up to 36 semitones either side of note 60: 0.25 gives 69. NaN is tested first
    // because clamped() would turn it into 1, and the clamp comes before the cast so that huge
    // values stay convertible.
    const int split = std::isnan(split_raw) ? 60 : int(clamped(split_raw + 60.0f, 1.0f, 126.0f));
    const unsigned library = voicekit::choice_index(values_[SampleLibrary], 4);
    // With the split at 60, notes up to 59 take zone 0, 60 to 71 zone 1 and 72 upward zone 2.
    const unsigned zone_index = note < split ? 0 : (note < split + 12 ? 1 : 2);

    v.active = true;
    v.note = note;
    v.age = 0.0f;
    v.position = 0.0;
    v.zone = library * 3 + zone_index;
    v.looping = voicekit::choice_index(values_[LoopMode], 3) != 0;
    const float root = float((*libraries_)[v.zone].root);
    // Note 67 on root 60 with no tuning reads at 2^(7/12), about 1.498 times the recorded speed.
    // The output sample rate is accounted for in render_voices.
    v.rate = std::exp2((float(note) + values_[MasterTune] - root) / 12.0f);
    voicekit::start_envelope(v.amp, values_[Attack], values_[Decay], values_[Sustain], values_[Release]);
    // The filter envelope follows the amplitude times, with 0.8 of the attack and 1.2 of the
    // decay. It reads v.amp.release, so start_envelope has to come first.
    v.filter.start(at_least(0.8f * values_[Attack], 0.001f), at_least(1.2f * values_[Decay], 0.001f), 0.4f,
                   v.amp.release);
    v.velocity_gain = voicekit::velocity_gain(velocity);
    // An amount of 1 starts the note at 1.06 times its pitch, about a semitone high.
    v.pitch_env = 1.0f + 0.06f * values_[PitchEnvAmount];
    // Pan depends on the pitch class alone: at full spread C sits at -1, F sharp at 0 and B at
    // about 0.83, in every octave.
    v.pan = (float(note % 12) / 12.0f - 0.5f) * 2.0f * values_[KeyPanSpread];
}

// The block in chunks of 64 frames, the voices side by side in lanes, their frames summed in voice
// order (the order of a frame loop over the voices). The filter coefficients are made again only
// when their cutoff moves: the velocity low-pass's stays for the whole note.
std::size_t Waveloom::render_block(float sample_rate, float* left, float* right, std::size_t frames) {
    // Zero, negative and NaN rates all fail this comparison and fall back to 44100.
    const float sr = sample_rate > 0.0f ? sample_rate : 44100.0f;
    const float dt = 1.0f / sr;
    bool any = voicekit::any_active(voices_);
    // Holds one chunk, so its size has to match the step of 64 below.
    float vib[64];
    for (std::size_t start = 0; start < frames; start += 64) {
        const std::size_t n = std::min<std::size_t>(64, frames - start);
        float* out_l = left + start;
        float* out_r = right + start;
        for (std::size_t i = 0; i < n; ++i) {
            // The phase also advances while no voice sounds, so a new note joins the vibrato
            // wherever it stands.
            vibrato_phase_ += values_[VibratoRate] * dt;
            if (vibrato_phase_ > 1.0f) vibrato_phase_ -= 1.0f;
            if (!std::isfinite(vibrato_phase_)) vibrato_phase_ = 0.0f;
            // The phase itself taken in radians; the vibrato swings about its mean.
            if (any) vib[i] = 1.0f + 0.02f * values_[VibratoDepth] * (std::sin(vibrato_phase_) - voicekit::kPhaseSineMean);
            // render_voices adds to the output, so each frame must start from zero.
            out_l[i] = out_r[i] = 0.0f;
        }
        if (any) render_voices(sr, vib, out_l, out_r, n);
        for (std::size_t i = 0; i < n; ++i) {
            const StereoFrame f = any ? finish_finite_frame(out_l[i], out_r[i]) : finish_frame(0.0f, 0.0f);
            out_l[i] = f.left;
            out_r[i] = f.right;
        }
        any = any && voicekit::any_active(voices_);
    }
    return frames;  // every frame is finite
}

// The voices one per lane: each lane takes the steps of one voice's frame, and a voice that stops
// part way keeps the state it stopped with. The read position (a double) and the sample reads go
// lane by lane; the envelopes and the filters go lane-wise.
LYRABOX_AVX2_CLONES void Waveloom::render_voices(float sr, const float* vib, float* out_l, float* out_r,
                                                 std::size_t frames) {
    using namespace dsp;
    const float dt = 1.0f / sr;
    // The slope is fixed at 0.06 per PitchEnvTime, so a smaller amount finishes sooner: 1.03 takes
    // half the time of 1.06.
    const float pitch_step = 0.06f * dt / at_least(values_[PitchEnvTime], 0.01f);
    const unsigned loop_mode = voicekit::choice_index(values_[LoopMode], 3);
    const float loop_fraction = at_least(values_[LoopLength], 0.02f);
    const float q = 2.0f * at_least(values_[Resonance], 0.1f);
    const float cutoff = values_[FilterCutoff], env_amount = values_[FilterEnv];
    // With almost no envelope amount and a cutoff of 13000 or more, the main filter is bypassed.
    const bool main_filter = env_amount > 0.001f || cutoff < 13000.0f;
    const float brightness = values_[VelocityBrightness];
    const bool bright = brightness > 0.001f;
    // Zones are recorded at 44100 Hz: one output frame covers 44100 / sr of their samples.
    const double rate_scale = 44100.0 / double(sr);
    const float gain = values_[SampleGain] * 1.6f;
    const float nyquist_limit = 0.49f * sr;
    // At 44100 Hz this is 19845, below nyquist_limit. The floor of 100 keeps the clamp's bounds in
    // order at very low rates.
    const float main_hi = std::max(0.45f * sr, 100.0f);
    constexpr std::size_t last = SampleZone::length - 1;

    Int8 run;
    Float8 age, velocity_gain, pitch_env, rate, pan_left, pan_right;
    double position[kLanes], l0[kLanes], p_len[kLanes];
    bool looping[kLanes];
    const float* samples[kLanes];
    std::size_t lanes[kLanes], lane_count = 0;
    for (std::size_t l = 0; l < kLanes; ++l) {
        const Voice& v = voices_[l];
        run[l] = v.active ? -1 : 0;
        if (v.active) lanes[lane_count++] = l;
        age[l] = v.age;
        velocity_gain[l] = v.velocity_gain;
        pitch_env[l] = v.pitch_env;
        rate[l] = v.rate;
        // Panning only lowers the far side: 0.5 gives left 0.5 and right 1, and the centre leaves
        // both at 1.
        pan_left[l] = v.pan > 0.0f ? 1.0f - v.pan : 1.0f;
        pan_right[l] = v.pan < 0.0f ? 1.0f + v.pan : 1.0f;
        // Idle lanes are filled too, so v.zone must be a valid index in every voice.
        const SampleZone& z = (*libraries_)[v.zone];
        const double span = double(z.loop_end - z.loop_start);
        l0[l] = double(z.loop_start) + double(values_[LoopStart]) * span;
        p_len[l] = z.loop_window(loop_fraction);
        position[l] = v.position;
        looping[l] = v.looping;
        samples[l] = z.samples.data();
    }
    // Kept because run loses the lanes that stop, and those still need their final state written
    // back.
    const Int8 started = run;
    AdsrLanes amp, filter;
    amp.load(voices_, &Voice::amp, dt);
    filter.load(voices_, &Voice::filter, dt);
    BiquadLanes biquad, main_biquad;
    biquad.load(voices_, &Voice::biquad);
    main_biquad.load(voices_, &Voice::main_biquad);
    if (bright) {
        // The velocity low-pass stays for the whole note.
        const Float8 fc = dsp::clamped(dsp::clamped(1800.0f + 7000.0f * velocity_gain * brightness, 400.0f, 16000.0f), 20.0f,
                                  nyquist_limit);
        const Float8 w = kTwoPi * fc / sr;
        Float8 sw, cw;
        for (std::size_t l = 0; l < kLanes; ++l) sw[l] = std::sin(w[l]), cw[l] = std::cos(w[l]);
        const Float8 alpha = sw / 1.6f, a0 = 1.0f + alpha, b0 = (1.0f - cw) / 2.0f / a0;
        biquad.set(run, b0, (1.0f - cw) / a0, b0, -2.0f * cw / a0, (1.0f - alpha) / a0);
    }
    // NaN differs from every number, so the first frame computes coefficients for each running
    // lane.
    Float8 main_fc = float8(std::numeric_limits<float>::quiet_NaN());

    for (std::size_t i = 0; i < frames && any_lane(run); ++i) {
        age = select(run, age + dt, age);
        const Float8 a = amp.step(run);
        // The test follows the envelope step, so a note whose first step returned 0 would end at
        // once.
        run &= ~((amp.stage == std::int32_t(LinearAdsr::Idle)) | (a <= 0.0f));
        const Float8 fenv = filter.step(run);
        pitch_env = select(run & (pitch_env > 1.001f), dsp::max(pitch_env - pitch_step, 1.0f), pitch_env);

        const Float8 step = pitch_env * rate * vib[i];
        Float8 y = float8(0.0f);
        Int8 silence = int8(0);
        for (std::size_t n = 0; n < lane_count; ++n) {
            const std::size_t l = lanes[n];
            if (!run[l]) continue;
            double& p = position[l];
            p += double(step[l]) * rate_scale;
            // The wrap keeps the overshoot: with a loop start of 22050 and a window of 900,
            // position 22950.5 becomes 22050.5. A position before the loop moves to its start, so
            // a looping voice begins there.
            if (loop_mode != 0 && looping[l]) {
                if (p >= l0[l] + p_len[l])
                    p = l0[l] + std::fmod(p - l0[l], p_len[l]);
                else if (p < l0[l])
                    p = l0[l];
            } else if (p >= double(SampleZone::length)) {
                // Reached in mode 1 only by a voice whose looping flag is off, such as one started
                // in mode 0 before the mode changed; it restarts from the top.
                if (loop_mode == 1) {
                    p = 0.0;
                } else {
                    run[l] = 0;
                    continue;
                }
            }
            // Position returns to 0 so that no unusable value is written back to the voice; the
            // envelope is silenced after the lane loop.
            if (!std::isfinite(p) || p < 0.0) {
                run[l] = 0;
                silence[l] = -1;
                p = 0.0;
                continue;
            }
            // Capping at the last sample keeps a loop window that runs past the zone inside the
            // array. Position 1000.25 mixes three quarters of sample 1000 with one quarter of
            // 1001.
            const std::size_t i0 = std::size_t(std::min(p, double(last)));  // saturating
            const std::size_t i1 = std::min(i0 + 1, last);
            const float frac = float(p - std::floor(p));
            const float* z = samples[l];
            y[l] = z[i0] + (z[i1] - z[i0]) * frac;
        }
        if (any_lane(silence)) amp.silence(silence);

        if (bright) y = biquad.process(run, y);
        if (main_filter) {
            // A cutoff of 1000 with amount 0.5 and a full envelope gives 2500 Hz.
            const Float8 fc = dsp::clamped(dsp::clamped(cutoff * (1.0f + 3.0f * env_amount * fenv), 100.0f, main_hi), 20.0f,
                                      nyquist_limit);
            const Int8 moved = run & (fc != main_fc);
            if (any_lane(moved)) {
                main_fc = select(moved, fc, main_fc);
                const Float8 w = kTwoPi * fc / sr;
                // Lanes that did not move keep sine 0 and cosine 1, which makes their unused
                // coefficients finite.
                Float8 sw = float8(0.0f), cw = float8(1.0f);
                for (std::size_t n = 0; n < lane_count; ++n) {
                    const std::size_t l = lanes[n];
                    if (moved[l]) sw[l] = std::sin(w[l]), cw[l] = std::cos(w[l]);
                }
                // Its own history: run through the velocity filter's, the two sections feed back
                // into each other and run away with in-range settings.
                const Float8 alpha = sw / q, a0 = 1.0f + alpha, b0 = (1.0f - cw) / 2.0f / a0;
                main_biquad.set(moved, b0, (1.0f - cw) / a0, b0, -2.0f * cw / a0, (1.0f - alpha) / a0);
            }
            y = main_biquad.process(run, y);
        }

        const Float8 out = y * a * velocity_gain * gain;
        const Float8 ol = out * pan_left, orr = out * pan_right;
        // Only the offending voice is dropped. Its filter histories are cleared as well, because a
        // NaN left in the feedback would spoil the next note on that voice.
        const Int8 bad = run & ~(finite_mask(ol) & finite_mask(orr));
        if (any_lane(bad)) {
            amp.silence(bad);
            biquad.clear(bad);
            main_biquad.clear(bad);
            run &= ~bad;
        }
        out_l[i] += sum_in_order(masked(run, ol));
        out_r[i] += sum_in_order(masked(run, orr));
    }

    // Only lanes that started are written back; rate, pan and velocity gain are constant here and
    // stay as they were.
    for (std::size_t l = 0; l < kLanes; ++l) {
        if (!started[l]) continue;
        Voice& v = voices_[l];
        v.active = run[l] != 0;
        v.age = age[l];
        v.pitch_env = pitch_env[l];
        v.position = position[l];
    }
    amp.store(voices_, &Voice::amp);
    filter.store(voices_, &Voice::filter);
    biquad.store(voices_, &Voice::biquad);
    main_biquad.store(voices_, &Voice::main_biquad);
}

// Maps stored values to 0..1 without rounding: library 3 gives 1, loop mode 1 gives 0.5 and a
// tuning of 0 sits at 0.5.
MacroKnobs Waveloom::macro_knobs() const {
    return make_macro_knobs({{"Library", values_[SampleLibrary] / 3.0f},
            {"Loop", values_[LoopMode] * 0.5f},
            {"Tune", (values_[MasterTune] + 1.0f) * 0.5f}});
}

}  // namespace lyrabox
