// The thirteen studio models (Zororu and Zororu Exo share one). Each is listed part by part in
// drawing-tie order: body, decorations, knob, fader, pads, key blocks.
#include "ui/mesh3d/studio_models.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace lyrabox::ui::mesh3d {

namespace {

constexpr Rgba kIvory{232, 232, 226, 255};
constexpr Rgba kEbony{34, 34, 38, 255};

// The state shared by every builder: the list, the units, the skin and the two control values.
struct Model {
    std::vector<ColoredMesh>& out;
    // Taken from the input: W is the width, U half the height and L the meter level. Part sizes
    // are multiples of W along x and mostly of U across it, so a height of 60 makes U 30.
    float W, U, L;
    // A view of the caller's values, which have to outlive the build.
    std::span<const float> params;
    const StudioSkin& skin;
    float t;
    // Computed from params by default initialisers, which run in declaration order, so params must
    // stay declared above these two.
    float a = knob_angle(params);
    float f = fader_value(params);

    Rgba c(int k) const { return skin.colour(k); }

    // The body, and a flat disc over each end that its profile leaves open, so no end of the body
    // can be looked into. The discs are objects of their own: the body's vertices, and with them
    // its place in the drawing order, stay as its profile makes them.
    void body(std::initializer_list<ProfilePoint> profile, std::uint32_t n, Rgba colour) {
        lathe(profile, n, colour);
        // Reads both ends of the profile, so it must hold at least one point.
        const ProfilePoint first = *profile.begin(), last = *(profile.end() - 1);
        // The start disc runs from the axis outwards and the end disc back to the axis, continuing
        // the profile's own direction so that both face outwards. A profile that starts or ends on
        // the axis needs no disc there.
        if (first.radius > kPointRadius) lathe({{first.x, 0.0f}, first}, n, colour);
        if (last.radius > kPointRadius) lathe({last, {last.x, 0.0f}}, n, colour);
    }
    void lathe(std::initializer_list<ProfilePoint> profile, std::uint32_t n, Rgba colour) {
        // The span looks into the initializer list, which lives no longer than the call, so the
        // mesh is made from it at once.
        out.push_back({Mesh::lathe(std::span(profile.begin(), profile.size()), n), colour});
    }
    // For parts beside the model's own x axis: the profile is turned around that axis first and
    // then moved to p.
    void lathe_moved(std::initializer_list<ProfilePoint> profile, std::uint32_t n, Vec3 p, Rgba colour) {
        ColoredMesh& m = out.emplace_back();
        m.mesh.append_transformed(Mesh::lathe(std::span(profile.begin(), profile.size()), n), p, {1, 1, 1});
        m.colour = colour;
    }
    void capped(float x0, float x1, float r0, float r1, std::uint32_t n, Rgba colour) {
        out.push_back({Mesh::capped_lathe(x0, x1, r0, r1, n), colour});
    }
    void frustum_moved(float y0, float y1, float r0, float r1, std::uint32_t n, Vec3 p, Rgba colour) {
        // The reference is good until the next append to out, which may move the elements, so the
        // mesh and colour are filled in straight away.
        ColoredMesh& m = out.emplace_back();
        m.mesh.append_transformed(Mesh::frustum(y0, y1, r0, r1, n), p, {1, 1, 1});
        m.colour = colour;
    }

