#include "platform/gui_shell.h"

#include <SDL.h>
#include <SDL_opengl.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>

#include <algorithm>
#include <cfloat>
#include <chrono>
#include <cstdlib>
#include <csignal>
#include <cstring>
#include <dlfcn.h>
#include <signal.h>

namespace lyrabox::platform {
namespace {

constexpr int kResizeBorder = 5;

// Set by SIGTERM (logout, shutdown, a service manager); the frame loop hands it to the app, which
// saves and ends. SDL's own handler would make it a plain quit request, which a close dialog can
// hold up for good.
volatile std::sig_atomic_t g_terminate = 0;
extern "C" void on_terminate(int) { g_terminate = 1; }

void take_sigterm() {
    struct sigaction sa {};
    sa.sa_handler = on_terminate;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &sa, nullptr);
}

struct HitTestState {
    std::vector<ShellFrame::Rect> drag;
};

SDL_HitTestResult SDLCALL hit_test(SDL_Window* win, const SDL_Point* p, void* data) {
    auto* st = static_cast<HitTestState*>(data);
    int w = 0, h = 0;
    SDL_GetWindowSize(win, &w, &h);
    const bool maximized = (SDL_GetWindowFlags(win) & SDL_WINDOW_MAXIMIZED) != 0;
    if (!maximized) {
        const bool l = p->x < kResizeBorder, r = p->x >= w - kResizeBorder;
        const bool t = p->y < kResizeBorder, b = p->y >= h - kResizeBorder;
        if (t && l) return SDL_HITTEST_RESIZE_TOPLEFT;
        if (t && r) return SDL_HITTEST_RESIZE_TOPRIGHT;
        if (b && l) return SDL_HITTEST_RESIZE_BOTTOMLEFT;
        if (b && r) return SDL_HITTEST_RESIZE_BOTTOMRIGHT;
        if (t) return SDL_HITTEST_RESIZE_TOP;
        if (b) return SDL_HITTEST_RESIZE_BOTTOM;
        if (l) return SDL_HITTEST_RESIZE_LEFT;
        if (r) return SDL_HITTEST_RESIZE_RIGHT;
    }
    for (const ShellFrame::Rect& r : st->drag)
        if (r.contains(float(p->x), float(p->y))) return SDL_HITTEST_DRAGGABLE;
    return SDL_HITTEST_NORMAL;
}

// SDL's fallback drivers that show nothing on a screen.
bool shows_no_window(const char* driver) {
    return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

// The mouse as the window's own events left it. The SDL backend of ImGui 1.86 reads the global
// pointer position, which SDL's X11 driver refreshes only on button events when the server sends
// no raw motion (Xvfb, some remote displays): hover and tooltips then froze until a click. While
// the pointer is over the window its local position is exact; outside it, the backend's global
// position is kept only during a drag that captured the mouse.
void mouse_from_window_events(SDL_Window* window) {
    ImGuiIO& io = ImGui::GetIO();
    int x = 0, y = 0;
    const Uint32 buttons = SDL_GetMouseState(&x, &y);
    if (SDL_GetMouseFocus() == window) {
        io.MousePos = ImVec2(float(x), float(y));
    } else if (buttons == 0 && !ImGui::IsAnyMouseDown()) {
        io.MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
    }
}

// One frame in flight at most: before a new frame is drawn, the previous one has been rendered.
// A swap that doesn't wait (offscreen, some virtual displays) would otherwise queue frames in the
// renderer without bound, each holding its buffers.
class FramePacer {
public:
    FramePacer() {
        fence_ = reinterpret_cast<Fence>(SDL_GL_GetProcAddress("glFenceSync"));
        wait_ = reinterpret_cast<Wait>(SDL_GL_GetProcAddress("glClientWaitSync"));
        delete_ = reinterpret_cast<Delete>(SDL_GL_GetProcAddress("glDeleteSync"));
    }
    FramePacer(const FramePacer&) = delete;
    FramePacer& operator=(const FramePacer&) = delete;

    void frame_submitted() {
        wait_previous();
        if (fence_) last_ = fence_(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
        else glFinish();
    }
    // Before the context goes.
    void wait_previous() {
        if (!last_) return;
        if (wait_) wait_(last_, GL_SYNC_FLUSH_COMMANDS_BIT, 1'000'000'000ull);  // 1 s at most
        if (delete_) delete_(last_);
        last_ = nullptr;
    }

private:
    using Fence = GLsync(APIENTRY*)(GLenum, GLbitfield);
    using Wait = GLenum(APIENTRY*)(GLsync, GLbitfield, GLuint64);
    using Delete = void(APIENTRY*)(GLsync);
    Fence fence_ = nullptr;
    Wait wait_ = nullptr;
    Delete delete_ = nullptr;
    GLsync last_ = nullptr;
};

#ifdef LYRABOX_SANITIZE
// Keeps Mesa's driver modules loaded until exit so LeakSanitizer can name what they hold.
void pin_gl_drivers() {
    for (const char* l : {"libGLX_mesa.so.0", "libEGL_mesa.so.0", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so",
                          "libLLVM-15.so.1"})
        dlopen(l, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}
#else
void pin_gl_drivers() {}
#endif

RgbaImage read_back(int w, int h) {
    RgbaImage img;
    img.width = w;
    img.height = h;
    img.pixels.resize(size_t(w) * size_t(h) * 4);
    std::vector<uint8_t> raw(img.pixels.size());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    for (int y = 0; y < h; ++y)  // GL rows run bottom to top
        std::copy_n(&raw[size_t(h - 1 - y) * size_t(w) * 4], size_t(w) * 4, &img.pixels[size_t(y) * size_t(w) * 4]);
    return img;
}

}  // namespace

std::optional<std::string> run_gui_shell(const WindowOptions& options, const AppCreator& create) {
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER) != 0) return std::string("SDL_Init failed: ") + SDL_GetError();
    take_sigterm();  // after SDL_Init, which installs its own
    const char* chosen = std::getenv("SDL_VIDEODRIVER");
    if ((!chosen || !*chosen) && shows_no_window(SDL_GetCurrentVideoDriver())) {
        std::string err = std::string("no usable display (only SDL's \"") + SDL_GetCurrentVideoDriver() +
                          "\" video driver, which shows no window); set DISPLAY or WAYLAND_DISPLAY";
        SDL_Quit();
        return err;
    }

    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (!options.decorated) flags |= SDL_WINDOW_BORDERLESS;
    SDL_Window* window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          options.width, options.height, flags);
    if (!window) {
        std::string err = std::string("cannot create window: ") + SDL_GetError();
        SDL_Quit();
        return err;
    }
    SDL_SetWindowMinimumSize(window, options.min_width, options.min_height);
    SDL_GLContext gl = SDL_GL_CreateContext(window);
    if (!gl) {
        std::string err = std::string("cannot create OpenGL context: ") + SDL_GetError();
        SDL_DestroyWindow(window);
        SDL_Quit();
        return err;
    }
    SDL_GL_MakeCurrent(window, gl);
    pin_gl_drivers();
    SDL_GL_SetSwapInterval(1);

    if (options.icon && options.icon->width > 0) {
        auto& icon = *options.icon;
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(icon.pixels.data()), icon.width,
                                                            icon.height, 32, icon.width * 4, SDL_PIXELFORMAT_RGBA32);
        if (s) {
            SDL_SetWindowIcon(window, s);
            SDL_FreeSurface(s);
        }
    }

