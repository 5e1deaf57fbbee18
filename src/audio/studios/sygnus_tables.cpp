// Parameter and factory preset tables of Sygnus.
// Generated from the engine's reference tables; edit the values only together with the table test.
#include "audio/studios/sygnus.h"

namespace lyrabox {

namespace {

// Position is the stored value: the Algorithm row below runs from 0 to 4, so 3.0 in a preset means
// "Corona (2+2+1)". The five labels have to stay in step with the five entries of
// Sygnus::routings; reordering one list alone would put names on the wrong routing.
constexpr std::string_view kSygnusOptions0[] = {"1+2 Stack", "3 Stack", "Double Carrier", "Corona (2+2+1)", "Full Mesh"};

}  // namespace

// Row order is the contract with Sygnus::Param. Operator n has its ratio, fine and level at 3n-2,
// 3n-1 and 3n, so operator 4 sits at 10, 11 and 12; the shared controls follow from 19. The
// header's extern declaration gives this const table external linkage.
const std::array<ParamSpec, 26> kSygnusParamSpecs = {{
    {ParamKind::Choice, "Algorithm", 0.0f, 4.0f, kSygnusOptions0},
    {ParamKind::Ratio, "Op1 Ratio", 0.25f, 16.0f},
    {ParamKind::Bipolar, "Op1 Fine", -0.5f, 0.5f},
    {ParamKind::Unit, "Op1 Level", 0.0f, 1.0f},
    {ParamKind::Ratio, "Op2 Ratio", 0.25f, 16.0f},
    {ParamKind::Bipolar, "Op2 Fine", -0.5f, 0.5f},
    {ParamKind::Unit, "Op2 Level", 0.0f, 1.0f},
    {ParamKind::Ratio, "Op3 Ratio", 0.25f, 16.0f},
    {ParamKind::Bipolar, "Op3 Fine", -0.5f, 0.5f},
    {ParamKind::Unit, "Op3 Level", 0.0f, 1.0f},
    {ParamKind::Ratio, "Op4 Ratio", 0.25f, 16.0f},
    {ParamKind::Bipolar, "Op4 Fine", -0.5f, 0.5f},
    {ParamKind::Unit, "Op4 Level", 0.0f, 1.0f},
    {ParamKind::Ratio, "Op5 Ratio", 0.25f, 16.0f},
    {ParamKind::Bipolar, "Op5 Fine", -0.5f, 0.5f},
    {ParamKind::Unit, "Op5 Level", 0.0f, 1.0f},
    {ParamKind::Ratio, "Op6 Ratio", 0.25f, 16.0f},
    {ParamKind::Bipolar, "Op6 Fine", -0.5f, 0.5f},
    {ParamKind::Unit, "Op6 Level", 0.0f, 1.0f},
    {ParamKind::Unit, "Operator Feedback", 0.0f, 1.0f},
    {ParamKind::Frequency, "Output Cutoff", 80.0f, 14000.0f},
    {ParamKind::Ratio, "Resonance", 0.4f, 10.0f},
    {ParamKind::Time, "Attack", 0.001f, 3.0f},
    {ParamKind::Time, "Decay", 0.001f, 3.0f},
    {ParamKind::Unit, "Sustain", 0.0f, 1.0f},
    {ParamKind::Time, "Release", 0.001f, 4.0f},
}};

// Each value list is positional in the same order, so a parameter inserted in the middle shifts
// the meaning of every later number in all six rows. In "Prism Bell" the leading 1.0 picks "3
// Stack", 0.65 is the level of operator 1, 0.12 the feedback and 6000 the cutoff.
const std::array<StudioPreset, 6> kSygnusPresets = {{
    {"Prism Bell", "Bell", {1.0f, 1.0f, 0.0f, 0.65f, 2.0f, 0.28f, 0.55f, 3.01f, 0.0f, 0.3f, 7.02f, 0.0f, 0.1f, 1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.12f, 6000.0f, 1.0f, 0.002f, 1.6f, 0.0f, 1.4f}},
    {"Cyber Lead", "Lead", {4.0f, 1.0f, 0.0f, 0.8f, 1.0f, 0.5f, 0.45f, 2.0f, 0.0f, 0.35f, 4.0f, 0.07f, 0.25f, 0.5f, 0.0f, 0.2f, 3.0f, 0.0f, 0.15f, 0.35f, 7200.0f, 2.0f, 0.004f, 0.3f, 0.7f, 0.22f}},
    {"FM Bass Chunk", "Bass", {2.0f, 1.0f, 0.0f, 0.9f, 0.5f, 0.0f, 0.75f, 2.0f, 0.05f, 0.4f, 8.0f, 0.0f, 0.2f, 1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.45f, 2400.0f, 2.5f, 0.003f, 0.22f, 0.45f, 0.14f}},
    {"Glass Evolve", "Pad", {3.0f, 1.0f, 0.00418f, 0.45f, 1.5f, 0.01125f, 0.4f, 2.01f, -0.01158f, 0.35f, 3.99f, -0.02298f, 0.3f, 1.5f, 0.0013f, 0.25f, 0.5f, -0.00288f, 0.2f, 0.15f, 5200.0f, 1.2f, 1.1f, 1.2f, 0.8f, 1.8f}},
    {"Mutated Keys", "Keys", {0.0f, 1.0f, -0.00288f, 0.7f, 3.0f, 0.01129f, 0.35f, 1.0f, -0.00288f, 0.25f, 6.0f, -0.0173f, 0.15f, 1.0f, -0.00288f, 0.0f, 1.0f, -0.00288f, 0.0f, 0.1f, 5000.0f, 1.0f, 0.003f, 0.8f, 0.3f, 0.5f}},
    {"Alien Brass", "Brass", {4.0f, 1.0f, 0.0f, 0.85f, 1.0f, 0.25f, 0.5f, 2.0f, 0.02f, 0.3f, 1.0f, 0.0f, 0.25f, 0.5f, 0.0f, 0.15f, 1.0f, 0.0f, 0.0f, 0.28f, 3400.0f, 3.0f, 0.05f, 0.25f, 0.75f, 0.25f}},
}};

}  // namespace lyrabox
