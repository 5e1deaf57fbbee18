/*
 * Holds the building blocks of the picker: the tables that describe pattern sections and effect
 * categories, the text fitting for narrow rows, and the widgets for headers, tabs, buttons and
 * rows. The widgets keep no state of their own; they read the project and PlaylistScreenState and
 * write back a selection, a preview change, a drag payload or an open flag. Drags can begin on a
 * row's handle or on its body, and both go through drag_started_on_last_item, which reports a drag
 * once. Many helpers act on ImGui's last submitted item, so their place right after that item
 * matters.
 */
#include "ui/playlist/picker_rows.h"

#include <imgui.h>
#include <imgui_internal.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <cstdio>

#include "project/utf8_text.h"
#include "ui/playlist/grid_drop.h"
#include "ui/playlist/playlist_style.h"
#include "ui/widgets/icons.h"
#include "ui/widgets/widget_probe.h"

namespace lyrabox::ui {
namespace {

// These code points lie in Unicode's Private Use Area and show a picture only with a font that
// assigns them. picker_panel.cpp repeats the record, editor and colour codes as plain numbers in
// its window titles, so a change here does not reach those.
constexpr char32_t kPlayIcon = 0xE3D0;
constexpr char32_t kStopIcon = 0xE46C;
constexpr char32_t kSearchIcon = 0xE30C;
constexpr char32_t kRecordIcon = 0xE326;
constexpr char32_t kEditorIcon = 0xE30C;
constexpr char32_t kColourIcon = 0xE6C8;
constexpr char32_t kReorderIcon = 0xE098;
constexpr const char* kHandle = "\xE2\x8B\xAE\xE2\x8B\xAE";  // two U+22EE

ImU32 col(Rgba c) { return IM_COL32(c.r, c.g, c.b, c.a); }
ImVec4 colf(Rgba c) { return ImGui::ColorConvertU32ToFloat4(col(c)); }

// Null for a byte that has no section, for which show_pattern_row falls back to a blue accent. The
// pointer refers to the static table and stays valid.
const PatternSection* section_of(std::uint8_t kind) {
    for (const PatternSection& s : pattern_sections())
        if (same_preview_kind(s.kind_byte, kind)) return &s;
    return nullptr;
}

// Names the last item "{row}.{part}" for scripted input.
void probe_row(const std::string& row, const char* part) {
    if (WidgetProbe::instance().enabled()) probe_item((row + "." + part).c_str());
}

// Speaks about the last item, so it has to follow that item directly. Nothing shows while the left
// button is down, which keeps the tip out of the way of a drag. "%s" keeps a percent sign in the
// text from being read as a format.
void tooltip(const char* text) {
    if (ImGui::IsItemHovered() && !ImGui::IsMouseDown(0)) ImGui::SetTooltip("%s", text);
}

// A text drawn unformatted at `at`, cut to `width` px, in the font of `px` and weight.
void draw_text(const PickerEnv& env, ImVec2 at, const std::string& text, Rgba c, float px, bool bold, float width) {
    // The font source may be unset or have no font for this size; the text is then measured with a
    // null font and drawn in ImGui's current one.
    ImFont* font = env.fonts ? env.fonts(px, bold) : nullptr;
    const float size = px > 0.0f ? px : ImGui::GetFontSize();
    const std::string s = fit_text(text, width, size, font);
    ImGui::GetWindowDrawList()->AddText(font ? font : ImGui::GetFont(), size, at, col(c), s.c_str(),
                                        s.c_str() + s.size());
}

// Places the next item on this line when `width` still fits, else on a new one.
[[maybe_unused]]
void flow(bool& first, float width) {
    if (first) {
        first = false;
        return;
    }
    // SameLine comes first so that the room measured is what is left beside the previous item;
    // NewLine takes the step back when that is too little.
    ImGui::SameLine();
    if (ImGui::GetContentRegionAvail().x < width) ImGui::NewLine();
}

// Measures with the font and frame padding in force at the call, so callers push the button's
// style first. The `true` leaves out anything after "##", which ImGui does not draw.
float button_width(const std::string& label) {
    return ImGui::CalcTextSize(label.c_str(), nullptr, true).x + ImGui::GetStyle().FramePadding.x * 2.0f;
}

// A small icon button in a colour: the preview toggles.
bool icon_button(const PickerEnv& env, const char* id, char32_t icon, Rgba colour, ImVec2 size) {
    PickerFont font(env, 10.0f);
    ImGui::PushStyleColor(ImGuiCol_Text, colf(colour));
    ImGui::PushStyleColor(ImGuiCol_Button, IM_COL32(36, 39, 46, 255));
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, IM_COL32(50, 54, 64, 255));
    // The part after "##" is not drawn, but ImGui hashes the whole label, glyph included. A toggle
    // therefore has a different ID while it shows its other icon.
    const bool clicked = ImGui::Button((glyph(icon) + "##" + id).c_str(), size);
    ImGui::PopStyleColor(3);
    return clicked;
}

}  // namespace

