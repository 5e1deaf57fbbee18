// The application in a real offscreen window for 10,000 frames as fast as they can be drawn (no
// rest between frames), through every workspace in turn: after the warm-up its memory stays flat,
// and no texture or buffer is made per frame and kept (GL names would keep climbing).
#include <SDL.h>
#include <SDL_opengl.h>
#include <imgui.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "platform/gui_shell.h"
#include "ui/studio_app.h"

using namespace lyrabox;

namespace {

constexpr long kFrames = 10'000;
constexpr long kWarmUp = 1'000;
constexpr long kGrowthLimitKb = 16 * 1024;

long resident_kb() {
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

// The next free GL names: a texture or buffer created per frame and never deleted makes them climb.
struct GlNames {
    GLuint texture = 0, buffer = 0;
};
GlNames next_names() {
    using GenBuffers = void(APIENTRY*)(GLsizei, GLuint*);
    using DeleteBuffers = void(APIENTRY*)(GLsizei, const GLuint*);
    static auto gen = reinterpret_cast<GenBuffers>(SDL_GL_GetProcAddress("glGenBuffers"));
    static auto del = reinterpret_cast<DeleteBuffers>(SDL_GL_GetProcAddress("glDeleteBuffers"));
    GlNames n;
    glGenTextures(1, &n.texture);
    glDeleteTextures(1, &n.texture);
    if (gen && del) {
        gen(1, &n.buffer);
        del(1, &n.buffer);
    }
    return n;
}

struct Samples {
    long warm_kb = -1, end_kb = -1, peak_kb = 0;
    GlNames warm_names, end_names;
    long frames = 0;
};

class MemoryProbe final : public platform::ShellApp {
public:
    MemoryProbe(platform::CreationContext& ctx, Samples& s) : s_(s) {
        auto env = ui::default_environment();
        env.skip_splash = true;
        env.open_midi = false;
        env.start_audio = [] { return AudioEngineHandle(); };
        app_ = std::make_unique<ui::StudioApp>(ctx, std::move(env));
    }
    void update(platform::ShellFrame& frame) override {
        // Every workspace in turn, 250 frames each.
        if (frame_ % 250 == 0) app_->workspace = static_cast<Workspace>((frame_ / 250) % 19);
        app_->update(frame);
        app_->project.modified = false;  // nothing may hold the window open at the end
        if (frame_ % 100 == 0 && frame_ >= kWarmUp) s_.peak_kb = std::max(s_.peak_kb, resident_kb());
        if (frame_ == kWarmUp) {
            s_.warm_kb = resident_kb();
            s_.warm_names = next_names();
        }
        if (frame_ == kFrames - 1) {
            s_.end_kb = resident_kb();
            s_.end_names = next_names();
        }
        s_.frames = ++frame_;
    }

private:
    Samples& s_;
    long frame_ = 0;
    std::unique_ptr<ui::StudioApp> app_;
};

}  // namespace

int main() {
    ::setenv("LYRABOX_EXIT_AFTER_FRAMES", std::to_string(kFrames).c_str(), 1);
    ::setenv("LYRABOX_FRAME_DELAY_MS", "0", 1);
    Samples s;
    platform::WindowOptions options;
    options.app_name = "Quorvane";
    options.title = "Quorvane";
    // A small window keeps 10,000 software-rendered frames quick; what is drawn per frame is the same.
    options.width = 640;
    options.height = 440;
    options.min_width = 320;
    options.min_height = 200;
    auto err = platform::run_gui_shell(options, [&](platform::CreationContext& ctx) {
        return std::make_unique<MemoryProbe>(ctx, s);
    });
    if (err) {
        std::fprintf(stderr, "shell: %s\n", err->c_str());
        return 1;
    }
    std::printf("%ld frames; resident %ld kB after %ld, %ld kB at the end, peak %ld kB; next texture %u -> %u, "
                "next buffer %u -> %u\n",
                s.frames, s.warm_kb, kWarmUp, s.end_kb, s.peak_kb, s.warm_names.texture, s.end_names.texture,
                s.warm_names.buffer, s.end_names.buffer);
    if (s.frames < kFrames || s.warm_kb < 0 || s.end_kb < 0) return 1;
    const bool flat = s.peak_kb - s.warm_kb <= kGrowthLimitKb;
    const bool names_steady = s.end_names.texture <= s.warm_names.texture + 2 && s.end_names.buffer <= s.warm_names.buffer + 2;
    if (!flat) std::fprintf(stderr, "memory grew by %ld kB after the warm-up\n", s.peak_kb - s.warm_kb);
    if (!names_steady) std::fprintf(stderr, "GL names climbed: something is made per frame and kept\n");
    return flat && names_steady ? 0 : 1;
}
