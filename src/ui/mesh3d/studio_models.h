// The 3D hardware model of each studio: a body turned about the x axis, the instrument's own
// decorations, one knob showing the first parameter, one fader showing the second, two pads and a
// row of key blocks that light with the meter level. Colours come from the chosen skin, from fixed
// values, or from skin colours scaled by the level or a parameter, so a model reacts to playing.
#pragma once

#include <array>
#include <span>
#include <vector>

#include "project/enums.h"
#include "ui/mesh3d/mesh_renderer.h"
#include "ui/mesh3d/studio_skins.h"

namespace lyrabox::ui::mesh3d {

// Inputs of one model build. Lengths are model units: W the model's width, U = H / 2 the height
// unit (H = 60 x the view's zoom). L is the meter level (0..1), t the animation clock in seconds.
struct StudioModelInput {
    StudioKind kind = StudioKind::Fluxa;
    float width = 0.0f;   // W
    float height = 0.0f;  // H
    float level = 0.0f;   // L
    std::span<const float> params;
    const StudioSkin* skin = nullptr;  // required
    float clock = 0.0f;   // t
};

std::vector<ColoredMesh> build_studio_meshes(const StudioModelInput& in);

// Whether the kind's model changes with the animation clock (its cables move).
bool studio_model_uses_clock(StudioKind kind);

// ---- Part builders; each appends its meshes to `out` at position `p`. ----

inline constexpr Rgba kDark{30, 32, 38, 255};

// Each channel times s, clamped to 0..255 and truncated; alpha 255.
Rgba scaled(Rgba c, float s);

void add_knob(std::vector<ColoredMesh>& out, Vec3 p, float radius, float height, float angle, Rgba body, Rgba pointer);
void add_fader(std::vector<ColoredMesh>& out, Vec3 p, float length, float width, float value, Rgba cap, Rgba line);
void add_pad(std::vector<ColoredMesh>& out, Vec3 p, float radius, float height, bool lit, Rgba base, Rgba top);
void add_key_block(std::vector<ColoredMesh>& out, Vec3 p, float width, float depth, float height, Rgba cap,
                   Rgba rim, bool lit);

// The knob angle from params[0] (0 when empty) and the fader value from params[1] (0.5 without it).
float knob_angle(std::span<const float> params);
float fader_value(std::span<const float> params);

// The path of a patch cable of 14 points between two jacks, and its tube (6 sides, open ends).
struct CableShape {
    Vec3 from, to;
    float phase = 0.0f;
};
std::array<Vec3, 14> cable_path(const CableShape& cable, float unit, float level, float clock);
Mesh cable_tube(std::span<const Vec3, 14> path, float unit);
// Where the cable's bead sits on its path at `clock`.
Vec3 cable_bead(std::span<const Vec3, 14> path, float phase, float clock);

}  // namespace lyrabox::ui::mesh3d
