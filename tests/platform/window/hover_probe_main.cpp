// Under a real X server (Xvfb), hover and tooltips must follow a pointer that only moves: xdotool
// moves it over a button (no button event at all), then out of the window. Exit code 0 when the
// button was hovered with its tooltip shown, and nothing stayed hovered once the pointer left.
#include <SDL.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <cfloat>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/gui_shell.h"

using namespace lyrabox::platform;

namespace {

// Milliseconds after the first frame (the swap may not wait, so frames don't count time).
constexpr Uint32 kMoveInAt = 500;    // once the window is mapped
constexpr Uint32 kMoveOutAt = 2000;  // out of the window
constexpr Uint32 kEndAt = 3000;
constexpr Uint32 kSettle = 300;      // for the X server's events to arrive

struct Result {
    bool hovered_in = false;
    bool tooltip_in = false;
    bool hovered_after_leaving = false;
    ImVec2 pos_after_leaving{0, 0};
};

void move_pointer(int x, int y) {
    const std::string cmd = "xdotool mousemove " + std::to_string(x) + " " + std::to_string(y);
    if (std::system(cmd.c_str()) != 0) std::fprintf(stderr, "xdotool failed: %s\n", cmd.c_str());
}

class HoverProbe : public ShellApp {
public:
    explicit HoverProbe(Result& r) : r_(r) {}
    void update(ShellFrame& frame) override {
        ImGui::SetNextWindowPos(ImVec2(40, 40));
        ImGui::SetNextWindowSize(ImVec2(300, 200));
        ImGui::Begin("probe", nullptr, ImGuiWindowFlags_NoDecoration);
        ImGui::Button("Target", ImVec2(200, 100));
        const bool hovered = ImGui::IsItemHovered();
        if (hovered) ImGui::SetTooltip("tip");
        const ImVec2 centre((ImGui::GetItemRectMin().x + ImGui::GetItemRectMax().x) * 0.5f,
                            (ImGui::GetItemRectMin().y + ImGui::GetItemRectMax().y) * 0.5f);
        ImGui::End();

        int wx = 0, wy = 0, ww = 0, wh = 0;
        SDL_Window* win = SDL_GL_GetCurrentWindow();
        SDL_GetWindowPosition(win, &wx, &wy);
        SDL_GetWindowSize(win, &ww, &wh);
        if (start_ == 0) start_ = SDL_GetTicks();
        const Uint32 t = SDL_GetTicks() - start_;
        // Two small moves, as a hand makes them; no click anywhere.
        if (step_ == 0 && t >= kMoveInAt) {
            move_pointer(wx + int(centre.x) - 5, wy + int(centre.y) - 5);
            move_pointer(wx + int(centre.x), wy + int(centre.y));
            ++step_;
        }
        if (step_ == 1 && t >= kMoveInAt + kSettle && t < kMoveOutAt) {
            r_.hovered_in |= hovered;
            if (ImGuiWindow* tip = ImGui::FindWindowByName("##Tooltip_00")) r_.tooltip_in |= tip->Active;
        }
        if (step_ == 1 && t >= kMoveOutAt) {
            move_pointer(wx + ww / 2, wy + wh + 40);  // below the window
            ++step_;
        }
        if (step_ == 2 && t >= kMoveOutAt + kSettle) {
            r_.hovered_after_leaving |= hovered;
            r_.pos_after_leaving = ImGui::GetIO().MousePos;
        }
        if (t >= kEndAt) frame.close = true;
        SDL_Delay(5);
    }

private:
    Result& r_;
    Uint32 start_ = 0;
    int step_ = 0;
};

}  // namespace

int main() {
    WindowOptions opt;
    opt.app_name = "hover";
    opt.title = "Hover probe";
    opt.width = 640;
    opt.height = 400;
    opt.min_width = 320;
    opt.min_height = 200;
    Result r;
    auto err = run_gui_shell(opt, [&](CreationContext&) { return std::unique_ptr<ShellApp>(new HoverProbe(r)); });
    if (err) {
        std::fprintf(stderr, "shell failed: %s\n", err->c_str());
        return 1;
    }
    std::printf("hovered %d, tooltip %d, hovered after leaving %d, pointer after leaving (%g, %g)\n", r.hovered_in,
                r.tooltip_in, r.hovered_after_leaving, double(r.pos_after_leaving.x), double(r.pos_after_leaving.y));
    const bool left = !r.hovered_after_leaving && r.pos_after_leaving.x == -FLT_MAX;
    return r.hovered_in && r.tooltip_in && left ? 0 : 1;
}
