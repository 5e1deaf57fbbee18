// The application in a real offscreen window for some 10,000 frames as fast as they can be drawn
// (no rest between frames), through every workspace in turn: after a warm-up that shows each one
// once, its memory stays flat, and no texture or buffer is made per frame and kept.
#include <SDL.h>
#include <SDL_opengl.h>
#include <imgui.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "platform/gui_shell.h"
#include "ui/shell/studio_app.h"

using namespace lyrabox;

namespace {

// The warm-up shows each workspace for 50 frames (views make their pictures when first shown),
// then stays on the darbuka until its drum pictures, made on a worker, are in (at most
// kMaxPictureWait frames). kMeasured frames follow, kPerView on each workspace in turn.
constexpr long kWarmUpPerView = 50;
constexpr long kMaxPictureWait = 5'000;
constexpr long kMeasured = 9'000;
constexpr long kPerView = 200;
constexpr long kCycle = 19 * kPerView;
// The GL objects are counted at the end of two cycles, where the same view is shown: a view may
// hold its pictures while it is shown and free them when it is left.
constexpr long kObjectsFirst = kCycle - 1, kObjectsSecond = 2 * kCycle - 1;
static_assert(kObjectsSecond < kMeasured);
constexpr long kGrowthLimitKb = 16 * 1024;

long resident_kb() {
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

// How many textures and buffers exist: a texture or buffer made per frame (or per visit of a
// view) and never deleted makes them climb. Names are counted up to a fresh one (the driver hands
// out names in rising order).
struct GlObjects {
    GLuint texture = 0, buffer = 0;
};
GlObjects live_objects() {
    using GenBuffers = void(APIENTRY*)(GLsizei, GLuint*);
    using DeleteBuffers = void(APIENTRY*)(GLsizei, const GLuint*);
    using IsBuffer = GLboolean(APIENTRY*)(GLuint);
    static auto gen = reinterpret_cast<GenBuffers>(SDL_GL_GetProcAddress("glGenBuffers"));
    static auto del = reinterpret_cast<DeleteBuffers>(SDL_GL_GetProcAddress("glDeleteBuffers"));
    static auto is_buffer = reinterpret_cast<IsBuffer>(SDL_GL_GetProcAddress("glIsBuffer"));
    GlObjects n;
    GLuint top = 0;
    glGenTextures(1, &top);
    glDeleteTextures(1, &top);
    for (GLuint i = 1; i < top; ++i) n.texture += glIsTexture(i) ? 1 : 0;
    if (gen && del && is_buffer) {
        gen(1, &top);
        del(1, &top);
        for (GLuint i = 1; i < top; ++i) n.buffer += is_buffer(i) ? 1 : 0;
    }
    return n;
}

struct Samples {
    long warm_kb = -1, end_kb = -1, peak_kb = 0;
    GlObjects first_objects, second_objects;
    long warm_up_frames = 0, measured = 0;
    bool pictures_in = false;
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
        if (warming_) {
            warm_up(frame);
            return;
        }
        if (measured_ % kPerView == 0) app_->workspace = static_cast<Workspace>((measured_ / kPerView) % 19);
        app_->update(frame);
        app_->project.modified = false;  // nothing may hold the window open at the end
        if (measured_ == 0) s_.warm_kb = resident_kb();
        if (measured_ % 100 == 0) s_.peak_kb = std::max(s_.peak_kb, resident_kb());
        if (measured_ == kObjectsFirst) s_.first_objects = live_objects();
        if (measured_ == kObjectsSecond) s_.second_objects = live_objects();
        if (measured_ == kMeasured - 1) {
            s_.end_kb = resident_kb();
            frame.close = true;
        }
        s_.measured = ++measured_;
    }

private:
    void warm_up(platform::ShellFrame& frame) {
        const long cycle_end = 19 * kWarmUpPerView;
        if (frame_ < cycle_end) {
            if (frame_ % kWarmUpPerView == 0) app_->workspace = static_cast<Workspace>(frame_ / kWarmUpPerView);
        } else {
            app_->workspace = Workspace::Darbuka;
        }
        app_->update(frame);
        app_->project.modified = false;
        s_.warm_up_frames = ++frame_;
        if (frame_ <= cycle_end) return;
        const auto& pictures = app_->darbuka_editor.textures;
        s_.pictures_in = std::all_of(pictures.begin(), pictures.end(), [](void* t) { return t != nullptr; });
        if (s_.pictures_in || frame_ >= cycle_end + kMaxPictureWait) warming_ = false;
    }

    Samples& s_;
    long frame_ = 0, measured_ = 0;
    bool warming_ = true;
    std::unique_ptr<ui::StudioApp> app_;
};

}  // namespace

int main() {
    // The probe closes the window itself; this only stops a run that never gets there.
    ::setenv("LYRABOX_EXIT_AFTER_FRAMES", std::to_string(19 * kWarmUpPerView + kMaxPictureWait + kMeasured + 100).c_str(), 1);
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
    std::printf("warm-up %ld frames (drum pictures %s), then %ld frames; resident %ld kB at their start, %ld kB at "
                "the end, peak %ld kB; textures %u -> %u, buffers %u -> %u (frames %ld and %ld)\n",
                s.warm_up_frames, s.pictures_in ? "in" : "never in", s.measured, s.warm_kb, s.end_kb, s.peak_kb,
                s.first_objects.texture, s.second_objects.texture, s.first_objects.buffer, s.second_objects.buffer,
                kObjectsFirst, kObjectsSecond);
    if (s.measured < kMeasured || s.warm_kb < 0 || s.end_kb < 0) return 1;
    const bool flat = s.peak_kb - s.warm_kb <= kGrowthLimitKb;
    const bool objects_steady = s.second_objects.texture <= s.first_objects.texture && s.second_objects.buffer <= s.first_objects.buffer;
    if (!flat) std::fprintf(stderr, "memory grew by %ld kB after the warm-up\n", s.peak_kb - s.warm_kb);
    if (!objects_steady) std::fprintf(stderr, "more textures or buffers than a cycle before: something is made and kept\n");
    return flat && objects_steady ? 0 : 1;
}
