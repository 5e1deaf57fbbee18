/*
 * Edits the working notes, stores them as piano patterns and draws the toolbar that does both. The
 * quantize and transpose functions know nothing of undo, so the caller records the old notes
 * first, as the buttons here do. Both ways of saving choose an id and then share one helper that
 * stores the copy. The toolbar measures its title and button groups, picks the longest texts that
 * fit and then draws the groups in order, wrapping where needed. Its measurements and its drawing
 * must use the same labels, fonts and spacing, or groups would wrap at the wrong place.
 */
#include "ui/piano_roll/note_edit_tools.h"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "ui/piano_roll/note_grid.h"
#include "ui/widgets/icons.h"
#include "ui/widgets/row_widgets.h"
#include "ui/widgets/widget_probe.h"

namespace lyrabox::ui {
namespace {

std::uint32_t to_grid(double ticks, std::uint32_t snap, std::int64_t at_least) {
    const std::int64_t n = std::max(round_nearest(ticks / double(snap)), at_least);
    const double v = double(n) * double(snap);
    // Rounding up near the top of the range can pass 32 bits, and converting such a double would
    // be undefined, so it saturates: 4294967295 with a snap of 480 would give 4294967520 and stays
    // at 4294967295, off the grid.
    return v >= double(std::numeric_limits<std::uint32_t>::max()) ? std::numeric_limits<std::uint32_t>::max()
                                                                   : std::uint32_t(v);
}

// Leaves out the piano patterns, which callers look up separately because a match there means
// something else to them.
bool names_other_kind(const Project& p, const std::string& id) {
    if (p.darbuka_patterns.count(id) || p.solar42_patterns.count(id) || p.clarinet_patterns.count(id) ||
        p.flute_patterns.count(id) || p.studio_patterns.count(id) || p.fx_patterns.count(id))
        return true;
    return std::any_of(p.audio_pool.begin(), p.audio_pool.end(), [&](const AudioSampleItem& a) { return a.id == id; });
}

std::string free_piano_id(const Project& p) {
    // Starting past the count usually hits a free number at once: with three patterns it tries
    // "pat_piano_4" first, and goes on to 5 if that is taken. It ends because finitely many ids
    // are in use.
    for (std::size_t n = p.piano_patterns.size() + 1;; ++n) {
        std::string id = "pat_piano_" + std::to_string(n);
        if (!p.piano_patterns.count(id) && !names_other_kind(p, id)) return id;
    }
}

// A button with a tooltip; its text in `colour`.
bool tool_button(const std::string& label, const char* tooltip, const char* probe, Rgba colour = {255, 255, 255, 255}) {
    ImGui::PushStyleColor(ImGuiCol_Text, colour_vec(colour));
    const bool clicked = ImGui::Button(label.c_str());
    ImGui::PopStyleColor();
    probe_item(probe);
    // AllowWhenDisabled lets a greyed-out undo or redo still explain itself, and "%s" keeps a
    // percent sign in the tooltip from being read as a format.
    if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) ImGui::SetTooltip("%s", tooltip);
    return clicked;
}

}  // namespace

void quantize_notes(std::vector<Note>& notes, std::uint32_t snap) {
    // A grid of zero would mean a division by zero in to_grid, so the notes stay as they are.
    if (snap == 0) return;
    for (Note& n : notes) {
        // Start and length are rounded separately, so the end isn't necessarily the grid line
        // nearest the old end: start 70 and length 70 with a snap of 120 become 120 and 120,
        // ending at 240, though 140 lies nearest 120.
        n.start_tick = to_grid(n.start_tick, snap, 0);
        n.duration_tick = to_grid(n.duration_tick, snap, 1);
    }
}

void transpose_notes(std::vector<Note>& notes, int semitones) {
    // The sum is formed as an int, so a downward step can't wrap round. Notes at a limit stay
    // there while others move: 107 and 108 raised by 1 both become 108, and lowering them again
    // doesn't restore the interval.
    for (Note& n : notes) n.pitch = std::uint8_t(std::clamp(int(n.pitch) + semitones, 21, 108));
}

