// What the UI benchmarks share to run without a window: a command sink that drops everything, an
// ImGui context, and the application object stepping frames on a 60 fps clock.
#pragma once

#include <imgui.h>

#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "ui/shell/studio_app.h"

namespace lyrabox::bench {

class NullSink final : public CommandSink {
public:
    std::size_t sent = 0;
    void send(const AudioCommand&) override { ++sent; }
    void send_track_fx(std::uint64_t, const std::optional<TrackFxInstance>&) override {}
    void send_global_fx(const std::optional<TrackFxInstance>&) override {}
};

// Makes a current ImGui context of the given size with no ini file. With `build_fonts` it also
// builds the font atlas, which a frame needs when no application object builds its own.
inline ImGuiIO& headless_context(float width, float height, bool build_fonts) {
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.DisplaySize = ImVec2(width, height);
    io.DeltaTime = 1.0f / 60.0f;
    if (build_fonts) {
        unsigned char* px = nullptr;
        int w = 0, h = 0;
        io.Fonts->GetTexDataAsRGBA32(&px, &w, &h);
    }
    return io;
}

// The application object on its own ImGui context and a temporary folder (named after `tag`),
// with no audio device, no MIDI and no splash. No frame has run when it is made.
struct HeadlessApp {
    std::filesystem::path dir;
    double clock = 100.0;
    std::unique_ptr<ui::StudioApp> app;

    explicit HeadlessApp(const std::string& tag, float height = 880.0f)
        : dir(std::filesystem::temp_directory_path() / ("lyrabox_bench_" + tag + "_" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(dir);
        headless_context(1280.0f, height, false);
        ui::AppEnvironment env = ui::default_environment();
        env.folder = dir;
        env.monotonic_seconds = [this] { return clock; };
        env.start_audio = [] { return AudioEngineHandle(); };
        env.make_sink = [](AudioEngineHandle&) { return std::make_unique<NullSink>(); };
        env.open_midi = false;
        env.skip_splash = true;
        platform::CreationContext ctx{ImGui::GetCurrentContext(), false};
        app = std::make_unique<ui::StudioApp>(ctx, std::move(env));
    }
    ~HeadlessApp() {
        app.reset();
        ImGui::DestroyContext();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    HeadlessApp(const HeadlessApp&) = delete;
    HeadlessApp& operator=(const HeadlessApp&) = delete;

    void frame() {
        clock += 1.0 / 60.0;
        platform::ShellFrame f;
        ImGui::NewFrame();
        app->update(f);
        ImGui::Render();
    }
};

}  // namespace lyrabox::bench
