// The clarinet editor's window body (show_clarinet_editor, below): the frame time,
// the breath-pressure glide and the status countdown, the toolbar with its three pages and
// "Save Pattern", then the page: the Keywork page (3D clarinet or faceplate picture, breath, tone
// and register panels), the Note Editor page (pattern row and note grid) or the acoustic matrix.
// Here also the faceplate picture and its press-to-play.
#pragma once

#include "project/project.h"
#include "sequencer/command_sink.h"
#include "ui/clarinet/clarinet_editor_state.h"
#include "ui/winds/wind_editor_host.h"

namespace lyrabox::ui::clarinet {

inline constexpr char kFaceplateFile[] = "clarinet_faceplate.jpg";
// How long a ring lives (its life fades at 1.8 a second).
inline constexpr double kRippleSeconds = 1.0 / 1.8;

// The editor's own start values, sent once when the editor is first shown, so the engine plays
// what the editor shows (the tone values after the style, which loads its own).
void send_clarinet_start_values(ClarinetEditorState& s, CommandSink& sink);
// Seconds since the editor was last drawn at `now`, at most 0.1; the state remembers `now`.
float clarinet_frame_time(ClarinetEditorState& s, double now);
// Glides the pressure toward 1.0 while BLOW is held (14 per second), else down to the 0.85 rest
// (6 per second), and sends it; every frame the editor is shown.
void clarinet_breath_glide(ClarinetEditorState& s, float dt, CommandSink& sink);
// Counts the status line down by `dt` seconds and removes it at 0.
void clarinet_status_countdown(ClarinetEditorState& s, float dt);
// One frame of the faceplate press: held, it sounds the fingering (not while BLOW is held) and
// keeps that note until let go; let go, it releases its own note.
void clarinet_faceplate_step(ClarinetEditorState& s, bool held, Point2 centre, CommandSink& sink);

// Ends what every control of the editor holds (faceplate, register triggers, 3D view, breath)
// when the editor goes out of view, where their own releases can no longer come.
void release_clarinet_hands(ClarinetEditorState& s, CommandSink& sink);

void clarinet_editor_toolbar(ClarinetEditorState& s, Project& project, const winds::WindEditorHost& host);

}  // namespace lyrabox::ui::clarinet

namespace lyrabox::ui {

// The workspace's entry point: the editor's body; `host` lends the save step, texture upload,
// clock and fonts.
void show_clarinet_editor(ClarinetEditorState& editor, Project& project, CommandSink& sink,
                          const winds::WindEditorHost& host);

}  // namespace lyrabox::ui
