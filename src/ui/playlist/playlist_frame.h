// What the playlist's views work on for one frame: the view state and the project they edit, the
// transport's running flag and playhead, the picker's drag payload, the pattern-open request for
// the central panel, how edits save, fonts and the clock.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>

#include "project/project.h"
#include "ui/paint/shapes.h"
#include "ui/playlist/grid_edits.h"
#include "ui/playlist/playlist_state.h"
#include "ui/playlist/playlist_view.h"

struct ImFont;

namespace lyrabox::ui {

struct PlaylistFrame {
    PlaylistFrame(PlaylistViewState& v, Project& p, std::optional<PickerDragPayload>& payload,
                  std::optional<PatternOpenRequest>& open)
        : view(v), project(p), drag_payload(payload), open_request(open) {}

    PlaylistViewState& view;
    Project& project;
    std::optional<PickerDragPayload>& drag_payload;
    std::optional<PatternOpenRequest>& open_request;
    bool running = false;
    std::uint32_t playhead = 0;
    PlaylistSaver saver;
    std::function<ImFont*(float px)> font;  // the baked font nearest a size; may give nullptr
    double now = 0.0;                       // monotonic seconds, for the toolbar's status
    std::filesystem::path song_export_file = "song_export.mid";

    FontLookup shape_fonts() const {
        return [f = font](float px, bool) -> ImFont* { return f && px > 0.0f ? f(px) : nullptr; };
    }
};

// Pushes the baked font nearest `px` for the widgets drawn while it lives (nothing without fonts).
class FontScope {
public:
    FontScope(const PlaylistFrame& frame, float px);
    ~FontScope();
    FontScope(const FontScope&) = delete;
    FontScope& operator=(const FontScope&) = delete;

private:
    bool pushed_ = false;
};

}  // namespace lyrabox::ui
