// Headless ImGui for view tests: a context with no window, scripted per-frame input, and helpers
// for the three-frame click that ImGui 1.86's state-based input needs.
#pragma once

#include <imgui.h>

#include <functional>
#include <string>

namespace testkit {

class HeadlessImGui {
public:
    explicit HeadlessImGui(float width = 1280.0f, float height = 880.0f) {
        ctx_ = ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.LogFilename = nullptr;
        io.DisplaySize = ImVec2(width, height);
        io.DeltaTime = 1.0f / 60.0f;
        // As the OpenGL 3 renderer does: a draw list may pass 65,536 vertices (a zoomed-out song).
        io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
        for (int k = 0; k < ImGuiKey_COUNT; ++k) io.KeyMap[k] = k;  // ImGuiKey_X indexes KeysDown directly
        unsigned char* px = nullptr;
        int w = 0, h = 0;
        io.Fonts->GetTexDataAsRGBA32(&px, &w, &h);
    }
    ~HeadlessImGui() { ImGui::DestroyContext(ctx_); }
    HeadlessImGui(const HeadlessImGui&) = delete;
    HeadlessImGui& operator=(const HeadlessImGui&) = delete;

    ImGuiIO& io() { return ImGui::GetIO(); }

    // Runs one frame of `draw` with the input state currently set.
    void frame(const std::function<void()>& draw) {
        ImGui::NewFrame();
        draw();
        ImGui::Render();
    }

    void move_mouse(float x, float y) { io().MousePos = ImVec2(x, y); }

    // Press and release at (x, y) over three frames; `draw` runs in each.
    void click(float x, float y, const std::function<void()>& draw, int button = 0) {
        move_mouse(x, y);
        frame(draw);
        io().MouseDown[button] = true;
        frame(draw);
        io().MouseDown[button] = false;
        frame(draw);
    }

    // Holds ImGuiKey `key` down for one frame, then releases it in the next.
    void tap_key(int key, const std::function<void()>& draw) {
        io().KeysDown[key] = true;
        frame(draw);
        io().KeysDown[key] = false;
        frame(draw);
    }

    void type_text(const std::string& utf8, const std::function<void()>& draw) {
        io().AddInputCharactersUTF8(utf8.c_str());
        frame(draw);
    }

private:
    ImGuiContext* ctx_ = nullptr;
};

}  // namespace testkit
