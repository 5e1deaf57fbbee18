// The one place where the co-producer's edit commands change the project: tracks, patterns, clips,
// tempo, effects and studio settings, on the Project and the transport. It sends no engine command
// and writes no file; the caller autosaves, and the transport plays the new material from the next
// frame on.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "project/daw_action.h"
#include "project/enums.h"
#include "project/project.h"
#include "sequencer/sequencer.h"

namespace lyrabox::ui {

// What an apply did beyond the project, for the caller.
struct ActionOutcome {
    // Actions that were not applied because a value could not be held ("SetBpm (tempo is not a
    // finite number)"), in the order met; they are named in the result text too.
    std::vector<std::string> skipped;
    // The note editor's working clip was replaced (its undo history no longer fits it).
    bool working_clip_replaced = false;
    // Why the whole action was given back after it ran (the project file would grow too large).
    std::optional<std::string> refused;
};

// Largest project file an apply may grow the project to.
inline constexpr std::uint64_t kMaxProjectFileBytes = 64ull * 1024 * 1024;

// Applies one action. `requested_workspace` (set to none by the caller before) may become the
// playlist, the piano roll or the darbuka editor; `status_text` is replaced by a reporting action and
// left as it was by one that changes nothing. Every action is checked first (daw_action_problem): an
// invalid one is skipped and named. A tempo is brought into the project's range (the transport gets
// it within its own range), new tracks, clips and patterns take ids that are free. An apply after
// which the project file would be larger than kMaxProjectFileBytes (and larger than before) is given
// back whole: project, transport and workspace request as they were, the status text says why.
ActionOutcome apply_daw_action(const DawAction& action, Project& project, Sequencer& sequencer,
                               std::optional<Workspace>& requested_workspace, std::string& status_text);

// Why an action must not be applied: a number that is not finite, a list (notes, hits, the
// elements of a Batch) longer than 10,000 items, or a Batch holding more than 100,000 notes and hits
// in all; none for an action that may be applied. The elements of a Batch are checked when they
// are applied.
std::optional<std::string> daw_action_problem(const DawAction& action);

// Whether a track named `track_name` is one that `wanted` names: equal ignoring ASCII case, or its
// lower-case name contains the lower-case wanted text (Unicode rules; an empty text names every track).
bool matches_track_name(std::string_view track_name, std::string_view wanted);

// Ticks in three minutes at `bpm` (at least 60 BPM), rounded to whole beats: 178560 at 124 BPM.
std::uint32_t three_minute_ticks(float bpm);

// Number texts of the result and summary lines: rounded to a whole number, or to two decimals.
std::string whole_number_text(double v);
std::string two_decimals_text(double v);

// Where a pan puts a track: "Center" within ±0.05, else "{n}% L" / "{n}% R" (`long_words`: "Left",
// "Right").
std::string pan_position_text(float pan, bool long_words);

}  // namespace lyrabox::ui
