// Parameter and factory preset tables of Slicebox.
// Generated from the engine's reference tables; edit the values only together with the table test.
#include "audio/studios/slicebox.h"

#include <string_view>

namespace lyrabox {

namespace {
// ParamSpec keeps only a span over this array, so it has to live as long as the table. The stored
// value is the index, so the order must follow the loops in SliceboxLoops, with the break first.
constexpr std::string_view kSliceboxOptions0[] = {"Breakbeat 122", "Melodic Phrase", "Bell Arp"};
// Two entries match the row's range of 0 to 1, since a Choice row's max is its option count minus
// one.
constexpr std::string_view kSliceboxOptions16[] = {"Off", "2x"};
}  // namespace

// Rows are found by position and must keep the order of Slicebox::Param: row 8 is Filter, row 17
// is Level. Moving a row without the enum and the presets would give stored values another
// meaning.
const std::array<ParamSpec, 18> kSliceboxParamSpecs = {{
    {ParamKind::Choice, "Source Loop", 0.0f, 2.0f, kSliceboxOptions0},
    {ParamKind::Steps, "Slice Count", 2.0f, 64.0f},
    {ParamKind::Bipolar, "Slice Pitch", -12.0f, 12.0f},
    {ParamKind::Unit, "Gate", 0.0f, 1.0f},
    {ParamKind::Unit, "Reverse Chance", 0.0f, 1.0f},
    {ParamKind::Unit, "Start Offset", 0.0f, 1.0f},
    {ParamKind::Unit, "Stutter", 0.0f, 1.0f},
    {ParamKind::Unit, "Swing Shift", 0.0f, 1.0f},
    {ParamKind::Frequency, "Filter", 100.0f, 16000.0f},
    {ParamKind::Ratio, "Resonance", 0.4f, 10.0f},
    {ParamKind::Unit, "Drive", 0.0f, 1.0f},
    {ParamKind::Unit, "Bitcrush", 0.0f, 1.0f},
    {ParamKind::Time, "Slice Decay", 0.001f, 2.0f},
    {ParamKind::Unit, "Pan Spread", 0.0f, 1.0f},
    {ParamKind::Time, "Attack", 0.001f, 0.1f},
    {ParamKind::Time, "Release", 0.001f, 1.0f},
    {ParamKind::Choice, "Grain Stack", 0.0f, 1.0f, kSliceboxOptions16},
    {ParamKind::Unit, "Level", 0.0f, 1.0f},
}};

// Values follow the rows of kSliceboxParamSpecs: in Phrase Remix the first, 1.0, picks Melodic
// Phrase and the ninth, 10000.0, is the Filter in hertz. Each list fills 18 of the 32 slots and
// the rest stay zero.
const std::array<StudioPreset, 4> kSliceboxPresets = {{
    {"Break Chop", "Beats", {0.0f, 15.0f, 0.0f, 0.8f, 0.0f, 0.0f, 0.0f, 0.0f, 12000.0f, 1.0f, 0.1f, 0.0f, 0.7f, 0.35f, 0.002f, 0.15f, 0.0f, 0.85f}},
    {"Stutter Edit", "Beats", {0.0f, 31.0f, 0.0f, 0.5f, 0.15f, 0.1f, 0.6f, 0.12f, 8000.0f, 3.0f, 0.2f, 0.3f, 0.4f, 0.5f, 0.001f, 0.1f, 0.4f, 0.8f}},
    {"Phrase Remix", "Melodic", {1.0f, 11.0f, 0.0f, 0.9f, 0.0f, 0.0f, 0.0f, 0.05f, 10000.0f, 1.2f, 0.0f, 0.0f, 0.85f, 0.4f, 0.004f, 0.3f, 0.0f, 0.8f}},
    {"Bell Scatter", "Melodic", {2.0f, 8.0f, 0.0f, 0.75f, 0.25f, 0.0f, 0.2f, 0.0f, 13000.0f, 0.8f, 0.0f, 0.0f, 1.1f, 0.6f, 0.003f, 0.5f, 0.3f, 0.75f}},
}};

}  // namespace lyrabox
