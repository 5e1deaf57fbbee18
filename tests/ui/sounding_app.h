// The headless application with the offline engine behind it: the commands every frame sends are
// played into the engine, which then renders the frame's time, so a test listens to the program as
// a user would.
#pragma once

#include <cmath>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

#include "audio/render.h"
#include "sequencer/engine_sink.h"
#include "ui/app_harness.h"

namespace uitest {

// The engine's side of the harness. Once `hear_every_section` is set, the section switches the
// program sends are held on, so a note left sounding in a section the program switched off is
// heard too (it would sound the next time the section comes on).
class EngineTap final : public CommandSink {
public:
    explicit EngineTap(CommandSender sender) : sink_(std::move(sender)) {}
    bool hear_every_section = false;
    void send(const AudioCommand& c) override {
        if (hear_every_section) {
            if (std::holds_alternative<cmd::FluteEnable>(c)) return sink_.send(cmd::FluteEnable{true});
            if (std::holds_alternative<cmd::ClarinetEnable>(c)) return sink_.send(cmd::ClarinetEnable{true});
            if (std::holds_alternative<cmd::Solar42Enable>(c)) return sink_.send(cmd::Solar42Enable{true});
        }
        sink_.send(c);
    }
    void send_track_fx(std::uint64_t id, const std::optional<TrackFxInstance>& fx) override { sink_.send_track_fx(id, fx); }
    void send_global_fx(const std::optional<TrackFxInstance>& fx) override { sink_.send_global_fx(fx); }

private:
    EngineCommandSink sink_;
};

inline double rms(const std::vector<float>& interleaved) {
    if (interleaved.empty()) return 0.0;
    double sum = 0.0;
    for (float v : interleaved) sum += double(v) * double(v);
    return std::sqrt(sum / double(interleaved.size()));
}

class SoundingApp {
public:
    static constexpr float kSampleRate = 44100.0f;

    OfflineEngine engine = make_offline_engine(kSampleRate);
    EngineTap tap{engine.commands};
    AppHarness h;
    bool keep_log = false;  // keep the harness's command log (else it is cleared after each frame)
    // Audio rendered per frame when set (time runs faster than the frames' own); else the frame's
    // length.
    std::optional<std::size_t> samples_per_frame;

    SoundingApp() {
        // What start-up sent before the engine was attached reaches it first.
        for (const AudioCommand& c : h.sink->sent) tap.send(c);
        h.sink->also = &tap;
        h.after_frame = [this](double dt) { render(dt); };
        h.sink->log.clear();
        h.sink->sent.clear();
    }
    SoundingApp(const SoundingApp&) = delete;
    SoundingApp& operator=(const SoundingApp&) = delete;

    StudioApp& app() { return *h.app; }

    // Empties what the effects still ring with (the master reverb and effects, the Solar 42's
    // cartridge): a tail is no note, and without them what still sounds comes from a voice.
    void clear_effect_tails() {
        EngineState& e = *engine.state;
        reverb_clear(e.reverb);
        reset_effect_state(e.global_fx.state);
        for (TrackFxNode* n = e.track_fx.head(); n; n = n->next) reset_effect_state(n->state);
        e.resonator_state = {};
        e.solar42.effects.clear();
    }

    // Output rendered since the last call (interleaved stereo).
    std::vector<float> take_output() { return std::exchange(captured_, {}); }

    // `frames` app frames of `dt` seconds with no input; returns the RMS of what they rendered.
    double listen(int frames, double dt = 1.0 / 60.0) {
        take_output();
        for (int i = 0; i < frames; ++i) h.frame({}, dt);
        return rms(take_output());
    }

private:
    void render(double dt) {
        std::size_t n = 0;
        if (samples_per_frame) {
            n = *samples_per_frame;
        } else {
            pending_ += dt * double(kSampleRate);
            n = std::size_t(std::floor(pending_));
            pending_ -= double(n);
        }
        if (n > 0) {
            std::vector<float> out = render_offline(*engine.state, n);
            captured_.insert(captured_.end(), out.begin(), out.end());
            // Only the last few seconds are kept.
            constexpr std::size_t kKeep = 2 * std::size_t(kSampleRate) * 8;
            if (captured_.size() > kKeep) captured_.erase(captured_.begin(), captured_.end() - std::ptrdiff_t(kKeep));
        }
        if (!keep_log) {
            h.sink->log.clear();
            h.sink->sent.clear();
        }
    }

    double pending_ = 0.0;
    std::vector<float> captured_;
};

}  // namespace uitest
