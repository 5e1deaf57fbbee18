// The small steady DC of Fluxa, Biotox and Zororu (about 0.01 at RMS 0.05 in some presets) comes
// from their drive stage: a symmetric tanh saturation of an asymmetric waveform (a filtered saw, a
// pulse narrower than half the cycle) has a mean of its own. It is the sound the formulas give,
// so it stays; these tests pin down the cause.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "audio/studios/biotox.h"
#include "audio/studios/fluxa.h"
#include "audio/studios/render_probe.h"
#include "audio/studios/zororu.h"

namespace {

double mean_of(const std::vector<float>& x, std::size_t from) {
    double s = 0.0;
    for (std::size_t i = from; i < x.size(); ++i) s += x[i];
    return s / double(x.size() - from);
}

double held_note_dc(lyrabox::StudioEngine& e, std::size_t preset, std::size_t drive, float drive_value) {
    e.load_preset(preset);
    e.set_param(drive, drive_value);
    e.note_on(60, 100);
    return mean_of(probe::render(e, 48000 * 3, 48000.0f).left, 48000);
}

}  // namespace

TEST(DriveDc, TheOffsetComesAndGoesWithTheDriveStage) {
    lyrabox::Fluxa fluxa;
    lyrabox::Biotox biotox;
    lyrabox::Zororu zororu(false), exo(true);
    const struct {
        const char* name;
        lyrabox::StudioEngine& engine;
        std::size_t preset, drive;
        float preset_drive;
    } cases[] = {
        {"Fluxa Sub Gravity", fluxa, 0, lyrabox::Fluxa::Drive, 0.35f},
        {"Biotox preset 2", biotox, 2, lyrabox::Biotox::Drive, 0.45f},
        {"Zororu preset 3", zororu, 3, lyrabox::Zororu::Overdrive, 0.55f},
        {"ZororuExo preset 0", exo, 0, lyrabox::Zororu::Overdrive, 0.4f},
    };
    for (const auto& c : cases) {
        EXPECT_GT(std::fabs(held_note_dc(c.engine, c.preset, c.drive, c.preset_drive)), 0.002) << c.name;
        EXPECT_LT(std::fabs(held_note_dc(c.engine, c.preset, c.drive, 0.0f)), 0.0005) << c.name;
    }
}

// Zororu's offset against the formulas themselves, run in double precision: a pulse of width 0.65
// plus saw and sub, the fixed highpass (which leaves no DC), the lowpass, then the overdrive.
TEST(DriveDc, ZororuOffsetIsTheOneItsFormulasGive) {
    constexpr double sr = 48000.0, f = 261.6255653005986, pi = std::numbers::pi;
    lyrabox::Zororu z(false);
    const float values[] = {0.5f, 1.0f, 0.5f, 0.5f, 20.0f, 2000.0f, 1.0f, 0.0f, 0.001f, 0.001f, 1.0f, 0.2f,
                            0.001f, 0.001f, 1.0f, 0.2f, 0.0f, 1.0f, 0.0f, 0.55f, 5.0f, 0.0f, 0.0f, 0.0f};
    for (std::size_t i = 0; i < std::size(values); ++i) z.set_param(i, values[i]);
    z.note_on(60, 127);
    const double engine_dc = mean_of(probe::render(z, std::size_t(2 * sr), float(sr)).left, std::size_t(sr)) / 0.38;

    struct Biquad {
        double b0, b1, b2, a1, a2, x1 = 0, x2 = 0, y1 = 0, y2 = 0;
        double step(double x) {
            const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
            x2 = x1, x1 = x, y2 = y1, y1 = y;
            return y;
        }
    };
    auto design = [&](double fc, double alpha_div, bool high) {
        const double w = 2.0 * pi * fc / sr, c = std::cos(w), a = std::sin(w) / alpha_div, a0 = 1.0 + a;
        const double b = high ? (1.0 + c) / 2.0 / a0 : (1.0 - c) / 2.0 / a0;
        return Biquad{b, high ? -2.0 * b : 2.0 * b, b, -2.0 * c / a0, (1.0 - a) / a0};
    };
    Biquad hp = design(20.0, 1.4, true), lp = design(2000.0, 2.0, false);
    double phase = 0.0, sub = 0.0, sum = 0.0, hp_sum = 0.0;
    const double w = 0.5 + 0.3 * 0.5;
    const std::size_t n = std::size_t(2 * sr);
    for (std::size_t i = 0; i < n; ++i) {
        phase += f / sr;
        if (phase >= 1.0) phase -= 1.0;
        sub += 0.5 * f / sr;
        if (sub >= 1.0) sub -= 1.0;
        const double x = 0.5 * (phase < w ? 0.85 : -0.85) + 0.5 * (2.0 * phase - 1.0) + 0.7 * 0.5 * (sub < 0.5 ? 0.75 : -0.75);
        const double h = hp.step(x);
        const double y = std::tanh(lp.step(h) * (1.0 + 8.0 * 0.55)) / (1.0 + 1.6 * 0.55);
        if (i >= std::size_t(sr)) {
            sum += y;
            hp_sum += h;
        }
    }
    const double formula_dc = sum / double(n - std::size_t(sr));
    EXPECT_LT(std::fabs(hp_sum / double(n - std::size_t(sr))), 1e-3);  // no offset before the drive
    EXPECT_GT(std::fabs(formula_dc), 0.005);
    EXPECT_NEAR(engine_dc, formula_dc, 0.1 * std::fabs(formula_dc));
}
