// The program's own 32 x 32 window icon, drawn in code.
#pragma once

#include "platform/image.h"

namespace lyrabox::ui {

platform::RgbaImage app_icon_image();

}  // namespace lyrabox::ui
