// Hold-to-play controls of the wind editors (register triggers, faceplate pictures, 3D keys): each
// control owns one note slot, sounds from the first held frame and releases only its own note in
// the first frame it is no longer held; a held control is never restarted.
#pragma once

#include <cstdint>
#include <optional>

namespace lyrabox::ui::winds {

struct SlotChange {
    std::optional<std::uint8_t> off;  // note-off for this key first
    std::optional<std::uint8_t> on;   // then a note-on for this key
    friend bool operator==(const SlotChange&, const SlotChange&) = default;
};

// One frame of a slot: `held` is the key its control asks for in this frame, none when the
// control is not held. The same key keeps sounding; another key replaces it; none releases it.
SlotChange step_note_slot(bool& on, std::uint8_t& key, std::optional<std::uint8_t> held);

}  // namespace lyrabox::ui::winds
