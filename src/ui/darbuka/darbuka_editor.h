// The darbuka workspace's body: header, the painted drum that plays on clicks and hotkeys, the
// step sequencer, the drum setup and the sound-shaping panels, from top to bottom.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/gui_shell.h"
#include "project/project.h"
#include "sequencer/command_sink.h"
#include "ui/darbuka/darbuka_editor_state.h"
#include "ui/paint/shapes.h"

struct ImFont;

namespace lyrabox::ui {

// What the editor is lent for one frame besides its own state.
struct DarbukaEditorFrame {
    DarbukaEditorFrame(Project& p, CommandSink& s, const std::vector<platform::KeyEvent>& k)
        : project(p), sink(s), keys(k) {}
    Project& project;
    CommandSink& sink;
    const std::vector<platform::KeyEvent>& keys;  // this frame's key presses and releases
    bool running = false;    // the transport or a preview runs
    bool recording = false;  // strokes are written into the pattern
    float position = 0.0f;   // playhead, ticks
    bool keys_blocked = false;  // a text field has the keyboard, or Ctrl or Alt is held
    double now = 0.0;           // monotonic seconds
    // Writes the project file; the error text when it failed.
    std::function<std::optional<std::string>()> save;
    std::filesystem::path textures_folder = "assets/textures";
    FontLookup fonts;
    ImFont* mono_font = nullptr;
};

void show_darbuka_editor(DarbukaEditorState& editor, DarbukaEditorFrame& frame);

}  // namespace lyrabox::ui
