/*
 * Adds note clips to one of the project's pattern maps and writes the project after each change.
 * The map is chosen by a member pointer, so one routine serves several kinds of pattern. An empty
 * writer falls back to the autosave file.
 */
#include "ui/winds/wind_pattern_save.h"

#include <algorithm>

#include "project/project_json.h"

namespace lyrabox::ui::winds {

SaveResult write_autosave_file(Project& project) { return save_project(project); }

std::string add_wind_pattern(Project& project, NoteClipMap Project::*patterns, std::string_view prefix,
                             std::string_view name, const ProjectWriter& write, SaveResult* result) {
    NoteClipMap& map = project.*patterns;
    const std::string id = new_pattern_id(map, prefix);
    NoteClip clip;
    clip.name = std::string(name);
    clip.next_id = 1;
    map[id] = std::move(clip);
    project.active_pattern_id = id;
    // Set before the write, so a failed save leaves the project marked as changed.
    project.modified = true;
    const SaveResult r = write ? write(project) : write_autosave_file(project);
    if (result) *result = r;
    return id;
}

std::uint64_t next_note_id_after(const std::vector<Note>& notes) {
    std::uint64_t top = 0;
    for (const Note& n : notes) top = std::max(top, n.id);
    // Ids 3 and 7 give 8, whatever their order.
    return top + 1;
}

SavedPattern save_wind_phrase(Project& project, NoteClipMap Project::*patterns, std::string_view prefix,
                              std::string_view name, const std::vector<Note>& notes, const ProjectWriter& write) {
    SavedPattern saved;
    saved.id = add_wind_pattern(project, patterns, prefix, name, write, &saved.result);
    // Looks up the clip just added under its new id. The first write held it empty, so a second
    // follows and its result replaces the first.
    NoteClip& clip = (project.*patterns)[saved.id];
    clip.notes = notes;
    clip.next_id = next_note_id_after(notes);
    project.modified = true;
    saved.result = write ? write(project) : write_autosave_file(project);
    return saved;
}

}  // namespace lyrabox::ui::winds
