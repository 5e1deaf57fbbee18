#include "audio/studios/waveloom.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "audio/studios/voice_kit.h"

namespace lyrabox {

using voicekit::at_least;
using voicekit::clamped;
using voicekit::kTwoPi;

namespace {

double frac(double x) { return x - std::floor(x); }

void synthesise(SampleZone& z, unsigned library, unsigned index) {
    const int root = 48 + 12 * int(index);
    z.root = std::uint8_t(root);
    const double f = 440.0 * std::exp2((root - 69) / 12.0);
    const double two_pi = 6.283185307179586;
    voicekit::Lcg noise;
    noise.state = 7u * index + 5u;
    static constexpr double kGuitarDecay[6] = {1.9, 2.6, 3.3, 4.0, 4.7, 5.4};
    double peak = 0.0;
    for (std::size_t n = 0; n < SampleZone::length; ++n) {
        const double t = double(n) / 44100.0;
        double s = 0.0;
        switch (library) {
        case 0: {  // bowed ensemble: two detuned saws with a slow swell and a little bow noise
            const double saw1 = 2.0 * frac(f * t) - 1.0;
            const double saw2 = 2.0 * frac(1.004 * f * t + 0.006 * std::sin(4.8 * t)) - 1.0;
            const double nz = noise.next();
            s = (0.8 + 0.2 * std::sin(2.0 * t)) * (0.5 * saw1 + 0.5 * saw2) + 0.015 * nz;
            break;
        }
        case 1: {  // voices: soft harmonic series with a slow pitch drift
            const double th = two_pi * f * t * (1.0 + 0.004 * std::sin(3.1 * t));
            double sum = 0.0;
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
            s = 0.5 * std::max(std::exp(-(2.2 + 0.35 * index) * t), 0.2) * sum;
            break;
        }
        }
        s = std::clamp(s, -1.2, 1.2);
        z.samples[n] = float(s);
        peak = std::max(peak, std::fabs(double(z.samples[n])));
    }
    const float scale = float(0.8 / std::max(peak, 0.001));
    for (auto& x : z.samples) x *= scale;
    z.loop_start = 22050;
    z.loop_end = 66086;
}

std::unique_ptr<WaveloomLibraries> build_libraries() {
    auto libs = std::make_unique<WaveloomLibraries>();
    for (unsigned lib = 0; lib < 4; ++lib)
        for (unsigned i = 0; i < 3; ++i) synthesise((*libs)[lib * 3 + i], lib, i);
    return libs;
}

}  // namespace

const WaveloomLibraries& waveloom_libraries() {
    static const std::unique_ptr<WaveloomLibraries> libs = build_libraries();
    return *libs;
}

Waveloom::Waveloom() : PresetTableEngine(kWaveloomParamSpecs, kWaveloomPresets), libraries_(&waveloom_libraries()) {}

void Waveloom::stop_all_voices() {
    for (auto& v : voices_) {
        v.active = false;
        v.amp.silence();
    }
}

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
    const int split = std::isnan(split_raw) ? 60 : int(clamped(split_raw + 60.0f, 1.0f, 126.0f));
    const unsigned library = voicekit::choice_index(values_[SampleLibrary], 4);
    const unsigned zone_index = note < split ? 0 : (note < split + 12 ? 1 : 2);

    v.active = true;
    v.note = note;
    v.age = 0.0f;
    v.position = 0.0;
    v.zone = library * 3 + zone_index;
    v.looping = voicekit::choice_index(values_[LoopMode], 3) != 0;
    const float root = float((*libraries_)[v.zone].root);
    v.rate = std::exp2((float(note) + values_[MasterTune] - root) / 12.0f);
    voicekit::start_envelope(v.amp, values_[Attack], values_[Decay], values_[Sustain], values_[Release]);
    v.filter.start(at_least(0.8f * values_[Attack], 0.001f), at_least(1.2f * values_[Decay], 0.001f), 0.4f,
                   v.amp.release);
    v.velocity_gain = voicekit::velocity_gain(velocity);
    v.pitch_env = 1.0f + 0.06f * values_[PitchEnvAmount];
    v.pan = (float(note % 12) / 12.0f - 0.5f) * 2.0f * values_[KeyPanSpread];
}

