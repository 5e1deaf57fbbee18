// The register-trigger row of the wind editors: groups of fixed-note buttons that sound while held
// (see hold_to_play.h), each group with its coloured label, velocity and flash point, and an
// " All Off" button.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "ui/paint/geometry.h"

namespace lyrabox::ui::winds {

struct TriggerKey {
    std::string_view label;  // "C4"
    std::uint8_t key = 60;
};

struct TriggerGroup {
    std::string_view label;  // "Low (C4-B4):"
    Rgba colour;
    std::span<const TriggerKey> keys;
    std::uint8_t velocity = 100;
    Point2 flash_point;  // window points
};

struct HeldTrigger {
    std::size_t group = 0;
    std::size_t index = 0;
    std::uint8_t key = 0;
    std::uint8_t velocity = 0;
    Point2 flash_point;
};

struct TriggerRow {
    std::optional<HeldTrigger> held;  // the button held in this frame
    bool all_off = false;             // " All Off" was clicked
};

// The held trigger of a table, by group and button (for tests and scripted input).
HeldTrigger trigger_at(std::span<const TriggerGroup> groups, std::size_t group, std::size_t index);

// Draws the heading, the groups (wrapping group by group where the row is too narrow) and the
// " All Off" button. A button counts as held while the press that began on it lasts. Buttons are
// probed as "<probe_prefix><label>", the all-off button as "<probe_prefix>all_off".
TriggerRow register_trigger_row(std::string_view heading, std::span<const TriggerGroup> groups,
                                std::string_view probe_prefix);

}  // namespace lyrabox::ui::winds
