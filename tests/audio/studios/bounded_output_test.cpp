// No in-range setting may make a studio engine run away: over seeded random parameter sets, each
// value drawn inside its descriptor's range, notes of every loudness stay finite and below 4. (A
// runaway, such as Waveloom's filters once reaching 3e38, passes that by far.) Nor may a filter
// ring at Nyquist: with notes far below it, less than a quarter of the energy lies in the top sixth
// of an octave below Nyquist, where nothing but a ringing loop puts much (Savor's filter once
// turned every note into a tone there with its cutoff low). The band is narrower than an octave
// because a high-pass at an in-range cutoff, stretched additive partials and FM sidebands rightly
// put most of a note's energy in the top octave.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "audio/studios/render_probe.h"
#include "audio/studios/studio_factory.h"
#include "common/signal_analysis.h"
#include "common/sweep.h"
#include "project/enums.h"

namespace {

// A small generator of our own, so the sets are the same with every standard library.
struct Draw {
    std::uint64_t s;
    double unit() {
        s = s * 6364136223846793005ull + 1442695040888963407ull;
        return double(s >> 11) * (1.0 / 9007199254740992.0);
    }
};

float in_range(const lyrabox::ParamSpec& info, Draw& d) {
    using lyrabox::ParamKind;
    const double u = d.unit();
    if (info.kind == ParamKind::Choice || info.kind == ParamKind::Steps)
        return float(std::floor(info.min + u * (info.max - info.min + 1.0)));
    if (info.kind == ParamKind::Frequency && info.min > 0.0f)  // frequencies spread by octaves
        return float(info.min * std::pow(double(info.max) / info.min, u));
    return float(info.min + u * (info.max - info.min));
}

}  // namespace

TEST(BoundedOutput, RandomInRangeSettingsNeverRunAway) {
    const int sets = testkit::sweep_count(24);
    constexpr float kRate = 48000.0f;
    constexpr std::size_t kFrames = std::size_t(0.5f * kRate), kLater = std::size_t(0.2f * kRate),
                          kRelease = std::size_t(0.35f * kRate);
    for (lyrabox::StudioKind kind : lyrabox::kAllStudioKinds) {
        Draw d{0x5eed0000u + std::uint64_t(kind)};
        auto e = lyrabox::new_studio_engine(kind);
        const auto specs = e->param_specs();
        for (int set = 0; set < sets; ++set) {
            e->load_preset(std::size_t(set) % e->preset_count());
            std::string values;
            for (std::size_t p = 0; p < specs.size(); ++p) {
                const float v = in_range(specs[p], d);
                e->set_param(p, v);
                values += " " + std::to_string(v);
            }
            // A chord across the range at several loudnesses, a later note, then the releases.
            const std::uint8_t notes[] = {28, 48, 64, 76, 96};
            for (std::size_t i = 0; i < 5; ++i) e->note_on(notes[i], std::uint8_t(20 + 26 * i));
            e->finish_pending_work();
            probe::Stereo out{std::vector<float>(kFrames), std::vector<float>(kFrames)};
            probe::render_into(*e, kRate, out.left.data(), out.right.data(), kLater);
            e->note_on(60, 127);
            e->finish_pending_work();
            probe::render_into(*e, kRate, &out.left[kLater], &out.right[kLater], kRelease - kLater);
            for (std::uint8_t n : notes) e->note_off(n);
            probe::render_into(*e, kRate, &out.left[kRelease], &out.right[kRelease], kFrames - kRelease);
            float peak = 0.0f;
            for (std::size_t f = 0; f < kFrames; ++f) {
                ASSERT_TRUE(std::isfinite(out.left[f]) && std::isfinite(out.right[f]))
                    << lyrabox::variant_name(kind) << " set " << set << ":" << values;
                peak = std::max({peak, std::fabs(out.left[f]), std::fabs(out.right[f])});
            }
            const std::vector<float> mono = probe::mono(out);
            EXPECT_LT(peak, 4.0f) << lyrabox::variant_name(kind) << " set " << set << ":" << values;
            const auto spectrum = testkit::spectrum(mono, kRate, 0, 0, 1 << 15);
            double total = 0.0, top = 0.0;
            for (std::size_t b = 1; b < spectrum.mag.size(); ++b) {
                const double p = spectrum.mag[b] * spectrum.mag[b];
                total += p;
                if (spectrum.freq_of(b) >= 0.45 * kRate) top += p;
            }
            if (total > 1e-12) {
                EXPECT_LT(top / total, 0.25) << lyrabox::variant_name(kind) << " set " << set << ":" << values;
            }
        }
    }
}
