// The GUI shell: one frameless SDL2 window with an OpenGL 3.3 core context and Dear ImGui on top,
// an event loop that calls the application object once per frame, and the window commands
// (close, cancel close, minimise, maximise) and the drag area the application asks for.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/image.h"

struct ImGuiContext;

namespace lyrabox::platform {

struct WindowOptions {
    std::string app_name;
    std::string title;
    int width = 1280;
    int height = 880;
    int min_width = 1024;
    int min_height = 700;
    bool decorated = false;
    std::optional<RgbaImage> icon;
};

// One raw keyboard event as the OS delivered it during the frame: a press and its release in
// the same frame are both seen, and OS key repeat shows as further presses with `repeat` set.
struct KeyEvent {
    int32_t keycode = 0;   // SDL_Keycode
    int32_t scancode = 0;  // SDL_Scancode
    bool pressed = false;
    bool repeat = false;
    uint16_t mods = 0;     // SDL_Keymod
};

// What one frame hands the application, and what the application asks of the window.
struct ShellFrame {
    // Input of this frame.
    std::vector<KeyEvent> key_events;
    bool close_requested = false;  // close button, Alt+F4, or an earlier `close` command
    bool terminate_requested = false;  // SIGTERM arrived: save what is modified and end
    bool maximized = false;
    bool minimized = false;
    double time_seconds = 0.0;     // monotonic clock since start

    // Commands back to the window.
    bool close = false;            // close the window (arrives as close_requested next frame)
    bool cancel_close = false;     // keep the window open despite close_requested
    // End the run after this frame, whatever else is asked; a text is the error it ends with
    // (run_gui_shell returns it), empty for a clean end.
    std::optional<std::string> end_now;
    std::optional<bool> set_maximized;
    std::optional<bool> set_minimized;
    // Empty parts of the menu bar in window coordinates: dragging there moves the window.
    struct Rect {
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        bool contains(float x, float y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
    };
    std::vector<Rect> drag_areas;
};

struct CreationContext {
    ImGuiContext* imgui = nullptr;
    bool has_gl = false;  // textures can be uploaded
};

class ShellApp {
public:
    virtual ~ShellApp() = default;
    // Called each frame after the backends have read the input and before ImGui's NewFrame:
    // scripted input (screenshot scenes) is set here.
    virtual void before_frame() {}
    virtual void update(ShellFrame& frame) = 0;
};

using AppCreator = std::function<std::unique_ptr<ShellApp>(CreationContext&)>;

// Runs the window until it closes. Returns an error text when the shell cannot start, also when
// there is no display to show the window on: SDL's fallback drivers without a screen
// ("offscreen", "dummy") are used only when SDL_VIDEODRIVER names a driver on purpose.
// LYRABOX_EXIT_AFTER_FRAMES=N closes after N frames; LYRABOX_SCREENSHOT=file.png saves the last
// frame before that; LYRABOX_FRAME_DELAY_MS=N rests N ms after each frame (default 8 when
// SDL_VIDEODRIVER is set, else 0) (used by the window tests). SIGTERM reaches the app as
// `terminate_requested`; an `end_now` text it answers with is returned as the error.
std::optional<std::string> run_gui_shell(const WindowOptions& options, const AppCreator& create);

}  // namespace lyrabox::platform
