/*
 * Plays slices of three loops that are synthesised in code when first needed and then shared by
 * the engines. The selected loop is cut into equal slices, and a key picks one of them, its
 * direction and the starting point of the read head. Rendering moves each voice's head through its
 * slice, applies stutter, swing, filter, drive and crushing, and adds the result to the output.
 * Slice points are kept per loop and computed only for the selected one, so they must be
 * recomputed whenever the loop or the slice count changes, before a note or a block uses them.
 */
#include "audio/studios/slicebox.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "audio/studios/voice_kit.h"

namespace lyrabox {

using voicekit::at_least;
using voicekit::clamped;
using voicekit::kTwoPi;

namespace {

constexpr double kTwoPiD = 6.283185307179586;

// Adds gen(t) for n = 0 .. len-1 at `start`, cut at the end of the loop.
template <class Gen>
void add_sound(std::vector<float>& out, std::size_t start, std::size_t len, Gen&& gen) {
    // Samples are added, so overlapping sounds mix. The generator is called once per sample in
    // rising order, which matters for those that draw noise.
    for (std::size_t n = 0; n < len && start + n < out.size(); ++n) out[start + n] += float(gen(double(n) / 44100.0));
}

std::vector<float> breakbeat() {
    std::vector<float> out(173489, 0.0f);
    // One step is about 0.123 s. The 32 steps come to 173504 samples, 15 more than the loop holds,
    // and add_sound drops the excess.
    constexpr std::size_t step = 5422;
    voicekit::Lcg noise;
    // The fixed seed gives the same break on each run. The noise hits all draw from this one
    // generator, so adding, removing or reordering them changes the samples of those that follow.
    noise.state = 9021;
    auto on = [](std::size_t s, std::initializer_list<std::size_t> steps) {
        return std::find(steps.begin(), steps.end(), s) != steps.end();
    };
    for (std::size_t s = 0; s < 32; ++s) {
        const std::size_t at = s * step;
        if (on(s, {0, 10, 16, 26}))
            add_sound(out, at, 10844, [](double t) { return 0.95 * std::sin(kTwoPiD * 52.0 * t) * std::exp(-24.0 * t); });
        if (on(s, {4, 12, 20, 28}))
            add_sound(out, at, 5422, [&](double t) {
                return 0.5 * noise.next() * std::exp(-30.0 * t) + 0.3 * std::sin(kTwoPiD * 190.0 * t) * std::exp(-40.0 * t);
            });
        add_sound(out, at, 2711, [&](double t) { return 0.22 * noise.next() * std::exp(-90.0 * t); });
    }
    return out;
}

// Notes start every 0.4 s and last 0.8 s, so each rings on under the next one; the last is cut
// halfway by the end of the loop. The numbers are MIDI notes, with 69 at 440 Hz.
std::vector<float> melodic_phrase() {
    std::vector<float> out(141120, 0.0f);
    constexpr int notes[8] = {62, 65, 69, 74, 72, 69, 65, 62};
    for (std::size_t i = 0; i < 8; ++i) {
        const double f = 440.0 * std::exp2((notes[i] - 69) / 12.0);
        add_sound(out, i * 17640, 35280, [f](double t) {
            const double th = kTwoPiD * f * t;
            return 0.25 * std::exp(-4.5 * t) *
                   (std::sin(th) + 0.5 * std::sin(2 * th) + std::sin(3 * th) / 3 + 0.25 * std::sin(4 * th) + std::sin(5 * th) / 5);
        });
    }
    return out;
}

// Each note lasts three start intervals, so up to three sound together. The second partial, at
// 2.76 times the pitch, is not a whole multiple, which gives the metallic ring.
std::vector<float> bell_arp() {
    std::vector<float> out(141120, 0.0f);
    constexpr double freqs[6] = {587.33, 739.99, 880, 1174.66, 880, 739.99};
    constexpr std::size_t starts[6] = {0, 23372, 46744, 70116, 93488, 116860};
    for (std::size_t i = 0; i < 6; ++i) {
        const double f = freqs[i];
        add_sound(out, starts[i], 70116, [f](double t) {
            return 0.3 * std::sin(kTwoPiD * f * t) * std::exp(-2.2 * t) +
                   0.12 * std::sin(kTwoPiD * 2.76 * f * t) * std::exp(-2.2 * t);
        });
    }
    return out;
}

// Collects half-open ranges of at least 64 samples that stay below the threshold. They come out in
// rising order without overlap, as the binary search in run_at requires.
std::vector<SliceboxLoops::Run> quiet_runs(const std::vector<float>& x) {
    constexpr float kQuiet = 0.02f;
    constexpr std::size_t kShortest = 64;
    std::vector<SliceboxLoops::Run> runs;
    std::size_t begin = 0;
    // The extra turn at i == x.size() closes a run that reaches the end of the loop.
    for (std::size_t i = 0; i <= x.size(); ++i) {
        if (i < x.size() && std::fabs(x[i]) < kQuiet) continue;
        if (i - begin >= kShortest) runs.push_back({std::uint32_t(begin), std::uint32_t(i)});
        begin = i + 1;
    }
    return runs;
}

// The quiet run that holds sample i, if any.
const SliceboxLoops::Run* run_at(const std::vector<SliceboxLoops::Run>& runs, std::uint32_t i) {
    // Finds the first run that ends after i; as the runs are sorted, no other can hold it. The
    // second test rejects an i that falls in the loud stretch before that run.
    auto it = std::upper_bound(runs.begin(), runs.end(), i, [](std::uint32_t v, const auto& r) { return v < r.end; });
    return it != runs.end() && it->begin <= i ? &*it : nullptr;
}

}  // namespace

const SliceboxLoops& slicebox_loops() {
    // The static is built once, on the first call, and lives until the program ends. The
    // constructor makes that call, so the synthesis is done before an engine renders.
    static const std::unique_ptr<SliceboxLoops> loops = [] {
        auto l = std::make_unique<SliceboxLoops>();
        l->samples[0] = breakbeat();
        l->samples[1] = melodic_phrase();
        l->samples[2] = bell_arp();
        for (std::size_t i = 0; i < 3; ++i) l->quiet[i] = quiet_runs(l->samples[i]);
        return l;
    }();
    return *loops;
}

Slicebox::Slicebox() : PresetTableEngine(kSliceboxParamSpecs, kSliceboxPresets), loops_(&slicebox_loops()) {
    recompute_slice_points();
}

// The 3 must equal the number of loops built above, because the result indexes the samples, their
// quiet runs and the slice points.
unsigned Slicebox::selected_loop() const { return voicekit::choice_index(values_[SourceLoop], 3); }

void Slicebox::recompute_slice_points() {
    const float rounded = std::round(values_[SliceCount]);
    const std::size_t n = std::size_t(clamped(rounded, 2.0f, float(max_slices)));
    const unsigned loop = selected_loop();
    const std::uint64_t len = loops_->samples[loop].size();
    SlicePoints& sp = slices_[loop];
    // Multiplying before dividing spreads the remainder over the slices and makes the last point
    // the loop's exact length. For 173489 samples in 16 slices the points are 0, 10843, 21686 and
    // so on.
    for (std::size_t i = 0; i <= n; ++i) sp.points[i] = std::uint32_t(i * len / n);
    sp.count = n + 1;
    // A stutter holds the head still for half of each cycle and then plays on from there: held in
    // a gap between the break's hits, a slice whose sound starts later than half a cycle never
    // sounded. The hold moves to the quiet sample next to the sound (two samples, so the held read
    // stays quiet at any pitch step up to 2).
    const auto& runs = loops_->quiet[loop];
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint32_t s = sp.points[i], e = sp.points[i + 1];
        sp.hold_forward[i] = float(s);
        sp.hold_reversed[i] = float(e) - 1.0f;
        // Slices this short keep the plain hold points set just above: the first sample, or the
        // last one when reversed.
        if (e <= s + 4) continue;
        // With a slice from 1000 to 2000 and a quiet run from 900 to 1500, the hold moves to 1498.
        // A run that covers the whole slice leaves the default in place.
        if (const auto* r = run_at(runs, s); r && r->end < e) sp.hold_forward[i] = float(std::max(s, r->end - 2));
        if (const auto* r = run_at(runs, e - 1); r && r->begin > s) sp.hold_reversed[i] = float(std::min(e - 1, r->begin + 1));
    }
}

