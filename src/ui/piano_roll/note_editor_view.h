// The piano roll workspace's entry point: the note editor, which edits the sequencer's working clip.
#pragma once

#include "project/project.h"
#include "sequencer/command_sink.h"
#include "sequencer/sequencer.h"
#include "ui/piano_roll/note_editor_state.h"
#include "ui/piano_roll/virtual_keyboard.h"

namespace lyrabox::ui {

void show_note_editor(CommandSink& sink, Sequencer& sequencer, Project& project, PianoPanelSettings& piano_panel,
                      NoteEditorState& note_editor, VirtualKeyboardState& keyboard, const NoteEditorShell& shell);

}  // namespace lyrabox::ui
