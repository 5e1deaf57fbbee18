// The clarinet's tables against the engine's, the texts of the matrix page, the fingering rule,
// the register bands, and what the matrix page's selectors send.
#include <gtest/gtest.h>

#include "audio/clarinet_model.h"
#include "ui/app_harness.h"
#include "ui/clarinet/clarinet_matrix_page.h"
#include "ui/clarinet/clarinet_tables.h"

namespace {

using namespace uitest;
using namespace lyrabox::ui::clarinet;

TEST(ClarinetTables, FamilyMatchesTheEngineAndItsTextsReadAsShown) {
    // Stops the test on a mismatch, since the loop below indexes the engine's array by this
    // table's size.
    ASSERT_EQ(kClarinetFamilyTable.size(), std::size_t(lyrabox::kClarinetFamilyCount));
    for (std::size_t i = 0; i < kClarinetFamilyTable.size(); ++i) {
        EXPECT_EQ(kClarinetFamilyTable[i].name, lyrabox::kClarinetFamilies[i].label) << i;
        EXPECT_EQ(kClarinetFamilyTable[i].transposition, lyrabox::kClarinetFamilies[i].transposition) << i;
        // The engine's size field holds the same figure as the table's bore_mm, so the two must
        // change together.
        EXPECT_FLOAT_EQ(kClarinetFamilyTable[i].bore_mm, lyrabox::kClarinetFamilies[i].size) << i;
    }
    for (std::size_t i = 0; i < kClarinetStyleTable.size(); ++i) {
        EXPECT_EQ(kClarinetStyleTable[i].label, lyrabox::kClarinetStyles[i].label) << i;
        EXPECT_FLOAT_EQ(kClarinetStyleTable[i].nasal_formant, lyrabox::kClarinetStyles[i].preset_nasal_db) << i;
        EXPECT_FLOAT_EQ(kClarinetStyleTable[i].reed_stiffness, lyrabox::kClarinetStyles[i].preset_reed_stiffness) << i;
        EXPECT_FLOAT_EQ(kClarinetStyleTable[i].attack_chatter, lyrabox::kClarinetStyles[i].preset_attack_chatter) << i;
    }
    // The label puts the member's key in brackets after its name, even when the name already ends
    // in a bracket of its own.
    EXPECT_EQ(clarinet_family_label(4), "B\u266D Soprano (Benchmark) (B\u266D)");
    // The range starts at the written Low E less the transposition: 52 - 2 = 50, which is D3 at
    // 146.8 Hz.
    const std::array<std::string, 5> benchmark = {
        "Sounding Range: D3 - B\u266D6", "Lowest Fundamental: 146.8 Hz", "Physical Tube Length (L = v / 4f): 67.0 cm",
        "Bore Diameter: 14.6 mm", "Transposition: -2 semitones"};
    EXPECT_EQ(clarinet_dimension_texts(4), benchmark);
    // Zero and upward transpositions carry a plus sign, so the text needs signed formatting and
    // not the bare number.
    EXPECT_EQ(clarinet_dimension_texts(3)[4], "Transposition: +0 semitones");
    EXPECT_EQ(clarinet_dimension_texts(0)[4], "Transposition: +8 semitones");
    EXPECT_EQ(clarinet_dimension_texts(11)[1], "Lowest Fundamental: 29.1 Hz");
    EXPECT_EQ(clarinet_family(200).name, "BB\u266D Contrabass");  // past the end: the last row
}

// The closed hole farthest down the tube sets the note, and holes left open above it change
// nothing: ring 3 with ring 1 gives 59, as ring 3 is the lower. The twelfth key or an open
// register then adds 19, so open fingering goes from 67 to 86 and Low E from 52 to 71.
TEST(ClarinetTables, TheLowestClosedHoleFingersAndTheTwelfthAddsNineteen) {
    using Keys = std::array<bool, kClarinetKeyCount>;
    // Value initialisation leaves every key open, then the listed ones close; the order of the
    // list has no effect.
    auto keys = [](std::initializer_list<ClarinetKey> closed) {
        Keys k{};
        for (ClarinetKey c : closed) k[c] = true;
        return k;
    };
    const struct {
        Keys closed;
        bool register_open;
        int note;
    } cases[] = {
        {keys({}), false, 67},
        {keys({kThumb}), false, 65},
        {keys({kThumb, kRing1}), false, 62},
        {keys({kRing2}), false, 60},  // a hole closed without the thumb
        {keys({kRing3, kRing1}), false, 59},
        {keys({kRing4}), false, 57},
        {keys({kRing5}), false, 55},
        {keys({kRing6}), false, 53},
        {keys({kLowE}), false, 52},
        {keys({kLowE, kRing1, kRing6, kThumb}), false, 52},  // Low E whatever the holes
        {keys({kLowE}), true, 71},
        {keys({kTwelfth}), false, 86},
        {keys({}), true, 86},
        {keys({kThumb, kRing1, kRing2, kRing3, kRing4, kRing5, kRing6, kLowE, kTwelfth}), false, 71},
    };
    for (const auto& c : cases) EXPECT_EQ(fingered_key(c.closed, c.register_open), c.note) << c.note;
}

TEST(ClarinetTables, RegisterBandsNamesAndColours) {
    // The keys sit on both sides of each border (65/66, 70/71, 84/85), so a band that moves by one
    // semitone fails here. 21 and 127 test the outer bands far from their borders.
    const struct {
        std::uint8_t key;
        const char* name;
        Rgba ripple;
    } cases[] = {
        {21, "Chalumeau", {255, 170, 60, 255}},    {65, "Chalumeau", {255, 170, 60, 255}},
        {66, "ThroatTones", {120, 220, 255, 255}}, {70, "ThroatTones", {120, 220, 255, 255}},
        {71, "Clarion", {80, 160, 255, 255}},      {84, "Clarion", {80, 160, 255, 255}},
        {85, "Altissimo", {255, 90, 210, 255}},    {127, "Altissimo", {255, 90, 210, 255}},
    };
    for (const auto& c : cases) {
        // The key is cast because a std::uint8_t would be streamed as a character in the failure
        // message.
        EXPECT_EQ(clarinet_register_name(clarinet_register(c.key)), c.name) << int(c.key);
        EXPECT_EQ(clarinet_ripple_colour(c.key), c.ripple) << int(c.key);
    }
    // A band's own colour is not its ripple colour: ThroatTones is 110, 210, 255 here and 120,
    // 220, 255 above.
    EXPECT_EQ(clarinet_register_colour(ClarinetRegister::ThroatTones), (Rgba{110, 210, 255, 255}));
}

TEST(ClarinetMatrix, SelectorsSendOnEveryClickAndAStyleReloadsItsToneValues) {
    ClarinetEditorState s = default_clarinet_editor_state();
    Recorder sink;
    select_clarinet_family(s, 4, sink);  // the chosen member again: sent again, said again
    // The status pairs its text with the seconds it has left.
    EXPECT_EQ(s.status, (std::pair<std::string, float>{"Switched to B\u266D Soprano (Benchmark)", 2.5f}));
    select_clarinet_family(s, 9, sink);
    EXPECT_EQ(s.family, 9);
    select_clarinet_key_system(s, 1, sink);
    select_clarinet_key_system(s, 1, sink);
    // Both values differ from style 1's, so the checks below can tell a reload from values left
    // alone.
    s.nasal_formant = 14.0f;  // moved on the tone sliders
    s.reed_stiffness = 0.5f;
    select_clarinet_style(s, 1, sink);
    EXPECT_FLOAT_EQ(s.nasal_formant, 5.0f);
    EXPECT_FLOAT_EQ(s.reed_stiffness, 1.0f);
    EXPECT_FLOAT_EQ(s.attack_chatter, 1.1f);
    // The whole log is compared, so repeated clicks must not be merged, and the style must go out
    // before its three tone values.
    EXPECT_EQ(sink.log, (std::vector<std::string>{"ClarinetFamily 4", "ClarinetFamily 9", "ClarinetKeySystem 1",
                                                  "ClarinetKeySystem 1", "ClarinetStyle 1", "ClarinetNasal 5",
                                                  "ClarinetReed 1", "ClarinetChatter 1.1"}));

    // In that order the engine ends on the editor's values, not only the style's own.
    lyrabox::ClarinetModel engine(44100.0f);
    // 12 differs from the 5 that style 1 carries, so the last check passes only if the later
    // setter wins over the style.
    s.nasal_formant = 12.0f;
    engine.set_style(1);
    engine.set_nasal_formant(s.nasal_formant);
    EXPECT_FLOAT_EQ(engine.settings().nasal_formant, 12.0f);
}

// Bar n starts at 10 + 100 * (n - 1), so the fifth starts at 410, and fills 75 of its 100 points.
// Heights scale from the fundamental's 46: the third's 39.1 is 0.85 of it. Among the bars checked,
// the even ones are dim, the third is gold and the other odd ones are blue.
TEST(ClarinetMatrix, SpectrumBarsStandOnTheirLineInTheirColours) {
    testkit::HeadlessImGui gui;
    ShapeList list;
    gui.frame([&] { list = clarinet_spectrum_shapes({0, 0, 920, 70}); });  // slot 100
    const struct {
        int n;
        float x0, height;
        Rgba colour;
    } bars[] = {{1, 10, 46, {90, 175, 255, 255}},       {2, 110, 3.68f, {90, 70, 70, 255}},
                {3, 210, 39.1f, {255, 190, 60, 255}},   {5, 410, 28.52f, {90, 175, 255, 255}},
                {8, 710, 1.38f, {90, 70, 70, 255}},     {9, 810, 14.72f, {90, 175, 255, 255}}};
    for (const auto& b : bars) {
        const Shape* bar = list.find("harmonic:" + std::to_string(b.n));
        // A missing bar ends the test here, before its pointer is read.
        ASSERT_TRUE(bar) << b.n;
        EXPECT_FLOAT_EQ(bar->rect.x0, b.x0) << b.n;
        EXPECT_FLOAT_EQ(bar->rect.width(), 75.0f) << b.n;
        EXPECT_FLOAT_EQ(bar->rect.y1, 54.0f) << b.n;
        // The height is a difference of two larger coordinates, whose rounding can exceed the few
        // units in the last place that EXPECT_FLOAT_EQ allows on a bar as short as 1.38.
        EXPECT_NEAR(bar->rect.height(), b.height, 1e-4) << b.n;
        EXPECT_EQ(bar->colour, b.colour) << b.n;
    }
    EXPECT_EQ(list.find("harmonic_label:3")->text, "3f (12th Overblow)");
    // The label starts 4 points below the line at 54 on which the bars stand.
    EXPECT_FLOAT_EQ(list.find("harmonic_label:3")->points[0].y, 58.0f);
}

// The page in the application: a narrow window wraps the family row; a click sends and says so,
// and the status counts down only while the editor is shown.
TEST(ClarinetMatrix, FamilyClicksInTheWindowAndTheirStatus) {
    AppHarness h;
    h.app->workspace = Workspace::Clarinet;
    h.app->clarinet_editor.view = ClarinetEditorTab::Matrix;
    // The probes are filled by drawing, so a frame must run before they are looked up.
    h.frame();
    const auto first = h.probe("clarinet.family.0"), last = h.probe("clarinet.family.11");
    ASSERT_TRUE(first && last);
    EXPECT_GT(last->min.y, first->min.y);  // wrapped onto a second line
    // The heading counts the members listed under it.
    std::size_t shown = 0;
    while (h.probe("clarinet.family." + std::to_string(shown))) ++shown;
    // The count stops at the first index without a probe, so a gap in the numbering would also
    // fail here.
    EXPECT_EQ(shown, 12u);
    EXPECT_EQ(clarinet_family_heading(), "1. Clarinet Family Dimension & Frequency Matrix (" + std::to_string(shown) +
                                             " Instruments)");
    // Drops what was sent earlier, so that the log holds only what the click causes.
    h.sink->log.clear();
    ASSERT_TRUE(h.click("clarinet.family.6"));
    EXPECT_EQ(h.sink->take_notes(), std::vector<std::string>{"ClarinetFamily 6"});
    ClarinetEditorState& s = h.app->clarinet_editor;
    ASSERT_TRUE(s.status);
    EXPECT_EQ(s.status->first, "Switched to G Soprano (Turkish / Sol Klarnet)");
    // Read after the click's own frames, which may already have used up some of the 2.5 seconds.
    const float left = s.status->second;
    h.app->workspace = Workspace::Playlist;
    for (int i = 0; i < 300; ++i) h.frame();  // five seconds away
    // Five seconds would have used up the status twice over, so an unchanged value shows that the
    // countdown stood still.
    EXPECT_FLOAT_EQ(s.status->second, left);
    h.app->workspace = Workspace::Clarinet;
    // 160 frames at 60 a second are about 2.67 seconds, just over the status's full 2.5.
    for (int i = 0; i < 160; ++i) h.frame();
    EXPECT_FALSE(s.status);
}

}  // namespace