void Slicebox::set_param(std::size_t index, float value) {
    if (!store_param(index, value)) return;
    // The other parameters do not move the slice points, so they skip the work.
    if (index == SourceLoop || index == SliceCount) recompute_slice_points();
}

void Slicebox::load_preset(std::size_t index) {
    if (index >= preset_count()) return;
    PresetTableEngine::load_preset(index);
    // A preset can change the loop and the slice count together, so the points are worked out
    // after its values are in place.
    recompute_slice_points();
}

void Slicebox::stop_all_voices() {
    for (auto& v : voices_) v.active = false;
}

void Slicebox::note_on(std::uint8_t note, std::uint8_t velocity) {
    const SlicePoints& sp = slices_[selected_loop()];
    // At least 1, since it is used as a divisor below.
    const unsigned c = unsigned(std::max<std::size_t>(sp.count > 0 ? sp.count - 1 : 0, 1));
    // Key 36 plays the first slice, and so do all keys below it. Higher keys wrap round: with 16
    // slices, key 60 gives 24 and then slice 8.
    unsigned slice = note > 36 ? unsigned(note - 36) : 0u;
    if (slice >= c) slice %= c;

    Voice& v = voices_[voicekit::choose_voice(voices_)];
    v.active = true;
    v.slice = slice;
    v.note = note;
    v.velocity_gain = voicekit::velocity_gain(velocity);
    v.age = 0.0f;
    v.level = 0.0f;
    v.direction = 1.0f;

    auto point = [&](std::size_t i) { return i < sp.count ? float(sp.points[i]) : 0.0f; };
    const float s = point(slice), e = point(slice + 1);
    const float offset = values_[StartOffset];
    // The threshold is a fixed figure per slice, not a random draw, so a slice goes the same way
    // each time at the same setting. Slices 0 to 3 have 0.3, 0.0, 0.7 and 0.4; at 0.5 all of these
    // but slice 2 are reversed. At 0 none is, and at 1 all are.
    if (values_[ReverseChance] > float((7 * slice + 3) % 10) / 10.0f) {
        v.direction = -1.0f;
        // Reversed playback starts on the last sample and the offset moves it back by a fraction
        // of the slice, while the forward case below shifts by up to 100 samples whatever the
        // slice length.
        v.position = std::max(e - (std::floor(offset * (e - s)) + 1.0f), 0.0f);
    } else {
        v.position = double(s + 100.0f * offset);
    }
    // Eight neighbouring slices spread from left to right: slice 0 sits at -PanSpread and slice 7
    // at +PanSpread.
    v.pan = (float(slice % 8) / 7.0f - 0.5f) * 2.0f * values_[PanSpread];
}

