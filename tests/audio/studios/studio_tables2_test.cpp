// Parameter and preset tables of Zororu, Waveloom, KeyForge, Slicebox, Sazra and Riffer, and the
// factory slots that hold them.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "audio/studios/render_probe.h"
#include "audio/studios/studio_factory.h"

using lyrabox::StudioKind;

namespace {

// What one factory slot is expected to hold. The counts and first names give readable failures,
// while the hash catches changes that those miss.
struct TableCase {
    StudioKind kind;
    std::size_t params, presets;
    // A set, so presets that share a category count once: Slicebox has four presets but two
    // categories.
    std::set<std::string> categories;
    std::uint64_t hash;
    const char* first_param;
    const char* first_preset;
};

// Both Zororu slots expect the same tables, down to the hash; they differ in the engine built over
// them, as the later tests show. A deliberate change to a table needs its hash updated here, in
// both rows for Zororu.
const TableCase kTables[] = {
    {StudioKind::Zororu, 24, 4, {"Strings", "Brass", "Pad", "Lead"}, 0xe0c1b538923a7a0eull, "Pulse / Saw Blend", "Classic Strings"},
    {StudioKind::ZororuExo, 24, 4, {"Strings", "Brass", "Pad", "Lead"}, 0xe0c1b538923a7a0eull, "Pulse / Saw Blend", "Classic Strings"},
    {StudioKind::Waveloom, 20, 4, {"Strings", "Choir", "Keys", "Guitar"}, 0x614d671756328f4full, "Sample Library", "Cinematic Strings"},
    {StudioKind::KeyForge, 16, 4, {"Grand", "Upright", "Pop", "Ballad"}, 0xd5cf87ed0a5b16abull, "Brightness", "Concert Grand"},
    {StudioKind::Slicebox, 18, 4, {"Beats", "Melodic"}, 0x2271f8eb1ea43bd4ull, "Source Loop", "Break Chop"},
    {StudioKind::Sazra, 20, 4, {"Baglama", "Ambient"}, 0x28207b3751710a27ull, "String Length", "Traditional Short-Neck"},
    {StudioKind::Riffer, 20, 4, {"Rock", "Clean", "Metal", "Surf"}, 0x9677cd08fd749e7full, "Pick Position", "Stadium Crunch"},
};

}  // namespace

TEST(StudioTables2, CountsNamesCategoriesAndValuesMatchTheReference) {
    for (const auto& c : kTables) {
        SCOPED_TRACE(int(c.kind));
        const auto t = lyrabox::studio_kind_tables(c.kind);
        // The counts are asserted first because the lines below read element 0 of each table.
        ASSERT_EQ(t.params.size(), c.params);
        ASSERT_EQ(t.presets.size(), c.presets);
        EXPECT_EQ(t.params[0].name, c.first_param);
        EXPECT_EQ(t.presets[0].name, c.first_preset);
        std::set<std::string> cats, names;
        for (const auto& p : t.presets) cats.insert(std::string(p.category));
        for (const auto& p : t.params) names.insert(std::string(p.name));
        EXPECT_EQ(cats, c.categories);
        // Duplicates collapse in the set, so its size equals the parameter count only when no name
        // repeats.
        EXPECT_EQ(names.size(), c.params) << "parameter names are unique";
        for (const auto& p : t.params) {
            if (p.kind == lyrabox::ParamKind::Choice) {
                EXPECT_EQ(p.min, 0.0f);
                // A choice is stored as an option index, so three options give a range of 0 to 2.
                // An empty option list also fails, since size() - 1 wraps to a huge number.
                EXPECT_EQ(p.max, float(p.options.size() - 1)) << p.name;
            } else {
                EXPECT_TRUE(p.options.empty()) << p.name;
            }
            if (p.kind == lyrabox::ParamKind::Time) {
                EXPECT_EQ(p.min, 0.001f) << p.name;
            }
        }
        // Runs last, so a wrong count or name is reported by the clearer checks above before the
        // bare hash mismatch.
        EXPECT_EQ(probe::table_hash(t.params, t.presets), c.hash);
    }
}

TEST(StudioTables2, FactorySlotsHoldEnginesOverTheirTables) {
    for (const auto& c : kTables) {
        SCOPED_TRACE(int(c.kind));
        auto e = lyrabox::new_studio_engine(c.kind);
        const auto t = lyrabox::studio_kind_tables(c.kind);
        // Compares addresses, not contents: the engine must refer to the shared table itself and
        // not to a copy of it.
        EXPECT_EQ(e->param_specs().data(), t.params.data());
        EXPECT_EQ(e->preset_count(), c.presets);
        ASSERT_EQ(e->params().size(), c.params);
        const auto d = e->default_values();
        ASSERT_EQ(d.size(), c.params);
        for (std::size_t i = 0; i < c.params; ++i) EXPECT_EQ(d[i], t.presets[0].values[i]);
        // The Exo slot starts with live parameters that differ from the defaults it reports. Its
        // macro knobs below show this, with a cutoff of 1690 instead of 2600 and a drive of 0.4
        // instead of 0.
        if (c.kind != StudioKind::ZororuExo) {
            EXPECT_TRUE(std::equal(d.begin(), d.end(), e->params().begin()));
        }
        // A preset index past the table gives an empty name, and the Exo slot still puts its
        // prefix in front of it.
        EXPECT_EQ(e->preset_name(99), c.kind == StudioKind::ZororuExo ? "Exo " : "");
        EXPECT_FALSE(e->preset_values(99).has_value());
        EXPECT_EQ(e->current_preset(), 0u);
        EXPECT_EQ(e->activity_level(), 0.0f);
    }
}

