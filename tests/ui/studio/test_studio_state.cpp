// The GUI side of a studio: how a state is made and brings its engine along, live notes played
// and recorded into the pattern, and the per-studio tables.
#include <gtest/gtest.h>

#include "studio_fixture.h"

namespace {

using namespace studiotest;

class NewState : public testing::TestWithParam<StudioKind> {};

// A new state holds the engine's default values and the kind's gain and demo pattern, and sends
// preset 0, then every value, then the gain, so the engine ends on the same values.
TEST_P(NewState, BringsTheEngineToTheState) {
    const StudioKind kind = GetParam();
    TypedSink sink;
    const StudioState s = new_studio_state(sink, kind, 100.0);

    struct Row { std::size_t params; std::size_t notes; float gain; };
    static const Row rows[] = {{24, 8, 0.9f},  {26, 16, 0.9f}, {22, 10, 0.9f}, {26, 12, 0.9f}, {22, 16, 0.9f},
                               {24, 20, 0.9f}, {24, 16, 0.9f}, {24, 16, 0.9f}, {20, 8, 0.8f},  {16, 20, 0.8f},
                               {18, 16, 0.9f}, {20, 16, 0.8f}, {20, 16, 0.7f}};
    const Row& row = rows[static_cast<std::size_t>(kind)];
    EXPECT_EQ(s.params.size(), row.params);
    EXPECT_EQ(s.notes.size(), row.notes);
    EXPECT_EQ(s.next_note_id, row.notes + 1);
    EXPECT_FLOAT_EQ(s.gain, row.gain);
    EXPECT_EQ(s.preset_index, 0u);
    EXPECT_DOUBLE_EQ(s.pad_triggered_at, 90.0);

    const auto probe = new_studio_engine(kind == StudioKind::ZororuExo ? StudioKind::Zororu : kind);
    ASSERT_EQ(sink.sent.size(), row.params + 2);
    EXPECT_EQ(sink.sent.front(), AudioCommand(cmd::StudioLoadPreset{0, kind}));
    for (std::size_t i = 0; i < row.params; ++i) {
        EXPECT_FLOAT_EQ(s.params[i], probe->params()[i]);
        EXPECT_EQ(sink.sent[i + 1], AudioCommand(cmd::StudioSetParam{i, s.params[i], kind}));
    }
    EXPECT_EQ(sink.sent.back(), AudioCommand(cmd::SetStudioGain{row.gain, kind}));

    // A running engine of the kind given these commands holds exactly the state's values.
    const auto engine = new_studio_engine(kind);
    play_into(*engine, kind, sink.sent);
    for (std::size_t i = 0; i < row.params; ++i) EXPECT_FLOAT_EQ(engine->params()[i], s.params[i]) << i;

    // Demo notes: ids 1, 2, ... in order, inside the loop, inside the playable range.
    for (std::size_t i = 0; i < s.notes.size(); ++i) {
        EXPECT_EQ(s.notes[i].id, i + 1);
        EXPECT_LT(s.notes[i].start_tick, 3840u);
        EXPECT_GE(s.notes[i].pitch, 21);
        EXPECT_LE(s.notes[i].pitch, 108);
        EXPECT_FALSE(s.notes[i].selected);
    }
}

INSTANTIATE_TEST_SUITE_P(AllStudios, NewState, testing::ValuesIn(all_kinds()), kind_name);

TEST(DemoPatterns, NotesAsListed) {
    struct Case { StudioKind kind; std::size_t index; std::uint32_t start; std::uint8_t key; std::uint32_t length; std::uint8_t velocity; };
    const Case cases[] = {
        {StudioKind::Fluxa, 7, 3360, 57, 360, 100},    {StudioKind::Sygnus, 15, 3600, 59, 100, 95},
        {StudioKind::Harmia, 5, 1920, 48, 1920, 95},   {StudioKind::Savor, 1, 360, 36, 100, 110},
        {StudioKind::Biotox, 8, 1320, 48, 100, 115},  {StudioKind::ZororuExo, 13, 3120, 63, 100, 105},
        {StudioKind::KeyForge, 19, 2880, 67, 960, 100}, {StudioKind::Slicebox, 13, 3120, 46, 100, 110},
        {StudioKind::Riffer, 0, 0, 40, 100, 115},
    };
    for (const Case& c : cases) {
        const auto notes = studio_demo_pattern(c.kind);
        ASSERT_LT(c.index, notes.size());
        const Note& n = notes[c.index];
        EXPECT_EQ(n.start_tick, c.start) << variant_name(c.kind);
        EXPECT_EQ(n.pitch, c.key) << variant_name(c.kind);
        EXPECT_EQ(n.duration_tick, c.length) << variant_name(c.kind);
        EXPECT_EQ(n.velocity, c.velocity) << variant_name(c.kind);
    }
    EXPECT_EQ(studio_demo_pattern(StudioKind::ZororuExo), studio_demo_pattern(StudioKind::Zororu));
}

TEST(PlayStudioNote, MakesTheStateFirstThenSendsTheNote) {
    StudioPanelState panel;
    TypedSink sink;
    play_studio_note(panel, sink, 9, 61, 105, 50.0);  // KeyForge, never shown
    ASSERT_TRUE(panel.studio_states.count(9));
    ASSERT_EQ(sink.sent.size(), 16u + 2u + 1u);
    EXPECT_EQ(sink.sent.front(), AudioCommand(cmd::StudioLoadPreset{0, StudioKind::KeyForge}));
    EXPECT_EQ(sink.sent[17], AudioCommand(cmd::SetStudioGain{0.8f, StudioKind::KeyForge}));
    EXPECT_EQ(sink.sent.back(), AudioCommand(cmd::StudioNoteOn{StudioKind::KeyForge, 61, 105}));
    const StudioState& s = panel.studio_states.at(9);
    EXPECT_DOUBLE_EQ(s.pad_triggered_at, 50.0);
    EXPECT_FALSE(s.pad_active);  // live notes leave the on-screen controls' slot alone
    EXPECT_FLOAT_EQ(s.meter_level, 0.0f);

    // A second note makes nothing new.
    sink.sent.clear();
    play_studio_note(panel, sink, 9, 62, 0, 51.0);
    const std::vector<AudioCommand> second{cmd::StudioNoteOn{StudioKind::KeyForge, 62, 0}};
    EXPECT_EQ(sink.sent, second);
}

TEST(RecordStudioNote, ClampsAndFoldsIntoTheLoop) {
    StudioPanelState panel;
    TypedSink sink;
    bool modified = false;
    record_studio_note(panel, 3, 60, 100, 0, modified);  // no state: nothing, and none is made
    EXPECT_TRUE(panel.studio_states.empty());
    EXPECT_FALSE(modified);

    studio_state(panel, sink, StudioKind::Savor, 0.0).notes.clear();
    struct Case { std::uint8_t key, velocity; std::uint32_t tick; std::uint8_t pitch, stored_velocity; std::uint32_t start; };
    const Case cases[] = {{60, 0, 0, 60, 1, 0}, {10, 200, 100, 21, 127, 100}, {120, 64, 4000, 108, 64, 160},
                          {60, 127, 3839, 60, 127, 3839}};
    for (const Case& c : cases) record_studio_note(panel, 3, c.key, c.velocity, c.tick, modified);
    const auto& notes = panel.studio_states.at(3).notes;
    ASSERT_EQ(notes.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(notes[i].pitch, cases[i].pitch);
        EXPECT_EQ(notes[i].velocity, cases[i].stored_velocity);
        EXPECT_EQ(notes[i].start_tick, cases[i].start);
        EXPECT_EQ(notes[i].duration_tick, 120u);
        EXPECT_EQ(notes[i].id, 13u + i);  // after Savor's twelve demo notes
    }
}

// A recorded note lasts from its press to its release in unreduced ticks, at least 60 and never
// past the loop's end; the length follows the press even when it was folded into the loop.
TEST(FinishStudioNote, LengthFromPressToRelease) {
    struct Case { std::uint32_t press, release, start, length; };
    const Case cases[] = {
        {1000, 1030, 1000, 60},  // short press: 60
        {4000, 4030, 160, 60},   // folded start, short press: 60, not 3680
        {3800, 5000, 3800, 40},  // held over the loop's end: stops at 3840
        {6840, 7700, 3000, 840},
        {500, 400, 500, 60},     // released "before" the press (the transport wrapped): 60
    };
    for (const Case& c : cases) {
        StudioPanelState panel;
        TypedSink sink;
        studio_state(panel, sink, StudioKind::Phazor, 0.0).notes.clear();
        bool modified = false;
        record_studio_note(panel, 4, 64, 90, c.press, modified);
        finish_studio_note(panel, 4, 64, c.release);
        const Note& n = panel.studio_states.at(4).notes.back();
        EXPECT_EQ(n.start_tick, c.start) << c.press;
        EXPECT_EQ(n.duration_tick, c.length) << c.press;
    }
    // No state, or no note of that key: nothing changes.
    StudioPanelState panel;
    finish_studio_note(panel, 4, 64, 100);
    EXPECT_TRUE(panel.studio_states.empty());
    TypedSink sink;
    const auto before = studio_state(panel, sink, StudioKind::Phazor, 0.0).notes;
    finish_studio_note(panel, 4, 100, 100);
    EXPECT_EQ(panel.studio_states.at(4).notes, before);
}

TEST(StudioTables, SkinsAccentsAndPresetNames) {
    for (StudioKind k : kAllStudioKinds) {
        const auto skins = studio_skins(k);
        EXPECT_TRUE(skins[0].name.ends_with(" (Default)")) << variant_name(k);
        for (std::size_t i = 1; i < 4; ++i) EXPECT_FALSE(skins[i].name.ends_with(" (Default)"));
        for (const auto& s : skins)
            for (const Rgba& c : s.colours) EXPECT_EQ(c.a, 255);
        EXPECT_EQ(&studio_skin(k, 9), &skins[3]);  // any index above 3 reads as 3
    }
    EXPECT_EQ(studio_skins(StudioKind::ZororuExo)[0].name, "Exo Crimson Carbon (Default)");
    EXPECT_EQ(studio_skin(StudioKind::Riffer, 2).colour(3), rgb(0x3C, 0xAF, 0xFF));
    EXPECT_EQ(studio_skin(StudioKind::Fluxa, 0).colour(1), rgb(0x26, 0x2A, 0x34));
    EXPECT_EQ(studio_accent(StudioKind::ZororuExo), rgb(255, 90, 110));
    EXPECT_EQ(studio_picture_base(StudioKind::ZororuExo), "zororu");
    EXPECT_EQ(studio_debug_name(StudioKind::ZororuExo), "ZororuExo");

    EXPECT_EQ(preset_name_and_category(StudioKind::Waveloom, 4), (std::pair<std::string, std::string>{}));
    EXPECT_EQ(preset_name_and_category(StudioKind::ZororuExo, 0), preset_name_and_category(StudioKind::Zororu, 0));
    EXPECT_FALSE(preset_name_and_category(StudioKind::Fluxa, 15).first.empty());
    const std::size_t counts[] = {16, 6, 6, 5, 5, 5, 4, 4, 4, 4, 4, 4, 4};
    for (StudioKind k : kAllStudioKinds) EXPECT_EQ(studio_preset_count(k), counts[static_cast<std::size_t>(k)]);
}

}  // namespace
