// Pictures made off the GUI thread: a worker paints them, the GUI thread takes them once they are
// done and uploads them as textures. The job is shared, so a view that goes away leaves the
// worker nothing dangling.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/image.h"

namespace lyrabox::ui {

class PictureJob {
public:
    using Make = std::function<std::vector<platform::RgbaImage>()>;

    // Starts `make` on a detached worker (or runs it here when no thread can be had).
    static std::shared_ptr<PictureJob> start(Make make);

    // The pictures once the worker is done, handed out once; none before that or after.
    std::optional<std::vector<platform::RgbaImage>> take();

private:
    void finish(std::vector<platform::RgbaImage> pictures);

    std::mutex lock_;
    bool done_ = false;
    bool taken_ = false;
    std::vector<platform::RgbaImage> pictures_;
};

// A GL texture of the picture as a draw-list handle; null without a GPU.
void* upload_picture(const platform::RgbaImage& image);
// Frees a handle upload_picture made (null is ignored).
void free_picture(void* texture);

}  // namespace lyrabox::ui
