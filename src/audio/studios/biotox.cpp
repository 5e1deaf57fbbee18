/*
 * Plays an eight-voice wavetable synthesiser with FM, unison, sub, noise, lowpass, crush, drive
 * and a separate echo line for each voice. The constructor fills the wave tables, which rendering
 * only reads. note_on claims a voice and starts its two envelopes; render_block then cuts a
 * request into short passes for render_chunk. A pass loads the voices into SIMD lanes, steps them
 * frame by frame, stores their state back and only then mixes the lanes to stereo, so phases,
 * envelopes and filters continue from one pass to the next.
 */
#include "audio/studios/biotox.h"

#include <algorithm>
#include <cmath>
#include <cstring>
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
// Also the size of the stack buffers in render_chunk, so a pass must not be longer. Parameters are
// read once per pass, so a change takes effect at the next pass boundary.
constexpr std::size_t kChunk = 64;  // frames per lane pass
}  // namespace

Biotox::Biotox() : PresetTableEngine(kBiotoxParamSpecs, kBiotoxPresets) {
    constexpr double n = double(table_size);
    constexpr double two_pi = 6.283185307179586;
    // The ramp climbs by 1/1024 per sample from -1, so it spans one cycle up to just below +1 only
    // when the table holds 2048 samples.
    tables_[0].fill([](std::size_t i) { return double(i) / 1024.0 - 1.0; });
    tables_[1].fill_harmonics(24, [](int h) { return (1.0 + 0.6 * std::sin(h / 7.0)) / h; }, 0.18);
    tables_[2].fill_harmonics(20, [](int h) { return std::max(1.0 + 0.9 * std::sin(h / 3.3), 0.05) / h; }, 0.2);
    // Harmonic weights fall as h^-1.4: the fourth gets about 0.14 of the first.
    tables_[3].fill_harmonics(16, [](int h) { return std::pow(double(h), -1.4); }, 0.25);
    tables_[4].fill([](std::size_t i) { return i < table_size / 2 ? 0.85 : -0.85; });
    tables_[5].fill([](std::size_t i) { return std::sin(two_pi * double(i) / n); });
    for (std::size_t w = 0; w < wave_count; ++w) {
        std::copy(tables_[w].data.begin(), tables_[w].data.end(), wrapped_[w].begin());
        // Repeats the first sample after the last, so that interpolating from index table_size - 1
        // reads the start of the next cycle and not past the end.
        wrapped_[w][table_size] = tables_[w].data[0];
    }
}

void Biotox::note_on(std::uint8_t note, std::uint8_t velocity) {
    note = fold_into_midi_range(note);
    Voice& vo = voicekit::claim_voice(voices_, note);
    vo.table_phase = vo.fm_phase = vo.sub_phase = 0.0f;
    // The octave shift comes after the note was folded into range, so it moves the pitch without
    // changing the note number the voice was claimed under.
    vo.hz = voicekit::note_hz(float(note) + 12.0f * v(Octave));
    vo.velocity_gain = voicekit::velocity_gain(velocity);
    const float attack = v(Attack), decay = v(Decay), release = v(Release);
    // Punch shortens the attack of harder notes: with Punch and velocity gain both 1, an attack of
    // 0.14 becomes 0.1. The velocity gain must therefore be set first.
    voicekit::start_envelope(vo.amp, attack / (1.0f + 0.4f * v(Punch) * vo.velocity_gain), decay, v(Sustain), release);
    // The filter envelope takes half the Attack setting and a slightly longer decay, and settles
    // at a fixed 0.3 whatever the Sustain setting.
    voicekit::start_envelope(vo.filter, 0.5f * attack, 1.1f * decay, 0.3f, release);
}

void Biotox::release_note(std::uint8_t note) { voicekit::release_envelopes(voices_, note, &Voice::amp, &Voice::filter); }

void Biotox::stop_all_voices() { voicekit::stop_voices(voices_, &Voice::amp, &Voice::filter); }