namespace {

// Stores `clip` under `id`, its next note id past every note it holds.
void store_piano_pattern(Project& project, const std::string& id, const NoteClip& clip) {
    NoteClip copy = clip;
    // Ids 3 and 7 with a next id of 5 give 8. Just the stored copy is corrected; the caller's clip
    // keeps its own value.
    for (const Note& n : copy.notes) copy.next_id = std::max(copy.next_id, n.id + 1);
    project.piano_patterns[id] = std::move(copy);
}

}  // namespace

SavedPattern save_pattern(Project& project, const NoteClip& clip) {
    SavedPattern out;
    out.id = project.active_pattern_id;
    // An existing piano pattern wins even if another kind shares its id. An active id that names
    // nothing yet is used as it stands; `created` is set for a generated id alone.
    if (out.id.empty() || (!project.piano_patterns.count(out.id) && names_other_kind(project, out.id))) {
        out.id = free_piano_id(project);
        out.created = true;
        project.active_pattern_id = out.id;
    }
    store_piano_pattern(project, out.id, clip);
    return out;
}

SavedPattern keep_take_pattern(Project& project, const NoteClip& clip, const std::vector<Note>& shown_before) {
    SavedPattern out;
    const auto it = project.piano_patterns.find(project.active_pattern_id);
    // Compares with the stored notes, so unsaved edits made before the take also lead to a new
    // pattern and the stored one survives.
    if (it != project.piano_patterns.end() && it->second.notes == shown_before) {
        out.id = it->first;
    } else {
        out.id = free_piano_id(project);
        out.created = true;
        project.active_pattern_id = out.id;
    }
    store_piano_pattern(project, out.id, clip);
    return out;
}

// The horizontal factors cancel out (0.8 times 1.25 is 1), so away from the limits zooming out and
// in returns to the same scale.
float zoom_out_x(float z) { return std::max(z * 0.8f, 0.015f); }
float zoom_in_x(float z) { return std::min(z * 1.25f, 1.2f); }
// The row factors don't quite cancel: 20 goes to 17 and back to 19.55.
float zoom_out_rows(float h) { return std::max(h * 0.85f, 10.0f); }
float zoom_in_rows(float h) { return std::min(h * 1.15f, 40.0f); }

