// Saving a wind editor's phrase as a pattern of the project: a new pattern under a free id of the
// kind's prefix, made active, its notes the editor's, written to the project file.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "project/project.h"

namespace lyrabox::ui::winds {

// Writes the project file: sets `modified`, clears it only when the write succeeds.
using ProjectWriter = std::function<SaveResult(Project&)>;

// The writer of the working directory's "project_autosave.json".
SaveResult write_autosave_file(Project& project);

// Adds an empty pattern called `name` under the smallest free "<prefix>n" with n >= count + 1,
// makes it active and writes the project. Returns the id.
std::string add_wind_pattern(Project& project, NoteClipMap Project::*patterns, std::string_view prefix,
                             std::string_view name, const ProjectWriter& write, SaveResult* result = nullptr);

// The next note id of a pattern holding `notes`: one above the largest id (1 when empty).
std::uint64_t next_note_id_after(const std::vector<Note>& notes);

struct SavedPattern {
    std::string id;
    SaveResult result;  // of the last write
};

// "Save Pattern" of a wind editor: a new pattern called `name` holding `notes`, written once more
// with its notes.
SavedPattern save_wind_phrase(Project& project, NoteClipMap Project::*patterns, std::string_view prefix,
                              std::string_view name, const std::vector<Note>& notes, const ProjectWriter& write);

}  // namespace lyrabox::ui::winds