// Voice by voice over the block, each voice adding its frames to the sums in voice order (the
// order of the frame loop).
std::size_t Slicebox::render_block(float sample_rate, float* left, float* right, std::size_t frames) {
    std::fill_n(left, frames, 0.0f);
    std::fill_n(right, frames, 0.0f);
    if (voicekit::any_active(voices_)) {
        const float sr = sample_rate > 0.0f ? sample_rate : 44100.0f;
        const float dt = 1.0f / sr;
        const std::vector<float>& loop = loops_->samples[selected_loop()];
        const SlicePoints& sp = slices_[selected_loop()];
        // The loops are recorded at 44100 Hz: one output frame covers 44100 / sr of their samples.
        const double step = double(std::exp2(values_[SlicePitch] / 12.0f)) * (44100.0 / double(sr));
        // From full level the fade lasts Gate x SliceDecay / 0.6 seconds, so 0.5 and 0.6 give half
        // a second. The floors keep the divisor above zero.
        const float decay_step = 0.6f * dt / (at_least(values_[Gate], 0.05f) * at_least(values_[SliceDecay], 0.01f));
        const float attack = at_least(values_[Attack], 0.0005f);
        const float stutter = values_[Stutter];
        const float stutter_rate = 24.0f * stutter + 4.0f;
        // Coefficients are the same for all voices and are computed once here; each voice copies
        // them into its own filter, which keeps its own memory.
        dsp::SafeBiquad lp;
        {
            const float w = kTwoPi * clamped(values_[Filter], 20.0f, 0.49f * sr) / sr;
            voicekit::set_lowpass(lp, w, std::sin(w) / (2.0f * at_least(values_[Resonance], 0.1f)));
        }
        const float drive = values_[Drive];
        const float drive_in = 8.0f * drive + 1.0f, drive_out = 1.0f / (drive + 1.0f);
        const float crush = values_[Bitcrush];
        const float crush_steps = 60.0f * (1.0f - crush) + 3.0f;
        const float swing = 40.0f * values_[SwingShift];
        const bool grain = values_[GrainStack] > 0.5f;
        const float gain = values_[Level] * 1.4f;
        const std::size_t last = loop.empty() ? 0 : loop.size() - 1;

        for (auto& v : voices_) {
            if (!v.active) continue;
            const float pan = clamped(v.pan, -1.0f, 1.0f);
            const float pl = pan > 0.0f ? 1.0f - pan : 1.0f;
            const float pr = pan < 0.0f ? 1.0f + pan : 1.0f;
            const bool reversed = v.direction < 0.0f;
            for (std::size_t i = 0; i < frames; ++i) {
                v.age += dt;
                // Level follows age during the attack and then falls from wherever the attack left
                // it.
                if (v.age < attack)
                    v.level = v.age / attack;
                else
                    v.level = std::max(v.level - decay_step, 0.0f);
                if (!(v.level > 0.0f)) {
                    v.active = false;
                    break;
                }
                if (sp.count < 2) continue;
                // A sounding voice may hold a slice number that no longer exists after the count
                // was lowered; it then reads the last slice.
                const float s = float(sp.points[std::min<std::size_t>(v.slice, sp.count - 2)]);
                const float e = float(sp.points[std::min<std::size_t>(v.slice + 1, sp.count - 1)]);
                if (e <= s) continue;

                if (stutter > 0.01f && voicekit::frac(stutter_rate * v.age) > 0.5f) {
                    const std::size_t k = std::min<std::size_t>(v.slice, sp.count - 2);
                    // The position is pinned again on every frame of the second half of the cycle,
                    // then moved by one step below, so playback goes on from the hold point when
                    // the next cycle begins.
                    v.position = reversed ? sp.hold_reversed[k] : sp.hold_forward[k];
                }
                v.position += step * double(v.direction);
                // Swing shifts where the head reads, not how fast it moves: the offset is never added
                // into the position itself, or it would pile up frame by frame and drag the pitch.
                const double swing_offset = swing != 0.0f ? double(swing * std::sin(2.0f * v.age)) : 0.0;
                double p = v.position + swing_offset;
                if (p >= e) {
                    // With grains on, a forward voice that reaches the end jumps back to the start
                    // during the first quarter of each half second of its age, and ends otherwise.
                    // The reversed case below wraps at any time.
                    if (grain && voicekit::frac(2.0f * v.age) < 0.5f) {
                        p = s;
                    } else {
                        v.active = false;
                        break;
                    }
                } else if (p < s) {
                    if (reversed && grain) {
                        p = e - 1.0f;
                    } else {
                        v.active = false;
                        break;
                    }
                }
                // NaN passes both range tests above, and converting it to an index is undefined,
                // so the voice ends here.
                if (!std::isfinite(p)) {
                    v.active = false;
                    break;
                }
                // The swing offset is taken out again, which keeps a wrapped position correct
                // without storing the offset.
                v.position = p - swing_offset;
                const std::size_t i0 = std::min(std::size_t(p), last);
                const std::size_t i1 = std::min(i0 + 1, last);
                const float frac = float(p - std::floor(p));
                float y = loop[i0] + (loop[i1] - loop[i0]) * frac;

                voicekit::copy_coefficients(v.biquad, lp);
                y = v.biquad.process(y);
                if (drive > 0.001f) y = std::tanh(y * drive_in) * drive_out;
                // Rounds to a grid that gets coarser with Bitcrush: 33 steps per unit at 0.5 and 3
                // at full setting.
                if (crush > 0.001f) y = std::round(y * crush_steps) / crush_steps;

                const float out = y * v.level * v.velocity_gain * gain;
                if (!std::isfinite(out * pl) || !std::isfinite(out * pr)) {
                    v.active = false;
                    // The filter memory may hold the bad value, so it is cleared before the voice
                    // can be used for another note.
                    v.biquad.clear();
                    break;
                }
                left[i] += out * pl;
                right[i] += out * pr;
            }
        }
    }
    // A frame without a sounding voice sums to 0, which finish_finite_frame passes as it is.
    for (std::size_t i = 0; i < frames; ++i) {
        const StereoFrame f = finish_finite_frame(left[i], right[i]);
        left[i] = f.left;
        right[i] = f.right;
    }
    return frames;  // every frame is finite
}

MacroKnobs Slicebox::macro_knobs() const {
    // Slice count is divided by 64 to sit on the same scale as the others, so 16 slices show as
    // 0.25.
    return make_macro_knobs({{"Slices", values_[SliceCount] / 64.0f},
            {"Stutter", values_[Stutter]},
            {"Gate", values_[Gate]},
            {"Reverse", values_[ReverseChance]}});
}

}  // namespace lyrabox
