/*
 * Checks what the chat shows about an action and how a chat turn is undone. The first tests turn
 * actions into summary rows and compare code, colours and text. The later ones follow a revert
 * from the control shown on a message, through the request made from it, to revert_chat_turn,
 * which puts back the project stored with that message. RevertFixture prepares this state: a
 * snapshot is taken, chats are added, then an arrangement is applied. The restored parts must
 * match the snapshot while the chats stay as they are now.
 */
#include <gtest/gtest.h>

#include <string>

#include "ai_test_util.h"
#include "project/fx_factory.h"
#include "project/model_test_util.h"
#include "project/project_json.h"
#include "project/project_reader.h"
#include "ui/ai/action_summary.h"
#include "ui/ai/offline_arrangements.h"

namespace lyrabox::ui {
namespace {

using A = DawAction;

// Each row is compared whole, so a changed colour fails just as a changed word does. Among the
// values, 124.6 is rounded to 125, a volume of 1.5 reads as 150%, and a pan of 0.05 is close
// enough to the middle to read as Center.
TEST(ActionSummary, OneRowPerCommandWithItsGlyphColoursAndText) {
    struct Case {
        DawAction action;
        SummaryRow row;
    };
    const Case cases[] = {
        {A::ClearAllTracks{},
         {0xE4A6, {255, 120, 120}, {240, 160, 160}, "Reset: Cleared previous tracks for fresh composition"}},
        {A::SetBpm{124.6f}, {0xE492, {100, 220, 255}, {180, 230, 255}, "Tempo: Set project to 125 BPM"}},
        {A::AddTrack{"Lead", "ZororuExo", "synth", {}, {}},
         {0xE3D4, {140, 240, 160}, {200, 240, 200}, "Track: Created 'Lead' lane (ZororuExo)"}},
        {A::SetTrackVolume{"Lead", 1.5f}, {0xE44A, {100, 200, 255}, {180, 220, 255}, "Volume: 'Lead' set to 150%"}},
        {A::SetTrackPan{"Lead", -0.5f}, {0xE0A0, {140, 220, 180}, {200, 240, 210}, "Pan: 'Lead' panned 50% Left"}},
        {A::SetTrackPan{"Lead", 0.05f}, {0xE0A0, {140, 220, 180}, {200, 240, 210}, "Pan: 'Lead' panned Center"}},
        {A::SetTrackPan{"Lead", 0.3f}, {0xE0A0, {140, 220, 180}, {200, 240, 210}, "Pan: 'Lead' panned 30% Right"}},
        {A::AddPianoNotes{"Hook", "KeyForge", {{60, 0, 480, 100}, {62, 480, 480, 100}}},
         {0xE9C8, {255, 215, 100}, {255, 230, 160},
          "Melody/Chords: 'Hook' (KeyForge) \xE2\x80\x94 2 notes (Arrangement timeline)"}},
        {A::AddDarbukaHits{"Groove", {{0, 0, 100}}},
         {0xE450, {255, 165, 80}, {255, 195, 140}, "Percussion: 'Groove' \xE2\x80\x94 1 hits (Arrangement timeline)"}},
        {A::AddFxClip{1, 0, 3840, "Riser", new_fx_clip("Riser", "Filter", 0.5f, 0.5f)},
         {0xE432, {210, 160, 255}, {230, 190, 255}, "FX Insert: Automated 'Riser' clip"}},
        {A::SetTrackFx{"Lead", new_fx_clip("Dub Echo", "Delay", 0.5f, 0.5f)},
         {0xE432, {210, 160, 255}, {230, 190, 255}, "Track FX: 'Dub Echo' applied to 'Lead'"}},
        {A::SetStudioParam{"Lead", "Zororu", "Cutoff", 4200.0f},
         {0xE228, {120, 200, 255}, {180, 225, 255}, "Parameter: 'Lead' Cutoff set to 4200.00"}},
        {A::SetStudioPreset{"Lead", "Zororu", "Exo Burn Lead"},
         {0xE564, {255, 180, 100}, {255, 215, 150}, "Preset: 'Lead' patch loaded: \"Exo Burn Lead\""}},
    };
    for (const Case& c : cases) {
        const std::vector<SummaryRow> rows = action_summary_rows(c.action);
        // Has to be an ASSERT: the next line indexes the first row, which doesn't exist if the
        // result is empty.
        ASSERT_EQ(rows.size(), 1u) << c.row.text;
        EXPECT_EQ(rows[0], c.row);
    }
}

// The text shows the tempo after limiting it to 20 to 400 and rounding it, not the number in the
// action. So 401 reads as 400, -3 as 20 and 87.4 as 87. The first value is about 1e38, far beyond
// a 64-bit integer, and must still give 400.
TEST(ActionSummary, TempoRowShowsTheTempoTheProjectGets) {
    struct Case {
        float bpm;
        const char* text;
    };
    const Case cases[] = {
        {99999996802856924650656260769173209088.0f, "Tempo: Set project to 400 BPM"},
        {401.0f, "Tempo: Set project to 400 BPM"},
        {400.0f, "Tempo: Set project to 400 BPM"},
        {5.0f, "Tempo: Set project to 20 BPM"},
        {-3.0f, "Tempo: Set project to 20 BPM"},
        {0.0f, "Tempo: Set project to 20 BPM"},
        {87.4f, "Tempo: Set project to 87 BPM"},
    };
    for (const Case& c : cases) {
        const std::vector<SummaryRow> rows = action_summary_rows(A::SetBpm{c.bpm});
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].text, c.text) << c.bpm;
    }
}

