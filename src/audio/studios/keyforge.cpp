/*
 * Plays notes by reading cached whole-note renders at the output rate and shaping them with a
 * damper, a body filter and a hall echo. note_on picks a voice and asks the cache for the render
 * of its note, loudness key and tone; the voice keeps its place in silence until that render is
 * ready. render_block turns the parameters into per-block constants, and render_frames mixes the
 * voices with them. A voice is counted as a user of its cache slot until drop_voice lets go of it,
 * so a voice that holds a slot must end through drop_voice.
 */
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

// The clamp keeps the key within 12..127, so even velocity 0 gets an audible render (127 x 0.1 =
// 12.7, floored to 12). With DynamicRange at 0, velocity 127 gives 127 x 0.35 = 44.45, so key 44.
std::uint8_t KeyForge::playing_key(std::uint8_t velocity) const {
    const float range = 0.35f + 0.65f * values_[DynamicRange];
    const float k = 127.0f * clamped(range * voicekit::velocity_gain(velocity), 0.1f, 1.0f);
    return std::uint8_t(std::floor(k));
}

void KeyForge::set_param(std::size_t index, float value) {
    if (!store_param(index, value)) return;
    switch (index) {
    // These seven are the fields of tone(), which are baked into the renders, so a change makes
    // the cached ones stale. DynamicRange needs no clearing: it only changes which key later notes
    // ask for.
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
    // With the voices already stopped no slot has a user, so finished renders are freed here at
    // once instead of waiting for a last voice.
    cache_.clear();
}

// May be called on an idle voice: its slot is none, so the cache's user count is not lowered
// twice.
void KeyForge::drop_voice(Voice& v) {
    v.active = false;
    if (v.slot != KeyForgeCache::none) cache_.remove_user(v.slot);
    v.slot = KeyForgeCache::none;
}

void KeyForge::stop_all_voices() {
    for (auto& v : voices_) drop_voice(v);
}

// Only marks the voices; the fade runs in render_frames. A note released before its render is
// ready starts fading when the render arrives.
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
        // With all voices busy, the one furthest into its render is taken; on a tie the lower
        // index wins. A voice still waiting for its render is at position 0 and so is among the
        // last to be stolen.
        if (!found)
            for (std::size_t i = 1; i < voice_count; ++i)
                if (voices_[i].age() > voices_[chosen].age()) chosen = i;
    }
    Voice& v = voices_[chosen];
    // Let go of the old slot before acquire, so the cache may evict or reclaim it for the new
    // note.
    drop_voice(v);
    v.active = true;
    v.released = false;
    v.note = note;
    v.gain = 1.4f * ((0.35f + 0.65f * values_[DynamicRange]) * voicekit::velocity_gain(velocity) + 0.2f);
    v.position = 0.0;
    v.damper = 1.0f;
    // Pan follows the note within its octave: at full width note 60 gives -1, note 66 gives 0 and
    // note 71 about 0.83.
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
    // body_rate_ starts at 0, so the first block always sets the coefficients. Smaller parameter
    // moves than these keep the old ones.
    if (std::fabs(body_hz - body_frequency_) > 0.5f || std::fabs(body_db - body_gain_db_) > 0.01f || sr != body_rate_) {
        const float w = kTwoPi * clamped(body_hz, 20.0f, 0.49f * sr) / sr;
        const float a = std::pow(10.0f, body_db / 40.0f);
        // The bandwidth term sin(w) / 3.2 is that of a peaking filter with Q 1.6, and a is the
        // square root of the linear gain. The clamp above keeps the centre below half the output
        // rate.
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
    // 0.09 s is 3969 samples at 44100 Hz; the upper clamp keeps higher rates inside the hall_
    // array.
    k.hall_len = std::clamp<std::size_t>(std::size_t(std::lround(0.09f * sr)), 1, max_hall);
    for (std::size_t n = 0; n < voice_count; ++n) {
        const float p = clamped(voices_[n].pan, -1.0f, 1.0f) * k.width;
        // Only the far side is turned down, and to no less than half: p = 1 gives left 0.5, right
        // 1.
        k.pan_left[n] = p >= 0.0f ? 1.0f - 0.5f * p : 1.0f;
        k.pan_right[n] = p >= 0.0f ? 1.0f : 1.0f + 0.5f * p;
    }
    render_frames(k, left, right, frames);
    return frames;  // every frame is finite
}

