// What rows and buttons of the playlist keep of a long name: the picker's pattern row gives the
// name the room before its count, the lane-import button cuts the track's name inside its words.
#include <gtest/gtest.h>

#include "ui/playlist/picker_rows.h"
#include "ui/playlist/playlist_midi_import.h"
#include "ui/playlist/playlist_style.h"
#include "ui/widgets/icons.h"

using namespace lyrabox::ui;

namespace {

float name_width(char32_t) { return 7.0f; }
float count_width(char32_t) { return 6.0f; }

}  // namespace

TEST(RowTexts, APatternRowGivesItsNameTheRoomFirst) {
    const std::string name = "Brenvik - Dreamer";  // 119 px
    struct Case {
        float room;
        std::string name, count;
        bool shortened;
    };
    const Case cases[] = {
        {200.0f, name, "(144 notes)", false},                  // 119 + 6 + 66
        {160.0f, name, "(144)", true},                         // the count gives way first
        {150.0f, name, "", true},                              // then goes
        {119.0f, name, "", true},
        {100.0f, "Brenvik - Dre\xE2\x80\xA6", "", true},       // only then is the name cut
        {3.0f, "", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.room);
        const PatternRowText t = pattern_row_text(name, "144 notes", c.room, 6.0f, name_width, count_width);
        EXPECT_EQ(t.name, c.name);
        EXPECT_EQ(t.count, c.count);
        EXPECT_EQ(t.shortened, c.shortened);
    }
}

TEST(RowTexts, TheLaneImportButtonCutsTheTrackNameAndKeepsItsWords) {
    const std::string mark = glyph(icon::kPlaced) + " ";
    // 30 characters of room: the 21 around the name leave 9, so "Zororu S" and the "…".
    EXPECT_EQ(import_button_text("Zororu Studio 1", std::nullopt, 7.0f * 30.0f, name_width),
              mark + "Import into 'Zororu S\xE2\x80\xA6' Lane");
    EXPECT_EQ(import_button_text("Zororu Studio 1", std::nullopt, 1000.0f, name_width),
              mark + "Import into 'Zororu Studio 1' Lane");
    EXPECT_EQ(import_button_text(std::nullopt, "Zororu Exo", 7.0f * 28.0f, name_width),
              mark + "Import into New Zor\xE2\x80\xA6 Track");
    EXPECT_EQ(import_button_text(std::nullopt, std::nullopt, 1000.0f, name_width), mark + "Import into New Track...");
}
