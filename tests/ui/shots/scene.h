// Screenshot scenes: the real application in an offscreen window, set up and driven by a script,
// its last frame saved as a PNG. Each area registers its scenes in a file of its own:
//
//   static const shots::Register playlist_default({
//       .name = "playlist.default",
//       .setup = [](StudioApp& app) { app.workspace = Workspace::Playlist; },
//   });
//
// `ui_view_shot <name> <out.png>` renders one scene, `ui_view_shot --all <dir>` every scene.
#pragma once

#include <imgui.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "ui/shell/studio_app.h"

namespace shots {

struct Scene {
    std::string name;
    int width = 1280;
    int height = 880;
    int frames = 10;  // the last one is saved
    // Runs once after the application object is built (the demo project is loaded).
    std::function<void(lyrabox::ui::StudioApp&)> setup;
    // Runs before each frame's NewFrame with that frame's number: set io.MousePos, MouseDown,
    // MouseWheel or key state here for a gesture in progress.
    std::function<void(lyrabox::ui::StudioApp&, int frame, ImGuiIO& io)> input;
    // Runs after the application's update in each frame (draw a view on its own, say).
    std::function<void(lyrabox::ui::StudioApp&, int frame)> draw;
};

inline std::vector<Scene>& registry() {
    static std::vector<Scene> all;
    return all;
}

struct Register {
    explicit Register(Scene s) { registry().push_back(std::move(s)); }
};

}  // namespace shots