// Splits the request into passes: 150 frames become 64, 64 and 22. Zero frames touch no state.
std::size_t Biotox::render_block(float sample_rate, float* left, float* right, std::size_t frames) {
    for (std::size_t done = 0; done < frames;) {
        const std::size_t n = std::min(kChunk, frames - done);
        render_chunk(sample_rate, left + done, right + done, n);
        done += n;
    }
    return frames;  // every frame is finite
}

namespace {

// Biotox::read lane by lane from a wrapped table (see Biotox::wrapped_): each lane's sample and the
// next one come in one 8-byte load. With `low_half` only lanes 0..3 read; the others give 0.
[[gnu::always_inline]] inline dsp::Float8 read_lanes(const float* wrapped, const dsp::Float8& x, bool low_half) {
    using namespace dsp;
    const Float8 f = x - trunc_fast(x);
    const Float8 s = f * float(Biotox::table_size);
    const Float8 ts = trunc_fast(s);
    // The comparison forces index 0 where the position is not above zero, NaN included, and the
    // mask bounds the rest, so the pair load stays inside the wrapped table.
    const Int8 i = (__builtin_convertvector(ts, Int8) & std::int32_t(Biotox::table_size - 1)) & (ts > 0.0f);
    const Float8 w = s - ts;
    auto pair = [&](std::size_t l) __attribute__((always_inline)) {
        double d;
        // The double only carries the bits of two neighbouring floats and is never used as a
        // number; memcpy keeps the load valid at an address that is not 8-byte aligned.
        std::memcpy(&d, wrapped + i[l], sizeof d);
        return d;
    };
    const Double4 lo = {pair(0), pair(1), pair(2), pair(3)};
    const Double4 hi = low_half ? Double4{0.0, 0.0, 0.0, 0.0} : Double4{pair(4), pair(5), pair(6), pair(7)};
    // {a0, b0, a1, b1, ...}: the samples at i and at i + 1 of each lane.
    const Float8 p0 = reinterpret_cast<Float8>(lo), p1 = reinterpret_cast<Float8>(hi);
    const Float8 a = __builtin_shufflevector(p0, p1, 0, 2, 4, 6, 8, 10, 12, 14);
    const Float8 b = __builtin_shufflevector(p0, p1, 1, 3, 5, 7, 9, 11, 13, 15);
    return (1.0f - w) * a + w * b;
}

}  // namespace

