// File > New Project over unsaved edits asks first, with the close dialog's question and buttons
// of its own; without unsaved edits it replaces the project at once. It never writes the new
// project itself.
#include <gtest/gtest.h>

#include <string>

#include "project/demo_project.h"
#include "project/project_reader.h"
#include "ui/app_harness.h"

using namespace uitest;

namespace {

bool probed(const char* name) { return WidgetProbe::instance().find(name).has_value(); }

// A project saved as "Saved Song", then edited in memory as "Edited Song" and not saved.
struct EditedProject {
    AppHarness h;
    std::string saved_bytes;

    EditedProject() {
        WidgetProbe::instance().enable(true);
        h.app->project.name = "Saved Song";
        EXPECT_TRUE(h.app->save_now());
        saved_bytes = file();
        h.app->project.name = "Edited Song";
        h.app->project.bpm = 97.0f;
        h.app->project.modified = true;
    }
    ~EditedProject() { WidgetProbe::instance().enable(false); }

    std::string file() { return read_file(h.folder() / "project_autosave.json"); }
    void choose_new_project() {
        ASSERT_TRUE(h.click("menu.file"));
        ASSERT_TRUE(h.click("menu.file.new"));
    }
    void settle() {
        for (int i = 0; i < 3; ++i) h.frame();
    }
};

}  // namespace

TEST(NewProject, OverUnsavedEditsItAsksAndEachAnswerDoesWhatItSays) {
    enum class Answer { Save, Discard, Cancel, Escape };
    struct Case {
        Answer answer;
        const char* button;
        bool replaced;
        const char* file_name;  // the project name the file holds afterwards
    };
    for (const Case& c : {Case{Answer::Save, "new_project.save", true, "Edited Song"},
                          Case{Answer::Discard, "new_project.discard", true, "Saved Song"},
                          Case{Answer::Cancel, "new_project.cancel", false, "Saved Song"},
                          Case{Answer::Escape, nullptr, false, "Saved Song"}}) {
        SCOPED_TRACE(int(c.answer));
        EditedProject e;
        StudioApp& a = *e.h.app;
        e.choose_new_project();
        // Nothing is replaced or written yet: the question is shown.
        EXPECT_TRUE(a.new_project_dialog_open);
        EXPECT_FALSE(a.close_dialog_open);
        EXPECT_EQ(a.project.name, "Edited Song");
        EXPECT_TRUE(a.project.modified);
        EXPECT_EQ(e.file(), e.saved_bytes);
        e.settle();
        for (const char* b : {"new_project.save", "new_project.discard", "new_project.cancel"}) EXPECT_TRUE(probed(b)) << b;
        EXPECT_FALSE(probed("close.save"));

        if (c.button) {
            ASSERT_TRUE(e.h.click(c.button));
        } else {
            e.h.frame({key_down(SDLK_ESCAPE)});
            e.h.frame({key_up(SDLK_ESCAPE)});
        }
        e.settle();
        EXPECT_FALSE(a.new_project_dialog_open);
        EXPECT_FALSE(e.h.last.close);
        if (c.replaced) {
            EXPECT_EQ(a.project, default_project());
            EXPECT_FALSE(a.project.modified);
        } else {
            EXPECT_EQ(a.project.name, "Edited Song");
            EXPECT_EQ(a.project.bpm, 97.0f);
            EXPECT_TRUE(a.project.modified);
        }
        const Project on_disk = read_project_from_str(e.file()).take();
        EXPECT_EQ(on_disk.name, c.file_name);
        if (c.answer == Answer::Save) {
            EXPECT_EQ(on_disk.bpm, 97.0f);
        } else {
            EXPECT_EQ(e.file(), e.saved_bytes);  // not a byte written
        }
    }
}

TEST(NewProject, WithNothingUnsavedItReplacesTheProjectAtOnce) {
    EditedProject e;
    StudioApp& a = *e.h.app;
    ASSERT_TRUE(a.save_now());
    const std::string saved = e.file();
    e.choose_new_project();
    EXPECT_FALSE(a.new_project_dialog_open);
    EXPECT_EQ(a.project, default_project());
    EXPECT_FALSE(a.project.modified);
    e.settle();
    EXPECT_FALSE(probed("new_project.save"));
    EXPECT_EQ(e.file(), saved);
}

TEST(NewProject, AFailedSaveSaysSoAndReplacesNothing) {
    EditedProject e;
    StudioApp& a = *e.h.app;
    fs::remove(e.h.folder() / "project_autosave.json");
    fs::create_directories(e.h.folder() / "project_autosave.json" / "x");  // cannot be replaced by a file
    e.choose_new_project();
    e.settle();
    ASSERT_TRUE(e.h.click("new_project.save"));
    e.settle();
    EXPECT_TRUE(a.new_project_dialog_open);
    EXPECT_EQ(a.project.name, "Edited Song");
    EXPECT_TRUE(a.project.modified);
    ASSERT_TRUE(a.save_status);
    EXPECT_EQ(a.save_status->first.rfind("Autosave failed: ", 0), 0u);
    EXPECT_TRUE(fs::is_directory(e.h.folder() / "project_autosave.json"));
    // Going back keeps the edits.
    ASSERT_TRUE(e.h.click("new_project.cancel"));
    EXPECT_FALSE(a.new_project_dialog_open);
    EXPECT_EQ(a.project.name, "Edited Song");
    EXPECT_TRUE(a.project.modified);
}

// A close of the window while the question is shown asks the close's question instead; Escape
// leaves the close's question as it was.
TEST(NewProject, AClosedWindowAsksItsOwnQuestion) {
    EditedProject e;
    StudioApp& a = *e.h.app;
    e.choose_new_project();
    ASSERT_TRUE(a.new_project_dialog_open);
    e.h.next.close_requested = true;
    e.h.frame();
    EXPECT_TRUE(e.h.last.cancel_close);
    e.settle();
    EXPECT_TRUE(a.close_dialog_open);
    EXPECT_FALSE(a.new_project_dialog_open);
    e.h.frame({key_down(SDLK_ESCAPE)});
    e.h.frame({key_up(SDLK_ESCAPE)});
    EXPECT_TRUE(a.close_dialog_open);
    ASSERT_TRUE(e.h.click("close.discard"));
    EXPECT_TRUE(e.h.last.close);
    EXPECT_EQ(a.project.name, "Edited Song");  // closing keeps the project it closes over
    EXPECT_EQ(e.file(), e.saved_bytes);
}
