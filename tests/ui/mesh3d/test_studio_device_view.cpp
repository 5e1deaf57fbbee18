/*
 * Checks a 3D instrument viewport at three levels: the functions that change the camera state, the
 * shape list and model cache behind the picture, and the whole widget driven through a headless
 * Dear ImGui. The first two levels call their functions directly with worked numbers. The widget
 * tests go through a harness that owns the view's state and inputs, sets mouse fields, runs a
 * frame after each change and lets the test read the state back. Widgets are located by the probe
 * rectangles of an earlier frame, so a frame has to run before a position can be asked for.
 */
#include <gtest/gtest.h>
#include <imgui.h>

#include <cmath>
#include <functional>
#include <vector>

#include "common/imgui_headless.h"
#include "ui/mesh3d/studio_device_view.h"
#include "ui/widgets/widget_probe.h"

using namespace lyrabox;
using namespace lyrabox::ui;
using namespace lyrabox::ui::mesh3d;

namespace {

// The view in a host window of the given size, driven one input state per frame.
class DeviceViewHarness {
public:
    explicit DeviceViewHarness(StudioKind kind = StudioKind::Fluxa, float width = 900.0f, float height = 600.0f)
        : kind_(kind), width_(width), height_(height) {
        // The probe goes on before the first frame, so that a test can call rect() or centre()
        // straight after construction.
        WidgetProbe::instance().enable(true);
        frame();
    }
    // The probe is one shared instance, so it is switched off here to keep recording from
    // outliving the harness. Two harnesses alive at once would disturb each other: the first to go
    // stops the probe for both.
    ~DeviceViewHarness() { WidgetProbe::instance().enable(false); }

