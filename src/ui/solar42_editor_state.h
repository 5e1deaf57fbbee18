// State of the Solar 42 editor held by the application object: the ambient pattern, its own
// two-bar loop and the keys held while recording into it.
#pragma once

#include <cstdint>
#include <vector>

#include "project/patterns.h"
#include "project/project.h"
#include "sequencer/held_notes.h"

namespace lyrabox::ui {

struct Solar42EditorState {
    static constexpr std::uint32_t kLoopTicks = 3840;
    static constexpr std::size_t kUndoLimit = 50;

    HeldNotes held_notes;
    std::vector<Note> notes;  // the ambient pattern
    std::uint64_t next_note_id = 1;
    std::uint32_t loop_tick = 0;  // 0..3839
    bool sequencer_running = false;  // the ambient sequencer's play switch
    std::vector<std::vector<Note>> undo_stack;
    std::vector<std::vector<Note>> redo_stack;

    void push_undo();
    void undo();
    void redo();
    // Turns a held key into an ambient note measured against the loop tick.
    void record_note_off(std::uint8_t note, Project& project);
};

Solar42EditorState default_solar42_editor_state();

}  // namespace lyrabox::ui
