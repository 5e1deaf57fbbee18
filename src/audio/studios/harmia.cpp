#include "audio/studios/harmia.h"

// The partial loop is written branch-free; letting the compiler assume no floating-point traps
// (we never enable them) allows it to vectorise the selects. Results are unchanged.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC optimize("no-trapping-math")
#endif

#include <cmath>

#include "audio/dsp/fast_sine.h"
#include "audio/dsp/safe_biquad.h"
#include "audio/dsp/fast_round.h"
#include "audio/studios/voice_kit.h"

namespace lyrabox {

using voicekit::at_least;
using voicekit::clamped;
using voicekit::kTwoPi;

Harmia::Harmia() : PresetTableEngine(kHarmiaParamSpecs, kHarmiaPresets) {
    for (Voice& vo : voices_)
        for (std::size_t j = 0; j < max_partials; ++j) vo.pan[j] = 0.0f;
}

unsigned Harmia::partial_count() const {
    // Harmonics Used x 24, rounded, at least 2; the lists hold 24, so larger values play 24.
    const float n = std::round(v(HarmonicsUsed) * 24.0f);
    if (!(n >= 2.0f)) return 2;
    return n >= float(max_partials) ? unsigned(max_partials) : unsigned(n);
}

void Harmia::note_on(std::uint8_t note, std::uint8_t velocity) {
    note = fold_into_midi_range(note);
    Voice& vo = voicekit::claim_voice(voices_, note);
    vo.hz = voicekit::note_hz(float(note));
    vo.velocity_gain = voicekit::velocity_gain(velocity);
    const unsigned n = partial_count();
    vo.partials = std::uint8_t(n);
    for (unsigned j = 0; j < n; ++j) {
        vo.phase[j] = 0.13f * float(j);
        vo.drift[j] = float((37 * j + 11) % 100) / 100.0f;
        vo.pan[j] = float(j % 7) / 6.0f - 0.5f;
    }
    voicekit::start_envelope(vo.env, v(Attack), v(Decay), v(Sustain), v(Release));
}

void Harmia::release_note(std::uint8_t note) { voicekit::release_envelopes(voices_, note, &Voice::env); }

void Harmia::stop_all_voices() { voicekit::stop_voices(voices_, &Voice::env); }

StereoFrame Harmia::render_frame(float sample_rate) {
    // With no voice the spectral gains, formant and noise bed have nothing to act on.
    if (!voicekit::any_active(voices_)) {
        return finish_frame(0.0f, 0.0f);
    }

    const float sr = sample_rate;
    const float dt = 1.0f / sr;

    float t = 1.0f;
    const float tremolo_depth = v(TremoloDepth);
    if (tremolo_depth > 0.001f) {
        float ages = 0.0f;
        for (const Voice& vo : voices_) ages += vo.age;
        t = 1.0f + 0.5f * tremolo_depth * std::sin(dsp::frac_fast(v(TremoloRate) * ages));
    }

    const unsigned n = partial_count();
    const float nf = float(n);
    float gains[max_partials] = {};
    {
        const float w = at_least(v(PeakWidth), 0.02f);
        const float peak_gain = 1.6f * v(PeakGain), peak_pos = v(PeakPosition);
        const float base = 1.0f - 0.85f * v(SpectralTilt);
        const float bias = 0.6f * v(OddEvenBias);
        for (unsigned j = 0; j < n; ++j) {
            const float z = (float(j) / nf - peak_pos) / w;
            const float b = (j % 2 == 0) ? -bias : bias;
            const float g = (1.0f + b) * (peak_gain * std::exp(-(z * z)) + base);
            gains[j] = g > 0.0f ? g : 0.0f;  // NaN gives 0 as well
        }
    }
    const float norm = 0.55f / std::sqrt(nf);
    const float limit = 0.45f * sr;
    const float stretch = 0.15f * v(SpectralStretch);
    const float inharm = 0.03f * v(Inharmonicity);
    const float drift_amount = 0.004f * v(PhaseDrift);
    const float shimmer = v(Shimmer);
    const bool shimmering = shimmer > 0.001f;
    const float stereo = v(StereoDecay);
    const float unison = v(UnisonDetune);
    // Per-partial frame values shared by every voice: the harmonic factor of f_j, and which
    // partials may sound at all (in the list of this frame's count, gain above the floor).
    float harmonic[max_partials], audible[max_partials], shimmer_rate[max_partials], shimmer_depth[max_partials];
    for (unsigned j = 0; j < max_partials; ++j) {
        const float jf = float(j);
        const bool shimmers = shimmering && j > n / 2;
        harmonic[j] = (jf + 1.0f) * (1.0f + stretch * jf) * (1.0f + inharm * jf * jf);
        audible[j] = (j < n && gains[j] > 0.0005f) ? 1.0f : 0.0f;
        shimmer_rate[j] = shimmers ? (0.2f * jf + 3.0f) * 0.15915494309189533577f : 0.0f;  // in cycles
        shimmer_depth[j] = shimmers ? shimmer : 0.0f;
    }

    float left = 0.0f, right = 0.0f;
    for (Voice& vo : voices_) {
        if (!vo.active) continue;
        vo.age += dt;
        const float env = vo.env.step(dt);
        if (env <= 0.0f) {
            vo.active = false;
            continue;
        }
        // Partials past the voice's own list (Harmonics Used raised while it sounds) are skipped.
        const unsigned count = n < vo.partials ? n : vo.partials;
        const float countf = float(count);
        const float age = vo.age, hz = vo.hz;
        float part_l[max_partials], part_r[max_partials];
        // Branch-free over the whole list so the compiler can vectorise it; a partial above the
        // frequency limit or below the gain floor adds nothing and keeps its phase.
        for (unsigned j = 0; j < max_partials; ++j) {
            const float f = harmonic[j] * hz * (1.0f + drift_amount * (vo.drift[j] - 0.5f));
            const bool on = (audible[j] != 0.0f) & (f <= limit) & (float(j) < countf);
            const float step = f * dt;
            float ph = vo.phase[j] + step;
            ph = ph >= 1.0f ? ph - 1.0f : ph;
            ph = on ? ph : vo.phase[j];
            vo.phase[j] = ph;
            const float s = gains[j] * dsp::sin_turns_near(ph);
            const float shim = 1.0f + shimmer_depth[j] * dsp::sin_turns_near(shimmer_rate[j] * age);
            const float a = (on ? s : 0.0f) * shim;
            const float o = vo.pan[j] * stereo;
            const float l = a * (1.0f - 0.6f * o), r = a * (1.0f + 0.6f * o);
            part_l[j] = o >= 0.0f ? l : a;
            part_r[j] = o < 0.0f ? r : a;
        }
        float sl = 0.0f, sr_sum = 0.0f;
        for (unsigned j = 0; j < count; ++j) {
            sl += part_l[j];
            sr_sum += part_r[j];
        }
        sl *= norm;
        sr_sum *= norm;
        if (unison > 0.001f) {
            const float e =
                0.3f * unison * dsp::sin_turns(dsp::frac_fast(vo.hz * (1.0f + 0.004f * unison) * vo.age));
            sl += e;
            sr_sum -= e;
        }
        const float gain = env * vo.velocity_gain * t;
        const float out_l = sl * gain, out_r = sr_sum * gain;
        if (!std::isfinite(out_l) || !std::isfinite(out_r)) {
            // A bad parameter value reached this voice: reset it and let it go silent.
            vo.active = false;
            vo.env.silence();
            for (unsigned j = 0; j < max_partials; ++j) vo.phase[j] = 0.0f;
            continue;
        }
        left += out_l;
        right += out_r;
    }

    const float mix = v(FormantMix);
    if (mix > 0.001f) {
        const float q = at_least(v(FormantResonance), 0.1f);
        const float top = 0.49f * sr;
        auto section = [&](float hz, float db) {
            hz = at_least(std::min(hz, top), 20.0f);
            const float w = kTwoPi * hz / sr;
            dsp::SafeBiquad s;
            s.set_peaking(w, std::sin(w) / (2.0f * q), std::pow(10.0f, db / 40.0f));
            return s;
        };
        const dsp::SafeBiquad s1 = section(700.0f + 900.0f * mix, 12.0f * mix);
        const dsp::SafeBiquad s2 = section(1900.0f + 1300.0f * mix, 9.0f * mix);
        auto finite = [](float x) { return std::isfinite(x) ? x : 0.0f; };
        // Both sections start from rest each frame; the right sample sees the left one as its
        // previous input.
        const float yl = finite(s1.b0 * left);
        const float zl = finite(s2.b0 * yl);
        const float yr = finite(s1.b0 * right + s1.b1 * left - s1.a1 * yl);
        const float zr = finite(s2.b0 * yr + s2.b1 * yl - s2.a1 * zl);
        left = zl;
        right = zr;
    }

    const float bed = v(NoiseBed);
    if (bed > 0.001f) {
        const float n_val = noise_.next();
        const float hz = std::min(at_least(300.0f + 5000.0f * v(NoiseTone), 20.0f), 0.49f * sr);
        const float alpha = std::sin(kTwoPi * hz / sr) / 2.4f;
        float y = n_val * alpha / (1.0f + alpha);
        if (!std::isfinite(y)) y = 0.0f;
        const float vb = 0.5f * bed * y;
        left += vb;
        right += 0.9f * vb;
    }

    return finish_finite_frame(left, right) * 0.5f;
}

MacroKnobs Harmia::macro_knobs() const {
    return make_macro_knobs({{"Harmonics", v(HarmonicsUsed)}, {"Peak", v(PeakPosition)}, {"Drift", v(PhaseDrift)},
            {"Formant", v(FormantMix)}});
}

}  // namespace lyrabox
