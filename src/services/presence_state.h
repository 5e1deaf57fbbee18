// This frame's activity for the rich-presence thread: two lines from the workspace, the tempo,
// the track count, the project name and the active pattern, and the run's start time.
#pragma once

#include <cstdint>

#include "project/enums.h"
#include "project/project.h"
#include "services/discord_rpc.h"

namespace lyrabox::ui {

PresenceUpdate compose_presence(Workspace workspace, bool ai_sidebar_open, const Project& project,
                                std::uint64_t start_time);

// Composes and sends one update; never waits, and without a channel the update is dropped.
void send_presence(const PresenceLink& link, Workspace workspace, bool ai_sidebar_open, const Project& project);

}  // namespace lyrabox::ui
