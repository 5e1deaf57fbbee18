/*
 * Derives the note grid's scroll offsets from the extent of a note list, the playhead and the
 * current zoom, and changes nothing else in the editor state.
 */
#include "ui/piano_roll/grid_reveal.h"

#include <algorithm>
#include <cmath>

#include "ui/piano_roll/note_grid.h"

namespace lyrabox::ui {

void reveal_notes(NoteEditorState& st, const std::vector<Note>& notes, float playhead_tick, Rect2 frame) {
    constexpr float kMargin = 40.0f;  // px kept before what is brought into view
    const float width = std::max(frame.width() - kKeyColumnWidth, 1.0f);
    const float height = std::max(frame.height() - kRulerHeight, 1.0f);
    const float playhead = std::isfinite(playhead_tick) ? std::max(playhead_tick, 0.0f) * st.px_per_tick : 0.0f;
    if (notes.empty()) {
        st.scroll_x = std::max(playhead - kMargin, 0.0f);
        return;
    }
    std::uint32_t first = notes.front().start_tick;
    int low = notes.front().pitch, high = notes.front().pitch;
    for (const Note& n : notes) {
        first = std::min(first, n.start_tick);
        low = std::min<int>(low, n.pitch);
        high = std::max<int>(high, n.pitch);
    }
    const float first_x = float(first) * st.px_per_tick;
    const float from = std::min(playhead, first_x), to = std::max(playhead, first_x);
    // With a width of 600 the two may lie up to 520 px apart: playhead 0 and a first note at 400
    // px give 0, while a first note at 900 px gives 860.
    st.scroll_x = std::max((to - from <= width - 2.0f * kMargin ? from : first_x) - kMargin, 0.0f);

    low = std::clamp(low, int(st.lowest_key), int(st.highest_key));
    high = std::clamp(high, int(st.lowest_key), int(st.highest_key));
    const float rows = float(high - low + 1) * st.row_height;
    const float top = float(int(st.highest_key) - high) * st.row_height;  // the highest note's row
    // Spare height is split evenly above and below the notes; when they don't fit, one row stays
    // free above the highest.
    const float y = rows <= height ? top - (height - rows) * 0.5f : top - st.row_height;
    st.scroll_y = std::clamp(y, 0.0f, max_scroll_y(st, st.row_height, height));
}

}  // namespace lyrabox::ui
