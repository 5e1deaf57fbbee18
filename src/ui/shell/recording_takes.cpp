// A recorded take is one undo step per recording pass in the editor it was played into, and marks
// the project modified, so closing asks before it is lost and Undo removes it. The user's save of
// the project keeps every take that no "Save Pattern" stored yet.
#include "ui/clarinet/clarinet_pattern_save.h"
#include "ui/darbuka/header_bar.h"
#include "ui/flute/flute_pattern_save.h"
#include "ui/piano_roll/note_edit_tools.h"
#include "ui/shell/studio_app.h"
#include "ui/solar42/toolbar.h"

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

bool StudioApp::save_with_takes() { return save_project_with_takes().ok(); }

SaveResult StudioApp::save_project_with_takes() {
    // A take still being written (REC on, keys held) is taken as it stands.
    note_editor.absorb_take(sequencer, project);
    if (note_editor.take_unsaved) {
        const SavedPattern kept = keep_take_pattern(project, sequencer.pattern, note_editor.take_base);
        if (save_now()) {
            note_editor.take_unsaved = false;
            note_editor_dialogs.status_text =
                kept.created ? "Recorded take kept as new piano pattern " + kept.id : "Recorded take saved in " + kept.id;
            note_editor_dialogs.status_until = since_start() + 4.0f;
        }
    }
    if (flute_editor.take_unsaved) flute::save_flute_phrase(flute_editor, project, wind_editor_host().write);
    if (clarinet_editor.take_unsaved) clarinet::save_clarinet_phrase(clarinet_editor, project, wind_editor_host().write);
    const ProjectSaver saver = [this]() -> std::optional<std::string> {
        if (save_now()) return std::nullopt;
        return save_status ? save_status->first : std::string("Autosave failed");
    };
    if (solar42_editor.take_unsaved) save_solar42_pattern(solar42_editor, project, saver);
    if (darbuka_editor.take_unsaved) save_darbuka_pattern(darbuka_editor, project, saver);
    return save_project_now();
}

}  // namespace lyrabox::ui
