// The views the central panel hands the workspace to, each given the members it works on for the
// frame.
#pragma once

#include <cstdint>
#include <optional>

#include "project/enums.h"
#include "project/project.h"
#include "sequencer/command_sink.h"
#include "sequencer/sequencer.h"
#include "ui/shell/central_panel.h"
#include "ui/clarinet/clarinet_editor_state.h"
#include "ui/darbuka/darbuka_editor.h"
#include "ui/darbuka/darbuka_editor_state.h"
#include "ui/flute/flute_editor_state.h"
#include "ui/shell/live_keys.h"
#include "ui/piano_roll/note_editor_state.h"
#include "ui/playlist/playlist_state.h"
#include "ui/solar42/solar42_editor.h"
#include "ui/solar42/solar42_editor_state.h"
#include "ui/studio/studio_workspace.h"
#include "ui/studio/studio_panel_state.h"
#include "ui/winds/wind_editor_host.h"

namespace lyrabox::ui {

class StudioApp;

// Playlist: may fill `open_request` (a double-clicked pattern clip) and the view state's
// seek_request; the central panel acts on both after it returns.
void show_playlist_screen(bool running, float position, Project& project, StudioApp& app,
                          PlaylistScreenState& screen, float& picker_width, float& available_height,
                          std::optional<PatternOpenRequest>& open_request);
// The piano roll (src/ui/piano_roll): edits the sequencer's working clip.
void show_note_editor(CommandSink& sink, Sequencer& sequencer, Project& project, PianoPanelSettings& piano_panel,
                      NoteEditorState& note_editor, VirtualKeyboardState& keyboard, const NoteEditorShell& shell);
// The clarinet editor's body (ui/clarinet); `host` lends the save step, texture upload, clock and fonts.
void show_clarinet_editor(ClarinetEditorState& editor, Project& project, CommandSink& sink,
                          const winds::WindEditorHost& host);
// The flute editor's body (ui/flute); `host` lends the save step, texture upload, clock and fonts.
void show_flute_editor(FluteEditorState& editor, CommandSink& sink, Project& project, const winds::WindEditorHost& host);
// `tick`: the transport position in the studio's two-bar pattern, 0..3839.
void show_studio_panel(StudioPanelState& panel, StudioKind kind, CommandSink& sink, std::uint32_t tick,
                       const StudioPanelServices& services);

}  // namespace lyrabox::ui
