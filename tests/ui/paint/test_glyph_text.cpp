// The shared text setter of the software painters: UTF-8 decoding, line width and the coverage
// run, on the system's DejaVu Sans.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "ui/paint/glyph_text.h"

using namespace lyrabox::ui;

namespace {

std::vector<char32_t> decode(std::string_view s) {
    std::vector<char32_t> out;
    // The loop has no increment of its own: next_code_point moves i past what it has read, and has
    // to do so for broken input too or the loop would not end.
    for (std::size_t i = 0; i < s.size();) out.push_back(next_code_point(s, i));
    return out;
}

}  // namespace

TEST(GlyphText, DecodesUtf8AndMarksBrokenSequences) {
    struct Case {
        const char* what;
        std::string text;
        std::vector<char32_t> code_points;
    };
    // A broken sequence becomes one U+FFFD and swallows no valid character after it: C3 followed
    // by 'A' yields U+FFFD, then 'A'. Those literals are split in two because "\xC3A" would read
    // the A as another hex digit.
    const Case cases[] = {
        {"ASCII", "Ab1", {U'A', U'b', U'1'}},
        {"two bytes", "\xC3\xA9", {0xE9}},
        {"three bytes", "\xE2\x80\x94x", {0x2014, U'x'}},
        {"four bytes", "\xF0\x9F\x8E\xB5", {0x1F3B5}},
        {"a lone continuation byte", "\x80" "A", {0xFFFD, U'A'}},
        {"cut short at the end", "A\xE2\x80", {U'A', 0xFFFD}},
        {"a lead byte followed by ASCII", "\xC3" "A", {0xFFFD, U'A'}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(decode(c.text), c.code_points) << c.what;
        EXPECT_EQ(code_point_count(c.text), c.code_points.size()) << c.what;
    }
}

TEST(GlyphText, AFaceThatCannotBeReadDrawsNothing) {
    const std::filesystem::path junk = std::filesystem::temp_directory_path() / "lyrabox_glyph_text_junk.ttf";
    // The temporary stream closes at the end of this statement, so the text is on disk before
    // load() opens the file.
    std::ofstream(junk) << "not a font at all";
    for (const std::string& path : {junk.string(), std::string("/nonexistent/font.ttf")}) {
        GlyphFace f;
        EXPECT_FALSE(f.load(path)) << path;
        EXPECT_FALSE(f.loaded());
        // A face that failed to load can still be called: it measures 0 and never calls the plot
        // function.
        EXPECT_EQ(f.width("ABC", 20.0f), 0.0f);
        int plotted = 0;
        f.run("ABC", 20.0f, 0.0f, 20.0f, 0.0f, [&](int, int, float) { ++plotted; });
        EXPECT_EQ(plotted, 0);
    }
    std::filesystem::remove(junk);
}

TEST(GlyphText, WidthAddsTrackingBetweenLettersOnly) {
    const GlyphFace& f = system_sans(true);
    if (!f.loaded()) GTEST_SKIP() << "DejaVu Sans is not installed";
    EXPECT_EQ(f.width("", 24.0f), 0.0f);
    const float plain = f.width("WAVE", 24.0f);
    EXPECT_GT(plain, 24.0f);
    // Four letters have three gaps, so a tracking of 3 adds 9; the single letter below has no gap
    // and gains nothing.
    EXPECT_NEAR(f.width("WAVE", 24.0f, 3.0f), plain + 3.0f * 3, 1e-3f);
    EXPECT_NEAR(f.width("W", 24.0f, 3.0f), f.width("W", 24.0f), 1e-6f);
    EXPECT_NEAR(f.width("WAVE", 48.0f), plain * 2.0f, 0.05f);
}

// The run covers the line's box, moves with the pen by whole pixels, and hands coverage in (0, 1].
TEST(GlyphText, RunCoversTheLineAndMovesWithThePen) {
    const GlyphFace& f = system_sans(false);
    if (!f.loaded()) GTEST_SKIP() << "DejaVu Sans is not installed";
    const auto run_at = [&](float pen, float baseline) {
        std::map<std::pair<int, int>, float> px;
        f.run("Hello", 20.0f, pen, baseline, 0.0f, [&](int x, int y, float k) {
            EXPECT_GT(k, 0.0f);
            EXPECT_LE(k, 1.0f);
            // Keyed by pixel, so two runs can be compared as whole maps, positions and coverage
            // together.
            px[{x, y}] = k;
        });
        return px;
    };
    const auto a = run_at(10.25f, 30.0f);
    ASSERT_FALSE(a.empty());
    const float w = f.width("Hello", 20.0f);
    for (const auto& [p, k] : a) {
        // The pen stands at 10.25, so the box allows one pixel to the left of pixel 10 and one
        // past the rounded-up right end.
        EXPECT_GE(p.first, 9);
        EXPECT_LE(p.first, int(std::ceil(10.25f + w)) + 1);
        EXPECT_GE(p.second, 30 - 20);
        EXPECT_LE(p.second, 30);  // nothing in "Hello" hangs below the baseline
    }
    std::map<std::pair<int, int>, float> shifted;
    for (const auto& [p, k] : a) shifted[{p.first + 3, p.second + 2}] = k;
    // 10.25 and 13.25 share the same fraction, so the glyphs fall on the pixel grid alike and the
    // coverage has to match exactly, moved by (3, 2). A shift by part of a pixel could change the
    // values.
    EXPECT_EQ(run_at(13.25f, 32.0f), shifted);
}
