// The clarinet's 3D view on the Keywork page: a shaded clarinet of the chosen family member in one
// of four body materials, played by pressing its keys (they close and sound the fingering) or its
// body (it blows the fingering), turned by dragging, zoomed by the wheel, with the member, the
// register of the fingering and the fingered note as text. The bar above it switches to the
// faceplate picture and holds the theme, spin, reset and zoom controls.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "sequencer/command_sink.h"
#include "ui/clarinet/clarinet_editor_state.h"
#include "ui/mesh3d/mesh.h"
#include "ui/mesh3d/mesh_renderer.h"
#include "ui/paint/shapes.h"
#include "ui/winds/wind_editor_host.h"
#include "ui/winds/wind_view3d.h"

namespace lyrabox::ui::clarinet {

struct ClarinetViewMaterial {
    std::string_view name;
    std::array<Rgba, 7> colours;  // canvas, body, accent, bands, metal, mouthpiece, halo
};
extern const std::array<ClarinetViewMaterial, 4> kClarinetViewMaterials;
const ClarinetViewMaterial& clarinet_view_material(unsigned index);  // above 3 reads as 3

enum class ViewKeyKind : std::uint8_t { Lever, ToneHole };

struct ClarinetViewKey {
    std::string_view label;
    std::size_t id;  // into keys_closed
    float position;  // along the tube, 0 at the mouthpiece end, 1 at the bell
    float angle;     // around the tube, radians
    float size;      // marker size, points
    ViewKeyKind kind;
};
// The nine keys in hit-testing and drawing order (the 12th key first).
const std::array<ClarinetViewKey, 9>& clarinet_key_labels();

inline constexpr float kViewMinWidth = 400.0f;
inline constexpr float kDepthFactor = 3.1f;

struct ClarinetDimensions {
    float length = 0.0f;  // L, points
    float radius = 0.0f;  // R, points
};
// The tube length / 67 held to 0.78..1.2.
float clarinet_length_factor(std::uint8_t family);
// R = 15 x bore / 14.65 held to 0.9..1.3; L = min(0.68 x width x factor, width - 90).
ClarinetDimensions clarinet_view_dimensions(std::uint8_t family, float view_width);

// The six objects of the model.
struct ClarinetMeshes {
    mesh3d::Mesh body, mouthpiece, reed, rings, bands, keywork;
};
ClarinetMeshes build_clarinet_meshes(ClarinetDimensions d, const std::array<bool, kClarinetKeyCount>& closed);

// The model point of a key's marker.
mesh3d::Vec3 clarinet_key_point(const ClarinetViewKey& key, ClarinetDimensions d);
// The view's camera for its area.
mesh3d::MeshCamera clarinet_view_camera(const ClarinetEditorState& s, Rect2 area, ClarinetDimensions d);

// "Fingering: G4 (MIDI 67)".
std::string clarinet_fingering_caption(std::uint8_t note);

// One frame of the view: ages ripples, applies wheel, spin and drags, presses keys and the body
// (sending their notes), and returns what it paints.
ShapeList clarinet_view_frame(ClarinetEditorState& s, const winds::ViewInput& in, CommandSink& sink, float dt);
// Ends what the view holds when it is not drawn: pressed keys open, the register key goes back to
// the latch, the view's note stops.
void release_clarinet_view(ClarinetEditorState& s, CommandSink& sink);

// The bar above the view.
void clarinet_view_bar(ClarinetEditorState& s);
// The view widget at the cursor.
void show_clarinet_view(ClarinetEditorState& s, CommandSink& sink, const winds::WindEditorHost& host, float dt);

}  // namespace lyrabox::ui::clarinet