// Nested batches are flattened in order and add no row of their own.
TEST(ActionSummary, BatchesShowTheirElementsAtOneLevel) {
    EXPECT_TRUE(action_summary_rows(A::Batch{}).empty());
    // The clear command gives row 0 and the inner batch rows 1 and 2, so the last row belongs to
    // the tempo of 90.
    const DawAction nested = A::Batch{{A::ClearAllTracks{}, A::Batch{{A::SetBpm{120.0f}, A::SetBpm{90.0f}}}}};
    const std::vector<SummaryRow> rows = action_summary_rows(nested);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[2].text, "Tempo: Set project to 90 BPM");
    // The count is tied to the built-in arrangement: adding or removing an action there means
    // changing 27 here.
    EXPECT_EQ(action_summary_rows(A::Batch{offline_rave_arrangement()}).size(), 27u);
}

// Builds a message with a fixed time, so the displayed time can be compared exactly. An empty
// optional as snapshot stands for a turn that has nothing to go back to.
ChatMessage user_message(std::string id, std::optional<std::string> snapshot, bool reverted = false) {
    ChatMessage m;
    m.id = std::move(id);
    m.is_user = true;
    m.text = "prompt";
    m.timestamp = "09:05:03";
    m.project_snapshot = std::move(snapshot);
    m.is_reverted = reverted;
    return m;
}

// Two facts decide the control: whether a snapshot exists and whether the message is already
// marked. Without a snapshot there is just the time, with one there is a button, and the mark
// replaces the button.
TEST(RevertControl, TimeThenButtonOrMark) {
    using K = RevertControl::Kind;
    EXPECT_EQ(revert_control(user_message("m1", std::nullopt)).kind, K::TimeOnly);
    EXPECT_EQ(revert_control(user_message("m1", std::nullopt)).timestamp, "09:05:03");
    EXPECT_EQ(revert_control(user_message("m1", "{}")).kind, K::RevertButton);
    EXPECT_EQ(revert_control(user_message("m1", "{}", true)).kind, K::RevertedLabel);

    // The request carries the message id and the snapshot text, the two values revert_chat_turn
    // needs to find the message and rebuild the project.
    EXPECT_EQ(revert_request(user_message("m1", "{\"x\":1}")), (RevertRequest{"m1", "{\"x\":1}"}));
    EXPECT_FALSE(revert_request(user_message("m1", std::nullopt)));
    EXPECT_FALSE(revert_request(user_message("m1", "{}", true)));  // no second revert
}

// A project with one chat: a user message whose snapshot is the project before an applied arrangement,
// then the reply and a later turn.
struct RevertFixture : ::testing::Test {
    ai_test::Desk desk{default_project()};
    std::string snapshot;

    // The order matters. The tempo is set to 100 before the snapshot so that the snapshot holds
    // it, and the chats are added afterwards so that it lacks them. A revert that simply took over
    // the whole snapshot would therefore lose the chats, and the tests would notice.
    void SetUp() override {
        desk.project.bpm = 100.0f;
        snapshot = project_snapshot_text(desk.project);
        ChatSession chat{"chat_1", "Song", "09:00:00", {}};
        chat.messages.push_back(user_message("msg_1", snapshot));
        ChatMessage reply;
        reply.id = "msg_2";
        reply.text = "Here";
        reply.action = A::Batch{offline_rave_arrangement()};
        chat.messages.push_back(reply);
        chat.messages.push_back(user_message("msg_3", "{}"));
        desk.project.ai_chats.push_back(chat);
        desk.project.ai_chats.push_back(ChatSession{"chat_2", "Other", "09:01:00", {}});
        desk.project.active_ai_chat_id = "chat_1";
        // Applying the reply's action makes the project differ from the snapshot; without it, a
        // revert that did nothing could pass.
        desk.apply(*desk.project.ai_chats[0].messages[1].action);
        // Set after the apply, so a later change of the status can only come from the revert.
        desk.status = "before";
    }
};