    void frame() {
        gui.frame([&] {
            // Position and size are imposed on every frame, which keeps the host's origin at (0,
            // 0) and lets probe coordinates serve directly as mouse positions.
            ImGui::SetNextWindowPos(ImVec2(0, 0));
            ImGui::SetNextWindowSize(ImVec2(width_, height_));
            // NoDecoration hides the scrollbar, so it takes no width from the view, but wheel
            // scrolling still works. NoSavedSettings keeps the host out of ImGui's settings file.
            ImGui::Begin("host", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
            repaint = show_studio_device_view(state, kind_, inputs);
            // Read before the filler is added, so it measures only what the view itself took up.
            after_view_y = ImGui::GetCursorPosY();
            ImGui::Dummy(ImVec2(10, 800));  // the rest of a workspace, so the host can scroll
            // GetScrollY answers for the current window, so it has to be read before End.
            scroll_y = ImGui::GetScrollY();
            ImGui::End();
        });
    }
    ImVec2 centre(const char* probe) {
        // A missing probe fails the test here but lets it run on with (0, 0); rect() throws from
        // value() instead.
        const auto r = WidgetProbe::instance().find(probe);
        EXPECT_TRUE(r.has_value()) << probe;
        return r ? r->centre() : ImVec2(0, 0);
    }
    ProbeRect rect(const char* probe) { return WidgetProbe::instance().find(probe).value(); }
    void move_to(ImVec2 p) {
        gui.io().MousePos = p;
        frame();
    }
    void press(int button = 0) {
        // The button stays down over later frames until release() clears it, which is what turns
        // the moves in between into a drag.
        gui.io().MouseDown[button] = true;
        frame();
    }
    void release(int button = 0) {
        gui.io().MouseDown[button] = false;
        frame();
    }
    // Drags the held pointer by (dx, dy) in `steps` frames.
    void drag_by(float dx, float dy, int steps = 5) {
        // Each frame sees an equal share, so 100 points in 5 steps arrive as 20 per frame. The
        // sums are built up in floats, hence the tolerances where tests compare dragged values.
        for (int i = 0; i < steps; ++i) {
            gui.io().MousePos.x += dx / steps;
            gui.io().MousePos.y += dy / steps;
            frame();
        }
    }
    void click(const char* probe) {
        // Three frames in order: hover, button down, button up. The position is looked up anew for
        // each click, so a layout change between clicks does no harm.
        move_to(centre(probe));
        press();
        release();
    }
    void wheel(float notches) {
        // The notch is meant for one frame only; the second frame runs with the wheel at rest
        // before the test reads the results.
        gui.io().MouseWheel = notches;
        frame();
        gui.io().MouseWheel = 0.0f;
        frame();
    }

    testkit::HeadlessImGui gui;
    StudioDeviceViewState state;
    StudioDeviceInputs inputs;
    bool repaint = false;
    float after_view_y = 0.0f;
    float scroll_y = 0.0f;

private:
    StudioKind kind_;
    float width_, height_;
};

}  // namespace

TEST(DeviceViewLogic, WheelZoomReachesFurtherThanTheSlider) {
    struct Case {
        float zoom, scroll, expected;
    } cases[] = {
        {1.0f, 0.0f, 1.0f},    {1.0f, 50.0f, 1.075f},  {1.0f, 1000.0f, 2.2f},
        {1.0f, -1000.0f, 0.55f}, {2.2f, 10.0f, 2.2f}, {0.3f, 0.0f, 0.3f},  // no scroll: left alone
    };
    // Each point of scroll adds 0.0015, so 50 points take 1.0 to 1.075. Results are held to
    // 0.55..2.2, but a zoom already outside that range survives when the scroll is 0.
    for (const Case& c : cases) EXPECT_FLOAT_EQ(wheel_zoom(c.zoom, c.scroll), c.expected) << c.zoom << " " << c.scroll;
}

TEST(DeviceViewLogic, DragOrbitsOrPans) {
    StudioDeviceViewState s;
    // Horizontal drag turns by 0.012 per point, so 100 points add 1.2 to the starting yaw of 0.45.
    drag_view(s, 100, 0, false, 600);
    EXPECT_FLOAT_EQ(s.orbit_yaw, 0.45f + 1.2f);
    // The pitch starts at -0.12 and stops at 0.85 either way, so these long drags land exactly on
    // the limits.
    drag_view(s, 0, -200, false, 600);
    EXPECT_FLOAT_EQ(s.orbit_pitch, -0.85f);
    drag_view(s, 0, 400, false, 600);
    EXPECT_FLOAT_EQ(s.orbit_pitch, 0.85f);
    drag_view(s, 1000, 0, false, 600);
    EXPECT_FLOAT_EQ(s.orbit_yaw, 0.45f + 1.2f + 12.0f) << "the yaw is not wrapped";

    StudioDeviceViewState p;
    // The sideways limit is 0.35 of the width passed in: 0.35 * 600 = 210. The vertical limit is
    // 94.5.
    drag_view(p, 500, 500, true, 600);
    EXPECT_FLOAT_EQ(p.pan_x, 210.0f);
    EXPECT_FLOAT_EQ(p.pan_y, 94.5f);
    // The stored pan is the limited one, so the way back starts from the limit: 94.5 - 20 = 74.5,
    // not 500 - 20.
    drag_view(p, -900, -20, true, 600);
    EXPECT_FLOAT_EQ(p.pan_x, -210.0f);
    EXPECT_FLOAT_EQ(p.pan_y, 74.5f);
    EXPECT_FLOAT_EQ(p.orbit_yaw, 0.45f) << "a pan leaves the angles";
}

TEST(DeviceViewLogic, SpinsForSixSecondsAfterANote) {
    struct Case {
        bool spin;
        float since, expected_yaw;
    } cases[] = {
        {true, 0.0f, 0.45f + 0.03f}, {true, 5.9f, 0.45f + 0.03f}, {true, 6.0f, 0.45f},
        {true, -3.0f, 0.45f + 0.03f},  // a trigger in the future counts as now
        {false, 0.0f, 0.45f},
    };
    for (const Case& c : cases) {
        StudioDeviceViewState s;
        s.spin = c.spin;
        // The turn is 0.3 per second, so a step of 0.1 s adds 0.03. The end is exclusive: 5.9 s
        // still turns, 6.0 s does not.
        spin_view(s, c.since, 0.1f);
        EXPECT_FLOAT_EQ(s.orbit_yaw, c.expected_yaw) << c.spin << " " << c.since;
    }
}

TEST(DeviceViewLogic, CameraModelSizeAndHalo) {
    // The model takes 0.6 of the view's width times the zoom, within bounds. For a width of 400,
    // zoom 2.2 would give 528 but is held to 320, and zoom 0.55 would give 132 but is raised to
    // 180.
    EXPECT_FLOAT_EQ(model_width(400, 1.0f), 240.0f);
    EXPECT_FLOAT_EQ(model_width(400, 2.2f), 320.0f);
    EXPECT_FLOAT_EQ(model_width(400, 0.55f), 180.0f);
    EXPECT_FLOAT_EQ(model_width(1000, 1.0f), 600.0f);

    StudioDeviceViewState s;
    s.pan_x = 10;
    s.pan_y = -4;
    const MeshCamera c = device_camera(s, {100, 50, 500, 320});
    EXPECT_FLOAT_EQ(c.distance, 3.2f * 240.0f);
    EXPECT_FLOAT_EQ(c.focal, c.distance);
    // The area's middle is (300, 185). The model sits 6 points below it, and the pan is added on
    // top: 300 + 10 = 310 and 185 + 6 - 4 = 187.
    EXPECT_EQ(c.center, (Point2{310, 191 - 4 + 0}));
    EXPECT_FLOAT_EQ(c.yaw, 0.45f);
    EXPECT_FLOAT_EQ(c.pitch, -0.12f);
    // A point at the origin's depth is drawn one point per model unit.
    EXPECT_NEAR(project_point({0, 0, c.distance, c.focal, {0, 0}}, {7, 0, 0}).x, 7.0f, 1e-4f);

    EXPECT_EQ(halo_radius(0.02f), 0.0f);
    // Above the threshold the radius is 40 + 90 * level: 0.03 gives 42.7 and 1.0 gives 130. A
    // level of 2.0 would give 220 but stops at 135.
    EXPECT_NEAR(halo_radius(0.03f), 42.7f, 1e-4f);
    EXPECT_FLOAT_EQ(halo_radius(1.0f), 130.0f);
    EXPECT_FLOAT_EQ(halo_radius(2.0f), 135.0f);

    // Biotox asks for repaints even when silent, because its model moves with the clock. Other
    // kinds need a level above 0.001 or the flag in the last argument.
    EXPECT_TRUE(device_view_wants_repaint(StudioKind::Biotox, 0.0f, false));
    EXPECT_TRUE(device_view_wants_repaint(StudioKind::Fluxa, 0.002f, false));
    EXPECT_TRUE(device_view_wants_repaint(StudioKind::Fluxa, 0.0f, true));
    EXPECT_FALSE(device_view_wants_repaint(StudioKind::Fluxa, 0.001f, false));
}

TEST(DeviceViewPaint, BackgroundOutlineHaloModelAndHint) {
    const StudioSkin& skin = studio_skin(StudioKind::Savor, 1);
    const Rect2 area{10, 20, 610, 290};
    StudioDeviceViewState s;
    DeviceModelCache cache;
    const std::vector<float> params(26, 0.5f);
    const StudioModelInput model{StudioKind::Savor, model_width(600, 1), 60, 0.5f, params, &skin, 0};
    const RenderedMeshes& rendered = cached_device_render(cache, model, device_camera(s, area));

    const ShapeList plain = device_view_shapes(area, skin, 0.5f, nullptr, rendered);
    ASSERT_NE(plain.find("background"), nullptr);
    EXPECT_EQ(plain.find("background")->kind, ShapeKind::Rect);
    EXPECT_EQ(plain.find("background")->colour, skin.colour(1));
    EXPECT_EQ(plain.find("background")->rounding, 8.0f);
    EXPECT_EQ(plain.find("outline")->colour, (Rgba{48, 54, 66, 255}));
    const Shape* halo = plain.find("halo");
    ASSERT_NE(halo, nullptr);
    EXPECT_FLOAT_EQ(halo->radius, 85.0f);
    EXPECT_EQ(halo->colour, (Rgba{skin.colour(7).r, skin.colour(7).g, skin.colour(7).b, 85}));
    // The halo is centred on the area itself, (10 + 610) / 2 and (20 + 290) / 2, without the 6
    // points by which the camera lowers the model.
    EXPECT_EQ(halo->centre, (Point2{310, 155}));
    EXPECT_EQ(plain.all("mesh").size(), rendered.meshes.size());
    EXPECT_EQ(plain.all("mesh")[0]->points.size(), 3 * rendered.meshes[0].triangles.size());
    const Shape* hint = plain.find("hint");
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->text, kDeviceViewHint);
    EXPECT_EQ(hint->points[0], (Point2{22, 30}));
    EXPECT_EQ(hint->font_px, 9.0f);
    // The clip has to open before the first shape and close after the last, so that a large or
    // panned model cannot paint outside the area.
    EXPECT_EQ(plain.shapes.front().kind, ShapeKind::ClipPush);
    EXPECT_EQ(plain.shapes.back().kind, ShapeKind::ClipPop);

