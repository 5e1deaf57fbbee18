// Every editor and a studio at the minimum window size with the co-producer's panel open: the
// narrowest the workspaces are ever drawn.
#include "shots/scene.h"

namespace {

using namespace lyrabox;
using lyrabox::ui::StudioApp;

shots::Scene narrow(const char* name, Workspace w) {
    return shots::Scene{
        .name = name,
        .width = 1024,
        .height = 700,
        .frames = 14,
        .setup =
            [w](StudioApp& app) {
                app.workspace = w;
                app.ai.sidebar_open = true;
            },
    };
}

const shots::Register sidebar_playlist(narrow("sidebar.playlist.min", Workspace::Playlist));
const shots::Register sidebar_piano_roll(narrow("sidebar.piano_roll.min", Workspace::PianoRoll));
const shots::Register sidebar_darbuka(narrow("sidebar.darbuka.min", Workspace::Darbuka));
const shots::Register sidebar_solar42(narrow("sidebar.solar42.min", Workspace::Solar42));
const shots::Register sidebar_clarinet(narrow("sidebar.clarinet.min", Workspace::Clarinet));
const shots::Register sidebar_flute(narrow("sidebar.flute.min", Workspace::Flute));
const shots::Register sidebar_studio(narrow("sidebar.studio.min", Workspace::Slicebox));

}  // namespace