void show_note_edit_tools(NoteEditorState& state, Sequencer& sequencer, Project& project, const NoteEditorShell& shell) {
    std::vector<Note>& notes = sequencer.pattern.notes;
    const Rgba enabled_ink{255, 255, 255, 255}, disabled_ink{110, 110, 110, 255};

    // Where the row is short of room the title keeps only its icon, the buttons their short
    // labels and the reminder becomes a "Controls" tag (each tells all on hover); where even
    // that does not fit, the groups go on to a second line rather than off the edge.
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(5.0f, ImGui::GetStyle().FramePadding.y));
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(5.0f, ImGui::GetStyle().ItemSpacing.y));
    // The two pushes above come first so that the widths below are measured with the padding and
    // spacing the buttons are drawn with.
    const ImGuiStyle& style = ImGui::GetStyle();
    const float room = ImGui::GetContentRegionAvail().x;
    // Kept in screen coordinates, as are the item rectangles it is compared with.
    const float right = ImGui::GetCursorScreenPos().x + room;
    ImFont* title_font = shell.fonts.get(14.0f, true);
    const std::string title = with_icon(0xE9C8, "NOTE EDITOR (PIANO ROLL)");
    if (title_font) ImGui::PushFont(title_font);
    const float title_w = ImGui::CalcTextSize(title.c_str()).x;
    if (title_font) ImGui::PopFont();
    ImFont* small = shell.fonts.get(11.0f);
    // The reminder at its least: its icon alone.
    const float tag_w = ImGui::CalcTextSize(glyph(0xE2CE).c_str()).x * (small ? small->FontSize / ImGui::GetFontSize() : 1.0f);

    // The `true` leaves out text from "##" on, which ImGui uses for the ID but doesn't show, so
    // "##undo" adds no width to an icon-only button.
    auto label_w = [&](const std::string& l) { return ImGui::CalcTextSize(l.c_str(), nullptr, true).x + 2.0f * style.FramePadding.x; };
    const float gap = style.ItemSpacing.x, sep = 6.0f + 2.0f * gap;
    struct Labels {
        std::string undo, redo, quantize, up, down, save;
    };
    const Labels full{with_icon(0xE08A, "Undo"),    with_icon(0xE08C, "Redo"),    with_icon(0xE2DE, "Quantize All"),
                      with_icon(0xE13C, "+1 Semi"), with_icon(0xE136, "-1 Semi"), with_icon(0xE248, "Save Pattern")};
    const Labels brief{glyph(0xE08A) + "##undo",   glyph(0xE08C) + "##redo",  with_icon(0xE2DE, "Quantize"),
                       with_icon(0xE13C, "+1"),    with_icon(0xE136, "-1"),   with_icon(0xE248, "Save")};
    float snap_w = ImGui::CalcTextSize("Snap:").x;
    // The 8 px must agree with the width given to each snap choice when it is drawn.
    for (const char* l : {"1/32", "1/16", "1/8", "1/4"}) snap_w += gap + ImGui::CalcTextSize(l).x + 8.0f;
    float zoom_w = ImGui::CalcTextSize("Zoom:").x;
    for (const std::string& l : {with_icon(0xE30E, "-"), with_icon(0xE310, "+"), with_icon(0xEB04, "-"), with_icon(0xEB04, "+")})
        zoom_w += gap + label_w(l);
    auto groups = [&](const Labels& l) {
        // The order is that of the next_group calls, whose argument indexes this array.
        return std::array<float, 5>{label_w(l.undo) + gap + label_w(l.redo), snap_w,
                                    label_w(l.quantize) + gap + label_w(l.up) + gap + label_w(l.down), label_w(l.save),
                                    zoom_w};
    };
    auto row_width = [&](const std::array<float, 5>& g) {
        float w = 0.0f;
        for (float x : g) w += x + sep;
        return w;
    };
    // The whole title and labels, else the title's icon and the whole labels, else the icon and
    // the short labels.
    if (title_font) ImGui::PushFont(title_font);
    const float icon_w = ImGui::CalcTextSize(glyph(0xE9C8).c_str()).x;
    if (title_font) ImGui::PopFont();
    const float full_row = sep + row_width(groups(full)) + tag_w;
    // Take a title of 200, an icon of 20 and a full row of 900. Room for 1100 shows everything,
    // 1000 shortens the title (920 fits), and 900 shortens the labels too. The short labels aren't
    // tested against the room, as next_group wraps them.
    const bool short_title = title_w + full_row > room;
    const bool full_labels = !short_title || icon_w + full_row <= room;
    const Labels& labels = full_labels ? full : brief;
    const std::array<float, 5> group_w = groups(labels);
    face_text(short_title ? glyph(0xE9C8) : title, title_font, {100, 220, 240, 255});
    probe_item("notes.title");
    if (short_title && ImGui::IsItemHovered()) ImGui::SetTooltip("%s", title.c_str());
    const float controls_start = ImGui::GetItemRectMax().x + sep;
    // Before group `k`: a separator on this line when it fits there, else a new line.
    auto next_group = [&](std::size_t k) {
        // Looks at the last item drawn, so it must be called straight after the previous group's
        // last button.
        if (ImGui::GetItemRectMax().x + sep + group_w[k] <= right) vseparator();
        else vspace(3.0f);
    };

    // Taken once before either button acts, so each button's disabled state and ink agree; what an
    // undo changes shows from the next frame.
    const bool can_undo = !state.undo_stack.empty(), can_redo = !state.redo_stack.empty();
    next_group(0);
    ImGui::BeginDisabled(!can_undo);
    if (tool_button(labels.undo, "Undo note edit (Ctrl+Z)", "notes.undo", can_undo ? enabled_ink : disabled_ink))
        state.undo(sequencer, project);
    ImGui::EndDisabled();
    ImGui::SameLine();
    ImGui::BeginDisabled(!can_redo);
    if (tool_button(labels.redo, "Redo note edit (Ctrl+Y)", "notes.redo", can_redo ? enabled_ink : disabled_ink))
        state.redo(sequencer, project);
    ImGui::EndDisabled();

    next_group(1);
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted("Snap:");
    static constexpr struct { const char* label; std::uint32_t ticks; const char* probe; } kSnaps[] = {
        {"1/32", 60, "notes.snap.60"}, {"1/16", 120, "notes.snap.120"},
        {"1/8", 240, "notes.snap.240"}, {"1/4", 480, "notes.snap.480"}};
    for (const auto& snap : kSnaps) {
        ImGui::SameLine();
        // Without an explicit width a Selectable would stretch over the rest of the row and leave
        // no room for the next choice.
        const ImVec2 size(ImGui::CalcTextSize(snap.label).x + 8.0f, ImGui::GetFrameHeight());
        ImGui::PushStyleVar(ImGuiStyleVar_SelectableTextAlign, ImVec2(0.5f, 0.5f));
        if (ImGui::Selectable(snap.label, state.snap_ticks == snap.ticks, 0, size)) state.snap_ticks = snap.ticks;
        ImGui::PopStyleVar();
        probe_item(snap.probe);
    }

    next_group(2);
    if (tool_button(labels.quantize, "Snap all notes to current grid", "notes.quantize")) {
        // Comes before the edit, as it must be handed the notes as they were; the transpose
        // buttons keep the same order.
        state.push_undo(notes);
        quantize_notes(notes, state.snap_ticks);
        project.modified = true;
    }
    ImGui::SameLine();
    if (tool_button(labels.up, "Transpose Up 1 Semitone", "notes.transpose_up")) {
        state.push_undo(notes);
        transpose_notes(notes, 1);
        project.modified = true;
    }
    ImGui::SameLine();
    if (tool_button(labels.down, "Transpose Down 1 Semitone", "notes.transpose_down")) {
        state.push_undo(notes);
        transpose_notes(notes, -1);
        project.modified = true;
    }

    next_group(3);
    if (tool_button(labels.save, "Save current piano pattern into the project pattern pool and auto-save", "notes.save",
                    {60, 220, 120, 255})) {
        // Stored in the project before `shell.save` runs, so that the save finds the new notes
        // there.
        const SavedPattern saved = save_pattern(project, sequencer.pattern);
        project.modified = true;
        // The take counts as saved just when the callback exists and reports success; otherwise
        // the flag stays set.
        if (shell.save && shell.save()) state.take_unsaved = false;
        if (saved.created && shell.status) shell.status("Saved as new piano pattern " + saved.id, 4.0f);
    }

    next_group(4);
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted("Zoom:");
    ImGui::SameLine();
    if (tool_button(with_icon(0xE30E, "-"), "Zoom Out (or Ctrl + Wheel)", "notes.zoom_out"))
        state.px_per_tick = zoom_out_x(state.px_per_tick);
    ImGui::SameLine();
    if (tool_button(with_icon(0xE310, "+"), "Zoom In (or Ctrl + Wheel)", "notes.zoom_in"))
        state.px_per_tick = zoom_in_x(state.px_per_tick);
    ImGui::SameLine();
    if (tool_button(with_icon(0xEB04, "-"), "Vertical Zoom Out (or Ctrl + Shift + Wheel)", "notes.rows_out"))
        state.row_height = zoom_out_rows(state.row_height);
    ImGui::SameLine();
    if (tool_button(with_icon(0xEB04, "+"), "Vertical Zoom In (or Ctrl + Shift + Wheel)", "notes.rows_in"))
        state.row_height = zoom_in_rows(state.row_height);
    state.toolbar_width = ImGui::GetItemRectMax().x + gap - controls_start;

    // Pushed before the reminder is measured, so the choice between whole text, tag and icon uses
    // the font it is drawn in.
    if (small) ImGui::PushFont(small);
    const std::string tag = with_icon(0xE2CE, "Controls");
    const float end_x = ImGui::GetItemRectMax().x + sep;
    const float left = right - end_x;
    const bool whole_reminder = ImGui::CalcTextSize(kGestureReminder).x <= left;
    const std::string reminder = whole_reminder ? std::string(kGestureReminder) : ImGui::CalcTextSize(tag.c_str()).x <= left ? tag : glyph(0xE2CE);
    // When not even the icon fits, leaving out the separator lets the reminder start on a new
    // line.
    if (ImGui::CalcTextSize(reminder.c_str()).x <= left) vseparator();
    face_text(reminder, nullptr, {240, 200, 100, 255});
    probe_item("notes.reminder");
    if (ImGui::IsItemHovered()) {
        ImGui::BeginTooltip();
        ImGui::TextUnformatted(kGestureReminder);
        ImGui::TextUnformatted(kSelectionReminder);
        ImGui::EndTooltip();
    }
    if (small) ImGui::PopFont();
    ImGui::PopStyleVar(2);
}

}  // namespace lyrabox::ui
