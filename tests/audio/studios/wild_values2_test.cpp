// Stored values are used unclamped; wild ones (huge, negative, NaN, infinite) must not crash an
// engine or put a non-finite number into its output.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "audio/studios/keyforge.h"
#include "audio/studios/render_probe.h"
#include "common/signal_analysis.h"
#include "audio/studios/studio_factory.h"

using lyrabox::StudioKind;

TEST(WildValues2, EveryParameterAtExtremesKeepsTheOutputFinite) {
    const float wild[] = {1e30f, -1e30f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity(), 0.0f, -1.0f};
    for (auto kind : {StudioKind::Zororu, StudioKind::ZororuExo, StudioKind::Waveloom, StudioKind::KeyForge,
                      StudioKind::Slicebox, StudioKind::Sazra, StudioKind::Riffer}) {
        auto e = lyrabox::new_studio_engine(kind);
        const std::size_t n = e->params().size();
        for (std::size_t p = 0; p < n; ++p) {
            for (float v : wild) {
                e->load_preset(0);
                e->set_param(p, v);
                e->note_on(20, 0);
                e->note_on(64, 127);
                e->note_on(127, 90);
                if (auto* k = dynamic_cast<lyrabox::KeyForge*>(e.get())) k->wait_for_renders();
                const auto out = probe::render(*e, 96, 48000.0f);
                ASSERT_TRUE(testkit::all_finite(out.left) && testkit::all_finite(out.right))
                    << "kind " << int(kind) << " param " << p << " value " << v;
                e->note_off(64);
                probe::render(*e, 16, 44100.0f);
                ASSERT_TRUE(std::isfinite(e->activity_level()));
            }
        }
    }
}

// A NaN or an infinity sent to any engine's set_param is ignored: the stored value stays.
TEST(WildValues2, SetParamIgnoresNonFiniteValues) {
    for (auto kind : lyrabox::kAllStudioKinds) {
        auto e = lyrabox::new_studio_engine(kind);
        const std::vector<float> before(e->params().begin(), e->params().end());
        for (std::size_t p = 0; p < before.size(); ++p) {
            for (float v : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity()})
                e->set_param(p, v);
        }
        const std::vector<float> after(e->params().begin(), e->params().end());
        EXPECT_EQ(after, before) << "kind " << int(kind);
        e->set_param(0, 1e30f);  // finite values, in range or not, are still stored unchanged
        EXPECT_EQ(e->params()[0], 1e30f) << "kind " << int(kind);
    }
}
