// Factory presets, the preset bar's stepping and chooser text, the parameter matrix's value texts
// and edits, and the macro bars.
#include <gtest/gtest.h>

#include "studio_fixture.h"
#include "ui/studio/param_matrix.h"
#include "ui/studio/studio_header.h"
#include "ui/studio/studio_presets.h"

namespace {

using namespace studiotest;

// The commands that building a state sends go into a sink local to this helper and are dropped
// with it. A test's own sink therefore starts empty and can be checked for what the call under
// test sends.
StudioState fresh(StudioKind kind) {
    TypedSink sink;
    return new_studio_state(sink, kind, 0.0);
}

TEST(LoadStudioPreset, ValuesThenTheLoadAndNothingForAnIndexThatNamesNoPreset) {
    TypedSink sink;
    StudioState s = fresh(StudioKind::Fluxa);
    s.preset_index = 3;
    load_studio_preset(sink, StudioKind::Fluxa, s);
    // Fluxa has 24 parameters, so 24 values plus one load make 25. This is an ASSERT because the
    // lines below index up to sent[24].
    ASSERT_EQ(sink.sent.size(), 25u);
    for (std::size_t j = 0; j < 24; ++j) {
        EXPECT_FLOAT_EQ(s.params[j], studio_presets(StudioKind::Fluxa)[3].values[j]);
        EXPECT_EQ(sink.sent[j], AudioCommand(cmd::StudioSetParam{j, s.params[j], StudioKind::Fluxa}));
    }
    EXPECT_EQ(sink.sent[24], AudioCommand(cmd::StudioLoadPreset{3, StudioKind::Fluxa}));

    // Valid indices stop one below the preset count: Fluxa has 16 presets, so 16 is the first
    // index past its end, and Riffer has 4, so 4 is. The modified mark must be refused in the same
    // way, since it names no row to load.
    const struct { StudioKind kind; std::size_t index; } none[] = {
        {StudioKind::Fluxa, kPresetModified}, {StudioKind::Fluxa, 16}, {StudioKind::Riffer, 4}};
    for (const auto& c : none) {
        StudioState t = fresh(c.kind);
        const auto before = t.params;
        t.preset_index = c.index;
        sink.sent.clear();
        load_studio_preset(sink, c.kind, t);
        EXPECT_TRUE(sink.sent.empty());
        EXPECT_EQ(t.params, before);
    }

    // ZororuExo loads Zororu's raw rows; the engine alters them itself.
    StudioState exo = fresh(StudioKind::ZororuExo);
    exo.preset_index = 1;
    sink.sent.clear();
    load_studio_preset(sink, StudioKind::ZororuExo, exo);
    for (std::size_t j = 0; j < 24; ++j) EXPECT_FLOAT_EQ(exo.params[j], studio_presets(StudioKind::Zororu)[1].values[j]);
}

TEST(PresetBar, StepsAndTheModifiedMark) {
    TypedSink sink;
    StudioState s = fresh(StudioKind::Sygnus);  // six presets
    // A fresh state stands on preset 0, so this first step back already meets the lower end.
    preset_step_back(s, sink, StudioKind::Sygnus);
    EXPECT_EQ(s.preset_index, 0u);  // "◀" at 0: nothing
    EXPECT_TRUE(sink.sent.empty());
    s.preset_index = 5;
    preset_step_forward(s, sink, StudioKind::Sygnus);  // "▶" at the last: nothing
    EXPECT_EQ(s.preset_index, 5u);
    EXPECT_TRUE(sink.sent.empty());

    // Modified: "▶" gives preset 0, "◀" the last preset (never an index past the end).
    s.preset_index = kPresetModified;
    preset_step_forward(s, sink, StudioKind::Sygnus);
    EXPECT_EQ(s.preset_index, 0u);
    EXPECT_EQ(sink.of<cmd::StudioLoadPreset>().back().preset, 0u);
    s.preset_index = kPresetModified;
    preset_step_back(s, sink, StudioKind::Sygnus);
    EXPECT_EQ(s.preset_index, 5u);
    EXPECT_EQ(sink.of<cmd::StudioLoadPreset>().back().preset, 5u);
    // From a real index the step is plain again: the load above put 5 in place of the modified
    // mark, so this one gives 4.
    preset_step_back(s, sink, StudioKind::Sygnus);
    EXPECT_EQ(s.preset_index, 4u);

    const PresetLists l = preset_lists(StudioKind::Slicebox);
    EXPECT_EQ(preset_chooser_text(l, 0), "Beats / Break Chop");
    // With no preset to name, both sides of the separator are empty.
    EXPECT_EQ(preset_chooser_text(l, kPresetModified), " / ");
}

TEST(PresetList, CategoryHeadingsWhereTheCategoryChanges) {
    PresetLists l;
    l.names = {"a", "b", "c", "d"};
    // A comes back after B on purpose. Each entry is compared with the one just before it, so
    // index 3 gets a second A heading; a check against all categories seen so far would give only
    // 0 and 2.
    l.categories = {"A", "A", "B", "A"};
    std::vector<std::size_t> heads;
    for (std::size_t i = 0; i < l.count(); ++i)
        if (category_starts(l, i)) heads.push_back(i);
    EXPECT_EQ(heads, (std::vector<std::size_t>{0, 2, 3}));  // A, B, A

    const PresetLists slice = preset_lists(StudioKind::Slicebox);
    EXPECT_TRUE(category_starts(slice, 0));
    EXPECT_FALSE(category_starts(slice, 1));
    EXPECT_TRUE(category_starts(slice, 2));
    EXPECT_EQ(slice.categories[2], "Melodic");
    EXPECT_EQ(preset_lists(StudioKind::ZororuExo).categories, preset_lists(StudioKind::Zororu).categories);
}

TEST(SectionTabs, OrderDiffersFromTheSectionValues) {
    std::vector<std::pair<std::string, int>> tabs;
    for (const auto& t : kSectionTabs) tabs.emplace_back(std::string(t.label), t.section);
    // Note Editor stands third but carries 3, and Presets stands fourth but carries 2. A tab's
    // position can't be used as its section value.
    const std::vector<std::pair<std::string, int>> expected = {
        {"3D Device", 0}, {"Parameter Matrix", 1}, {"Note Editor", 3}, {"Presets", 2}};
    EXPECT_EQ(tabs, expected);
}

TEST(ParamValueText, EachKindAsShown) {
    const std::string_view three[] = {"Low Pass", "High Pass", "Band Pass"};
    struct Case { ParamKind kind; float value; const char* text; };
    // Choice values outside the list take the nearest end: -1 reads as the first label and 1e30 as
    // the last. 1e30 must be limited while still a float, since converting it to an integer would
    // be undefined. -3.25 is an exact tie at one decimal and is shown as -3.2.
    const Case cases[] = {
        {ParamKind::Steps, 16.0f, "16.00"},     {ParamKind::Unit, 0.5f, "50%"},
        {ParamKind::Frequency, 1500.0f, "1.5 kHz"}, {ParamKind::Frequency, 999.0f, "999 Hz"},
        {ParamKind::Time, 0.25f, "250 ms"},     {ParamKind::Reserved, -60.0f, "-inf dB"},
        {ParamKind::Reserved, -3.25f, "-3.2 dB"}, {ParamKind::Bipolar, 1.0f, "+1.0 st"},
        {ParamKind::Bipolar, 0.0f, "+0.0 st"},  {ParamKind::Bipolar, -0.5f, "-0.5 st"},
        {ParamKind::Ratio, 3.0f, "3.00x"},      {ParamKind::Choice, 2.6f, "Band Pass"},
        {ParamKind::Choice, -1.0f, "Low Pass"}, {ParamKind::Choice, 1.4f, "High Pass"},
        {ParamKind::Choice, 1e30f, "Band Pass"},
    };
    for (const Case& c : cases) {
        // The range stays 0 to 1 in each case, yet 1500 still reads 1.5 kHz: the text is not held
        // to the parameter's range.
        ParamSpec info{c.kind, "p", 0.0f, 1.0f, c.kind == ParamKind::Choice ? std::span<const std::string_view>(three)
                                                                             : std::span<const std::string_view>()};
        EXPECT_EQ(param_value_text(info, c.value), c.text) << int(c.kind) << " " << c.value;
    }
    // A Choice without labels has no last entry to fall back on, so the text is empty.
    EXPECT_EQ(param_value_text({ParamKind::Choice, "p", 0, 1, {}}, 1.0f), "");
    EXPECT_FLOAT_EQ(matrix_cell_width(1240.0f), 600.0f);
    // Half of 400 would be 200, so a narrow matrix keeps cells wider than a proportional share.
    EXPECT_FLOAT_EQ(matrix_cell_width(400.0f), 260.0f);
}

TEST(ParamMatrix, AnEditMarksTheStateModifiedAndSends) {
    TypedSink sink;
    StudioState s = fresh(StudioKind::Fluxa);
    set_studio_param(s, sink, StudioKind::Fluxa, 9, 1500.0f);
    EXPECT_FLOAT_EQ(s.params[9], 1500.0f);
    EXPECT_EQ(s.preset_index, kPresetModified);
    // One edit sends one value and no preset load, which would put the preset's values back in the
    // engine.
    const std::vector<AudioCommand> sent{cmd::StudioSetParam{9, 1500.0f, StudioKind::Fluxa}};
    EXPECT_EQ(sink.sent, sent);
    sink.sent.clear();
    set_studio_param(s, sink, StudioKind::Fluxa, 24, 1.0f);  // past the table: ignored
    EXPECT_TRUE(sink.sent.empty());
}

TEST(MacroBars, EntriesFromTheParameters) {
    // Keeps the bar values and leaves the labels out of the comparison. The expected numbers, such
    // as 0.03125 (1/32), are exact in a float, so plain equality works.
    auto values = [](const std::vector<MacroEntry>& e) {
        std::vector<float> v;
        for (const auto& x : e) v.push_back(x.value);
        return v;
    };
    // Empty parameter lists: missing sources read as 0 (before clamping), with the listed defaults.
    EXPECT_EQ(values(macro_entries(StudioKind::Fluxa, {})), (std::vector<float>{0, 0, 0}));
    EXPECT_EQ(values(macro_entries(StudioKind::Waveloom, {})), (std::vector<float>{0, 0, 0.5f}));
    EXPECT_EQ(values(macro_entries(StudioKind::Slicebox, {})), (std::vector<float>{0.03125f, 0, 0}));
    EXPECT_EQ(values(macro_entries(StudioKind::Phazor, {})), (std::vector<float>{0, 0, 0}));

    std::vector<float> p(24, 0.0f);
    // 6030 fills half the Cutoff bar, so this source is scaled to 0..1, while the 0.4 in p[21]
    // reaches its bar unchanged.
    p[9] = 6030.0f;
    p[21] = 0.4f;
    p[12] = 0.7f;
    const auto fluxa = macro_entries(StudioKind::Fluxa, p);
    ASSERT_EQ(fluxa.size(), 3u);
    EXPECT_EQ(fluxa[0].label, "Cutoff");
    EXPECT_FLOAT_EQ(fluxa[0].value, 0.5f);
    EXPECT_FLOAT_EQ(fluxa[1].value, 0.4f);
    EXPECT_EQ(macro_entries(StudioKind::Sygnus, std::vector<float>(26, 0.0f)).size(), 4u);
    EXPECT_EQ(macro_entries(StudioKind::ZororuExo, p)[1].label, "Cutoff");

    // A fill is painted only above half a point; values past the ends paint full or nothing.
    const StudioSkin& skin = studio_skin(StudioKind::Fluxa, 0);
    // A full bar is 72 points wide. 2.0 is cut to 1 and paints 72; -1 paints nothing; 0.005 would
    // be 0.36 points, under the half point needed; 0.5 paints 36.
    const MacroEntry entries[] = {{"a", 2.0f}, {"b", -1.0f}, {"c", 0.005f}, {"d", 0.5f}};
    ShapeList out;
    macro_bar_shapes(entries, {0, 0}, skin, out);
    const auto fills = out.all("macro.fill");
    ASSERT_EQ(fills.size(), 2u);
    EXPECT_FLOAT_EQ(fills[0]->rect.width(), 72.0f);
    // Skipped entries leave no shape behind, so the second fill belongs to "d", not "b".
    EXPECT_FLOAT_EQ(fills[1]->rect.width(), 36.0f);
    EXPECT_EQ(fills[0]->colour, skin.colour(3));
}

}  // namespace
