// Cutting texts to a width with "…": whole characters, marks kept with their letter, blanks
// dropped before the "…", and a long text measured only as far as it shows.
#include <gtest/gtest.h>

#include "ui/app_harness.h"
#include "ui/paint/shapes.h"
#include "ui/widgets/text_fit.h"

using namespace uitest;

namespace {

// 7 px a character, combining marks (U+0300..U+036F) none.
float char_width(char32_t c) { return c >= 0x300 && c <= 0x36F ? 0.0f : 7.0f; }

}  // namespace

TEST(TextFit, LongTextsAreCutAtWholeCharacters) {
    struct Case {
        std::string text;
        float width;
        std::string shown;
    };
    const Case cases[] = {
        {"Autosave failed: disk full", 500.0f, "Autosave failed: disk full"},
        {"Autosave failed: disk full", 7.0f * 10.0f, "Autosave\xE2\x80\xA6"},  // the blank before the cut goes
        {"Autosave failed: disk full", 7.0f * 12.0f, "Autosave fa\xE2\x80\xA6"},
        {"caf\xC3\xA9 au lait", 7.0f * 5.0f, "caf\xC3\xA9\xE2\x80\xA6"},  // é is one character of two bytes
        {"\xD0\x9C\xD0\xBE\xD1\x80\xD0\xB5", 7.0f * 3.0f, "\xD0\x9C\xD0\xBE\xE2\x80\xA6"},  // Море
        {"abc", 7.0f * 3.0f, "abc"},  // exactly as wide: whole
        {"abcd", 7.0f * 3.0f, "ab\xE2\x80\xA6"},
        {"abcd", 7.0f, "\xE2\x80\xA6"},
        {"abcd", 1.0f, ""},
        {"", 0.0f, ""},
        // e + combining acute: the mark stays with its letter, never alone after the cut.
        {"ne\xCC\x81" "e" "\xCC\x81" "s", 7.0f * 3.0f, "ne\xCC\x81\xE2\x80\xA6"},
        {"ab\xE4\xB8\x80\xE4\xB8\x80", 7.0f * 3.0f, "ab\xE2\x80\xA6"},  // a character no font has counts too
        {"ab\xFF\xFE" "cd", 7.0f * 4.0f, "ab\xFF\xE2\x80\xA6"},          // broken bytes: one character each
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + " in " + std::to_string(c.width));
        const std::string shown = fit_text(c.text, c.width, char_width);
        EXPECT_EQ(shown, c.shown);
    }
}

// A name of 100,000 characters in a box a dozen wide: only the characters up to the cut are
// measured, not the text again after every character dropped.
TEST(TextFit, MeasuresOnlyWhatShows) {
    const std::string name(100'000, 'x');
    std::size_t calls = 0;
    const std::string shown = fit_text(name, 7.0f * 12.0f, [&](char32_t c) {
        ++calls;
        return char_width(c);
    });
    EXPECT_EQ(shown, std::string(11, 'x') + "\xE2\x80\xA6");
    EXPECT_LE(calls, 14u);
}

// With the baked fonts: what comes back is as wide as the toolkit draws it, at most the room,
// and the longest head that is.
TEST(TextFit, FitsAsTheToolkitMeasures) {
    AppHarness h({.fonts = true});
    const std::string name = "Brenvik - Dreamer of the North \xD0\x9C\xD0\xBE\xD1\x80\xD0\xB5 \xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D";
    for (float px : {10.0f, 12.0f, 14.0f}) {
        ImFont* font = h.app->font(px);
        ASSERT_NE(font, nullptr);
        const float whole = text_size(name, px, font).x;
        for (float w = 4.0f; w < whole + 10.0f; w += 3.0f) {
            SCOPED_TRACE(std::to_string(px) + " px in " + std::to_string(w));
            const std::string shown = fit_text(name, w, px, font);
            EXPECT_LE(text_size(shown, px, font).x, w + 0.01f);
            if (w >= whole) {
                EXPECT_EQ(shown, name);
            } else if (shown.size() > kEllipsis.size()) {
                // One character more would not fit.
                const std::string head = shown.substr(0, shown.size() - kEllipsis.size());
                std::size_t next = head.size() + 1;
                while (next < name.size() && (static_cast<unsigned char>(name[next]) & 0xC0) == 0x80) ++next;
                if (name[head.size()] != ' ') {
                    EXPECT_GT(text_size(name.substr(0, next) + std::string(kEllipsis), px, font).x, w);
                }
            }
        }
    }
}