// Voice by voice over the block, each voice adding its frames to the sums in voice order (the
// order of the frame loop). The filter coefficients are made again only when their cutoff moves:
// the velocity low-pass's stays for the whole note.
std::size_t Waveloom::render_block(float sample_rate, float* left, float* right, std::size_t frames) {
    const float sr = sample_rate > 0.0f ? sample_rate : 44100.0f;
    const float dt = 1.0f / sr;
    bool any = voicekit::any_active(voices_);
    float vib[64];
    for (std::size_t start = 0; start < frames; start += 64) {
        const std::size_t n = std::min<std::size_t>(64, frames - start);
        float* out_l = left + start;
        float* out_r = right + start;
        for (std::size_t i = 0; i < n; ++i) {
            vibrato_phase_ += values_[VibratoRate] * dt;
            if (vibrato_phase_ > 1.0f) vibrato_phase_ -= 1.0f;
            if (!std::isfinite(vibrato_phase_)) vibrato_phase_ = 0.0f;
            if (any) vib[i] = 1.0f + 0.02f * values_[VibratoDepth] * std::sin(vibrato_phase_);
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

void Waveloom::render_voices(float sr, const float* vib, float* out_l, float* out_r, std::size_t frames) {
    const float dt = 1.0f / sr;
    const float pitch_step = 0.06f * dt / at_least(values_[PitchEnvTime], 0.01f);
    const unsigned loop_mode = voicekit::choice_index(values_[LoopMode], 3);
    const float loop_fraction = at_least(values_[LoopLength], 0.02f);
    const float q = 2.0f * at_least(values_[Resonance], 0.1f);
    const float cutoff = values_[FilterCutoff], env_amount = values_[FilterEnv];
    const bool main_filter = env_amount > 0.001f || cutoff < 13000.0f;
    const float brightness = values_[VelocityBrightness];
    // Zones are recorded at 44100 Hz: one output frame covers 44100 / sr of their samples.
    const double rate_scale = 44100.0 / double(sr);
    const float gain = values_[SampleGain] * 1.6f;
    const float nyquist_limit = 0.49f * sr;
    const float main_hi = std::max(0.45f * sr, 100.0f);
    const float nan = std::numeric_limits<float>::quiet_NaN();

    for (auto& v : voices_) {
        if (!v.active) continue;
        const SampleZone& z = (*libraries_)[v.zone];
        const double span = double(z.loop_end - z.loop_start);
        const double l0 = double(z.loop_start) + double(values_[LoopStart]) * span;
        const double p_len = std::max(std::floor(double(loop_fraction) * span), 1.0);
        const float pl = v.pan > 0.0f ? 1.0f - v.pan : 1.0f;
        const float pr = v.pan < 0.0f ? 1.0f + v.pan : 1.0f;
        float bright_fc = nan, main_fc = nan;
        for (std::size_t i = 0; i < frames; ++i) {
            v.age += dt;
            const float amp = v.amp.step(dt);
            if (v.amp.stage == dsp::LinearAdsr::Idle || amp <= 0.0f) {
                v.active = false;
                break;
            }
            const float fenv = v.filter.step(dt);
            if (v.pitch_env > 1.001f) v.pitch_env = std::max(v.pitch_env - pitch_step, 1.0f);

            v.position += double(v.pitch_env * v.rate * vib[i]) * rate_scale;
            if (loop_mode != 0 && v.looping) {
                if (v.position >= l0 + p_len)
                    v.position = l0 + std::fmod(v.position - l0, p_len);
                else if (v.position < l0)
                    v.position = l0;
            } else if (v.position >= double(SampleZone::length)) {
                if (loop_mode == 1) {
                    v.position = 0.0;
                } else {
                    v.active = false;
                    break;
                }
            }
            if (!std::isfinite(v.position) || v.position < 0.0) {
                v.active = false;
                v.amp.silence();
                v.position = 0.0;
                break;
            }

            constexpr std::size_t last = SampleZone::length - 1;
            const std::size_t i0 = std::size_t(std::min(v.position, double(last)));  // saturating
            const std::size_t i1 = std::min(i0 + 1, last);
            const float frac = float(v.position - std::floor(v.position));
            float y = z.samples[i0] + (z.samples[i1] - z.samples[i0]) * frac;

            if (brightness > 0.001f) {
                float fc = clamped(1800.0f + 7000.0f * v.velocity_gain * brightness, 400.0f, 16000.0f);
                fc = clamped(fc, 20.0f, nyquist_limit);
                if (fc != bright_fc) {
                    const float w = kTwoPi * fc / sr;
                    voicekit::set_lowpass(v.biquad, w, std::sin(w) / 1.6f);
                    bright_fc = fc;
                }
                y = v.biquad.process(y);
            }
            if (main_filter) {
                float fc = clamped(cutoff * (1.0f + 3.0f * env_amount * fenv), 100.0f, main_hi);
                fc = clamped(fc, 20.0f, nyquist_limit);
                if (fc != main_fc) {
                    const float w = kTwoPi * fc / sr;
                    // Its own history: run through the velocity filter's, the two sections feed back
                    // into each other and run away with in-range settings.
                    voicekit::set_lowpass(v.main_biquad, w, std::sin(w) / q);
                    main_fc = fc;
                }
                y = v.main_biquad.process(y);
            }

            const float out = y * amp * v.velocity_gain * gain;
            if (!std::isfinite(out * pl) || !std::isfinite(out * pr)) {
                v.active = false;
                v.amp.silence();
                v.biquad.clear();
                v.main_biquad.clear();
                break;
            }
            out_l[i] += out * pl;
            out_r[i] += out * pr;
        }
    }
}

MacroKnobs Waveloom::macro_knobs() const {
    return make_macro_knobs({{"Library", values_[SampleLibrary] / 3.0f},
            {"Loop", values_[LoopMode] * 0.5f},
            {"Tune", (values_[MasterTune] + 1.0f) * 0.5f}});
}

}  // namespace lyrabox
