/*
 * Holds the picker's fixed effect data: the names of the three effect kinds and a table of
 * built-in effects that is built afresh as a new vector on each call.
 */
#include "ui/playlist/playlist_state.h"

namespace lyrabox::ui {

std::string_view fx_category_name(FxCategory c) {
    switch (c) {
    // Beat leaves the switch and shares the last return with values outside the enum, so no path
    // ends without a name.
    case FxCategory::Beat: break;
    case FxCategory::Color: return "Sound Color FX";
    case FxCategory::Release: return "Release FX";
    }
    return "Beat FX";
}

std::vector<BuiltinFx> builtin_fx_list() {
    std::vector<BuiltinFx> list;
    auto add = [&](const char* name, const char* division, float depth, FxCategory category) {
        list.push_back(BuiltinFx{name, division, depth, 0.5f, category});
    };
    for (const char* n : {"Delay", "Echo", "Ping Pong Delay", "Spiral", "Reverb", "Trans", "Flanger", "Phaser",
                          "Pitch", "Roll", "Slip Roll", "Rev Roll", "Helix", "Shimmer", "Vinyl Brake",
                          "Enigma Jet", "Mobius"})
        add(n, "1/4", 0.5f, FxCategory::Beat);
    for (const char* n : {"Filter", "Dub Echo", "Noise", "Sweep", "Crush", "Space", "Gate/Comp"})
        add(n, "1/2", 0.5f, FxCategory::Color);
    // "Vinyl Brake" is in the Beat group too, so a name needs its category to identify one entry.
    for (const char* n : {"Vinyl Brake", "Backspin", "Echo Out"}) add(n, "1/1", 0.7f, FxCategory::Release);
    return list;
}

}  // namespace lyrabox::ui