// The eight voices one per lane: each lane takes the steps of one voice's frame, and a voice that
// stops part way keeps the state it stopped with.
LYRABOX_AVX2_CLONES void Biotox::render_chunk(float sample_rate, float* left, float* right, std::size_t frames) {
    using namespace dsp;
    // With no active voice the lane work is skipped, but each frame still passes through
    // finish_frame and both outputs are written.
    if (!voicekit::any_active(voices_)) {
        for (std::size_t i = 0; i < frames; ++i) {
            const StereoFrame f = finish_frame(0.0f, 0.0f);
            left[i] = f.left;
            right[i] = f.right;
        }
        return;
    }

    const float sr = sample_rate;
    const float dt = 1.0f / sr;
    const unsigned table_a = voicekit::choice_index(v(Wave), wave_count);
    // The morph partner is the next table, and the last table wraps round to the first.
    const unsigned table_b = (table_a + 1) % wave_count;
    const float* ta = wrapped_[table_a].data();
    const float* tb = wrapped_[table_b].data();
    const unsigned unison = voicekit::choice_index(v(Unison), 1u << 30);  // 0 off, 1 two copies, 2+ three
    // Offsets in cycles, not pitch differences: the unison copies keep a fixed distance in phase
    // and do not beat against each other.
    const float d1 = 0.006f * v(SuperSpread), d2 = 0.003f * v(SuperSpread);
    float delay_len = std::trunc(v(DelayTime) * sr);
    // At 48000 Hz a delay of 0.25 s would be 12000 samples and is cut to 8000. The upper limit
    // must not exceed delay_size, or the unsigned read index below could wrap.
    delay_len = clamped(delay_len, 64.0f, 8000.0f);
    const std::uint32_t length = std::uint32_t(delay_len);
    const float crush = v(Bitcrush);
    // Levels per unit of amplitude: 64 with no crush, 33 at half, 2 at full.
    const float steps = (1.0f - crush) * 62.0f + 2.0f;
    const float drive = v(Drive);
    // Full drive multiplies the input by 7 and halves the output, which offsets part of the added
    // loudness.
    const float drive_in = 6.0f * drive + 1.0f, drive_out = 1.0f / (drive + 1.0f);
    // Full morph is an even blend of the two tables, not a complete change to the second.
    const float morph = 0.5f * v(WaveMorph);
    const float fm_ratio = v(FmRatio), fm_depth = v(FmDepth);
    const float sub_level = 0.6f * v(SubLevel), noise_level = 0.16f * v(NoiseLevel);
    // At FilterEnv 1 and envelope level 0.3 the cutoff is multiplied by 1 + 5 * 0.3 = 2.5, before
    // the limits are applied.
    const float cutoff = v(Cutoff), env_amount = 5.0f * v(FilterEnv);
    // This is 1 / (2Q), the factor that turns sin(w) into alpha; the floor on Q prevents a
    // division by zero.
    const float inv_q = 1.0f / (2.0f * at_least(v(Resonance), 0.1f));
    const float inv_sr = 1.0f / sr;
    // Keeps the cutoff below half the sample rate: 21600 Hz at 48000 Hz.
    const float fc_max = 0.45f * sr;
    const float mix = v(DelayMix), feedback = v(DelayFeedback), width = v(StereoWidth);
    const bool delaying = mix > 0.001f;

    Int8 run;
    Float8 age, velocity_gain, table_phase, fm_phase, sub_phase, table_step, fm_step, sub_step;
    for (std::size_t l = 0; l < kLanes; ++l) {
        const Voice& vo = voices_[l];
        run[l] = vo.active ? -1 : 0;
        age[l] = vo.age;
        velocity_gain[l] = vo.velocity_gain;
        table_phase[l] = vo.table_phase;
        fm_phase[l] = vo.fm_phase;
        sub_phase[l] = vo.sub_phase;
        // Steps are in cycles per sample: 480 Hz at 48000 Hz gives 0.01.
        table_step[l] = vo.hz * dt;
        fm_step[l] = fm_ratio * vo.hz * dt;
        sub_step[l] = 0.5f * vo.hz * dt;
    }
    AdsrLanes amp, filter;
    amp.load(voices_, &Voice::amp, dt);
    filter.load(voices_, &Voice::filter, dt);
    // A running lane that holds its sustain level holds it for the whole pass.
    const bool amp_held = all_held(amp, run), filter_held = all_held(filter, run);
    BiquadLanes lowpass;
    lowpass.load(voices_, &Voice::lowpass);
    // Only the voices sounding now can sound in this pass: idle lanes read no tables and add nothing.
    const LaneList sounding(run);
    const bool low_half = sounding.low_half;
    // Without the echo the delay lines stand still, so whether their last sample is finite holds
    // for the whole pass.
    Int8 still_finite = int8(-1);
    if (!delaying)
        for (std::size_t k = 0; k < sounding.count; ++k) {
            const Voice& vo = voices_[sounding.lane[k]];
            // Adding delay_size before subtracting 1 keeps the unsigned index valid when write_pos
            // is 0.
            if (!std::isfinite(vo.delay[(vo.write_pos + delay_size - 1) % delay_size])) still_finite[sounding.lane[k]] = 0;
        }

    // While no running lane stops, every lane takes the steps unmasked; the lanes idle at the
    // start get their state back before the store.
    const Int8 ran = run;
    const Float8 age0 = age, table_phase0 = table_phase, fm_phase0 = fm_phase, sub_phase0 = sub_phase;
    const AdsrLanes amp0 = amp, filter0 = filter;
    const BiquadLanes lowpass0 = lowpass;

    // NaN compares unequal to everything, so the first frame computes coefficients for each
    // running lane.
    Float8 last_fc = float8(std::numeric_limits<float>::quiet_NaN());
    Float8 out_left[kChunk], out_right[kChunk];
    // The rest of frame i once the amp envelope has stepped; false when a lane went bad.
    auto rest = [&]<bool All>(std::size_t i, const Float8& level) __attribute__((always_inline)) {
        const Int8 step = step_mask<All>(run);
        const Float8 e = step_or_hold(filter, step, filter_held);

        Float8 a = (1.0f - morph) * read_lanes(ta, table_phase, low_half) + morph * read_lanes(tb, table_phase, low_half);
        auto advance = [&](Float8& phase, const Float8& by) __attribute__((always_inline)) {
            const Float8 p = phase + by;
            // At most one cycle is subtracted, so a phase stays in 0..1 only while its step is
            // below one cycle per sample.
            phase = select(step, select(p >= 1.0f, p - 1.0f, p), phase);
        };
        advance(table_phase, table_step);
        advance(fm_phase, fm_step);
        advance(sub_phase, sub_step);
        // Taken after the advance, so the FM and unison reads lie one step ahead of the main read
        // above.
        const Float8 phi = table_phase;

        // The modulator's phase is taken in radians.
        a += 0.5f * fm_depth * read_lanes(ta, phi + 0.4f * fm_depth * dsp::sin_turns(fm_phase * 0.15915494309189533577f), low_half);
        if (unison >= 1) a = 0.7f * a + 0.5f * read_lanes(ta, phi + d1, low_half);
        // With three copies the weights multiply out to 0.385 for the main signal, 0.275 for +d1,
        // 0.4 for -d1 and 0.3 for +d2.
        if (unison >= 2) a = 0.55f * a + 0.4f * read_lanes(ta, phi - d1, low_half) + 0.3f * read_lanes(ta, phi + d2, low_half);
        const Float8 sub = select(sub_phase < 0.5f, float8(0.8f), float8(-0.8f));
        // The noise comes from the voice's age, not from a random generator, so equal ages give
        // equal values; a fraction of 0.75 maps to 0.5.
        a += sub_level * sub + noise_level * (2.0f * frac_fast(1999.0f * age) - 1.0f);

        // Cookbook lowpass; its coefficients follow the cutoff, and where it has not moved (a held
        // envelope stage) they are already the ones it gives.
        const Float8 fc = dsp::clamped(cutoff * (1.0f + env_amount * e), 60.0f, fc_max);
        const Int8 moved = step & (fc != last_fc);
        if (any_lane(moved)) {
            last_fc = select(moved, fc, last_fc);
            const Float8 w = kTwoPi * fc * inv_sr;
            Float8 sw, cw;
            sin_cos(w, sw, cw);
            const Float8 alpha = sw * inv_q;
            const Float8 inv_a0 = 1.0f / (1.0f + alpha);
            // The outer coefficients are half of b1, which gives the lowpass a gain of 1 at zero
            // frequency.
            const Float8 b1 = (1.0f - cw) * inv_a0;
            lowpass.set(moved, 0.5f * b1, b1, 0.5f * b1, -2.0f * cw * inv_a0, (1.0f - alpha) * inv_a0);
        }
        Float8 y = lowpass.process(step, a);
        // Crush and drive follow the filter, so the harmonics they add are not filtered. The
        // threshold matters: without it, zero crush would still round to steps of 1/64.
        if (crush > 0.001f) y = round_fast(y * steps) / steps;
        if (drive > 0.001f) y = tanh_fast(y * drive_in) * drive_out;

        const Float8 gain = level * velocity_gain;
        Float8 out_l, out_r;
        Int8 echo_finite = still_finite;
        if (delaying) {
            Float8 r = float8(0.0f);
            for (std::size_t k = 0; k < sounding.count; ++k) {
                const std::size_t l = sounding.lane[k];
                Voice& vo = voices_[l];
                // A voice that stopped earlier in the pass must not move its write position or
                // change its echoes.
                if (!run[l]) continue;
                // The old sample is read before the new one is written, as both may share a slot
                // when the length equals delay_size.
                r[l] = vo.delay[(vo.write_pos + delay_size - length) % delay_size];
                // Each repeat keeps 0.85 * 0.9 = 0.765 of the feedback amount, so echoes still
                // fade at feedback 1.
                const float written = (feedback * r[l] * 0.85f + y[l]) * 0.9f;
                vo.delay[vo.write_pos] = written;
                vo.write_pos = (vo.write_pos + 1) % delay_size;
                if (!std::isfinite(written)) echo_finite[l] = 0;
            }
            // Width sets the echo balance: at 0 the echo is only on the right; at 1 the left gets
            // all of it and the right half.
            out_l = gain * (y + mix * r * width);
            out_r = gain * (y + mix * r * (1.0f - 0.5f * width));
        } else {
            out_l = (1.0f - 0.1f * width) * gain * y;
            out_r = gain * y;
        }
        // A bad parameter value reached a voice: reset it, its echoes included.
        const Int8 bad = run & ~(finite_mask(out_l) & finite_mask(out_r) & echo_finite &
                                 finite_mask(table_phase + fm_phase + sub_phase));
        const bool any_bad = any_lane(bad);
        if (any_bad) {
            amp.silence(bad);
            filter.silence(bad);
            lowpass.clear(bad);
            for (std::size_t l = 0; l < kLanes; ++l)
                if (bad[l]) voices_[l].delay.fill(0.0f);
            table_phase = masked(~bad, table_phase);
            fm_phase = masked(~bad, fm_phase);
            sub_phase = masked(~bad, sub_phase);
            // Clearing the lanes here, before the outputs are masked, keeps the bad frame itself
            // out of the mix.
            run &= ~bad;
        }
        out_left[i] = masked(run, out_l);
        out_right[i] = masked(run, out_r);
        return !any_bad;
    };
    run_pass_frames(frames, dt, age, amp, amp_held, run, rest);
    keep_idle(ran, age, age0), keep_idle(ran, table_phase, table_phase0);
    keep_idle(ran, fm_phase, fm_phase0), keep_idle(ran, sub_phase, sub_phase0);
    keep_idle(ran, amp, amp0), keep_idle(ran, filter, filter0), keep_idle(ran, lowpass, lowpass0);

    for (std::size_t l = 0; l < kLanes; ++l) {
        Voice& vo = voices_[l];
        // A lane that ended or was reset during the pass frees its voice here.
        vo.active = run[l] != 0;
        vo.age = age[l];
        vo.table_phase = table_phase[l];
        vo.fm_phase = fm_phase[l];
        vo.sub_phase = sub_phase[l];
    }
    amp.store(voices_, &Voice::amp);
    filter.store(voices_, &Voice::filter);
    lowpass.store(voices_, &Voice::lowpass);

    for (std::size_t i = 0; i < frames; ++i) {
        // The lane list dates from the start of the pass, so a voice that stopped midway still
        // adds its earlier frames; its later ones were masked to zero.
        const StereoFrame f = finish_finite_frame(sounding.sum_in_order(out_left[i]), sounding.sum_in_order(out_right[i])) * 0.4f;
        left[i] = f.left;
        right[i] = f.right;
    }
}

MacroKnobs Biotox::macro_knobs() const {
    return make_macro_knobs({{"FM", v(FmDepth)}, {"Crush", v(Bitcrush)}, {"Delay", v(DelayMix)}, {"Spread", v(SuperSpread)}});
}

}  // namespace lyrabox
