// The body of the effect-override window: the common controls of an effect setting (enable,
// category, depth, param, beat division) and the one group of parameter rows that its name's
// first keyword chooses. It edits the window's working copy only.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "ui/paint/shapes.h"
#include "ui/playlist/playlist_state.h"

namespace lyrabox::ui {

// The parameter rows an effect shows, by the first keyword group its lower-cased name holds.
enum class FxParamGroup : std::uint8_t { None, Pitch, Filter, Delay, Reverb, Crush, Modulation, Brake };
FxParamGroup fx_param_group(const std::string& name);

// "Ping-Pong (Alternating L/R)" when the lower-cased name holds "ping", else "Stereo Crossfeed".
std::string_view fx_stereo_mode(const std::string& name);

inline constexpr std::array<std::string_view, 7> kBeatDivisions = {"1/16", "1/8", "1/4", "1/2", "1/1", "2/1", "4/1"};

// Draws the body; sets the flags from "Remove FX" and "Done".
void show_fx_override_window(FxOverrideEdit& edit, bool& remove_requested, bool& done_requested,
                             const FontLookup& fonts = {});

}  // namespace lyrabox::ui
