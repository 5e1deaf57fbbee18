/*
 * Builds a presence update, two text lines and a start time, from the current workspace and
 * project, and hands it to the link's channel. The workspace's category picks the wording, and an
 * open AI sidebar then replaces the first line. No update is remembered between calls: the start
 * time comes from the link each time and the rest from the arguments.
 */
#include "services/presence_state.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace lyrabox::ui {
namespace {

// The tempo rounded to a whole number, without a decimal point.
std::string tempo_text(float bpm) {
    // Halves round away from zero, so 127.5 gives "128". NaN and infinity become "0", and the
    // clamp keeps the cast within the range of long long, outside which the conversion is
    // undefined.
    const double r = std::round(double(bpm));
    if (!std::isfinite(r)) return "0";
    return std::to_string(static_cast<long long>(std::clamp(r, -1e15, 1e15)));
}

}  // namespace

PresenceUpdate compose_presence(Workspace workspace, bool ai_sidebar_open, const Project& project,
                                std::uint64_t start_time) {
    static const std::string kDot = " \xE2\x80\xA2 ";  // " • "
    const std::string bpm = tempo_text(project.bpm) + " BPM";
    PresenceUpdate u;
    u.start = start_time;
    switch (workspace_category(workspace)) {
    case WorkspaceCategory::Playlist:
        u.details = "Arranging in Playlist Matrix";
        u.state = bpm + kDot + std::to_string(project.tracks.size()) + " Tracks" + kDot + project.name;
        break;
    case WorkspaceCategory::PianoRoll:
        u.details = "Composing in Piano Roll";
        u.state = bpm + kDot + "Pattern: " + project.active_pattern_id;
        break;
    case WorkspaceCategory::Darbuka:
        u.details = "Performing Darbuka Percussion Studio";
        u.state = "Anatolian & Turkish Micro-Tuning";
        break;
    case WorkspaceCategory::Solar42:
        u.details = "Synthesizing on SOLAR 42 Synth";
        u.state = "Analog Microtonal Ambient Drone";
        break;
    case WorkspaceCategory::Clarinet:
        u.details = "Voicing B\xE2\x99\xAD Clarinet Studio";  // B♭
        u.state = "Acoustic Expressive Legato";
        break;
    case WorkspaceCategory::Flute:
        u.details = "Performing Turkish Flute Studio";
        u.state = "Acoustic Wind Resonator";
        break;
    case WorkspaceCategory::Studio:
        // The name table is indexed by the workspace's own value, not by a position within the
        // category, so enum and table must stay in step.
        u.details = "Producing with Studio " + std::string(kStudioKindNames[static_cast<std::uint8_t>(workspace)]);
        u.state = bpm + kDot + project.name;
        break;
    }
    // Comes after the switch so that it wins over every workspace's first line; the second line
    // still describes the workspace.
    if (ai_sidebar_open) u.details = "Collaborating with AI Co-Producer";
    return u;
}

void send_presence(const PresenceLink& link, Workspace workspace, bool ai_sidebar_open, const Project& project) {
    if (!link.updates) return;
    link.updates->send(compose_presence(workspace, ai_sidebar_open, project, link.start_time));
}

}  // namespace lyrabox::ui
