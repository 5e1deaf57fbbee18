// The playlist workspace's entry point: the screen the central panel hands the workspace to, what
// it is lent for the frame, and the pattern-open request it hands back.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "platform/gui_shell.h"
#include "project/enums.h"
#include "project/project.h"
#include "ui/paint/shapes.h"
#include "ui/playlist/grid_edits.h"
#include "ui/playlist/playlist_state.h"

struct ImFont;

namespace lyrabox::ui {

// A double-click on a pattern clip asks to open the pattern in its editor.
struct PatternOpenRequest {
    TrackInstrument instrument;
    std::string pattern_id;
};

// What the shell lends the screen besides the state it edits.
struct PlaylistScreenHost {
    PlaylistSaver saver;                     // how edits save
    std::function<ImFont*(float px)> font;   // the baked font nearest a size; may give nullptr
    FontLookup fonts;                        // the baked fonts by size; may be empty
    double now = 0.0;                        // monotonic seconds
    std::filesystem::path song_export_file = "song_export.mid";
    const platform::ShellFrame* frame = nullptr;  // this frame's key events; none without a window
};

// May fill `open_request` (a double-clicked pattern clip) and the view state's seek_request; the
// central panel acts on both after it returns.
void show_playlist_screen(bool running, float position, Project& project, PlaylistViewState& view,
                          PlaylistScreenState& screen, float& picker_width, float& available_height,
                          std::optional<PatternOpenRequest>& open_request, const PlaylistScreenHost& host);

}  // namespace lyrabox::ui