    // The controls every model ends with, in their usual colours.
    void knob(Vec3 p, float r, float h) { add_knob(out, p, r, h, a, c(5), c(3)); }
    void fader(Vec3 p, float l, float w) { fader(p, l, w, c(3)); }
    void fader(Vec3 p, float l, float w, Rgba line) { add_fader(out, p, l, w, f, c(5), line); }
    // The first pad is drawn lit and the second dimmed, whatever the level or the parameters.
    void pads(Vec3 first, Vec3 second, float r, float h) {
        add_pad(out, first, r, h, true, c(5), c(3));
        add_pad(out, second, r, h, false, c(5), c(4));
    }
    void key(Vec3 p, float w, float d, float h, Rgba cap, Rgba rim, bool lit) {
        add_key_block(out, p, w, d, h, cap, rim, lit);
    }
};

// Parameter lists may be shorter than a model expects; an index past the end gives the fallback
// instead of a read outside the span.
float param_or(std::span<const float> params, std::size_t i, float fallback) {
    return i < params.size() ? params[i] : fallback;
}

// The profile starts on the axis and ends at radius U, so body() has one open end to close, the
// one at 0.5W. The level brightens the coloured bands from half to full.
void fluxa(Model& m) {
    const float W = m.W, U = m.U;
    constexpr Rgba kBands[4] = {{250, 120, 120, 255}, {120, 220, 250, 255}, {250, 220, 120, 255}, {160, 250, 160, 255}};
    m.body({{-0.5f * W, 0}, {-0.5f * W, U}, {0.5f * W, U}}, 12, m.c(1));
    // Bands are 0.1W wide and start every 0.16W, so they cover -0.43W to 0.15W with gaps of 0.06W.
    for (int i = 0; i < 4; ++i)
        m.capped((-0.43f + 0.16f * i) * W, (-0.33f + 0.16f * i) * W, 0.55f * U, 0.55f * U, 10,
                 scaled(kBands[i], 0.5f + 0.5f * m.L));
    m.capped(-0.5f * W, -0.44f * W, 1.12f * U, 1.12f * U, 10, m.c(2));
    m.capped(0.44f * W, 0.5f * W, 1.12f * U, 1.12f * U, 10, m.c(2));
    m.knob({0.26f * W, U, 0}, 0.42f * U, 0.35f * U);
    m.fader({-0.28f * W, U, 0}, 0.22f * W, 0.22f * U);
    m.pads({0.06f * W, U, -0.22f * U}, {0.06f * W, U, 0.22f * U}, 0.16f * U, 0.18f * U);
    // The first key lights above level 0.1 and the other three above 0.5, so quiet sound lights a
    // single key.
    for (int i = 0; i < 4; ++i)
        m.key({(-0.36f + 0.24f * i) * W, -0.05f * U, 0.95f * U}, 0.18f * W, 0.36f * U, 0.2f * U, kBands[i], kBands[i],
              m.L > (i == 0 ? 0.1f : 0.5f));
}

// The six discs and the six keys read the same parameters, 3, 6, 9 and so on up to 18, so a disc's
// brightness and its key's light change together.
void sygnus(Model& m) {
    const float W = m.W, U = m.U;
    m.body({{-0.5f * W, 0.4f * U}, {-0.45f * W, U}, {0.45f * W, U}, {0.5f * W, 0.4f * U}}, 14, m.c(1));
    m.capped(-0.02f * W, 0.1f * W, 0.6f * U, 0.6f * U, 14, scaled(m.c(3), 0.4f + 0.6f * m.L));
    m.capped(0.1f * W, 0.115f * W, 0.35f * U, 0.35f * U, 10, m.c(5));
    for (int l = 0; l < 6; ++l) {
        // 1.0471976 is a sixth of a turn in radians. The cosine places the disc for l = 0 at 0.31W
        // and the one for l = 3 at -0.41W.
        const float c = (0.36f * std::cos(static_cast<float>(l) * 1.0471976f) - 0.05f) * W;
        // A missing parameter counts as 0.5, which draws the disc at 0.35 + 0.325 = 0.675
        // brightness.
        const float v = std::clamp(param_or(m.params, 3 + 3 * l, 0.5f), 0.0f, 1.0f);
        m.lathe({{c - 0.01f * W, 0.1f * U}, {c + 0.01f * W, 0.1f * U}}, 6, kDark);
        m.capped(c - 0.045f * W, c + 0.045f * W, 0.42f * U, 0.42f * U, 12, scaled(m.c(3), 0.35f + 0.65f * v));
    }
    m.knob({-0.02f * W, 0.7f * U, 0}, 0.45f * U, 0.38f * U);
    m.fader({0.32f * W, 0.45f * U, 0}, 0.18f * W, 0.2f * U, m.c(4));
    m.pads({-0.35f * W, 0.45f * U, -0.15f * U}, {-0.35f * W, 0.45f * U, 0.15f * U}, 0.15f * U, 0.15f * U);
    for (int j = 0; j < 6; ++j) {
        const std::size_t at = static_cast<std::size_t>(3 * j + 3);
        // The size test has to come before the read of params[at]. A missing parameter lights its
        // key, and a level above 0.2 lights all six.
        const bool lit = m.L > 0.2f || m.params.size() < at + 1 || m.params[at] > 0.4f;
        m.key({(-0.38f + 0.15f * j) * W, -0.05f * U, 0.92f * U}, 0.11f * W, 0.32f * U, 0.18f * U, m.c(3), m.c(4), lit);
    }
}

void harmia(Model& m) {
    const float W = m.W, U = m.U;
    m.body({{-0.5f * W, 0}, {-0.5f * W, 0.5f * U}, {0.5f * W, 0.5f * U}, {0.5f * W, 0}}, 10, m.c(1));
    m.capped(-0.475f * W, -0.445f * W, 1.15f * U, 1.15f * U, 8, m.c(5));
    m.capped(0.445f * W, 0.475f * W, 1.15f * U, 1.15f * U, 8, m.c(5));
    // The floor of 0.15 keeps some variation between the discs when the parameter is at zero.
    const float p = m.params.empty() ? 0.5f : std::max(m.params[0], 0.15f);
    // Dividing by 15 spreads the 16 discs evenly from -0.42W to 0.42W, both ends included.
    for (int i = 0; i < 16; ++i) {
        const float c = (0.84f * static_cast<float>(i) / 15.0f - 0.42f) * W;
        // The sine gives a fixed, uneven row of sizes, and p sets how far they differ. At p = 1
        // radii lie between 0.525U and 2.1U; at p = 0.15 they stay below about 0.77U.
        const float r = ((0.5f * std::sin(1.7f * static_cast<float>(i)) + 0.5f) * 0.75f * p + 0.25f) * 2.1f * U;
        // Closed discs: an open ring would show only its front half and let the eye through.
        m.capped(c - 0.018f * W, c + 0.018f * W, r, r, 8, scaled(m.c(3), 0.3f + 0.3f * m.L + 0.025f * i));
    }
    m.lathe({{-0.46f * W, 0.14f * U}, {0.46f * W, 0.14f * U}}, 8, m.c(5));
    m.knob({-0.32f * W, 0.5f * U, 0}, 0.38f * U, 0.32f * U);
    m.fader({0.32f * W, 0.5f * U, 0}, 0.2f * W, 0.2f * U);
    m.pads({0, 0.52f * U, -0.15f * U}, {0, 0.52f * U, 0.15f * U}, 0.14f * U, 0.15f * U);
    // Even keys light above level 0.05 and odd ones above 0.4, so the row fills in two steps as
    // the sound grows.
    for (int i = 0; i < 8; ++i)
        m.key({(-0.42f + 0.12f * i) * W, -0.05f * U, 0.88f * U}, 0.09f * W, 0.28f * U, 0.16f * U, m.c(3), m.c(5),
              m.L > (i % 2 == 0 ? 0.05f : 0.4f));
}

void savor(Model& m) {
    const float W = m.W, U = m.U;
    m.body({{-0.5f * W, 0}, {-0.5f * W, U}, {0.5f * W, U}}, 12, m.c(2));
    // The sleeve begins and ends at radius U, where it meets the body's own edge. It is added with
    // lathe() because body() would put a second pair of discs over those ends.
    m.lathe({{-0.5f * W, U}, {-0.5f * W, 1.35f * U}, {0.5f * W, 1.35f * U}, {0.5f * W, U}}, 12, scaled(m.c(2), 1.25f));
    m.capped(0.2f * W, 0.42f * W, 0.75f * U, 0.75f * U, 10, m.c(6));
    m.lathe({{0.28f * W, 0.06f * U}, {0.34f * W, 0.06f * U}}, 6, {240, 90, 70, 255});
    m.knob({0, 1.15f * U, 0}, 0.65f * U, 0.45f * U);
    m.fader({-0.38f * W, 1.05f * U, 0}, 0.18f * W, 0.22f * U, {240, 180, 60, 255});
    m.pads({-0.18f * W, 1.1f * U, -0.2f * U}, {-0.18f * W, 1.1f * U, 0.2f * U}, 0.18f * U, 0.2f * U);
    // All four keys light together above level 0.15; the first alone takes its cap colour from the
    // skin.
    for (int i = 0; i < 4; ++i)
        m.key({(-0.36f + 0.24f * i) * W, 0.15f * U, 1.05f * U}, 0.18f * W, 0.38f * U, 0.22f * U,
              i == 0 ? m.c(3) : Rgba{180, 140, 90, 255}, m.c(3), m.L > 0.15f);
}

// The row of eight cells works as a bar meter that does not fall below a level set by the first
// parameter.
void phazor(Model& m) {
    const float W = m.W, U = m.U;
    m.body({{-0.5f * W, 0.5f * U}, {-0.4f * W, U}, {0.3f * W, U}, {0.5f * W, 0.2f * U}}, 10, m.c(1));
    // Without parameters the meter rests at 0.42, so the cells for 0, 0.125, 0.25 and 0.375 are
    // lit in silence: four of eight. With the parameter at 0 and no sound none is lit, since the
    // comparison is strict.
    const float q = m.params.empty() ? 0.42f : 0.6f * m.params[0];
    const float level = std::max(m.L, q);
    for (int j = 0; j < 8; ++j)
        m.capped((-0.432f + 0.05f * j) * W, (-0.408f + 0.05f * j) * W, 0.25f * U, 0.25f * U, 6,
                 level > static_cast<float>(j) / 8.0f ? m.c(3) : scaled(m.c(3), 0.15f));
    m.knob({0.12f * W, 0.85f * U, 0}, 0.5f * U, 0.38f * U);
    m.fader({-0.18f * W, 0.85f * U, 0}, 0.2f * W, 0.2f * U, m.c(4));
    m.pads({0.36f * W, 0.65f * U, -0.15f * U}, {0.36f * W, 0.65f * U, 0.15f * U}, 0.15f * U, 0.16f * U);
    for (int i = 0; i < 4; ++i)
        m.key({(-0.36f + 0.24f * i) * W, 0.05f * U, 0.95f * U}, 0.17f * W, 0.34f * U, 0.2f * U, m.c(3), m.c(4),
              m.L > 0.1f);
}

// The builder that reads the clock: its cables sway and beads run along them, so its meshes change
// from frame to frame even in silence.
void biotox(Model& m) {
    const float W = m.W, U = m.U;
    m.body({{-0.5f * W, 0.2f * U}, {-0.38f * W, 0.9f * U}, {-0.1f * W, 1.15f * U}, {0.2f * W, 1.05f * U},
             {0.42f * W, 0.55f * U}, {0.5f * W, 0.15f * U}},
            14, m.c(2));
    // The chambers grow brighter from left to right, 0.35, 0.48 and 0.62, and the level adds up to
    // 0.25 to each.
    for (int k = 0; k < 3; ++k) {
        const float c = (-0.25f + 0.25f * k) * W;
        m.capped(c - 0.035f * W, c + 0.035f * W, 0.55f * U, 0.55f * U, 10,
                 scaled(m.c(3), 0.35f + 2.0f * k / 15.0f + 0.25f * m.L));
        m.capped(c + 0.035f * W, c + 0.05f * W, 0.35f * U, 0.35f * U, 8, kDark);
    }
    for (int j = 0; j < 6; ++j)
        m.lathe({{(-0.448f + 0.045f * j) * W, 0.85f * U}, {(-0.432f + 0.045f * j) * W, 0.85f * U}}, 6, m.c(1));
    // One table serves both the sockets and the cable ends, so moving a jack takes its cable
    // along.
    const Vec3 jacks[6] = {{-0.35f * W, 0.85f * U, 0.28f * U}, {-0.18f * W, 0.95f * U, -0.22f * U},
                           {0.04f * W, 0.8f * U, 0.32f * U},   {0.18f * W, 0.9f * U, -0.25f * U},
                           {-0.06f * W, 1.05f * U, 0.15f * U}, {0.36f * W, 0.7f * U, 0.2f * U}};
    for (const Vec3& jack : jacks) {
        m.frustum_moved(-0.02f * U, 0.08f * U, 0.14f * U, 0.14f * U, 6, jack, m.c(5));
        m.frustum_moved(0.08f * U, 0.09f * U, 0.07f * U, 0.07f * U, 8, jack, {10, 14, 12, 255});
    }
    // The pairs are indices into jacks, and each of the six jacks is used once. The phases start
    // the sway and the beads at different points.
    const struct {
        int from, to;
        float phase;
        Rgba colour;
    } cables[3] = {{0, 2, 0.0f, m.c(3)}, {4, 3, 1.2f, {85, 255, 140, 255}}, {1, 5, 2.5f, {40, 220, 180, 255}}};
    for (const auto& cable : cables) {
        // Tube and bead share one path, so the bead stays on the cable while it sways. Its radius
        // of 0.12U against the tube's 0.055U makes it stand out all round.
        const auto path = cable_path({jacks[cable.from], jacks[cable.to], cable.phase}, U, m.L, m.t);
        m.out.push_back({cable_tube(path, U), cable.colour});
        m.frustum_moved(-0.04f * U, 0.04f * U, 0.12f * U, 0.12f * U, 8, cable_bead(path, cable.phase, m.t),
                        {220, 255, 230, 255});
    }
    m.knob({-0.38f * W, 0.9f * U, 0}, 0.44f * U, 0.38f * U);
    m.fader({0.38f * W, 0.75f * U, 0}, 0.18f * W, 0.22f * U);
    m.pads({-0.18f * W, 1.05f * U, 0}, {0.18f * W, 0.95f * U, 0}, 0.16f * U, 0.18f * U);
    for (int i = 0; i < 4; ++i)
        m.key({(-0.34f + 0.23f * i) * W, 0.05f * U, 1.02f * U}, 0.16f * W, 0.35f * U, 0.22f * U, {80, 240, 120, 255},
              m.c(3), m.L > 0.08f);
}

void zororu(Model& m) {
    const float W = m.W, U = m.U;
    m.body({{-0.5f * W, 0}, {-0.5f * W, U}, {0.5f * W, U}}, 12, m.c(2));
    // Each ivory ring is 0.052W wide in a step of 0.06W, which leaves a dark gap of 0.008W between
    // neighbours.
    for (int k = 0; k < 14; ++k)
        m.lathe({{(0.06f * k - 0.446f) * W, 0.85f * U}, {(0.06f * k - 0.394f) * W, 0.85f * U}}, 6, kIvory);
    // Ring p sits over the gap after ivory ring p. The list leaves out 2, 6 and 9, as a piano has
    // no black key between E and F or between B and C, and the larger radius lifts these rings
    // above the ivory.
    for (int p : {0, 1, 3, 4, 5, 7, 8, 10, 11})
        m.lathe({{(0.06f * p - 0.402f) * W, 0.95f * U}, {(0.06f * p - 0.368f) * W, 0.95f * U}}, 6, kEbony);
    m.capped(0.3f * W, 0.36f * W, 0.9f * U, 0.9f * U, 10, kDark);
    m.knob({-0.35f * W, 0.9f * U, -0.4f * U}, 0.38f * U, 0.3f * U);
    m.fader({0.35f * W, 0.9f * U, -0.4f * U}, 0.18f * W, 0.2f * U);
    m.pads({-0.18f * W, 0.92f * U, -0.4f * U}, {-0.06f * W, 0.92f * U, -0.4f * U}, 0.14f * U, 0.15f * U);
    // As with fluxa's keys, the first of the eight needs a level above 0.1 and the rest need 0.5.
    for (int i = 0; i < 8; ++i)
        m.key({(-0.38f + 0.11f * i) * W, 0.65f * U, -0.15f * U}, 0.08f * W, 0.25f * U, 0.15f * U, m.c(3), m.c(4),
              m.L > (i == 0 ? 0.1f : 0.5f));
}

void waveloom(Model& m) {
    const float W = m.W, U = m.U;
    m.body({{-0.48f * W, 0.1f * U}, {-0.45f * W, U}, {-0.2f * W, 1.15f * U}, {0.2f * W, 1.15f * U},
             {0.45f * W, U}, {0.48f * W, 0.1f * U}},
            16, m.c(2));
    // Draws 28 thin rings whose radii follow the absolute value of a sine, spread evenly from
    // -0.42W to 0.42W and so inside the two end plates.
    for (int k = 0; k < 28; ++k) {
        const float c = (0.84f * static_cast<float>(k) / 27.0f - 0.42f) * W;
        // The level scales the whole wave: the largest possible radius is 0.48U in silence and
        // 1.68U at level 1, beyond the body's 1.15U. The 0.3 keeps every ring from shrinking to
        // nothing where the sine is zero.
        const float r = (0.3f + 0.7f * std::abs(std::sin(0.9f * static_cast<float>(k)))) * 1.2f * U * (0.4f + m.L);
        m.lathe({{c - 0.008f * W, r}, {c + 0.008f * W, r}}, 6, scaled(m.c(3), 0.4f + 0.5f * k / 28.0f));
    }
    m.capped(-0.472f * W, -0.448f * W, 1.45f * U, 1.45f * U, 8, m.c(5));
    m.capped(0.448f * W, 0.472f * W, 1.45f * U, 1.45f * U, 8, m.c(5));
    m.knob({-0.32f * W, 0.9f * U, 0}, 0.42f * U, 0.32f * U);
    m.fader({0.32f * W, 0.9f * U, 0}, 0.2f * W, 0.2f * U);
    m.pads({0, 1.18f * U, -0.2f * U}, {0, 1.18f * U, 0.2f * U}, 0.15f * U, 0.16f * U);
    for (int i = 0; i < 4; ++i)
        m.key({(-0.34f + 0.23f * i) * W, 0, 1.05f * U}, 0.17f * W, 0.35f * U, 0.2f * U, m.c(3), m.c(4), m.L > 0.1f);
}

void keyforge(Model& m) {
    const float W = m.W, U = m.U;
    // The profile starts and ends on the axis, so it closes itself and body() adds no discs.
    m.body({{-0.45f * W, 0}, {-0.45f * W, 1.5f * U}, {0.5f * W, 1.3f * U}, {0.5f * W, 0}}, 12, m.c(2));
    m.lathe({{-0.1f * W, 1.5f * U}, {0.5f * W, 1.42f * U}}, 10, m.c(1));
    // The 18 rings step by 0.045W and are 0.04W wide, reaching from -0.44W to 0.365W.
    for (int i = 0; i < 18; ++i)
        m.lathe({{(-0.44f + 0.045f * i) * W, 1.2f * U}, {(-0.4f + 0.045f * i) * W, 1.2f * U}}, 6, kIvory);
    // The same piano grouping as in zororu, with 2, 6 and 9 left out, in this model's narrower
    // step.
    for (int p : {0, 1, 3, 4, 5, 7, 8, 10, 11, 12})
        m.lathe({{(-0.407f + 0.045f * p) * W, 1.34f * U}, {(-0.381f + 0.045f * p) * W, 1.34f * U}}, 6, kEbony);
    for (float x0 : {-0.41f * W, -0.01f * W, 0.43f * W})
        m.lathe({{x0, 0.28f * U}, {x0 + 0.02f * W, 0.22f * U}}, 8, kDark);
    m.lathe({{0.48f * W, 1.45f * U}, {0.5f * W, 1.3f * U}}, 10, m.c(5));
    m.knob({-0.36f * W, 1.25f * U, -0.3f * U}, 0.38f * U, 0.3f * U);
    m.fader({0.36f * W, 1.1f * U, -0.3f * U}, 0.18f * W, 0.2f * U);
    constexpr Rgba kPadTop{220, 180, 90, 255};
    // Placed with add_pad directly because both pads share one top colour, where pads() would take
    // two from the skin.
    add_pad(m.out, {0, 1.35f * U, -0.35f * U}, 0.16f * U, 0.16f * U, true, m.c(5), kPadTop);
    add_pad(m.out, {0.12f * W, 1.3f * U, -0.35f * U}, 0.16f * U, 0.16f * U, false, m.c(5), kPadTop);
    for (int i = 0; i < 4; ++i)
        m.key({(-0.32f + 0.21f * i) * W, 0.1f * U, 1.25f * U}, 0.16f * W, 0.32f * U, 0.18f * U, m.c(3), m.c(5),
              m.L > 0.12f);
}

void slicebox(Model& m) {
    const float W = m.W, U = m.U;
    m.body({{-0.5f * W, 0}, {-0.5f * W, 0.9f * U}, {0.5f * W, 0.9f * U}, {0.5f * W, 0}}, 10, m.c(2));
    // Radii and shades are fixed tables, so the slices look uneven but the same in every frame;
    // the level adds up to 0.2 to the shade.
    constexpr float kRadii[8] = {0.7f, 1.05f, 0.9f, 0.75f, 1.1f, 0.95f, 0.8f, 1.15f};
    constexpr float kShade[3] = {0.5f, 0.65f, 0.8f};
    // Slices are 0.09W wide in steps of 0.115W and so run from -0.485W to 0.41W.
    for (int i = 0; i < 8; ++i)
        m.capped((-0.485f + 0.115f * i) * W, (-0.395f + 0.115f * i) * W, kRadii[i] * U, kRadii[i] * U, 8,
                 scaled(m.c(3), kShade[i % 3] + 0.2f * m.L));
    m.lathe({{-0.004f * W, 1.5f * U}, {0.004f * W, 1.5f * U}}, 8, m.c(5));
    m.lathe({{-0.02f * W, 0.12f * U}, {0.02f * W, 0.12f * U}}, 8, m.c(1));
    m.knob({-0.35f * W, 0.85f * U, 0}, 0.48f * U, 0.38f * U);
    m.fader({0.35f * W, 0.85f * U, 0}, 0.22f * W, 0.22f * U);
    m.pads({-0.15f * W, 0.9f * U, -0.25f * U}, {-0.15f * W, 0.9f * U, 0.25f * U}, 0.16f * U, 0.16f * U);
    // Two rows of four keys, the second 0.42U further along z. The first key of the first row
    // lights above level 0.1, the other seven above 0.5.
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 4; ++i)
            m.key({(-0.32f + 0.21f * i) * W, 0, (0.8f + 0.42f * j) * U}, 0.15f * W, 0.3f * U, 0.18f * U, m.c(3),
                  m.c(4), m.L > (i == 0 && j == 0 ? 0.1f : 0.5f));
}

