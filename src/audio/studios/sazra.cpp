#include "audio/studios/sazra.h"

#include <algorithm>
#include <cmath>

#include "audio/studios/voice_kit.h"

namespace lyrabox {

using voicekit::at_least;
using voicekit::clamped;
using voicekit::kTwoPi;

Sazra::Sazra() : PresetTableEngine(kSazraParamSpecs, kSazraPresets) {}

float Sazra::note_frequency(float note_with_offsets) {
    float f = voicekit::note_hz(note_with_offsets);
    if (!(f > 0.0f) || !std::isfinite(f)) return 440.0f;
    while (std::round(reference_rate / f) < 24.0f) f *= 0.5f;
    while (std::round(reference_rate / f) > 2400.0f) f *= 2.0f;
    return f;
}

void Sazra::stop_all_voices() {
    for (auto& v : voices_) {
        v.active = false;
        v.length = 0;
        v.index = 0;
        v.pluck_pending = false;
    }
}

void Sazra::release_note(std::uint8_t note) {
    for (auto& v : voices_)
        if (v.active && v.note == note) v.decay_time = std::min(v.decay_time, 0.25f);
}

void Sazra::note_on(std::uint8_t note, std::uint8_t velocity) {
    note = fold_into_midi_range(note);
    const float g = voicekit::velocity_gain(velocity);
    const bool muted = g < 0.2f || (values_[MuteStrokes] > 0.8f && velocity < 60);
    const float f = note_frequency(float(note) + values_[MasterTune] + values_[KomaShift]);

    Voice& v = voices_[voicekit::choose_voice(voices_)];
    v.pluck = {f, values_[PickPosition], values_[PickHardness], values_[StrokeLayers], values_[Brightness], velocity};
    v.pluck_pending = true;
    v.length = 0;
    v.index = 0;
    v.active = true;
    v.note = note;
    v.velocity_gain = g;
    v.age = 0.0f;
    v.envelope = 1.0f;
    v.muted = muted;
    v.decay_time = std::max(2.0f - 0.8f * values_[Damping], 0.4f) * (muted ? 0.12f : 1.0f);
    v.pan = (float(note % 12) / 12.0f - 0.5f) * 0.6f;
}

void Sazra::pluck(Voice& v, float sr) {
    const Voice::Pluck& p = v.pluck;
    const float n_exact = std::round(sr / p.frequency);
    const std::size_t n = std::size_t(clamped(n_exact, 2.0f, float(max_period)));
    const std::size_t pick = std::size_t(clamped(std::floor(0.5f * p.pick_position * float(n)), 0.0f, float(n)));
    const float layers = clamped(std::round(p.layers), 1.0f, 4.0f);
    const float g = voicekit::velocity_gain(p.velocity);
    voicekit::Lcg noise;
    noise.state = std::uint32_t(v.note) * 613u + std::uint32_t(p.velocity) * 7u + 91u;
    for (std::size_t j = 0; j < n; ++j) {
        float x = noise.next() * 0.8f * g * (0.6f + 0.4f * voicekit::frac(float(j) * layers / float(n)));
        if (pick >= 1 && j >= pick) x = 0.6f * x + 0.4f * v.string[j - pick];
        v.string[j] = x * p.hardness;
    }
    const float k = voicekit::one_pole_at(clamped(1.0f - 0.85f * p.brightness, 0.05f, 0.95f), reference_rate / sr);
    float y = 0.0f;
    for (std::size_t j = 0; j < n; ++j) {
        y += (v.string[j] - y) * k;
        v.string[j] = y;
    }
    v.length = n;
    v.index = 0;
    v.pluck_pending = false;
}

void Sazra::update_body(float sr) {
    const float m1 = values_[BodyMode1], m2 = values_[BodyMode2], res = values_[BodyResonance];
    if (m1 == body_mode1_ && m2 == body_mode2_ && res == body_resonance_ && sr == body_rate_) return;
    const float a1 = std::pow(10.0f, 5.0f * res / 40.0f);
    const float a2 = std::pow(10.0f, 3.5f * res / 40.0f);
    auto omega = [sr](float mode) {
        return mode > 0.49f * sr ? 3.078761f : kTwoPi * at_least(mode, 20.0f) / sr;
    };
    const float w1 = omega(m1), w2 = omega(m2);
    body1_.set_peaking(w1, 0.25f * std::sin(w1), a1);
    body2_.set_peaking(w2, std::sin(w2) / 4.8f, a2);
    body_mode1_ = m1;
    body_mode2_ = m2;
    body_resonance_ = res;
    body_rate_ = sr;
}

struct Sazra::Block {
    float sr, dt, buzz, dark_mix, direct_mix, loss, smooth, send, reverb_in;
    std::size_t reverb_len;
    float tremolo, tremolo_rate, detune, beat_rate, sympathetic, level;
};

// The parameters change only between blocks, so what follows from them is worked out once a block.
std::size_t Sazra::render_block(float sample_rate, float* left, float* right, std::size_t frames) {
    Block k;
    k.sr = sample_rate > 0.0f ? sample_rate : reference_rate;
    k.dt = 1.0f / k.sr;
    const float ratio = reference_rate / k.sr;
    const float brightness = values_[Brightness], damping = values_[Damping];
    k.buzz = 0.72f - 0.3f * values_[BridgeBuzz];
    // The direct and dark weights sum to more than 1 (1.35 + 0.2 x Brightness), which would make
    // the loop gain above unity at low frequencies and the string grow without bound; they are
    // scaled to sum to 1 so the loop filter only tilts the tone. The loss acts once per trip
    // round the string, so it needs no rate conversion.
    const float dark_raw = 0.35f + 0.6f * brightness, direct_raw = 1.0f - 0.4f * brightness;
    const float weight_sum = std::fabs(dark_raw) + std::fabs(direct_raw);
    const float norm = weight_sum > 1.0f ? 1.0f / weight_sum : 1.0f;
    k.dark_mix = dark_raw * norm, k.direct_mix = direct_raw * norm;
    k.loss = std::min(1.0f - 0.02f * damping, 1.0f);
    k.smooth = voicekit::one_pole_at(0.42f, ratio);
    k.send = values_[ReverbSend];
    k.reverb_in = 0.25f + 0.35f * k.send;
    k.reverb_len = std::clamp<std::size_t>(std::size_t(std::lround(0.08f * k.sr)), 1, max_reverb);
    k.tremolo = values_[Tremolo], k.tremolo_rate = values_[TremoloRate];
    k.detune = values_[CourseDetune], k.beat_rate = values_[CourseBeatRate];
    k.sympathetic = 0.3f * values_[SympatheticBuzz];
    k.level = values_[Level];
    update_body(k.sr);
    for (std::size_t i = 0; i < frames; ++i) {
        const StereoFrame f = frame(k);
        left[i] = f.left;
        right[i] = f.right;
    }
    return frames;  // every frame is finite
}

StereoFrame Sazra::frame(const Block& k) {
    if (!voicekit::any_active(voices_)) {
        // Let the body filters ring out, then rest at zero.
        const float h = std::fabs(body1_.y1) + std::fabs(body1_.y2) + std::fabs(body2_.y1) + std::fabs(body2_.y2) +
                        std::fabs(body1_.x1) + std::fabs(body1_.x2) + std::fabs(body2_.x1) + std::fabs(body2_.x2);
        if (!(h > 1e-9f)) {
            body1_.clear();
            body2_.clear();
            meter_ = next_activity_meter(meter_, {});
            return {0.0f, 0.0f};
        }
    }
    const float sr = k.sr, dt = k.dt;
    if (reverb_index_ >= k.reverb_len) reverb_index_ = 0;

    float left = 0.0f, right = 0.0f;
    for (auto& v : voices_) {
        if (!v.active) continue;
        if (v.pluck_pending) pluck(v, sr);
        if (v.length == 0) continue;
        v.age += dt;
        const float x = v.string[v.index];
        v.loss_state += (x - v.loss_state) * k.smooth;
        const float limited = x > k.buzz ? 0.4f * x + 0.6f * k.buzz : x;
        const float w = (0.5f * limited + 0.5f * (k.direct_mix * x + k.dark_mix * v.loss_state)) * k.loss;
        v.string[v.index] = w;
        v.index = v.index + 1 == v.length ? 0 : v.index + 1;

        v.envelope -= 0.35f * dt / at_least(v.decay_time, 0.05f);
        if (!(v.envelope > 0.0f)) {
            v.active = false;
            continue;
        }
        v.tremolo_phase += k.tremolo_rate * dt;
        if (v.tremolo_phase > 1.0f) v.tremolo_phase -= 1.0f;
        const float trem = 1.0f + 0.5f * k.tremolo * std::sin(v.tremolo_phase);
        const float course = 1.0f + 0.4f * k.detune * std::sin(kTwoPi * k.beat_rate * v.age);
        const float out = v.envelope * (x * course + k.sympathetic * w) * v.velocity_gain * trem;
        if (!std::isfinite(out) || !std::isfinite(v.loss_state)) {
            v.active = false;
            v.length = 0;
            v.loss_state = 0.0f;
            v.tremolo_phase = 0.0f;
            continue;
        }

        const float r = reverb_line_[reverb_index_];
        reverb_line_[reverb_index_] = std::isfinite(k.reverb_in * out) ? k.reverb_in * out : 0.0f;
        reverb_index_ = reverb_index_ + 1 == k.reverb_len ? 0 : reverb_index_ + 1;

        const float p = v.pan;
        const float pl = p >= 0.0f ? 1.0f - 0.4f * p : 1.0f;
        const float pr = p <= 0.0f ? 1.0f + 0.4f * p : 1.0f;
        const float mixed = (out + 0.5f * k.send * r) * k.level;
        if (!std::isfinite(mixed * pl) || !std::isfinite(mixed * pr)) {
            v.active = false;
            v.length = 0;
            continue;
        }
        left += mixed * pl;
        right += mixed * pr;
    }

    const float l = body2_.process(body1_.process(left));
    const float r = body2_.process(body1_.process(right));
    meter_ = next_activity_meter(meter_, {l, r});
    return {clamped(l, -1.0f, 1.0f), clamped(r, -1.0f, 1.0f)};
}

MacroKnobs Sazra::macro_knobs() const {
    return make_macro_knobs({{"String", values_[StringLength]},
            {"Buzz", values_[BridgeBuzz]},
            {"Body", values_[BodyResonance]},
            {"Tremolo", values_[Tremolo]}});
}

}  // namespace lyrabox
