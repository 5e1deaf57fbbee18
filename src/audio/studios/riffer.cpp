/*
 * Notes become plucked loops here, and the loops become stereo audio. note_on chooses a string and
 * fret, claims a voice and stores the pick settings, but leaves the loop empty. render_block works
 * out the values a block shares and hands the frames on in chunks of up to 64. render_chunk first
 * has pick fill the loops that are waiting, then copies the voices into lanes, steps them frame by
 * frame and writes them back. While rendering, a voice ends when its ramp runs out or its signal
 * stops being finite.
 */
#include "audio/studios/riffer.h"

#include <algorithm>
#include <cmath>

#include "audio/dsp/voice_lanes.h"
#include "audio/studios/voice_kit.h"

namespace lyrabox {

using voicekit::at_least;
using voicekit::clamped;
using voicekit::kTwoPi;

namespace {
// The clamp keeps w below pi (at most 0.98 pi), where sin(w) is still positive. A larger q_div
// makes the last argument smaller.
void set_lowpass_hz(dsp::SafeBiquad& f, float hz, float q_div, float sr) {
    const float w = kTwoPi * clamped(hz, 20.0f, 0.49f * sr) / sr;
    voicekit::set_lowpass(f, w, std::sin(w) / q_div);
}

constexpr std::size_t kChunk = 64;  // frames per lane pass

// Starts at the highest string, so a note that several strings can play gets the lowest fret: 440
// Hz is round(12 x log2(440 / 329.63)) = fret 5 on string 5, not fret 10 on string 4. On failure
// out is left untouched.
bool try_place(float f, Riffer::Placement& out) {
    for (int s = 5; s >= 0; --s) {
        const float fret = std::round(12.0f * std::log2(f / Riffer::open_strings[std::size_t(s)]));
        if (fret >= 0.0f && fret <= 19.0f) {
            out = {unsigned(s), int(fret)};
            return true;
        }
    }
    return false;
}
}  // namespace

Riffer::Riffer() : PresetTableEngine(kRifferParamSpecs, kRifferPresets) {}

Riffer::Placement Riffer::place(float note_with_tune) {
    float f = voicekit::note_hz(note_with_tune);
    Placement p;
    if (!(f > 0.0f) || !std::isfinite(f)) return p;
    if (try_place(f, p)) return p;
    // Move by octaves toward the neck's range; the first octave that fits is the nearest one.
    const float dir = f < open_strings[0] ? 2.0f : 0.5f;
    // 27.5 Hz doubles to 55, then to 110, which is string 1 open; 2093 Hz halves to 1046.5, one
    // fret too high, then to 523.25, fret 8 on string 5.
    for (int i = 0; i < 12; ++i) {
        f *= dir;
        if (try_place(f, p)) return p;
    }
    return Placement{};
}

float Riffer::fretted_hz(const Placement& p) {
    return open_strings[p.string] * std::exp2(float(p.fret) / 12.0f);
}

// An empty loop with no pick pending keeps a voice out of render_chunk until the next note_on.
void Riffer::stop_all_voices() {
    for (auto& v : voices_) {
        v.active = false;
        v.length = 0;
        v.position = 0;
        v.pick_pending = false;
    }
}

// The note is not cut: render_chunk fades over four times sustain_time, so 0.2 means at most 0.8 s
// more. The min matters for muted notes, whose time can already be as short as 0.12.
void Riffer::release_note(std::uint8_t note) {
    for (auto& v : voices_)
        if (v.active && v.note == note) v.sustain_time = std::min(v.sustain_time, 0.2f);
}

void Riffer::note_on(std::uint8_t note, std::uint8_t velocity) {
    note = fold_into_midi_range(note);
    const Placement place_ = place(float(note) + values_[MasterTune]);
    Voice& v = voices_[voicekit::choose_voice(voices_)];
    // The settings are frozen with the note, so turning these knobs before the loop is filled does
    // not alter this pick.
    v.pick = {values_[PickPosition], values_[PickHardness], values_[PinchHarmonics], values_[DriveTone], velocity};
    v.pick_pending = true;
    v.length = 0;
    v.position = 0;
    v.velocity_gain = voicekit::velocity_gain(velocity);
    v.active = true;
    v.note = note;
    v.string = place_.string;
    v.fret = std::uint8_t(place_.fret);
    v.age = 0.0f;
    v.ramp = 1.0f;
    // Ranges from 0.12 (full mute, no sustain) to 3.4 (no mute, full sustain).
    v.sustain_time = (1.0f - 0.7f * values_[PalmMute]) * (3.0f * values_[Sustain] + 0.4f);
    // String 0 maps to -1 and string 5 to +1, scaled by the spread; at zero spread every string
    // sits in the centre.
    v.pan = values_[StringPanSpread] * (2.0f * float(place_.string) / 5.0f - 1.0f);
}

struct Riffer::Block {
    float sr, dt, b, direct_mix, dark_mix, buzz, drive, drive_in, drive_out;
    dsp::SafeBiquad cab_low, cab_high;
    float body, body_factor, send, echo_gain;
    std::size_t echo_len;
    float arm, arm_rate, slap, chorus, out_gain;
};

// The loop is as long as the fretted period less the delay its filter adds at the fundamental, the
// fraction of a sample made up by the allpass: a whole-sample loop alone went up to 30 cents flat
// at the top of the neck.
void Riffer::pick(Voice& v, const Block& block) {
    const float sr = block.sr;
    const Voice::Pick& p = v.pick;
    const float hz = fretted_hz({v.string, int(v.fret)});
    // The two weights are those of the direct and the smoothed sample in render_chunk's loop
    // filter with no buzz. Change them together with that mix, or the delay allowed for here no
    // longer matches and the pitch drifts.
    const voicekit::StringTuning tuning =
        voicekit::tune_string(sr / hz, 0.45f + 0.55f * block.direct_mix, 0.55f * block.dark_mix, block.b, max_period);
    const std::size_t n = tuning.length;
    const float g = voicekit::velocity_gain(p.velocity);
    // The pick offset is 5% to 45% of the loop: position 0.3 with n = 530 gives trunc(0.17 x 530)
    // = 90.
    const std::size_t k = std::size_t(clamped(std::trunc((0.4f * p.pick_position + 0.05f) * float(n)), 0.0f, float(n)));
    const float hardness_gain = 0.8f * p.hardness + 0.4f;
    // Seeded from note and velocity alone, so the same note with the same settings always gets the
    // same burst. The unsigned arithmetic wraps by design, and the top 16 bits map to -1 up to
    // just under 1.
    std::uint32_t state = std::uint32_t(v.note) * 811u + std::uint32_t(p.velocity) * 17u + 5u;
    for (std::size_t i = 0; i < n; ++i) {
        state = state * 1664525u + 1013904223u;
        float x = (float(state >> 16) * (1.0f / 32768.0f) - 1.0f) * g;
        // A switch rather than a blend: at 0.5 or less the burst is unchanged, above it every
        // second sample drops to a fifth.
        if (p.pinch > 0.5f && i % 2 == 0) x *= 0.2f;
        if (i >= k) x = 0.5f * x + 0.5f * v.loop[i - k];
        v.loop[i] = x * hardness_gain;
    }
    // c falls from 0.9 at hardness 0 (1.0 clamped) to 0.5 at hardness 1, so a harder pick is
    // smoothed more, while hardness_gain rises from 0.4 to 1.2.
    const float c = voicekit::one_pole_at(clamped(1.0f - 0.5f * p.hardness, 0.1f, 0.9f), reference_rate / sr);
    float s = 0.0f;
    for (std::size_t i = 0; i < n; ++i) {
        s += (v.loop[i] - s) * c;
        v.loop[i] = 1.6f * s;
    }
    // Set only at the pick, so a sounding note keeps its cutoff of 500 to 5000 Hz when Drive Tone
    // moves.
    set_lowpass_hz(v.tone, 500.0f + 4500.0f * p.drive_tone, 1.4f, sr);
    v.length = n;
    v.position = 0;
    v.allpass = tuning.allpass;
    // Otherwise the last samples of the voice's previous note would enter the new loop.
    v.allpass_in = v.allpass_out = 0.0f;
    v.pick_pending = false;
}

// The parameters change only between blocks, so what follows from them is worked out once a block.
std::size_t Riffer::render_block(float sample_rate, float* left, float* right, std::size_t frames) {
    Block k;
    // A zero, negative or NaN rate fails the comparison and falls back to 44100.
    k.sr = sample_rate > 0.0f ? sample_rate : reference_rate;
    k.dt = 1.0f / k.sr;
    const float ratio = reference_rate / k.sr;
    const float damping = values_[StringDamping];
    k.b = voicekit::one_pole_at(0.25f + 0.3f * damping, ratio);
    // The direct and dark weights sum to 1.4 + 0.2 x damping, which would lift the loop gain above
    // unity at low frequencies and make the string grow without bound; they are scaled to sum to
    // 1 so the filter only tilts the tone.
    const float direct_raw = 1.0f - 0.3f * damping, dark_raw = 0.4f + 0.5f * damping;
    const float weight_sum = std::fabs(direct_raw) + std::fabs(dark_raw);
    const float norm = weight_sum > 1.0f ? 1.0f / weight_sum : 1.0f;
    // At damping 0.5 the raw weights 0.85 and 0.65 sum to 1.5 and become about 0.567 and 0.433.
    k.direct_mix = direct_raw * norm, k.dark_mix = dark_raw * norm;
    k.buzz = 0.68f - 0.25f * values_[FretBuzz];
    k.drive = values_[Drive];
    k.drive_in = 12.0f * k.drive + 1.0f, k.drive_out = 1.0f / (1.8f * k.drive + 1.0f);
    k.body = values_[BodyResonance];
    // The cabinet sections and the body factor are made again only when their inputs change.
    const CabinetInputs cabinet{values_[CabLowpass], values_[CabHighpass], k.body, k.sr};
    if (!(cabinet == cabinet_inputs_)) {
        set_lowpass_hz(cab_low_, cabinet.lowpass, 1.7f, k.sr);
        const float w = kTwoPi * clamped(cabinet.highpass, 20.0f, 0.49f * k.sr) / k.sr;
        voicekit::set_highpass(cab_high_, w, std::sin(w) / 1.4f);
        // At full body the gain is 10^0.2, about 1.585, and the factor about 1.004, so it stays
        // close to 1.
        const float body_gain = std::pow(10.0f, 8.0f * k.body / 40.0f);
        body_factor_ = (1.0f + 0.0043532513f * body_gain) / (1.0f + 0.0043532513f / body_gain);
        cabinet_inputs_ = cabinet;
    }
    voicekit::copy_coefficients(k.cab_low, cab_low_);
    voicekit::copy_coefficients(k.cab_high, cab_high_);
    k.body_factor = body_factor_;
    k.send = values_[ReverbSend];
    k.echo_gain = 0.22f + 0.3f * k.send;
    // 3087 slots at 44100 Hz. The upper bound keeps echo_position_ inside echo_, the lower one
    // leaves at least one slot to wrap on.
    k.echo_len = std::clamp<std::size_t>(std::size_t(std::lround(0.07f * k.sr)), 1, max_echo);
    k.arm = values_[TremoloArm], k.arm_rate = values_[ArmRate];
    k.slap = values_[SlapNoise];
    k.chorus = values_[StereoChorus];
    k.out_gain = values_[Level] * 1.1f;
    for (std::size_t done = 0; done < frames;) {
        const std::size_t n = std::min(kChunk, frames - done);
        render_chunk(k, left + done, right + done, n);
        done += n;
    }
    return frames;  // every frame is finite
}

// The voices one per lane, each lane taking the steps of one voice's frame; the shared echo line
// and the sums then take the voices in their order, frame by frame, as one voice after another.
LYRABOX_AVX2_CLONES void Riffer::render_chunk(const Block& k, float* left, float* right, std::size_t frames) {
    using namespace dsp;
    const float dt = k.dt;
    // The 0.985 loss acts once per trip round the loop.
    constexpr float loss = 0.985f;
    // The line gets shorter when the sample rate drops between blocks, which can leave the
    // position past its end.
    if (echo_position_ >= k.echo_len) echo_position_ = 0;

    Int8 run;
    Float8 age, smoothing, ramp, ramp_step, velocity_gain, chorus_phase, allpass, allpass_in, allpass_out;
    float pan_left[kLanes], pan_right[kLanes];
    std::size_t position[kLanes], length[kLanes];
    float* loop[kLanes];
    for (std::size_t l = 0; l < kLanes; ++l) {
        Voice& v = voices_[l];
        // Must come before the run mask is set, because pick gives the loop the length that the
        // mask tests.
        if (v.active && v.pick_pending) pick(v, k);
        run[l] = v.active && v.length != 0 ? -1 : 0;
        age[l] = v.age;
        smoothing[l] = v.smoothing;
        allpass[l] = v.allpass;
        allpass_in[l] = v.allpass_in;
        allpass_out[l] = v.allpass_out;
        ramp[l] = v.ramp;
        // The ramp falls in a straight line from 1 to 0 in four times sustain_time: 2.5 gives 10
        // s.
        ramp_step[l] = dt / at_least(v.sustain_time, 0.05f) * 0.25f;
        velocity_gain[l] = v.velocity_gain;
        chorus_phase[l] = v.chorus_phase;
        // Pan only lowers the far side, to half at the extremes; the near side stays at 1.
        pan_left[l] = v.pan >= 0.0f ? 1.0f - 0.5f * v.pan : 1.0f;
        pan_right[l] = v.pan < 0.0f ? 1.0f + 0.5f * v.pan : 1.0f;
        position[l] = v.position;
        length[l] = v.length;
        loop[l] = v.loop.data();
    }
    // run loses lanes as voices end, yet those voices still have to be written back as inactive.
    const Int8 started = run;
    // The lanes that sound at the chunk's start, in order: the others stay silent in it.
    std::size_t lanes[kLanes], lane_count = 0;
    for (std::size_t l = 0; l < kLanes; ++l)
        if (run[l]) lanes[lane_count++] = l;
    BiquadLanes tone, cab_low, cab_high;
    tone.load(voices_, &Voice::tone);
    cab_low.load(voices_, &Voice::cab_low);
    cab_high.load(voices_, &Voice::cab_high);
    // Taken from the block after the load, so sounding voices follow the cabinet knobs, unlike
    // tone, which keeps its setting from the pick.
    cab_low.copy(run, k.cab_low);
    cab_high.copy(run, k.cab_high);

    const bool arming = k.arm > 0.001f, slapping = k.slap > 0.001f, driving = k.drive > 0.001f;
    const bool bodied = k.body > 0.001f, chorusing = k.chorus > 0.001f;
    for (std::size_t i = 0; i < frames; ++i) {
        if (!any_lane(run)) {
            const StereoFrame f = finish_frame(0.0f, 0.0f);
            left[i] = f.left;
            right[i] = f.right;
            continue;
        }
        age = select(run, age + dt, age);
        Float8 s = float8(0.0f);
        for (std::size_t n = 0; n < lane_count; ++n)
            if (const std::size_t l = lanes[n]; run[l]) s[l] = loop[l][position[l]];
        smoothing = select(run, smoothing + (s - smoothing) * k.b, smoothing);
        // Only positive peaks are bent, halfway back to the threshold: with buzz 0.6 a sample of
        // 1.0 becomes 0.8.
        const Float8 buzzed = select(s > k.buzz, 0.5f * s + 0.5f * k.buzz, s);
        // The weights total 1, so for low frequencies the loss alone sets the decay: after 100
        // trips about 0.22 of the level is left.
        const Float8 w = (buzzed * 0.45f + (k.direct_mix * s + k.dark_mix * smoothing) * 0.55f) * loss;
        // Needs the previous input and output, so both memories are updated only afterwards.
        const Float8 tuned = allpass * (w - allpass_out) + allpass_in;
        allpass_in = select(run, w, allpass_in);
        allpass_out = select(run, tuned, allpass_out);
        for (std::size_t n = 0; n < lane_count; ++n)
            if (const std::size_t l = lanes[n]; run[l]) {
                // Written to the slot just read, before the position moves on, which makes the
                // delay exactly length samples.
                loop[l][position[l]] = tuned[l];
                position[l] = position[l] + 1 == length[l] ? 0 : position[l] + 1;
            }

        // A sine of up to 0.12 added to the voice's output; it never enters the loop, so the
        // string's own pitch stays put.
        const Float8 u = arming ? (0.12f * k.arm) * sin_turns(k.arm_rate * age) : float8(0.0f);
        ramp = select(run, ramp - ramp_step, ramp);
        run &= ramp > 0.0f;
        Float8 x = (s + u) * ramp * velocity_gain;
        if (slapping) {
            // A 4 kHz sawtooth of up to 0.3 that follows the ramp but not the velocity.
            const Int8 slap = run & (age < 0.008f);
            if (any_lane(slap))  // only in a note's first 8 ms
                x = select(slap, x + ramp * (2.0f * frac_fast(4000.0f * age) - 1.0f) * k.slap * 0.3f, x);
        }
        if (driving) {
            x = tone.process(run, x);
            x = tanh_fast(x * k.drive_in) * k.drive_out;
        }
        x = cab_high.process(run, cab_low.process(run, x));
        if (bodied) {
            x *= k.body_factor;
            x = masked(finite_mask(x), x);
        }
        Float8 c = float8(0.0f);
        if (chorusing) {
            Float8 cp = chorus_phase + 0.8f * dt;
            cp = select(cp >= 1.0f, cp - 1.0f, cp);
            chorus_phase = select(run, cp, chorus_phase);
            c = (0.25f * k.chorus) * sin_turns(chorus_phase * 0.15915494309189533577f);  // sin_radians
        }
        // note_on and pick leave smoothing as it is, so a NaN kept there would spoil the voice's
        // next note as well.
        const Int8 fault = run & ~(finite_mask(x) & finite_mask(smoothing) & finite_mask(allpass_out));
        if (any_lane(fault)) {
            run &= ~fault;
            smoothing = masked(~fault, smoothing);
            allpass_in = masked(~fault, allpass_in), allpass_out = masked(~fault, allpass_out);
            tone.clear(fault);
            for (std::size_t l = 0; l < kLanes; ++l)
                if (fault[l]) length[l] = 0;
        }

        float sum_left = 0.0f, sum_right = 0.0f;
        for (std::size_t n = 0; n < lane_count; ++n) {
            const std::size_t l = lanes[n];
            if (!run[l]) continue;
            // Each sounding voice takes one slot per frame, reading the old value before
            // overwriting it, so the lane order decides who hears what. A non-finite value is
            // stored as 0 because other voices will read it.
            const float e = echo_[echo_position_];
            echo_[echo_position_] = std::isfinite(k.echo_gain * x[l]) ? k.echo_gain * x[l] : 0.0f;
            echo_position_ = echo_position_ + 1 == k.echo_len ? 0 : echo_position_ + 1;
            const float out_l = (0.5f * k.send * e + x[l] * (1.0f - c[l])) * pan_left[l] * k.out_gain;
            const float out_r = (0.5f * k.send * e + x[l] * (1.0f + c[l])) * pan_right[l] * k.out_gain;
            // Stops this voice alone and keeps its value out of the sums the others share.
            if (!std::isfinite(out_l) || !std::isfinite(out_r)) {
                run[l] = 0;
                length[l] = 0;
                continue;
            }
            sum_left += out_l;
            sum_right += out_r;
        }
        const StereoFrame out = finish_finite_frame(sum_left, sum_right);
        left[i] = clamped(out.left, -1.2f, 1.2f);
        right[i] = clamped(out.right, -1.2f, 1.2f);
    }

    for (std::size_t l = 0; l < kLanes; ++l) {
        if (!started[l]) continue;
        Voice& v = voices_[l];
        v.active = run[l] != 0;
        v.age = age[l];
        v.smoothing = smoothing[l];
        v.allpass_in = allpass_in[l];
        v.allpass_out = allpass_out[l];
        v.ramp = ramp[l];
        v.chorus_phase = chorus_phase[l];
        v.position = position[l];
        v.length = length[l];
    }
    tone.store(voices_, &Voice::tone);
    cab_low.store(voices_, &Voice::cab_low);
    cab_high.store(voices_, &Voice::cab_high);
}

// All four are Unit parameters, already 0..1, so they are passed on unscaled.
MacroKnobs Riffer::macro_knobs() const {
    return make_macro_knobs({{"Drive", values_[Drive]},
            {"Mute", values_[PalmMute]},
            {"Sustain", values_[Sustain]},
            {"Chorus", values_[StereoChorus]}});
}

}  // namespace lyrabox
