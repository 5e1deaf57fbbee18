/*
 * Passes pictures from a worker to one taker: finish stores them and raises done_ under the lock,
 * and take tests and empties the same fields under it, so a caller can poll without waiting for
 * the painting.
 */
#include "ui/paint/picture_job.h"

#include <cstdint>
#include <system_error>
#include <thread>

namespace lyrabox::ui {

std::shared_ptr<PictureJob> PictureJob::start(Make make) {
    auto job = std::make_shared<PictureJob>();
    try {
        std::thread([job, make = std::move(make)] { job->finish(make()); }).detach();
    } catch (const std::system_error&) {
        job->finish(make());
    }
    return job;
}

void PictureJob::finish(std::vector<platform::RgbaImage> pictures) {
    std::lock_guard<std::mutex> g(lock_);
    pictures_ = std::move(pictures);
    done_ = true;
}

std::optional<std::vector<platform::RgbaImage>> PictureJob::take() {
    std::lock_guard<std::mutex> g(lock_);
    if (!done_ || taken_) return std::nullopt;
    taken_ = true;
    return std::move(pictures_);
}

void* upload_picture(const platform::RgbaImage& image) {
    if (!platform::can_upload_textures()) return nullptr;
    const unsigned tex = platform::upload_texture(image);
    // The handle is the texture number widened to a pointer, never an address to follow; number 0
    // becomes null, which free_picture skips.
    return reinterpret_cast<void*>(static_cast<std::uintptr_t>(tex));
}

void free_picture(void* texture) {
    if (texture) platform::free_texture(unsigned(reinterpret_cast<std::uintptr_t>(texture)));
}

}  // namespace lyrabox::ui
