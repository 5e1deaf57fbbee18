/*
 * Finds each studio's two pictures and turns them into textures over several calls.
 * ensure_studio_textures starts a worker, returns while that is busy, and on a later call moves
 * the finished images into pending_pictures and uploads them from there. The worker shares nothing
 * with the GUI thread but the job, whose lock guards the images and the done flag. A picture stays
 * pending until its upload succeeds, so a failed upload does not cost another load.
 */
#include "ui/studio/studio_pictures.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "ui/studio/studio_tables.h"

namespace lyrabox::ui {
namespace {

// Gives nothing for a missing path, a folder or a file that cannot be opened. An empty file still
// counts as read and yields an empty vector, which then goes to the decoder. The error_code
// overload reports a failed lookup without throwing.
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
    // With a root the parent is reached through it, as in root/../assets/textures; without one it
    // is relative to the working directory.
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

// The texture number itself is carried in the pointer, so the result is a handle and must not be
// dereferenced. OpenGL reserves 0 for no texture, which maps to null.
void* gl_texture_upload(const platform::RgbaImage& image) {
    const unsigned tex = platform::upload_texture(image);
    return tex == 0 ? nullptr : reinterpret_cast<void*>(static_cast<std::uintptr_t>(tex));
}

namespace {

// Our own pictures take a moment to draw, so a worker reads or draws both pictures of a kind
// and the GUI thread uploads them once they are there.
void make_pictures(StudioPictureJob& job, StudioKind kind, const std::filesystem::path& root) {
    LoadedPicture face = load_studio_picture(kind, StudioPicture::Faceplate, root);
    LoadedPicture back = load_studio_picture(kind, StudioPicture::Background, root);
    std::lock_guard<std::mutex> g(job.lock);
    job.faceplate = std::move(face.image);
    job.background = std::move(back.image);
    job.done = true;
}

}  // namespace

// Meant to be called again until both textures exist; a call that finds them both returns at once.
void ensure_studio_textures(StudioPanelState& panel, StudioKind kind) {
    const auto k = static_cast<std::uint8_t>(kind);
    const auto face_key = std::make_pair(k, static_cast<std::uint8_t>(StudioPicture::Faceplate));
    const auto back_key = std::make_pair(k, static_cast<std::uint8_t>(StudioPicture::Background));
    const bool need_face = !panel.faceplate_textures.count(k), need_back = !panel.background_textures.count(k);
    if (!need_face && !need_back) return;
    // True when each missing texture already has its decoded picture, as after a failed upload;
    // loading is then skipped.
    const bool have = (!need_face || panel.pending_pictures.count(face_key)) && (!need_back || panel.pending_pictures.count(back_key));
    if (!have) {
        // Without a way to make textures there is nothing to draw the pictures for.
        if (!panel.upload && !platform::can_upload_textures()) return;
        if (panel.wait_for_pictures) {
            if (need_face) panel.pending_pictures[face_key] = load_studio_picture(kind, StudioPicture::Faceplate, panel.picture_root).image;
            if (need_back) panel.pending_pictures[back_key] = load_studio_picture(kind, StudioPicture::Background, panel.picture_root).image;
        } else {
            auto& job = panel.picture_jobs[k];
            // The job stays in the map while it runs, so repeated calls do not start a second
            // worker for the kind.
            if (!job) {
                job = std::make_shared<StudioPictureJob>();
                try {
                    // The thread owns a share of the job and its own copy of the root. It does not
                    // touch `panel`, so it may outlive it.
                    std::thread([job, kind, root = panel.picture_root] { make_pictures(*job, kind, root); }).detach();
                } catch (const std::system_error&) {
                    // When no thread can be started the work is done here; `done` is then set and
                    // the code below collects the images in this same call.
                    make_pictures(*job, kind, panel.picture_root);
                }
            }
            {
                // The inner block releases the lock before the job is erased, since the erase may
                // destroy the mutex with the last share of the job.
                std::lock_guard<std::mutex> g(job->lock);
                if (!job->done) return;
                if (need_face) panel.pending_pictures[face_key] = std::move(job->faceplate);
                if (need_back) panel.pending_pictures[back_key] = std::move(job->background);
            }
            // Leaves `job` dangling; it must not be used after this.
            panel.picture_jobs.erase(k);
        }
    }
    // Handles each picture on its own, so one can be stored while the other stays pending for the
    // next call.
    auto upload = [&](std::map<std::uint8_t, void*>& textures, std::pair<std::uint8_t, std::uint8_t> key) {
        auto it = panel.pending_pictures.find(key);
        if (textures.count(k) || it == panel.pending_pictures.end()) return;
        if (it->second.width <= 0 || it->second.height <= 0) {
            panel.pending_pictures.erase(it);  // nothing usable: try the whole load again next time
            return;
        }
        void* tex = panel.upload ? panel.upload(it->second) : gl_texture_upload(it->second);
        if (!tex) return;
        textures[k] = tex;
        panel.pending_pictures.erase(it);
    };
    upload(panel.faceplate_textures, face_key);
    upload(panel.background_textures, back_key);
}

}  // namespace lyrabox::ui
