// The Solar 42 editor's top row (title, page tabs, "Save Pattern", status, picture switch and the
// last factory preset), the ambient sequencer panel with its generative patterns, and the factory
// preset and cartridge panel.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "project/patterns.h"
#include "project/project.h"
#include "sequencer/command_sink.h"
#include "ui/paint/shapes.h"
#include "ui/solar42/solar42_editor_state.h"
#include "ui/widgets/project_saver.h"

namespace lyrabox::ui {

inline constexpr std::string_view kSolar42SavedText = "Ambient pattern successfully saved to Project & auto-saved!";
inline constexpr std::string_view kSolar42PatternName = "Solar 42 Ambient Pattern";
inline constexpr float kSolar42StatusSeconds = 3.5f;

// What a factory preset sets in the engine, as far as the editor shows it (none: left as it is).
struct Solar42PresetValues {
    std::string_view name;
    std::uint8_t cartridge;
    std::optional<float> fx_x, fx_y, fx_z, fx_mix;
    std::optional<float> cutoff_left, resonance_left, cutoff_right, resonance_right;
};
extern const std::array<Solar42PresetValues, 5> kSolar42Presets;

// Sends the factory preset to the engine and shows its values on the editor's controls.
void choose_solar42_factory_preset(Solar42EditorState& editor, std::uint8_t index, CommandSink& sink);

// A built-in ambient pattern of the sequencer panel.
struct Solar42GenerativePattern {
    char32_t icon;
    std::string_view name;
    std::vector<Note> (*notes)();
};
extern const std::array<Solar42GenerativePattern, 3> kSolar42GenerativePatterns;

// Replaces the ambient pattern with a generative one (undoable) and marks the project modified.
void load_solar42_generative_pattern(Solar42EditorState& editor, const Solar42GenerativePattern& pattern,
                                     Project& project);
// Empties the ambient pattern (undoable) and marks the project modified.
void clear_solar42_notes(Solar42EditorState& editor, Project& project);
// "Play Preview" / "Stop Preview": stopping puts the loop back to its start.
void toggle_solar42_preview(Solar42EditorState& editor);

// Stores the ambient pattern as a new "pat_solar42_N" (the first free N from the count + 1), makes
// it the active pattern and writes the project. A failed write keeps `modified` and says why.
void save_solar42_pattern(Solar42EditorState& editor, Project& project, const ProjectSaver& save);

void solar42_editor_toolbar(Solar42EditorState& editor, Project& project, const ProjectSaver& save,
                            const ViewFonts& fonts);
void solar42_sequencer_panel(Solar42EditorState& editor, Project& project, const ViewFonts& fonts);
void solar42_factory_presets_panel(Solar42EditorState& editor, CommandSink& sink, const ViewFonts& fonts);

}  // namespace lyrabox::ui
