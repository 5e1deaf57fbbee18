// The parts the wind editors share: note slots of hold-to-play controls, ripples, the note grid's
// geometry, pattern ids and saving, the faceplate picture lookup, the orbit camera's gestures and
// marker picking.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/image.h"
#include "ui/winds/faceplate.h"
#include "ui/winds/hold_to_play.h"
#include "ui/winds/key_ripple.h"
#include "ui/winds/wind_note_grid.h"
#include "ui/winds/wind_pattern_save.h"
#include "ui/winds/wind_sequencer_row.h"
#include "ui/winds/wind_view3d.h"
#include "ui/app_harness.h"

namespace {

using namespace lyrabox;
using namespace lyrabox::ui;
using namespace lyrabox::ui::winds;
namespace fs = std::filesystem;

// The step function takes the slot's on flag and key by reference and answers with the note to
// stop and the note to start, either of which may be empty. After a release the key keeps its last
// value, so only the flag tells whether a note sounds.
TEST(WindNoteSlot, SoundsFromTheFirstHeldFrameAndReleasesOnlyItsOwnNote) {
    struct Case {
        bool on;
        std::uint8_t key;
        std::optional<std::uint8_t> held;
        SlotChange change;
        bool on_after;
        std::uint8_t key_after;
    } cases[] = {
        {false, 0, 60, {std::nullopt, 60}, true, 60},    // first held frame
        {true, 60, 60, {}, true, 60},                     // held on: nothing more
        {true, 60, std::nullopt, {60, std::nullopt}, false, 60},  // let go: its own note-off only
        {true, 60, 79, {60, 79}, true, 79},               // another key: old off, new on
        {false, 0, std::nullopt, {}, false, 0},           // idle
    };
    for (const Case& c : cases) {
        // Each row works on copies, since the step writes to both; the state checks below
        // therefore have to come after the call.
        bool on = c.on;
        std::uint8_t key = c.key;
        EXPECT_EQ(step_note_slot(on, key, c.held), c.change);
        EXPECT_EQ(on, c.on_after);
        EXPECT_EQ(key, c.key_after);
    }
}

// An ageing step of 0.1 takes 0.18 off a ripple's life and adds 7.5 to its radius, which starts at
// 8. Ripples that run out are removed and the rest keep their order, so the second one moves to
// index 0.
TEST(WindRipples, GrowFadeAndGoInOrder) {
    std::vector<KeyRipple> r = {new_ripple({1, 1}, {255, 0, 0, 255}), new_ripple({2, 2}, {0, 255, 0, 255})};
    r[0].life = 0.1f;
    age_ripples(r, 0.1f);  // the first runs out (0.1 - 0.18 <= 0)
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].center, (Point2{2, 2}));
    EXPECT_FLOAT_EQ(r[0].radius, 8.0f + 7.5f);
    EXPECT_FLOAT_EQ(r[0].life, 1.0f - 0.18f);

    ShapeList list;
    r[0].life = 0.5f;
    append_ripple_shapes(list, r, {2.0f, true, 255.0f});
    const Shape* ring = list.find("ripple");
    ASSERT_NE(ring, nullptr);
    // 255 x 0.5 is 127.5, and the fraction is cut off, not rounded up.
    EXPECT_EQ(ring->colour, (Rgba{0, 127, 0, 127}));  // each channel and the alpha times the life
    EXPECT_FLOAT_EQ(ring->thickness, 1.0f);
}

WindGridStyle test_style() {
    // The array is static so that it outlives this call, as the returned style may refer to it
    // instead of copying it. In each band the first colour is for black keys and the second for
    // white ones.
    static const GridBand bands[] = {{72, {1, 1, 1, 255}, {2, 2, 2, 255}}, {59, {3, 3, 3, 255}, {4, 4, 4, 255}}};
    WindGridStyle s;
    s.top_key = 98;
    // Forty rows down from 98 end at 59, so the lowest drawn pitch, 58, is one below the last row.
    s.rows = 40;
    s.bands = bands;
    s.lowest_drawn = 58;
    s.highest_drawn = 98;
    return s;
}