TEST_F(RevertFixture, RestoresTheSnapshotKeepsTheChatsAndMarksTheMessage) {
    const Project snap = read_project_from_str(snapshot).value();
    // A copy taken before the revert, used below as the base for the expected chats.
    const std::vector<ChatSession> chats = desk.project.ai_chats;
    // Confirms that the arrangement moved the transport to 165, so the 100 checked later is the
    // work of the revert.
    ASSERT_FLOAT_EQ(desk.sequencer.bpm, 165.0f);

    ASSERT_TRUE(revert_chat_turn(desk.project, desk.sequencer, "msg_1", snapshot, desk.status));
    Project& p = desk.project;
    EXPECT_EQ(p.tracks, snap.tracks);
    EXPECT_EQ(p.clips, snap.clips);
    EXPECT_EQ(p.piano_patterns, snap.piano_patterns);
    EXPECT_EQ(p.darbuka_patterns, snap.darbuka_patterns);
    EXPECT_EQ(p.fx_patterns, snap.fx_patterns);
    EXPECT_EQ(p.next_clip_id, snap.next_clip_id);
    EXPECT_EQ(p.next_track_id, snap.next_track_id);
    EXPECT_FLOAT_EQ(p.bpm, 100.0f);
    EXPECT_FLOAT_EQ(desk.sequencer.bpm, 100.0f);  // the transport follows the restored tempo
    // A revert counts as an edit: the project is flagged as modified and still needs saving.
    EXPECT_TRUE(p.modified);
    EXPECT_EQ(desk.status, ai_test::check("Reverted project to previous snapshot"));

    // The chats are the current ones, later messages included; only the mark changed.
    EXPECT_EQ(p.active_ai_chat_id, "chat_1");
    ASSERT_EQ(p.ai_chats.size(), 2u);
    ASSERT_EQ(p.ai_chats[0].messages.size(), 3u);
    EXPECT_TRUE(p.ai_chats[0].messages[0].is_reverted);
    EXPECT_FALSE(p.ai_chats[0].messages[2].is_reverted);
    // Sets the one expected change on the old copy and compares everything, which also covers the
    // second chat and the action stored in the reply.
    std::vector<ChatSession> marked = chats;
    marked[0].messages[0].is_reverted = true;
    EXPECT_EQ(p.ai_chats, marked);
    EXPECT_EQ(revert_control(p.ai_chats[0].messages[0]).kind, RevertControl::Kind::RevertedLabel);
}

// The mark is part of the saved project, so after loading the file again the message still can't
// be reverted a second time.
TEST_F(RevertFixture, TheMarkSurvivesASaveAndARestart) {
    model_test::TempDir dir;
    const auto file = dir / "project_autosave.json";
    ASSERT_TRUE(revert_chat_turn(desk.project, desk.sequencer, "msg_1", snapshot, desk.status));
    ASSERT_TRUE(save_project(desk.project, file).ok());
    // The revert had set this flag, and a successful save clears it.
    EXPECT_FALSE(desk.project.modified);

    std::FILE* f = std::fopen(file.c_str(), "rb");
    ASSERT_TRUE(f);
    const ProjectReadResult reread = read_project_from_file(f);
    // Closed before the result is checked, because a failing ASSERT returns at once and would
    // leave the file open.
    std::fclose(f);
    ASSERT_TRUE(reread);
    EXPECT_TRUE(reread.value().ai_chats.at(0).messages.at(0).is_reverted);
    EXPECT_EQ(reread.value().tracks, desk.project.tracks);
}

// A snapshot that can't be read must leave no trace: the call returns false, and project, tempo
// and status stay as they were. An unknown id is no such failure.
TEST_F(RevertFixture, UnreadableSnapshotOrUnknownMessage) {
    const Project before = desk.project;
    const float tempo = desk.sequencer.bpm;
    // The last text begins with a complete JSON object, so the reader must also reject anything
    // that follows it.
    for (const char* bad : {"", "{", "not json", "{} trailing"}) {
        EXPECT_FALSE(revert_chat_turn(desk.project, desk.sequencer, "msg_1", bad, desk.status)) << bad;
        EXPECT_EQ(desk.project, before) << bad;
        EXPECT_FLOAT_EQ(desk.sequencer.bpm, tempo);
        EXPECT_EQ(desk.status, "before");
    }

    // An id that no message of the active chat has: restored all the same, nothing marked.
    ASSERT_TRUE(revert_chat_turn(desk.project, desk.sequencer, "msg_404", snapshot, desk.status));
    EXPECT_EQ(desk.project.tracks, read_project_from_str(snapshot).value().tracks);
    for (const ChatMessage& m : desk.project.ai_chats[0].messages) EXPECT_FALSE(m.is_reverted);
}

}  // namespace
}  // namespace lyrabox::ui
