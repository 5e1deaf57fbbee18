/*
 * Compares a slot's stored note with the key held this frame, updates the slot and returns the
 * note changes.
 */
#include "ui/winds/hold_to_play.h"

namespace lyrabox::ui::winds {

SlotChange step_note_slot(bool& on, std::uint8_t& key, std::optional<std::uint8_t> held) {
    SlotChange change;
    if (held && on && key == *held) return change;
    // Moving from key 60 to 62 yields off 60, then on 62.
    if (on) {
        change.off = key;
        on = false;
    }
    if (held) {
        on = true;
        key = *held;
        change.on = key;
    }
    return change;
}

}  // namespace lyrabox::ui::winds
