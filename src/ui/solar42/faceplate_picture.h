// The Solar 42 faceplate picture ("solar42_faceplate"): our own drawing of the instrument's panel
// at 1376 x 768 (brushed graphite between walnut cheeks, the printed legends and frames, the
// twelve steel touch plates, the rubber unit pads and their hold buttons, dial scales, sockets and
// bezels), over which the editor draws its live controls. A readable picture file of the same name
// under the textures folder, or the one above it, is used instead.
#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

#include "platform/image.h"
#include "ui/solar42/solar42_editor_state.h"

namespace lyrabox::ui {

inline constexpr int kFaceplatePictureWidth = 1376;
inline constexpr int kFaceplatePictureHeight = 768;
inline constexpr std::string_view kFaceplatePictureFile = "solar42_faceplate.jpg";

// Our own picture at `width` x `height` (any size; the layout is in fractions).
platform::RgbaImage solar42_faceplate_picture(int width = kFaceplatePictureWidth, int height = kFaceplatePictureHeight);

// The picture to show: the first folder's "solar42_faceplate.jpg" that decodes, else our own.
platform::RgbaImage solar42_faceplate_image(const std::vector<std::filesystem::path>& folders);

// Fills `faceplate_texture` the first time the faceplate is shown: the picture is made on a worker
// and uploaded once it is done, so the first frames draw the painted panel. Without a GPU nothing
// is made (the painted panel stays).
void load_solar42_faceplate(Solar42EditorState& editor, const std::vector<std::filesystem::path>& folders);
// The same, waiting for the picture (screenshots).
void load_solar42_faceplate_now(Solar42EditorState& editor, const std::vector<std::filesystem::path>& folders);

}  // namespace lyrabox::ui
