// Notes as a musician meets them, heard through the offline engine: whatever is played in a shown
// workspace sounds, in either transport mode, the transport running or not; and every note a
// control, a grid click, a preview or a loop starts ends when its reason to sound does.
#include <gtest/gtest.h>

#include <SDL_keycode.h>

#include <string>
#include <vector>

#include "ui/central_panel.h"
#include "ui/sounding_app.h"

namespace {

using namespace uitest;

constexpr double kHeard = 1e-3;    // RMS of a note that sounds
constexpr double kSilent = 1e-4;   // RMS of a program that is silent

// The sources that would sound by themselves emptied: the arrangement, the editors' patterns.
void quiet_patterns(StudioApp& a) {
    a.project.clips.clear();
    a.flute_editor.notes.clear();
    a.clarinet_editor.notes.clear();
    a.solar42_editor.notes.clear();
    a.darbuka_editor.pattern.hits.clear();
    a.sequencer.pattern.notes.clear();
    for (auto& [kind, st] : a.studio_panel.studio_states) st.notes.clear();
}

std::string name_of(Workspace w) { return workspace_title(w); }

std::vector<Workspace> played_workspaces() {
    std::vector<Workspace> out = {Workspace::Flute, Workspace::Clarinet, Workspace::Solar42, Workspace::Darbuka,
                                  Workspace::PianoRoll};
    for (StudioKind k : kAllStudioKinds) out.push_back(studio_workspace(k));
    return out;
}

// A held C4 from the computer keyboard sounds in every workspace that plays an instrument, in
// both modes, with the transport stopped and running.
TEST(NotesSound, AKeyHeldInAnyInstrumentsWorkspaceSoundsInEitherModeRunningOrNot) {
    for (Workspace w : played_workspaces()) {
        for (bool song : {true, false}) {
            for (bool running : {false, true}) {
                SoundingApp s;
                StudioApp& a = s.app();
                a.song_mode = song;
                a.workspace = w;
                s.listen(3);
                quiet_patterns(a);
                if (running && song) a.sequencer.playing = a.sequencer.running = true;
                if (running && !song) a.sequencer.start_preview(a.sequencer.editor_kind);
                s.listen(6);
                s.h.frame({key_down(SDLK_a)});
                const double held = s.listen(24);
                s.h.frame({key_up(SDLK_a)});
                EXPECT_GT(held, kHeard) << name_of(w) << (song ? " SONG" : " PAT") << (running ? " running" : " stopped");
            }
        }
    }
}

}  // namespace