// Pushes a font for as long as the object lives. Without a font source, or when that has no such
// font, the current font stays. Its scope should close before code that measures with the normal
// font.
PickerFont::PickerFont(const PickerEnv& env, float px, bool bold) {
    if (!env.fonts) return;
    if (ImFont* f = env.fonts(px, bold)) {
        ImGui::PushFont(f);
        pushed_ = true;
    }
}

PickerFont::~PickerFont() {
    // Pops only what the constructor pushed; a pop without a push would unbalance ImGui's font
    // stack.
    if (pushed_) ImGui::PopFont();
}

// The order here is the order of the sections in the list. The last value of each entry is the
// byte that travels in drags and preview requests. It must be unique, because same_preview_kind
// compares nothing else, and it need not follow the table's order. The table is static, so
// references and pointers to its entries can be kept.
const std::array<PatternSection, 6>& pattern_sections() {
    static const std::array<PatternSection, 6> kSections = {{
        {PatternKind::Piano, "Piano Patterns", 0xE9C8, rgb(100, 180, 240), "notes", 13},
        {PatternKind::Darbuka, "Darbuka Patterns", 0xE450, rgb(240, 150, 70), "hits", 14},
        {PatternKind::Clarinet, "Clarinet Patterns", 0xE5D2, rgb(220, 160, 90), "notes", 16},
        {PatternKind::Flute, "Flute Patterns", 0xE33C, rgb(130, 220, 235), "notes", 17},
        {PatternKind::Solar42, "Solar 42 Patterns", 0xE652, rgb(255, 185, 60), "notes", 15},
        {PatternKind::Studio, "Studio Patterns", 0xE802, rgb(180, 140, 240), "notes", 6},
    }};
    return kSections;
}

// Stored from right to left: show_new_pattern_buttons walks it backwards, so "+ Piano" comes first
// on screen. Labels must begin with "+ ", since the probe name is made by cutting off the first
// two characters.
const std::array<NewPatternButton, 5>& new_pattern_buttons() {
    static const std::array<NewPatternButton, 5> kButtons = {{
        {"+ Studio", PatternKind::Studio, "New Studio Pattern"},
        {"+ Flute", PatternKind::Flute, "New Flute Pattern"},
        {"+ Clarinet", PatternKind::Clarinet, "New Clarinet Pattern"},
        {"+ Darbuka", PatternKind::Darbuka, "New Darbuka Pattern"},
        {"+ Piano", PatternKind::Piano, "New Piano Pattern"},
    }};
    return kButtons;
}

// The entries stand in the order of the enum's values, which serve as the index. A value above 2
// is held at the last entry instead of reading past the table.
const FxCategoryStyle& fx_category_style(FxCategory c) {
    static const FxCategoryStyle kStyles[] = {
        {"BEAT", 0xE450, rgb(100, 200, 255)},
        {"COLOR", 0xE6C8, rgb(255, 180, 80)},
        {"RELEASE", 0xE398, rgb(255, 100, 130)},
    };
    return kStyles[std::min<std::size_t>(std::size_t(c), 2)];
}

std::vector<std::string> section_ids(const Project& p, PatternKind kind) {
    std::vector<std::string> ids;
    // A generic lambda, so that the darbuka map, whose patterns are of another type, can share the
    // code with the note pattern maps.
    auto collect = [&](const auto& map) {
        ids.reserve(map.size());
        for (const auto& entry : map) ids.push_back(entry.first);
    };
    switch (kind) {
    case PatternKind::Piano: collect(p.piano_patterns); break;
    case PatternKind::Darbuka: collect(p.darbuka_patterns); break;
    case PatternKind::Solar42: collect(p.solar42_patterns); break;
    case PatternKind::Clarinet: collect(p.clarinet_patterns); break;
    case PatternKind::Flute: collect(p.flute_patterns); break;
    case PatternKind::Studio: collect(p.studio_patterns); break;
    }
    // Sorting makes the order independent of how the maps iterate. It is by bytes and not by
    // number or alphabet: "10" comes before "9", and "B" before "a".
    std::sort(ids.begin(), ids.end());  // std::string compares as unsigned bytes
    return ids;
}

// An id that is not found counts as 0. The number, one space and the word must keep this form,
// because pattern_row_text cuts at the first space to get its short version.
std::string pattern_count_text(const Project& p, const PatternSection& s, const std::string& id) {
    std::size_t n = 0;
    if (s.kind == PatternKind::Darbuka) {
        if (auto it = p.darbuka_patterns.find(id); it != p.darbuka_patterns.end()) n = it->second.hits.size();
    } else if (const NoteClip* c = find_note_pattern(p, s.kind, id)) {
        n = c->notes.size();
    }
    return std::to_string(n) + " " + std::string(s.count_word);
}

bool same_preview_kind(std::uint8_t a, std::uint8_t b) {
    // Each unit category has one byte and each studio its own, so equal categories (and equal
    // studios) are exactly equal bytes.
    return a == b;
}

bool row_is_previewing(const std::optional<PreviewRef>& marker, std::uint8_t kind, const std::string& id) {
    // Both parts must agree, since patterns in two sections may carry the same id. Without a
    // marker no row is previewing.
    return marker && same_preview_kind(marker->first, kind) && marker->second == id;
}

