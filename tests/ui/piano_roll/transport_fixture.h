// The application with the transport toolbar and its windows in reach: clicks on probed widgets,
// typing into a probed text field, and small MIDI files written into the test's folder.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sequencer/smf_builder.h"
#include "ui/app_harness.h"

namespace uitest {

using smftest::Bytes;

using smftest::beat_note;
using smftest::name_event;
using smftest::tempo_event;

class Transport {
public:
    explicit Transport(Workspace w = Workspace::PianoRoll, HarnessOptions opt = {}) : h(opt) {
        app().workspace = w;
        h.frame();
        h.frame();
        WidgetProbe::instance().enable(true);
        h.frame();
        h.sink->log.clear();
    }

    StudioApp& app() { return *h.app; }
    Sequencer& seq() { return h.app->sequencer; }
    NoteEditorPanelState& panel() { return h.app->note_editor_dialogs; }

    // Press and release on a probed widget; false when it was not drawn.
    bool click(const std::string& probe) { return h.click(probe); }
    // Whether the widget is drawn in the next frame.
    bool shown(const std::string& probe) {
        WidgetProbe::instance().clear();
        h.frame();
        return WidgetProbe::instance().find(probe).has_value();
    }

    // Focuses a probed text field and types `text` one character per frame.
    void type_into(const std::string& probe, const std::string& text) {
        ASSERT_TRUE(click(probe)) << probe;
        for (char c : text) {
            const char s[2] = {c, 0};
            h.io().AddInputCharactersUTF8(s);
            h.frame();
        }
    }
    // Takes the keyboard away from a text field (a click on empty panel space).
    void unfocus() {
        h.io().KeysDown[ImGuiKey_Escape] = true;
        h.frame();
        h.io().KeysDown[ImGuiKey_Escape] = false;
        h.frame();
    }

    std::string write(const std::string& name, const Bytes& bytes) {
        const fs::path p = h.folder() / name;
        smftest::TempDir::write_to(p.string(), bytes);
        return p.string();
    }

    std::vector<std::string> sent() { return h.sink->take_notes(); }

    AppHarness h;
};

}  // namespace uitest
