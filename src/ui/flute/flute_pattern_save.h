// Saving flute phrases into the project: `save_flute_pattern` adds an empty flute pattern (the
// MIDI import fills it itself), "Save Pattern" stores the editor's phrase.
#pragma once

#include <string>
#include <string_view>

#include "project/project.h"
#include "ui/flute/flute_editor_state.h"
#include "ui/winds/wind_pattern_save.h"

namespace lyrabox::ui::flute {

inline constexpr std::string_view kFlutePatternPrefix = "pat_flute_";
inline constexpr char kFluteSavedText[] = "Flute solo pattern successfully saved to Project & autosaved!";

// Adds an empty flute pattern called `name` under a free "pat_flute_n", makes it active and
// writes the project (`write`; empty: the working directory's autosave file). Returns the id.
std::string save_flute_pattern(Project& project, std::string_view name, const winds::ProjectWriter& write = {},
                               SaveResult* result = nullptr);

// "Save Pattern": a new pattern named after the flute type with the editor's notes, written; the
// status line says whether the file was written.
void save_flute_phrase(FluteEditorState& s, Project& project, const winds::ProjectWriter& write);

}  // namespace lyrabox::ui::flute
