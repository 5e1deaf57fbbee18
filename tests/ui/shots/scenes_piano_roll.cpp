// The piano roll: the demo's Dreamer clip at the default and the minimum window size, a note
// being drawn, a selection, the zoomed-out view and the keyboard played with the mouse.
#include "shots/scene.h"

namespace {

using lyrabox::Workspace;
using lyrabox::ui::StudioApp;

void piano_roll(StudioApp& app) { app.workspace = Workspace::PianoRoll; }

const shots::Register dreamer({
    .name = "piano_roll.dreamer",
    .setup = piano_roll,
});

const shots::Register dreamer_min({
    .name = "piano_roll.dreamer.min",
    .width = 1024,
    .height = 700,
    .setup = piano_roll,
});

}  // namespace
