#include "audio/studios/sygnus.h"

#include <cmath>

#include "audio/dsp/voice_lanes.h"
#include "audio/studios/voice_kit.h"

namespace lyrabox {

using voicekit::at_least;
using voicekit::clamped;
using voicekit::kTwoPi;

namespace {
constexpr std::size_t kChunk = 64;  // frames per lane pass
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

std::size_t Sygnus::render_block(float sample_rate, float* left, float* right, std::size_t frames) {
    for (std::size_t done = 0; done < frames;) {
        const std::size_t n = std::min(kChunk, frames - done);
        render_chunk(sample_rate, left + done, right + done, n);
        done += n;
    }
    return frames;  // every frame is finite
}

// The eight voices one per lane: each lane takes the steps of one voice's frame, and a voice that
// stops part way keeps the state it stopped with.
LYRABOX_AVX2_CLONES void Sygnus::render_chunk(float sample_rate, float* left, float* right, std::size_t frames) {
    using namespace dsp;
    if (!voicekit::any_active(voices_)) {
        for (std::size_t i = 0; i < frames; ++i) {
            const StereoFrame f = finish_frame(0.0f, 0.0f);
            left[i] = f.left;
            right[i] = f.right;
        }
        return;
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
    // The modulators of each operator with a depth that is not zero. While every depth is below
    // 1e30 an operator output is a finite sine (a lane whose phase is not finite is reset in the
    // frame it happens), so a zero depth adds a signed zero to a sum begun at +0: leaving it out
    // keeps every sum. Wilder depths take every term.
    bool tame = std::fabs(feedback_factor) < 1.0e30f;
    for (std::size_t k = 0; k < operator_count; ++k)
        for (std::size_t j = 0; j < operator_count; ++j) tame = tame && std::fabs(depth[k][j]) < 1.0e30f;
    std::size_t terms[operator_count] = {}, from[operator_count][operator_count] = {};
    for (std::size_t k = 0; k < operator_count; ++k)
        for (std::size_t j = 0; j < operator_count; ++j)
            if (!tame || depth[k][j] != 0.0f) from[k][terms[k]++] = j;
    float cutoff = at_least(v(OutputCutoff), 20.0f);
    if (cutoff > 0.49f * sr) cutoff = 0.49f * sr;
    const float w = kTwoPi * cutoff / sr;
    dsp::SafeBiquad coefficients;
    voicekit::set_lowpass(coefficients, w, std::sin(w) / (2.0f * at_least(v(Resonance), 0.1f)));

    Int8 run;
    Float8 age, feedback, velocity_gain;
    Float8 phase[operator_count], out[operator_count], step[operator_count];
    for (std::size_t l = 0; l < kLanes; ++l) {
        const Voice& vo = voices_[l];
        run[l] = vo.active ? -1 : 0;
        age[l] = vo.age;
        feedback[l] = vo.feedback;
        velocity_gain[l] = vo.velocity_gain;
        for (std::size_t k = 0; k < operator_count; ++k) {
            phase[k][l] = vo.phase[k];
            out[k][l] = vo.out[k];
            step[k][l] = vo.hz * ratio[k] * dt;
        }
    }
    AdsrLanes env;
    env.load(voices_, &Voice::env, dt);
    BiquadLanes lowpass;
    lowpass.load(voices_, &Voice::lowpass);

    Float8 out_left[kChunk], out_right[kChunk];
    for (std::size_t i = 0; i < frames; ++i) {
        age = select(run, age + dt, age);
        const Float8 e = env.step(run);
        run &= ~(e <= 0.0f);

        Float8 input[operator_count];
        for (std::size_t k = 0; k < operator_count; ++k) {
            Float8 m = float8(0.0f);
            for (std::size_t t = 0; t < terms[k]; ++t) m += depth[k][from[k][t]] * out[from[k][t]];
            input[k] = m;
        }
        input[1] += feedback_factor * feedback;

        Float8 x = float8(0.0f);
        for (std::size_t k = 0; k < operator_count; ++k) {
            Float8 p = phase[k] + step[k];
            p = select(p >= 1.0f, p - 1.0f, p);
            phase[k] = select(run, p, phase[k]);
            out[k] = select(run, dsp::sin_turns(phase[k] + input[k]), out[k]);
            if (heard[k] != 0.0f) x += heard[k] * out[k];
        }
        feedback = select(run, out[1], feedback);

        lowpass.copy(run, coefficients);
        const Float8 y = lowpass.process(run, x);
        const Float8 o = e * y * velocity_gain * 1.5f;
        const Float8 m = 1.0f + 0.06f * dsp::sin_turns(6.0f * age * 0.15915494309189533577f);
        // A bad parameter value reached a voice: reset it and let it go silent.
        const Int8 bad = run & ~(finite_mask(o) & finite_mask(phase[0] + phase[1] + phase[2] + phase[3] +
                                                             phase[4] + phase[5] + feedback));
        if (any_lane(bad)) {
            env.silence(bad);
            lowpass.clear(bad);
            for (std::size_t k = 0; k < operator_count; ++k) {
                phase[k] = masked(~bad, phase[k]);
                out[k] = masked(~bad, out[k]);
            }
            feedback = masked(~bad, feedback);
            run &= ~bad;
        }
        out_left[i] = masked(run, o * m);
        out_right[i] = masked(run, o * (2.0f - m));
    }

    for (std::size_t l = 0; l < kLanes; ++l) {
        Voice& vo = voices_[l];
        vo.active = run[l] != 0;
        vo.age = age[l];
        vo.feedback = feedback[l];
        for (std::size_t k = 0; k < operator_count; ++k) {
            vo.phase[k] = phase[k][l];
            vo.out[k] = out[k][l];
        }
    }
    env.store(voices_, &Voice::env);
    lowpass.store(voices_, &Voice::lowpass);

    for (std::size_t i = 0; i < frames; ++i) {
        const StereoFrame f = voicekit::limit_output(
            finish_finite_frame(sum_in_order(out_left[i]), sum_in_order(out_right[i])) * 0.4f);
        left[i] = f.left;
        right[i] = f.right;
    }
}

MacroKnobs Sygnus::macro_knobs() const {
    return make_macro_knobs({{"Op1", v(Op1Level)}, {"Op2", v(Op2Level)}, {"Op3", v(Op3Level)}, {"Feedback", v(OperatorFeedback)}});
}

}  // namespace lyrabox