    int texture = 0;
    // A texture replaces the plain rectangle with an image over the whole area, and a level of
    // 0.02 is still too low for a halo.
    const ShapeList pictured = device_view_shapes(area, skin, 0.02f, &texture, rendered);
    EXPECT_EQ(pictured.find("background")->kind, ShapeKind::Image);
    EXPECT_EQ(pictured.find("background")->rect, area);
    EXPECT_EQ(pictured.find("halo"), nullptr);
}

// The model is built, and its projection made, only when something they depend on changes.
TEST(DeviceViewPaint, RebuildsOnlyWhenInputsOrCameraChange) {
    const StudioSkin& skin = studio_skin(StudioKind::Biotox, 0);
    std::vector<float> params(24, 0.5f);
    DeviceModelCache cache;
    MeshCamera camera{0.45f, -0.12f, 800, 800, {300, 200}};
    StudioModelInput model{StudioKind::Biotox, 250, 60, 0.0f, params, &skin, 1.0f};
    // Reads the counters at the moment of the call, as (builds, renders). A build also forces a
    // render, so the second number never falls behind the first.
    const auto counts = [&] { return std::pair{cache.builds, cache.renders}; };

    cached_device_render(cache, model, camera);
    cached_device_render(cache, model, camera);
    EXPECT_EQ(counts(), (std::pair<std::size_t, std::size_t>{1, 1}));
    camera.yaw += 0.01f;
    cached_device_render(cache, model, camera);
    EXPECT_EQ(counts(), (std::pair<std::size_t, std::size_t>{1, 2})) << "a turn only projects again";
    model.clock = 1.1f;
    cached_device_render(cache, model, camera);
    EXPECT_EQ(counts(), (std::pair<std::size_t, std::size_t>{2, 3})) << "Biotox's cables move with the clock";
    // Written through the vector, without touching model: the model has to see the caller's
    // values, and the cache has to compare the values rather than where they are stored.
    params[1] = 0.9f;
    cached_device_render(cache, model, camera);
    EXPECT_EQ(counts(), (std::pair<std::size_t, std::size_t>{3, 4}));
    const StudioSkin& other = studio_skin(StudioKind::Biotox, 2);
    model.skin = &other;
    cached_device_render(cache, model, camera);
    model.level = 0.5f;
    cached_device_render(cache, model, camera);
    // Two changes since the last check, the skin and the level, each cost one build and one
    // render.
    EXPECT_EQ(counts(), (std::pair<std::size_t, std::size_t>{5, 6}));

    // A model that does not move with the clock is not rebuilt for it.
    DeviceModelCache still;
    StudioModelInput fluxa{StudioKind::Fluxa, 250, 60, 0.0f, params, &studio_skin(StudioKind::Fluxa, 0), 1.0f};
    cached_device_render(still, fluxa, camera);
    fluxa.clock = 9.0f;
    const RenderedMeshes& again = cached_device_render(still, fluxa, camera);
    EXPECT_EQ(still.builds, 1u);
    EXPECT_EQ(still.renders, 1u);
    // Compared with a render made without the cache, so a cached result that had gone stale in
    // size would show.
    const RenderedMeshes fresh = render_meshes(std::span<const ColoredMesh>(build_studio_meshes(fluxa)), camera);
    EXPECT_EQ(again.triangle_count(), fresh.triangle_count());
}

