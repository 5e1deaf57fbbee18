// One owner per key press: shortcuts (Ctrl, Alt, Super) never reach the computer-keyboard piano,
// keys the view in front acts on are that view's alone, and both edit keys of one frame run.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>

#include "sequencer/playlist_builders.h"
#include "ui/app_harness.h"
#include "ui/shell/key_owner.h"

using namespace uitest;

namespace {

std::size_t count_prefix(const std::vector<std::string>& log, const std::string& prefix) {
    return std::size_t(std::count_if(log.begin(), log.end(), [&](const std::string& s) { return s.rfind(prefix, 0) == 0; }));
}

PlaylistTool tool_named(char key) {
    switch (key) {
    case 'p': return PlaylistTool::Draw;
    case 'b': return PlaylistTool::Paint;
    case 'd': return PlaylistTool::Delete;
    case 't': return PlaylistTool::Mute;
    case 'c': return PlaylistTool::Slice;
    default: return PlaylistTool::Zoom;
    }
}

}  // namespace

// Every workspace, every letter the piano or a view reads, with and without each modifier: the
// piano takes a press only without modifiers and only when the view in front leaves the key.
TEST(KeyOwner, EachPressHasOneOwner) {
    // The letters each view acts on itself, written out here as the user sees them.
    const std::map<Workspace, std::string> claimed = {
        {Workspace::Playlist, "pbdtcz"},          {Workspace::PianoRoll, ""},
        {Workspace::Darbuka, "dtksr"},            {Workspace::Solar42, "awsedftgyhuj"},
        {Workspace::Clarinet, ""},                {Workspace::Flute, ""},
        {Workspace::Sazra, ""},
    };
    const std::string keys = "awsedftgyhujkolpzxbcr";
    const std::uint16_t modifiers[] = {0, KMOD_LCTRL, KMOD_RCTRL, KMOD_LALT, KMOD_LGUI, KMOD_LCTRL | KMOD_LSHIFT};
    const std::string piano_keys = "awsedftgyhujkolp";
    for (const auto& [w, mine] : claimed) {
        AppHarness h;
        h.settle_in(w);
        StudioApp& a = *h.app;
        for (const char key : keys) {
            for (const std::uint16_t mods : modifiers) {
                const std::string what = "workspace " + std::to_string(int(w)) + " key " + key + " mods " +
                                         std::to_string(mods);
                a.pc_keyboard.octave = 4;
                a.playlist_view.tool = PlaylistTool::Slice;
                h.sink->log.clear();
                h.frame({key_down(key, false, mods)});
                const std::vector<std::string> log = h.sink->take_notes();
                const bool view_owns = mine.find(key) != std::string::npos;
                const bool piano = mods == 0 && !view_owns;

                // The piano: a held note, or the octave key's step.
                const bool note_key = piano_keys.find(key) != std::string::npos;
                EXPECT_EQ(a.pc_keyboard.held_keys.size(), piano && note_key ? 1u : 0u) << what;
                const int octave = piano && key == 'z' ? 3 : piano && key == 'x' ? 5 : 4;
                EXPECT_EQ(a.pc_keyboard.octave, octave) << what;

                // The view's own use of the key, once.
                if (w == Workspace::Playlist) {
                    const PlaylistTool tool = mods == 0 && view_owns ? tool_named(key) : PlaylistTool::Slice;
                    EXPECT_EQ(a.playlist_view.tool, tool) << what;
                    EXPECT_EQ(count_prefix(log, "PianoOn"), piano && note_key ? 1u : 0u) << what;
                } else if (w == Workspace::Darbuka) {
                    // A stroke key strikes once; a piano key strikes once through the piano.
                    const bool strikes = mods == 0 && (view_owns || note_key);
                    EXPECT_EQ(count_prefix(log, "Hit "), strikes ? 1u : 0u) << what;
                } else if (w == Workspace::Solar42) {
                    EXPECT_EQ(count_prefix(log, "PlateOn"), mods == 0 && view_owns ? 1u : 0u) << what;
                    EXPECT_EQ(count_prefix(log, "Solar42On"), piano && note_key ? 1u : 0u) << what;
                }
                h.frame({key_up(key)});
                EXPECT_TRUE(a.pc_keyboard.held_keys.empty()) << what;
            }
        }
    }
}

