// A project, a transport and the caller's slots for applying co-producer actions in tests.
#pragma once

#include <optional>
#include <string>
#include <utility>

#include "project/demo_project.h"
#include "sequencer/sequencer.h"
#include "ui/ai/action_executor.h"
#include "ui/widgets/icons.h"

namespace lyrabox::ui::ai_test {

struct Desk {
    Desk() = default;
    explicit Desk(Project p) : project(std::move(p)) {}

    Project project;
    Sequencer sequencer;
    std::optional<Workspace> requested;
    std::string status = "previous status";

    ActionOutcome apply(const DawAction& action) {
        requested.reset();
        return apply_daw_action(action, project, sequencer, requested, status);
    }

    const PlaylistTrack* track(const std::string& name) const {
        for (const PlaylistTrack& t : project.tracks)
            if (t.name == name) return &t;
        return nullptr;
    }
    const PlaylistClip* clip_on(std::uint64_t track_id) const {
        for (const PlaylistClip& c : project.clips)
            if (c.track_id == track_id) return &c;
        return nullptr;
    }
};

// "<check glyph> text" and the like, as the status line holds them.
inline std::string check(const std::string& text) { return with_icon(0xE182, text); }

}  // namespace lyrabox::ui::ai_test
