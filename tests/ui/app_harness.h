// A StudioApp without a window: a headless ImGui context, a temporary working folder, a clock the
// test moves, and a sink that records every command the frame sends.
#pragma once

#include <SDL_keycode.h>
#include <imgui.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "common/imgui_headless.h"
#include "sequencer/recording_sink.h"
#include "ui/shell/studio_app.h"
#include "ui/widgets/widget_probe.h"

namespace uitest {

namespace fs = std::filesystem;
using namespace lyrabox;
using namespace lyrabox::ui;

inline std::string read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void write_file(const fs::path& p, const std::string& text) {
    std::ofstream out(p, std::ios::binary);
    out << text;
}

struct TempDir {
    fs::path path;
    TempDir() {
        static int counter = 0;
        path = fs::temp_directory_path() / ("lyrabox_app_" + std::to_string(::getpid()) + "_" + std::to_string(++counter) +
                                            "_" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
        fs::create_directories(path);
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

// Commands as short texts, with the ones the sequencer's recorder leaves unnamed.
inline std::string describe(const AudioCommand& c) {
    if (auto* v = std::get_if<cmd::Solar42Enable>(&c)) return std::string("Solar42Enable ") + (v->on ? "on" : "off");
    if (auto* v = std::get_if<cmd::ClarinetEnable>(&c)) return std::string("ClarinetEnable ") + (v->on ? "on" : "off");
    if (auto* v = std::get_if<cmd::FluteEnable>(&c)) return std::string("FluteEnable ") + (v->on ? "on" : "off");
    if (std::holds_alternative<cmd::Solar42AllNotesOff>(c)) return "Solar42AllNotesOff";
    if (std::holds_alternative<cmd::ClarinetAllNotesOff>(c)) return "ClarinetAllNotesOff";
    if (std::holds_alternative<cmd::FluteAllNotesOff>(c)) return "FluteAllNotesOff";
    if (auto* v = std::get_if<cmd::StudioAllNotesOff>(&c)) return "StudioAllNotesOff " + std::string(variant_name(v->kind));
    if (auto* v = std::get_if<cmd::Solar42PlateOn>(&c)) {
        std::ostringstream o;
        o << "PlateOn " << v->plate << " " << v->level;
        return o.str();
    }
    if (auto* v = std::get_if<cmd::Solar42PlateOff>(&c)) return "PlateOff " + std::to_string(v->plate);
    if (auto* v = std::get_if<cmd::Solar42GateOn>(&c)) return "GateOn " + std::to_string(v->unit);
    if (auto* v = std::get_if<cmd::Solar42GateOff>(&c)) return "GateOff " + std::to_string(v->unit);
    if (auto* v = std::get_if<cmd::Solar42ToggleLatch>(&c)) return "Latch " + std::to_string(v->unit);
    if (auto* v = std::get_if<cmd::Solar42LoadPreset>(&c)) return "Solar42Preset " + std::to_string(int(v->preset));
    if (auto* v = std::get_if<cmd::Solar42SetOctave>(&c)) return "Solar42Octave " + std::to_string(v->octave);
    if (auto* v = std::get_if<cmd::Solar42SetFilters>(&c))
        return "Solar42Filters " + std::to_string(v->left_mode) + " " + std::to_string(v->right_mode);
    if (auto* v = std::get_if<cmd::Solar42SetSwitches>(&c))
        return "Solar42Switches " + std::to_string(int(v->first)) + std::to_string(int(v->second)) + std::to_string(int(v->third));
    if (std::holds_alternative<cmd::Solar42Joystick>(c)) return "Solar42Joystick";
    if (auto* v = std::get_if<cmd::PianoSustain>(&c)) return std::string("Sustain ") + (v->on ? "on" : "off");
    if (std::holds_alternative<cmd::SetDarbukaSettings>(c)) return "SetDarbukaSettings";
    if (auto* v = std::get_if<cmd::StudioLoadPreset>(&c))
        return "StudioPreset " + std::string(variant_name(v->kind)) + " " + std::to_string(v->preset);
    if (auto* v = std::get_if<cmd::SetStudioGain>(&c)) {
        std::ostringstream o;
        o << "StudioGain " << variant_name(v->kind) << " " << v->gain;
        return o.str();
    }
    if (auto* v = std::get_if<cmd::SetPianoModel>(&c)) return "PianoModel " + std::to_string(int(v->model));
    std::ostringstream o;
    if (auto* v = std::get_if<cmd::FluteAirStream>(&c)) o << "FluteAirStream " << v->level << (v->on ? " on" : " off");
    else if (auto* v = std::get_if<cmd::FluteSetType>(&c)) o << "FluteType " << int(v->index);
    else if (auto* v = std::get_if<cmd::FluteSetMaterial>(&c)) o << "FluteMaterial " << int(v->index);
    else if (auto* v = std::get_if<cmd::FluteSetKeySystem>(&c)) o << "FluteKeySystem " << int(v->index);
    else if (auto* v = std::get_if<cmd::FluteSetStyle>(&c)) o << "FluteStyle " << int(v->index);
    else if (auto* v = std::get_if<cmd::FluteOverblow>(&c)) o << "FluteOverblow " << (v->on ? "on" : "off");
    else if (std::holds_alternative<cmd::FluteWindBlast>(c)) o << "FluteWindBlast";
    else if (auto* v = std::get_if<cmd::FluteSetJet>(&c)) o << "FluteJet " << v->distance << " " << v->angle;
    else if (auto* v = std::get_if<cmd::FluteSetMasterLevel>(&c)) o << "FluteMaster " << v->value;
    else if (auto* v = std::get_if<cmd::ClarinetBreath>(&c)) o << "ClarinetBreath " << v->level << (v->on ? " on" : " off");
    else if (auto* v = std::get_if<cmd::ClarinetSetInstrument>(&c)) o << "ClarinetFamily " << int(v->family);
    else if (auto* v = std::get_if<cmd::ClarinetSetKeySystem>(&c)) o << "ClarinetKeySystem " << int(v->system);
    else if (auto* v = std::get_if<cmd::ClarinetSetStyle>(&c)) o << "ClarinetStyle " << int(v->style);
    else if (auto* v = std::get_if<cmd::ClarinetRegisterKey>(&c)) o << "ClarinetRegister " << (v->open ? "open" : "closed");
    else if (auto* v = std::get_if<cmd::ClarinetSetMasterLevel>(&c)) o << "ClarinetMaster " << v->value;
    if (!o.str().empty()) return o.str();
    return seqtest::describe(c);
}

class Recorder final : public CommandSink {
public:
    std::vector<std::string> log;
    std::vector<AudioCommand> sent;  // the same commands as values
    CommandSink* also = nullptr;     // gets every command too (an offline engine's sink)
    void send(const AudioCommand& c) override {
        log.push_back(describe(c));
        sent.push_back(c);
        if (also) also->send(c);
    }
    void send_track_fx(std::uint64_t id, const std::optional<TrackFxInstance>& fx) override {
        log.push_back("TrackFx " + std::to_string(id));
        if (also) also->send_track_fx(id, fx);
    }
    void send_global_fx(const std::optional<TrackFxInstance>& fx) override {
        log.push_back("GlobalFx");
        if (also) also->send_global_fx(fx);
    }
    // The entries without what goes out every frame (the three section enables, the clarinet
    // editor's air pressure), then clears the log.
    std::vector<std::string> take_notes() {
        std::vector<std::string> out;
        for (auto& s : log)
            if (s.find("Enable ") == std::string::npos && s.rfind("ClarinetAir ", 0) != 0) out.push_back(s);
        log.clear();
        return out;
    }
};

inline platform::KeyEvent key_down(std::int32_t code, bool repeat = false, std::uint16_t mods = 0) {
    return {code, 0, true, repeat, mods};
}
inline platform::KeyEvent key_up(std::int32_t code) { return {code, 0, false, false, 0}; }

struct HarnessOptions {
    bool skip_splash = true;
    bool fonts = false;
    std::int64_t wall_nanos = 1'700'000'000'000'000'000;
    fs::path folder = {};  // empty: a new temporary folder
    std::function<void(AppEnvironment&)> environment = {};  // last changes to the environment
};

class AppHarness {
public:
private:
    testkit::HeadlessImGui gui_{1280.0f, 880.0f};
    TempDir temp_;
    fs::path folder_;

public:
    explicit AppHarness(HarnessOptions opt = {}) {
        WidgetProbe::instance().clear();  // no widget rectangles left from an earlier test
        folder_ = opt.folder.empty() ? temp_.path : opt.folder;
        AppEnvironment env = default_environment();
        env.folder = folder_;
        env.monotonic_seconds = [this] { return clock; };
        env.wall_unix_nanos = [w = opt.wall_nanos] { return w; };
        env.start_audio = [] { return AudioEngineHandle(); };
        env.make_sink = [this](AudioEngineHandle&) {
            auto r = std::make_unique<Recorder>();
            sink = r.get();
            return r;
        };
        env.open_midi = false;
        env.build_fonts = opt.fonts;
        env.skip_splash = opt.skip_splash;
        env.trace = [this](std::string_view s) { trace.emplace_back(s); };
        if (opt.environment) opt.environment(env);
        platform::CreationContext ctx{ImGui::GetCurrentContext(), false};
        app = std::make_unique<StudioApp>(ctx, std::move(env));
    }

    // One frame `dt` seconds after the last one, with these raw key events; `extra` draws after
    // the application (a text field, for instance).
    platform::ShellFrame& frame(std::vector<platform::KeyEvent> keys = {}, double dt = 1.0 / 60.0,
                                const std::function<void()>& extra = {}) {
        clock += dt;
        last = next;
        next = platform::ShellFrame{};
        last.key_events = std::move(keys);
        gui_.io().DeltaTime = float(dt > 0 ? dt : 1.0 / 60.0);
        gui_.frame([&] {
            app->update(last);
            if (extra) extra();
        });
        if (after_frame) after_frame(dt);
        return last;
    }

    // Press and release the left button at the probed widget over three frames.
    bool click(const std::string& probe, const std::function<void()>& extra = {}) {
        auto& p = WidgetProbe::instance();
        p.enable(true);
        frame({}, 1.0 / 60.0, extra);
        auto r = p.find(probe);
        if (!r) return false;
        const ImVec2 c = r->centre();
        gui_.io().MousePos = c;
        frame({}, 1.0 / 60.0, extra);
        gui_.io().MouseDown[0] = true;
        frame({}, 1.0 / 60.0, extra);
        gui_.io().MouseDown[0] = false;
        frame({}, 1.0 / 60.0, extra);
        return true;
    }

    // ---- Mouse gestures as a user makes them, one input state per frame. ----
    // Where a probed widget or area was drawn in the last frame (probing is turned on here).
    std::optional<ProbeRect> probe(const std::string& name) {
        auto& p = WidgetProbe::instance();
        if (!p.enabled()) {
            p.enable(true);
            frame();
        }
        // A harness starts with no rectangles: one frame draws them.
        if (!p.find(name)) frame();
        return p.find(name);
    }
    // Shows `w` and lets its change frame run, then empties the command log.
    void settle_in(Workspace w) {
        app->workspace = w;
        frame();
        frame();
        sink->log.clear();
    }
    void move_to(ImVec2 p) {
        gui_.io().MousePos = p;
        frame();
    }
    void press_at(ImVec2 p, int button = 0) {
        gui_.io().MousePos = p;
        gui_.io().MouseDown[button] = true;
        frame();
    }
    // Moves the held pointer to `p` in `steps` frames along a straight line.
    void drag_to(ImVec2 p, int steps = 8) {
        const ImVec2 from = gui_.io().MousePos;
        for (int i = 1; i <= steps; ++i) {
            const float t = float(i) / float(steps);
            gui_.io().MousePos = ImVec2(from.x + (p.x - from.x) * t, from.y + (p.y - from.y) * t);
            frame();
        }
    }
    void release(int button = 0) {
        gui_.io().MouseDown[button] = false;
        frame();
    }
    // Hover, press, release: three frames.
    void click_at(ImVec2 p, int button = 0) {
        move_to(p);
        press_at(p, button);
        release(button);
    }
    void double_click_at(ImVec2 p) {
        move_to(p);
        press_at(p);
        release();
        press_at(p);
        release();
    }
    // One wheel step of `notches` at `p`, with Ctrl (or Shift) held during that frame.
    void wheel_at(ImVec2 p, float notches, bool ctrl = false, bool shift = false) {
        gui_.io().MousePos = p;
        gui_.io().MouseWheel = notches;
        gui_.io().KeyCtrl = ctrl;
        gui_.io().KeyShift = shift;
        frame();
        gui_.io().MouseWheel = 0.0f;
        gui_.io().KeyCtrl = false;
        gui_.io().KeyShift = false;
    }

    ImGuiIO& io() { return gui_.io(); }
    const fs::path& folder() const { return folder_; }

    double clock = 1000.0;
    Recorder* sink = nullptr;
    std::function<void(double)> after_frame;  // runs after every frame with its length
    std::vector<std::string> trace;
    std::unique_ptr<StudioApp> app;
    platform::ShellFrame last;
    platform::ShellFrame next;  // input of the next frame (a close request, for instance)
};

}  // namespace uitest
