// Every studio engine renders a block of frames to exactly the samples of as many single frames:
// over a busy passage (a chord past the voice count, parameters moved while notes sound, sustain
// held and let go, releases, a stop) and over voices ending one after another, rendered frame by
// frame and in blocks of odd sizes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "audio/studios/studio_factory.h"
#include "project/enums.h"

namespace {

using lyrabox::StudioEngine;

constexpr float kRate = 48000.0f;
constexpr std::size_t kSpan = 512;  // commands arrive between spans
constexpr std::size_t kSpans = 150;  // 1.6 s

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
    return float(info.min + u * (info.max - info.min));
}

// The commands before span `span`, the same for both engines (each draws from its own copy of the
// generator).
void play(StudioEngine& e, std::size_t span, Draw& d) {
    if (span == 0)
        for (std::uint8_t n = 0; n < 12; ++n) e.note_on(std::uint8_t(40 + 3 * n), std::uint8_t(30 + 8 * n));
    if (span % 16 == 8) {  // three parameters move while the notes sound
        const auto specs = e.param_specs();
        for (int k = 0; k < 3; ++k) {
            const std::size_t p = std::size_t(d.unit() * double(specs.size())) % specs.size();
            e.set_param(p, in_range(specs[p], d));
        }
    }
    if (span == 40) e.set_sustain(true);
    if (span == 45)
        for (std::uint8_t n = 0; n < 12; n += 2) e.note_off(std::uint8_t(40 + 3 * n));
    if (span == 60) e.set_sustain(false);
    if (span == 70) e.note_on(72, 127);
    if (span == 100)
        for (std::uint8_t n = 0; n < 12; ++n) e.note_off(std::uint8_t(40 + 3 * n));
    if (span == 120) e.all_notes_off();
    if (span == 125) e.note_on(55, 90);
    e.finish_pending_work();
}

// One span in blocks: whole, cut into 1 + 7 + 56 + 448, 130 + 382, or eight of 64.
void render_span(StudioEngine& e, std::size_t span, float* left, float* right) {
    static const std::vector<std::size_t> cuts[4] = {{512}, {1, 7, 56, 448}, {130, 382}, {64, 64, 64, 64, 64, 64, 64, 64}};
    std::size_t at = 0;
    for (std::size_t n : cuts[span % 4]) {
        for (std::size_t done = 0; done < n;)
            done += e.render_block(kRate, left + at + done, right + at + done, n - done);
        at += n;
    }
}

// Eight notes let go one span after another, then six more: the count of sounding voices passes
// through every value, most often inside a block.
void play_releases(StudioEngine& e, std::size_t span, Draw&) {
    if (span == 0)
        for (std::uint8_t n = 0; n < 8; ++n) e.note_on(std::uint8_t(48 + 2 * n), 100);
    if (span >= 10 && span < 18) e.note_off(std::uint8_t(48 + 2 * (span - 10)));
    if (span == 80)
        for (std::uint8_t n = 0; n < 6; ++n) e.note_on(std::uint8_t(60 + n), 90);
    if (span >= 90 && span < 96) e.note_off(std::uint8_t(60 + (span - 90)));
    e.finish_pending_work();
}

using Passage = void (*)(StudioEngine&, std::size_t, Draw&);

void expect_blocks_match_frames(Passage passage) {
    for (lyrabox::StudioKind kind : lyrabox::kAllStudioKinds) {
        auto probe = lyrabox::new_studio_engine(kind);
        for (std::size_t preset = 0; preset < probe->preset_count(); preset += 2) {
            SCOPED_TRACE(testing::Message() << lyrabox::variant_name(kind) << " preset " << preset);
            auto by_frame = lyrabox::new_studio_engine(kind), by_block = lyrabox::new_studio_engine(kind);
            by_frame->load_preset(preset);
            by_block->load_preset(preset);
            Draw df{0xb10c0000u + std::uint64_t(kind) * 64 + preset}, db = df;
            std::vector<float> l(kSpan), r(kSpan);
            bool sounded = false;
            for (std::size_t span = 0; span < kSpans; ++span) {
                passage(*by_frame, span, df);
                passage(*by_block, span, db);
                render_span(*by_block, span, l.data(), r.data());
                for (std::size_t i = 0; i < kSpan; ++i) {
                    const lyrabox::StereoFrame f = by_frame->render_frame(kRate);
                    sounded = sounded || f.left != 0.0f || f.right != 0.0f;
                    ASSERT_EQ(f.left, l[i]) << "frame " << span * kSpan + i;
                    ASSERT_EQ(f.right, r[i]) << "frame " << span * kSpan + i;
                }
            }
            EXPECT_TRUE(sounded);
        }
    }
}

TEST(StudioBlocks, BlocksGiveTheSamplesOfSingleFrames) { expect_blocks_match_frames(play); }

TEST(StudioBlocks, VoicesEndingInsideABlockGiveTheSamplesOfSingleFrames) { expect_blocks_match_frames(play_releases); }

}  // namespace
