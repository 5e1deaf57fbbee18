// Our own faceplate pictures, drawn from the same layout tables as the controls: a chassis in the
// studio's skin colours with its name plate and screws, recessed sections with engraved titles,
// screens and meter faces, and under every control what the hardware would show there (knob
// bodies and scales, fader slots, pad rubbers, switch captions, wheel wells, the Sazra's neck and
// frets, the Riffer's grille cloth).
#pragma once

#include <string_view>
#include <vector>

#include "platform/image.h"
#include "project/enums.h"
#include "ui/studio/studio_tables.h"

namespace lyrabox::ui {

inline constexpr int kFaceplatePictureWidth = 1280;
inline constexpr int kFaceplatePictureHeight = 720;
inline constexpr int kBackgroundPictureWidth = 1024;
inline constexpr int kBackgroundPictureHeight = 288;

platform::RgbaImage faceplate_picture(StudioKind kind, const StudioSkin& skin, int width = kFaceplatePictureWidth,
                                      int height = kFaceplatePictureHeight);
platform::RgbaImage background_picture(const StudioSkin& skin, int width = kBackgroundPictureWidth,
                                       int height = kBackgroundPictureHeight);

// The engraved sections of a faceplate, in fractions of the picture.
struct FaceplateSection {
    std::string_view title;
    float x0, y0, x1, y1;
};
std::vector<FaceplateSection> faceplate_sections(StudioKind kind);

}  // namespace lyrabox::ui