    HitTestState hit{};
    if (!options.decorated) SDL_SetWindowHitTest(window, hit_test, &hit);

    IMGUI_CHECKVERSION();
    ImGuiContext* ctx = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    // No keyboard navigation: Space and the arrow keys belong to the transport and the editors, and
    // must not also press whichever button was clicked last.
    ImGui_ImplSDL2_InitForOpenGL(window, gl);
    ImGui_ImplOpenGL3_Init("#version 330 core");

    CreationContext cc{ctx, true};
    std::unique_ptr<ShellApp> app = create(cc);

    long exit_after = -1;
    if (const char* e = std::getenv("LYRABOX_EXIT_AFTER_FRAMES")) exit_after = std::strtol(e, nullptr, 10);
    const char* shot = std::getenv("LYRABOX_SCREENSHOT");
    // Offscreen and Xvfb swaps don't wait for a display: a short rest per frame spares the CPU of
    // test runs. LYRABOX_FRAME_DELAY_MS sets it (0: none).
    long frame_delay_ms = std::getenv("SDL_VIDEODRIVER") != nullptr ? 8 : 0;
    if (const char* e = std::getenv("LYRABOX_FRAME_DELAY_MS")) frame_delay_ms = std::max(0L, std::strtol(e, nullptr, 10));

