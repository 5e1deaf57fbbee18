/*
 * Draws the picker column frame by frame and carries out what its rows ask for.
 * show_picker_browser runs top to bottom: the header and tabs may change the chosen tab, the
 * status message is drawn and then aged, one of three list functions fills the rest, and a drag
 * released over the column is dropped. Widgets write their results into PlaylistScreenState, which
 * carries drag, preview and window flags from frame to frame. Sample menu choices are instead
 * gathered in PendingSampleActions while the pool is being listed, and apply_sample_actions runs
 * after the list has closed, because it may erase from the pool.
 */
#include "ui/playlist/picker_browser.h"

#include <imgui.h>

#include <algorithm>
#include <numeric>

#include "project/utf8_text.h"
#include "ui/playlist/pattern_factories.h"
#include "ui/playlist/playlist_style.h"
#include "ui/widgets/icons.h"
#include "ui/widgets/widget_probe.h"

namespace lyrabox::ui {
namespace {

constexpr char32_t kStatusIcon = 0xE2CE;

// Returns a pointer into audio_pool, valid only until the pool is changed. When several items
// share an id the first in pool order wins, and the removal in apply_sample_actions picks the same
// one. Null when nothing matches.
const AudioSampleItem* first_sample(const Project& p, const std::string& id) {
    for (const AudioSampleItem& s : p.audio_pool)
        if (s.id == id) return &s;
    return nullptr;
}

void probe_row_rect(const std::string& row, ImVec2 a, ImVec2 b) {
    if (WidgetProbe::instance().enabled()) probe_rect(row.c_str(), a, b);
}

// ImGui adds ItemSpacing.y after the Dummy, so the gap seen is larger than `px`; callers that care
// take that spacing off first.
void space(float px) { ImGui::Dummy(ImVec2(0.0f, px)); }

void separator(float spacing) {
    // Half of ItemSpacing.y comes off on each side to make up for the spacing ImGui inserts
    // itself: a spacing of 6 with ItemSpacing.y 4 gives a 1 px Dummy above and below the line.
    space(spacing * 0.5f - ImGui::GetStyle().ItemSpacing.y * 0.5f);
    ImGui::Separator();
    space(spacing * 0.5f - ImGui::GetStyle().ItemSpacing.y * 0.5f);
}

void heading(const PickerEnv& env, const std::string& text, Rgba c, float px = 13.0f) {
    PickerFont font(env, px, true);
    ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(c.r, c.g, c.b, 255));
    ImGui::TextUnformatted(text.c_str());
    ImGui::PopStyleColor();
}

// A scroll area that fills the rest of the column.
// Rows stand 2 px apart.
bool begin_list(const char* id) {
    ImGui::PushStyleColor(ImGuiCol_ChildBg, IM_COL32(0, 0, 0, 0));
    // The scrollbar width has to be pushed before BeginChild, since the child takes it when it
    // begins. The item spacing is pushed after it and so belongs to the child; end_list undoes the
    // four steps in reverse order.
    ImGui::PushStyleVar(ImGuiStyleVar_ScrollbarSize, 8.0f);
    // The height is what is left in the column but at least 20 px, so the list keeps a usable size
    // when the column is nearly full.
    const bool shown = ImGui::BeginChild(id, ImVec2(0.0f, std::max(ImGui::GetContentRegionAvail().y, 20.0f)), false);
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(ImGui::GetStyle().ItemSpacing.x, 2.0f));
    return shown;
}

// Must be called whatever begin_list returned: ImGui wants EndChild even for a child that is not
// visible, and the pushed styles are on the stack either way.
void end_list() {
    ImGui::PopStyleVar();
    ImGui::EndChild();
    ImGui::PopStyleVar();
    ImGui::PopStyleColor();
}

void fx_list(const PickerEnv& env, PlaylistScreenState& screen) {
    heading(env, with_icon(icon::kEffect, "Master Effects Rack"), rgb(240, 190, 80));
    space(4.0f);
    show_fx_category_tabs(env, screen.fx_presets, screen.fx_category);
    space(4.0f);
    show_fx_search(env, screen.fx_search);
    separator(6.0f);
    if (begin_list("##fx_list")) {
        // The rows are worked out after the tabs and the search box have run, so a click or a
        // typed letter changes the list in the same frame.
        const std::vector<std::size_t> rows = shown_fx(screen.fx_presets, screen.fx_category, screen.fx_search);
        for (std::size_t i : rows) {
            const BuiltinFx& fx = screen.fx_presets[i];
            show_fx_row(env, screen, fx, screen.selected_fx && *screen.selected_fx == fx.name);
        }
        if (rows.empty()) ImGui::TextDisabled("No effect matches the search.");
    }
    end_list();
}

