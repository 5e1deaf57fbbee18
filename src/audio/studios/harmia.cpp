#include "audio/studios/harmia.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "audio/dsp/adsr_hold.h"
#include "audio/dsp/lane_list.h"
#include "audio/dsp/safe_biquad.h"
#include "audio/dsp/voice_lanes.h"
#include "audio/studios/voice_kit.h"

namespace lyrabox {

using voicekit::at_least;
using voicekit::clamped;
using voicekit::kTwoPi;

namespace {
constexpr std::size_t kChunk = 64;  // frames per lane pass
}  // namespace

Harmia::Harmia() : PresetTableEngine(kHarmiaParamSpecs, kHarmiaPresets) {
    for (Voice& vo : voices_)
        for (std::size_t j = 0; j < max_partials; ++j) vo.pan[j] = 0.0f;
}

unsigned Harmia::partial_count() const {
    // Harmonics Used x 24, rounded, at least 2; the lists hold 24, so larger values play 24.
    const float n = std::round(v(HarmonicsUsed) * 24.0f);
    if (!(n >= 2.0f)) return 2;
    return n >= float(max_partials) ? unsigned(max_partials) : unsigned(n);
}

void Harmia::note_on(std::uint8_t note, std::uint8_t velocity) {
    note = fold_into_midi_range(note);
    Voice& vo = voicekit::claim_voice(voices_, note);
    vo.hz = voicekit::note_hz(float(note));
    vo.velocity_gain = voicekit::velocity_gain(velocity);
    const unsigned n = partial_count();
    vo.partials = std::uint8_t(n);
    for (unsigned j = 0; j < n; ++j) {
        vo.phase[j] = 0.13f * float(j);
        vo.drift[j] = float((37 * j + 11) % 100) / 100.0f;
        vo.pan[j] = float(j % 7) / 6.0f - 0.5f;
    }
    voicekit::start_envelope(vo.env, v(Attack), v(Decay), v(Sustain), v(Release));
}

void Harmia::release_note(std::uint8_t note) { voicekit::release_envelopes(voices_, note, &Voice::env); }

void Harmia::stop_all_voices() { voicekit::stop_voices(voices_, &Voice::env); }

const Harmia::Spectrum& Harmia::spectrum(float sr) {
    Spectrum& c = spectrum_;
    if (c.valid && std::memcmp(&c.rate, &sr, sizeof sr) == 0 &&
        std::memcmp(c.values.data(), values_.data(), sizeof c.values) == 0)
        return c;
    c.valid = true;
    c.rate = sr;
    c.values = values_;

    // The spectral envelope over this frame's partials; the others stay silent.
    const unsigned n = partial_count();
    const float nf = float(n);
    const float w = at_least(v(PeakWidth), 0.02f);
    const float peak_gain = 1.6f * v(PeakGain), peak_pos = v(PeakPosition);
    const float base = 1.0f - 0.85f * v(SpectralTilt);
    const float bias = 0.6f * v(OddEvenBias);
    for (unsigned j = 0; j < max_partials; ++j) {
        if (j >= n) {
            c.gains[j] = 0.0f;
            continue;
        }
        const float z = (float(j) / nf - peak_pos) / w;
        const float b = (j % 2 == 0) ? -bias : bias;
        const float g = (1.0f + b) * (peak_gain * std::exp(-(z * z)) + base);
        c.gains[j] = g > 0.0f ? g : 0.0f;  // NaN gives 0 as well
    }

    // The formant sections (both start from rest each frame) and the noise bed's band.
    const float mix = v(FormantMix);
    c.formant1 = c.formant2 = dsp::SafeBiquad{};
    if (mix > 0.001f) {
        const float q = at_least(v(FormantResonance), 0.1f);
        const float top = 0.49f * sr;
        auto section = [&](float section_hz, float db) {
            section_hz = at_least(std::min(section_hz, top), 20.0f);
            const float w = kTwoPi * section_hz / sr;
            dsp::SafeBiquad s;
            s.set_peaking(w, std::sin(w) / (2.0f * q), std::pow(10.0f, db / 40.0f));
            return s;
        };
        c.formant1 = section(700.0f + 900.0f * mix, 12.0f * mix);
        c.formant2 = section(1900.0f + 1300.0f * mix, 9.0f * mix);
    }
    c.bed_alpha = 0.0f;
    if (v(NoiseBed) > 0.001f) {
        const float bed_hz = std::min(at_least(300.0f + 5000.0f * v(NoiseTone), 20.0f), 0.49f * sr);
        c.bed_alpha = std::sin(kTwoPi * bed_hz / sr) / 2.4f;
    }
    return c;
}

std::size_t Harmia::render_block(float sample_rate, float* left, float* right, std::size_t frames) {
    for (std::size_t done = 0; done < frames;) {
        const std::size_t n = std::min(kChunk, frames - done);
        render_chunk(sample_rate, left + done, right + done, n);
        done += n;
    }
    return frames;  // every frame is finite
}

// The eight voices one per lane, partial by partial: each lane takes the steps of one voice's frame,
// its partials summed in their order, and a voice that stops part way keeps the state it stopped
// with. The spectral gains depend on the parameters alone, so they are worked out once per pass.
LYRABOX_AVX2_CLONES void Harmia::render_chunk(float sample_rate, float* left, float* right, std::size_t frames) {
    using namespace dsp;
    // With no voice the spectral gains, formant and noise bed have nothing to act on.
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
    const float tremolo_depth = v(TremoloDepth), tremolo_rate = v(TremoloRate);

    const unsigned n = partial_count();
    const float nf = float(n);
    const Spectrum& sp = spectrum(sr);
    const float* gains = sp.gains;
    const float norm = 0.55f / std::sqrt(nf);
    const float limit = 0.45f * sr;
    const float stretch = 0.15f * v(SpectralStretch);
    const float inharm = 0.03f * v(Inharmonicity);
    const float drift_amount = 0.004f * v(PhaseDrift);
    const float shimmer = v(Shimmer);
    const bool shimmering = shimmer > 0.001f;
    const float stereo = v(StereoDecay);
    const float unison = v(UnisonDetune);

    // Per partial and voice: the phase step, whether it may sound (in this frame's list and the
    // voice's own, gain above the floor, below the frequency limit) and its stereo weights.
    Int8 run;
    Float8 age, velocity_gain, count, unison_rate;
    Float8 phase[max_partials], step[max_partials], weight_left[max_partials], weight_right[max_partials];
    Int8 on[max_partials];
    float shimmer_rate[max_partials], shimmer_depth[max_partials];
    unsigned longest = 0;  // partials any voice sums
    for (std::size_t l = 0; l < kLanes; ++l) {
        const Voice& vo = voices_[l];
        run[l] = vo.active ? -1 : 0;
        age[l] = vo.age;
        velocity_gain[l] = vo.velocity_gain;
        const unsigned c = n < vo.partials ? n : vo.partials;
        count[l] = float(c);
        if (vo.active && c > longest) longest = c;
        unison_rate[l] = vo.hz * (1.0f + 0.004f * unison);
    }
    // Idle voices keep their phases and sum nothing, so only the sounding ones need the rest.
    const LaneList sounding_lanes(run);
    const std::size_t* active = sounding_lanes.lane;
    const std::size_t active_count = sounding_lanes.count;
    // With half the voices or fewer sounding, each voice's partials go eight to a vector instead
    // (lanes of idle voices would be half the work): the same steps, the partials of a voice
    // summed lane by lane and then across the lanes.
    constexpr std::size_t kGroups = max_partials / kLanes;
    const bool by_voice = active_count <= kLanes / 2;
    const std::size_t groups = (longest + kLanes - 1) / kLanes;

    float harmonic[max_partials];
    bool audible[max_partials];
    for (unsigned j = 0; j < max_partials; ++j) {
        const float jf = float(j);
        const bool shimmers = shimmering && j > n / 2;
        harmonic[j] = (jf + 1.0f) * (1.0f + stretch * jf) * (1.0f + inharm * jf * jf);
        audible[j] = j < n && gains[j] > 0.0005f;
        shimmer_rate[j] = shimmers ? (0.2f * jf + 3.0f) * 0.15915494309189533577f : 0.0f;  // in cycles
        shimmer_depth[j] = shimmers ? shimmer : 0.0f;
    }
    if (!by_voice)
        for (unsigned j = 0; j < max_partials; ++j) {
            const float jf = float(j);
            on[j] = int8(0);
            step[j] = weight_left[j] = weight_right[j] = float8(0.0f);
            for (std::size_t l = 0; l < kLanes; ++l) phase[j][l] = voices_[l].phase[j];
            for (std::size_t k = 0; k < active_count; ++k) {
                const std::size_t l = active[k];
                const Voice& vo = voices_[l];
                const float f = harmonic[j] * vo.hz * (1.0f + drift_amount * (vo.drift[j] - 0.5f));
                on[j][l] = (audible[j] & (f <= limit) & (jf < count[l])) ? -1 : 0;
                step[j][l] = f * dt;
                const float o = vo.pan[j] * stereo;
                weight_left[j][l] = o >= 0.0f ? 1.0f - 0.6f * o : 1.0f;
                weight_right[j][l] = o < 0.0f ? 1.0f + 0.6f * o : 1.0f;
            }
        }
    AdsrLanes env;
    env.load(voices_, &Voice::env, dt);
    // A running lane that holds its sustain level holds it for the whole pass.
    const bool held = all_held(env, run);

    struct VoicePartials {
        Float8 phase[kGroups], step[kGroups], weight_left[kGroups], weight_right[kGroups];
        Int8 on[kGroups], summed[kGroups];
    };
    VoicePartials packed[kLanes / 2];
    Float8 group_gain[kGroups], group_shimmer_rate[kGroups], group_shimmer_depth[kGroups];
    bool group_shimmers[kGroups] = {};
    if (by_voice) {
        // The same values as the lane form's, eight partials of a voice at a time.
        Float8 group_harmonic[kGroups], group_index[kGroups];
        Int8 group_audible[kGroups];
        for (std::size_t g = 0; g < kGroups; ++g)
            for (std::size_t q = 0; q < kLanes; ++q) {
                const std::size_t j = g * kLanes + q;
                group_gain[g][q] = gains[j];
                group_shimmer_rate[g][q] = shimmer_rate[j];
                group_shimmer_depth[g][q] = shimmer_depth[j];
                group_shimmers[g] |= shimmer_depth[j] != 0.0f;
                group_harmonic[g][q] = harmonic[j];
                group_index[g][q] = float(j);
                group_audible[g][q] = audible[j] ? -1 : 0;
            }
        auto load = [](const float* from) __attribute__((always_inline)) {
            Float8 x;
            std::memcpy(&x, from, sizeof x);
            return x;
        };
        for (std::size_t a = 0; a < active_count; ++a) {
            const std::size_t l = active[a];
            const Voice& vo = voices_[l];
            VoicePartials& vp = packed[a];
            const Float8 voice_count = float8(count[l]);
            for (std::size_t g = 0; g < kGroups; ++g) {
                const Float8 f = group_harmonic[g] * vo.hz * (1.0f + drift_amount * (load(vo.drift + g * kLanes) - 0.5f));
                vp.summed[g] = group_index[g] < voice_count;
                vp.on[g] = group_audible[g] & (f <= limit) & vp.summed[g];
                vp.step[g] = f * dt;
                vp.phase[g] = load(vo.phase + g * kLanes);
                const Float8 o = load(vo.pan + g * kLanes) * stereo;
                vp.weight_left[g] = select(o >= 0.0f, 1.0f - 0.6f * o, float8(1.0f));
                vp.weight_right[g] = select(o < 0.0f, 1.0f + 0.6f * o, float8(1.0f));
            }
        }
    }

    float voice_left[kChunk], voice_right[kChunk];
    bool sounding[kChunk];
    for (std::size_t i = 0; i < frames; ++i) {
        sounding[i] = any_lane(run);
        if (!sounding[i]) continue;
        float t = 1.0f;
        if (tremolo_depth > 0.001f) t = 1.0f + 0.5f * tremolo_depth * std::sin(frac_fast(tremolo_rate * sum_in_order(age)));

        age = select(run, age + dt, age);
        const Float8 e = step_or_hold(env, run, held);
        run &= ~(e <= 0.0f);

        Float8 sl = float8(0.0f), sr_sum = float8(0.0f);
        if (by_voice) {
            // The left sums of the voices in lanes 0..3, the right ones in 4..7, summed across at once.
            Float8 sums[kLanes];
            // The shimmer factors depend on the voice's age alone: voices struck together share them.
            Float8 shimmer_factor[kGroups];
            float shimmer_age = std::numeric_limits<float>::quiet_NaN();
            for (std::size_t a = 0; a < kLanes / 2; ++a) {
                sums[a] = sums[a + kLanes / 2] = float8(0.0f);
                if (a >= active_count || !run[active[a]]) continue;
                const std::size_t l = active[a];
                VoicePartials& vp = packed[a];
                if (!(age[l] == shimmer_age)) {
                    shimmer_age = age[l];
                    const Float8 voice_age = float8(age[l]);
                    for (std::size_t g = 0; g < groups; ++g)
                        if (group_shimmers[g])
                            shimmer_factor[g] = 1.0f + group_shimmer_depth[g] * sin_turns_near(group_shimmer_rate[g] * voice_age);
                }
                Float8 pl = float8(0.0f), pr = float8(0.0f);
                for (std::size_t g = 0; g < groups; ++g) {
                    Float8 ph = vp.phase[g] + vp.step[g];
                    ph = select(ph >= 1.0f, ph - 1.0f, ph);
                    vp.phase[g] = select(vp.on[g], ph, vp.phase[g]);
                    Float8 a_g = masked(vp.on[g], group_gain[g] * sin_turns_near(vp.phase[g]));
                    if (group_shimmers[g]) a_g *= shimmer_factor[g];
                    pl += masked(vp.summed[g], a_g * vp.weight_left[g]);
                    pr += masked(vp.summed[g], a_g * vp.weight_right[g]);
                }
                sums[a] = pl;
                sums[a + kLanes / 2] = pr;
            }
            const Float8 across = horizontal_sums(sums);
            for (std::size_t a = 0; a < active_count; ++a) {
                sl[active[a]] = across[a];
                sr_sum[active[a]] = across[a + kLanes / 2];
            }
        }
        if (!by_voice) {
            // Partial j goes into part j % 8 and the parts are added pairwise: the by-voice form's order,
            // so a pass gives the same samples whichever form the count of sounding voices picks.
            Float8 part_l[kLanes], part_r[kLanes];
            for (std::size_t q = 0; q < kLanes; ++q) part_l[q] = part_r[q] = float8(0.0f);
            for (std::size_t g = 0; g < groups; ++g) {
#pragma GCC unroll 8
                for (std::size_t q = 0; q < kLanes; ++q) {
                    const std::size_t j = g * kLanes + q;
                    if (j >= longest) break;
                    const Int8 moves = run & on[j];
                    Float8 ph = phase[j] + step[j];
                    ph = select(ph >= 1.0f, ph - 1.0f, ph);
                    phase[j] = select(moves, ph, phase[j]);
                    Float8 a = masked(on[j], gains[j] * sin_turns_near(phase[j]));
                    if (shimmer_depth[j] != 0.0f) a *= 1.0f + shimmer_depth[j] * sin_turns_near(shimmer_rate[j] * age);
                    const Int8 summed = float8(float(j)) < count;
                    part_l[q] += masked(summed, a * weight_left[j]);
                    part_r[q] += masked(summed, a * weight_right[j]);
                }
            }
            sl = ((part_l[0] + part_l[1]) + (part_l[2] + part_l[3])) + ((part_l[4] + part_l[5]) + (part_l[6] + part_l[7]));
            sr_sum = ((part_r[0] + part_r[1]) + (part_r[2] + part_r[3])) + ((part_r[4] + part_r[5]) + (part_r[6] + part_r[7]));
        }
        sl *= norm;
        sr_sum *= norm;
        if (unison > 0.001f) {
            const Float8 u = 0.3f * unison * dsp::sin_turns(frac_fast(unison_rate * age));
            sl += u;
            sr_sum -= u;
        }
        const Float8 gain = e * velocity_gain * t;
        const Float8 out_l = sl * gain, out_r = sr_sum * gain;
        // A bad parameter value reached a voice: reset it and let it go silent.
        const Int8 bad = run & ~(finite_mask(out_l) & finite_mask(out_r));
        if (any_lane(bad)) {
            env.silence(bad);
            if (!by_voice)
                for (unsigned j = 0; j < max_partials; ++j) phase[j] = masked(~bad, phase[j]);
            else
                for (std::size_t a = 0; a < active_count; ++a)
                    if (bad[active[a]])
                        for (std::size_t g = 0; g < kGroups; ++g) packed[a].phase[g] = float8(0.0f);
            run &= ~bad;
        }
        voice_left[i] = sounding_lanes.sum_in_order(masked(run, out_l));
        voice_right[i] = sounding_lanes.sum_in_order(masked(run, out_r));
    }

    for (std::size_t l = 0; l < kLanes; ++l) {
        Voice& vo = voices_[l];
        vo.active = run[l] != 0;
        vo.age = age[l];
        if (!by_voice)
            for (unsigned j = 0; j < max_partials; ++j) vo.phase[j] = phase[j][l];
    }
    if (by_voice)  // the other voices' phases stood still
        for (std::size_t a = 0; a < active_count; ++a)
            std::memcpy(voices_[active[a]].phase, packed[a].phase, sizeof packed[a].phase);
    env.store(voices_, &Voice::env);

    // The formant sections depend on the parameters only; both start from rest each frame.
    const float mix = v(FormantMix);
    const dsp::SafeBiquad& s1 = sp.formant1;
    const dsp::SafeBiquad& s2 = sp.formant2;
    const float bed = v(NoiseBed);
    const float bed_alpha = sp.bed_alpha;
    auto finite = [](float x) { return std::isfinite(x) ? x : 0.0f; };
    for (std::size_t i = 0; i < frames; ++i) {
        if (!sounding[i]) {
            const StereoFrame f = finish_frame(0.0f, 0.0f);
            left[i] = f.left;
            right[i] = f.right;
            continue;
        }
        float l = voice_left[i], r = voice_right[i];
        if (mix > 0.001f) {
            // The right sample sees the left one as its previous input.
            const float yl = finite(s1.b0 * l);
            const float zl = finite(s2.b0 * yl);
            const float yr = finite(s1.b0 * r + s1.b1 * l - s1.a1 * yl);
            const float zr = finite(s2.b0 * yr + s2.b1 * yl - s2.a1 * zl);
            l = zl;
            r = zr;
        }
        if (bed > 0.001f) {
            const float n_val = noise_.next();
            float y = n_val * bed_alpha / (1.0f + bed_alpha);
            if (!std::isfinite(y)) y = 0.0f;
            const float vb = 0.5f * bed * y;
            l += vb;
            r += 0.9f * vb;
        }
        const StereoFrame f = finish_finite_frame(l, r) * 0.5f;
        left[i] = f.left;
        right[i] = f.right;
    }
}

MacroKnobs Harmia::macro_knobs() const {
    return make_macro_knobs({{"Harmonics", v(HarmonicsUsed)}, {"Peak", v(PeakPosition)}, {"Drift", v(PhaseDrift)},
            {"Formant", v(FormantMix)}});
}

}  // namespace lyrabox