// Five undos in the piano roll leave the keyboard's octave alone; Ctrl+X and Ctrl+D neither move
// it nor sound.
TEST(KeyOwner, EditShortcutsNeverPlayThePiano) {
    AppHarness h;
    h.settle_in(Workspace::PianoRoll);
    StudioApp& a = *h.app;
    for (int i = 0; i < 5; ++i) {
        h.frame({key_down('z', false, KMOD_LCTRL)});
        h.frame({key_up('z')});
    }
    h.frame({key_down('x', false, KMOD_LCTRL), key_down('d', false, KMOD_LCTRL)});
    h.frame({key_up('x'), key_up('d')});
    EXPECT_EQ(a.pc_keyboard.octave, 4);
    EXPECT_EQ(count_prefix(h.sink->take_notes(), "PianoOn"), 0u);
    // Ctrl held by the toolkit's own reading counts as well.
    h.io().KeyCtrl = true;
    h.frame({key_down('a')});
    h.io().KeyCtrl = false;
    h.frame({key_up('a')});
    EXPECT_EQ(count_prefix(h.sink->take_notes(), "PianoOn"), 0u);
}

// Ctrl+Z and Ctrl+Y in one frame run both, the undo first, in every editor with a history: the
// edit comes back and stays undoable.
TEST(KeyOwner, UndoAndRedoInOneFrameRunBoth) {
    struct Editor {
        Workspace w;
        std::function<void(StudioApp&)> edit;        // one undoable edit
        std::function<std::size_t(StudioApp&)> size;  // what the edit changes
        std::function<std::size_t(StudioApp&)> undo_steps;
    };
    const Editor editors[] = {
        {Workspace::PianoRoll,
         [](StudioApp& a) {
             a.note_editor.push_undo(a.sequencer.pattern.notes);
             a.sequencer.pattern.notes.pop_back();
         },
         [](StudioApp& a) { return a.sequencer.pattern.notes.size(); },
         [](StudioApp& a) { return a.note_editor.undo_stack.size(); }},
        {Workspace::Darbuka,
         [](StudioApp& a) {
             a.darbuka_editor.push_undo();
             a.darbuka_editor.pattern.hits.pop_back();
         },
         [](StudioApp& a) { return a.darbuka_editor.pattern.hits.size(); },
         [](StudioApp& a) { return a.darbuka_editor.undo_stack.size(); }},
        {Workspace::Solar42,
         [](StudioApp& a) {
             a.solar42_editor.notes.push_back(seqtest::note(900, 60, 0, 240));
             a.solar42_editor.push_undo();
             a.solar42_editor.notes.pop_back();
         },
         [](StudioApp& a) { return a.solar42_editor.notes.size(); },
         [](StudioApp& a) { return a.solar42_editor.undo_stack.size(); }},
        {Workspace::Clarinet,
         [](StudioApp& a) {
             a.clarinet_editor.push_undo();
             a.clarinet_editor.notes.pop_back();
         },
         [](StudioApp& a) { return a.clarinet_editor.notes.size(); },
         [](StudioApp& a) { return a.clarinet_editor.undo_stack.size(); }},
        {Workspace::Flute,
         [](StudioApp& a) {
             a.flute_editor.push_undo();
             a.flute_editor.notes.pop_back();
         },
         [](StudioApp& a) { return a.flute_editor.notes.size(); },
         [](StudioApp& a) { return a.flute_editor.undo_stack.size(); }},
    };
    for (const Editor& e : editors) {
        AppHarness h;
        h.settle_in(e.w);
        StudioApp& a = *h.app;
        e.edit(a);
        const std::size_t edited = e.size(a);
        const std::size_t steps = e.undo_steps(a);
        h.frame({key_down('z', false, KMOD_LCTRL), key_down('y', false, KMOD_LCTRL)});
        EXPECT_EQ(e.size(a), edited) << int(e.w);
        EXPECT_EQ(e.undo_steps(a), steps) << int(e.w);
        // The next undo still takes the edit back.
        h.frame({key_up('z'), key_up('y')});
        h.frame({key_down('z', false, KMOD_LCTRL)});
        EXPECT_EQ(e.size(a), edited + 1) << int(e.w);
    }
}
