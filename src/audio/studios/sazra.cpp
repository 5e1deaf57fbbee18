/*
 * Plays plucked strings as recirculating delay lines, computing the eight voices side by side in
 * vector lanes. A note only records its settings and marks the voice pending; the next rendered
 * chunk calls pluck, which fills the line, because its length depends on the output rate. Each
 * block first derives its shared values and refreshes the body filters, then runs in chunks that
 * load voice state into lanes and store it back at the end. The reverb line and body filters are
 * common to the voices, so they are stepped one voice or one sum at a time after the lane
 * arithmetic.
 */
#include "audio/studios/sazra.h"

#include <algorithm>
#include <cmath>

#include "audio/dsp/voice_lanes.h"
#include "audio/studios/voice_kit.h"

namespace lyrabox {

using voicekit::at_least;
using voicekit::clamped;
using voicekit::kTwoPi;

namespace {
// A block of 150 frames runs as 64, 64 and 22. Pending plucks are taken up only at the start of
// such a pass.
constexpr std::size_t kChunk = 64;  // frames per lane pass

// True when every lane is finite.
[[gnu::always_inline]] inline bool all_finite(const dsp::Float8& v) { return !dsp::any_lane(~dsp::finite_mask(v)); }
}  // namespace

Sazra::Sazra() : PresetTableEngine(kSazraParamSpecs, kSazraPresets) {}

// Octaves are counted at the reference rate, not the output rate, so a note lands in the same
// octave at any output rate. For example 4000 Hz has a period of 11 samples, 2000 Hz has 22, and
// 1000 Hz has 44, which is the first that fits.
float Sazra::note_frequency(float note_with_offsets) {
    float f = voicekit::note_hz(note_with_offsets);
    // Zero or infinity would keep one of the loops below running forever, since halving or
    // doubling does not change them; NaN would slip past both. The negated comparison catches NaN
    // too.
    if (!(f > 0.0f) || !std::isfinite(f)) return 440.0f;
    while (std::round(reference_rate / f) < 24.0f) f *= 0.5f;
    while (std::round(reference_rate / f) > 2400.0f) f *= 2.0f;
    return f;
}

// The string samples may stay as they are: a length of 0 keeps the voice from sounding, and pluck
// overwrites the part it will use. The body filters are left alone, so their ringing fades out in
// the following frames.
void Sazra::stop_all_voices() {
    for (auto& v : voices_) {
        v.active = false;
        v.length = 0;
        v.index = 0;
        v.pluck_pending = false;
    }
}

// Release only speeds up the linear decay, for every voice holding the note. The minimum keeps a
// shorter decay from being stretched: with Damping from 0 to 1 a muted stroke has at most 0.24 s
// already, so releasing it changes nothing.
void Sazra::release_note(std::uint8_t note) {
    for (auto& v : voices_)
        if (v.active && v.note == note) v.decay_time = std::min(v.decay_time, 0.25f);
}

void Sazra::note_on(std::uint8_t note, std::uint8_t velocity) {
    // The note is folded here exactly as in note_off, so the stored number matches when the key
    // comes up.
    note = fold_into_midi_range(note);
    const float g = voicekit::velocity_gain(velocity);
    const bool muted = g < 0.2f || (values_[MuteStrokes] > 0.8f && velocity < 60);
    // Both offsets are added to the note number, so they count in semitones.
    const float f = note_frequency(float(note) + values_[MasterTune] + values_[KomaShift]);

    Voice& v = voices_[voicekit::choose_voice(voices_)];
    // The settings are copied at the key press, so a knob moved before the first rendered frame
    // does not alter this pluck. The values go in by position and must follow the field order of
    // Pluck.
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
    // The value scales the fade rather than being its length: the envelope drops 0.35 / decay_time
    // per second. With Damping at 0.5 it is 1.6, a fade of about 4.6 s from full level, and a
    // muted stroke gets 0.192, about 0.55 s.
    v.decay_time = std::max(2.0f - 0.8f * values_[Damping], 0.4f) * (muted ? 0.12f : 1.0f);
    // Position follows the pitch class: C sits at -0.3 and B at +0.25, the same in each octave.
    v.pan = (float(note % 12) / 12.0f - 0.5f) * 0.6f;
}

void Sazra::update_body(float sr) {
    const float m1 = values_[BodyMode1], m2 = values_[BodyMode2], res = values_[BodyResonance];
    // The stored rate starts at 0 and sr is positive here, so the first call gets past this test
    // and computes the filters.
    if (m1 == body_mode1_ && m2 == body_mode2_ && res == body_resonance_ && sr == body_rate_) return;
    const float a1 = std::pow(10.0f, 5.0f * res / 40.0f);
    const float a2 = std::pow(10.0f, 3.5f * res / 40.0f);
    auto omega = [sr](float mode) {
        // A mode too close to half the sample rate is pinned to 0.49 of the rate, which is
        // 3.078761 radians per sample; the floor of 20 Hz keeps the angle above zero.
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

// Filled once by render_block and only read by pluck and render_chunk. The rate in it has already
// been replaced by the reference rate if the caller's was not positive, so dt can be divided out
// and used freely.
struct Sazra::Block {
    float sr, dt, buzz, dark_mix, direct_mix, loss, smooth, send, reverb_in;
    std::size_t reverb_len;
    float tremolo, tremolo_rate, detune, beat_rate, sympathetic, level;
};

// The line is as long as the period less the delay the loss filter adds at the fundamental, the
// fraction of a sample made up by the allpass: a whole-sample line alone went up to 40 cents flat
// at the top of the range.
void Sazra::pluck(Voice& v, const Block& block) {
    const float sr = block.sr;
    const Voice::Pluck& p = v.pluck;
    // The two gains must mirror the loop in render_chunk: half of the sample passes straight
    // through and the other half is the direct and dark mix, which makes 0.5 + 0.5 x direct
    // undelayed and 0.5 x dark through the low-pass. If that mix changes, these arguments must
    // follow, or the strings go out of tune.
    const voicekit::StringTuning tuning = voicekit::tune_string(
        sr / p.frequency, 0.5f + 0.5f * block.direct_mix, 0.5f * block.dark_mix, block.smooth, max_period);
    const std::size_t n = tuning.length;
    const std::size_t pick = std::size_t(clamped(std::floor(0.5f * p.pick_position * float(n)), 0.0f, float(n)));
    const float layers = clamped(std::round(p.layers), 1.0f, 4.0f);
    const float g = voicekit::velocity_gain(p.velocity);
    voicekit::Lcg noise;
    // Seeding from note and velocity makes a repeated stroke start from the same noise; note 60 at
    // velocity 100 gives 37571.
    noise.state = std::uint32_t(v.note) * 613u + std::uint32_t(p.velocity) * 7u + 91u;
    for (std::size_t j = 0; j < n; ++j) {
        // The last factor is a ramp from 0.6 towards 1 that restarts once per layer, so three
        // layers put three swells in one period.
        float x = noise.next() * 0.8f * g * (0.6f + 0.4f * voicekit::frac(float(j) * layers / float(n)));
        // This reads a sample already written in this same pass, so j must run upwards; otherwise
        // the previous note's string would leak into the comb.
        if (pick >= 1 && j >= pick) x = 0.6f * x + 0.4f * v.string[j - pick];
        v.string[j] = x * p.hardness;
    }
    const float k = voicekit::one_pole_at(clamped(1.0f - 0.85f * p.brightness, 0.05f, 0.95f), reference_rate / sr);
    float y = 0.0f;
    for (std::size_t j = 0; j < n; ++j) {
        y += (v.string[j] - y) * k;
        v.string[j] = y;
    }
    // A length other than 0 is what lets render_chunk run the voice. The allpass memories are
    // cleared with it so that nothing of the last note enters the new string.
    v.length = n;
    v.index = 0;
    v.allpass = tuning.allpass;
    v.allpass_in = v.allpass_out = 0.0f;
    v.pluck_pending = false;
}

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
    // With Brightness at 0.5 the raw weights are 0.65 and 0.8; divided by their sum of 1.45 they
    // become about 0.45 and 0.55.
    const float weight_sum = std::fabs(dark_raw) + std::fabs(direct_raw);
    const float norm = weight_sum > 1.0f ? 1.0f / weight_sum : 1.0f;
    k.dark_mix = dark_raw * norm, k.direct_mix = direct_raw * norm;
    k.loss = std::min(1.0f - 0.02f * damping, 1.0f);
    k.smooth = voicekit::one_pole_at(0.42f, ratio);
    k.send = values_[ReverbSend];
    k.reverb_in = 0.25f + 0.35f * k.send;
    // At 44100 Hz this is 3528 samples. The upper bound keeps very high rates inside the fixed
    // array, and the lower one keeps the line from being empty.
    k.reverb_len = std::clamp<std::size_t>(std::size_t(std::lround(0.08f * k.sr)), 1, max_reverb);
    k.tremolo = values_[Tremolo], k.tremolo_rate = values_[TremoloRate];
    k.detune = values_[CourseDetune], k.beat_rate = values_[CourseBeatRate];
    k.sympathetic = 0.3f * values_[SympatheticBuzz];
    k.level = values_[Level];
    update_body(k.sr);
    for (std::size_t done = 0; done < frames;) {
        const std::size_t n = std::min(kChunk, frames - done);
        render_chunk(k, left + done, right + done, n);
        done += n;
    }
    return frames;  // every frame is finite
}

// The voices one per lane, each lane taking the steps of one voice's frame; the shared reverb line,
// the sums and the body filters then take the voices in their order, frame by frame.
LYRABOX_AVX2_CLONES void Sazra::render_chunk(const Block& k, float* left, float* right, std::size_t frames) {
    using namespace dsp;
    const float dt = k.dt;
    // A drop in sample rate shortens the line between blocks. The index wraps only on equality
    // further down, so one left beyond the new end would run off the array.
    if (reverb_index_ >= k.reverb_len) reverb_index_ = 0;

    Int8 run;
    Float8 age, loss_state, envelope, envelope_step, velocity_gain, tremolo_phase, allpass, allpass_in, allpass_out;
    float pan_left[kLanes], pan_right[kLanes];
    std::size_t index[kLanes], length[kLanes];
    float* string[kLanes];
    for (std::size_t l = 0; l < kLanes; ++l) {
        Voice& v = voices_[l];
        // The pluck comes before the copies below because it sets the length, the index and the
        // allpass values they load.
        if (v.active && v.pluck_pending) pluck(v, k);
        run[l] = v.active && v.length != 0 ? -1 : 0;
        age[l] = v.age;
        loss_state[l] = v.loss_state;
        allpass[l] = v.allpass;
        allpass_in[l] = v.allpass_in;
        allpass_out[l] = v.allpass_out;
        envelope[l] = v.envelope;
        envelope_step[l] = 0.35f * dt / at_least(v.decay_time, 0.05f);
        velocity_gain[l] = v.velocity_gain;
        tremolo_phase[l] = v.tremolo_phase;
        pan_left[l] = v.pan >= 0.0f ? 1.0f - 0.4f * v.pan : 1.0f;
        pan_right[l] = v.pan <= 0.0f ? 1.0f + 0.4f * v.pan : 1.0f;
        index[l] = v.index;
        length[l] = v.length;
        string[l] = v.string.data();
    }
    // Lanes that end during the chunk drop out of run, yet their final state must still be stored;
    // this copy remembers which ones took part.
    const Int8 started = run;
    // The lanes that sound at the chunk's start, in order: the others stay silent in it.
    std::size_t lanes[kLanes], lane_count = 0;
    for (std::size_t l = 0; l < kLanes; ++l)
        if (run[l]) lanes[lane_count++] = l;

    for (std::size_t i = 0; i < frames; ++i) {
        float sum_left = 0.0f, sum_right = 0.0f;
        if (!any_lane(run)) {
            // Let the body filters ring out, then rest at zero.
            const float h = std::fabs(body1_.y1) + std::fabs(body1_.y2) + std::fabs(body2_.y1) + std::fabs(body2_.y2) +
                            std::fabs(body1_.x1) + std::fabs(body1_.x2) + std::fabs(body2_.x1) + std::fabs(body2_.x2);
            // Written as a negation so that NaN in a filter memory also leads to the reset.
            if (!(h > 1e-9f)) {
                body1_.clear();
                body2_.clear();
                meter_ = next_activity_meter(meter_, {});
                left[i] = right[i] = 0.0f;
                continue;
            }
        } else {
            age = select(run, age + dt, age);
            Float8 x = float8(0.0f);
            for (std::size_t n = 0; n < lane_count; ++n)
                if (const std::size_t l = lanes[n]; run[l]) x[l] = string[l][index[l]];
            loss_state = select(run, loss_state + (x - loss_state) * k.smooth, loss_state);
            // Only peaks above the threshold are bent, to 0.4 of their slope, and the two branches
            // meet at the threshold. With a threshold of 0.6, a sample of 1.0 becomes 0.76.
            const Float8 limited = select(x > k.buzz, 0.4f * x + 0.6f * k.buzz, x);
            const Float8 w = (0.5f * limited + 0.5f * (k.direct_mix * x + k.dark_mix * loss_state)) * k.loss;
            // The first-order allpass needs its previous input and output, so the memories are
            // updated only after this line.
            const Float8 tuned = allpass * (w - allpass_out) + allpass_in;
            allpass_in = select(run, w, allpass_in);
            allpass_out = select(run, tuned, allpass_out);
            for (std::size_t n = 0; n < lane_count; ++n)
                if (const std::size_t l = lanes[n]; run[l]) {
                    // The new sample replaces the one just read and then the index moves on, so it
                    // comes back after exactly one length of the line.
                    string[l][index[l]] = tuned[l];
                    index[l] = index[l] + 1 == length[l] ? 0 : index[l] + 1;
                }

            envelope = select(run, envelope - envelope_step, envelope);
            // Lanes whose envelope has run out stop before the mixing below, so they add nothing
            // in this frame. A NaN envelope fails the comparison and stops as well.
            run &= envelope > 0.0f;
            Float8 phase = tremolo_phase + k.tremolo_rate * dt;
            phase = select(phase > 1.0f, phase - 1.0f, phase);
            tremolo_phase = select(run, phase, tremolo_phase);
            // With no tremolo and a finite phase the product is exactly 1, so the sine is skipped.
            Float8 trem = float8(1.0f);
            if (k.tremolo != 0.0f || !all_finite(tremolo_phase))
                trem = 1.0f + (0.5f * k.tremolo) * sin_turns(tremolo_phase * 0.15915494309189533577f);
            const Float8 course = 1.0f + (0.4f * k.detune) * sin_turns(k.beat_rate * age);
            const Float8 out = envelope * (x * course + k.sympathetic * w) * velocity_gain * trem;
            // A bad value in the loop would circulate from then on, so the outgoing sample and
            // both memories are tested. The lanes that fail are dropped, their memories zeroed and
            // their line marked empty, which leaves the other voices untouched.
            const Int8 fault = run & ~(finite_mask(out) & finite_mask(loss_state) & finite_mask(allpass_out));
            if (any_lane(fault)) {
                run &= ~fault;
                loss_state = masked(~fault, loss_state);
                allpass_in = masked(~fault, allpass_in), allpass_out = masked(~fault, allpass_out);
                tremolo_phase = masked(~fault, tremolo_phase);
                for (std::size_t l = 0; l < kLanes; ++l)
                    if (fault[l]) length[l] = 0;
            }

            for (std::size_t n = 0; n < lane_count; ++n) {
                const std::size_t l = lanes[n];
                if (!run[l]) continue;
                // The old value is taken before its slot is overwritten. The index moves once for
                // each sounding voice, not once per frame, so the order of the voices is part of
                // the sound.
                const float r = reverb_line_[reverb_index_];
                reverb_line_[reverb_index_] = std::isfinite(k.reverb_in * out[l]) ? k.reverb_in * out[l] : 0.0f;
                reverb_index_ = reverb_index_ + 1 == k.reverb_len ? 0 : reverb_index_ + 1;
                const float mixed = (out[l] + 0.5f * k.send * r) * k.level;
                if (!std::isfinite(mixed * pan_left[l]) || !std::isfinite(mixed * pan_right[l])) {
                    run[l] = 0;
                    length[l] = 0;
                    continue;
                }
                sum_left += mixed * pan_left[l];
                sum_right += mixed * pan_right[l];
            }
        }
        const float l = body2_.process(body1_.process(sum_left));
        const float r = body2_.process(body1_.process(sum_right));
        // The meter sees the level before the clamp to the output range.
        meter_ = next_activity_meter(meter_, {l, r});
        left[i] = clamped(l, -1.0f, 1.0f);
        right[i] = clamped(r, -1.0f, 1.0f);
    }

    for (std::size_t l = 0; l < kLanes; ++l) {
        if (!started[l]) continue;
        Voice& v = voices_[l];
        // Clearing the flag is what ends the note: render_chunk skips the voice until note_on sets
        // it again.
        v.active = run[l] != 0;
        v.age = age[l];
        v.loss_state = loss_state[l];
        v.allpass_in = allpass_in[l];
        v.allpass_out = allpass_out[l];
        v.envelope = envelope[l];
        v.tremolo_phase = tremolo_phase[l];
        v.index = index[l];
        v.length = length[l];
    }
}

MacroKnobs Sazra::macro_knobs() const {
    return make_macro_knobs({{"String", values_[StringLength]},
            {"Buzz", values_[BridgeBuzz]},
            {"Body", values_[BodyResonance]},
            {"Tremolo", values_[Tremolo]}});
}

}  // namespace lyrabox
