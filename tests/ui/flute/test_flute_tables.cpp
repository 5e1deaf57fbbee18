// The flute's instrument tables, the fingering rule and the matrix tab's selectors.
#include <gtest/gtest.h>

#include "audio/flute_model.h"
#include "common/imgui_headless.h"
#include "ui/app_harness.h"
#include "ui/flute/flute_matrix_tab.h"
#include "ui/flute/flute_tables.h"

namespace {

using namespace lyrabox::ui;
using namespace lyrabox::ui::flute;

// Checks the flute's fixed data and the small functions that read it: the instrument tables
// against the engine's, the texts built from them, the note a set of closed keys gives, the ripple
// colours and the harmonic chart. Most cases are rows of inputs and expected results passed to
// plain functions. The selector test works on an editor state and a recording sink without the
// app, and checks both the state and the messages sent.
TEST(FluteTables, TypesMatchTheEngineAndTheirGroups) {
    // The engine transposes by its own table: both must name the same types with the same shifts.
    for (std::size_t i = 0; i < kFluteTypeCount; ++i) {
        EXPECT_EQ(kFluteTypeTable[i].name, lyrabox::kFluteTypes[i].name) << i;
        EXPECT_EQ(kFluteTypeTable[i].transposition, lyrabox::kFluteTypes[i].transposition) << i;
        // Types 0 to 10 are Western, 11 to 13 Historical and the rest Global, so inserting a row
        // in the table moves these limits.
        const FluteGroup expected = i <= 10 ? FluteGroup::Western : i <= 13 ? FluteGroup::Historical : FluteGroup::Global;
        EXPECT_EQ(kFluteTypeTable[i].group, expected) << i;
    }
    for (std::size_t i = 0; i < kFluteMaterialCount; ++i)
        EXPECT_EQ(kFluteMaterialTable[i].name, lyrabox::kFluteMaterials[i].name) << i;
    for (std::size_t i = 0; i < kFluteStyleCount; ++i) EXPECT_EQ(kFluteStyleTable[i], lyrabox::kFluteStyles[i].name) << i;
    EXPECT_EQ(flute_type(200).name, "Sweet Potato Ocarina (Helmholtz)");  // past the end: the last row
}

// The three types cover a positive, a zero and a negative transposition; zero is written with a
// plus sign too.
TEST(FluteTables, DimensionAndMaterialTexts) {
    struct Case {
        std::uint8_t type;
        std::array<std::string, 5> texts;
    } cases[] = {
        {11,
         {"Sounding Range: B4 - B7", "Lowest Fundamental: 493.9 Hz", "Physical Tube Length (L = v / 2f): 35.0 cm",
          "Bore Diameter: 12.0 mm", "Transposition: +12 semitones"}},
        {2,
         {"Sounding Range: B3/C4 - D7", "Lowest Fundamental: 246.9 Hz", "Physical Tube Length (L = v / 2f): 67.0 cm",
          "Bore Diameter: 19.0 mm", "Transposition: +0 semitones"}},
        {10,
         {"Sounding Range: C0 - C3 (16 Hz)", "Lowest Fundamental: 16.4 Hz",
          "Physical Tube Length (L = v / 2f): 820.0 cm", "Bore Diameter: 110.0 mm", "Transposition: -48 semitones"}},
    };
    for (const Case& c : cases) EXPECT_EQ(flute_dimension_texts(c.type), c.texts);
    // The cutoff is appended to the material's name even when the name already holds the figure,
    // which is why 12.0 kHz appears twice.
    EXPECT_EQ(flute_material_label(0), "Sterling Silver (12.0 kHz) (fc: 12.0 kHz)");
    EXPECT_EQ(flute_material_label(2), "Solid Platinum (Projecting / Heavy) (fc: 8.8 kHz)");
}

TEST(FluteTables, FingeringTakesTheLowestClosedToneKey) {
    using Keys = std::array<bool, kFluteKeyCount>;
    // Builds a key set from the closed keys alone; the empty braces start the others as open.
    auto closed = [](std::initializer_list<std::size_t> keys) {
        Keys k{};
        for (std::size_t i : keys) k[i] = true;
        return k;
    };
    // The closed key with the lowest note decides: with the foot key, L1, L2, R2 and the thumb
    // closed, 60 wins over R2's 64. G# alone leaves the open fingering's 73. Overblowing adds 12,
    // so L1's 71 becomes 83, but type 19 adds 19 for 90 and type 20 adds nothing.
    struct Case {
        Keys keys;
        bool overblow;
        std::uint8_t note;
        // Rows that leave out the type use 2, the concert flute.
        std::uint8_t type = 2;
    } cases[] = {
        {closed({}), false, 73},
        {closed({kBThumb}), false, 72},
        {closed({kCFoot, kL1, kL2, kR2, kBThumb}), false, 60},
        {closed({kGSharp}), false, 73},
        {closed({kR3, kL1}), false, 62},
        {closed({kR2}), false, 64},
        {closed({kR1, kL1}), false, 65},
        {closed({kL3}), false, 67},
        {closed({kL2}), false, 69},
        {closed({kL1}), true, 83},
        {closed({}), true, 85},
        // The overblown register as the engine plays it: the pan pipe's twelfth, no register on
        // the ocarina.
        {closed({kL1}), true, 90, 19},
        {closed({kL1}), false, 71, 19},
        {closed({kL1}), true, 71, 20},
        {closed({kL1}), true, 83, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(flute_fingering_note(c.keys, c.overblow, c.type), c.note) << int(c.type) << " " << int(c.note);
}

TEST(FluteTables, RippleColourRamp) {
    // The pairs 64 and 65, and 76 and 77, sit on either side of a colour change. 88 still has the
    // third colour and 96 has the last.
    const std::pair<std::uint8_t, Rgba> cases[] = {
        {64, {100, 190, 255, 255}}, {65, {140, 230, 255, 255}}, {76, {140, 230, 255, 255}},
        {77, {255, 220, 120, 255}}, {88, {255, 220, 120, 255}}, {96, {255, 120, 210, 255}},
    };
    for (const auto& [key, colour] : cases) EXPECT_EQ(flute_ripple_colour(key), colour) << int(key);
}

TEST(FluteMatrix, SelectorsSendOnEveryClickAndOnlyTheTypeSetsAStatus) {
    FluteEditorState s = new_flute_editor_state(0.0);
    uitest::Recorder sink;
    select_flute_type(s, 11, sink);
    EXPECT_EQ(s.flute_type, 11);
    EXPECT_EQ(s.status, (std::pair<std::string, float>{"Selected Military Fife (B\u266d/C)", 2.5f}));
    // Clearing the type's message lets the later check show that the other three selectors set
    // none.
    s.status.reset();
    select_flute_material(s, 0, sink);  // the selected one again: sent again
    select_flute_material(s, 0, sink);
    select_flute_key_system(s, 1, sink);
    select_flute_style(s, 3, sink);
    EXPECT_FALSE(s.status);
    // Comparing the whole log checks the order as well, and that the repeated material was sent
    // twice.
    EXPECT_EQ(sink.log, (std::vector<std::string>{"FluteType 11", "FluteMaterial 0", "FluteMaterial 0", "FluteKeySystem 1",
                                                 "FluteStyle 3"}));
    EXPECT_EQ(s.material, 0);
    EXPECT_EQ(s.key_system, 1);
    EXPECT_EQ(s.style, 3);
}

TEST(FluteMatrix, HarmonicBarsFallAsOneOverNToThe085) {
    testkit::HeadlessImGui gui;
    EXPECT_FLOAT_EQ(harmonic_bar_height(1), 56.0f);
    // Ten to the power of -0.85 is about 0.141, so the tenth bar is roughly 7.9 points high
    // against the first one's 56.
    EXPECT_NEAR(harmonic_bar_height(10) / harmonic_bar_height(1), std::pow(10.0f, -0.85f), 1e-6);
    const ShapeList chart = harmonic_chart_shapes({0, 0, 520, 80});
    const Shape* first = chart.find("harmonic:1");
    const Shape* second = chart.find("harmonic:2");
    // The sides are left, top, right and bottom: 56 - 14 is the 42-point width, and 68 - 12 is the
    // first bar's full height of 56.
    EXPECT_EQ(first->rect, (Rect2{14, 12, 56, 68}));  // slot 50: 10 + 4 in, 8 narrower, 12 above the bottom
    EXPECT_EQ(first->colour, (Rgba{80, 210, 240, 255}));
    EXPECT_EQ(second->colour, (Rgba{120, 230, 160, 255}));
    EXPECT_TRUE(chart.has_text("10f"));
}

}  // namespace
