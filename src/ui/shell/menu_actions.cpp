// Carrying out the frame's single request of the top bar, on the editor of the current view.
#include "project/demo_project.h"
#include "ui/shell/close_dialog.h"
#include "ui/shell/studio_app.h"

namespace lyrabox::ui {

// Carries out one top-bar request on the state StudioApp holds: the editors, the project, the
// dialog flags and the updater. Undo, redo and clear depend on the category of the current
// workspace, so the same request reaches a different editor in each view, and the playlist ignores
// all three. The remaining requests do not look at the view. A new project passes through a check
// for unsaved edits before the project is replaced.
void StudioApp::dispatch_menu_action(MenuAction action, platform::ShellFrame& frame) {
    const WorkspaceCategory c = workspace_category(workspace);
    switch (action) {
    case MenuAction::None:
        return;
    case MenuAction::Undo:
    case MenuAction::Redo: {
        const bool undo = action == MenuAction::Undo;
        switch (c) {
        case WorkspaceCategory::PianoRoll:
            undo ? note_editor.undo(sequencer, project) : note_editor.redo(sequencer, project);
            break;
        case WorkspaceCategory::Darbuka: undo ? darbuka_editor.undo(project) : darbuka_editor.redo(project); break;
        case WorkspaceCategory::Solar42: undo ? solar42_editor.undo() : solar42_editor.redo(); break;
        case WorkspaceCategory::Clarinet: undo ? clarinet_editor.undo() : clarinet_editor.redo(); break;
        case WorkspaceCategory::Flute: undo ? flute_editor.undo() : flute_editor.redo(); break;
        case WorkspaceCategory::Studio: {
            // A studio's history holds its grid edits and recorded takes.
            auto it = studio_panel.studio_states.find(static_cast<std::uint8_t>(workspace));
            // A studio with no entry in the map yet has no history to step through, so the request
            // does nothing; find is used so that asking does not create an entry.
            if (it != studio_panel.studio_states.end()) undo ? undo_studio(it->second) : redo_studio(it->second);
            break;
        }
        case WorkspaceCategory::Playlist: break;
        }
        return;
    }
    case MenuAction::ClearActivePattern:
        switch (c) {
        case WorkspaceCategory::PianoRoll:
            // An already empty pattern is left alone, which avoids an undo step that changes
            // nothing and keeps the project from being marked as modified.
            if (!sequencer.pattern.notes.empty()) {
                note_editor.sync_history(sequencer);
                // The notes are stored before the clear; the other way round, undo would bring
                // back an empty list.
                note_editor.push_undo(sequencer.pattern.notes);
                sequencer.pattern.notes.clear();
                project.modified = true;
            }
            break;
        case WorkspaceCategory::Darbuka:
            if (!darbuka_editor.pattern.hits.empty()) {
                darbuka_editor.push_undo();
                darbuka_editor.pattern.hits.clear();
                project.modified = true;
            }
            break;
        case WorkspaceCategory::Solar42:
            solar42_editor.push_undo();
            solar42_editor.notes.clear();
            project.modified = true;
            break;
        case WorkspaceCategory::Clarinet:
            clarinet_editor.push_undo();
            clarinet_editor.notes.clear();
            project.modified = true;
            break;
        case WorkspaceCategory::Flute:
            flute_editor.push_undo();
            flute_editor.notes.clear();
            project.modified = true;
            break;
        case WorkspaceCategory::Playlist:
        case WorkspaceCategory::Studio: break;
        }
        return;
    case MenuAction::Exit:
        exit_request(project.modified, frame, close_dialog_open);
        return;
    case MenuAction::NewProject:
        new_project_request();
        return;
    case MenuAction::ToggleAiSidebar:
        ai.sidebar_open = !ai.sidebar_open;
        return;
    case MenuAction::OpenSettings:
        settings_open = true;
        return;
    case MenuAction::CheckForUpdates:
        updater.server_base = ai_server_base;
        updater.run_check();  // blocks the frame until the reply or the failure is in
        return;
    }
}

// Unsaved edits only raise the dialog flag here and leave the project as it is; without them the
// replacement happens at once.
void StudioApp::new_project_request() {
    if (project.modified) new_project_dialog_open = true;
    else replace_with_new_project();
}

// Overwrites the whole project without asking, so a caller has to settle the question of unsaved
// edits first.
void StudioApp::replace_with_new_project() { project = default_project(demo_clip(sequencer)); }

}  // namespace lyrabox::ui
