// The splash's two pictures, drawn by our own code: the square logo ("splash_logo") and the small
// icon ("splash_icon", the window icon). A PNG or JPEG of the same name under "assets/textures/"
// replaces either.
#pragma once

#include <filesystem>
#include <string_view>

#include "platform/image.h"

namespace lyrabox::ui {

platform::RgbaImage splash_logo_image();  // 256 x 256

// The picture called `name` ("splash_logo" or "splash_icon"): the first readable
// "<assets>/<name>.png" or ".jpg", else our own.
platform::RgbaImage splash_picture(std::string_view name,
                                   const std::filesystem::path& assets = "assets/textures");

}  // namespace lyrabox::ui
