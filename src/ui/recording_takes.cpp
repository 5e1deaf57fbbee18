// A recorded take is one undo step per recording pass in the editor it was played into, and marks
// the project modified, so closing asks before it is lost and Undo removes it.
#include "ui/studio_app.h"

namespace lyrabox::ui {

void StudioApp::recording_takes_step() {
    note_editor.absorb_take(sequencer, project);
    if (sequencer.recording) return;
    // The pass is over: the next recorded note opens a new step.
    clarinet_editor.take_open = false;
    flute_editor.take_open = false;
    solar42_editor.take_open = false;
    darbuka_editor.take_open = false;
    for (auto& [kind, state] : studio_panel.studio_states) state.take_open = false;
}

}  // namespace lyrabox::ui