TEST(DeviceViewWidget, DragTurnsRightDragAndShiftDragPan) {
    DeviceViewHarness h;
    const ProbeRect view = h.rect("device_view");
    EXPECT_FLOAT_EQ(view.max.y - view.min.y, kDeviceViewHeight);
    const ImVec2 c = view.centre();

    h.move_to(c);
    h.press();
    // The pitch drag runs well past its limit and so ends exactly on -0.85, while the yaw is a sum
    // of five steps and needs a tolerance.
    h.drag_by(100, 0);
    h.drag_by(0, -200);
    h.release();
    EXPECT_NEAR(h.state.orbit_yaw, 0.45f + 1.2f, 1e-4f);
    EXPECT_FLOAT_EQ(h.state.orbit_pitch, -0.85f);
    EXPECT_EQ(h.state.pan_x, 0.0f);

    h.move_to(c);
    h.press(1);
    h.drag_by(30, 10);
    h.release(1);
    EXPECT_NEAR(h.state.pan_x, 30.0f, 1e-4f);
    EXPECT_NEAR(h.state.pan_y, 10.0f, 1e-4f);
    EXPECT_NEAR(h.state.orbit_yaw, 0.45f + 1.2f, 1e-4f) << "the right button pans, it does not turn";

    h.gui.io().KeyShift = true;
    h.move_to(c);
    h.press();
    // Far more than the pan allows, and far outside the host, so both offsets end at their limits.
    h.drag_by(2000, 2000);
    h.release();
    h.gui.io().KeyShift = false;
    // Measured from the probe because the host's padding makes the view narrower than 900. The
    // vertical limit is the same 94.5 as for a width of 600.
    const float width = view.max.x - view.min.x;
    EXPECT_NEAR(h.state.pan_x, 0.35f * width, 1e-3f);
    EXPECT_FLOAT_EQ(h.state.pan_y, 94.5f);
    EXPECT_NEAR(h.state.orbit_yaw, 0.45f + 1.2f, 1e-4f);

    // Moving over the view without a button held changes nothing.
    const StudioDeviceViewState before = h.state;
    h.move_to(ImVec2(c.x + 50, c.y + 20));
    h.move_to(ImVec2(c.x - 50, c.y - 20));
    EXPECT_EQ(h.state.orbit_yaw, before.orbit_yaw);
    EXPECT_EQ(h.state.pan_x, before.pan_x);
}

