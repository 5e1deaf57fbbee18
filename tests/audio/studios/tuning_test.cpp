// Every preset of every pitched studio plays in tune across its range: within 10 cents of the note
// (shifted by the preset's own Octave, Master Tune and Koma Shift), at 48 kHz and 44.1 kHz.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "audio/studios/studio_factory.h"
#include "common/signal_analysis.h"
#include "project/enums.h"

namespace {

using lyrabox::StudioKind;

struct Row {
    StudioKind kind;
    int lowest, highest;  // the played range
    bool series;          // measured by its harmonics (else by its strongest octave partial)
    float from;           // seconds: past the attack and glide, or soon after a pluck that dies fast
};

// Sygnus is left out: its presets are FM spectra whose sidebands form no harmonic series (ratios
// such as 2.28, 3.02 and 7.02), so they have no fundamental to hold to 10 cents. Slicebox maps
// notes to slices of its loops, not to pitches. The partials of Harmia's resynthesis, KeyForge's
// stiff strings and the plucked loops of Sazra and Riffer lie off the harmonic series on purpose
// (stretch, stiffness, the loop filter's dispersion), so those are heard by their lowest partial.
// Riffer's neck runs from the open low E to fret 19 of the high E, Sazra's string from 28 up to
// where its line grows too short (note 93).
const Row kRows[] = {
    {StudioKind::Fluxa, 28, 100, true, 0.15f},     {StudioKind::Harmia, 28, 100, false, 0.15f},
    {StudioKind::Savor, 28, 100, true, 0.15f},     {StudioKind::Phazor, 28, 100, true, 0.15f},
    {StudioKind::Biotox, 28, 100, true, 0.15f},    {StudioKind::Zororu, 28, 100, true, 0.15f},
    {StudioKind::ZororuExo, 28, 100, true, 0.15f}, {StudioKind::Waveloom, 28, 100, true, 0.15f},
    {StudioKind::KeyForge, 21, 108, false, 0.05f}, {StudioKind::Sazra, 28, 93, false, 0.03f},
    {StudioKind::Riffer, 40, 83, false, 0.03f},
};

// Semitones a preset moves its notes by.
double preset_shift(const lyrabox::StudioEngine& e, std::size_t preset) {
    const auto specs = e.param_specs();
    const auto values = *e.preset_values(preset);
    double shift = 0.0;
    for (std::size_t i = 0; i < specs.size(); ++i) {
        if (specs[i].name == "Master Tune" || specs[i].name == "Koma Shift") shift += values[i];
        if (specs[i].name == "Octave") shift += 12.0 * values[i];
    }
    return shift;
}

class StudioTuning : public testing::TestWithParam<Row> {};

TEST_P(StudioTuning, EveryPresetPlaysInTuneAcrossItsRange) {
    const Row row = GetParam();
    const struct {
        float sr;
        int stride;
    } runs[] = {{48000.0f, 2}, {44100.0f, 7}};  // every other note, and a coarser pass at 44.1 kHz
    auto e = lyrabox::new_studio_engine(row.kind);
    for (const auto& run : runs) {
        for (std::size_t preset = 0; preset < e->preset_count(); ++preset) {
            const double shift = preset_shift(*e, preset);
            for (int note = row.lowest; note <= row.highest; note += run.stride) {
                e->load_preset(preset);
                e->note_on(std::uint8_t(note), 100);
                e->finish_pending_work();
                const double hz = 440.0 * std::exp2((note + shift - 69.0) / 12.0);
                // Long enough to tell partials 45 cents apart at the bottom of the range.
                const double seconds = std::clamp(100.0 / hz, 0.4, 5.0);
                const std::size_t from = std::size_t(row.from * run.sr), frames = std::size_t(seconds * run.sr);
                std::vector<float> x(from + frames);
                for (auto& v : x) {
                    const lyrabox::StereoFrame f = e->render_frame(run.sr);
                    v = 0.5f * (f.left + f.right);
                }
                ASSERT_GT(testkit::rms(x, from), 1e-5) << e->preset_name(preset) << " note " << note << " is silent";
                const auto spectrum = testkit::spectrum(x, run.sr, from, frames);
                EXPECT_NEAR(testkit::tone_cents(spectrum, hz, seconds, row.series), 0.0, 10.0)
                    << lyrabox::variant_name(row.kind) << " " << e->preset_name(preset) << " note " << note << " at "
                    << run.sr;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Studios, StudioTuning, testing::ValuesIn(kRows), [](const auto& info) {
    return std::string(lyrabox::variant_name(info.param.kind));
});

}  // namespace
