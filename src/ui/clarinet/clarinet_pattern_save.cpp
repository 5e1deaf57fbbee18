/*
 * Hands clarinet phrases to the shared wind-pattern helpers with the clarinet's own pattern list
 * and id prefix, and reports the outcome in the editor's status line.
 */
#include "ui/clarinet/clarinet_pattern_save.h"

namespace lyrabox::ui::clarinet {

std::string save_clarinet_pattern(Project& project, std::string_view name, const winds::ProjectWriter& write,
                                  SaveResult* result) {
    return winds::add_wind_pattern(project, &Project::clarinet_patterns, kClarinetPatternPrefix, name, write, result);
}

void save_clarinet_phrase(ClarinetEditorState& s, Project& project, const winds::ProjectWriter& write) {
    const std::string name = std::string(clarinet_family(s.family).name) + " Solo";
    const winds::SavedPattern saved =
        winds::save_wind_phrase(project, &Project::clarinet_patterns, kClarinetPatternPrefix, name, s.notes, write);
    if (saved.result.ok()) {
        s.status = {{kClarinetSavedText, 3.5f}};
        // Cleared only after a successful write; when the write fails, the phrase still counts as
        // unsaved.
        s.take_unsaved = false;
    } else {
        s.status = {{"Autosave failed: " + saved.result.error, 3.5f}};
    }
}

}  // namespace lyrabox::ui::clarinet
