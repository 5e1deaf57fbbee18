/*
 * Turns the flute editor's state and one frame of pointer input into the shapes of a playable 3D
 * flute, and sends note commands when a key or the body is held. The flute type gives a length and
 * a radius, from which the meshes and key markers are both worked out, so the markers stay on the
 * model. Within a frame the order is zoom and spin, camera, picking, dragging, model, then key
 * presses, so some changes show a frame later. view_note_on and view_note_key hold the view's one
 * sounding note, and its release stops the key that was started.
 */
#include "ui/flute/flute_view3d.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "ui/mesh3d/studio_device_view.h"
#include "ui/winds/key_ripple.h"
#include "ui/winds/wind_note_grid.h"

namespace lyrabox::ui::flute {
namespace {

using mesh3d::Mesh;
using mesh3d::ProfilePoint;
using mesh3d::Vec3;

constexpr Rgba kOutline{38, 48, 62, 255};
constexpr Rgba kHintColour{120, 130, 145, 255};
constexpr Rgba kNoteText{180, 230, 255, 255};
constexpr Rgba kInfoText{150, 165, 185, 255};
constexpr Rgba kKeyClosed{140, 230, 255, 200};
constexpr Rgba kKeyOpen{90, 100, 115, 120};
constexpr Rgba kLabelClosed{140, 230, 255, 255};
constexpr Rgba kLabelOpen{150, 160, 175, 255};
constexpr Rgba kLabelBacking{10, 12, 16, 170};
constexpr std::uint8_t kKeyVelocity = 105;
constexpr std::uint8_t kBodyVelocity = 100;

// build_flute_meshes looks up the seven tone keys here by index and uses the result without
// testing it, so each of them must keep a row. Angle 0 is the top of the tube: 0.30 leans a little
// to one side, 1.15 lies on the side, and 2.55 is underneath, where the cosine is about -0.83.
constexpr std::array<FluteViewKey, 9> kKeys = {{
    {"B thumb", kBThumb, 0.323f, 2.55f, 10.5f},
    {"L1", kL1, 0.356f, 0.30f, 11.0f},
    {"L2", kL2, 0.42f, 0.30f, 11.0f},
    {"L3", kL3, 0.485f, 0.30f, 11.0f},
    {"G#", kGSharp, 0.539f, 1.15f, 9.5f},
    {"R1", kR1, 0.615f, 0.30f, 11.0f},
    {"R2", kR2, 0.68f, 0.30f, 11.0f},
    {"R3", kR3, 0.744f, 0.30f, 11.0f},
    {"C foot", kCFoot, 0.919f, 0.30f, 11.5f},
}};

Mesh tube(float x0, float x1, float radius, std::uint32_t segments) {
    const ProfilePoint p[] = {{x0, radius}, {x1, radius}};
    return Mesh::lathe(p, segments);
}

// A lever: a unit tube flattened to an oval cross-section of `ry` x `rz`.
Mesh lever(float x0, float x1, float ry, float rz) {
    // The radius starts at 1 so that scaling y and z below gives `ry` and `rz` directly, while x
    // keeps its real length.
    Mesh m = tube(x0, x1, 1.0f, 10);
    for (Vec3& v : m.vertices) {
        v.y *= ry;
        v.z *= rz;
    }
    return m;
}

// The clamp comes before the cast because converting a float outside 0..255 to a byte is
// undefined. Fractions are cut off, so 80.9 becomes 80.
std::uint8_t channel(float v) { return std::uint8_t(std::clamp(v, 0.0f, 255.0f)); }
Rgba with_alpha(Rgba c, float a) { return {c.r, c.g, c.b, channel(a)}; }

}  // namespace

// flute_view_frame reads the colours by slot number (0, 1, 3, 4 and 6), so a row must keep its
// slot order.
const std::array<FluteViewMaterial, 4> kFluteViewMaterials = {{
    {"Sterling Silver (Default)",
     {{{22, 24, 28, 255}, {205, 215, 230, 255}, {100, 190, 255, 255}, {225, 185, 85, 255}, {225, 235, 245, 255},
       {14, 16, 20, 255}, {120, 210, 255, 255}}}},
    {"14K Solid Gold",
     {{{32, 28, 24, 255}, {225, 185, 85, 255}, {255, 210, 95, 255}, {255, 235, 150, 255}, {240, 200, 100, 255},
       {20, 16, 12, 255}, {255, 225, 110, 255}}}},
    {"Grenadilla Wood",
     {{{30, 28, 30, 255}, {52, 44, 40, 255}, {245, 175, 75, 255}, {195, 205, 218, 255}, {205, 215, 225, 255},
       {16, 14, 14, 255}, {255, 190, 85, 255}}}},
    {"Platinum Obsidian",
     {{{18, 20, 24, 255}, {48, 54, 64, 255}, {150, 235, 255, 255}, {180, 195, 215, 255}, {205, 215, 230, 255},
       {10, 12, 16, 255}, {165, 240, 255, 255}}}},
}};

// The 3 is the last row of the table; it has to change with the number of themes, as does the name
// list in flute_view_bar.
const FluteViewMaterial& flute_view_material(unsigned index) { return kFluteViewMaterials[std::min(index, 3u)]; }

const std::array<FluteViewKey, 9>& flute_key_labels() { return kKeys; }

FluteDimensions flute_view_dimensions(std::uint8_t flute_type_index, float w) {
    const FluteTypeInfo& t = flute_type(flute_type_index);
    // A 67 cm tube with a 19 mm bore gives a scale of 1 for both. At a width of 420 that is a
    // length of 319.2 and a radius of 13.5; a scale of 1.25 would give 399, so the margin of 70
    // holds the length to 350.
    const float g = std::clamp(t.tube_cm / 67.0f, 0.8f, 1.25f);
    return {std::min(0.76f * w * g, w - 70.0f), std::clamp(t.bore_mm / 19.0f, 0.75f, 1.25f) * 13.5f};
}

FluteMeshes build_flute_meshes(FluteDimensions d, std::uint8_t key_system, const std::array<bool, kFluteKeyCount>& closed) {
    const float L = d.length, R = d.radius;
    FluteMeshes m;
    // The profile starts and ends at radius 0 to close both ends. It reaches the full radius R
    // within the first 0.026 L, then narrows slightly to 0.93 R towards the foot.
    const ProfilePoint body[] = {{-0.5f * L, 0.0f},      {-0.492f * L, 0.58f * R}, {-0.48f * L, 0.92f * R},
                                 {-0.474f * L, R},       {-0.22f * L, R},          {0.32f * L, 0.97f * R},
                                 {0.495f * L, 0.93f * R}, {0.5f * L, 0.0f}};
    m.body = Mesh::lathe(body, 18);

    // The lip plate: a flat oval saddle on top of the head joint, wider than the tube and standing
    // proud of it, so it shows from every side the camera can take.
    const Mesh plate = Mesh::capped_lathe(-0.404f * L, -0.356f * L, 1.18f * R, 1.18f * R, 16);
    // Flattening to 0.3 gives a half-height of 0.354 R about the plate's own axis before it is
    // raised. The plate spans -0.404 to -0.356, whose middle is kEmbouchureX, so the two have to
    // move together or the hole leaves the plate.
    m.lip_plate.append_transformed(plate, {0.0f, kLipPlateHeight * R, 0.0f}, {1.0f, 0.3f, 1.0f});

    // Two touching rings at each joint, around -0.22 and 0.32. Their radius of 1.08 R keeps them
    // outside the body, which is at most R.
    for (const auto& [a, b] : {std::pair{-0.23f, -0.22f}, {-0.22f, -0.21f}, {0.31f, 0.32f}, {0.32f, 0.33f}})
        m.bands.append_transformed(Mesh::capped_lathe(a * L, b * L, 1.08f * R, 1.08f * R, 16), {}, {1, 1, 1});

    Mesh& mech = m.mechanism;
    const Mesh rod = tube(-0.21f * L, 0.48f * L, 0.06f * R, 8);
    for (float z : {-0.28f * R, 0.28f * R}) mech.append_transformed(rod, {0.0f, 1.22f * R, z}, {1, 1, 1});
    for (float x0 : {-0.19f, -0.05f, 0.08f, 0.22f, 0.36f, 0.46f}) {
        const Mesh post = tube((x0 - 0.003f) * L, (x0 + 0.003f) * L, 0.05f * R, 6);
        for (float z : {-0.28f * R, 0.28f * R}) mech.append_transformed(post, {0.0f, R, z}, {1.0f, 0.22f, 1.0f});
    }
    // Key system 0 gets slightly larger cups than any other value.
    const float cup = key_system == 0 ? 0.48f * R : 0.42f * R;
    // The G# key and the B thumb are missing from this list because they are levers, added after
    // the loop.
    for (std::size_t key : {kL1, kL2, kL3, kR1, kR2, kR3, kCFoot}) {
        const auto it = std::find_if(kKeys.begin(), kKeys.end(), [key](const FluteViewKey& k) { return k.index == key; });
        const float x0 = (it->position - 0.5f) * L;
        // A closed cup sinks by 0.14 R. With the larger cup, halved in height, its top goes from
        // 0.98 R + 0.24 R = 1.22 R down to 1.08 R, so it still shows above the body.
        const float y = 0.98f * R - (closed[key] ? 0.14f * R : 0.0f);
        mech.append_transformed(Mesh::capped_lathe(x0 - 0.013f * L, x0 + 0.013f * L, cup, cup, 14), {0.0f, y, 0.0f},
                                {1.0f, 0.5f, 1.0f});
    }
    // The G# lever sits on the side of the tube and moves down when closed, from 0.35 R to 0.23 R.
    mech.append_transformed(lever(0.028f * L, 0.052f * L, 0.2f * R, 0.209f * R),
                            {0.0f, 0.35f * R - (closed[kGSharp] ? 0.12f * R : 0.0f), 1.05f * R}, {1.0f, 1.0f, 0.6f});
    // The thumb lever hangs below the tube, so closing it moves it up towards the axis, from -0.92
    // R to -0.80 R.
    mech.append_transformed(lever(-0.188f * L, -0.16f * L, 0.22f * R, 0.231f * R),
                            {0.0f, -0.92f * R + (closed[kBThumb] ? 0.12f * R : 0.0f), 0.35f * R}, {1.0f, 1.0f, 0.6f});
    return m;
}

Vec3 flute_key_point(const FluteViewKey& k, FluteDimensions d) {
    return {(k.position - 0.5f) * d.length, std::cos(k.angle) * 1.05f * d.radius, std::sin(k.angle) * 1.05f * d.radius};
}

// The tests run from the foot upwards, so the longest column wins: with C foot and L3 both closed
// the result is 0.495, not 0.05. Every result lies to the foot side of kEmbouchureX.
float air_column_end(const std::array<bool, kFluteKeyCount>& closed) {
    if (closed[kCFoot]) return 0.495f;
    if (closed[kR3]) return 0.28f;
    if (closed[kL3]) return 0.05f;
    return -0.1f;
}

// The model's centre is the middle of the area plus the user's pan, set 8 points lower.
mesh3d::MeshCamera flute_view_camera(const FluteEditorState& s, Rect2 area, FluteDimensions d) {
    const Point2 c{(area.x0 + area.x1) * 0.5f, (area.y0 + area.y1) * 0.5f};
    const Point2 m{c.x + s.camera_pan.x, c.y + 8.0f + s.camera_pan.y};
    return winds::orbit_camera(s.camera_yaw, s.camera_pitch, s.camera_zoom, d.length, 3.0f, m);
}

// While a flash is on, the flashed key is shown; otherwise the caption follows the current
// fingering.
std::string flute_note_caption(const FluteEditorState& s) {
    const std::uint8_t n = s.flash_on ? s.flash_key : s.fingering_note();
    return std::string(s.flash_on ? "Playing: " : "Fingering: ") + winds::key_name(n) + " (MIDI " + std::to_string(n) + ")";
}

// keys_closed is the fingering, while keys_pressed marks the keys this view itself is holding
// down. Comparing the two with hovered_key finds the moment of press and release, so a note
// command goes out once per press and not once per frame.
ShapeList flute_view_frame(FluteEditorState& s, const winds::ViewInput& in, CommandSink& sink, double now, float dt) {
    const Rect2 area = in.area;
    const float W = area.width();
    const Point2 C{(area.x0 + area.x1) * 0.5f, (area.y0 + area.y1) * 0.5f};
    const FluteViewMaterial& theme = flute_view_material(s.view_material);
    const auto colour = [&](std::size_t i) { return theme.colours[i]; };

    s.view_clock += dt;
    s.view_corner = {area.x0, area.y0};
    winds::age_ripples(s.ripples, dt);

    ShapeList list;
    list.push_clip(area);
    list.rect(area, colour(0), 8.0f, "canvas");
    list.rect_outline(area, kOutline, 1.0f, 8.0f, "canvas.outline");
    list.circle(C, 130.0f, with_alpha(colour(6), 30.0f), "halo");

    // Read before this frame's presses are handled, so a note started further down begins its air
    // animation on the next frame.
    const bool sounding = (s.breath_on && s.breath_pressure > 0.15f) || s.view_note_on;
    if (in.wheel_points != 0.0f) s.camera_zoom = winds::wheel_zoom(s.camera_zoom, in.wheel_points);
    if (s.auto_rotate && sounding) s.camera_yaw += winds::kSpinRate * dt;

    const FluteDimensions d = flute_view_dimensions(s.flute_type, W);
    const float L = d.length, R = d.radius, zoom = s.camera_zoom;
    // The camera is fixed here for the whole frame: wheel and spin above are already in it, while
    // a drag below shows on the next frame.
    const mesh3d::MeshCamera camera = flute_view_camera(s, area, d);
    const Point2 M = camera.center;

    // Markers are projected once, so picking and drawing use the same positions.
    std::array<Point2, 9> screen{};
    std::array<float, 9> sizes{};
    for (std::size_t i = 0; i < kKeys.size(); ++i) {
        screen[i] = mesh3d::project_point(camera, flute_key_point(kKeys[i], d));
        sizes[i] = kKeys[i].size;
    }

    // Key picking.
    if (in.primary_pressed) {
        // A key is chosen only at the moment of the press and kept until the button is up. Sliding
        // onto another key while holding does not change it.
        s.hovered_key.reset();
        if (auto hit = winds::pick_marker(screen, sizes, in.pointer)) s.hovered_key = kKeys[*hit].index;
    } else if (!in.primary_held) {
        s.hovered_key.reset();
    }
    // Camera drag.
    if (!s.hovered_key && in.dragging) {
        winds::drag_camera({s.camera_yaw, s.camera_pitch, s.camera_pan, s.camera_zoom, s.auto_rotate}, in.delta.x,
                           in.delta.y, in.shift || in.secondary_down, W);
        // A press that turns into a camera drag has started a body note, which must end here.
        if (s.view_note_on) {
            s.view_note_on = false;
            sink.send(cmd::FluteNoteOff{s.view_note_key});
        }
    }

    // Shadow and model (built from the keys as they were before this frame's presses).
    list.convex(winds::ellipse_points({M.x, M.y + 2.4f * R * zoom}, 0.47f * L * zoom, 0.9f * R * zoom, 24),
                {4, 5, 8, 80}, "shadow");
    const FluteMeshes meshes = build_flute_meshes(d, s.key_system, s.keys_closed);
    // The lip plate sits on top of the tube: seen from above or level it lies over the tube, seen
    // from below the tube hides it. (Whole objects sort by their middles, which would put a plate
    // at the far end of the tube behind it.)
    const bool from_above = camera.pitch <= 0.0f;
    const mesh3d::MeshObject plate[] = {{&meshes.lip_plate, colour(3)}};
    if (!from_above) mesh3d::append_mesh_shapes(list, mesh3d::render_meshes(plate, camera));
    const mesh3d::MeshObject objects[] = {{&meshes.body, colour(1)},
                                          {&meshes.bands, colour(3)},
                                          {&meshes.mechanism, colour(4)}};
    mesh3d::append_mesh_shapes(list, mesh3d::render_meshes(objects, camera));
    if (from_above) mesh3d::append_mesh_shapes(list, mesh3d::render_meshes(plate, camera));

    // Embouchure hole in the middle of the lip plate, where the plate faces the camera.
    if (from_above) {
        const Point2 E = mesh3d::project_point(camera, {kEmbouchureX * L, kLipPlateHeight * R, 0.0f});
        // The hole narrows as the flute turns away, down to a quarter: before zoom, 7.5 points at
        // yaw 0 and 1.875 end-on.
        const float rx = 7.5f * std::clamp(std::fabs(std::cos(s.camera_yaw)), 0.25f, 1.0f) * zoom;
        const auto hole = winds::ellipse_points(E, rx, 4.2f * zoom, 20);
        list.convex(hole, {12, 14, 18, 255}, "embouchure");
        list.polyline(hole, {230, 238, 248, 255}, 0.8f, true, "embouchure.rim");
    }

    // The air column while the flute sounds.
    if (sounding) {
        const Point2 p0 = mesh3d::project_point(camera, {kEmbouchureX * L, 0.0f, 0.0f});
        const Point2 p1 = mesh3d::project_point(camera, {air_column_end(s.keys_closed) * L, 0.0f, 0.0f});
        // The wave is drawn level from the embouchure towards the right. Where the column's end
        // falls to the left of it or very near, the span is held at 20 points.
        const float span = std::max(p1.x - p0.x, 20.0f), step = span / 44.0f;
        const float m = s.overblow_on ? 2.0f : 1.0f;
        // The opacity follows breath pressure: 0.5 gives 80. The floor of 30 keeps the wave
        // visible when a pressed key sounds with no breath.
        const Rgba wave = with_alpha(s.overblow_on ? Rgba{255, 200, 70, 255} : Rgba{80, 210, 255, 255},
                                     std::clamp(160.0f * s.breath_pressure, 30.0f, 180.0f));
        // A standing wave: the height is zero at both ends, and the clock makes it pulse in
        // between. Overblowing sets m to 2, which adds a still point at the middle, t = 0.5. The
        // peak of 0.75 R stays inside the tube.
        const auto a = [&](float t) {
            return std::fabs(std::sin(3.1415927f * m * t) * std::sin(28.0f * s.view_clock)) * 0.75f * R * zoom;
        };
        for (int k = 0; k < 44; ++k) {
            const float t0 = float(k) / 44.0f, t1 = float(k + 1) / 44.0f;
            const float x0 = p0.x + float(k) * step, x1 = p0.x + float(k + 1) * step;
            list.line({x0, p0.y - a(t0)}, {x1, p0.y - a(t1)}, wave, 1.6f, "air.wave");
            list.line({x0, p0.y + a(t0)}, {x1, p0.y + a(t1)}, wave, 1.6f, "air.wave");
        }
        const Rgba jet = with_alpha({200, 240, 255, 255}, std::clamp(200.0f * s.breath_pressure, 40.0f, 220.0f));
        struct JetLine {
            float ya, yb, phase;
        };
        // Three lines of air that draw together towards the hole, from 2.5 apart at the start to 1
        // at the end. Their different phases keep them from wobbling in step.
        for (const JetLine& j : {JetLine{-32.5f, -1.0f, -5.0f}, JetLine{-30.0f, 0.0f, 0.0f}, JetLine{-27.5f, 1.0f, 5.0f}}) {
            const Point2 a0{p0.x - 34.0f * zoom, p0.y + j.ya * zoom};
            const Point2 a2{p0.x - 4.0f * zoom, p0.y + j.yb * zoom};
            const Point2 a1{(a0.x + a2.x) * 0.5f, (a0.y + a2.y) * 0.5f - 2.5f * zoom * std::sin(30.0f * s.view_clock + j.phase)};
            list.line(a0, a1, jet, 1.5f, "air.jet");
            list.line(a1, a2, jet, 1.5f, "air.jet");
        }
    }

    // Keys: pressed ones close and play the fingering; released ones open and stop it.
    for (std::size_t i = 0; i < kKeys.size(); ++i) {
        const FluteViewKey& k = kKeys[i];
        const Point2 S = screen[i];
        if (s.hovered_key == k.index) {
            // The key closes before the note is asked for, so that the new fingering counts. The
            // sent key is stored because the release must name the same one.
            s.keys_closed[k.index] = true;
            if (!s.keys_pressed[k.index]) {
                s.keys_pressed[k.index] = true;
                s.view_note_on = true;
                s.view_note_key = s.played_key();
                s.flash(s.fingering_note(), S, now);
                sink.send(cmd::FluteNoteOn{s.view_note_key, kKeyVelocity});
            }
        } else if (s.keys_pressed[k.index]) {
            // The release opens the key whatever its state was before the press.
            s.keys_pressed[k.index] = false;
            s.keys_closed[k.index] = false;
            if (s.view_note_on) {
                s.view_note_on = false;
                sink.send(cmd::FluteNoteOff{s.view_note_key});
            }
        }
        // Read after the press and release above, so the marker changes at once while the mesh
        // follows on the next frame.
        const bool closed = s.keys_closed[k.index];
        list.circle_outline(S, 0.75f * k.size, closed ? kKeyClosed : kKeyOpen, 1.6f, "key:" + std::string(k.label));
        const Point2 ts = text_size(k.label, 9.0f);
        const Point2 at{S.x - ts.x * 0.5f, S.y + k.size + 10.0f - ts.y * 0.5f};
        // A dark backing keeps the label readable over a light body.
        list.rect({at.x - 3.0f, at.y - 1.0f, at.x + ts.x + 3.0f, at.y + ts.y + 1.0f}, kLabelBacking, 3.0f, "key_label_backing");
        list.text(at, k.label, closed ? kLabelClosed : kLabelOpen, 9.0f, "key_label:" + std::string(k.label));
    }

    // Blowing on the body.
    const bool any_pressed = std::any_of(s.keys_pressed.begin(), s.keys_pressed.end(), [](bool b) { return b; });
    // A hold that picked no key starts the note once; view_note_on then blocks repeats.
    // any_pressed is taken after the key loop so that a held key keeps its own note.
    if (in.primary_held && !s.hovered_key && !in.dragging && !any_pressed && !s.view_note_on) {
        s.view_note_on = true;
        s.view_note_key = s.played_key();
        s.flash(s.fingering_note(), {C.x + 0.2f * L, M.y}, now);
        sink.send(cmd::FluteNoteOn{s.view_note_key, kBodyVelocity});
    } else if (!any_pressed && s.view_note_on && (!in.primary_held || in.dragging)) {
        s.view_note_on = false;
        sink.send(cmd::FluteNoteOff{s.view_note_key});
    }

    winds::append_ripple_shapes(list, s.ripples, {2.0f, true, 255.0f});

    list.text({area.x0 + 14.0f, area.y0 + 12.0f}, winds::kViewHint, kHintColour, 9.5f, "hint");
    const std::string caption = flute_note_caption(s);
    const Point2 cs = text_size(caption, 12.0f);
    list.text({area.x0 + 16.0f, area.y1 - 12.0f - cs.y}, caption, kNoteText, 12.0f, "caption.note").bold = true;
    const std::string info = "Type: " + std::string(flute_type(s.flute_type).name) +
                             " | Material: " + std::string(flute_material(s.material).name) +
                             " | Keywork: " + std::string(flute_key_system(s.key_system).view_caption);
    const Point2 is = text_size(info, 11.0f);
    // Beside the note at the right, or above it where the view is too narrow for both.
    const bool beside = area.x0 + 16.0f + cs.x + 24.0f <= area.x1 - 16.0f - is.x;
    const float info_y = beside ? area.y1 - 12.0f - is.y : area.y1 - 12.0f - cs.y - 6.0f - is.y;
    list.text({std::max(area.x0 + 16.0f, area.x1 - 16.0f - is.x), info_y}, info, kInfoText, 11.0f, "caption.info");
    list.pop_clip();
    return list;
}

void flute_view_bar(FluteEditorState& s) {
    // Built on the first call and kept, so the views stay valid for as long as the bar uses them.
    static const std::array<std::string_view, 4> kNames = {kFluteViewMaterials[0].name, kFluteViewMaterials[1].name,
                                                           kFluteViewMaterials[2].name, kFluteViewMaterials[3].name};
    winds::wind_view_bar(s.show_faceplate, s.view_material,
                         {s.camera_yaw, s.camera_pitch, s.camera_pan, s.camera_zoom, s.auto_rotate},
                         {kNames, 0.45f, -0.14f, "flute.bar."});
}

// flute_view_frame takes its input and time as arguments and only returns shapes; this wrapper
// supplies both and paints the result in the current window.
void show_flute_view(FluteEditorState& s, CommandSink& sink, const winds::WindEditorHost& host) {
    const winds::ViewInput in = winds::wind_view_area("flute.view", kViewMinWidth, winds::kViewHeight);
    paint_shapes(flute_view_frame(s, in, sink, host.now, host.dt), ImGui::GetWindowDrawList(), host.fonts);
}

}  // namespace lyrabox::ui::flute