Note note(std::uint64_t id, std::uint8_t pitch, std::uint32_t start, std::uint32_t length) {
    Note n;
    n.id = id;
    n.pitch = pitch;
    n.start_tick = start;
    n.duration_tick = length;
    return n;
}

TEST(WindNoteGrid, NoteBarsRowsAndHits) {
    testkit::HeadlessImGui gui;  // text sizes
    const WindGridStyle style = test_style();
    const Rect2 grid{100, 50, 100 + 768, 50 + 360};  // 768 wide: 0.2 points per tick, rows 9 high
    // Tick 480 x 0.2 + 100 gives the left edge 196, and 240 ticks add 48. The bar stays one point
    // inside its 9-point row at top and bottom: 51 to 58.
    EXPECT_EQ(note_rect(style, grid, note(1, 98, 480, 240)), (Rect2{196, 51, 244, 58}));
    // A very short note is still 6 points wide; pitch 58 lies just below the last row.
    EXPECT_EQ(note_rect(style, grid, note(2, 58, 0, 1)), (Rect2{100, 411, 106, 418}));

    const std::vector<Note> notes = {note(1, 70, 0, 480), note(2, 70, 240, 480), note(3, 40, 0, 3840)};
    const Rect2 r = note_rect(style, grid, notes[1]);
    // The answer is an index into the list, not a note id: 1 means notes[1], whose id is 2.
    EXPECT_EQ(last_note_at(style, grid, notes, {r.x0 + 60, r.y0}), 1u);  // overlap: the later one
    EXPECT_EQ(last_note_at(style, grid, notes, {r.x1, r.y1}), 1u);       // edges count
    // x = 158 lies in both bars (100 to 196 and 148 to 244), and the note later in the list wins.
    EXPECT_EQ(last_note_at(style, grid, notes, {r.x0 + 10, r.y0}), 1u);
    EXPECT_EQ(last_note_at(style, grid, notes, {110, 50 + 9 * 58.5f}), std::nullopt);  // undrawn pitch 40

    // The grid spans 768 / 0.2 = 3840 ticks, two bars of 1920. That makes bar lines at 0, 1920 and
    // 3840, and of the nine beat positions the six that are not bar lines get a beat line. The
    // playhead at tick 1920 sits 384 points in.
    const ShapeList shapes = wind_grid_shapes(style, grid, notes, 1920);
    EXPECT_EQ(shapes.find("grid.row:98")->colour, (Rgba{2, 2, 2, 255}));  // white key, top band
    EXPECT_EQ(shapes.find("grid.row:70")->colour, (Rgba{3, 3, 3, 255}));  // black key, lower band
    EXPECT_EQ(shapes.all("grid.bar").size(), 3u);
    EXPECT_EQ(shapes.all("grid.beat").size(), 6u);
    EXPECT_EQ(shapes.find("note:3"), nullptr);
    EXPECT_FLOAT_EQ(shapes.find("playhead")->points[0].x, 100 + 384);
    EXPECT_NE(shapes.find("keys.label:C7"), nullptr);
    EXPECT_EQ(key_name(69), "A4");
    EXPECT_EQ(key_name(61), "C#4");
}

TEST(WindPatternSave, NewIdsAreFreeAndTheSavedNextIdFollowsTheNotes) {
    Project p;
    p.flute_patterns["pat_flute_2"].name = "Kept";
    int writes = 0;
    // This writer stands for a successful save: it clears the modified mark itself and returns a
    // result without an error.
    const ProjectWriter ok = [&](Project& project) {
        ++writes;
        project.modified = false;
        return SaveResult{};
    };
    const std::vector<Note> notes = {note(7, 60, 0, 240), note(3, 62, 240, 240)};
    const SavedPattern saved = save_wind_phrase(p, &Project::flute_patterns, "pat_flute_", "Solo", notes, ok);
    EXPECT_EQ(saved.id, "pat_flute_3");  // 1 + 1 = 2 is taken: the next free number
    EXPECT_EQ(p.flute_patterns.at("pat_flute_2").name, "Kept");
    EXPECT_EQ(p.flute_patterns.at("pat_flute_3").notes, notes);
    // The next id is one above the highest id in use, 7 + 1, although that note comes first in the
    // list.
    EXPECT_EQ(p.flute_patterns.at("pat_flute_3").next_id, 8u);
    EXPECT_EQ(p.active_pattern_id, "pat_flute_3");
    EXPECT_EQ(writes, 2);  // the empty pattern, then with its notes
    EXPECT_FALSE(p.modified);

    // A failed write keeps the edit marked and says why.
    const ProjectWriter failing = [](Project&) { return SaveResult{"disk full"}; };
    // The mark was clear before this call and the failing writer never touches it, so the save
    // itself must set it. The new pattern also stays in the project after the failure, and with no
    // notes its next id is 1.
    const SavedPattern failed = save_wind_phrase(p, &Project::flute_patterns, "pat_flute_", "Solo", {}, failing);
    EXPECT_EQ(failed.result.error, "disk full");
    EXPECT_TRUE(p.modified);
    EXPECT_EQ(p.flute_patterns.at(failed.id).next_id, 1u);
}

