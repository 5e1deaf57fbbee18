// Offscreen screenshots of the registered scenes (see scene.h).
//   ui_view_shot --list
//   ui_view_shot <scene> <out.png>
//   ui_view_shot --all <dir>     every scene into <dir>/<scene>.png; fails when one is blank
//   ui_view_shot --narrow ...    as above, each scene at 1024x700 beside the co-producer's panel
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/gui_shell.h"
#include "platform/image.h"
#include "shots/scene.h"
#include "ui/shell/app_icon.h"

using namespace lyrabox;
namespace fs = std::filesystem;

namespace {

// Each process draws at most one scene: main finds it by name, and render_one runs the app shell
// on it in a temporary folder of its own. With --all, render_all starts this same binary once per
// scene and judges each child by its exit status and by the picture it left. The flag below is set
// by main before anything reads it. The children begin with a fresh argument list, so render_all
// hands it on to them as --narrow.
bool narrow = false;  // every scene at the least window size with the co-producer's panel open

class SceneApp final : public platform::ShellApp {
public:
    SceneApp(platform::CreationContext& ctx, const shots::Scene& scene, const fs::path& folder) : scene_(scene) {
        auto env = ui::default_environment();
        env.folder = folder;
        env.skip_splash = true;
        env.open_midi = false;
        env.start_audio = [] { return AudioEngineHandle(); };
        app_ = std::make_unique<ui::StudioApp>(ctx, std::move(env));
        if (scene_.setup) scene_.setup(*app_);
        // Comes after the scene's setup, so the panel is open even if the setup closed it.
        if (narrow) app_->ai.sidebar_open = true;
    }
    void before_frame() override {
        if (scene_.input) scene_.input(*app_, frame_no_, ImGui::GetIO());
    }
    void update(platform::ShellFrame& frame) override {
        app_->update(frame);
        if (scene_.draw) scene_.draw(*app_, frame_no_);
        // Counted up last, so the first update has number 0 and a scene's draw sees the number
        // before the step. A click set for frame 3 hovers at 3, presses at 4 and releases at 5.
        ++frame_no_;
    }

private:
    // Held by reference, so the scene must outlive the app.
    const shots::Scene& scene_;
    std::unique_ptr<ui::StudioApp> app_;
    int frame_no_ = 0;
};

const shots::Scene* find_scene(const std::string& name) {
    for (const auto& s : shots::registry())
        if (s.name == name) return &s;
    return nullptr;
}

// Returns 2 without a temporary folder, 1 when the shell reports an error, otherwise 0. The
// picture itself is not checked here; render_all does that.
int render_one(const shots::Scene& scene, const std::string& out) {
    // mkdtemp writes the final name over the X's, so this must be a writable array.
    char tmpl[] = "/tmp/lyrabox_shot_XXXXXX";
    if (!::mkdtemp(tmpl)) return 2;
    // The variables are set before the shell starts. The last argument 0 keeps a video driver the
    // caller has already chosen, while 1 replaces the old value.
    const fs::path folder = tmpl;
    ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
    ::setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);  // no chat-client sockets of the user's
    ::setenv("LYRABOX_EXIT_AFTER_FRAMES", std::to_string(scene.frames).c_str(), 1);
    ::setenv("LYRABOX_SCREENSHOT", out.c_str(), 1);
    platform::WindowOptions options;
    options.app_name = "Quorvane";
    options.title = "Quorvane - Piano Master Matrix & Note Editor";
    options.width = narrow ? 1024 : scene.width;
    options.height = narrow ? 700 : scene.height;
    // Keeps the minimum from exceeding the requested size: a width of 800 gives a minimum of 800,
    // a width of 1280 gives 1024.
    options.min_width = std::min(1024, options.width);
    options.min_height = std::min(700, options.height);
    options.icon = ui::app_icon_image();
    auto err = platform::run_gui_shell(options, [&](platform::CreationContext& ctx) {
        return std::make_unique<SceneApp>(ctx, scene, folder);
    });
    // With an error code remove_all reports failure without throwing a filesystem error, so a
    // failed cleanup does not change the result.
    std::error_code ec;
    fs::remove_all(folder, ec);
    if (err) {
        std::fprintf(stderr, "%s: %s\n", scene.name.c_str(), err->c_str());
        return 1;
    }
    return 0;
}

