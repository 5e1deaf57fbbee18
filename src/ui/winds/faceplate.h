// The faceplate pictures of the wind editors: where the picture comes from (a file of its name
// under "assets/textures/", then the same under "../", else our own picture), how it is fitted
// into the faceplate area, and what the area paints.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>

#include "platform/image.h"
#include "ui/paint/shapes.h"
#include "ui/winds/wind_editor_host.h"

namespace lyrabox::ui::winds {

inline constexpr float kFaceplateMinWidth = 400.0f;
inline constexpr float kFaceplateHeight = 250.0f;

// The picture file of `file_name`: the first of <root>/assets/textures/<file_name> and
// <root>/../assets/textures/<file_name> that exists, when it decodes.
std::optional<platform::RgbaImage> faceplate_file(std::string_view file_name, const std::filesystem::path& root);

// The picture of `file_name` ("flute_faceplate.jpg"): the first of
// <root>/assets/textures/<file_name> and <root>/../assets/textures/<file_name> that reads and
// decodes, else `own`.
platform::RgbaImage faceplate_picture(std::string_view file_name, const platform::RgbaImage& own,
                                      const std::filesystem::path& root);

// The picture uploaded as a texture; none when no texture can be made (the caller tries again on
// a later frame). `own` is asked only when no file serves.
std::optional<unsigned> load_faceplate_texture(std::string_view file_name,
                                               const std::function<const platform::RgbaImage&()>& own,
                                               const WindEditorHost& host);

// The 16:9 picture inside the area, 8 points in from its edges and centred.
Rect2 faceplate_picture_rect(Rect2 area);

struct FaceplateLook {
    Rgba canvas;
    Rgba accent;
    Rgba border{38, 48, 62, 255};
    std::string_view placeholder;  // "Flute Hardware Faceplate"
};

// Background, border, and the picture with its accent outline, or the placeholder text.
ShapeList faceplate_shapes(Rect2 area, const FaceplateLook& look, std::optional<unsigned> texture);

}  // namespace lyrabox::ui::winds