TEST(WindPhrases, AppendKeepsIdsGoingAndHoldsValuesInRange) {
    std::vector<Note> notes;
    std::uint64_t next = 5;
    // The fields are start, length, pitch and velocity. Pitch is held to 21 to 108, velocity to 1
    // to 127, and a length of 10 is raised to 30; the third note is in range.
    const PhraseNote phrase[] = {{0, 10, 10, 0}, {480, 240, 120, 200}, {960, 480, 60, 90}};
    append_phrase(notes, next, phrase);
    ASSERT_EQ(notes.size(), 3u);
    EXPECT_EQ(next, 8u);
    EXPECT_EQ(notes[0].id, 5u);
    EXPECT_EQ(notes[0].pitch, 21);
    EXPECT_EQ(notes[0].duration_tick, 30u);
    EXPECT_EQ(notes[0].velocity, 1);
    EXPECT_EQ(notes[1].pitch, 108);
    EXPECT_EQ(notes[1].velocity, 127);
    EXPECT_EQ(notes[2].start_tick, 960u);
}

platform::RgbaImage tiny_picture(std::uint8_t shade) {
    platform::RgbaImage img;
    img.width = img.height = 2;
    // Two by two pixels of four bytes each, alpha included, all get the same value, so one byte is
    // enough to tell which picture was loaded.
    img.pixels.assign(16, shade);
    return img;
}

TEST(WindFaceplate, FilesFirstThenTheFolderAboveThenOurOwnPicture) {
    uitest::TempDir dir;
    const fs::path root = dir.path / "work";
    fs::create_directories(root / "assets" / "textures");
    fs::create_directories(dir.path / "assets" / "textures");
    const platform::RgbaImage own = tiny_picture(9);

    EXPECT_EQ(faceplate_picture("flute_faceplate.jpg", own, root).pixels, own.pixels);  // no file anywhere
    // PNG data goes under a .jpg name: the loader has to go by the content, and a lossless format
    // brings the exact shade back.
    platform::write_png((dir.path / "assets" / "textures" / "flute_faceplate.jpg").string(), tiny_picture(50));
    EXPECT_EQ(faceplate_picture("flute_faceplate.jpg", own, root).pixels[0], 50);  // the folder above
    platform::write_png((root / "assets" / "textures" / "flute_faceplate.jpg").string(), tiny_picture(70));
    EXPECT_EQ(faceplate_picture("flute_faceplate.jpg", own, root).pixels[0], 70);  // the working folder's own
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // next lookup. The picture with shade 50 still exists in the folder above, yet a broken file
    // leads straight to our own.
    std::ofstream(root / "assets" / "textures" / "flute_faceplate.jpg") << "not a picture";
    EXPECT_EQ(faceplate_picture("flute_faceplate.jpg", own, root).pixels[0], 9);  // unreadable: ours

    // Without textures there is nothing to upload; a failed upload leaves the slot empty.
    WindEditorHost host;
    host.asset_root = root;
    int asked = 0;
    // Counting the calls shows that our own picture is asked for only when an upload is possible.
    const auto make_own = [&]() -> const platform::RgbaImage& {
        ++asked;
        return own;
    };
    EXPECT_EQ(load_faceplate_texture("flute_faceplate.jpg", make_own, host), std::nullopt);
    EXPECT_EQ(asked, 0);
    host.upload_texture = [](const platform::RgbaImage&) { return 0u; };
    EXPECT_EQ(load_faceplate_texture("flute_faceplate.jpg", make_own, host), std::nullopt);
    // The working folder still holds the broken file, so our own picture with shade 9 is uploaded;
    // adding 1 keeps the texture number away from 0, which means failure.
    host.upload_texture = [](const platform::RgbaImage& img) { return unsigned(img.pixels[0]) + 1; };
    EXPECT_EQ(load_faceplate_texture("flute_faceplate.jpg", make_own, host), 10u);
}

