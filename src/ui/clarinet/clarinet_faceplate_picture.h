// The clarinet faceplate picture ("clarinet_faceplate"), drawn by our own code: a dark graphite
// panel with the studio's name and four register lamps, a grenadilla clarinet with silver keywork
// in a lit window, its holes and keys named, three knobs and the corner screws. A file
// "assets/textures/clarinet_faceplate.jpg" replaces it (see winds/faceplate.h).
#pragma once

#include "platform/image.h"

namespace lyrabox::ui::clarinet {

inline constexpr int kFaceplateWidth = 1376;
inline constexpr int kFaceplateHeight = 768;

// The picture at any size (the layout scales with the size).
platform::RgbaImage make_clarinet_faceplate(int width = kFaceplateWidth, int height = kFaceplateHeight);
// The full-size picture, made once for the run.
const platform::RgbaImage& clarinet_faceplate_image();

}  // namespace lyrabox::ui::clarinet
