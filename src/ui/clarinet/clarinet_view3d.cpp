/*
 * Builds the clarinet as a set of meshes, draws it with its keys and texts as a list of shapes,
 * and turns presses on it into notes. `show_clarinet_view` gathers the input, and
 * `clarinet_view_frame` makes one pass: zoom and camera, picking and dragging, the model, the keys
 * with their notes, then the texts on top. Mesh, markers and picking share one set of dimensions
 * and one camera, so a key is hit where it is drawn. The view keeps its own note in `view_note_on`
 * and `view_note_key`, and shares `register_key_open` with the breath panel.
 */
#include "ui/clarinet/clarinet_view3d.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "ui/mesh3d/studio_device_view.h"
#include "ui/winds/key_ripple.h"
#include "ui/winds/wind_note_grid.h"

namespace lyrabox::ui::clarinet {
namespace {

using mesh3d::Mesh;
using mesh3d::ProfilePoint;
using mesh3d::Vec3;

constexpr Rgba kOutline{45, 52, 65, 255};
constexpr Rgba kHintColour{120, 130, 145, 255};
constexpr Rgba kFingeringText{180, 230, 255, 255};
constexpr Rgba kReed{196, 158, 92, 255};
constexpr Rgba kTurkishMouthpiece{24, 34, 46, 255};
constexpr Rgba kBellOpening{10, 9, 11, 255};
constexpr Rgba kLabel{160, 165, 180, 255};
constexpr Rgba kLabelBacking{10, 12, 16, 170};
constexpr Rgba kLeverClosed{120, 190, 255, 255};
// The index of the G Soprano row in `kClarinetFamilyTable`; it must follow if the rows of that
// table move.
constexpr std::uint8_t kTurkishFamily = 6;
constexpr std::uint8_t kKeyVelocity = 105;
constexpr std::uint8_t kBodyVelocity = 100;

// The order here is the order of drawing and picking, and an entry's place is not its id: the 12th
// key comes first but has id 8. State arrays such as `keys_closed` must be indexed by the id,
// `screen` and `sizes` by the place.
constexpr std::array<ClarinetViewKey, 9> kKeys = {{
    {"12th", kTwelfth, 0.285f, -0.85f, 13.0f, ViewKeyKind::Lever},
    {"T", kThumb, 0.345f, 0.85f, 11.0f, ViewKeyKind::ToneHole},
    {"1", kRing1, 0.475f, 0.55f, 11.5f, ViewKeyKind::ToneHole},
    {"2", kRing2, 0.585f, 0.55f, 11.5f, ViewKeyKind::ToneHole},
    {"3", kRing3, 0.695f, 0.55f, 11.5f, ViewKeyKind::ToneHole},
    {"4", kRing4, 0.74f, 0.55f, 11.5f, ViewKeyKind::ToneHole},
    {"5", kRing5, 0.795f, 0.55f, 11.5f, ViewKeyKind::ToneHole},
    {"6", kRing6, 0.845f, 0.55f, 11.5f, ViewKeyKind::ToneHole},
    {"Low E", kLowE, 0.905f, 1.9f, 13.0f, ViewKeyKind::Lever},
}};

Mesh tube(float x0, float x1, float radius, std::uint32_t segments) {
    const ProfilePoint p[] = {{x0, radius}, {x1, radius}};
    return Mesh::lathe(p, segments);
}

// A unit tube flattened to an oval cross-section of `ry` x `rz` (the reed and the levers).
Mesh oval(float x0, float x1, float ry, float rz) {
    // The tube starts with radius 1, so multiplying y and z by `ry` and `rz` makes those values
    // the half-axes of the oval. The length along x is left alone.
    Mesh m = tube(x0, x1, 1.0f, 10);
    for (Vec3& v : m.vertices) {
        v.y *= ry;
        v.z *= rz;
    }
    return m;
}

// Clamping comes before the cast, because converting a float outside the byte's range is
// undefined. Fractions are dropped, not rounded.
std::uint8_t channel(float v) { return std::uint8_t(std::clamp(v, 0.0f, 255.0f)); }
Rgba with_alpha(Rgba c, float a) { return {c.r, c.g, c.b, channel(a)}; }

// Does nothing when no view note is on, so each path that may end the note can call it freely. It
// sends the stored key and not the current fingering, which may have changed since the note began.
void send_view_note_off(ClarinetEditorState& s, CommandSink& sink) {
    if (!s.view_note_on) return;
    s.view_note_on = false;
    sink.send(cmd::ClarinetNoteOff{s.view_note_key});
}

// A dark backing keeps a key's label readable over a light ring or key.
void key_label(ShapeList& list, Point2 at, Point2 ts, const std::string& label, Rgba colour) {
    list.rect({at.x - 3.0f, at.y - 1.0f, at.x + ts.x + 3.0f, at.y + ts.y + 1.0f}, kLabelBacking, 3.0f, "key_label_backing");
    list.text(at, label, colour, 9.0f, "key_label:" + label);
}

// A key let go: it opens; the 12th key hands the register back to the breath panel's latch.
void release_key(ClarinetEditorState& s, std::size_t id, CommandSink& sink) {
    // The fingering opens before the note is stopped, which is harmless because the note-off uses
    // the key stored at the press.
    s.keys_pressed[id] = false;
    s.keys_closed[id] = false;
    if (id == kTwelfth) {
        // With the latch on, the register stays open after the 12th key is let go and the engine
        // is told so again; with it off, it closes.
        s.register_key_open = s.register_key_toggle;
        sink.send(cmd::ClarinetRegisterKey{s.register_key_open});
    }
    send_view_note_off(s, sink);
}

}  // namespace

const std::array<ClarinetViewMaterial, 4> kClarinetViewMaterials = {{
    {"Grenadilla Ebony (Default)",
     {{{26, 28, 34, 255}, {52, 42, 36, 255}, {80, 160, 255, 255}, {206, 168, 78, 255}, {198, 206, 218, 255},
       {10, 9, 11, 255}, {100, 180, 255, 255}}}},
    {"Cocobolo Rosewood",
     {{{36, 26, 24, 255}, {94, 48, 36, 255}, {255, 165, 60, 255}, {225, 185, 90, 255}, {225, 185, 90, 255},
       {16, 10, 8, 255}, {255, 180, 75, 255}}}},
    {"Turkish Crystal Glass",
     {{{24, 34, 46, 255}, {45, 80, 115, 255}, {85, 225, 255, 255}, {210, 225, 245, 255}, {225, 235, 250, 255},
       {10, 16, 24, 255}, {100, 235, 255, 255}}}},
    {"Vintage Bakelite",
     {{{42, 34, 28, 255}, {82, 60, 42, 255}, {245, 190, 85, 255}, {185, 155, 95, 255}, {175, 180, 190, 255},
       {20, 14, 10, 255}, {255, 205, 95, 255}}}},
}};

// An index above 3 shows the last material.
const ClarinetViewMaterial& clarinet_view_material(unsigned index) { return kClarinetViewMaterials[std::min(index, 3u)]; }

const std::array<ClarinetViewKey, 9>& clarinet_key_labels() { return kKeys; }

// The ratio to the B♭ soprano's 67 cm, kept within a narrow band so that extreme members stay
// recognisable in one view. The G soprano's 80 cm gives about 1.19, the A♭ piccolo's 38 cm would
// give 0.57 and becomes 0.78, and the contrabass's 269 cm becomes 1.2.
float clarinet_length_factor(std::uint8_t family) { return std::clamp(clarinet_family(family).tube_cm / 67.0f, 0.78f, 1.2f); }

ClarinetDimensions clarinet_view_dimensions(std::uint8_t family, float w) {
    const float wanted = 0.68f * w * clarinet_length_factor(family);
    // The cap leaves 90 units of the width free. At a width of 800 the B♭ soprano wants 544 and
    // keeps it; at 250 it wants 170 and gets 160.
    float length = std::min(wanted, w - 90.0f);
    if (std::isnan(length)) length = wanted;
    // The radius follows the bore alone, not the view's width: 14.65 mm gives 15 units, the bass's
    // 24 mm is held at 1.3 times that, 19.5, and the piccolo's 12 mm at 0.9, 13.5.
    return {length, std::clamp(clarinet_family(family).bore_mm / 14.65f, 0.9f, 1.3f) * 15.0f};
}

ClarinetMeshes build_clarinet_meshes(ClarinetDimensions d, const std::array<bool, kClarinetKeyCount>& closed) {
    const float L = d.length, R = d.radius;
    // Profiles are written as fractions of length and radius, so one outline fits each family
    // member.
    const auto P = [&](float x, float r) { return ProfilePoint{x * L, r * R}; };
    ClarinetMeshes m;
    const ProfilePoint body[] = {P(-0.5f, 0.3f),   P(-0.482f, 0.52f), P(-0.448f, 0.8f), P(-0.405f, 1.03f),
                                 P(-0.375f, 1.0f), P(-0.26f, 1.0f),   P(0.065f, 1.0f),  P(0.365f, 1.0f),
                                 P(0.405f, 1.1f),  P(0.445f, 1.42f),  P(0.475f, 1.74f), P(0.5f, 1.92f)};
    m.body = Mesh::lathe(body, 18);
    const ProfilePoint mouthpiece[] = {P(-0.506f, 0.02f), P(-0.496f, 0.34f), P(-0.47f, 0.56f), P(-0.438f, 0.82f),
                                       P(-0.405f, 1.02f)};
    m.mouthpiece = Mesh::lathe(mouthpiece, 18);

    m.reed = oval(-0.494f * L, -0.408f * L, 0.16f * R, 0.11f * R);
    // Shifts the reed to the side opposite the rod and the ring pads, which sit at positive y.
    for (Vec3& v : m.reed.vertices) v.y -= 0.95f * R;

    const Vec3 same{1, 1, 1};
    // The joint rings have 1.1 times the radius, because a ring as thin as the body's own 1.0
    // would vanish into its surface. The bell ring has its own 1.94, as the bell flares to 1.92.
    for (const auto& [a, b] : {std::pair{-0.382f, -0.368f}, {-0.272f, -0.258f}, {0.058f, 0.072f}, {0.355f, 0.369f}})
        m.rings.append_transformed(Mesh::capped_lathe(a * L, b * L, 1.1f * R, 1.1f * R, 18), {}, same);
    m.rings.append_transformed(Mesh::capped_lathe(0.494f * L, 0.504f * L, 1.94f * R, 1.94f * R, 18), {}, same);
    for (const auto& [a, b] : {std::pair{-0.402f, -0.394f}, {-0.382f, -0.374f}})
        m.bands.append_transformed(Mesh::capped_lathe(a * L, b * L, 1.13f * R, 1.13f * R, 14), {}, same);

    Mesh& keys = m.keywork;
    keys.append_transformed(tube(-0.26f * L, 0.36f * L, 0.07f * R, 8), {0.0f, 1.24f * R, 0.0f}, same);
    for (float c : {-0.23f, -0.08f, 0.06f, 0.2f, 0.34f})
        keys.append_transformed(tube((c - 0.004f) * L, (c + 0.004f) * L, 0.055f * R, 6), {0.0f, R, 0.0f}, {1.0f, 0.24f, 1.0f});
    struct Pad {
        float c;
        ClarinetKey hole;
    };
    // The pad centres are the positions in `kKeys` less 0.5: ring 1 at 0.475 there is -0.025 here.
    // Move a ring in both tables, or its marker and click target leave the pad.
    for (const Pad& p : {Pad{-0.025f, kRing1}, Pad{0.085f, kRing2}, Pad{0.195f, kRing3}, Pad{0.24f, kRing4},
                         Pad{0.295f, kRing5}, Pad{0.345f, kRing6}}) {
        // A closed pad sinks towards the body, from 1.02 to 0.89 of the radius.
        const float sink = closed[p.hole] ? 0.13f * R : 0.0f;
        keys.append_transformed(Mesh::capped_lathe((p.c - 0.011f) * L, (p.c + 0.011f) * L, 0.4f * R, 0.4f * R, 14),
                                {0.0f, 1.02f * R - sink, 0.0f}, {1.0f, 0.55f, 1.0f});
    }
    keys.append_transformed(oval(-0.238f * L, -0.182f * L, 0.2f * R, 0.3025f * R),
                            {0.0f, 0.92f * R - (closed[kTwelfth] ? 0.16f * R : 0.0f), 0.0f}, {1.0f, 0.55f, 0.8f});
    // This lever lies at the side and below the axis, so closing it moves it towards the axis with
    // a positive y, from -0.35 to -0.25 of the radius. The 12th lever above the body moves down
    // instead.
    keys.append_transformed(oval(0.388f * L, 0.425f * L, 0.22f * R, 0.341f * R),
                            {0.0f, -0.35f * R + (closed[kLowE] ? 0.1f * R : 0.0f), 1.28f * R}, {1.0f, 1.0f, 0.55f});
    return m;
}

// Puts the key on the body's surface: angle 0 is the top, at positive y, and growing angles turn
// towards positive z. Low E with angle 1.9 therefore comes out below the axis, near y = -0.32 R,
// close to its lever in the keywork mesh.
Vec3 clarinet_key_point(const ClarinetViewKey& k, ClarinetDimensions d) {
    return {(k.position - 0.5f) * d.length, d.radius * std::cos(k.angle), d.radius * std::sin(k.angle)};
}

// The model's centre is the middle of the area moved by the pan and 8 units further down, as y
// grows downwards on the screen.
mesh3d::MeshCamera clarinet_view_camera(const ClarinetEditorState& s, Rect2 area, ClarinetDimensions d) {
    const Point2 c{(area.x0 + area.x1) * 0.5f, (area.y0 + area.y1) * 0.5f};
    const Point2 m{c.x + s.camera_pan.x, c.y + s.camera_pan.y + 8.0f};
    return winds::orbit_camera(s.camera_yaw, s.camera_pitch, s.camera_zoom, d.length, kDepthFactor, m);
}

std::string clarinet_fingering_caption(std::uint8_t n) {
    return "Fingering: " + winds::key_name(n) + " (MIDI " + std::to_string(n) + ")";
}

// Ends whatever the pointer holds without needing another frame of input. It can be called again
// with nothing held and then sends nothing.
void release_clarinet_view(ClarinetEditorState& s, CommandSink& sink) {
    s.pressed_key.reset();
    for (std::size_t k = 0; k < s.keys_pressed.size(); ++k)
        if (s.keys_pressed[k]) release_key(s, k, sink);
    // Catches a note blown by pressing the body, which belongs to no key. After a key release the
    // note is already marked off and this sends nothing.
    send_view_note_off(s, sink);
}

// Changes the state and sends commands while it builds the picture, so it must run once per frame
// with that frame's input. The order of the steps decides which changes show at once and which in
// the next frame.
ShapeList clarinet_view_frame(ClarinetEditorState& s, const winds::ViewInput& in, CommandSink& sink, float dt) {
    const Rect2 area = in.area;
    const float W = area.width();
    const Point2 C{(area.x0 + area.x1) * 0.5f, (area.y0 + area.y1) * 0.5f};
    const ClarinetViewMaterial& theme = clarinet_view_material(s.view_material);
    const auto colour = [&](std::size_t i) { return theme.colours[i]; };

    // 1-4. Time, ripples, background.
    s.view_clock += dt;
    s.view_corner = {area.x0, area.y0};
    winds::age_ripples(s.ripples, dt);
    ShapeList list;
    list.push_clip(area);
    list.rect(area, colour(0), 8.0f, "canvas");
    list.rect_outline(area, kOutline, 1.0f, 8.0f, "canvas.outline");
    list.circle(C, 95.0f, with_alpha(colour(6), 30.0f), "halo");

    // 5-7. Sounding, zoom, spin.
    const bool playing = s.breath_on || s.view_note_on;
    if (in.wheel_points != 0.0f) s.camera_zoom = winds::wheel_zoom(s.camera_zoom, in.wheel_points);
    // `playing` was read before this frame's presses are handled, so the spin and the pulse start
    // one frame after a note does. It covers the breath and the view's own note, not the register
    // triggers.
    if (s.auto_rotate && playing) s.camera_yaw += winds::kSpinRate * dt;

    // 8-9. Model size and camera, the keys on screen.
    const ClarinetDimensions d = clarinet_view_dimensions(s.family, W);
    const float L = d.length, R = d.radius, zoom = s.camera_zoom;
    // Built after zoom and spin but before the drag, so a drag moves the projected model in the
    // next frame. Markers, picking and meshes in this frame all use this one camera.
    const mesh3d::MeshCamera camera = clarinet_view_camera(s, area, d);
    const Point2 M = camera.center;
    std::array<Point2, 9> screen{};
    std::array<float, 9> sizes{};
    for (std::size_t i = 0; i < kKeys.size(); ++i) {
        screen[i] = mesh3d::project_point(camera, clarinet_key_point(kKeys[i], d));
        sizes[i] = kKeys[i].size;
    }

    // 10. A press picks the first key under the pointer and keeps it while the button stays down.
    if (in.primary_pressed) {
        // Emptied first, so a press that misses every key leaves no key chosen and can blow the
        // body instead. While the button stays down nothing is picked again, so sliding over other
        // keys does not play them.
        s.pressed_key.reset();
        if (auto hit = winds::pick_marker(screen, sizes, in.pointer)) s.pressed_key = kKeys[*hit].id;
    } else if (!in.primary_held) {
        s.pressed_key.reset();
    }
    // 11. Dragging the body orbits or pans, and stops the note it blew.
    if (!s.pressed_key && in.dragging) {
        // Reached only with no key pressed, so a drag that began on a key keeps holding that key
        // and leaves the camera still.
        winds::drag_camera({s.camera_yaw, s.camera_pitch, s.camera_pan, s.camera_zoom, s.auto_rotate}, in.delta.x,
                           in.delta.y, in.shift || in.secondary_down, W);
        // The body press below also tests for dragging, so it does not start the note again in
        // this frame.
        send_view_note_off(s, sink);
    }

    // 12-15. Shadow, model (the keys as they were before this frame's presses), bell opening.
    list.convex(winds::ellipse_points({M.x, M.y + 2.6f * R * zoom}, 0.46f * L * zoom, 1.1f * R * zoom, 24),
                {4, 5, 8, 80}, "shadow");
    const ClarinetMeshes meshes = build_clarinet_meshes(d, s.keys_closed);
    const mesh3d::MeshObject objects[] = {
        {&meshes.body, colour(1)},
        {&meshes.mouthpiece, s.family == kTurkishFamily ? kTurkishMouthpiece : colour(5)},
        {&meshes.reed, kReed},
        {&meshes.rings, colour(4)},
        {&meshes.bands, colour(3)},
        {&meshes.keywork, colour(4)}};
    mesh3d::append_mesh_shapes(list, mesh3d::render_meshes(objects, camera));
    const Point2 bell = mesh3d::project_point(camera, {0.5f * L, 0.0f, 0.0f});
    // The opening narrows with the yaw as a disc does when it turns edge-on: at yaw 0 the factor
    // is the floor of 0.12, which keeps a thin sliver visible, and at a quarter turn it is 1.
    list.convex(winds::ellipse_points(bell, 1.86f * R * zoom * std::clamp(std::fabs(std::sin(s.camera_yaw)), 0.12f, 1.0f),
                                      1.86f * R * zoom * (1.0f - 0.15f * std::fabs(s.camera_pitch)), 26),
                kBellOpening, "bell_opening");

    // 16. Keys: a pressed one closes and plays the fingering; one let go opens and stops it.
    for (std::size_t i = 0; i < kKeys.size(); ++i) {
        const ClarinetViewKey& k = kKeys[i];
        const Point2 P = screen[i];
        if (s.pressed_key == k.id) {
            // The closed key and the open register are recorded before the note is asked for
            // below, so the fingering already counts the key just pressed.
            s.keys_closed[k.id] = true;
            if (k.id == kTwelfth) s.register_key_open = true;
            // `keys_pressed` remembers the frame before, so a key held for many frames starts its
            // note once.
            if (!s.keys_pressed[k.id]) {
                s.keys_pressed[k.id] = true;
                // The register command goes ahead of the note-on, so the engine has the register
                // key open when the note begins.
                if (k.id == kTwelfth) sink.send(cmd::ClarinetRegisterKey{true});
                s.view_note_on = true;
                // Kept for the note-off, since other changes to the fingering must not alter which
                // note is stopped.
                s.view_note_key = s.played_key();
                // The ripple takes the note the fingering names, while the engine gets
                // `played_key`, because the engine's register key adds the twelfth itself.
                s.ripple(s.fingering_note(), P);
                sink.send(cmd::ClarinetNoteOn{s.view_note_key, kKeyVelocity});
            }
        } else if (s.keys_pressed[k.id]) {
            // Runs for any key still marked as pressed that is no longer the chosen one, which
            // covers both letting go and a new press elsewhere.
            release_key(s, k.id, sink);
        }
        // Read after the press was handled, so the marker shows the new state at once, one frame
        // ahead of the pad in the mesh.
        const bool closed = s.keys_closed[k.id];
        const std::string label(k.label);
        if (k.kind == ViewKeyKind::ToneHole) {
            list.circle(P, 7.0f, {200, 205, 215, 255}, "key:" + label);
            list.circle_outline(P, 7.0f, {100, 105, 115, 255}, 1.0f, "key_rim:" + label);
            if (closed) {
                list.circle(P, 5.1f, {70, 75, 85, 255}, "key_pad:" + label);
                list.circle(P, 2.76f, {140, 145, 155, 255}, "key_pad_centre:" + label);
            } else {
                list.circle(P, 4.6f, {12, 14, 18, 255}, "key_hole:" + label);
                list.circle(P, 2.0f, {255, 195, 80, 255}, "key_hole_light:" + label);
            }
            const Point2 ts = text_size(label, 9.0f);
            key_label(list, {P.x - ts.x * 0.5f, P.y + 11.0f}, ts, label, kLabel);
        } else {
            const Point2 ts = text_size(label, 9.0f);
            // A lever gets only a label here, placed above its point, since the keywork mesh draws
            // the lever itself. Its colour tells whether it is closed.
            key_label(list, {P.x - ts.x * 0.5f, P.y - 14.0f - ts.y * 0.5f}, ts, label, closed ? kLeverClosed : kLabel);
        }
    }

    // 17. Pressing the body blows the fingering until let go or dragged.
    const bool any_pressed = std::any_of(s.keys_pressed.begin(), s.keys_pressed.end(), [](bool b) { return b; });
    // No distance to the model is tested: a held press that missed the keys blows the note. The
    // check on `view_note_on` keeps it from starting again on each held frame.
    if (in.primary_held && !s.pressed_key && !in.dragging && !any_pressed && !s.view_note_on) {
        s.view_note_on = true;
        s.view_note_key = s.played_key();
        s.ripple(s.fingering_note(), {C.x + 0.3f * L, M.y});
        sink.send(cmd::ClarinetNoteOn{s.view_note_key, kBodyVelocity});
    } else if (!any_pressed && s.view_note_on && (!in.primary_held || in.dragging)) {
        // Notes started by a key are left to `release_key`; this branch runs only with no key
        // pressed.
        send_view_note_off(s, sink);
    }

    // 18-19. Rings and the pulse at the mouthpiece while it sounds.
    winds::append_ripple_shapes(list, s.ripples, {2.0f, false, 200.0f});
    if (playing) {
        // Swings between 0.6 and 1, so the circle's radius runs from 9.6 to 16 and its alpha from
        // 51 to 85. The absolute sine peaks about every 0.22 on the view clock.
        const float pulse = std::fabs(std::sin(s.view_clock * 14.0f)) * 0.4f + 0.6f;
        list.circle_outline(mesh3d::project_point(camera, {-0.5f * L, 0.0f, 0.0f}), 16.0f * pulse,
                            {100, 210, 255, channel(85.0f * pulse)}, 2.0f, "pulse");
    }

    // 20-22. Hint, info panel, fingering.
    list.text({area.x0 + 14.0f, area.y0 + 12.0f}, winds::kViewHint, kHintColour, 9.5f, "hint");
    // Read after the presses, so the panel and the caption name the fingering as it is now, with
    // the twelfth included.
    const std::uint8_t n = s.fingering_note();
    const ClarinetRegister reg = clarinet_register(n);
    const std::string name = clarinet_family_label(s.family);
    const std::string zone = "Acoustic Zone: " + std::string(clarinet_register_name(reg));
    const std::string_view overblow = s.register_key_open ? "Overblown 12th (+19 ST)" : "Fundamental (1st Reg)";
    // The panel grows to the left for a long name, so the texts never run into each other.
    const float inner = std::max({text_size(name, 12.0f).x, text_size(zone, 11.0f).x + 14.0f + text_size(overblow, 10.0f).x, 210.0f});
    // The 30 is 10 of margin at the right and 10 of padding on each side. At the smallest inner
    // width, 210, the panel is 230 wide.
    const Rect2 panel{area.x1 - 30.0f - inner, area.y0 + 10.0f, area.x1 - 10.0f, area.y0 + 62.0f};
    list.rect(panel, {12, 14, 18, 210}, 6.0f, "info.panel");
    list.rect_outline(panel, {55, 62, 75, 255}, 1.0f, 6.0f, "info.outline");
    list.text({panel.x0 + 10.0f, panel.y0 + 8.0f}, name, {220, 225, 235, 255}, 12.0f, "info.name");
    list.text({panel.x0 + 10.0f, panel.y0 + 28.0f}, zone, clarinet_register_colour(reg), 11.0f, "info.zone");
    list.text({panel.x1 - 10.0f - text_size(overblow, 10.0f).x, panel.y0 + 28.0f}, overblow,
              s.register_key_open ? Rgba{100, 255, 160, 255} : Rgba{160, 165, 175, 255}, 10.0f, "info.register");
    const std::string fingering = clarinet_fingering_caption(n);
    list.text({area.x0 + 16.0f, area.y1 - 12.0f - text_size(fingering, 12.0f).y}, fingering, kFingeringText, 12.0f,
              "fingering");
    // Pairs with the clip pushed at the start; a return added in between would leave the list
    // unbalanced.
    list.pop_clip();
    return list;
}

void clarinet_view_bar(ClarinetEditorState& s) {
    static const std::array<std::string_view, 4> kNames = {kClarinetViewMaterials[0].name, kClarinetViewMaterials[1].name,
                                                           kClarinetViewMaterials[2].name, kClarinetViewMaterials[3].name};
    winds::wind_view_bar(s.show_faceplate, s.view_material,
                         {s.camera_yaw, s.camera_pitch, s.camera_pan, s.camera_zoom, s.auto_rotate},
                         {kNames, 0.55f, -0.1f, "clarinet.bar."});
}

// The area is laid out first, as it yields both the rectangle and the pointer input the frame
// needs. The shapes are painted afterwards in one go.
void show_clarinet_view(ClarinetEditorState& s, CommandSink& sink, const winds::WindEditorHost& host, float dt) {
    const winds::ViewInput in = winds::wind_view_area("clarinet.view", kViewMinWidth, winds::kViewHeight);
    paint_shapes(clarinet_view_frame(s, in, sink, dt), ImGui::GetWindowDrawList(), host.fonts);
}

}  // namespace lyrabox::ui::clarinet