    FramePacer pacer;
    const auto t0 = std::chrono::steady_clock::now();
    bool close_pending = false;
    long frame_no = 0;
    std::optional<std::string> ended_with;
    for (bool running = true; running;) {
        ShellFrame frame;
        frame.close_requested = close_pending;
        frame.terminate_requested = g_terminate != 0;
        close_pending = false;
        SDL_Event ev;
        while (SDL_PollEvent(&ev)) {
            ImGui_ImplSDL2_ProcessEvent(&ev);
            switch (ev.type) {
            case SDL_QUIT:
                frame.close_requested = true;
                break;
            case SDL_WINDOWEVENT:
                if (ev.window.event == SDL_WINDOWEVENT_CLOSE && ev.window.windowID == SDL_GetWindowID(window))
                    frame.close_requested = true;
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                frame.key_events.push_back({ev.key.keysym.sym, int32_t(ev.key.keysym.scancode), ev.type == SDL_KEYDOWN,
                                            ev.key.repeat != 0, ev.key.keysym.mod});
                break;
            default:
                break;
            }
        }
        const Uint32 wflags = SDL_GetWindowFlags(window);
        frame.maximized = (wflags & SDL_WINDOW_MAXIMIZED) != 0;
        frame.minimized = (wflags & SDL_WINDOW_MINIMIZED) != 0;
        frame.time_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (exit_after >= 0 && frame_no >= exit_after) frame.close_requested = true;

        ImGui_ImplOpenGL3_NewFrame();
        ImGui_ImplSDL2_NewFrame();
        mouse_from_window_events(window);
        if (app) app->before_frame();
        ImGui::NewFrame();
        if (app) app->update(frame);
        ImGui::Render();

        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(window, &w, &h);
        glViewport(0, 0, w, h);
        glClearColor(0.08f, 0.08f, 0.09f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
        // The font atlas is on the GPU now; its pixels (tens of MB at every baked size) aren't
        // needed in memory any more.
        if (frame_no == 0) io.Fonts->ClearTexData();
        if (shot && exit_after >= 0 && frame_no + 1 == exit_after) write_png(shot, read_back(w, h));
        SDL_GL_SwapWindow(window);
        pacer.frame_submitted();
        if (frame_delay_ms > 0) SDL_Delay(Uint32(frame_delay_ms));

        hit.drag = std::move(frame.drag_areas);
        if (frame.set_maximized) {
            if (*frame.set_maximized) SDL_MaximizeWindow(window); else SDL_RestoreWindow(window);
        }
        if (frame.set_minimized && *frame.set_minimized) SDL_MinimizeWindow(window);
        if (frame.close) close_pending = true;
        if (frame.close_requested && !frame.cancel_close) running = false;
        if (frame.end_now) {
            running = false;
            if (!frame.end_now->empty()) ended_with = frame.end_now;
        }
        // A forced end (frame limit) must end even if the app cancels.
        if (exit_after >= 0 && frame_no >= exit_after + 600) running = false;
        ++frame_no;
    }

    app.reset();
    pacer.wait_previous();
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext(ctx);
    SDL_GL_DeleteContext(gl);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return ended_with;
}

}  // namespace lyrabox::platform