std::string fx_tab_label(const std::vector<BuiltinFx>& presets, FxCategory c) {
    // Counts the whole category whatever the search box holds, so the number can be larger than
    // the count of rows listed.
    const auto n = std::count_if(presets.begin(), presets.end(), [c](const BuiltinFx& f) { return f.category == c; });
    return std::string(fx_category_style(c).tab) + " (" + std::to_string(n) + ")";
}

std::string sample_meta_line(const AudioSampleItem& item) {
    char duration[32];
    // One decimal, rounded: 2.34 seconds reads "2.3s". snprintf cuts an overlong number to the
    // buffer instead of running past it.
    std::snprintf(duration, sizeof duration, "%.1f", double(item.duration_secs));
    // Only a channel count of exactly 1 reads "Mono"; any other value reads "Stereo".
    return std::string(duration) + "s \xE2\x80\xA2 " + std::to_string(item.sample_rate / 1000) + "kHz \xE2\x80\xA2 " +
           std::to_string(item.bit_depth) + "-bit " + (item.channels == 1 ? "Mono" : "Stereo");
}

// Gives way in steps: name with full count, name with the bare number, name alone, cut name alone.
// With room 100, gap 6, a name 60 px wide, "(12 notes)" 45 px and "(12)" 20 px, the full form
// needs 111 and fails, the short one needs 86 and is used. `shortened` is set for all but the
// first step and makes the row's tooltip give the full text.
PatternRowText pattern_row_text(const std::string& name, const std::string& count_text, float room, float gap,
                                const CharWidth& name_width, const CharWidth& count_width) {
    const std::string number = count_text.substr(0, count_text.find(' '));
    const std::string counts[] = {"(" + count_text + ")", "(" + number + ")"};
    const std::string whole = fit_text(name, room, name_width);
    if (whole == name) {
        const float name_w = text_width(name, name_width);
        // `c` refers to the array element itself, so comparing addresses tells whether the first,
        // full form was taken. A loop over copies would break that test.
        for (const std::string& c : counts)
            if (name_w + gap + text_width(c, count_width) <= room) return {name, c, &c != &counts[0]};
        return {name, "", true};
    }
    return {whole, "", true};
}

std::string press_new_pattern(Project& p, const NewPatternButton& b, const PlaylistSaver& saver) {
    return new_pattern(p, b.kind, std::string(b.pattern_name), saver);
}

// True in just one frame per drag. The item must be held and the pointer moved past ImGui's drag
// threshold; the item's ID is then remembered, and later frames of the same drag return false.
// This matters when the payload is cleared while the left button is still down: the row does not
// set it again. show_picker_browser resets drag_source once the button is up.
bool drag_started_on_last_item(PlaylistScreenState& screen) {
    if (!ImGui::IsItemActive() || !ImGui::IsMouseDragging(0)) return false;
    const ImGuiID id = ImGui::GetItemID();
    if (screen.drag_source == id) return false;
    screen.drag_source = id;
    return true;
}

bool show_drag_handle(const PickerEnv& env, PlaylistScreenState& screen, const char* tip, const std::string& row) {
    // Read before the smaller font is pushed, so the handle is as tall as the rest of the row and
    // not as its own 10 px text would make it.
    const float h = ImGui::GetFrameHeight();
    {
        PickerFont font(env, 10.0f);
        ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(140, 140, 140, 255));
        ImGui::PushStyleColor(ImGuiCol_Button, IM_COL32(32, 34, 40, 255));
        ImGui::PushStyleColor(ImGuiCol_ButtonHovered, IM_COL32(44, 47, 55, 255));
        ImGui::PushStyleColor(ImGuiCol_ButtonActive, IM_COL32(54, 58, 68, 255));
        // Only the horizontal padding shrinks: 2 px each side leave 12 of the 16 px for the two
        // characters.
        ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(2.0f, ImGui::GetStyle().FramePadding.y));
        ImGui::Button((std::string(kHandle) + "##handle").c_str(), ImVec2(16.0f, h));
        ImGui::PopStyleVar();
        ImGui::PopStyleColor(4);
    }
    probe_row(row, "handle");
    // The check for an active item keeps the hand once the pointer has left the handle with the
    // button held.
    if (ImGui::IsItemHovered() || ImGui::IsItemActive()) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
    tooltip(tip);
    // Nothing since the button has submitted another item, so it is still the last item that the
    // drag test looks at.
    return drag_started_on_last_item(screen);
}

void show_picker_header(const PickerEnv& env, bool& collapsed) {
    {
        PickerFont font(env, 14.0f, true);
        ImGui::AlignTextToFramePadding();
        ImGui::TextUnformatted(with_icon(icon::kPicker, "Picker").c_str());
    }
    // Measured after the title's larger font has been popped, so the button follows the normal
    // frame height.
    const float w = ImGui::GetFrameHeight() + 4.0f;
    // Puts the button's right edge at the end of the content. In a very narrow column the offset
    // falls to 0, which ImGui takes as "right after the title".
    ImGui::SameLine(std::max(ImGui::GetWindowContentRegionMax().x - w, 0.0f));
    ImGui::PushStyleColor(ImGuiCol_Button, IM_COL32(36, 39, 46, 255));
    // Only sets the flag. show_picker_panel reads it at its start, so the expanded picker is still
    // drawn to the end in this frame.
    if (ImGui::Button((glyph(icon::kCollapse) + "##collapse").c_str(), ImVec2(w, 0.0f))) collapsed = true;
    ImGui::PopStyleColor();
    probe_item("picker.collapse");
    tooltip("Collapse the picker");
}