// The frames of a block with the body filter, the hall position and the meter held in locals, and
// each sounding voice's render found once: the same steps, frame by frame and voice by voice.
void KeyForge::render_frames(const Block& k, float* left, float* right, std::size_t frames) {
    struct Playing {
        Voice* v;
        std::size_t n;
        const float* buf;
        double last;  // the render's length - 1
        bool ready;
    };
    Playing playing[voice_count];
    std::size_t count = 0, live = 0;
    for (std::size_t n = 0; n < voice_count; ++n) {
        Voice& v = voices_[n];
        if (!v.active) continue;
        ++live;
        playing[count++] = {&v, n, nullptr, 0.0, false};
    }
    dsp::SafeBiquad body = body_;
    std::size_t hall_index = hall_index_;
    float meter = meter_;
    for (std::size_t i = 0; i < frames; ++i) {
        // With no voice left the hall ring stands still and its echo is not heard; only the meter
        // keeps moving.
        if (live == 0) {
            meter = next_activity_meter(meter, {0.0f, 0.0f});
            left[i] = right[i] = 0.0f;
            continue;
        }
        // The index is kept between blocks and may lie past the end after the output rate has
        // dropped, such as from 4320 samples at 48000 Hz to 3969 at 44100 Hz.
        if (hall_index >= k.hall_len) hall_index = 0;
        float l = 0.0f, r = 0.0f;
        for (std::size_t j = 0; j < count; ++j) {
            Playing& p = playing[j];
            Voice& v = *p.v;
            if (!v.active) continue;
            if (!p.ready) {
                // Asked again each frame, so a note can start in mid-block. The length may be read
                // only after ready() has returned true.
                if (!cache_.ready(v.slot)) continue;  // its render is still being made
                const std::size_t length = cache_.length(v.slot);
                p.ready = true;
                p.buf = cache_.samples(v.slot);
                // Interpolation reads one sample ahead, so a voice ends before the last index:
                // with 100 samples, position 98.5 reads 98 and 99, and 99 ends it.
                p.last = length < 2 ? -1.0 : double(length - 1);
            }
            if (v.released) {
                v.damper -= k.damper_step;
                if (!(v.damper > 0.0f)) {
                    drop_voice(v), --live;
                    continue;
                }
            }
            if (!(v.position < p.last)) {  // also a render shorter than two samples
                drop_voice(v), --live;
                continue;
            }
            const float* buf = p.buf;
            // The position lies in [0, length - 1), so the signed conversions give the same index.
            const std::int64_t i0 = std::int64_t(v.position);
            const float frac = float(v.position - double(i0));
            const float x = buf[i0] + (buf[i0 + 1] - buf[i0]) * frac;
            v.position += k.ratio;

            // The filter state and the hall position move on from one voice to the next, so the
            // order of the voices is part of the result.
            const float y = body.process(x);
            const float h = hall_[hall_index];
            // A non-finite value is stored as silence, or it would come back as an echo later.
            hall_[hall_index] = std::isfinite(k.h * y * v.damper) ? k.h * y * v.damper : 0.0f;
            hall_index = hall_index + 1 == k.hall_len ? 0 : hall_index + 1;
            const float o = 0.5f * k.hall_send * h + k.g * y * v.damper;

            const float pl = k.pan_left[p.n], pr = k.pan_right[p.n];
            const float out = v.gain * o * k.level;
            if (!std::isfinite(out * pl) || !std::isfinite(out * pr)) {
                drop_voice(v), --live;
                continue;
            }
            l += out * pl;
            r += out * pr;
        }
        if (!std::isfinite(l) || !std::isfinite(r)) l = r = 0.0f;
        meter = next_activity_meter(meter, {l, r});
        left[i] = clamped(l, -1.0f, 1.0f);
        right[i] = clamped(r, -1.0f, 1.0f);
    }
    body_ = body;
    hall_index_ = hall_index;
    meter_ = meter;
}

MacroKnobs KeyForge::macro_knobs() const {
    return make_macro_knobs({{"Bright", values_[Brightness]}, {"Body", values_[BodyResonance]}, {"Hall", values_[HallSend]}});
}

}  // namespace lyrabox
