#include "audio/studios/sygnus.h"

#include <cmath>

#include "audio/dsp/fast_sine.h"
#include "audio/studios/voice_kit.h"

namespace lyrabox {

using voicekit::at_least;
using voicekit::clamped;
using voicekit::kTwoPi;

namespace {
constexpr std::uint8_t op(int n) { return std::uint8_t(1u << (n - 1)); }
}  // namespace

// Operators are numbered 1..6 here as on the faceplate; operator 2's self-feedback is added in
// render_frame for every algorithm.
const std::array<Sygnus::Routing, 5> Sygnus::routings = {{
    {{op(2) | op(3), 0, 0, 0, 0, 0}, op(1) | op(4) | op(5) | op(6)},                      // 1+2 Stack
    {{op(2), op(3), 0, 0, 0, 0}, op(1) | op(4) | op(5) | op(6)},                          // 3 Stack
    {{op(2) | op(3), 0, 0, op(5) | op(6), 0, 0}, op(1) | op(4)},                          // Double Carrier
    {{op(2) | op(3), 0, op(4), op(5) | op(6), 0, 0}, op(1) | op(2) | op(4)},              // Corona (2+2+1)
    {{op(2) | op(3) | op(6), op(3) | op(4), op(5), op(6), 0, 0}, op(1)},                  // Full Mesh
}};

Sygnus::Sygnus() : PresetTableEngine(kSygnusParamSpecs, kSygnusPresets) {}

void Sygnus::note_on(std::uint8_t note, std::uint8_t velocity) {
    note = fold_into_midi_range(note);
    Voice& vo = voicekit::claim_voice(voices_, note);
    vo.feedback = 0.0f;
    for (std::size_t k = 0; k < operator_count; ++k) vo.phase[k] = vo.out[k] = 0.0f;
    vo.hz = voicekit::note_hz(float(note));
    vo.velocity_gain = voicekit::velocity_gain(velocity);
    voicekit::start_envelope(vo.env, v(Attack), v(Decay), v(Sustain), v(Release));
}

void Sygnus::release_note(std::uint8_t note) { voicekit::release_envelopes(voices_, note, &Voice::env); }

void Sygnus::stop_all_voices() { voicekit::stop_voices(voices_, &Voice::env); }

StereoFrame Sygnus::render_frame(float sample_rate) {
    if (!voicekit::any_active(voices_)) {
        return finish_frame(0.0f, 0.0f);
    }

    const Routing& route = routings[voicekit::choice_index(v(Algorithm), 5)];
    const float sr = sample_rate;
    const float dt = 1.0f / sr;
    float ratio[operator_count], level[operator_count], heard[operator_count];
    for (std::size_t k = 0; k < operator_count; ++k) {
        ratio[k] = v(Op1Ratio + 3 * k) + v(Op1Fine + 3 * k);
        level[k] = v(Op1Level + 3 * k);
        heard[k] = (route.heard & (1u << k)) ? level[k] : 0.0f;
    }
    // depth[k][j]: how strongly operator j's last output modulates operator k (0 when not routed;
    // adding a zero term leaves every sum as the routed terms alone give it).
    float depth[operator_count][operator_count];
    for (std::size_t k = 0; k < operator_count; ++k)
        for (std::size_t j = 0; j < operator_count; ++j)
            depth[k][j] = (route.modulators[k] & (1u << j)) ? 2.5f * level[j] : 0.0f;
    const float feedback_factor = 3.2f * v(OperatorFeedback);
    float cutoff = at_least(v(OutputCutoff), 20.0f);
    if (cutoff > 0.49f * sr) cutoff = 0.49f * sr;
    const float w = kTwoPi * cutoff / sr;
    dsp::SafeBiquad coefficients;
    voicekit::set_lowpass(coefficients, w, std::sin(w) / (2.0f * at_least(v(Resonance), 0.1f)));

    float left = 0.0f, right = 0.0f;
    for (Voice& vo : voices_) {
        if (!vo.active) continue;
        vo.age += dt;
        const float env = vo.env.step(dt);
        if (env <= 0.0f) {
            vo.active = false;
            continue;
        }

        float input[operator_count];
        for (std::size_t k = 0; k < operator_count; ++k) {
            float m = 0.0f;
            for (std::size_t j = 0; j < operator_count; ++j) m += depth[k][j] * vo.out[j];
            input[k] = m;
        }
        input[1] += feedback_factor * vo.feedback;

        float x = 0.0f;
        for (std::size_t k = 0; k < operator_count; ++k) {
            vo.phase[k] += vo.hz * ratio[k] * dt;
            if (vo.phase[k] >= 1.0f) vo.phase[k] -= 1.0f;
            vo.out[k] = dsp::sin_turns(vo.phase[k] + input[k]);
            if (heard[k] != 0.0f) x += heard[k] * vo.out[k];
        }
        vo.feedback = vo.out[1];

        voicekit::copy_coefficients(vo.lowpass, coefficients);
        const float y = vo.lowpass.process(x);
        const float out = env * y * vo.velocity_gain * 1.5f;
        const float m = 1.0f + 0.06f * dsp::sin_radians(6.0f * vo.age);
        if (!std::isfinite(out) || !std::isfinite(vo.phase[0] + vo.phase[1] + vo.phase[2] + vo.phase[3] +
                                                  vo.phase[4] + vo.phase[5] + vo.feedback)) {
            // A bad parameter value reached this voice: reset it and let it go silent.
            vo.active = false;
            vo.env.silence();
            vo.lowpass.clear();
            for (std::size_t k = 0; k < operator_count; ++k) vo.phase[k] = vo.out[k] = 0.0f;
            vo.feedback = 0.0f;
            continue;
        }
        left += out * m;
        right += out * (2.0f - m);
    }
    return voicekit::limit_output(finish_finite_frame(left, right) * 0.4f);
}

MacroKnobs Sygnus::macro_knobs() const {
    return make_macro_knobs({{"Op1", v(Op1Level)}, {"Op2", v(Op2Level)}, {"Op3", v(Op3Level)}, {"Feedback", v(OperatorFeedback)}});
}

}  // namespace lyrabox