void show_picker_tabs(const PickerEnv& env, std::uint8_t& tab) {
    const std::string labels[3] = {"Patterns", "Audio", with_icon(icon::kEffect, "FXs")};
    static const char* kProbes[3] = {"picker.tab.patterns", "picker.tab.audio", "picker.tab.fx"};
    PickerFont font(env, 13.0f, true);
    const float gap = 2.0f;
    // Two gaps of 2 px separate three equal tabs: 304 px available give tabs of 100 px.
    const float w = (ImGui::GetContentRegionAvail().x - 2.0f * gap) / 3.0f;
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const float h = ImGui::GetFrameHeight();
    ImDrawList* dl = ImGui::GetWindowDrawList();
    // The draw list paints in the order of the calls, so the shared background comes before the
    // tabs' own fills and labels.
    dl->AddRectFilled(at, ImVec2(at.x + 3.0f * w + 2.0f * gap, at.y + h), IM_COL32(28, 31, 37, 255), 4.0f);
    for (int i = 0; i < 3; ++i) {
        if (i) ImGui::SameLine(0.0f, gap);
        // Read before the button below can change `tab`, so the highlight moves one frame after
        // the click, while show_picker_browser already lists the new tab in this one.
        const bool on = tab == i;
        const ImVec2 p = ImGui::GetCursorScreenPos();
        ImGui::PushID(i);
        // The button only takes the click; its looks are painted by hand below. ImGui does not
        // accept an invisible button of zero width, hence the minimum of 1 px.
        if (ImGui::InvisibleButton("##tab", ImVec2(std::max(w, 1.0f), h))) tab = std::uint8_t(i);
        ImGui::PopID();
        probe_item(kProbes[i]);
        const bool hot = ImGui::IsItemHovered();
        const ImVec2 q(p.x + w, p.y + h);
        if (on) {
            dl->AddRectFilled(p, q, IM_COL32(46, 98, 160, 255), 4.0f);
            dl->AddRectFilled(ImVec2(p.x + 6.0f, q.y - 2.0f), ImVec2(q.x - 6.0f, q.y), IM_COL32(120, 190, 255, 255));
        } else if (hot) {
            dl->AddRectFilled(p, q, IM_COL32(40, 44, 52, 255), 4.0f);
        }
        const ImVec2 ts = ImGui::CalcTextSize(labels[i].c_str());
        dl->AddText(ImVec2(p.x + (w - ts.x) * 0.5f, p.y + (h - ts.y) * 0.5f),
                    on ? IM_COL32(255, 255, 255, 255) : IM_COL32(170, 176, 188, 255), labels[i].c_str());
    }
}

void show_new_pattern_buttons(const PickerEnv& env, Project& project) {
    PickerFont font(env, 11.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(5.0f, 2.0f));
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(3.0f, 3.0f));
    ImGui::PushStyleColor(ImGuiCol_Button, IM_COL32(38, 44, 54, 255));
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, IM_COL32(52, 62, 78, 255));
    const auto& buttons = new_pattern_buttons();
    // Read left to right "+ Piano" ... "+ Studio", right-aligned, wrapping when the column is narrow.
    const float right = ImGui::GetWindowContentRegionMax().x;
    const float spacing = ImGui::GetStyle().ItemSpacing.x;
    // The buttons are first divided into lines and only then drawn, because right-aligning a line
    // needs its full width beforehand. With 150 px available, spacing 3 and buttons 40 px wide,
    // three take 126 px and the fourth would need 169, so it opens a second line.
    std::vector<std::vector<std::size_t>> lines(1);
    float used = 0.0f;
    const float avail = ImGui::GetContentRegionAvail().x;
    // Testing before the decrement visits index 0 and then stops; an unsigned `k >= 0` would never
    // end.
    for (std::size_t k = buttons.size(); k-- > 0;) {
        const float w = button_width(std::string(buttons[k].label)) + (lines.back().empty() ? 0.0f : spacing);
        if (!lines.back().empty() && used + w > avail) {
            lines.emplace_back();
            used = 0.0f;
        }
        used += lines.back().empty() ? w - 0.0f : w;
        lines.back().push_back(k);
    }
    for (const auto& line : lines) {
        float w = 0.0f;
        for (std::size_t k : line) w += button_width(std::string(buttons[k].label));
        // A line of n buttons has n - 1 gaps. The subtraction cannot wrap, since a line is opened
        // only for a button that is put into it at once.
        w += spacing * float(line.size() - 1);
        // Starts the line so that it ends at the right edge, but never left of where the cursor
        // already stands.
        ImGui::SetCursorPosX(std::max(right - w, ImGui::GetCursorPosX()));
        for (std::size_t j = 0; j < line.size(); ++j) {
            const NewPatternButton& b = buttons[line[j]];
            if (j) ImGui::SameLine();
            if (ImGui::Button(std::string(b.label).c_str())) press_new_pattern(project, b, env.saver);
            // Cuts the leading "+ " from the label, so "+ Piano" is probed as "picker.new.Piano".
            probe_item(("picker.new." + std::string(b.label.substr(2))).c_str());
        }
    }
    ImGui::PopStyleColor(2);
    ImGui::PopStyleVar(2);
}

