#include "ui/studio/studio_pictures.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

#include "ui/studio/studio_tables.h"

namespace lyrabox::ui {
namespace {

std::optional<std::vector<std::uint8_t>> read_bytes(const std::filesystem::path& p) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(p, ec)) return std::nullopt;
    std::ifstream in(p, std::ios::binary);
    if (!in) return std::nullopt;
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

std::string studio_picture_path(StudioKind kind, StudioPicture which) {
    return "assets/textures/" + std::string(studio_picture_base(kind)) +
           (which == StudioPicture::Faceplate ? "_faceplate.jpg" : "_background.jpg");
}

std::string studio_texture_name(StudioKind kind, StudioPicture which) {
    return (which == StudioPicture::Faceplate ? "studio_faceplate_" : "studio_bg_") +
           std::string(studio_debug_name(kind));
}

LoadedPicture load_studio_picture(StudioKind kind, StudioPicture which, const std::filesystem::path& root) {
    const std::filesystem::path rel = studio_picture_path(kind, which);
    const std::filesystem::path here = root.empty() ? rel : root / rel;
    const std::filesystem::path up = root.empty() ? std::filesystem::path("..") / rel : root / ".." / rel;
    std::optional<std::vector<std::uint8_t>> bytes = read_bytes(here);
    PictureSource source = PictureSource::File;
    if (!bytes) {
        bytes = read_bytes(up);
        source = PictureSource::ParentFolderFile;
    }
    if (bytes) {
        if (auto img = platform::decode_image(*bytes)) return {std::move(*img), source};
    }
    return {builtin_studio_picture(kind, which), PictureSource::BuiltIn};
}

void* gl_texture_upload(const platform::RgbaImage& image) {
    const unsigned tex = platform::upload_texture(image);
    return tex == 0 ? nullptr : reinterpret_cast<void*>(static_cast<std::uintptr_t>(tex));
}

void ensure_studio_textures(StudioPanelState& panel, StudioKind kind) {
    const auto k = static_cast<std::uint8_t>(kind);
    auto ensure = [&](std::map<std::uint8_t, void*>& textures, StudioPicture which) {
        if (textures.count(k)) return;
        const auto key = std::make_pair(k, static_cast<std::uint8_t>(which));
        auto it = panel.pending_pictures.find(key);
        if (it == panel.pending_pictures.end())
            it = panel.pending_pictures.emplace(key, load_studio_picture(kind, which, panel.picture_root).image).first;
        if (it->second.width <= 0 || it->second.height <= 0) {
            panel.pending_pictures.erase(it);  // nothing usable: try the whole load again next time
            return;
        }
        void* tex = panel.upload ? panel.upload(it->second) : gl_texture_upload(it->second);
        if (!tex) return;
        textures[k] = tex;
        panel.pending_pictures.erase(it);
    };
    ensure(panel.faceplate_textures, StudioPicture::Faceplate);
    ensure(panel.background_textures, StudioPicture::Background);
}

}  // namespace lyrabox::ui