// The body tapers towards +x; the neck starts inside it at -0.02W and the head takes over at 0.5W.
// The strings pass over all three, from -0.34W to 0.55W.
void sazra(Model& m) {
    const float W = m.W, U = m.U;
    m.body({{-0.5f * W, 0}, {-0.44f * W, 1.9f * U}, {-0.32f * W, 2.2f * U}, {-0.12f * W, 1.1f * U},
             {-0.02f * W, 0.75f * U}, {0.46f * W, 0.55f * U}, {0.5f * W, 0.4f * U}},
            16, m.c(2));
    m.capped(-0.3f * W, -0.29f * W, 0.5f * U, 0.5f * U, 12, m.c(6));
    // Neck and head share a darker shade of the body's colour, so they follow the skin.
    const Rgba wood = scaled(m.c(2), 0.85f);
    m.lathe({{-0.02f * W, 0.22f * U}, {0.5f * W, 0.18f * U}}, 8, wood);
    m.capped(0.5f * W, 0.58f * W, 0.3f * U, 0.22f * U, 8, wood);
    // Fourteen bands at an even step of 0.032W. Their radius of 0.26U exceeds the neck's 0.22U, so
    // they stand out from it, and the last ends at 0.478W, before the head.
    for (int j = 0; j < 14; ++j)
        m.lathe({{(0.058f + 0.032f * j) * W, 0.26f * U}, {(0.062f + 0.032f * j) * W, 0.26f * U}}, 6, m.c(5));
    // Three thin lathes moved sideways by 0.06U, since a lathe itself is centred on the axis.
    for (float z : {-0.06f * U, 0.0f, 0.06f * U})
        m.lathe_moved({{-0.34f * W, 0.035f * U}, {0.55f * W, 0.03f * U}}, 5, {0, 0, z}, m.c(5));
    for (int j = 0; j < 3; ++j)
        m.lathe({{(0.507f + 0.022f * j) * W, 0.09f * U}, {(0.523f + 0.022f * j) * W, 0.09f * U}}, 6, m.c(1));
    m.knob({-0.36f * W, 1.5f * U, 0}, 0.38f * U, 0.32f * U);
    m.fader({-0.18f * W, 1.2f * U, 0}, 0.18f * W, 0.2f * U);
    m.pads({-0.36f * W, 1.45f * U, -0.4f * U}, {-0.36f * W, 1.45f * U, 0.4f * U}, 0.14f * U, 0.15f * U);
    for (int i = 0; i < 6; ++i)
        m.key({(-0.4f + 0.16f * i) * W, -0.1f * U, 1.2f * U}, 0.12f * W, 0.32f * U, 0.18f * U, m.c(3), m.c(5),
              m.L > (i == 0 ? 0.1f : 0.4f));
}