void show_pattern_pool_header(const PickerEnv& env, Project& project) {
    {
        PickerFont font(env, 11.0f);
        ImGui::TextColored(colf(rgb(160, 160, 160)), "Pattern Pool");
    }
    // pattern_list draws this header before it collects ids, so a button that adds a pattern does
    // not change a map while it is being listed.
    show_new_pattern_buttons(env, project);
}

void show_pattern_row(const PickerEnv& env, PlaylistScreenState& screen, Project& project, std::uint8_t kind,
                      const std::string& id, const std::string& name, const std::string& count_text,
                      char32_t section_icon) {
    // The kind is part of the ID, because patterns of different kinds may have equal ids and their
    // rows share one list.
    ImGui::PushID(int(kind));
    ImGui::PushID(id.c_str(), id.c_str() + id.size());
    const PatternSection* section = section_of(kind);
    const Rgba accent = section ? section->colour : rgb(100, 180, 240);
    // Holds copies of the id and name, so the payload can outlive this row and this frame.
    const PickerPatternDrag drag{id, name, kind};
    const std::string row = "pattern:" + id;

    if (show_drag_handle(env, screen, "Drag to playlist track lane to insert clip", row)) screen.drag_payload = drag;
    ImGui::SameLine(0.0f, 2.0f);
    const bool playing = row_is_previewing(screen.preview_marker, kind, id);
    const float h = ImGui::GetFrameHeight();
    // A click only files a request, the same one for play and stop. The icon follows
    // preview_marker, which this row reads but does not change.
    if (icon_button(env, "preview", playing ? kStopIcon : kPlayIcon, playing ? rgb(250, 120, 120) : rgb(90, 200, 120),
                    ImVec2(h, h)))
        screen.preview_request = PreviewRef{kind, id};
    probe_row(row, "preview");
    tooltip(playing ? "Stop preview" : "Preview pattern");
    ImGui::SameLine(0.0f, 4.0f);

    const bool selected = project.active_pattern_id == id;
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const float w = std::max(ImGui::GetContentRegionAvail().x, 1.0f);
    // A third of the section's accent, with blue raised by 10, makes a dark row background: (255,
    // 185, 60) becomes (85, 61, 30). The largest possible blue, 85 + 10, still fits in a byte.
    ImGui::PushStyleColor(ImGuiCol_Header, IM_COL32(accent.r / 3, accent.g / 3, accent.b / 3 + 10, 255));
    ImGui::PushStyleColor(ImGuiCol_HeaderHovered, IM_COL32(44, 50, 62, 255));
    ImGui::PushStyleColor(ImGuiCol_HeaderActive, IM_COL32(54, 62, 78, 255));
    // The active pattern decides where "Save Pattern" writes and is kept in the file.
    if (ImGui::Selectable("##row", selected, 0, ImVec2(w, h)) && !selected) {
        project.active_pattern_id = id;
        project.modified = true;
    }
    ImGui::PopStyleColor(3);
    probe_row(row, "select");
    const bool hovered = ImGui::IsItemHovered();
    // The row body is a second place to drag from, with an ID of its own; it carries the same
    // payload as the handle.
    if (drag_started_on_last_item(screen)) screen.drag_payload = drag;

    ImDrawList* dl = ImGui::GetWindowDrawList();
    if (selected) dl->AddRectFilled(at, ImVec2(at.x + 3.0f, at.y + h), col(accent), 1.5f);
    const float px = 12.0f, count_px = 10.0f, gap = 6.0f;
    const float ty = at.y + (h - px) * 0.5f - 1.0f;
    const std::string icon = glyph(section_icon) + " ";
    ImFont* font = env.fonts ? env.fonts(px, false) : nullptr;
    ImFont* count_font = env.fonts ? env.fonts(count_px, false) : nullptr;
    // Without any font there is nothing to measure with; the name and count are then taken uncut
    // and the icon is assumed to be as wide as it is high.
    const bool measurable = font || ImGui::GetFont();
    const float icon_w = measurable ? text_size(icon, px, font).x : px;
    dl->AddText(font ? font : ImGui::GetFont(), px, ImVec2(at.x + 7.0f, ty), col(accent), icon.c_str());
    const float name_x = at.x + 7.0f + icon_w;
    // What remains for name and count after the 7 px indent, the icon and a 4 px right margin: a
    // row of 200 px with a 14 px icon leaves 175. The count below is set against the same margin,
    // so a count that pattern_row_text accepted does not run into the name.
    const float room = std::max(at.x + w - 4.0f - name_x, 0.0f);
    const PatternRowText shown =
        measurable ? pattern_row_text(name, count_text, room, gap, toolkit_char_width(px, font),
                                      toolkit_char_width(count_px, count_font))
                   : PatternRowText{name, "(" + count_text + ")", false};
    // Drawn as they are: a name may hold "%" or "##".
    dl->AddText(font ? font : ImGui::GetFont(), px, ImVec2(name_x, ty),
                col(selected ? rgb(255, 255, 255) : rgb(218, 222, 230)), shown.name.c_str(),
                shown.name.c_str() + shown.name.size());
    if (!shown.count.empty()) {
        const float count_w = text_size(shown.count, count_px, count_font).x;
        dl->AddText(count_font ? count_font : ImGui::GetFont(), count_px,
                    ImVec2(at.x + w - count_w - 4.0f, at.y + (h - count_px) * 0.5f - 1.0f), col(rgb(130, 136, 148)),
                    shown.count.c_str(), shown.count.c_str() + shown.count.size());
    }
    // The tooltip gives what the row had to leave out.
    if (hovered && !ImGui::IsMouseDown(0)) {
        static constexpr const char* kHint = "Click to select \xE2\x80\xA2 Drag to playlist lane to insert";
        if (shown.shortened) {
            ImGui::BeginTooltip();
            ImGui::TextUnformatted((name + " (" + count_text + ")").c_str());
            ImGui::TextDisabled("%s", kHint);
            ImGui::EndTooltip();
        } else {
            ImGui::SetTooltip("%s", kHint);
        }
    }
    ImGui::PopID();
    ImGui::PopID();
}

