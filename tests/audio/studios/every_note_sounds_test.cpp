// Every preset of every studio sounds at every note across the keyboard: no note comes out more
// than 40 dB below the preset's typical level (Slicebox's "Stutter Edit" once held C4 and a dozen
// other keys in the silent gaps between the break's hits).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "audio/studios/render_probe.h"
#include "audio/studios/studio_factory.h"
#include "common/signal_analysis.h"
#include "common/sweep.h"
#include "project/enums.h"

namespace {

class EveryNoteSounds : public testing::TestWithParam<lyrabox::StudioKind> {};

TEST_P(EveryNoteSounds, OnEveryPreset) {
    constexpr float kRate = 48000.0f;
    auto e = lyrabox::new_studio_engine(GetParam());
    const std::vector<int> notes = testkit::sweep_notes(24, 108, 1);
    for (std::size_t preset = 0; preset < e->preset_count(); ++preset) {
        std::vector<double> levels;
        for (int note : notes) {
            e->load_preset(preset);
            e->note_on(std::uint8_t(note), 100);
            e->finish_pending_work();
            levels.push_back(testkit::rms(probe::render_mono(*e, std::size_t(0.3f * kRate), kRate)));
        }
        std::vector<double> sorted = levels;
        std::sort(sorted.begin(), sorted.end());
        const double typical = sorted[sorted.size() / 2];
        ASSERT_GT(typical, 1e-3) << e->preset_name(preset);
        for (std::size_t i = 0; i < levels.size(); ++i)
            EXPECT_GT(levels[i], 0.01 * typical) << lyrabox::variant_name(GetParam()) << " " << e->preset_name(preset)
                                                 << " note " << notes[i];
    }
}

INSTANTIATE_TEST_SUITE_P(Studios, EveryNoteSounds, testing::ValuesIn(lyrabox::kAllStudioKinds),
                         [](const auto& info) { return std::string(lyrabox::variant_name(info.param)); });

}  // namespace
