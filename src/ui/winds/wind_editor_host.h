// What the shell lends a wind editor for one frame besides its state, the project and the sender.
#pragma once

#include <filesystem>
#include <functional>

#include "platform/image.h"
#include "ui/paint/shapes.h"
#include "ui/winds/wind_pattern_save.h"

namespace lyrabox::ui::winds {

// Makes a texture of a picture; returns 0 when it can't.
using TextureUpload = std::function<unsigned(const platform::RgbaImage&)>;

struct WindEditorHost {
    ProjectWriter write;              // the shell's save step; empty: write_autosave_file
    TextureUpload upload_texture;     // empty: no textures here (a window without GL)
    std::filesystem::path asset_root = ".";  // the folder "assets/textures/..." is looked up from
    double now = 0.0;                 // monotonic seconds
    float dt = 0.0f;                  // frame time, at most 0.1 s
    FontLookup fonts;                 // for the views' text shapes; empty: the current font
};

}  // namespace lyrabox::ui::winds
