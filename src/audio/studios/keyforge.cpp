#include "audio/studios/keyforge.h"

#include <algorithm>
#include <cmath>

#include "audio/studios/voice_kit.h"

namespace lyrabox {

using voicekit::clamped;
using voicekit::kTwoPi;

KeyForge::KeyForge() : PresetTableEngine(kKeyForgeParamSpecs, kKeyForgePresets) {}

KeyForgeTone KeyForge::tone() const {
    return {values_[Brightness], values_[HammerNoise], values_[Inharmonicity], values_[DecayLength],
            values_[StringStretch], values_[MasterTune], values_[SustainLength]};
}

std::uint8_t KeyForge::playing_key(std::uint8_t velocity) const {
    const float range = 0.35f + 0.65f * values_[DynamicRange];
    const float k = 127.0f * clamped(range * voicekit::velocity_gain(velocity), 0.1f, 1.0f);
    return std::uint8_t(std::floor(k));
}

void KeyForge::set_param(std::size_t index, float value) {
    if (!store_param(index, value)) return;
    switch (index) {
    case Brightness: case HammerNoise: case Inharmonicity: case DecayLength: case StringStretch: case MasterTune:
    case SustainLength:
        cache_.clear();
        break;
    default:
        break;
    }
}

void KeyForge::load_preset(std::size_t index) {
    if (index >= preset_count()) return;
    PresetTableEngine::load_preset(index);  // stops the voices first
    cache_.clear();
}

void KeyForge::drop_voice(Voice& v) {
    v.active = false;
    if (v.slot != KeyForgeCache::none) cache_.remove_user(v.slot);
    v.slot = KeyForgeCache::none;
}

void KeyForge::stop_all_voices() {
    for (auto& v : voices_) drop_voice(v);
}

void KeyForge::release_note(std::uint8_t note) {
    for (auto& v : voices_)
        if (v.active && v.note == note) v.released = true;
}

void KeyForge::note_on(std::uint8_t note, std::uint8_t velocity) {
    note = fold_into_midi_range(note);
    std::size_t chosen = 0;
    {
        bool found = false;
        for (std::size_t i = 0; i < voice_count && !found; ++i)
            if (!voices_[i].active) chosen = i, found = true;
        if (!found)
            for (std::size_t i = 1; i < voice_count; ++i)
                if (voices_[i].age() > voices_[chosen].age()) chosen = i;
    }
    Voice& v = voices_[chosen];
    drop_voice(v);
    v.active = true;
    v.released = false;
    v.note = note;
    v.gain = 1.4f * ((0.35f + 0.65f * values_[DynamicRange]) * voicekit::velocity_gain(velocity) + 0.2f);
    v.position = 0.0;
    v.damper = 1.0f;
    v.pan = (float(note % 12) / 12.0f - 0.5f) * 2.0f * values_[StereoWidth];
    v.key = playing_key(velocity);
    v.slot = cache_.acquire(note, v.key, tone());
    if (v.slot == KeyForgeCache::none)
        v.active = false;
    else
        cache_.add_user(v.slot);
}

struct KeyForge::Block {
    float ratio, damper_step, hall_send, h, g, width, level;
    std::size_t hall_len;
    float pan_left[voice_count], pan_right[voice_count];  // each voice's, fixed while it sounds
};

// The parameters change only between blocks, so what follows from them is worked out once a block.
std::size_t KeyForge::render_block(float sample_rate, float* left, float* right, std::size_t frames) {
    const float sr = sample_rate > 0.0f ? sample_rate : kKeyForgeRate;
    // Body filter coefficients follow their parameters (and the output rate).
    const float body_hz = values_[BodyFrequency], body_db = 9.0f * values_[BodyResonance];
    if (std::fabs(body_hz - body_frequency_) > 0.5f || std::fabs(body_db - body_gain_db_) > 0.01f || sr != body_rate_) {
        const float w = kTwoPi * clamped(body_hz, 20.0f, 0.49f * sr) / sr;
        const float a = std::pow(10.0f, body_db / 40.0f);
        body_.set_peaking(w, std::sin(w) / 3.2f, a);
        body_frequency_ = body_hz;
        body_gain_db_ = body_db;
        body_rate_ = sr;
    }
    Block k;
    k.ratio = kKeyForgeRate / sr;
    k.damper_step = (2.0f - values_[DamperFeel]) * 0.00004f * 2200.0f / 44100.0f * k.ratio;
    k.hall_send = values_[HallSend];
    k.h = 0.3f + 0.4f * k.hall_send;
    k.g = 0.75f + 0.45f * values_[LidOpening];
    k.width = values_[StereoWidth], k.level = values_[MasterLevel];
    k.hall_len = std::clamp<std::size_t>(std::size_t(std::lround(0.09f * sr)), 1, max_hall);
    for (std::size_t n = 0; n < voice_count; ++n) {
        const float p = clamped(voices_[n].pan, -1.0f, 1.0f) * k.width;
        k.pan_left[n] = p >= 0.0f ? 1.0f - 0.5f * p : 1.0f;
        k.pan_right[n] = p >= 0.0f ? 1.0f : 1.0f + 0.5f * p;
    }
    for (std::size_t i = 0; i < frames; ++i) {
        const StereoFrame f = frame(k);
        left[i] = f.left;
        right[i] = f.right;
    }
    return frames;  // every frame is finite
}

StereoFrame KeyForge::frame(const Block& k) {
    if (!voicekit::any_active(voices_)) {
        return finish_frame(0.0f, 0.0f);
    }
    if (hall_index_ >= k.hall_len) hall_index_ = 0;

    float left = 0.0f, right = 0.0f;
    for (std::size_t n = 0; n < voice_count; ++n) {
        Voice& v = voices_[n];
        if (!v.active) continue;
        if (!cache_.ready(v.slot)) continue;  // its render is still being made
        if (v.released) {
            v.damper -= k.damper_step;
            if (!(v.damper > 0.0f)) {
                drop_voice(v);
                continue;
            }
        }
        const std::size_t length = cache_.length(v.slot);
        if (length < 2 || v.position >= double(length - 1)) {
            drop_voice(v);
            continue;
        }
        const float* buf = cache_.samples(v.slot);
        const std::size_t i0 = std::size_t(v.position);
        const float frac = float(v.position - double(i0));
        const float x = buf[i0] + (buf[i0 + 1] - buf[i0]) * frac;
        v.position += k.ratio;

        const float y = body_.process(x);
        const float r = hall_[hall_index_];
        hall_[hall_index_] = std::isfinite(k.h * y * v.damper) ? k.h * y * v.damper : 0.0f;
        hall_index_ = hall_index_ + 1 == k.hall_len ? 0 : hall_index_ + 1;
        const float o = 0.5f * k.hall_send * r + k.g * y * v.damper;

        const float pl = k.pan_left[n], pr = k.pan_right[n];
        const float out = v.gain * o * k.level;
        if (!std::isfinite(out * pl) || !std::isfinite(out * pr)) {
            drop_voice(v);
            continue;
        }
        left += out * pl;
        right += out * pr;
    }
    const StereoFrame out = finish_finite_frame(left, right);
    return {clamped(out.left, -1.0f, 1.0f), clamped(out.right, -1.0f, 1.0f)};
}

MacroKnobs KeyForge::macro_knobs() const {
    return make_macro_knobs({{"Bright", values_[Brightness]}, {"Body", values_[BodyResonance]}, {"Hall", values_[HallSend]}});
}

}  // namespace lyrabox