// Builds two objects in one list: an instrument along the x axis, and a separate drum at about z =
// 2.4U that carries the two knobs.
void riffer(Model& m) {
    const float W = m.W, U = m.U;
    m.body({{-0.5f * W, 0}, {-0.46f * W, 1.35f * U}, {-0.3f * W, 1.6f * U}, {-0.05f * W, 1.25f * U},
             {0.12f * W, 1.15f * U}, {0.18f * W, 0.6f * U}, {0.2f * W, 0.5f * U}},
            14, m.c(2));
    m.lathe({{0.18f * W, 0.2f * U}, {0.52f * W, 0.16f * U}}, 8, {96, 66, 44, 255});
    m.capped(0.52f * W, 0.6f * W, 0.28f * U, 0.2f * U, 8, m.c(1));
    for (float x0 : {-0.22f * W, -0.04f * W}) m.lathe({{x0, 0.75f * U}, {x0 + 0.04f * W, 0.75f * U}}, 8, kDark);
    // Four strings 0.05U apart, lifted to y = 0.9U.
    for (float z : {-0.075f * U, -0.025f * U, 0.025f * U, 0.075f * U})
        m.lathe_moved({{-0.42f * W, 0.025f * U}, {0.56f * W, 0.02f * U}}, 5, {0, 0.9f * U, z}, m.c(5));
    // Begins and ends on the axis, so it is closed without the discs that body() would add.
    // Centred at y = -0.2U with radius 2U, its top lies at 1.8U, the height at which the knobs
    // stand.
    m.lathe_moved({{-0.18f * W, 0}, {-0.18f * W, 2 * U}, {0.05f * W, 2 * U}, {0.05f * W, 0}}, 10, {0, -0.2f * U, 2.4f * U},
                  m.c(1));
    m.lathe_moved({{-0.16f * W, 0}, {-0.16f * W, 1.5f * U}, {0.03f * W, 1.5f * U}, {0.03f * W, 0}}, 8,
                  {0, -0.2f * U, 2.45f * U}, scaled(m.c(3), 0.25f + 0.5f * m.L));
    add_knob(m.out, {-0.12f * W, 1.8f * U, 2.45f * U}, 0.24f * U, 0.22f * U, m.a, m.c(5), m.c(3));
    // Turns by 0.8 of the first knob's angle, so one parameter moves both: at 1 they stand at 2.4
    // and 1.92 radians.
    add_knob(m.out, {-0.02f * W, 1.8f * U, 2.45f * U}, 0.24f * U, 0.22f * U, 0.8f * m.a, m.c(5), m.c(4));
    m.fader({-0.32f * W, 1.2f * U, 0}, 0.18f * W, 0.2f * U);
    // add_pad is called directly because the red and blue tops are fixed and do not follow the
    // skin.
    add_pad(m.out, {-0.25f * W, -0.15f * U, 1.4f * U}, 0.18f * U, 0.22f * U, true, m.c(5), {250, 70, 70, 255});
    add_pad(m.out, {-0.08f * W, -0.15f * U, 1.4f * U}, 0.18f * U, 0.22f * U, false, m.c(5), {70, 180, 250, 255});
    for (int i = 0; i < 4; ++i)
        m.key({(-0.38f + 0.24f * i) * W, -0.2f * U, 1.65f * U}, 0.18f * W, 0.36f * U, 0.22f * U, m.c(3),
              {255, 100, 50, 255}, m.L > 0.1f);
}

}  // namespace

