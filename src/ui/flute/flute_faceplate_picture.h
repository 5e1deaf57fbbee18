// The flute faceplate picture ("flute_faceplate"), drawn by our own code: a brushed graphite panel
// with the studio's name, a silver concert flute in a lit window with its keys named by the notes
// they finger, three knobs and the corner screws. A file "assets/textures/flute_faceplate.jpg"
// replaces it (see winds/faceplate.h).
#pragma once

#include "platform/image.h"

namespace lyrabox::ui::flute {

inline constexpr int kFaceplateWidth = 1920;
inline constexpr int kFaceplateHeight = 1080;

// The picture at any size (the layout scales with the width).
platform::RgbaImage make_flute_faceplate(int width = kFaceplateWidth, int height = kFaceplateHeight);
// The full-size picture, made once for the run.
const platform::RgbaImage& flute_faceplate_image();

}  // namespace lyrabox::ui::flute
