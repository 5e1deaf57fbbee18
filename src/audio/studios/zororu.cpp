/*
 * Turns note events into stereo sound by running eight voices side by side, one in each vector
 * lane. note_on and load_preset write voices_ and values_; render_block cuts a request into short
 * passes, and render_chunk copies the voices into lanes, steps them frame by frame and stores them
 * back at the end. Filter, mix and drive parameters are read at every pass, while pitch and
 * envelope settings are taken at note-on. The slow phase lfo_phase_ belongs to the whole engine
 * and moves on even when no voice sounds.
 */
#include "audio/studios/zororu.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "audio/dsp/adsr_hold.h"
#include "audio/dsp/idle_lanes.h"
#include "audio/dsp/lane_list.h"
#include "audio/dsp/voice_lanes.h"
#include "audio/studios/voice_kit.h"

namespace lyrabox {

using voicekit::at_least;
using voicekit::clamped;
using voicekit::kTwoPi;

namespace {
constexpr float kOutputGain = 0.38f;
// Also sizes the local arrays of render_chunk, which must never be handed more frames than this.
constexpr std::size_t kChunk = 64;  // frames per lane pass

}  // namespace

// While the base constructor runs, virtual calls don't reach this class's load_preset, so the Exo
// changes are applied here, once the base has set up values_.
Zororu::Zororu(bool exo) : PresetTableEngine(kZororuParamSpecs, kZororuPresets), exo_(exo) {
    if (exo_) apply_exo();
}

// Works on values_ in place and adds up if repeated: two calls would scale the cutoff by 0.4225.
// It must follow a fresh copy of a preset. For the last preset, cutoff 1500 becomes 975, resonance
// 4.5 becomes 5.4 and overdrive 0.55 becomes 0.95.
void Zororu::apply_exo() {
    values_[Cutoff] = values_[Cutoff] * 0.65f;
    values_[Resonance] = std::min(values_[Resonance] * 1.2f, 10.0f);
    values_[Overdrive] = std::min(values_[Overdrive] + 0.4f, 1.0f);
}

std::string Zororu::preset_name(std::size_t index) const {
    if (!exo_) return PresetTableEngine::preset_name(index);
    if (index == 3) return std::string(kZororuPresets[3].name);  // already carries the prefix
    // Past the last preset there is no name to read, so the prefix stands alone.
    if (index >= preset_count()) return "Exo ";
    return "Exo " + std::string(kZororuPresets[index].name);
}

std::string_view Zororu::preset_category(std::size_t index) const {
    if (exo_) return "Exo";
    return PresetTableEngine::preset_category(index);
}

void Zororu::load_preset(std::size_t index) {
    // An index past the end reads the last row instead of running off the table.
    const unsigned row = std::min(index, preset_count() - 1);
    std::copy_n(kZororuPresets[row].values.begin(), param_count, values_.begin());
    // The copy above has just restored the plain values, so reloading a preset doesn't darken it
    // further.
    if (exo_) apply_exo();
    current_preset_ = index;
    stop_all_voices();
    pending_.clear();
}

void Zororu::stop_all_voices() { voicekit::stop_voices(voices_, &Voice::amp, &Voice::filter); }

void Zororu::release_note(std::uint8_t note) { voicekit::release_envelopes(voices_, note, &Voice::amp, &Voice::filter); }

// The note is folded just as note_off folds it, so a release finds the voice by the same number.
// Filter histories and the chorus values aren't reset here; they carry over from the voice's
// previous note.
void Zororu::note_on(std::uint8_t note, std::uint8_t velocity) {
    note = fold_into_midi_range(note);
    Voice& v = voices_[voicekit::choose_voice(voices_)];
    v.active = true;
    v.note = note;
    v.velocity_gain = voicekit::velocity_gain(velocity);
    // The pitch is fixed at note-on, so a change of Octave reaches later notes only. With Octave
    // at -1, note 60 sounds as 48.
    v.frequency = voicekit::note_hz(float(note) + 12.0f * values_[Octave]);
    v.age = 0.0f;
    v.phase = 0.0f;
    v.sub_phase = 0.0f;
    voicekit::start_envelope(v.amp, values_[AmpAttack], values_[AmpDecay], values_[AmpSustain], values_[AmpRelease]);
    voicekit::start_envelope(v.filter, values_[FltAttack], values_[FltDecay], values_[FltSustain], values_[FltRelease]);
}

// A request for 150 frames runs as passes of 64, 64 and 22. Voice state and the slow phase carry
// over between passes.
std::size_t Zororu::render_block(float sample_rate, float* left, float* right, std::size_t frames) {
    for (std::size_t done = 0; done < frames;) {
        const std::size_t n = std::min(kChunk, frames - done);
        render_chunk(sample_rate, left + done, right + done, n);
        done += n;
    }
    return frames;  // every frame is finite
}

// The eight voices one per lane: each lane takes the steps of one voice's frame, and a voice that
// stops part way keeps the state it stopped with.
LYRABOX_AVX2_CLONES void Zororu::render_chunk(float sample_rate, float* left, float* right, std::size_t frames) {
    using namespace dsp;
    // A zero, negative or NaN rate fails the test and falls back to 44100, which keeps dt finite.
    const float sr = sample_rate > 0.0f ? sample_rate : 44100.0f;
    const float dt = 1.0f / sr;
    // The extra kLanes entries let the loops below work in whole groups of lanes when frames isn't
    // a multiple of the lane count.
    float lfo[kChunk + kLanes];
    for (std::size_t i = 0; i < frames; ++i) {
        voicekit::advance_phase(lfo_phase_, values_[ChorusRate] * dt);
        lfo[i] = lfo_phase_;
    }
    // The slow phase has already advanced by this point, so a note played after a silence meets it
    // where it would have been anyway.
    if (!voicekit::any_active(voices_)) {
        for (std::size_t i = 0; i < frames; ++i) {
            const StereoFrame f = finish_frame(0.0f, 0.0f);
            left[i] = f.left;
            right[i] = f.right;
        }
        return;
    }

    // The engine-wide slow phase: the pitch wobble (its golden-ratio multiple taken in radians) and
    // the two chorus coefficients.
    const float depth = values_[ChorusDepth];
    float vib[kChunk + kLanes], chorus_l[kChunk + kLanes], chorus_r[kChunk + kLanes];
    // The last group may read past frames, so the tail is zeroed rather than left uninitialised.
    for (std::size_t i = frames; i < frames + kLanes; ++i) lfo[i] = 0.0f;
    for (std::size_t i = 0; i < frames; i += kLanes) {
        Float8 wobble, turn, turn_r;
        for (std::size_t l = 0; l < kLanes; ++l) {
            // The fraction is used as an angle from 0 to 1 radian, so its sine runs from 0 to
            // about 0.84. The wobble therefore only raises the pitch, by at most about 3.4% at
            // full depth.
            wobble[l] = voicekit::frac(1.618f * lfo[i + l]);
            turn[l] = kTwoPi * lfo[i + l];
            // 2.1 radians is about a third of a turn, which keeps the right coefficient out of
            // step with the left.
            turn_r[l] = kTwoPi * lfo[i + l] + 2.1f;
        }
        Float8 sw, cw, st, ct, sr_, cr_;
        sin_cos(wobble, sw, cw);
        sin_cos(turn, st, ct);
        sin_cos(turn_r, sr_, cr_);
        const Float8 vb = 1.0f + 0.04f * values_[VibratoDepth] * sw;
        // The coefficient moves between 0.3 and 0.3 + 0.4 * depth, for example 0.3 to 0.46 at
        // depth 0.4. At 0.7 or less it stays a stable smoothing step.
        const Float8 cl = 0.3f + 0.4f * depth * (0.5f + 0.5f * st);
        const Float8 cr = 0.3f + 0.4f * depth * (0.5f + 0.5f * sr_);
        for (std::size_t l = 0; l < kLanes; ++l) vib[i + l] = vb[l], chorus_l[i + l] = cl[l], chorus_r[i + l] = cr[l];
    }

    const float width = clamped(0.5f + 0.3f * values_[PwmWidth], 0.1f, 0.9f);
    dsp::SafeBiquad hp;
    {
        // The upper limit keeps the corner just under half the sample rate.
        const float f = std::min(at_least(values_[Highpass], 20.0f), 0.49f * sr);
        const float w = kTwoPi * f / sr;
        // Dividing by 1.4 is dividing by 2Q, with Q fixed at 0.7.
        voicekit::set_highpass(hp, w, std::sin(w) / 1.4f);
    }
    // Holds 2Q, the divisor of the lowpass alpha below; the floor keeps it away from zero.
    const float q = 2.0f * at_least(values_[Resonance], 0.1f);
    const float drive = values_[Overdrive];
    // More drive pushes harder into tanh and turns its output down: 0.55 gives 5.4 in and about
    // 0.53 out.
    const float drive_in = 1.0f + 8.0f * drive, drive_out = 1.0f / (1.0f + 1.6f * drive);
    const float spread = values_[StereoSpread];
    const float direct = 1.0f - 0.2f * spread;
    const float dry_l = 1.0f - 0.15f * spread, dry_r = 1.0f + 0.15f * spread;
    const float blend = values_[Blend], saw_level = values_[SawLevel], sub_level = values_[SubLevel];
    const float cutoff = values_[Cutoff], env_amount = values_[FilterEnv], mix = values_[ChorusMix];
    // At very low sample rates 0.45 * sr drops under 80, and the maximum keeps the upper limit of
    // the cutoff clamp from falling below its lower one.
    const float cutoff_hi = std::max(0.45f * sr, 80.0f);

    Int8 run;
    Float8 age, velocity_gain, frequency, phase, sub_phase, chorus_left, chorus_right;
    for (std::size_t l = 0; l < kLanes; ++l) {
        const Voice& vo = voices_[l];
        // -1 sets every bit of the lane, so run works directly as a mask in select and the bitwise
        // tests.
        run[l] = vo.active ? -1 : 0;
        age[l] = vo.age;
        velocity_gain[l] = vo.velocity_gain;
        frequency[l] = vo.frequency;
        phase[l] = vo.phase;
        sub_phase[l] = vo.sub_phase;
        chorus_left[l] = vo.chorus_left;
        chorus_right[l] = vo.chorus_right;
    }
    AdsrLanes amp, filter;
    amp.load(voices_, &Voice::amp, dt);
    filter.load(voices_, &Voice::filter, dt);
    // A running lane that holds its sustain level holds it for the whole pass.
    const bool amp_held = all_held(amp, run), filter_held = all_held(filter, run);
    BiquadLanes highpass, lowpass;
    highpass.load(voices_, &Voice::highpass);
    lowpass.load(voices_, &Voice::lowpass);
    // Built from the lanes running at the start, so a voice that stops part way still has its
    // earlier frames summed.
    const LaneList sounding(run);  // idle lanes add nothing to the sums

    // While no running lane stops, every lane takes the steps unmasked; the lanes idle at the
    // start get their state back before the store.
    const Int8 ran = run;
    const Float8 age0 = age, phase0 = phase, sub_phase0 = sub_phase, chorus_left0 = chorus_left, chorus_right0 = chorus_right;
    const AdsrLanes amp0 = amp, filter0 = filter;
    const BiquadLanes highpass0 = highpass, lowpass0 = lowpass;

    // NaN differs from every number, so each stepping lane computes its lowpass coefficients on
    // its first frame.
    Float8 last_fc = float8(std::numeric_limits<float>::quiet_NaN());
    Float8 out_left[kChunk], out_right[kChunk];
    // The rest of frame i once the amp envelope has stepped; false when a lane went bad.
    auto rest = [&]<bool All>(std::size_t i, const Float8& level) __attribute__((always_inline)) {
        const Int8 step = step_mask<All>(run);
        const Float8 fenv = step_or_hold(filter, step, filter_held);

        Float8 p = phase + frequency * vib[i] * dt;
        Float8 ps = sub_phase + 0.5f * frequency * vib[i] * dt;
        // One subtraction is enough while a step is shorter than a cycle: 0.98 + 0.03 wraps to
        // 0.01.
        p = select(p >= 1.0f, p - 1.0f, p);
        ps = select(ps >= 1.0f, ps - 1.0f, ps);
        phase = select(step, p, phase);
        sub_phase = select(step, ps, sub_phase);
        const Float8 pulse = select(phase < width, float8(0.85f), float8(-0.85f));
        const Float8 saw = 2.0f * phase - 1.0f;
        const Float8 sub = select(sub_phase < 0.5f, float8(0.75f), float8(-0.75f));
        // Blend crossfades pulse against saw, so at 1 the saw is gone whatever its level; the sub
        // is added outside the crossfade.
        const Float8 x = blend * pulse + (1.0f - blend) * saw_level * saw + 0.7f * sub_level * sub;

        // The highpass coefficients hold for the pass; the voices still running took them at its
        // first frame.
        if (i == 0) highpass.copy(step, hp);
        Float8 y = highpass.process(step, x);

        // The coefficients follow the cutoff; where it has not moved (a held envelope stage) they
        // are already the ones it gives.
        const Float8 fc = dsp::clamped(cutoff * (1.0f + 4.0f * env_amount * fenv), 80.0f, cutoff_hi);
        const Int8 moved = step & (fc != last_fc);
        if (any_lane(moved)) {
            last_fc = select(moved, fc, last_fc);
            const Float8 w = kTwoPi * fc / sr;
            Float8 sw, cw;
            sin_cos(w, sw, cw);
            // (1 - cw) / 2 / a0 is exactly half of (1 - cw) / a0: 1 - cw is 0 or above 2^-25 and
            // |a0| at most 6, so neither quotient is subnormal and halving is exact.
            const Float8 alpha = sw / q, a0 = 1.0f + alpha, b1 = (1.0f - cw) / a0, b0 = 0.5f * b1;
            lowpass.set(moved, b0, b1, b0, -2.0f * cw / a0, (1.0f - alpha) / a0);
        }
        y = lowpass.process(step, y);

        // Runs after the lowpass, so the harmonics it adds aren't filtered again, and on each
        // voice separately, so the notes of a chord don't distort one another.
        if (drive > 0.001f) y = dsp::tanh(y * drive_in) * drive_out;

        const Float8 g = level * velocity_gain;
        Float8 l, r;
        if (mix > 0.001f) {
            // Each side drifts toward the voice's signal at its own moving rate. With the mix at
            // or below 0.001 these values stand still.
            chorus_left = select(step, chorus_left + (y - chorus_left) * chorus_l[i], chorus_left);
            chorus_right = select(step, chorus_right + (y - chorus_right) * chorus_r[i], chorus_right);
            l = g * (direct * y + mix * chorus_left);
            r = g * (direct * y + mix * chorus_right);
        } else {
            l = g * y * dry_l;
            r = g * y * dry_r;
        }
        // A bad value silences this voice only.
        const Int8 bad = run & ~(finite_mask(l) & finite_mask(r) & finite_mask(phase) & finite_mask(sub_phase));
        const bool any_bad = any_lane(bad);
        if (any_bad) {
            // Everything that feeds back is wiped, since note_on doesn't reset the filters or
            // chorus values and a NaN left there would spoil the voice's next note.
            amp.silence(bad);
            phase = masked(~bad, phase), sub_phase = masked(~bad, sub_phase);
            chorus_left = masked(~bad, chorus_left), chorus_right = masked(~bad, chorus_right);
            highpass.clear(bad);
            lowpass.clear(bad);
            run &= ~bad;
        }
        out_left[i] = masked(run, l);
        out_right[i] = masked(run, r);
        return !any_bad;
    };
    run_pass_frames(frames, dt, age, amp, amp_held, run, rest);
    keep_idle(ran, age, age0), keep_idle(ran, phase, phase0), keep_idle(ran, sub_phase, sub_phase0);
    keep_idle(ran, chorus_left, chorus_left0), keep_idle(ran, chorus_right, chorus_right0);
    keep_idle(ran, amp, amp0), keep_idle(ran, filter, filter0);
    keep_idle(ran, highpass, highpass0), keep_idle(ran, lowpass, lowpass0);

    // Velocity gain and frequency aren't written back because a pass never changes them.
    for (std::size_t l = 0; l < kLanes; ++l) {
        Voice& vo = voices_[l];
        vo.active = run[l] != 0;
        vo.age = age[l];
        vo.phase = phase[l];
        vo.sub_phase = sub_phase[l];
        vo.chorus_left = chorus_left[l];
        vo.chorus_right = chorus_right[l];
    }
    amp.store(voices_, &Voice::amp);
    filter.store(voices_, &Voice::filter);
    highpass.store(voices_, &Voice::highpass);
    lowpass.store(voices_, &Voice::lowpass);

    for (std::size_t i = 0; i < frames; ++i) {
        // Bad and stopped lanes were masked to zero above, so only finite values enter the sums.
        const StereoFrame f = finish_finite_frame(sounding.sum_in_order(out_left[i]), sounding.sum_in_order(out_right[i])) * kOutputGain;
        left[i] = f.left;
        right[i] = f.right;
    }
}

MacroKnobs Zororu::macro_knobs() const {
    return make_macro_knobs({{"Chorus", values_[ChorusMix]},
            {"Cutoff", clamped((values_[Cutoff] - 80.0f) / 11920.0f, 0.0f, 1.0f)},
            {"Drive", values_[Overdrive]},
            {"Blend", values_[Blend]}});
}

}  // namespace lyrabox