void audio_list(const PickerEnv& env, PlaylistScreenState& screen, Project& project) {
    show_audio_pool_buttons(env, screen.record_dialog_open, screen.import_dialog_open, screen.reorder_dialog_open);
    space(4.0f);
    {
        PickerFont font(env, 12.0f);
        const std::string count = "Audio Pool (" + std::to_string(project.audio_pool.size()) + " samples)";
        ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(160, 160, 160, 255));
        ImGui::TextUnformatted(count.c_str());
        ImGui::PopStyleColor();
        probe_item("picker.pool_count");
    }
    space(4.0f);
    // Filled by the context menu inside the loop and applied only after end_list. Removing a
    // sample inside the loop would invalidate `item` and the positions still to be visited.
    PendingSampleActions pending;
    if (begin_list("##audio_list")) {
        ImDrawList* dl = ImGui::GetWindowDrawList();
        for (std::size_t i : pool_display_order(project.audio_pool)) {
            const AudioSampleItem& item = project.audio_pool[i];
            // The pool position goes into the ID as well as the sample's own id, so two items with
            // equal ids still get separate widgets.
            ImGui::PushID(int(i));
            ImGui::PushID(item.id.c_str(), item.id.c_str() + item.id.size());
            // The group frame: 6 px inside a rounded border, no fill.
            const ImVec2 top = ImGui::GetCursorScreenPos();
            const float w = ImGui::GetContentRegionAvail().x;
            // 6 px are kept free on both sides of the frame: a row 212 px wide leaves 200 for the
            // content.
            const float inner = std::max(w - 12.0f, 1.0f);
            ImGui::SetCursorScreenPos(ImVec2(top.x + 6.0f, top.y + 6.0f));
            ImGui::BeginGroup();
            // The inner group turns the whole sample row into one item. The popup below therefore
            // opens on a right click anywhere in the row, and row_bottom is the lowest edge of all
            // its parts.
            ImGui::BeginGroup();
            const bool previewing = screen.sample_preview_id && *screen.sample_preview_id == item.id;
            const bool started = show_sample_row(env, screen, item, previewing, inner);
            ImGui::EndGroup();
            const float row_bottom = ImGui::GetItemRectMax().y;
            if (started) screen.drag_payload = PickerSampleDrag{item.id, item.name, item.duration_secs};
            if (ImGui::BeginPopupContextItem("##sample_menu")) {
                show_sample_context_menu(item, pending, screen.reorder_dialog_open);
                ImGui::EndPopup();
            }
            if (!item.waveform_peaks.empty()) {
                ImGui::SetCursorScreenPos(ImVec2(top.x + 6.0f, row_bottom + 2.0f));
                const ImVec2 s = ImGui::GetCursorScreenPos();
                // Shapes go straight to the draw list and take no layout space. The Dummy reserves
                // the strip's 14 px, so that the outer group, and with it the frame, grows around
                // the strip.
                ImGui::Dummy(ImVec2(inner, 14.0f));
                ShapeList strip;
                paint_waveform_strip(strip, {s.x, s.y, s.x + inner, s.y + 14.0f}, item.waveform_peaks, item.color_rgb);
                paint_shapes(strip, dl, env.fonts);
            }
            ImGui::EndGroup();
            const ImVec2 bottom(top.x + w, ImGui::GetItemRectMax().y + 6.0f);
            const ImGuiStyle& st = ImGui::GetStyle();
            // The border can only be drawn now, because its height is known once the outer group
            // has closed. It has no fill and so does not cover the content already drawn.
            dl->AddRect(top, ImVec2(bottom.x - 1.0f, bottom.y), ImGui::GetColorU32(ImGuiCol_Border),
                        std::max(st.FrameRounding, 4.0f));
            // The cursor was moved by hand, so it is set to the frame's lower edge and a Dummy
            // without height is submitted there. The next row then starts one item spacing, 2 px,
            // below the frame.
            ImGui::SetCursorScreenPos(ImVec2(top.x, bottom.y));
            ImGui::Dummy(ImVec2(w, 0.0f));
            probe_row_rect("sample:" + item.id, top, bottom);
            ImGui::PopID();
            ImGui::PopID();
        }
    }
    end_list();
    apply_sample_actions(pending, screen, project, env.saver);
}

