/*
 * Drives the menu layer at three depths: the pure key reader, the action dispatcher called
 * directly on the app, and real clicks on drawn widgets through the harness. Keys and clicks
 * become a MenuAction or a workspace change, and the dispatcher sends edit actions to the editor
 * of the workspace in view. Exit and window commands come back in a ShellFrame, so the tests read
 * its flags instead of closing anything. The project's modified flag is shared state throughout:
 * it decides whether a close goes through or opens the dialog, and a successful save clears it.
 */
#include <gtest/gtest.h>

#include <imgui_internal.h>

#include "project/demo_project.h"
#include "ui/app_harness.h"
#include "ui/shell/menu_bar.h"

using namespace uitest;

TEST(MenuKeys, WorkspaceAndEditKeys) {
    // Ctrl, Shift and text focus are passed beside the events, so a row can set them without
    // modifier bits on its keys. The last two fields are the expected actions and the workspace
    // expected after the call.
    struct Case {
        std::vector<platform::KeyEvent> keys;
        bool ctrl, shift, text_focus;
        std::vector<MenuAction> actions;
        Workspace workspace;
    };
    const Case cases[] = {
        {{key_down('z')}, true, false, false, {MenuAction::Undo}, Workspace::Playlist},
        {{key_down('y')}, true, false, false, {MenuAction::Redo}, Workspace::Playlist},
        {{key_down('z')}, true, true, false, {MenuAction::Redo}, Workspace::Playlist},
        {{key_down('y')}, true, true, false, {MenuAction::Redo}, Workspace::Playlist},
        {{key_down('z')}, false, false, false, {}, Workspace::Playlist},
        {{key_down('z', true)}, true, false, false, {MenuAction::Undo}, Workspace::Playlist},  // auto-repeat counts
        {{key_up('z')}, true, false, false, {}, Workspace::Playlist},
        {{key_down('z')}, true, false, true, {}, Workspace::Playlist},  // typing
        {{key_down(SDLK_F6), key_down(SDLK_F7)}, false, false, false, {}, Workspace::PianoRoll},
        {{key_down(SDLK_F8, false, KMOD_ALT)}, false, false, true, {}, Workspace::Solar42},
        {{key_down(SDLK_F10), key_down('z')}, true, false, false, {MenuAction::Undo}, Workspace::Flute},
        {{key_down(SDLK_F5)}, false, false, false, {}, Workspace::Playlist},
        // Both edit keys in one frame: both, the undo first, whichever came first.
        {{key_down('y'), key_down('z')}, true, false, false, {MenuAction::Undo, MenuAction::Redo}, Workspace::Playlist},
        {{key_down('z'), key_down('y')}, true, true, false, {MenuAction::Redo}, Workspace::Playlist},
    };
    for (const Case& c : cases) {
        // The reader changes the workspace through this argument, so every row starts again from
        // Playlist. Rows without a view key must leave it there.
        Workspace w = Workspace::Playlist;
        EXPECT_EQ(read_menu_keys(c.keys, c.ctrl, c.shift, c.text_focus, w), c.actions);
        EXPECT_EQ(w, c.workspace);
    }
}

TEST(MenuActions, UndoRedoAndClearGoToTheEditorInView) {
    AppHarness h;
    StudioApp& a = *h.app;
    platform::ShellFrame f;
    // Playlist and studios have no editor.
    a.workspace = Workspace::Playlist;
    // The snapshot pushed is an empty note list, not the clip's own notes. That makes the later
    // undo easy to see: it empties the clip, and redo brings the demo notes back. In Playlist the
    // stack must stay at one entry.
    a.note_editor.push_undo({});
    a.dispatch_menu_action(MenuAction::Undo, f);
    EXPECT_EQ(a.note_editor.undo_stack.size(), 1u);
    // The piano roll undoes into the working clip and marks the project.
    a.workspace = Workspace::PianoRoll;
    a.dispatch_menu_action(MenuAction::Undo, f);
    EXPECT_TRUE(a.sequencer.pattern.notes.empty());
    EXPECT_TRUE(a.project.modified);
    a.dispatch_menu_action(MenuAction::Redo, f);
    EXPECT_EQ(a.sequencer.pattern.notes.size(), builtin_dreamer_clip().notes.size());
    // Clearing: an empty piano clip stays untouched; an empty Solar 42 pattern still gets a snapshot.
    a.project.modified = false;
    a.sequencer.pattern.notes.clear();
    // Counted after the undo and redo above, so only a snapshot taken by the clear itself could
    // change it.
    const auto undo_before = a.note_editor.undo_stack.size();
    a.dispatch_menu_action(MenuAction::ClearActivePattern, f);
    EXPECT_EQ(a.note_editor.undo_stack.size(), undo_before);
    EXPECT_FALSE(a.project.modified);
    a.workspace = Workspace::Solar42;
    a.dispatch_menu_action(MenuAction::ClearActivePattern, f);
    EXPECT_EQ(a.solar42_editor.undo_stack.size(), 1u);
    EXPECT_TRUE(a.project.modified);
    // Darbuka: clearing its hits, undo brings them back.
    a.workspace = Workspace::Darbuka;
    // A copy, since the clear empties the pattern's own list. The check that it isn't empty keeps
    // the undo comparison from passing with nothing to restore.
    const auto hits = a.darbuka_editor.pattern.hits;
    ASSERT_FALSE(hits.empty());
    a.dispatch_menu_action(MenuAction::ClearActivePattern, f);
    EXPECT_TRUE(a.darbuka_editor.pattern.hits.empty());
    a.dispatch_menu_action(MenuAction::Undo, f);
    EXPECT_EQ(a.darbuka_editor.pattern.hits, hits);
    // Flute undo keeps `modified` and shows its status.
    a.project.modified = false;
    a.workspace = Workspace::Flute;
    // Nothing is edited after this snapshot; it only gives the undo something to take, so that the
    // flag and the status text can be checked.
    a.flute_editor.push_undo();
    a.dispatch_menu_action(MenuAction::Undo, f);
    EXPECT_FALSE(a.project.modified);
    EXPECT_EQ(a.flute_editor.status->first, "Undo applied");
}

