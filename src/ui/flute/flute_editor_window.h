// The flute editor's window body (show_flute_editor, below): the status countdown,
// the toolbar with its three tabs and "Save Pattern", then the tab: the Device tab (3D flute or
// faceplate picture, breath and register panels), the Note Editor tab (pattern row and note grid)
// or the acoustic matrix. Here also the faceplate picture and its press-to-play.
#pragma once

#include "project/project.h"
#include "sequencer/command_sink.h"
#include "ui/flute/flute_editor_state.h"
#include "ui/winds/wind_editor_host.h"

namespace lyrabox::ui::flute {

inline constexpr char kFaceplateName[] = "flute_faceplate";
inline constexpr char kFaceplateFile[] = "flute_faceplate.jpg";

// The editor's own start values, sent once when the editor is first shown, so the engine plays
// what the editor shows.
void send_flute_start_values(FluteEditorState& s, CommandSink& sink);
// Counts the status line down by `dt` seconds and removes it at 0.
void flute_status_countdown(FluteEditorState& s, float dt);
// One frame of the faceplate press: held, it sounds the fingering (not while BLOW is held) and
// keeps that note until let go; let go, it releases its own note.
void flute_faceplate_step(FluteEditorState& s, bool held, Point2 centre, CommandSink& sink, double now);
// Ends what the 3D view holds when the view is not drawn.
void release_flute_view(FluteEditorState& s, CommandSink& sink);
// Ends what every control of the editor holds (faceplate, register triggers, 3D view, BLOW) when
// the editor goes out of view, where their own releases can no longer come.
void release_flute_hands(FluteEditorState& s, CommandSink& sink);

void flute_editor_toolbar(FluteEditorState& s, Project& project, const winds::WindEditorHost& host);

}  // namespace lyrabox::ui::flute

namespace lyrabox::ui {

// The workspace's entry point: the editor's body; `host` lends the save step, texture upload,
// clock and fonts.
void show_flute_editor(FluteEditorState& editor, CommandSink& sink, Project& project, const winds::WindEditorHost& host);

}  // namespace lyrabox::ui