// Number of distinct colours in the picture (0 when it can't be read).
std::size_t colour_count(const std::string& png) {
    auto img = platform::load_image_file(png);
    if (!img) return 0;
    std::set<std::uint32_t> colours;
    // Four bytes a pixel, the fourth ignored: 255, 140, 30 packs to 0xFF8C1E whatever its alpha.
    for (std::size_t i = 0; i + 3 < img->pixels.size(); i += 4)
        colours.insert(std::uint32_t(img->pixels[i]) << 16 | std::uint32_t(img->pixels[i + 1]) << 8 | img->pixels[i + 2]);
    return colours.size();
}

int render_all(const char* self, const fs::path& dir) {
    fs::create_directories(dir);
    const auto& all = shots::registry();
    std::vector<std::pair<pid_t, const shots::Scene*>> running;
    int failed = 0;
    auto reap = [&](pid_t pid, int status) {
        auto it = std::find_if(running.begin(), running.end(), [&](auto& r) { return r.first == pid; });
        if (it == running.end()) return;
        const shots::Scene* s = it->second;
        running.erase(it);
        const std::string png = (dir / (s->name + ".png")).string();
        const std::size_t n = colour_count(png);
        // A child killed by a signal fails at WIFEXITED. An unreadable picture counts 0 colours
        // and so fails too.
        const bool ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 && n >= 20;
        std::printf("%-40s %s (%zu colours)\n", s->name.c_str(), ok ? "ok" : "FAILED", n);
        if (!ok) ++failed;
    };
    const std::size_t jobs = 4;
    for (const auto& s : all) {
        // With four children running, wait blocks until one ends and frees its place.
        while (running.size() >= jobs) {
            int status = 0;
            const pid_t pid = ::wait(&status);
            if (pid < 0) break;
            reap(pid, status);
        }
        const std::string png = (dir / (s.name + ".png")).string();
        const pid_t pid = ::fork();
        // Only a failed exec reaches _exit, which leaves stdio unflushed, so report lines buffered
        // before the fork are not printed twice.
        if (pid == 0) {
            if (narrow) ::execl(self, self, "--narrow", s.name.c_str(), png.c_str(), static_cast<char*>(nullptr));
            else ::execl(self, self, s.name.c_str(), png.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        if (pid > 0) running.emplace_back(pid, &s);
    }
    while (!running.empty()) {
        int status = 0;
        const pid_t pid = ::wait(&status);
        if (pid < 0) break;
        reap(pid, status);
    }
    std::printf("%zu scenes, %d failed\n", all.size(), failed);
    return failed == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == "--narrow") {
        // Dropping the flag lets the rest read its arguments at the same positions with or without
        // it.
        narrow = true;
        --argc;
        ++argv;
    }
    const std::string a1 = argc > 1 ? argv[1] : "";
    if (a1 == "--list") {
        for (const auto& s : shots::registry()) std::printf("%s\n", s.name.c_str());
        return 0;
    }
    if (a1 == "--all" && argc > 2) return render_all("/proc/self/exe", argv[2]);
    if (argc > 2) {
        const shots::Scene* s = find_scene(a1);
        if (!s) {
            std::fprintf(stderr, "no scene named %s (--list shows them)\n", a1.c_str());
            return 2;
        }
        return render_one(*s, argv[2]);
    }
    std::fprintf(stderr, "usage: ui_view_shot [--narrow] --list | <scene> <out.png> | --all <dir>\n");
    return 2;
}
