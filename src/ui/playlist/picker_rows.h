// The rows and controls of the picker column: its title line and tabs, the pattern pool line with
// the new-pattern buttons, the pattern, effect and sample rows (each a drag source for the
// arrangement), the effect list's category tabs and search box, a sample's context menu and the
// audio pool's buttons. Rows never write the project file; a drag that starts on one stores the
// picker's drag payload, and the arrangement grid takes the drop.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "project/project.h"
#include "ui/paint/shapes.h"
#include "ui/playlist/grid_edits.h"
#include "ui/playlist/pattern_factories.h"
#include "ui/playlist/playlist_state.h"
#include "ui/widgets/text_fit.h"

namespace lyrabox::ui {

// What the picker's views work with besides their state and the project: how edits save and the
// baked fonts.
struct PickerEnv {
    PlaylistSaver saver;
    FontLookup fonts;  // may be empty: the current font stands in
};

// Pushes the baked font nearest a size and weight while it lives.
class PickerFont {
public:
    PickerFont(const PickerEnv& env, float px, bool bold = false);
    ~PickerFont();
    PickerFont(const PickerFont&) = delete;
    PickerFont& operator=(const PickerFont&) = delete;

private:
    bool pushed_ = false;
};

// ---- Tables ----

// One section of the pattern list.
struct PatternSection {
    PatternKind kind;
    std::string_view header;  // after the icon
    char32_t icon;
    Rgba colour;
    std::string_view count_word;  // "notes" or "hits"
    std::uint8_t kind_byte;       // what its rows drag and preview
};
// Piano, Darbuka, Clarinet, Flute, Solar 42, Studio (rows of the last carry the Zororu studio's
// byte 6).
const std::array<PatternSection, 6>& pattern_sections();

struct NewPatternButton {
    std::string_view label;
    PatternKind kind;
    std::string_view pattern_name;
};
// In the order they are placed from the right edge: "+ Studio" ... "+ Piano".
const std::array<NewPatternButton, 5>& new_pattern_buttons();

struct FxCategoryStyle {
    std::string_view tab;  // "BEAT", "COLOR", "RELEASE"
    char32_t icon;
    Rgba colour;
};
const FxCategoryStyle& fx_category_style(FxCategory c);

// ---- Pure helpers ----

// The ids of a section's patterns in ascending byte order.
std::vector<std::string> section_ids(const Project& project, PatternKind kind);
// "{n} notes" / "{n} hits" for a pattern of the section.
std::string pattern_count_text(const Project& project, const PatternSection& section, const std::string& id);
// Two kind bytes name the same preview: the same category and, for studios, the same studio.
bool same_preview_kind(std::uint8_t a, std::uint8_t b);
bool row_is_previewing(const std::optional<PreviewRef>& marker, std::uint8_t kind, const std::string& id);
// "BEAT (17)": the tab's label with the category's count (the search is not applied).
std::string fx_tab_label(const std::vector<BuiltinFx>& presets, FxCategory c);
// "3.0s • 44kHz • 24-bit Stereo".
std::string sample_meta_line(const AudioSampleItem& item);

// What a pattern row shows of its name and count in `room` px. The name has the room first: the
// count shows as "(144 notes)", as "(144)", or not at all, whichever leaves the name whole; when
// none does the count goes and the name is cut with "…". `shortened` when anything was left out
// (the row's tooltip then gives both whole).
struct PatternRowText {
    std::string name, count;
    bool shortened = false;
};
PatternRowText pattern_row_text(const std::string& name, const std::string& count_text, float room, float gap,
                                const CharWidth& name_width, const CharWidth& count_width);

// A pattern made by a new-pattern button: the button's kind and name, made active and saved.
std::string press_new_pattern(Project& project, const NewPatternButton& button, const PlaylistSaver& saver);

// ---- Widgets (GUI thread, inside the picker's column) ----

// A drag start on the last item: it is held and the pointer has moved past the drag threshold;
// true once per press.
bool drag_started_on_last_item(PlaylistScreenState& screen);

// The "⋮⋮" handle that begins every row; true when a drag started on it.
// `row` names the row for scripted input ("pattern:{id}", "fx:{TAB}:{name}", "sample:{id}").
bool show_drag_handle(const PickerEnv& env, PlaylistScreenState& screen, const char* tooltip, const std::string& row);

void show_picker_header(const PickerEnv& env, bool& picker_collapsed);
void show_picker_tabs(const PickerEnv& env, std::uint8_t& picker_tab);
void show_pattern_pool_header(const PickerEnv& env, Project& project);
void show_new_pattern_buttons(const PickerEnv& env, Project& project);
void show_pattern_row(const PickerEnv& env, PlaylistScreenState& screen, Project& project, std::uint8_t kind,
                      const std::string& id, const std::string& name, const std::string& count_text,
                      char32_t section_icon);

void show_fx_category_tabs(const PickerEnv& env, const std::vector<BuiltinFx>& presets, FxCategory& category);
void show_fx_search(const PickerEnv& env, std::string& search);
void show_fx_row(const PickerEnv& env, PlaylistScreenState& screen, const BuiltinFx& fx, bool selected);

// The five actions a sample's context menu asks for, carried out after the list.
struct PendingSampleActions {
    std::optional<std::string> editor, rename, slice, color, remove;
};

// One audio-pool row; true when a drag started on it (its handle or its info area).
bool show_sample_row(const PickerEnv& env, PlaylistScreenState& screen, const AudioSampleItem& item, bool previewing,
                     float width);
void show_sample_info(const PickerEnv& env, const AudioSampleItem& item, float width);
void show_sample_context_menu(const AudioSampleItem& item, PendingSampleActions& pending, bool& reorder_dialog_open);
void show_audio_pool_buttons(const PickerEnv& env, bool& record_dialog_open, bool& import_dialog_open,
                             bool& reorder_dialog_open);
// "↕ Order" at the right edge of the line (on a line of its own when the column is narrow).
void show_order_button(bool& reorder_dialog_open);

}  // namespace lyrabox::ui
