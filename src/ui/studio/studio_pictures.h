// The two pictures of each studio, the faceplate and the background of its 3D view: looked up as
// "assets/textures/<base>_faceplate.jpg" (and "_background.jpg"), then one folder up, then our own
// picture built into the program. Read, decoded and uploaded once per studio.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "platform/image.h"
#include "project/enums.h"
#include "ui/studio/studio_panel_state.h"

namespace lyrabox::ui {

enum class StudioPicture : std::uint8_t { Faceplate, Background };

// "assets/textures/fluxa_faceplate.jpg" and the like.
std::string studio_picture_path(StudioKind kind, StudioPicture which);
// "studio_faceplate_Fluxa" / "studio_bg_ZororuExo": the texture's name.
std::string studio_texture_name(StudioKind kind, StudioPicture which);

// Our own picture of the kind (the copy built into the program).
platform::RgbaImage builtin_studio_picture(StudioKind kind, StudioPicture which);

enum class PictureSource : std::uint8_t { File, ParentFolderFile, BuiltIn };
struct LoadedPicture {
    platform::RgbaImage image;
    PictureSource source = PictureSource::BuiltIn;
};
// The lookup order: the file at the path (relative to `root`), then "../" + the path, then the
// built-in picture. Bytes that are read but do not decode fall back to the built-in picture.
LoadedPicture load_studio_picture(StudioKind kind, StudioPicture which, const std::filesystem::path& root = {});

// Both pictures of a kind, made by a worker.
struct StudioPictureJob {
    std::mutex lock;
    bool done = false;
    platform::RgbaImage faceplate, background;
};

// The OpenGL upload (null without a current context).
void* gl_texture_upload(const platform::RgbaImage& image);

// Makes sure the kind's two textures exist in `panel`: a stored texture is never reloaded; when
// none can be made, the next call tries the upload again (the decoded picture is kept meanwhile).
// The pictures are read or drawn on a worker (on the calling thread with `wait_for_pictures`),
// so the first frames show the plain fills; without any way to make textures nothing is made.
void ensure_studio_textures(StudioPanelState& panel, StudioKind kind);

}  // namespace lyrabox::ui