void show_fx_category_tabs(const PickerEnv& env, const std::vector<BuiltinFx>& presets, FxCategory& category) {
    // A segmented control: each label as wide as its text, the spare width shared out; a smaller
    // face when the column is too narrow for the three.
    std::string labels[3];
    for (int i = 0; i < 3; ++i) labels[i] = fx_tab_label(presets, FxCategory(i));
    const float avail = ImGui::GetContentRegionAvail().x, gap = 2.0f;
    float px = 11.0f;
    ImFont* font = env.fonts ? env.fonts(px, false) : nullptr;
    // Text width plus 10 px of padding for the three labels; called a second time when the smaller
    // face is needed.
    auto widths = [&](float size, ImFont* f) {
        std::array<float, 3> w{};
        for (int i = 0; i < 3; ++i) w[std::size_t(i)] = text_size(labels[i], size, f).x + 10.0f;
        return w;
    };
    std::array<float, 3> w = widths(px, font);
    // Labels padded to 60, 70 and 80 px need 214 with the two gaps. In 244 px each tab gains 10
    // px; in 200 px everything is measured again at 10 px type.
    if (w[0] + w[1] + w[2] + 2.0f * gap > avail) {
        px = 10.0f;
        font = env.fonts ? env.fonts(px, false) : nullptr;
        w = widths(px, font);
    }
    // Held at 0 when even the small face is too wide; the tabs then keep their text widths and run
    // past the column.
    const float spare = std::max(avail - (w[0] + w[1] + w[2] + 2.0f * gap), 0.0f) / 3.0f;
    const float h = px + 8.0f;
    ImDrawList* dl = ImGui::GetWindowDrawList();
    static const char* kProbes[3] = {"picker.fxcat.beat", "picker.fxcat.color", "picker.fxcat.release"};
    for (int i = 0; i < 3; ++i) {
        const FxCategory c = FxCategory(i);
        const float bw = w[std::size_t(i)] + spare;
        if (i) ImGui::SameLine(0.0f, gap);
        const ImVec2 at = ImGui::GetCursorScreenPos();
        ImGui::PushID(i);
        if (ImGui::InvisibleButton("##fxcat", ImVec2(bw, h))) category = c;
        ImGui::PopID();
        probe_item(kProbes[i]);
        const bool on = category == c, hot = ImGui::IsItemHovered();
        // The selected tab uses a quarter of its category colour as fill and the full colour,
        // partly transparent, as border, so the label in the same colour stays readable.
        const Rgba tint = fx_category_style(c).colour;
        const ImVec2 q(at.x + bw, at.y + h);
        if (on) {
            dl->AddRectFilled(at, q, IM_COL32(tint.r / 4, tint.g / 4, tint.b / 4, 255), 3.0f);
            dl->AddRect(at, q, IM_COL32(tint.r, tint.g, tint.b, 160), 3.0f);
        } else {
            dl->AddRectFilled(at, q, hot ? IM_COL32(44, 48, 58, 255) : IM_COL32(30, 33, 40, 255), 3.0f);
        }
        const Point2 ts = text_size(labels[i], px, font);
        dl->AddText(font ? font : ImGui::GetFont(), px, ImVec2(at.x + (bw - ts.x) * 0.5f, at.y + (h - ts.y) * 0.5f),
                    on ? col(tint) : IM_COL32(150, 156, 168, 255), labels[i].c_str());
    }
}

void show_fx_search(const PickerEnv& env, std::string& search) {
    (void)env;
    ImGui::AlignTextToFramePadding();
    ImGui::TextColored(ImVec4(0.55f, 0.58f, 0.64f, 1.0f), "%s", glyph(kSearchIcon).c_str());
    ImGui::SameLine();
    ImGui::SetNextItemWidth(std::max(ImGui::GetContentRegionAvail().x, 40.0f));
    // The std::string form comes from imgui_stdlib and resizes the string as one types. fx_list
    // filters after this call, so the list follows at once.
    ImGui::InputTextWithHint("##fx_search", "Search effects", &search);
    probe_item("picker.fx_search");
}

