// The application in the piano roll with a clip of the test's own, and the places on the grid a
// gesture aims at, computed from the grid's probed rectangle and the editor's scroll and zoom.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sequencer/playlist_builders.h"
#include "ui/app_harness.h"
#include "ui/piano_roll/note_grid.h"

namespace uitest {

// The shared note builder under the name the piano roll tests use.
inline Note make_note(std::uint64_t id, std::uint8_t pitch, std::uint32_t start, std::uint32_t length,
                      std::uint8_t velocity = 100, bool selected = false) {
    return seqtest::note(id, pitch, start, length, velocity, selected);
}

class PianoRoll {
public:
    explicit PianoRoll(std::vector<Note> notes = {}, HarnessOptions opt = {}) : h(opt) {
        app().workspace = Workspace::PianoRoll;
        h.frame();
        h.frame();
        set_notes(std::move(notes));
        auto r = h.probe("grid");
        EXPECT_TRUE(r.has_value());
        if (r) grid_rect = {r->min.x, r->min.y, r->max.x, r->max.y};
        h.sink->log.clear();
    }

    StudioApp& app() { return *h.app; }
    NoteEditorState& editor() { return h.app->note_editor; }
    std::vector<Note>& notes() { return h.app->sequencer.pattern.notes; }

    void set_notes(std::vector<Note> notes) {
        std::uint64_t next = 1;
        for (const Note& n : notes) next = std::max(next, n.id + 1);
        app().sequencer.pattern.notes = std::move(notes);
        app().sequencer.pattern.next_id = next;
        editor().undo_stack.clear();
        editor().redo_stack.clear();
        app().project.modified = false;
    }

    GridGeometry geometry() { return grid_geometry(grid_rect, editor()); }
    // The point at `tick` in the middle of `key`'s row (`dx` px further right).
    ImVec2 at(double tick, int key, float dx = 0.0f) {
        const GridGeometry g = geometry();
        return ImVec2(g.tick_x(tick) + dx, g.row_top(key) + editor().row_height * 0.5f);
    }
    // A point `px` px left of a note's drawn right end, in its row.
    ImVec2 near_end(const Note& n, float px = 4.0f) {
        const Rect2 body = geometry().note_body(n);
        return ImVec2(body.x1 - px, (body.y0 + body.y1) * 0.5f);
    }
    ImVec2 in_ruler(double tick) { return ImVec2(geometry().tick_x(tick), grid_rect.y0 + 10.0f); }
    ImVec2 in_key_column(int key) { return ImVec2(grid_rect.x0 + 20.0f, at(0, key).y); }

    // The commands sent since the last call, without the per-frame section switches.
    std::vector<std::string> sent() { return h.sink->take_notes(); }

    // Ctrl+Z / Ctrl+Y as the shell reads them.
    void ctrl_key(std::int32_t key, bool shift = false) {
        h.io().KeyCtrl = true;
        h.io().KeyShift = shift;
        h.frame({key_down(key, false, std::uint16_t(KMOD_CTRL | (shift ? KMOD_SHIFT : 0)))});
        h.io().KeyCtrl = false;
        h.io().KeyShift = false;
    }

    AppHarness h;
    Rect2 grid_rect;
};

}  // namespace uitest
