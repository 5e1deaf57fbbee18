// The application in a real offscreen window with unsaved edits: a close request on the second
// frame must open the centred "Unsaved Changes" dialog and keep the window; the screenshot taken
// while it shows must hold the dialog's frame in the middle of the screen.
#include <imgui.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>

#include "platform/gui_shell.h"
#include "platform/image.h"
#include "ui/shell/studio_app.h"

using namespace lyrabox;

namespace {

struct Seen {
    bool cancelled = false;
    bool dialog = false;
};

class CloseProbe final : public platform::ShellApp {
public:
    CloseProbe(platform::CreationContext& ctx, Seen& seen, long exit_after) : seen_(seen), exit_after_(exit_after) {
        auto env = ui::default_environment();
        env.skip_splash = true;
        app_ = std::make_unique<ui::StudioApp>(ctx, std::move(env));
    }
    void update(platform::ShellFrame& frame) override {
        if (frame_no_ == 1) {
            app_->project.modified = true;  // an edit not saved yet
            frame.close_requested = true;   // and the window's close button
        }
        if (frame_no_ >= exit_after_) app_->project.modified = false;  // let the run end
        app_->update(frame);
        if (frame_no_ == 1) seen_.cancelled = frame.cancel_close;
        if (frame_no_ + 1 == exit_after_) seen_.dialog = app_->close_dialog_open;
        ++frame_no_;
    }

private:
    Seen& seen_;
    long exit_after_;
    long frame_no_ = 0;
    std::unique_ptr<ui::StudioApp> app_;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    const char* n = std::getenv("LYRABOX_EXIT_AFTER_FRAMES");
    const long exit_after = n ? std::strtol(n, nullptr, 10) : 8;
    Seen seen;
    platform::WindowOptions options;
    options.app_name = "Quorvane";
    options.title = "Quorvane";
    auto err = platform::run_gui_shell(options, [&](platform::CreationContext& ctx) {
        return std::make_unique<CloseProbe>(ctx, seen, exit_after);
    });
    if (err) {
        std::fprintf(stderr, "shell: %s\n", err->c_str());
        return 1;
    }
    if (!seen.cancelled || !seen.dialog) {
        std::fprintf(stderr, "close not turned into the dialog (cancelled %d, open %d)\n", seen.cancelled, seen.dialog);
        return 1;
    }
    auto img = platform::load_image_file(argv[1]);
    if (!img) {
        std::fprintf(stderr, "no screenshot\n");
        return 1;
    }
    // The dialog's window frame: a box around the centre whose colours differ from the panel behind.
    std::set<std::uint32_t> colours;
    const int cx = img->width / 2, cy = img->height / 2;
    for (int y = cy - 60; y < cy + 60; ++y)
        for (int x = cx - 200; x < cx + 200; ++x) {
            const auto* p = &img->pixels[(std::size_t(y) * std::size_t(img->width) + std::size_t(x)) * 4];
            colours.insert(std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2]);
        }
    if (colours.size() < 20) {
        std::fprintf(stderr, "the middle of the screenshot is nearly blank (%zu colours)\n", colours.size());
        return 1;
    }
    return 0;
}
