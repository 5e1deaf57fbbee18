/*
 * Turns an action into coloured text rows for the chat and handles taking a chat turn back.
 * add_rows walks the action and appends to one shared row vector. For the revert, revert_control
 * decides what a message shows, revert_request packs the id and snapshot when a revert is
 * possible, and revert_chat_turn applies them to the project and the sequencer.
 */
#include "ui/ai/action_summary.h"

#include <cmath>
#include <type_traits>

#include "project/project_reader.h"
#include "project/tempo.h"
#include "ui/ai/action_executor.h"
#include "ui/widgets/icons.h"

namespace lyrabox::ui {

namespace {

constexpr std::string_view kEmDash = " \xE2\x80\x94 ";  // " — "

std::string in_quotes(std::string_view s) { return "'" + std::string(s) + "'"; }

// The branch is picked at compile time from the type the variant holds. A kind without a branch
// still compiles and adds no row, so a new kind of action needs its own branch to appear in the
// card.
void add_rows(const DawAction& action, std::vector<SummaryRow>& rows) {
    std::visit(
        [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            auto row = [&](char32_t glyph, Rgb icon, Rgb text, std::string s) {
                rows.push_back(SummaryRow{glyph, icon, text, std::move(s)});
            };
            if constexpr (std::is_same_v<T, DawAction::Batch>) {
                // Elements append to the same vector, so a Batch of a tempo change and a nested
                // Batch of two tracks gives three rows in that order.
                for (const DawAction& e : v.actions) add_rows(e, rows);
            } else if constexpr (std::is_same_v<T, DawAction::ClearAllTracks>) {
                row(0xE4A6, {255, 120, 120}, {240, 160, 160}, "Reset: Cleared previous tracks for fresh composition");
            } else if constexpr (std::is_same_v<T, DawAction::SetBpm>) {
                // The tempo the project gets (an unusable one is not applied and shows as it is).
                const float bpm = std::isfinite(v.bpm) ? clamp_project_tempo_bpm(v.bpm) : v.bpm;
                row(0xE492, {100, 220, 255}, {180, 230, 255}, "Tempo: Set project to " + whole_number_text(bpm) + " BPM");
            } else if constexpr (std::is_same_v<T, DawAction::AddTrack>) {
                row(0xE3D4, {140, 240, 160}, {200, 240, 200}, "Track: Created " + in_quotes(v.name) + " lane (" + v.studio + ")");
            } else if constexpr (std::is_same_v<T, DawAction::SetTrackVolume>) {
                // The value is a gain, turned into a percentage: 0.8 gives 80% and 1.5 gives 150%.
                row(0xE44A, {100, 200, 255}, {180, 220, 255},
                    "Volume: " + in_quotes(v.track_name) + " set to " + whole_number_text(double(v.volume) * 100.0) + "%");
            } else if constexpr (std::is_same_v<T, DawAction::SetTrackPan>) {
                row(0xE0A0, {140, 220, 180}, {200, 240, 210},
                    "Pan: " + in_quotes(v.track_name) + " panned " + pan_position_text(v.pan, true));
            } else if constexpr (std::is_same_v<T, DawAction::AddPianoNotes>) {
                row(0xE9C8, {255, 215, 100}, {255, 230, 160},
                    "Melody/Chords: " + in_quotes(v.name) + " (" + v.instrument + ")" + std::string(kEmDash) +
                        std::to_string(v.notes.size()) + " notes (Arrangement timeline)");
            } else if constexpr (std::is_same_v<T, DawAction::AddDarbukaHits>) {
                row(0xE450, {255, 165, 80}, {255, 195, 140},
                    "Percussion: " + in_quotes(v.name) + std::string(kEmDash) + std::to_string(v.hits.size()) +
                        " hits (Arrangement timeline)");
            } else if constexpr (std::is_same_v<T, DawAction::AddFxClip>) {
                row(0xE432, {210, 160, 255}, {230, 190, 255}, "FX Insert: Automated " + in_quotes(v.name) + " clip");
            } else if constexpr (std::is_same_v<T, DawAction::SetTrackFx>) {
                row(0xE432, {210, 160, 255}, {230, 190, 255},
                    "Track FX: " + in_quotes(v.fx.name) + " applied to " + in_quotes(v.track_name));
            } else if constexpr (std::is_same_v<T, DawAction::SetStudioParam>) {
                row(0xE228, {120, 200, 255}, {180, 225, 255},
                    "Parameter: " + in_quotes(v.track_name) + " " + v.param_name + " set to " + two_decimals_text(v.value));
            } else if constexpr (std::is_same_v<T, DawAction::SetStudioPreset>) {
                row(0xE564, {255, 180, 100}, {255, 215, 150},
                    "Preset: " + in_quotes(v.track_name) + " patch loaded: \"" + v.preset + "\"");
            }
        },
        action.value);
}

}  // namespace

std::vector<SummaryRow> action_summary_rows(const DawAction& action) {
    std::vector<SummaryRow> rows;
    add_rows(action, rows);
    return rows;
}

RevertControl revert_control(const ChatMessage& message) {
    RevertControl c;
    c.timestamp = message.timestamp;
    // Without a snapshot the kind stays TimeOnly, even if is_reverted is set, because there is no
    // state to go back to.
    if (message.project_snapshot)
        c.kind = message.is_reverted ? RevertControl::Kind::RevertedLabel : RevertControl::Kind::RevertButton;
    return c;
}

std::optional<RevertRequest> revert_request(const ChatMessage& message) {
    // These are the conditions for the RevertButton kind in revert_control. The two have to change
    // together, or a visible button could yield no request.
    if (!message.project_snapshot || message.is_reverted) return std::nullopt;
    // Both strings are copied, so the request does not point into the message while the project is
    // being replaced.
    return RevertRequest{message.id, *message.project_snapshot};
}

bool revert_chat_turn(Project& project, Sequencer& sequencer, std::string_view message_id,
                      std::string_view snapshot, std::string& status_text) {
    // Comes first so that a failed restore leaves the mark, the modified flag, the transport tempo
    // and the status line untouched.
    if (!restore_project_from_snapshot(project, snapshot)) return false;
    // The mark is made before the caller's save, so it survives a restart.
    ChatSession& chat = project.active_chat_or_new();
    // Stops at the first matching id. If the active chat holds no such message, nothing is marked
    // and the revert still counts as done.
    for (ChatMessage& m : chat.messages)
        if (m.id == message_id) {
            m.is_reverted = true;
            break;
        }
    project.modified = true;
    // Has to follow the restore, since it reads the tempo that the snapshot brought in. The clamp
    // applies to the sequencer's value; project.bpm stays as restored.
    sequencer.bpm = clamp_tempo_bpm(project.bpm);
    status_text = with_icon(0xE182, "Reverted project to previous snapshot");
    return true;
}

}  // namespace lyrabox::ui