TEST(MenuActions, ExitClosesOnlyWithoutUnsavedEdits) {
    AppHarness h;
    StudioApp& a = *h.app;
    platform::ShellFrame f;
    a.dispatch_menu_action(MenuAction::Exit, f);
    EXPECT_TRUE(f.close);
    EXPECT_FALSE(a.close_dialog_open);
    // A fresh frame is needed because the first one already has its close flag set.
    platform::ShellFrame g;
    a.project.modified = true;
    a.dispatch_menu_action(MenuAction::Exit, g);
    EXPECT_FALSE(g.close);
    EXPECT_TRUE(a.close_dialog_open);
    // A close of the window with unsaved edits is held back as well.
    a.close_dialog_open = false;
    platform::ShellFrame& c = h.frame();
    (void)c;
    // The request is built by hand and given straight to the step, which answers by setting
    // cancel_close on the same frame.
    platform::ShellFrame req;
    req.close_requested = true;
    a.close_request_step(req);
    EXPECT_TRUE(req.cancel_close);
    EXPECT_TRUE(a.close_dialog_open);
    a.dispatch_menu_action(MenuAction::ToggleAiSidebar, f);
    EXPECT_TRUE(a.ai.sidebar_open);
    a.dispatch_menu_action(MenuAction::OpenSettings, f);
    EXPECT_TRUE(a.settings_open);
}

TEST(MenuBar, TabsStudiosAndPlaybackSwitch) {
    AppHarness h;
    StudioApp& a = *h.app;
    // The label carries this mark for Solar42 but not for Playlist. ZororuExo doesn't get it
    // either, and the loop below checks that it has no row in the list.
    EXPECT_EQ(more_studios_label(Workspace::Playlist).find("\xE2\x96\xBE"), std::string::npos);
    EXPECT_NE(more_studios_label(Workspace::Solar42).find("\xE2\x96\xBE"), std::string::npos);
    EXPECT_EQ(more_studios_label(Workspace::ZororuExo).find("\xE2\x96\xBE"), std::string::npos);
    ASSERT_EQ(studio_menu_entries().size(), 15u);
    for (const auto& e : studio_menu_entries()) EXPECT_NE(e.workspace, Workspace::ZororuExo);

    ASSERT_TRUE(h.click("tab.darbuka"));
    EXPECT_EQ(a.workspace, Workspace::Darbuka);
    ASSERT_TRUE(h.click("playback.pat"));
    EXPECT_FALSE(a.song_mode);
    ASSERT_TRUE(h.click("playback.song"));
    EXPECT_TRUE(a.song_mode);
    ASSERT_TRUE(h.click("menu.more"));
    // Rows are named by the workspace's number, so more.8 is Waveloom, and the same 8 is expected
    // as editor_kind. The row can be clicked only after the menu has been opened.
    ASSERT_TRUE(h.click("more.8"));  // Waveloom
    EXPECT_EQ(a.workspace, Workspace::Waveloom);
    h.frame();  // the next frame puts the studio in view
    EXPECT_EQ(a.sequencer.editor_kind, 8);
}

