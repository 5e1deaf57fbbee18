// The Solar 42 workspace's body: the toolbar, then one of three pages: the faceplate the user
// plays with the mouse and the letter and digit keys, the ambient sequencer with its pattern
// grid, or the parameter panels.
#pragma once

#include <filesystem>
#include <vector>

#include "platform/gui_shell.h"
#include "project/project.h"
#include "sequencer/command_sink.h"
#include "sequencer/sequencer.h"
#include "ui/paint/shapes.h"
#include "ui/solar42/solar42_editor_state.h"
#include "ui/widgets/project_saver.h"

namespace lyrabox::ui {

// What the editor is lent for one frame besides its own state.
struct Solar42EditorFrame {
    Solar42EditorFrame(Project& p, Sequencer& q, CommandSink& s, const std::vector<platform::KeyEvent>& k)
        : project(p), sequencer(q), sink(s), keys(k) {}
    Project& project;
    Sequencer& sequencer;
    CommandSink& sink;
    const std::vector<platform::KeyEvent>& keys;  // this frame's key presses and releases
    bool keys_blocked = false;  // a text field has the keyboard, or Ctrl or Alt is held
    double now = 0.0;           // monotonic seconds
    ProjectSaver save;
    // Where the faceplate picture is looked for, in order ("assets/textures", "../assets/textures").
    std::vector<std::filesystem::path> picture_folders;
    ViewFonts fonts;
};

void show_solar42_editor(Solar42EditorState& editor, Solar42EditorFrame& frame);

}  // namespace lyrabox::ui
