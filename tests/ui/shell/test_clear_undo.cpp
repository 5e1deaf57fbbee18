// A clear is one undo step in every editor: "Clear Active Pattern" from the Edit menu and each
// editor's own clear, undone, bring the notes or hits back, and the history before it stays.
#include <gtest/gtest.h>

#include "ui/app_harness.h"
#include "ui/darbuka/header_bar.h"
#include "ui/solar42/toolbar.h"
#include "ui/winds/wind_sequencer_row.h"

using namespace uitest;

namespace {

// What a workspace's editor holds, as a comparable text.
std::string content(StudioApp& a) {
    // The text carries id, pitch and start tick, so a note that comes back under another id or at
    // another place counts as different, while a change in its other fields would go unseen. The
    // note that edit() adds reads "900:64@120 ".
    auto notes = [](const std::vector<Note>& ns) {
        std::string s;
        for (const Note& n : ns) s += std::to_string(n.id) + ":" + std::to_string(n.pitch) + "@" + std::to_string(n.start_tick) + " ";
        return s;
    };
    // The open workspace picks the editor, so a.workspace must be set before content() or edit()
    // is called. An empty editor and a workspace without a case both give "", which is what the
    // tests compare with after a clear.
    switch (workspace_category(a.workspace)) {
    case WorkspaceCategory::PianoRoll: return notes(a.sequencer.pattern.notes);
    case WorkspaceCategory::Solar42: return notes(a.solar42_editor.notes);
    case WorkspaceCategory::Clarinet: return notes(a.clarinet_editor.notes);
    case WorkspaceCategory::Flute: return notes(a.flute_editor.notes);
    case WorkspaceCategory::Darbuka: {
        std::string s;
        for (const DarbukaHitEvent& h : a.darbuka_editor.pattern.hits) s += std::to_string(h.id) + "@" + std::to_string(h.tick) + " ";
        return s;
    }
    default: return {};
    }
}

// An edit of the editor's own kind, recorded in its history.
void edit(StudioApp& a) {
    const Note n{900, 64, 120, 240, 100, false};
    switch (workspace_category(a.workspace)) {
    case WorkspaceCategory::PianoRoll:
        // The piano roll keeps its history in note_editor but its notes in the sequencer, so
        // push_undo is handed the notes. As in the other editors, it comes before push_back: a
        // snapshot taken afterwards would already hold the new note.
        a.note_editor.sync_history(a.sequencer);
        a.note_editor.push_undo(a.sequencer.pattern.notes);
        a.sequencer.pattern.notes.push_back(n);
        break;
    case WorkspaceCategory::Solar42: a.solar42_editor.push_undo(); a.solar42_editor.notes.push_back(n); break;
    case WorkspaceCategory::Clarinet: a.clarinet_editor.push_undo(); a.clarinet_editor.notes.push_back(n); break;
    case WorkspaceCategory::Flute: a.flute_editor.push_undo(); a.flute_editor.notes.push_back(n); break;
    // No push_undo here: the tests count on set_step_hit to record its own undo step.
    case WorkspaceCategory::Darbuka: a.darbuka_editor.set_step_hit(1, 100, 240, a.project); break;
    default: break;
    }
}

}  // namespace

TEST(ClearUndo, ClearActivePatternIsOneUndoStepInEveryEditor) {
    for (const Workspace w : {Workspace::PianoRoll, Workspace::Darbuka, Workspace::Solar42, Workspace::Clarinet,
                              Workspace::Flute}) {
        // A new application for each editor, so no undo step from the round before can satisfy the
        // checks.
        AppHarness h;
        StudioApp& a = *h.app;
        a.workspace = w;
        h.frame();
        h.frame();
        const std::string start = content(a);
        edit(a);
        const std::string edited = content(a);
        // Without a visible edit, the undo checks below could not tell one step back from two.
        ASSERT_NE(edited, start) << int(w);
        a.dispatch_menu_action(MenuAction::ClearActivePattern, h.last);
        EXPECT_EQ(content(a), "") << int(w);
        h.frame();
        // The states are start, edited and empty. The first undo must land on edited: a clear that
        // recorded no step would go back to start, and one that recorded a step per note could
        // stop in between.
        a.dispatch_menu_action(MenuAction::Undo, h.last);
        EXPECT_EQ(content(a), edited) << int(w);
        a.dispatch_menu_action(MenuAction::Undo, h.last);
        EXPECT_EQ(content(a), start) << int(w);  // the history before the clear is still there
        // Two redos walk the same way forward, through edited to empty; just the end state is
        // compared.
        a.dispatch_menu_action(MenuAction::Redo, h.last);
        a.dispatch_menu_action(MenuAction::Redo, h.last);
        EXPECT_EQ(content(a), "") << int(w);
    }
}

TEST(ClearUndo, EachEditorsOwnClearIsOneUndoStep) {
    AppHarness h;
    StudioApp& a = *h.app;
    Project& p = a.project;

    // Darbuka "Clear Pattern".
    a.workspace = Workspace::Darbuka;
    // The clears below are called directly rather than through the menu, but edit() and content()
    // still follow a.workspace, so it is switched before each part.
    edit(a);
    const std::string drums = content(a);
    clear_pattern_hits(a.darbuka_editor, p);
    EXPECT_EQ(content(a), "");
    a.darbuka_editor.undo(p);
    EXPECT_EQ(content(a), drums);
    // One undo takes back the clear, so what is left on the stack is the step from edit(). A clear
    // that wiped the history first would leave it empty here.
    EXPECT_FALSE(a.darbuka_editor.undo_stack.empty());

    // Solar 42 clear.
    a.workspace = Workspace::Solar42;
    edit(a);
    const std::string solar = content(a);
    clear_solar42_notes(a.solar42_editor, p);
    EXPECT_EQ(content(a), "");
    a.solar42_editor.undo();
    EXPECT_EQ(content(a), solar);
    EXPECT_FALSE(a.solar42_editor.undo_stack.empty());

    // Flute and clarinet "Clear Notes".
    bool modified = false;
    a.workspace = Workspace::Flute;
    edit(a);
    const std::string flute = content(a);
    // Clear and Undo go through the same row function, each editor with its own instrument's
    // all-notes-off command. The modified flag is only there to be passed along and is not
    // checked.
    winds::apply_row_action(a.flute_editor, winds::RowAction::Clear, *a.sink, cmd::FluteAllNotesOff{}, modified);
    EXPECT_EQ(content(a), "");
    winds::apply_row_action(a.flute_editor, winds::RowAction::Undo, *a.sink, cmd::FluteAllNotesOff{}, modified);
    EXPECT_EQ(content(a), flute);
    EXPECT_FALSE(a.flute_editor.undo_stack.empty());
    a.workspace = Workspace::Clarinet;
    edit(a);
    const std::string clarinet = content(a);
    winds::apply_row_action(a.clarinet_editor, winds::RowAction::Clear, *a.sink, cmd::ClarinetAllNotesOff{}, modified);
    EXPECT_EQ(content(a), "");
    winds::apply_row_action(a.clarinet_editor, winds::RowAction::Undo, *a.sink, cmd::ClarinetAllNotesOff{}, modified);
    EXPECT_EQ(content(a), clarinet);
    EXPECT_FALSE(a.clarinet_editor.undo_stack.empty());
}
