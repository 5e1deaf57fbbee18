// The flute's 3D view on the Device tab: a flute whose proportions follow the flute type, lit
// where keys are closed, played by pressing its keys or its body, its air column animated while
// it sounds, with the current note and the instrument's settings as text. The bar above it
// switches to the faceplate picture and holds the theme, spin, reset and zoom controls.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "sequencer/command_sink.h"
#include "ui/flute/flute_editor_state.h"
#include "ui/mesh3d/mesh.h"
#include "ui/mesh3d/mesh_renderer.h"
#include "ui/paint/shapes.h"
#include "ui/winds/wind_editor_host.h"
#include "ui/winds/wind_view3d.h"

namespace lyrabox::ui::flute {

struct FluteViewMaterial {
    std::string_view name;
    std::array<Rgba, 7> colours;  // canvas, body, accent, bands, mechanism, (unused), halo
};
extern const std::array<FluteViewMaterial, 4> kFluteViewMaterials;
const FluteViewMaterial& flute_view_material(unsigned index);  // above 3 reads as 3

struct FluteViewKey {
    std::string_view label;
    std::size_t index;  // into keys_closed
    float position;     // along the tube, 0 at the head end, 1 at the foot
    float angle;        // around the tube, radians
    float size;         // marker size, points
};
// The nine keys in hit-testing and drawing order.
const std::array<FluteViewKey, 9>& flute_key_labels();

inline constexpr float kViewMinWidth = 420.0f;
// Where the embouchure hole and the air jet sit along the tube (units of the length), in the
// middle of the lip plate, and the height of the plate's middle above the axis (units of the
// radius). The plate reaches 0.35 R above and below it.
inline constexpr float kEmbouchureX = -0.38f;
inline constexpr float kLipPlateHeight = 1.0f;

struct FluteDimensions {
    float length = 0.0f;  // L, points
    float radius = 0.0f;  // R, points
};
// L = min(0.76 x width x g, width - 70) with g the type's tube length / 67 held to 0.8..1.25;
// R = 13.5 x bore / 19 held to 0.75..1.25.
FluteDimensions flute_view_dimensions(std::uint8_t flute_type, float view_width);

// The four meshes: body, lip plate, bands, mechanism.
struct FluteMeshes {
    mesh3d::Mesh body, lip_plate, bands, mechanism;
};
FluteMeshes build_flute_meshes(FluteDimensions d, std::uint8_t key_system, const std::array<bool, kFluteKeyCount>& closed);

// The model point of a key's marker.
mesh3d::Vec3 flute_key_point(const FluteViewKey& key, FluteDimensions d);
// Where the sounding air column ends (units of the length): at the lowest closed tone key.
float air_column_end(const std::array<bool, kFluteKeyCount>& closed);

// The view's camera for its area.
mesh3d::MeshCamera flute_view_camera(const FluteEditorState& s, Rect2 area, FluteDimensions d);

// "Playing: A4 (MIDI 69)" or "Fingering: C#5 (MIDI 73)".
std::string flute_note_caption(const FluteEditorState& s);

// One frame of the view: ages ripples, applies wheel, spin and drags, presses keys and the body
// (sending their notes), and returns what it paints.
ShapeList flute_view_frame(FluteEditorState& s, const winds::ViewInput& in, CommandSink& sink, double now, float dt);

// The bar above the view.
void flute_view_bar(FluteEditorState& s);
// The view widget at the cursor.
void show_flute_view(FluteEditorState& s, CommandSink& sink, const winds::WindEditorHost& host);

}  // namespace lyrabox::ui::flute