// Must name each kind whose builder reads m.t. The device view's cache ignores the clock for other
// kinds, so a builder that used it without being named here would stand still while nothing else
// changed.
bool studio_model_uses_clock(StudioKind kind) { return kind == StudioKind::Biotox; }

// The order in which a builder appends its parts is the order of the returned list, and it settles
// drawing ties. Without a skin the list is empty.
std::vector<ColoredMesh> build_studio_meshes(const StudioModelInput& in) {
    std::vector<ColoredMesh> out;
    if (in.skin == nullptr) return out;
    // Room for a usual model, to spare regrowth while parts are appended; it is not a limit.
    out.reserve(96);
    // Aggregate initialisation in declaration order; the knob angle and fader value are left to
    // their default initialisers. The Model holds references and is used within this call alone.
    Model m{out, in.width, in.height / 2.0f, in.level, in.params, *in.skin, in.clock};
    // There is no default, so a kind without a case of its own would give an empty list.
    switch (in.kind) {
        case StudioKind::Fluxa: fluxa(m); break;
        case StudioKind::Sygnus: sygnus(m); break;
        case StudioKind::Harmia: harmia(m); break;
        case StudioKind::Savor: savor(m); break;
        case StudioKind::Phazor: phazor(m); break;
        case StudioKind::Biotox: biotox(m); break;
        case StudioKind::Zororu:
        case StudioKind::ZororuExo: zororu(m); break;
        case StudioKind::Waveloom: waveloom(m); break;
        case StudioKind::KeyForge: keyforge(m); break;
        case StudioKind::Slicebox: slicebox(m); break;
        case StudioKind::Sazra: sazra(m); break;
        case StudioKind::Riffer: riffer(m); break;
    }
    return out;
}

}  // namespace lyrabox::ui::mesh3d