void show_fx_row(const PickerEnv& env, PlaylistScreenState& screen, const BuiltinFx& fx, bool selected) {
    // Category and name together make the ID, so effects of equal name in two categories stay
    // apart.
    ImGui::PushID(int(fx.category));
    ImGui::PushID(fx.name.c_str(), fx.name.c_str() + fx.name.size());
    // Takes the preset's settings along by value, so the receiver does not have to look the preset
    // up again.
    const PickerFxDrag drag{fx.name, fx.beat_division, fx.depth, fx.param, fx.category};
    // Dragging an effect also selects it, from the handle and from the row body alike.
    auto start = [&] {
        screen.drag_payload = drag;
        screen.selected_fx = fx.name;
    };
    const std::string row = "fx:" + std::string(fx_category_style(fx.category).tab) + ":" + fx.name;
    if (show_drag_handle(env, screen, "Drag to track lane to override track, or empty area for Global Master FX", row))
        start();
    ImGui::SameLine(0.0f, 4.0f);
    const FxCategoryStyle& style = fx_category_style(fx.category);
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const float w = std::max(ImGui::GetContentRegionAvail().x, 1.0f), h = ImGui::GetFrameHeight();
    // A fifth of the category colour with blue raised by 8: (255, 100, 130) gives (51, 20, 34).
    ImGui::PushStyleColor(ImGuiCol_Header, IM_COL32(style.colour.r / 5, style.colour.g / 5, style.colour.b / 5 + 8, 255));
    ImGui::PushStyleColor(ImGuiCol_HeaderHovered, IM_COL32(44, 50, 62, 255));
    ImGui::PushStyleColor(ImGuiCol_HeaderActive, IM_COL32(54, 62, 78, 255));
    if (ImGui::Selectable("##fx", selected, 0, ImVec2(w, h))) screen.selected_fx = fx.name;
    ImGui::PopStyleColor(3);
    probe_row(row, "select");
    tooltip("Click to select \xE2\x80\xA2 Drag to lane to link/override");
    if (drag_started_on_last_item(screen)) start();
    ImDrawList* dl = ImGui::GetWindowDrawList();
    if (selected) dl->AddRectFilled(at, ImVec2(at.x + 3.0f, at.y + h), col(style.colour), 1.5f);
    // The name starts 8 px in and may take w - 44, so it ends by w - 36. The beat division starts
    // at w - 30, which leaves 6 px between them.
    draw_text(env, ImVec2(at.x + 8.0f, at.y + (h - 12.0f) * 0.5f - 1.0f), with_icon(style.icon, fx.name),
              selected ? style.colour : rgb(255, 255, 255), 12.0f, true, w - 44.0f);
    draw_text(env, ImVec2(at.x + w - 30.0f, at.y + (h - 10.0f) * 0.5f - 1.0f), fx.beat_division, rgb(120, 126, 138),
              10.0f, false, 30.0f);
    ImGui::PopID();
    ImGui::PopID();
}

void show_sample_info(const PickerEnv& env, const AudioSampleItem& item, float width) {
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const float h = 30.0f;
    // One invisible button covers both text lines and serves as the drag area. draw_text adds only
    // to the draw list, so this button is still the last item when show_sample_row tests for a
    // drag.
    ImGui::InvisibleButton("##info", ImVec2(std::max(width, 1.0f), h));
    probe_row("sample:" + item.id, "info");
    draw_text(env, ImVec2(at.x, at.y + 1.0f), item.name, rgb(235, 238, 244), 11.0f, true, width);
    draw_text(env, ImVec2(at.x, at.y + 16.0f), sample_meta_line(item), rgb(140, 140, 140), 10.0f, false, width);
}

