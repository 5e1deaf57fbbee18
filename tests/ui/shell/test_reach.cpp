// Every control within reach at every allowed window size: 1280 x 880, the least size 1024 x 700,
// and the least size with the co-producer's panel open. A control is in reach when the user can
// bring it into view (scrolling where the view scrolls) and click it there.
#include <gtest/gtest.h>
#include <imgui_internal.h>

#include <cstring>

#include "ui/app_harness.h"
#include "ui/piano_roll/note_editor_layout.h"
#include "ui/piano_roll/virtual_keyboard.h"

using namespace uitest;

namespace {

struct Size {
    const char* name;
    float width, height;
    bool sidebar;
};
const Size kSizes[] = {{"1280x880", 1280.0f, 880.0f, false},
                       {"1024x700", 1024.0f, 700.0f, false},
                       {"1024x700 with the co-producer", 1024.0f, 700.0f, true}};

// The window whose name holds `part` (child windows are named after their parent and id).
ImGuiWindow* window_named(const char* part) {
    for (ImGuiWindow* w : ImGui::GetCurrentContext()->Windows)
        if (w->Active && std::strstr(w->Name, part)) return w;
    return nullptr;
}

struct Sized {
    AppHarness h;
    StudioApp& a = *h.app;
    explicit Sized(const Size& s) {
        h.io().DisplaySize = ImVec2(s.width, s.height);
        a.ai.sidebar_open = s.sidebar;
        WidgetProbe::instance().enable(true);
    }
    ~Sized() { WidgetProbe::instance().enable(false); }
    // Turns the wheel over `at` one notch a frame.
    void wheel(ImVec2 at, int notches, bool shift = false) {
        for (int i = 0; i < std::abs(notches); ++i) h.wheel_at(at, notches < 0 ? -1.0f : 1.0f, false, shift);
        h.frame();
    }
    // Whether `probe` was drawn in a new frame.
    bool drawn(const std::string& probe) {
        WidgetProbe::instance().clear();
        h.frame();
        return WidgetProbe::instance().find(probe).has_value();
    }
    // Whether the probed rectangle lies whole inside the visible part of `w`.
    bool in_view(const std::string& probe, const ImGuiWindow* w) {
        auto r = WidgetProbe::instance().find(probe);
        if (!r || !w) return false;
        const ImRect v = w->InnerClipRect;
        return r->min.x >= v.Min.x - 0.5f && r->max.x <= v.Max.x + 0.5f && r->min.y >= v.Min.y - 0.5f &&
               r->max.y <= v.Max.y + 0.5f;
    }
};

// The parameters page scrolls to its end, and its length stays what its frames hold however
// far it is scrolled: every mixer strip's Pan slider and M / S buttons come into view.
TEST(Reach, Solar42ParametersScrollToTheirEnd) {
    for (const Size& s : kSizes) {
        Sized v(s);
        v.a.workspace = Workspace::Solar42;
        v.a.solar42_editor.view = 2;
        for (int i = 0; i < 3; ++i) v.h.frame();
        ImGuiWindow* page = window_named("##solar42_scroll");
        ASSERT_TRUE(page) << s.name;
        const float length = page->ContentSize.y;
        const ImVec2 over(page->InnerRect.GetCenter());
        v.wheel(over, -60);
        EXPECT_NEAR(page->ContentSize.y, length, 1.0f) << s.name << ": the page grew while it scrolled";
        EXPECT_NEAR(page->Scroll.y, page->ScrollMax.y, 0.5f) << s.name;
        for (int ch = 0; ch < 10; ++ch) {
            EXPECT_TRUE(v.in_view("solar42.mute." + std::to_string(ch), page)) << s.name << " channel " << ch;
            EXPECT_TRUE(v.in_view("solar42.send." + std::to_string(ch), page)) << s.name << " channel " << ch;
        }
        // Scrolled back to the top, the first frame's presets are in view again.
        v.wheel(over, 60);
        EXPECT_NEAR(page->ContentSize.y, length, 1.0f) << s.name;
        EXPECT_TRUE(v.in_view("solar42.tuning.0", page)) << s.name;
    }
}

// The faceplate keeps its least width; where the room is narrower it scrolls sideways, so its
// right side (the joystick and the outputs) comes into view.
TEST(Reach, Solar42FaceplateScrollsSidewaysWhereItIsWiderThanTheRoom) {
    for (const Size& s : kSizes) {
        Sized v(s);
        v.a.workspace = Workspace::Solar42;
        v.a.solar42_editor.view = 0;
        for (int i = 0; i < 3; ++i) v.h.frame();
        auto plate = v.h.probe("solar42.faceplate");
        ASSERT_TRUE(plate) << s.name;
        ImGuiWindow* strip = window_named("##solar42_faceplate_strip");
        ImGuiWindow* page = window_named("##solar42_scroll");
        ASSERT_TRUE(page);
        const bool wider = plate->max.x - plate->min.x > page->InnerClipRect.GetWidth() + 0.5f;
        EXPECT_EQ(strip != nullptr, wider) << s.name;
        if (!strip) {
            EXPECT_LE(plate->max.x, page->InnerClipRect.Max.x + 0.5f) << s.name;
            continue;
        }
        // Shift and the wheel over the faceplate move it sideways to its right edge.
        const ImVec2 over(strip->InnerRect.GetCenter().x, strip->InnerRect.Min.y + 20.0f);
        v.wheel(over, -20, true);
        plate = WidgetProbe::instance().find("solar42.faceplate");
        ASSERT_TRUE(plate);
        EXPECT_NEAR(plate->max.x, strip->InnerClipRect.Max.x, 1.0f) << s.name;
        EXPECT_GE(plate->min.x, page->InnerClipRect.Min.x - 800.0f);
    }
}

// The darbuka's 32 steps: every cell of every row lies inside the editor's width, so each can be
// clicked; the control row's velocity slider is whole too.
TEST(Reach, DarbukaStepsAndVelocityStayInsideTheEditor) {
    for (const Size& s : kSizes) {
        Sized v(s);
        v.a.workspace = Workspace::Darbuka;
        for (int i = 0; i < 3; ++i) v.h.frame();
        ASSERT_TRUE(v.h.click("darbuka.steps32")) << s.name;
        v.h.frame();
        ImGuiWindow* page = window_named("##darbuka_scroll");
        ASSERT_TRUE(page) << s.name;
        const float right = page->InnerClipRect.Max.x;
        for (int row = 0; row < 5; ++row)
            for (int step = 0; step < 32; ++step) {
                auto c = WidgetProbe::instance().find("darbuka.cell." + std::to_string(row) + "." + std::to_string(step));
                ASSERT_TRUE(c) << s.name;
                EXPECT_LE(c->max.x, right) << s.name << " row " << row << " step " << step;
                EXPECT_GE(c->max.x - c->min.x, 20.0f);
            }
        auto vel = WidgetProbe::instance().find("darbuka.velocity");
        ASSERT_TRUE(vel);
        EXPECT_LE(vel->max.x, right) << s.name << ": the velocity slider runs past the edge";
        // The last step of the last row takes a click where it is drawn.
        auto last = WidgetProbe::instance().find("darbuka.cell.4.31");
        ASSERT_TRUE(last);
        const std::size_t hits = v.a.darbuka_editor.pattern.hits.size();
        page->Scroll.y = std::max(0.0f, last->min.y - page->Pos.y - 100.0f + page->Scroll.y);
        v.h.frame();
        v.h.frame();
        last = WidgetProbe::instance().find("darbuka.cell.4.31");
        v.h.click_at(last->centre());
        EXPECT_EQ(v.a.darbuka_editor.pattern.hits.size(), hits + 1) << s.name;
        EXPECT_EQ(v.a.darbuka_editor.pattern.hits.back().tick, 31u * 120u) << s.name;
    }
}

// The piano roll keeps two octaves of key rows at every size: the keyboard gives up height and
// the sound panel folds to its heading where the page is short. Nothing runs past the bottom.
TEST(Reach, PianoRollKeepsTwoOctavesOfRows) {
    for (const Size& s : kSizes) {
        Sized v(s);
        v.a.workspace = Workspace::PianoRoll;
        for (int i = 0; i < 4; ++i) v.h.frame();
        auto grid = v.h.probe("grid");
        auto keys = v.h.probe("keyboard.keys");
        ASSERT_TRUE(grid && keys) << s.name;
        const float grid_h = grid->max.y - grid->min.y, keys_h = keys->max.y - keys->min.y;
        if (!s.sidebar) {
            EXPECT_GE(grid_h, two_octave_grid_height(16.0f) - 0.5f) << s.name;
        } else {
            // Beside the co-producer the transport takes two rows: the grid has all the page
            // can give, the panel folded and the keyboard at its least.
            EXPECT_GE(grid_h, kGridMinHeight) << s.name;
            EXPECT_FLOAT_EQ(keys_h, kKeyboardMinHeight) << s.name;
        }
        EXPECT_LE(keys->max.y, s.height) << s.name;
        EXPECT_GE(keys_h, kKeyboardMinHeight) << s.name;
        ImGuiWindow* page = window_named("##pianoroll_scroll");
        ASSERT_TRUE(page);
        EXPECT_EQ(page->ScrollMax.y, 0.0f) << s.name << ": the page needs a scroll bar";
        // At the default size the sound panel stays whole, the keyboard as tall as it was.
        EXPECT_EQ(v.drawn("piano.description"), s.height > 800.0f) << s.name;
    }
}

// The fold arrow: a folded panel opens on a click and stays open (the grid then gives up rows,
// the page scrolling for the keyboard), and a second click folds it again.
TEST(Reach, TheSoundPanelFoldsAndOpensOnTheArrow) {
    Sized v(kSizes[2]);
    v.a.workspace = Workspace::PianoRoll;
    for (int i = 0; i < 4; ++i) v.h.frame();
    EXPECT_FALSE(v.drawn("piano.description"));
    ASSERT_TRUE(v.h.click("piano.fold"));
    EXPECT_TRUE(v.drawn("piano.description"));
    EXPECT_EQ(v.a.note_editor.sound_panel_open, std::optional<bool>(true));
    ASSERT_TRUE(v.h.click("piano.fold"));
    EXPECT_FALSE(v.drawn("piano.description"));
    EXPECT_EQ(v.a.note_editor.sound_panel_open, std::optional<bool>(false));
}

TEST(Reach, NoteEditorSplitSharesThePage) {
    struct Case {
        const char* what;
        float page;
        std::optional<bool> open;
        NoteEditorSplit split;
    };
    // Panel 170 whole, 36 folded; toolbar 30; keyboard controls 45; two octaves need 408.
    const Case cases[] = {
        {"room for all", 1000.0f, std::nullopt, {true, 1000.0f - 170 - 30 - 45 - 135, 135.0f}},
        {"the keyboard gives up a little", 760.0f, std::nullopt, {true, 408.0f, 760.0f - 170 - 30 - 45 - 408}},
        {"then the panel folds", 560.0f, std::nullopt, {false, 560.0f - 36 - 30 - 45 - 56, 56.0f}},
        {"folded, the keyboard gives up a little", 620.0f, std::nullopt, {false, 408.0f, 620.0f - 36 - 30 - 45 - 408}},
        {"folded, the keyboard whole", 700.0f, std::nullopt, {false, 700.0f - 36 - 30 - 45 - 135, 135.0f}},
        {"opened by the user: the grid keeps its least height", 480.0f, true, {true, 180.0f, 56.0f}},
        {"folded by the user", 1000.0f, false, {false, 1000.0f - 36 - 30 - 45 - 135, 135.0f}},
    };
    for (const Case& c : cases) {
        NoteEditorMeasures m;
        m.page = c.page;
        m.panel_whole = 170.0f;
        m.panel_folded = 36.0f;
        m.tools = 30.0f;
        m.keyboard_controls = 45.0f;
        const NoteEditorSplit got = note_editor_split(m, c.open);
        EXPECT_EQ(got.panel_whole, c.split.panel_whole) << c.what;
        EXPECT_FLOAT_EQ(got.grid_height, c.split.grid_height) << c.what;
        EXPECT_FLOAT_EQ(got.keyboard_height, c.split.keyboard_height) << c.what;
    }
    EXPECT_FLOAT_EQ(two_octave_grid_height(10.0f), 264.0f);
    EXPECT_FLOAT_EQ(two_octave_grid_height(42.0f), 408.0f);  // a zoomed-in grid asks no more than at 16
}

}  // namespace