TEST(WindFaceplate, PictureFitsAt16To9AndThePlaceholderShowsWithoutIt) {
    testkit::HeadlessImGui gui;
    const Rect2 area{0, 0, 1000, 250};
    const Rect2 r = faceplate_picture_rect(area);
    // The height sets the size here: 250 less 16 leaves 234, and the matching width of 416 fits
    // easily into 1000.
    EXPECT_FLOAT_EQ(r.width(), 234.0f * 16.0f / 9.0f);
    EXPECT_FLOAT_EQ(r.height(), 234.0f);
    EXPECT_FLOAT_EQ((r.x0 + r.x1) * 0.5f, 500.0f);
    const FaceplateLook look{{22, 24, 28, 255}, {100, 190, 255, 255}, {38, 48, 62, 255}, "Flute Hardware Faceplate"};
    const ShapeList with = faceplate_shapes(area, look, 5u);
    EXPECT_EQ(with.find("faceplate.picture")->texture, reinterpret_cast<void*>(5));
    // The outline takes the look's second colour with its alpha lowered to 120.
    EXPECT_EQ(with.find("faceplate.picture_outline")->colour, (Rgba{100, 190, 255, 120}));
    const ShapeList without = faceplate_shapes(area, look, std::nullopt);
    EXPECT_EQ(without.find("faceplate.picture"), nullptr);
    EXPECT_EQ(without.find("faceplate.placeholder")->text, "Flute Hardware Faceplate");
}

TEST(WindCamera, WheelDragAndPicking) {
    float yaw = 0.45f, pitch = -0.14f, zoom = 1.0f;
    Point2 pan;
    bool spin = true;
    // The camera struct refers to these locals, so the drags below change them directly and each
    // drag starts from the state the one before left.
    const WindCameraRef cam{yaw, pitch, pan, zoom, spin};
    EXPECT_FLOAT_EQ(wheel_zoom(1.0f, 50.0f), 1.075f);
    // Zoom is held between 0.55 and 2.2, whatever the wheel sends.
    EXPECT_FLOAT_EQ(wheel_zoom(2.1f, 500.0f), 2.2f);
    EXPECT_FLOAT_EQ(wheel_zoom(0.6f, -500.0f), 0.55f);

    drag_camera(cam, 1000.0f, -500.0f, true, 500.0f);  // pan: held to 0.35 x width and 87.5
    EXPECT_EQ(pan, (Point2{175.0f, -87.5f}));
    EXPECT_TRUE(spin);
    // Ten points sideways turn the yaw by 0.12, while the large vertical drag runs into the upper
    // pitch limit of 0.9.
    drag_camera(cam, 10.0f, 500.0f, false, 500.0f);  // orbit: ends the spin
    EXPECT_FLOAT_EQ(yaw, 0.45f + 0.12f);
    EXPECT_FLOAT_EQ(pitch, 0.9f);
    EXPECT_FALSE(spin);

    const Point2 points[] = {{100, 100}, {105, 100}};
    const float sizes[] = {10.0f, 10.0f};
    // The second marker is nearer (1 point against 4), but list order decides, not distance.
    EXPECT_EQ(pick_marker(points, sizes, {104, 100}), 0u);   // both in reach: the first
    // The reach is a square, not a circle: the diagonal distance here is about 17, and the marker
    // is still hit.
    EXPECT_EQ(pick_marker(points, sizes, {117, 112}), 1u);   // 12 = 1.2 x 10 on both axes, edge included
    EXPECT_EQ(pick_marker(points, sizes, {117.5f, 100}), std::nullopt);
}

}  // namespace
