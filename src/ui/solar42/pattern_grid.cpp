/*
 * Maps pointer fractions to pattern cells, toggles notes on them and draws the loop as shapes. A
 * click passes from solar42_grid_cell to click_solar42_grid, which edits the notes in the editor
 * state; the painter then reads those notes through solar42_note_spans. Hit testing and drawing
 * both fold a note's start into the 3840-tick loop, so a note that runs over the end can be
 * clicked at its tail on the left. Nothing is kept here between calls.
 */
#include "ui/solar42/pattern_grid.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace lyrabox::ui {

GridCell solar42_grid_cell(float fx, float fy) {
    fx = std::max(fx, 0.0f);
    fy = std::max(fy, 0.0f);
    // The last 1% is pinned because a fraction of 1.0 would give tick 3840, outside the loop; 3801
    // rounds down to 3600, the last step. Elsewhere 0.3 gives tick 1152 and so start 960.
    const std::uint32_t tick = fx > 0.99f ? 3801u : std::uint32_t(std::floor(fx * 3840.0f));
    const std::uint8_t key =
        fy > 0.99f ? kSolar42GridBottom : std::uint8_t(int(kSolar42GridTop) - int(std::floor(fy * float(kSolar42GridRows))));
    return {tick / 240u * 240u, key};
}

namespace {
constexpr std::uint32_t kLoop = Solar42EditorState::kLoopTicks;
}

std::vector<LoopSpan> solar42_note_spans(const Note& n) {
    const std::uint32_t start = n.start_tick % kLoop;
    // Tested before the addition, so end stays below two loops and the wrapped part fits one
    // second span.
    if (n.duration_tick >= kLoop) return {{0, kLoop}};
    const std::uint32_t end = start + n.duration_tick;
    // A zero-length note still gets one tick, which keeps start < end. A 480-tick note from 3600
    // ends at 4080 and becomes 3600..3840 and 0..240.
    if (end <= kLoop) return {{start, std::max(end, start + 1)}};
    return {{start, kLoop}, {0, end - kLoop}};
}

bool solar42_note_holds(const Note& n, std::uint32_t tick) {
    if (n.duration_tick >= kLoop) return true;
    // Adding kLoop first keeps the unsigned subtraction from wrapping below zero. For a note
    // starting at 3600, tick 0 gives an offset of 240.
    const std::uint32_t offset = (tick % kLoop + kLoop - n.start_tick % kLoop) % kLoop;
    return offset <= n.duration_tick;
}

void click_solar42_grid(Solar42EditorState& ed, GridCell cell, CommandSink& sink, Project& project) {
    // Taken before either branch changes the notes, so one undo step covers adding as well as
    // removing.
    ed.push_undo();
    auto& notes = ed.notes;
    // Since a note's end counts as held, a 480-tick note from 0 is also hit by the cell at 480.
    const auto hit = std::find_if(notes.begin(), notes.end(), [&](const Note& n) {
        return n.pitch == cell.key && solar42_note_holds(n, cell.start);
    });
    if (hit != notes.end()) {
        notes.erase(hit);
    } else {
        // The id names the cell; should another note already carry it, the next free one.
        std::uint64_t id = std::uint64_t(cell.start) * 1000u + cell.key;
        while (std::any_of(notes.begin(), notes.end(), [&](const Note& n) { return n.id == id; })) ++id;
        Note n;
        n.id = id;
        n.start_tick = cell.start;
        n.duration_tick = 480;
        n.pitch = std::uint8_t(std::clamp<int>(cell.key, 21, 108));
        n.velocity = 100;
        notes.push_back(n);
        sink.send(cmd::Solar42NoteOn{n.pitch, n.velocity});
        start_grid_audition(ed.grid_auditions, n);  // the shell ends it after the note's length
    }
    project.modified = true;
}

void paint_solar42_grid(const std::vector<Note>& notes, std::uint32_t loop_position, Rect2 r, ShapeList& out) {
    const float w = r.width();
    const float row = r.height() / float(kSolar42GridRows);
    out.rect(r, {20, 22, 26, 255}, 4.0f, "grid.background");
    out.rect_outline(r, {50, 55, 65, 255}, 1.0f, 4.0f);
    for (int i = 0; i < kSolar42GridRows; ++i) {
        const int key = kSolar42GridTop - i;
        const int pc = key % 12;
        const bool black = pc == 1 || pc == 3 || pc == 6 || pc == 8 || pc == 10;
        const float y = r.y0 + float(i) * row;
        out.rect({r.x0, y, r.x1, y + row}, black ? Rgba{28, 30, 36, 255} : Rgba{24, 26, 30, 255}, 0.0f,
                 "grid.row." + std::to_string(key));
        out.line({r.x0, y}, {r.x1, y}, {38, 42, 50, 255}, 0.5f);
    }
    for (int b = 0; b <= 8; ++b) {
        // Lines fall every 480 ticks; the heavier ones at 0, 1920 and 3840 bound the two bars.
        const float x = r.x0 + float(b) * 480.0f / 3840.0f * w;
        const bool bar = b == 0 || b == 4 || b == 8;
        out.line({x, r.y0}, {x, r.y1}, bar ? Rgba{80, 85, 100, 255} : Rgba{45, 50, 60, 255}, bar ? 1.5f : 0.8f,
                 bar ? "grid.bar" : "grid.beat");
    }
    // Octave names on the C rows and bar numbers along the bottom, faint, for orientation.
    for (int i = 0; i < kSolar42GridRows; ++i) {
        const int key = kSolar42GridTop - i;
        if (key % 12 != 0) continue;
        out.text({r.x0 + 4.0f, r.y0 + float(i) * row + row * 0.5f - 5.5f}, "C" + std::to_string(key / 12 - 1),
                 {96, 102, 118, 255}, 10.0f, "grid.octave");
    }
    for (int bar = 0; bar < 2; ++bar)
        out.text({r.x0 + float(bar) * 0.5f * w + (bar == 0 ? 26.0f : 5.0f), r.y1 - row - 1.5f}, "BAR " + std::to_string(bar + 1),
                 {96, 102, 118, 255}, 10.0f, "grid.bar_number");
    out.push_clip(r);
    // Each note where it sounds: past the loop's end it plays folded into the loop, and a note
    // that runs over the end goes on from the left edge.
    for (const Note& n : notes) {
        if (n.pitch < kSolar42GridBottom || n.pitch > kSolar42GridTop) continue;
        const float y = r.y0 + float(kSolar42GridTop - n.pitch) * row + 1.0f;
        const std::vector<LoopSpan> spans = solar42_note_spans(n);
        for (std::size_t i = 0; i < spans.size(); ++i) {
            const float x = r.x0 + float(spans[i].start) / 3840.0f * w;
            // Short notes are widened to 6 points to stay visible, which can carry them past the
            // right edge; the clip cuts that off.
            const float nw = std::max(6.0f, float(spans[i].end - spans[i].start) / 3840.0f * w);
            const Rect2 box{x, y, x + nw, y + row - 2.0f};
            const std::string tag = "grid.note." + std::to_string(n.id) + (i == 0 ? "" : ".tail");
            out.rect(box, {255, 175, 40, 255}, 3.0f, tag);
            out.rect_outline(box, {255, 220, 120, 255}, 1.0f, 3.0f);
        }
    }
    out.pop_clip();
    // Drawn after the notes so they cannot cover it.
    const float px = r.x0 + float(loop_position) / 3840.0f * w;
    out.line({px, r.y0}, {px, r.y1}, {255, 100, 100, 255}, 2.0f, "grid.playhead");
}

}  // namespace lyrabox::ui