void pattern_list(const PickerEnv& env, PlaylistScreenState& screen, Project& project) {
    show_pattern_pool_header(env, project);
    space(4.0f);
    if (begin_list("##pattern_list")) {
        bool first = true;
        for (const PatternSection& section : pattern_sections()) {
            // With the list's item spacing of 2 px, the Dummy is 6 px high. The first section gets
            // no gap above it.
            if (!first) space(8.0f - ImGui::GetStyle().ItemSpacing.y);
            first = false;
            heading(env, with_icon(section.icon, std::string(section.header)), section.colour);
            for (const std::string& id : section_ids(project, section.kind)) {
                std::string name;
                // Both lookups rely on `id` coming from section_ids for the same project and kind
                // in this same pass; neither is checked for a missing pattern.
                if (section.kind == PatternKind::Darbuka) name = project.darbuka_patterns.at(id).name;
                else name = find_note_pattern(project, section.kind, id)->name;
                show_pattern_row(env, screen, project, section.kind_byte, id, name,
                                 pattern_count_text(project, section, id), section.icon);
            }
        }
    }
    end_list();
}

}  // namespace

// Sorts positions and leaves the pool itself untouched, so the results still index `pool`. With
// order_idx values 2, 0, 0 the result is 1, 2, 0: the stable sort keeps the two equal items in
// pool order.
std::vector<std::size_t> pool_display_order(const std::vector<AudioSampleItem>& pool) {
    std::vector<std::size_t> order(pool.size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return pool[a].order_idx < pool[b].order_idx; });
    return order;
}

std::vector<std::size_t> shown_fx(const std::vector<BuiltinFx>& presets, FxCategory category,
                                  const std::string& search) {
    // The search is lower-cased once, each name as it is compared. An empty search skips the name
    // test and lets the whole category through.
    const std::string wanted = utf8_lower(search);
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < presets.size(); ++i) {
        if (presets[i].category != category) continue;
        if (!wanted.empty() && utf8_lower(presets[i].name).find(wanted) == std::string::npos) continue;
        out.push_back(i);
    }
    return out;
}

void set_picker_status(PlaylistScreenState& screen, std::string text, float seconds) {
    screen.picker_status = std::pair<std::string, float>{std::move(text), seconds};
}

void tick_picker_status(PlaylistScreenState& screen, float dt) {
    if (!screen.picker_status) return;
    // A negative `dt` is taken as 0, so it cannot lengthen the message. A message of 2 seconds
    // ticked by 0.5 goes at the fourth tick, when exactly 0 is left.
    screen.picker_status->second -= std::max(dt, 0.0f);
    // Written as "not greater than" so that a NaN time also removes the message; a plain `<= 0`
    // test would keep it for good.
    if (!(screen.picker_status->second > 0.0f)) screen.picker_status.reset();
}

void paint_waveform_strip(ShapeList& out, const Rect2& r, const std::vector<float>& peaks, ColorRgb c) {
    out.rect(r, rgb(16, 18, 22, 200), 2.0f, "wave.strip");
    if (peaks.empty()) return;
    const float n = float(peaks.size()), w = r.width();
    const float cy = (r.y0 + r.y1) * 0.5f;
    // Lines are at most as wide as their slot, so neighbours do not overlap: 100 peaks over 200 px
    // give 2 px lines centred at 1, 3, 5 and so on. With few peaks the 2.5 px limit leaves gaps
    // between them.
    const float thickness = std::min(w / n, 2.5f);
    // The sum is formed as int and capped before it is narrowed; 220 + 60 would otherwise wrap
    // round to 24 instead of stopping at 255.
    auto lift = [](std::uint8_t v) { return std::uint8_t(std::min(int(v) + 60, 255)); };
    const Rgba colour = rgb(lift(c.r), lift(c.g), lift(c.b));
    for (std::size_t i = 0; i < peaks.size(); ++i) {
        const float x = r.x0 + (float(i) + 0.5f) * w / n;
        const float peak = peaks[i];
        // `peak == peak` is false for NaN, which then counts as 0. Silent or negative peaks still
        // show 1 px each way. In the 14 px strip of audio_list a peak of 1.0 reaches 6 px from the
        // middle and leaves 1 px at the edge.
        const float h = std::max(6.0f * (peak == peak ? peak : 0.0f), 1.0f);
        out.line({x, cy - h}, {x, cy + h}, colour, thickness, "wave.peak");
    }
}

