// Every preset of every pitched studio plays in tune across its range: within 10 cents of the note
// (shifted by the preset's own Octave, Master Tune and Koma Shift), at 48 kHz and 44.1 kHz.
// Sygnus's FM tones are also held to their period wherever they have a clear one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "audio/studios/render_probe.h"
#include "audio/studios/studio_factory.h"
#include "common/signal_analysis.h"
#include "common/sweep.h"
#include "project/enums.h"

namespace {

using lyrabox::StudioKind;

struct Row {
    StudioKind kind;
    int lowest, highest;  // the played range
    bool series;          // measured by its harmonics (else by its strongest octave partial)
    float from;           // seconds: past the attack and glide, or soon after a pluck that dies fast
    bool period = false;  // also by its period, where it has a clear one
};

// Slicebox maps notes to slices of its loops, not to pitches. The partials of Harmia's resynthesis,
// KeyForge's stiff strings and the plucked loops of Sazra and Riffer lie off the harmonic series on
// purpose (stretch, stiffness, the loop filter's dispersion), so those are heard by their lowest
// partial. Riffer's neck runs from the open low E to fret 19 of the high E, Sazra's string from 28
// up to where its line grows too short (note 93).
// Sygnus's operators sit on a grid of the note, half of it or a quarter (ratios 0.5, 1.25, 1.5, 2,
// 3), so its sidebands fall on the harmonics of the note or of an octave or two below it, a few
// cents off where an operator is detuned (the bell's 2.28 adds partials off the series that carry
// no pitch). Two cues must agree there: the harmonics, and the period the ear follows where
// sidebands crowd too close to be heard apart. A carrier detuned against its modulators passes on
// the period at low notes, its sidebands pairing off either side of each harmonic, and is sharp
// higher up, where its own partial stands alone; a detuned modulator throws most sidebands the
// same way, and the period with them.
const Row kRows[] = {
    {StudioKind::Fluxa, 28, 100, true, 0.15f},     {StudioKind::Harmia, 28, 100, false, 0.15f},
    {StudioKind::Savor, 28, 100, true, 0.15f},     {StudioKind::Phazor, 28, 100, true, 0.15f},
    {StudioKind::Biotox, 28, 100, true, 0.15f},    {StudioKind::Zororu, 28, 100, true, 0.15f},
    {StudioKind::ZororuExo, 28, 100, true, 0.15f}, {StudioKind::Waveloom, 28, 100, true, 0.15f},
    {StudioKind::KeyForge, 21, 108, false, 0.05f}, {StudioKind::Sazra, 28, 93, false, 0.03f},
    {StudioKind::Riffer, 40, 83, false, 0.03f},    {StudioKind::Sygnus, 28, 100, true, 0.15f, true},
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
    for (const auto& run : testkit::sweep_passes(runs)) {
        for (std::size_t preset = 0; preset < e->preset_count(); ++preset) {
            const double shift = preset_shift(*e, preset);
            for (int note : testkit::sweep_notes(row.lowest, row.highest, run.stride)) {
                e->load_preset(preset);
                e->note_on(std::uint8_t(note), 100);
                e->finish_pending_work();
                const double hz = 440.0 * std::exp2((note + shift - 69.0) / 12.0);
                // Long enough to tell partials 45 cents apart at the bottom of the range.
                const double seconds = std::clamp(100.0 / hz, 0.4, 5.0);
                const std::size_t from = std::size_t(row.from * run.sr), frames = std::size_t(seconds * run.sr);
                const std::vector<float> x = probe::render_mono(*e, from + frames, run.sr);
                ASSERT_GT(testkit::rms(x, from), 1e-5) << e->preset_name(preset) << " note " << note << " is silent";
                const auto spectrum = testkit::spectrum(x, run.sr, from, frames);
                EXPECT_NEAR(testkit::tone_cents(spectrum, hz, seconds, row.series), 0.0, 10.0)
                    << lyrabox::variant_name(row.kind) << " " << e->preset_name(preset) << " note " << note << " at "
                    << run.sr;
                // A clear period: the tone correlates with itself four periods on by a fifth or more
                // (a noisy tone, or a note whose sidebands fold back from Nyquist, has none to hear).
                const testkit::Periodicity p = row.period ? testkit::periodicity(spectrum, hz) : testkit::Periodicity{};
                if (p.clarity >= 0.2) {
                    EXPECT_NEAR(p.cents, 0.0, 10.0) << lyrabox::variant_name(row.kind) << " " << e->preset_name(preset)
                                                    << " note " << note << " at " << run.sr << ": its period";
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Studios, StudioTuning, testing::ValuesIn(kRows), [](const auto& info) {
    return std::string(lyrabox::variant_name(info.param.kind));
});

}  // namespace
