// Parameter and factory preset tables of Waveloom.
// Generated from the engine's reference tables; edit the values only together with the table test.
#include "audio/studios/waveloom.h"

#include <string_view>

namespace lyrabox {

namespace {
// The position in the list is the stored value. A preset with 2.0 as its first number picks
// "Vintage Keys", whose zones are 6, 7 and 8 by the library * 3 + zone rule, so reordering these
// names would mislabel the sound.
constexpr std::string_view kWaveloomOptions0[] = {"Orchestral Strings", "Cathedral Choir", "Vintage Keys", "Nylon Guitar"};
constexpr std::string_view kWaveloomOptions4[] = {"One Shot", "Loop Forward", "Loop Sustained"};
}  // namespace

// Row n describes the parameter whose Waveloom::Param value is n, so the rows must stay in the
// order of that enum. The upper end of a Choice row is its last option's index: 3 for four
// libraries, 2 for three loop modes.
const std::array<ParamSpec, 20> kWaveloomParamSpecs = {{
    {ParamKind::Choice, "Sample Library", 0.0f, 3.0f, kWaveloomOptions0},
    {ParamKind::Unit, "Zone Split Point", 0.0f, 1.0f},
    {ParamKind::Unit, "Velocity -> Brightness", 0.0f, 1.0f},
    {ParamKind::Bipolar, "Master Tune", -1.0f, 1.0f},
    {ParamKind::Choice, "Loop Mode", 0.0f, 2.0f, kWaveloomOptions4},
    {ParamKind::Unit, "Loop Start", 0.0f, 1.0f},
    {ParamKind::Unit, "Loop Length", 0.0f, 1.0f},
    {ParamKind::Time, "Attack", 0.001f, 3.0f},
    {ParamKind::Time, "Decay", 0.001f, 3.0f},
    {ParamKind::Unit, "Sustain", 0.0f, 1.0f},
    {ParamKind::Time, "Release", 0.001f, 5.0f},
    {ParamKind::Frequency, "Filter Cutoff", 100.0f, 14000.0f},
    {ParamKind::Ratio, "Resonance", 0.4f, 10.0f},
    {ParamKind::Unit, "Filter Env", 0.0f, 1.0f},
    {ParamKind::Unit, "Key Pan Spread", 0.0f, 1.0f},
    {ParamKind::Frequency, "Vibrato Rate", 0.5f, 10.0f},
    {ParamKind::Unit, "Vibrato Depth", 0.0f, 1.0f},
    {ParamKind::Unit, "Pitch Env Amount", 0.0f, 1.0f},
    {ParamKind::Time, "Pitch Env Time", 0.001f, 0.4f},
    {ParamKind::Unit, "Sample Gain", 0.0f, 1.0f},
}};

// The twenty numbers of a row follow the same order as the specs above. The fifth is the loop
// mode: the strings and the choir use 2 (Loop Sustained), the electric piano and the guitar 0 (One
// Shot).
const std::array<StudioPreset, 4> kWaveloomPresets = {{
    {"Cinematic Strings", "Strings", {0.0f, 0.5f, 0.7f, 0.0f, 2.0f, 0.3f, 0.4f, 0.25f, 0.3f, 0.85f, 0.7f, 5200.0f, 1.0f, 0.15f, 0.5f, 5.2f, 0.06f, 0.0f, 0.08f, 0.75f}},
    {"Astral Choir", "Choir", {1.0f, 0.5f, 0.75f, -0.02f, 2.0f, 0.3f, 0.4f, 0.45f, 0.35f, 0.9f, 0.9f, 3600.0f, 1.4f, 0.2f, 0.45f, 4.8f, 0.05f, 0.0f, 0.1f, 0.85f}},
    {"Stage E-Piano", "Keys", {2.0f, 0.5f, 0.8f, 0.0f, 0.0f, 0.0f, 0.0f, 0.004f, 0.5f, 0.3f, 0.35f, 6000.0f, 1.2f, 0.1f, 0.2f, 0.0f, 0.0f, 0.02f, 0.05f, 0.85f}},
    {"Parlor Nylon", "Guitar", {3.0f, 0.5f, 0.8f, 0.01f, 0.0f, 0.0f, 0.0f, 0.002f, 0.4f, 0.1f, 0.3f, 5500.0f, 0.9f, 0.05f, 0.3f, 0.0f, 0.0f, 0.015f, 0.04f, 0.8f}},
}};

}  // namespace lyrabox