// These values are read by position, so inserting or reordering a parameter or preset breaks them.
// They point to the entry that moved, which the hash cannot do.
TEST(StudioTables2, SelectedReferenceValues) {
    const auto z = lyrabox::studio_kind_tables(StudioKind::Zororu);
    EXPECT_EQ(z.params[22].min, -2.0f);  // Octave
    EXPECT_EQ(z.params[22].max, 1.0f);
    EXPECT_EQ(z.presets[3].values[5], 1500.0f);
    const auto w = lyrabox::studio_kind_tables(StudioKind::Waveloom);
    EXPECT_EQ(w.params[4].options[2], "Loop Sustained");
    EXPECT_EQ(w.presets[1].values[3], -0.02f);
    const auto k = lyrabox::studio_kind_tables(StudioKind::KeyForge);
    EXPECT_EQ(k.params[8].kind, lyrabox::ParamKind::Ratio);
    EXPECT_EQ(k.presets[3].values[14], 0.25f);
    const auto s = lyrabox::studio_kind_tables(StudioKind::Slicebox);
    EXPECT_EQ(s.params[1].kind, lyrabox::ParamKind::Steps);
    EXPECT_EQ(s.presets[1].values[1], 31.0f);
    const auto r = lyrabox::studio_kind_tables(StudioKind::Riffer);
    EXPECT_EQ(r.presets[2].values[9], 3000.0f);
    const auto a = lyrabox::studio_kind_tables(StudioKind::Sazra);
    EXPECT_EQ(a.params[18].name, "Stroke Layers");
    EXPECT_EQ(a.presets[3].values[15], 0.35f);
}

TEST(StudioTables2, MacroKnobsLabelAndMapTheirParameters) {
    struct Case {
        StudioKind kind;
        std::vector<std::string> labels;
        std::vector<float> values;  // for preset 0
    };
    // Cutoff knobs map 80 to 12000 linearly onto 0 to 1, so 2600 reads (2600 - 80) / 11920, about
    // 0.211, and the Exo slot's 1690 reads about 0.135. The slice knob is the count over 64, so 15
    // slices read about 0.234.
    const Case cases[] = {
        {StudioKind::Zororu, {"Chorus", "Cutoff", "Drive", "Blend"}, {0.55f, (2600.0f - 80.0f) / 11920.0f, 0.0f, 0.5f}},
        {StudioKind::ZororuExo, {"Chorus", "Cutoff", "Drive", "Blend"}, {0.55f, (1690.0f - 80.0f) / 11920.0f, 0.4f, 0.5f}},
        {StudioKind::Waveloom, {"Library", "Loop", "Tune"}, {0.0f, 1.0f, 0.5f}},
        {StudioKind::KeyForge, {"Bright", "Body", "Hall"}, {0.62f, 0.35f, 0.25f}},
        {StudioKind::Slicebox, {"Slices", "Stutter", "Gate", "Reverse"}, {15.0f / 64.0f, 0.0f, 0.8f, 0.0f}},
        {StudioKind::Sazra, {"String", "Buzz", "Body", "Tremolo"}, {0.62f, 0.3f, 0.55f, 0.0f}},
        {StudioKind::Riffer, {"Drive", "Mute", "Sustain", "Chorus"}, {0.55f, 0.05f, 0.75f, 0.0f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.kind));
        auto e = lyrabox::new_studio_engine(c.kind);
        const auto knobs = e->macro_knobs();
        // Asserted before the loop, because the knob count also indexes the expected labels and
        // values.
        ASSERT_EQ(knobs.count, c.labels.size());
        for (std::size_t i = 0; i < knobs.count; ++i) {
            EXPECT_EQ(knobs.knobs[i].label, c.labels[i]);
            EXPECT_NEAR(knobs.knobs[i].value, c.values[i], 1e-5f) << c.labels[i];
        }
    }
    // Zororu clamps its cutoff knob; Waveloom leaves its knobs unclamped.
    auto z = lyrabox::new_studio_engine(StudioKind::Zororu);
    // Without the clamp this would read (50000 - 80) / 11920, about 4.19. It also relies on
    // set_param storing values outside the range.
    z->set_param(5, 50000.0f);
    EXPECT_EQ(z->macro_knobs().knobs[1].value, 1.0f);
    auto w = lyrabox::new_studio_engine(StudioKind::Waveloom);
    w->set_param(0, 6.0f);
    // The library knob is the parameter divided by 3, so 6 reads 2.0, and code that shows this
    // knob can receive values above 1.
    EXPECT_EQ(w->macro_knobs().knobs[0].value, 2.0f);
}
