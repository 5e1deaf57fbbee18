/*
 * Turns encoded image bytes into packed four-channel pixels, writes such pixels out as PNG, and
 * hands them to OpenGL as textures. Loading from a path reads the whole file and goes through the
 * same decoder as bytes in memory. Decoding and writing need no GL context, while making and
 * deleting a texture do nothing unless one is current on the calling thread.
 */
#include "platform/image.h"

#include <SDL.h>
#include <SDL_opengl.h>
#include <stb_image.h>
#include <stb_image_write.h>

#include <cstdio>
#include <fstream>
#include <iterator>

namespace lyrabox::platform {

std::optional<RgbaImage> decode_image(std::span<const uint8_t> bytes) {
    // The 64 MiB cap also keeps the size within the `int` that stb_image takes below.
    if (bytes.empty() || bytes.size() > 64u * 1024 * 1024) return std::nullopt;
    int w = 0, h = 0, n = 0;
    // The final 4 forces four channels whatever the source has, so the copy below can count on
    // width * height * 4 bytes.
    unsigned char* px = stbi_load_from_memory(bytes.data(), int(bytes.size()), &w, &h, &n, 4);
    if (!px) return std::nullopt;
    RgbaImage img;
    img.width = w;
    img.height = h;
    img.pixels.assign(px, px + size_t(w) * size_t(h) * 4);
    stbi_image_free(px);
    return img;
}

std::optional<RgbaImage> load_image_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return decode_image(bytes);
}

bool write_png(const std::string& path, const RgbaImage& image) {
    if (image.width <= 0 || image.height <= 0) return false;
    return stbi_write_png(path.c_str(), image.width, image.height, 4, image.pixels.data(), image.width * 4) != 0;
}

bool can_upload_textures() { return SDL_GL_GetCurrentContext() != nullptr; }

unsigned upload_texture(const RgbaImage& image) {
    if (!SDL_GL_GetCurrentContext() || image.width <= 0 || image.height <= 0) return 0;
    GLuint tex = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    // OpenGL's default minifying filter expects mipmaps; with only level 0 uploaded, the texture
    // would be incomplete without this.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 image.pixels.data());
    return tex;
}

void free_texture(unsigned texture) {
    // 0 is what a refused upload returns, so such a result can be passed here.
    if (texture != 0 && SDL_GL_GetCurrentContext()) {
        GLuint t = texture;
        glDeleteTextures(1, &t);
    }
}

}  // namespace lyrabox::platform
