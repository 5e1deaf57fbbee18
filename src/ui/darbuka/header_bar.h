// The rows that frame the darbuka editor: the header (title, undo, redo, status) and the drum
// setup bar (drum family, heat lamp, rhythm menu, texture switch, "Save Pattern").
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "project/darbuka_rhythms.h"
#include "project/project.h"
#include "ui/darbuka/darbuka_editor_state.h"
#include "ui/paint/shapes.h"
#include "ui/widgets/project_saver.h"

namespace lyrabox::ui {

struct LibraryRhythm {
    std::string_view menu_text;
    DarbukaPattern (*make)();
};
inline constexpr std::array<LibraryRhythm, 5> kLibraryRhythms = {{
    {"Maqsum (4/4 Egyptian)", maqsum_pattern},
    {"Baladi (4/4 Folkloric)", baladi_pattern},
    {"Malfuf (2/4 Turkish Quick)", malfuf_pattern},
    {"Sa'idi (4/4 Upper Egypt)", saidi_pattern},
    {"Chiftitelli (4/4 Slow Bellydance)", chiftitelli_pattern},
}};

inline constexpr std::string_view kPatternSavedText = "Pattern successfully saved to Project & auto-saved!";

// Loads a library rhythm in place of the edited pattern, with its drum family. The history is
// cleared (its snapshots belong to the old pattern) and the project marked modified.
void load_library_rhythm(DarbukaEditorState& editor, Project& project, const LibraryRhythm& rhythm);

// Empties the pattern's hits (undoable); nothing happens to an empty pattern.
void clear_pattern_hits(DarbukaEditorState& editor, Project& project);

// Sets the drum family of the editor and of its pattern, and marks the project modified.
void choose_drum_family(DarbukaEditorState& editor, Project& project, DarbukaType type);

// Stores the edited pattern in the project and writes the file. The pattern goes back under the
// key it was opened from; a library rhythm or the start-up pattern gets a new "pat_darbuka_N"
// the first time, which later saves update. The stored pattern becomes the active one. A failed
// write keeps `modified` and says so in the status.
void save_darbuka_pattern(DarbukaEditorState& editor, Project& project, const ProjectSaver& save);

void show_darbuka_header(DarbukaEditorState& editor, Project& project, const FontLookup& fonts);
// A row that wraps before `right_edge` (screen x).
void show_drum_setup_bar(DarbukaEditorState& editor, Project& project, const ProjectSaver& save, float right_edge);

}  // namespace lyrabox::ui
