/*
 * Builds the picker's built-in effect list afresh on each call, group by group, so the order of
 * the calls is the order of the entries.
 */
#include "ui/playlist_state.h"

namespace lyrabox::ui {

std::vector<BuiltinFx> builtin_fx_list() {
    std::vector<BuiltinFx> list;
    auto add = [&](const char* name, const char* division, float depth, std::uint8_t kind) {
        BuiltinFx fx;
        fx.name = name;
        fx.beat_division = division;
        fx.depth = depth;
        fx.kind = kind;
        list.push_back(std::move(fx));
    };
    for (const char* n : {"Delay", "Echo", "Ping Pong Delay", "Spiral", "Reverb", "Trans", "Flanger", "Phaser",
                          "Pitch", "Roll", "Slip Roll", "Rev Roll", "Helix", "Shimmer", "Vinyl Brake",
                          "Enigma Jet", "Mobius"})
        add(n, "1/4", 0.5f, 0);
    for (const char* n : {"Filter", "Dub Echo", "Noise", "Sweep", "Crush", "Space", "Gate/Comp"}) add(n, "1/2", 0.5f, 1);
    // Vinyl Brake stands in the first group too, so only name and kind together identify an entry.
    for (const char* n : {"Vinyl Brake", "Backspin", "Echo Out"}) add(n, "1/1", 0.7f, 2);
    return list;
}

}  // namespace lyrabox::ui
