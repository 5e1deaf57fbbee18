// Shared pieces of the studio workspace tests: a sink that keeps the commands as values, an
// engine the commands can be played into, and the application opened on one studio.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "audio/studios/studio_factory.h"
#include "ui/app_harness.h"
#include "ui/studio/studio_panel_state.h"
#include "ui/studio/studio_tables.h"

namespace studiotest {

using namespace lyrabox;
using namespace lyrabox::ui;

class TypedSink final : public CommandSink {
public:
    std::vector<AudioCommand> sent;
    void send(const AudioCommand& c) override { sent.push_back(c); }
    void send_track_fx(std::uint64_t, const std::optional<TrackFxInstance>&) override {}
    void send_global_fx(const std::optional<TrackFxInstance>&) override {}
    template <class T>
    std::vector<T> of() const {
        std::vector<T> out;
        for (const auto& c : sent)
            if (auto* v = std::get_if<T>(&c)) out.push_back(*v);
        return out;
    }
    std::vector<AudioCommand> take() { return std::exchange(sent, {}); }
};

template <class... T>
std::vector<AudioCommand> cmds(T... c) {
    return {AudioCommand(c)...};
}

// Plays the parameter and preset commands for `kind` into a real engine of that kind.
inline void play_into(StudioEngine& engine, StudioKind kind, const std::vector<AudioCommand>& cmds) {
    for (const auto& c : cmds) {
        if (auto* p = std::get_if<cmd::StudioSetParam>(&c); p && p->kind == kind) engine.set_param(p->index, p->value);
        if (auto* l = std::get_if<cmd::StudioLoadPreset>(&c); l && l->kind == kind) engine.load_preset(l->preset);
    }
}

inline std::vector<StudioKind> all_kinds() { return {kAllStudioKinds.begin(), kAllStudioKinds.end()}; }

inline std::string kind_name(const testing::TestParamInfo<StudioKind>& info) {
    return std::string(variant_name(info.param));
}

// The application showing one studio's workspace, probing on.
class StudioHarness : public uitest::AppHarness {
public:
    explicit StudioHarness(StudioKind kind) : kind_(kind) {
        app->workspace = studio_workspace(kind);
        app->song_mode = false;
        WidgetProbe::instance().enable(true);
        frame();
        frame();
    }
    ~StudioHarness() { WidgetProbe::instance().enable(false); }

    StudioKind kind() const { return kind_; }
    StudioState& state() { return app->studio_panel.studio_states.at(static_cast<std::uint8_t>(kind_)); }
    // This frame's commands that address the studios, then the log is cleared.
    std::vector<std::string> studio_log() {
        std::vector<std::string> out;
        for (const auto& s : sink->log)
            if (s.rfind("Studio", 0) == 0) out.push_back(s);
        sink->log.clear();
        return out;
    }
    ImVec2 centre(const std::string& probe_name) {
        auto r = WidgetProbe::instance().find(probe_name);
        EXPECT_TRUE(r.has_value()) << probe_name;
        return r ? r->centre() : ImVec2(-1, -1);
    }
    ProbeRect rect(const std::string& probe_name) {
        auto r = WidgetProbe::instance().find(probe_name);
        EXPECT_TRUE(r.has_value()) << probe_name;
        return r.value_or(ProbeRect{});
    }
    void show_section(std::uint8_t section) {
        state().section = section;
        frame();
        frame();
    }

private:
    StudioKind kind_;
};

}  // namespace studiotest
