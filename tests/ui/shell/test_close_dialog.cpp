/*
 * Follows a request to close the window up to the decision about unsaved edits. The two request
 * functions are called on a bare ShellFrame, where cancel_close holds a requested close back and
 * close asks for one. The dialog itself is drawn in a headless ImGui and clicked at the positions
 * its widget probes report. Its fixture starts with a modified project and the dialog open, and a
 * test that saves must set save_to_ before it clicks.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "common/imgui_headless.h"
#include "project/project_json.h"
#include "ui/shell/close_dialog.h"
#include "ui/view_text.h"
#include "ui/widgets/widget_probe.h"

using namespace lyrabox;
using namespace lyrabox::ui;
using lyrabox::platform::ShellFrame;

TEST(CloseRequest, OnlyAModifiedProjectTurnsACloseIntoTheDialog) {
    struct Case { bool requested, modified, cancel, dialog; };
    for (const Case& c : {Case{false, false, false, false}, Case{false, true, false, false},
                          Case{true, false, false, false}, Case{true, true, true, true}}) {
        ShellFrame f;
        f.close_requested = c.requested;
        bool dialog = false;
        // The dialog flag goes in and out: the step raises it here, and further down it must leave
        // a raised flag alone.
        close_request_step(c.modified, f, dialog);
        EXPECT_EQ(f.cancel_close, c.cancel) << c.requested << c.modified;
        EXPECT_EQ(dialog, c.dialog) << c.requested << c.modified;
        // The step does not ask for the close itself. For an unmodified project it just leaves
        // cancel_close down, and the request already made goes through.
        EXPECT_FALSE(f.close);
    }
    // A second close while the dialog is open keeps the one dialog and the window.
    ShellFrame again;
    again.close_requested = true;
    bool dialog = true;
    close_request_step(true, again, dialog);
    EXPECT_TRUE(again.cancel_close);
    EXPECT_TRUE(dialog);
}

TEST(CloseRequest, MenuExitAsksOnlyOverUnsavedEdits) {
    ShellFrame f;
    bool dialog = false;
    exit_request(true, f, dialog);
    EXPECT_TRUE(dialog);
    EXPECT_FALSE(f.close);
    ShellFrame g;
    // Lowered again because the call above raised it; otherwise the check below would see the old
    // value.
    dialog = false;
    exit_request(false, g, dialog);
    EXPECT_FALSE(dialog);
    EXPECT_TRUE(g.close);
    // The close then arrives as a request and passes the step.
    ShellFrame next;
    next.close_requested = true;
    close_request_step(false, next, dialog);
    EXPECT_FALSE(next.cancel_close);
}

class CloseDialog : public ::testing::Test {
protected:
    void SetUp() override {
        // The probe is one instance for the whole process, so it is enabled before the first draw
        // and switched off in TearDown for the tests that follow.
        WidgetProbe::instance().enable(true);
        // The process id keeps test runs in parallel processes out of each other's folder. Tests
        // in one process share the name, so TearDown removes the folder before the next SetUp.
        dir_ = std::filesystem::temp_directory_path() / ("lbx_close_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        project_.name = "Unsaved Song";
        project_.modified = true;
    }
    void TearDown() override {
        WidgetProbe::instance().enable(false);
        std::filesystem::remove_all(dir_);
    }
    void draw() {
        close_dialog_window(project_, open_, frame_, [this] {
            // Counted before the attempt, so a save that fails counts too. The returned bool is
            // how the dialog learns whether it may go on to close.
            ++saves_;
            SaveResult r = save_project(project_, save_to_);
            return r.ok();
        });
    }
    void click(const char* name) {
        for (int i = 0; i < 3; ++i) gui_.frame([this] { draw(); });  // an auto-sized window settles
        auto r = WidgetProbe::instance().find(name);
        // A failed ASSERT leaves only this helper, not the test that called it, so the test's own
        // checks still run after a missing button.
        ASSERT_TRUE(r) << name;
        gui_.click(r->centre().x, r->centre().y, [this] { draw(); });
    }

    testkit::HeadlessImGui gui_;
    std::filesystem::path dir_;
    std::filesystem::path save_to_;
    Project project_;
    bool open_ = true;
    ShellFrame frame_;
    int saves_ = 0;
};

TEST_F(CloseDialog, ShowsTheQuestionCentredWithoutACloseButtonOfItsOwn) {
    const auto lines = testkit::frame_text(gui_, [this] { draw(); });
    EXPECT_TRUE(testkit::has_line(lines, "Unsaved Changes"));
    EXPECT_TRUE(testkit::has_line(lines, "Are you sure you want to close Quorvane?"));
    EXPECT_TRUE(testkit::has_line(lines, "Save & Exit"));
    EXPECT_TRUE(testkit::has_line(lines, "Discard & Exit"));
    EXPECT_TRUE(testkit::has_line(lines, "Cancel"));
    // ImGui fits an auto-sized window to the content of the frame before, so the window is drawn
    // once more before it is measured.
    gui_.frame([this] { draw(); });
    // ImGui builds a window's id from the part starting at ###, so the lookup does not depend on
    // the visible title.
    ImGuiWindow* w = testkit::find_window("###close_dialog");
    ASSERT_TRUE(w);
    EXPECT_FALSE(w->HasCloseButton);
    EXPECT_TRUE(w->Flags & ImGuiWindowFlags_NoMove);
    EXPECT_TRUE(w->Flags & ImGuiWindowFlags_NoResize);
    EXPECT_TRUE(w->Flags & ImGuiWindowFlags_NoCollapse);
    // Position plus half the size is the centre: a window 480 px wide would have to start at x =
    // 400. The tolerance of one pixel leaves room for rounding.
    EXPECT_NEAR(w->Pos.x + w->Size.x * 0.5f, 640.0f, 1.0f);
    EXPECT_NEAR(w->Pos.y + w->Size.y * 0.5f, 440.0f, 1.0f);
    EXPECT_GE(w->ContentSize.x, 440.0f);
}

TEST_F(CloseDialog, CancelOnlyHidesTheDialog) {
    click("close.cancel");
    EXPECT_FALSE(open_);
    EXPECT_TRUE(project_.modified);
    EXPECT_FALSE(frame_.close);
    EXPECT_EQ(saves_, 0);
}

TEST_F(CloseDialog, DiscardExitsWithoutWriting) {
    save_to_ = dir_ / "project_autosave.json";
    click("close.discard");
    EXPECT_FALSE(open_);
    // The flag has to be down: a close request over a modified project would be cancelled and
    // bring the dialog back.
    EXPECT_FALSE(project_.modified);
    EXPECT_TRUE(frame_.close);
    EXPECT_EQ(saves_, 0);
    EXPECT_FALSE(std::filesystem::exists(save_to_));
}

TEST_F(CloseDialog, SaveAndExitWritesTheProjectThenCloses) {
    save_to_ = dir_ / "project_autosave.json";
    click("close.save");
    // The button is drawn over several frames, but one click must save exactly once.
    EXPECT_EQ(saves_, 1);
    EXPECT_TRUE(frame_.close);
    EXPECT_FALSE(open_);
    EXPECT_FALSE(project_.modified);
    std::ifstream in(save_to_);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(text.find("Unsaved Song"), std::string::npos);
}

TEST_F(CloseDialog, AFailedSaveKeepsTheDialogTheEditsAndTheWindow) {
    // SetUp creates only dir_, so the parent folder is absent, the write fails and the callback
    // returns false.
    save_to_ = dir_ / "no_such_folder" / "project_autosave.json";
    click("close.save");
    EXPECT_EQ(saves_, 1);
    EXPECT_FALSE(frame_.close);
    EXPECT_TRUE(open_);
    EXPECT_TRUE(project_.modified);
    // A close request that follows is still cancelled.
    ShellFrame next;
    next.close_requested = true;
    close_request_step(project_.modified, next, open_);
    EXPECT_TRUE(next.cancel_close);
}