std::optional<std::string> slice_sample(Project& p, const std::string& sample_id, const PlaylistSaver& saver) {
    const AudioSampleItem* item = first_sample(p, sample_id);
    if (!item) return std::nullopt;
    const std::string id = new_piano_pattern(p, item->name + " (Sliced)", saver);
    // The reference stays valid while notes are added, since only the clip's own note list grows.
    NoteClip& clip = p.piano_patterns.at(id);
    for (std::uint32_t k = 0; k < 8; ++k) {
        Note n;
        // Ids are drawn from the clip's counter, which moves on with each note, so notes added
        // later do not repeat them.
        n.id = clip.next_id++;
        n.pitch = std::uint8_t(60 + k);
        // Each note starts where the one before ends: the last, k = 7, runs from tick 1680 to
        // 1920.
        n.start_tick = 240 * k;
        n.duration_tick = 240;
        n.velocity = 100;
        n.selected = false;
        clip.notes.push_back(n);
    }
    // Saved after the loop so that what is written holds the notes as well as the new pattern.
    saver.save(p);
    return id;
}

void apply_sample_actions(const PendingSampleActions& a, PlaylistScreenState& screen, Project& p,
                          const PlaylistSaver& saver) {
    // Removal runs first, and the editor, rename and slice steps look their sample up afresh. A
    // request for a sample that has just gone finds nothing and is passed over.
    if (a.remove) {
        auto it = std::find_if(p.audio_pool.begin(), p.audio_pool.end(),
                               [&](const AudioSampleItem& s) { return s.id == *a.remove; });
        if (it != p.audio_pool.end()) {
            p.audio_pool.erase(it);
            saver.save(p);
            set_picker_status(screen, "Sample removed from audio pool", 2.0f);
        }
    }
    if (a.editor) {
        if (const AudioSampleItem* item = first_sample(p, *a.editor)) {
            screen.audio_editor_target = *a.editor;
            screen.editor_trim_start = 0.0f;
            // The trim range starts as the whole sample. The other settings are reset too, so
            // nothing carries over from the sample edited before.
            screen.editor_trim_end = item->duration_secs;
            screen.editor_gain_db = 0.0f;
            screen.editor_pitch_st = 0;
            screen.editor_reverse = false;
            screen.editor_loop = false;
            screen.audio_editor_open = true;
        }
    }
    if (a.rename) {
        if (const AudioSampleItem* item = first_sample(p, *a.rename)) {
            screen.rename_target = *a.rename;
            screen.rename_text = item->name;
            screen.rename_dialog_open = true;
        }
    }
    // The message appears only when a pattern was really made; slice_sample returns nothing for an
    // unknown id.
    if (a.slice && slice_sample(p, *a.slice, saver))
        set_picker_status(screen, "Sample sliced into Note Editor pattern!", 3.0f);
    if (a.color) {
        screen.color_target = *a.color;
        screen.color_dialog_open = true;
    }
}

void show_picker_browser(const PickerEnv& env, PlaylistScreenState& screen, Project& project, const Rect2& region) {
    ImGuiIO& io = ImGui::GetIO();
    // Forgetting the drag's source once the left button is up lets the same row start a new drag
    // later; see drag_started_on_last_item.
    if (!io.MouseDown[0]) screen.drag_source = 0;

    // 1. Title line, 2. tabs, 3. the status line, 4. a separator.
    show_picker_header(env, screen.picker_collapsed);
    space(2.0f);
    show_picker_tabs(env, screen.picker_tab);
    if (screen.picker_status) {
        PickerFont font(env, 12.0f);
        ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(100, 220, 150, 255));
        ImGui::PushTextWrapPos(0.0f);
        ImGui::TextUnformatted(with_icon(kStatusIcon, screen.picker_status->first).c_str());
        ImGui::PopTextWrapPos();
        ImGui::PopStyleColor();
        probe_item("picker.status");
    }
    // Ticked after drawing, so even a very short message is seen for one frame. A message set by
    // the lists below is first shown in the next frame.
    tick_picker_status(screen, io.DeltaTime);
    separator(6.0f);

    // 5. The chosen list.
    switch (screen.picker_tab) {
    case 2: fx_list(env, screen); break;
    case 1: audio_list(env, screen, project); break;
    // Tab 0 and any value outside the known ones show the patterns.
    default: pattern_list(env, screen, project); break;
    }

    // 6. A drag released over the picker ends with nothing made.
    const bool known = ImGui::IsMousePosValid();
    const Point2 pointer{io.MousePos.x, io.MousePos.y};
    if (screen.drag_payload && known && pointer.x >= region.x0 && pointer.x <= region.x1 && pointer.y >= region.y0 &&
        pointer.y <= region.y1) {
        ImGui::SetMouseCursor(ImGuiMouseCursor_NotAllowed);
        bool released = false;
        // Letting go of any mouse button ends the drag here, not only the left one.
        for (bool b : io.MouseReleased) released = released || b;
        if (released) screen.drag_payload.reset();
    }
}

}  // namespace lyrabox::ui