// A notch of the wheel is 50 points of scroll; over the view it zooms and the workspace around it
// does not scroll; elsewhere the workspace scrolls and the zoom stays.
TEST(DeviceViewWidget, WheelZoomsTheViewNotThePage) {
    DeviceViewHarness h(StudioKind::Fluxa, 900, 500);
    h.move_to(h.centre("device_view"));
    h.wheel(-1.0f);  // down: would scroll the page down
    EXPECT_NEAR(h.state.zoom, 0.925f, 1e-5f);
    EXPECT_EQ(h.scroll_y, 0.0f);
    // 30 notches are 1500 points, which would add 2.25 to 0.925; the zoom stops at 2.2.
    h.wheel(30.0f);
    EXPECT_FLOAT_EQ(h.state.zoom, 2.2f);

    // The slider shows its end for a zoom the wheel reached and does not pull it back.
    for (int i = 0; i < 3; ++i) h.frame();
    EXPECT_FLOAT_EQ(h.state.zoom, 2.2f);

    h.move_to(ImVec2(450, 440));  // below the view, over the rest of the workspace
    h.wheel(-1.0f);
    EXPECT_FLOAT_EQ(h.state.zoom, 2.2f);
    EXPECT_GT(h.scroll_y, 0.0f);
}

TEST(DeviceViewWidget, SliderSetsZoomWithinItsRange) {
    DeviceViewHarness h;
    h.state.zoom = 2.2f;
    const ProbeRect slider = h.rect("device_zoom");
    h.move_to(ImVec2(slider.min.x + 2, slider.centre().y));
    h.press();
    // The press lands just inside the left end and the drag leaves the slider, so the value has to
    // stop at the minimum.
    h.drag_by(-50, 0, 2);
    h.release();
    EXPECT_FLOAT_EQ(h.state.zoom, kSliderZoomMin);
    h.move_to(ImVec2(slider.centre().x, slider.centre().y));
    h.press();
    h.release();
    EXPECT_GT(h.state.zoom, kSliderZoomMin);
    EXPECT_LT(h.state.zoom, kSliderZoomMax);
}