bool show_sample_row(const PickerEnv& env, PlaylistScreenState& screen, const AudioSampleItem& item, bool previewing,
                     float width) {
    // Remembered so that the room left for the info block can be worked out from how far the
    // cursor has moved.
    const float x0 = ImGui::GetCursorPosX();
    bool started = false;
    const float h = 30.0f;
    // Chooses the padding that makes ImGui's frame height equal to `h`: a 13 px font needs 8.5
    // above and below. show_drag_handle takes its height from there. The font size has to be read
    // here, before smaller fonts are pushed.
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding,
                        ImVec2(ImGui::GetStyle().FramePadding.x, (h - ImGui::GetFontSize()) * 0.5f));
    const std::string row = "sample:" + item.id;
    started = show_drag_handle(env, screen, "Drag sample to playlist track lane to insert clip", row);
    ImGui::SameLine(0.0f, 2.0f);
    if (icon_button(env, "preview", previewing ? kStopIcon : kPlayIcon,
                    previewing ? rgb(250, 100, 100) : rgb(90, 220, 120), ImVec2(20.0f, h))) {
        // Pressing play on another sample replaces the id, so only one id is marked as previewed
        // at a time; pressing stop clears it.
        if (previewing) screen.sample_preview_id.reset();
        else screen.sample_preview_id = item.id;
    }
    ImGui::PopStyleVar();
    probe_row(row, "preview");
    ImGui::SameLine(0.0f, 5.0f);
    const ImVec2 sw = ImGui::GetCursorScreenPos();
    // Reserves the space for the colour bar, which is drawn by hand: 16 px high and centred, from
    // 7 to 23 in the 30 px row.
    ImGui::Dummy(ImVec2(6.0f, h));
    ImGui::GetWindowDrawList()->AddRectFilled(ImVec2(sw.x, sw.y + (h - 16.0f) * 0.5f),
                                              ImVec2(sw.x + 6.0f, sw.y + (h + 16.0f) * 0.5f),
                                              IM_COL32(item.color_rgb.r, item.color_rgb.g, item.color_rgb.b, 255), 2.0f);
    ImGui::SameLine(0.0f, 6.0f);
    // Handle, preview button, colour bar and their gaps take 16 + 2 + 20 + 5 + 6 + 6 = 55 px, so a
    // width of 200 leaves 145 for the info block.
    show_sample_info(env, item, std::max(width - (ImGui::GetCursorPosX() - x0), 1.0f));
    // Handle and info block both count as a start. The caller sets the payload, so this function
    // only reports it.
    if (drag_started_on_last_item(screen)) started = true;
    return started;
}

void show_sample_context_menu(const AudioSampleItem& item, PendingSampleActions& pending, bool& reorder_open) {
    // Entries note the sample's id and change nothing yet, because the menu is open while the pool
    // is being looped over. audio_list hands the result to apply_sample_actions after the list.
    // Reordering needs no sample and sets its window flag directly.
    if (ImGui::MenuItem(with_icon(kEditorIcon, "Audio Editor / Inspector").c_str())) pending.editor = item.id;
    probe_item("sample_menu.editor");
    if (ImGui::MenuItem(with_icon(icon::kRename, "Rename").c_str())) pending.rename = item.id;
    probe_item("sample_menu.rename");
    if (ImGui::MenuItem(with_icon(icon::kSlice, "Edit in Note Editor (Slice)").c_str())) pending.slice = item.id;
    probe_item("sample_menu.slice");
    if (ImGui::MenuItem(with_icon(kColourIcon, "Coloring Options").c_str())) pending.color = item.id;
    probe_item("sample_menu.color");
    if (ImGui::MenuItem(with_icon(kReorderIcon, "Reorder List...").c_str())) reorder_open = true;
    probe_item("sample_menu.reorder");
    ImGui::Dummy(ImVec2(0.0f, 1.0f));
    ImGui::Separator();
    ImGui::Dummy(ImVec2(0.0f, 1.0f));
    ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(250, 100, 100, 255));
    if (ImGui::MenuItem(with_icon(icon::kDelete, "Delete").c_str())) pending.remove = item.id;
    probe_item("sample_menu.delete");
    ImGui::PopStyleColor();
}

void show_audio_pool_buttons(const PickerEnv& env, bool& record_open, bool& import_open, bool& reorder_open) {
    PickerFont font(env, 12.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(6.0f, 3.0f));
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(4.0f, 4.0f));
    ImGui::PushStyleColor(ImGuiCol_Button, IM_COL32(38, 42, 50, 255));
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, IM_COL32(52, 58, 70, 255));
    // Built once, so that the width measured and the button drawn use the same label. The font and
    // padding are already pushed at this point, as button_width requires.
    const std::string rec = with_icon(kRecordIcon, "Record Audio"), imp = with_icon(icon::kImport, "Import Audio");
    bool first = true;
    // The first call only clears `first`: there is no earlier item to stand beside, and SameLine
    // here would pull the button up to whatever was drawn before.
    flow(first, button_width(rec));
    ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(255, 110, 110, 255));
    if (ImGui::Button(rec.c_str())) record_open = true;
    ImGui::PopStyleColor();
    probe_item("picker.record");
    flow(first, button_width(imp));
    ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(110, 190, 255, 255));
    if (ImGui::Button(imp.c_str())) import_open = true;
    ImGui::PopStyleColor();
    probe_item("picker.import");
    // show_order_button expects to start on the current line and decides for itself whether it has
    // to move down.
    ImGui::SameLine();
    show_order_button(reorder_open);
    ImGui::PopStyleColor(2);
    ImGui::PopStyleVar(2);
}

void show_order_button(bool& reorder_open) {
    const std::string order = "\xE2\x86\x95 Order";
    const float w = button_width(order);
    // Checked from the cursor after the caller's SameLine, so the button drops to a new line when
    // the others have used up the width.
    if (ImGui::GetContentRegionAvail().x < w) ImGui::NewLine();
    // Right-aligned: with the content ending at 300 and a button 60 px wide it starts at 240. It
    // does not move left of the cursor, so it cannot cover the buttons before it.
    ImGui::SetCursorPosX(std::max(ImGui::GetWindowContentRegionMax().x - w, ImGui::GetCursorPosX()));
    if (ImGui::Button(order.c_str())) reorder_open = true;
    probe_item("picker.order");
}

}  // namespace lyrabox::ui
