// Opens the real shell window, draws an icon label and a button for a few frames, then checks the
// saved screenshot has more than a handful of colours.
#include <imgui.h>

#include <cstdio>
#include <set>

#include "platform/fonts.h"
#include "platform/gui_shell.h"
#include "platform/image.h"

using namespace lyrabox::platform;

namespace {
class SmokeApp : public ShellApp {
public:
    // Runs only when the factory lambda in main is called, so the fonts are built while
    // run_gui_shell is at work and not before it.
    SmokeApp() {
        const float sizes[] = {16.0f};
        fonts_.build(sizes);
    }
    void update(ShellFrame& frame) override {
        ImGui::SetNextWindowPos(ImVec2(20, 20));
        ImGui::Begin("Smoke");
        // U+E6C8 lies in the private use area, so the icon shows only if the loaded fonts carry a
        // glyph for it.
        ImGui::TextUnformatted("\xee\x9b\x88 Lyrabox");  // U+E6C8
        ImGui::Button("Play");
        ImGui::End();
        frame.drag_areas = {ShellFrame::Rect{0, 0, 200, 24}};
    }

private:
    FontSet fonts_;
};
}  // namespace

int main(int argc, char** argv) {
    // Exit code 2 means a missing argument, 1 a failed run or check, 0 a pass.
    if (argc < 2) return 2;
    WindowOptions opt;
    opt.app_name = "smoke";
    opt.title = "Window smoke";
    opt.width = 640;
    opt.height = 400;
    opt.min_width = 320;
    opt.min_height = 200;
    auto err = run_gui_shell(opt, [](CreationContext&) { return std::unique_ptr<ShellApp>(new SmokeApp()); });
    if (err) {
        std::fprintf(stderr, "shell failed: %s\n", err->c_str());
        return 1;
    }
    auto shot = load_image_file(argv[1]);
    if (!shot) {
        std::fprintf(stderr, "no screenshot\n");
        return 1;
    }
    std::set<uint32_t> colours;
    // Testing i + 3 instead of size - 3 keeps an empty image from wrapping around, and skips a
    // trailing partial pixel. The fourth byte is left out of the key, so bytes 1, 2, 3, 255 count
    // as 0x010203.
    for (size_t i = 0; i + 3 < shot->pixels.size(); i += 4)
        colours.insert(uint32_t(shot->pixels[i]) << 16 | uint32_t(shot->pixels[i + 1]) << 8 | shot->pixels[i + 2]);
    std::printf("screenshot %dx%d, %zu colours\n", shot->width, shot->height, colours.size());
    // Nine distinct colours is the lowest passing count. A window that shows only its background
    // gives one and fails.
    return colours.size() > 8 ? 0 : 1;
}
