// Saving clarinet phrases into the project: `save_clarinet_pattern` adds an empty clarinet pattern
// (the MIDI import fills it itself), "Save Pattern" stores the editor's phrase.
#pragma once

#include <string>
#include <string_view>

#include "project/project.h"
#include "ui/clarinet/clarinet_editor_state.h"
#include "ui/winds/wind_pattern_save.h"

namespace lyrabox::ui::clarinet {

inline constexpr std::string_view kClarinetPatternPrefix = "pat_clarinet_";
inline constexpr char kClarinetSavedText[] = "Clarinet solo pattern successfully saved to Project & autosaved!";

// Adds an empty clarinet pattern called `name` under a free "pat_clarinet_n", makes it active and
// writes the project (`write`; empty: the working directory's autosave file). Returns the id.
std::string save_clarinet_pattern(Project& project, std::string_view name, const winds::ProjectWriter& write = {},
                                  SaveResult* result = nullptr);

// "Save Pattern": a new pattern named after the family member ("B♭ Soprano (Benchmark) Solo") with
// the editor's notes, written; the status line says whether the file was written.
void save_clarinet_phrase(ClarinetEditorState& s, Project& project, const winds::ProjectWriter& write);

}  // namespace lyrabox::ui::clarinet
