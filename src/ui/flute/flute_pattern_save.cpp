/*
 * Binds the shared wind pattern saving to the project's flute patterns and their id prefix, and
 * reports the outcome in the editor.
 */
#include "ui/flute/flute_pattern_save.h"

namespace lyrabox::ui::flute {

std::string save_flute_pattern(Project& project, std::string_view name, const winds::ProjectWriter& write,
                               SaveResult* result) {
    return winds::add_wind_pattern(project, &Project::flute_patterns, kFlutePatternPrefix, name, write, result);
}

void save_flute_phrase(FluteEditorState& s, Project& project, const winds::ProjectWriter& write) {
    const std::string name = std::string(flute_type(s.flute_type).name) + " Solo";
    const winds::SavedPattern saved =
        winds::save_wind_phrase(project, &Project::flute_patterns, kFlutePatternPrefix, name, s.notes, write);
    // Only a successful write clears take_unsaved; after a failure the take still counts as
    // unsaved and the status shows the error.
    if (saved.result.ok()) {
        s.status = {{kFluteSavedText, 3.5f}};
        s.take_unsaved = false;
    } else {
        s.status = {{"Autosave failed: " + saved.result.error, 3.5f}};
    }
}

}  // namespace lyrabox::ui::flute