TEST(DeviceViewWidget, ToolbarSwitchesViewsSpinsResetsAndPicksSkins) {
    DeviceViewHarness h(StudioKind::Sazra);
    EXPECT_TRUE(h.repaint) << "spin is on from the start";
    const float with_view = h.after_view_y;

    h.click("device_spin");
    EXPECT_FALSE(h.state.spin);
    EXPECT_FALSE(h.repaint);
    h.click("device_spin");
    EXPECT_TRUE(h.state.spin);

    h.state.orbit_yaw = 3.0f;
    h.state.orbit_pitch = 0.7f;
    h.state.pan_x = 40;
    h.state.pan_y = -30;
    h.state.zoom = 2.2f;
    // Spin starts as true, so setting it to false here tells a reset that leaves it alone from one
    // that restores every default.
    h.state.spin = false;
    h.click("device_reset");
    EXPECT_FLOAT_EQ(h.state.orbit_yaw, 0.45f);
    EXPECT_FLOAT_EQ(h.state.orbit_pitch, -0.12f);
    EXPECT_EQ(h.state.pan_x, 0.0f);
    EXPECT_EQ(h.state.pan_y, 0.0f);
    EXPECT_EQ(h.state.zoom, 1.0f);
    EXPECT_FALSE(h.state.spin) << "reset leaves the spin";

    h.click("device_skin");
    const ImVec2 combo = h.centre("device_skin");
    // The list opens below the box: rows one line apart; pick the third.
    const float row = ImGui::GetTextLineHeightWithSpacing();
    // Half a frame height reaches the box's lower edge, 4 more points lead into the list, and 2.5
    // rows down is the middle of the row with index 2.
    h.move_to(ImVec2(combo.x, combo.y + ImGui::GetFrameHeight() * 0.5f + 4 + 2.5f * row));
    h.press();
    h.release();
    EXPECT_EQ(h.state.skin_index, 2u);

    h.state.orbit_yaw = 1.0f;
    h.click("device_tab_faceplate");
    EXPECT_TRUE(h.state.faceplate_view);
    EXPECT_LT(h.after_view_y, with_view - kDeviceViewHeight) << "no viewport under the faceplate tab";
    EXPECT_FALSE(h.repaint);
    EXPECT_FLOAT_EQ(h.state.orbit_yaw, 1.0f) << "the camera waits for the 3D view";
    h.click("device_tab_3d");
    EXPECT_FALSE(h.state.faceplate_view);
}

TEST(DeviceViewWidget, NarrowHostStillGetsA400PointView) {
    DeviceViewHarness h(StudioKind::Riffer, 300, 500);
    const ProbeRect view = h.rect("device_view");
    EXPECT_FLOAT_EQ(view.max.x - view.min.x, kDeviceViewMinWidth);
}

TEST(DeviceViewWidget, SpinTurnsTheModelAfterANote) {
    DeviceViewHarness h;
    h.gui.io().DeltaTime = 0.05f;
    h.inputs.dt = 0.05f;
    h.inputs.seconds_since_trigger = 1.0f;
    // Taken after the harness's own first frame, so only the two frames below count: 2 * 0.3 *
    // 0.05 = 0.03.
    const float before = h.state.orbit_yaw;
    h.frame();
    h.frame();
    EXPECT_NEAR(h.state.orbit_yaw, before + 2 * 0.3f * 0.05f, 1e-5f);
    h.inputs.seconds_since_trigger = 6.5f;
    h.frame();
    EXPECT_NEAR(h.state.orbit_yaw, before + 2 * 0.3f * 0.05f, 1e-5f);
}
