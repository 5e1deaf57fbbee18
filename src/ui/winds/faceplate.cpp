/*
 * A picture file is looked up on disk and decoded, with the editor's own picture as the fallback.
 * The result is uploaded through the host, and the texture number that comes back makes the shape
 * list show the picture instead of the placeholder.
 */
#include "ui/winds/faceplate.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace lyrabox::ui::winds {

std::optional<platform::RgbaImage> faceplate_file(std::string_view file_name, const std::filesystem::path& root) {
    const std::filesystem::path rel = std::filesystem::path("assets") / "textures" / std::string(file_name);
    // The first regular file found settles the search, even when it fails to decode. The error
    // code keeps a failed lookup from throwing, so the loop just moves on.
    for (const std::filesystem::path& p : {root / rel, root / ".." / rel}) {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(p, ec)) continue;
        auto img = platform::load_image_file(p.string());
        if (img && img->width > 0 && img->height > 0) return img;
        return std::nullopt;  // read but not a picture: our own picture serves
    }
    return std::nullopt;
}

platform::RgbaImage faceplate_picture(std::string_view file_name, const platform::RgbaImage& own,
                                      const std::filesystem::path& root) {
    if (auto img = faceplate_file(file_name, root)) return std::move(*img);
    return own;
}

std::optional<unsigned> load_faceplate_texture(std::string_view file_name,
                                               const std::function<const platform::RgbaImage&()>& own,
                                               const WindEditorHost& host) {
    // Checked first, so that no file is read or decoded when there is nothing to upload it with.
    if (!host.upload_texture) return std::nullopt;
    const std::optional<platform::RgbaImage> file = faceplate_file(file_name, host.asset_root);
    const unsigned tex = host.upload_texture(file ? *file : own());
    // The host's texture number 0 counts as a failed upload.
    if (tex == 0) return std::nullopt;
    return tex;
}

Rect2 faceplate_picture_rect(Rect2 area) {
    // The tighter side sets the size. An area of 400 by 250 allows 384 by width and 416 by height,
    // so the picture is 384 by 216. Areas under 16 points collapse to zero size, not a negative
    // one.
    const float w = std::max(std::min(area.width() - 16.0f, (area.height() - 16.0f) * 16.0f / 9.0f), 0.0f);
    const float h = w * 9.0f / 16.0f;
    const float cx = (area.x0 + area.x1) * 0.5f, cy = (area.y0 + area.y1) * 0.5f;
    return {cx - w * 0.5f, cy - h * 0.5f, cx + w * 0.5f, cy + h * 0.5f};
}

ShapeList faceplate_shapes(Rect2 area, const FaceplateLook& look, std::optional<unsigned> texture) {
    ShapeList list;
    list.rect(area, look.canvas, 8.0f, "faceplate.background");
    list.rect_outline(area, look.border, 1.0f, 8.0f, "faceplate.border");
    const Rgba halo{look.accent.r, look.accent.g, look.accent.b, 120};
    if (texture) {
        const Rect2 r = faceplate_picture_rect(area);
        // The texture number travels in the pointer itself, widened to pointer size first; it is
        // not an address to read.
        list.image(reinterpret_cast<void*>(static_cast<std::intptr_t>(*texture)), r, {0, 0}, {1, 1},
                   {255, 255, 255, 255}, "faceplate.picture");
        list.rect_outline(r, halo, 1.5f, 4.0f, "faceplate.picture_outline");
    } else {
        const Point2 size = text_size(look.placeholder, 16.0f);
        list.text({(area.x0 + area.x1 - size.x) * 0.5f, (area.y0 + area.y1 - size.y) * 0.5f}, look.placeholder,
                  look.accent, 16.0f, "faceplate.placeholder");
    }
    return list;
}

}  // namespace lyrabox::ui::winds
