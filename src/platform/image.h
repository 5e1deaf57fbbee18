// RGBA images: decoding PNG/JPEG with stb_image, and uploading to OpenGL textures.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace lyrabox::platform {

struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // width * height * 4, rows top to bottom
};

std::optional<RgbaImage> decode_image(std::span<const uint8_t> bytes);
std::optional<RgbaImage> load_image_file(const std::string& path);
bool write_png(const std::string& path, const RgbaImage& image);

// Whether a GL context is current, so textures can be made.
bool can_upload_textures();

// GL texture name for the image (linear filtering, clamped); 0 when no GL context is current.
unsigned upload_texture(const RgbaImage& image);
void free_texture(unsigned texture);

}  // namespace lyrabox::platform