// The "More Studios" list is as tall as its rows, with no room left below the last one; on a
// screen too short for them it stays on the screen and its rows scroll.
TEST(MenuBar, MoreStudiosIsAsTallAsItsRowsAndStaysOnTheScreen) {
    // The two taller screens must show every row without scrolling; 260 is too short and must
    // scroll.
    for (const float height : {880.0f, 700.0f, 260.0f}) {
        AppHarness h;
        h.io().DisplaySize = ImVec2(1024.0f, height);
        ASSERT_TRUE(h.click("menu.more"));
        // ImGui sizes windows from the content measured in an earlier frame, so one more frame
        // lets the list settle before it is measured.
        h.frame();
        ImGuiWindow* list = nullptr;
        // ImGui builds a child window's full name from its parent's name and an id, so the list is
        // found by part of its name. The Active test skips windows not drawn in this frame.
        for (ImGuiWindow* w : ImGui::GetCurrentContext()->Windows)
            if (w->Active && std::string_view(w->Name).find("##more_studios_scroll") != std::string_view::npos) list = w;
        ASSERT_TRUE(list) << height;
        ImGuiWindow* menu = list->ParentWindow;
        ASSERT_TRUE(menu);
        EXPECT_LE(menu->Pos.y + menu->Size.y, height + 0.5f) << height;
        const int last = int(studio_menu_entries().back().workspace);
        const auto row = h.probe("more." + std::to_string(last));
        ASSERT_TRUE(row);
        if (height >= 700.0f) {
            EXPECT_FLOAT_EQ(list->ScrollMax.y, 0.0f) << height;
            // The last row ends where the list ends (give or take the half spacing around a row).
            EXPECT_NEAR(row->max.y, list->Pos.y + list->Size.y, ImGui::GetStyle().ItemSpacing.y) << height;
        } else {
            EXPECT_GT(list->ScrollMax.y, 0.0f);
        }
    }
}

TEST(MenuBar, FileMenuNewAndSave) {
    AppHarness h;
    StudioApp& a = *h.app;
    a.project.name = "Edited";
    a.project.modified = true;
    h.frame();
    ASSERT_TRUE(h.click("menu.file"));
    ASSERT_TRUE(h.click("menu.file.save"));
    EXPECT_FALSE(a.project.modified);
    // The quotes are part of the search, so the name must stand in the file as a whole JSON
    // string.
    EXPECT_NE(read_file(h.folder() / "project_autosave.json").find("\"Edited\""), std::string::npos);
    ASSERT_TRUE(h.click("menu.file"));
    ASSERT_TRUE(h.click("menu.file.new"));
    EXPECT_EQ(a.project, default_project());
    // New Project writes nothing.
    EXPECT_NE(read_file(h.folder() / "project_autosave.json").find("\"Edited\""), std::string::npos);
}

TEST(MenuBar, NothingActsWhileTheAiWorks) {
    AppHarness h;
    StudioApp& a = *h.app;
    a.ai.generating = true;
    // With unsaved edits a working close button would open the dialog, so the dialog staying shut
    // shows that the click was ignored.
    a.project.modified = true;
    h.frame({key_down(SDLK_F7)});
    EXPECT_EQ(a.workspace, Workspace::Playlist);
    // The click reports true though nothing acts on it, so the proof lies in the unchanged state
    // checked after it.
    ASSERT_TRUE(h.click("controls.close"));
    EXPECT_FALSE(a.close_dialog_open);
    ASSERT_TRUE(h.click("tab.pianoroll"));
    EXPECT_EQ(a.workspace, Workspace::Playlist);
}

TEST(MenuBar, WindowControls) {
    AppHarness h({.fonts = true});
    StudioApp& a = *h.app;
    auto& p = WidgetProbe::instance();
    p.enable(true);
    h.frame();
    auto min = p.find("controls.minimize"), close = p.find("controls.close");
    ASSERT_TRUE(min && close);
    EXPECT_FLOAT_EQ(close->max.x - close->min.x, 32.0f);
    EXPECT_FLOAT_EQ(close->max.y - close->min.y, 22.0f);
    EXPECT_LE(close->max.x, 1280.0f);
    EXPECT_LT(min->max.x, close->min.x);
    // Clicks: the command is set in the frame of the release.
    h.io().MousePos = min->centre();
    h.frame();
    h.io().MouseDown[0] = true;
    h.frame();
    h.io().MouseDown[0] = false;
    platform::ShellFrame& f = h.frame();
    EXPECT_EQ(f.set_minimized, std::optional<bool>(true));
    // Without unsaved edits the close button sets the close flag at once instead of opening the
    // dialog.
    a.project.modified = false;
    ASSERT_TRUE(h.click("controls.close"));
    EXPECT_TRUE(h.last.close);
}

TEST(MenuBar, SaveFailureKeepsModifiedAndSaysWhy) {
    AppHarness h;
    StudioApp& a = *h.app;
    // The file must go first, since a directory can't be created under a name already taken by a
    // file.
    fs::remove(h.folder() / "project_autosave.json");
    fs::create_directory(h.folder() / "project_autosave.json");  // cannot be replaced by a file
    a.project.modified = true;
    ASSERT_TRUE(h.click("menu.file"));
    ASSERT_TRUE(h.click("menu.file.save"));
    EXPECT_TRUE(a.project.modified);
    ASSERT_TRUE(a.save_status.has_value());
    // Searching backwards from position 0 can match only at the start, so this tests the prefix
    // and leaves the reason after it open.
    EXPECT_EQ(a.save_status->first.rfind("Autosave failed: ", 0), 0u);
    // With the empty directory gone the same save succeeds, which must also clear the old failure
    // message.
    fs::remove(h.folder() / "project_autosave.json");
    EXPECT_TRUE(a.save_now());
    EXPECT_FALSE(a.project.modified);
    EXPECT_FALSE(a.save_status.has_value());
}
