/*
 * Draws one lane's header in the playlist: the button and name row, the slim volume and pan row,
 * the info line, the lane's popup menu, and the placeholder row that offers a new track. Simple
 * properties such as mute, name, tint or volume are written to the track at once and mark the
 * project as modified. Changes to the set or order of tracks and clips are only noted in
 * GridEdits, so the track reference stays usable while the row is being drawn. Renaming spans
 * frames through the view state: the name or the menu asks for it, and the header shows a text
 * field until that loses focus.
 */
#include "ui/playlist/track_header.h"

#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

#include "ui/playlist/grid_geometry.h"
#include "ui/playlist/playlist_style.h"
#include "ui/playlist/playlist_windows.h"
#include "ui/widgets/icons.h"
#include "ui/widgets/text_fit.h"
#include "ui/widgets/text_styles.h"
#include "ui/widgets/value_slider.h"
#include "ui/widgets/widget_probe.h"

namespace lyrabox::ui {
namespace {

// Side of the square buttons and also the height on which the header's parts are centred.
constexpr float kButton = 18.0f;
constexpr float kGap = 4.0f;

ImU32 col(Rgba c) { return IM_COL32(c.r, c.g, c.b, c.a); }
ImVec4 vec4(Rgba c) { return ImGui::ColorConvertU32ToFloat4(col(c)); }

// Adds in int and stops at 255, since a byte would wrap: 240 + 22 gives 255, not 6. Alpha is kept.
Rgba lighter(Rgba c, int by) {
    auto up = [by](std::uint8_t v) { return std::uint8_t(std::min(255, int(v) + by)); };
    return {up(c.r), up(c.g), up(c.b), c.a};
}

// A small square button with its own text and fill colours.
bool tinted_button(const PlaylistFrame& f, const std::string& text, const std::string& probe, Rgba fg, Rgba fill,
                   float font_px, ImVec2 size = ImVec2(kButton, kButton), const char* tooltip = nullptr) {
    FontScope font(f, font_px);
    // Without padding the glyph has the full 18 pixels of the button to be centred in.
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(0, 0));
    ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, 3.0f);
    ImGui::PushStyleColor(ImGuiCol_Text, vec4(fg));
    ImGui::PushStyleColor(ImGuiCol_Button, vec4(fill));
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, vec4(lighter(fill, 22)));
    ImGui::PushStyleColor(ImGuiCol_ButtonActive, vec4(lighter(fill, 40)));
    // ImGui hides what follows "##" but hashes it into the ID, so buttons with the same glyph stay
    // apart by their probe name.
    const bool clicked = ImGui::Button((text + "##" + probe).c_str(), size);
    // The counts must match the four colours and two variables pushed above, or the style would
    // leak into later widgets.
    ImGui::PopStyleColor(4);
    ImGui::PopStyleVar(2);
    probe_item(probe.c_str());
    // The hover test refers to the last item, so it has to follow the button; "%s" keeps a percent
    // sign in the tooltip from being read as a format.
    if (tooltip && ImGui::IsItemHovered()) ImGui::SetTooltip("%s", tooltip);
    return clicked;
}

void coloured_text(const PlaylistFrame& f, const std::string& text, Rgba c, float px) {
    FontScope font(f, px);
    ImGui::PushStyleColor(ImGuiCol_Text, vec4(c));
    ImGui::TextUnformatted(text.c_str());
    ImGui::PopStyleColor();
}

// Places the cursor at the row's left, centring an item of `item_h` in it.
void start_row(const Rect2& row, float item_h) {
    // A row at y 100 that is 24 high puts an 18 high item at 103. In a row lower than the item,
    // the item starts above the row's top.
    ImGui::SetCursorScreenPos(ImVec2(row.x0, std::floor(row.y0 + (row.height() - item_h) * 0.5f)));
}

// For example "track:7.mute" for the mute button of the track with id 7.
std::string track_probe(const PlaylistTrack& t, const char* part) {
    return "track:" + std::to_string(t.id) + "." + part;
}

void menu_label(const PlaylistFrame& f, const char* text) { coloured_text(f, text, rgb(150, 150, 150), 13.0f); }

}  // namespace

// 0.85 reads "85%" and the sliders' upper end, 1.2, "120%". NaN and infinity are caught first
// because rounding them gives no defined number.
std::string volume_text(float volume) {
    if (!std::isfinite(volume)) return "-";
    return std::to_string(int(std::lround(double(volume) * 100.0))) + "%";
}

// The sign picks the side after rounding, so -0.25 reads "L 25" while 0.004 rounds to 0 and reads
// "C".
std::string pan_text(float pan) {
    if (!std::isfinite(pan)) return "-";
    const long v = std::lround(double(pan) * 100.0);
    if (v == 0) return "C";
    return (v < 0 ? "L " : "R ") + std::to_string(std::labs(v));
}

// Walks all the project's clips on each call; an id that no clip refers to gives 0.
std::size_t clips_on_track(const Project& p, std::uint64_t id) {
    return std::size_t(std::count_if(p.clips.begin(), p.clips.end(), [id](const PlaylistClip& c) { return c.track_id == id; }));
}

void show_track_header(PlaylistFrame& f, PlaylistTrack& t, GridEdits& edits, const Rect2& row) {
    ImGui::PushID("track");
    // PushID takes an int, so the 64-bit id goes in as its low 31 bits and then the bits above
    // them. Ids 1 and 2^31 + 1 thus get different widget IDs.
    ImGui::PushID(int(t.id & 0x7FFFFFFF));
    ImGui::PushID(int(t.id >> 31));
    start_row(row, kButton);
    // The common top of the row's parts. The icon and the name shift the cursor vertically, so
    // later parts are placed from this value again.
    const float y = ImGui::GetCursorScreenPos().y;

    // Mute and solo.
    const bool muted = t.muted;
    if (tinted_button(f, muted ? "\xE2\x97\x8B" : "\xE2\x97\x8F", track_probe(t, "mute"),
                      muted ? rgb(120, 125, 135) : rgb(45, 230, 95), muted ? rgb(38, 38, 44) : rgb(26, 42, 32), 13.0f,
                      ImVec2(kButton, kButton), "Mute / Unmute track")) {
        // Written straight to the track; the button shows the new state from the next frame, as
        // its glyph and colours were chosen before the click.
        t.muted = !t.muted;
        f.project.modified = true;
    }
    ImGui::SameLine(0.0f, 3.0f);
    if (tinted_button(f, "S", track_probe(t, "solo"), t.solo ? rgb(255, 195, 50) : rgb(130, 135, 145),
                      t.solo ? rgb(55, 45, 20) : rgb(38, 38, 44), 11.0f, ImVec2(kButton, kButton), "Solo track")) {
        t.solo = !t.solo;
        f.project.modified = true;
    }
    ImGui::SameLine(0.0f, 5.0f);

    // Type icon.
    {
        FontScope font(f, 13.0f);
        const ImVec2 at = ImGui::GetCursorScreenPos();
        // Centres the smaller icon text on the buttons: a font 13 high in 18 starts 2.5 lower.
        ImGui::SetCursorScreenPos(ImVec2(at.x, y + (kButton - ImGui::GetFontSize()) * 0.5f));
        // The track's own tint, brightened by 30 so that a dark one can still be seen.
        const ColorRgb c = t.color_rgb;
        ImGui::PushStyleColor(ImGuiCol_Text, vec4(lighter(rgb(c.r, c.g, c.b), 30)));
        ImGui::TextUnformatted(glyph(kind_icon(t.track_type)).c_str());
        ImGui::PopStyleColor();
    }
    ImGui::SameLine(0.0f, 5.0f);

    // Name, or the field that renames the track.
    const float right_buttons = row.x1 - 2.0f * kButton - 3.0f;
    // Only x is taken from the cursor, which now sits at the icon's shifted height.
    const float name_x = ImGui::GetCursorScreenPos().x;
    PlaylistGridLocal& local = f.view.grid;
    bool whole_name_tip = false;
    // The id is optional, so with no rename going on this is false for each track, and at most one
    // id can be in rename at a time.
    if (f.view.renaming_track_id == t.id) {
        FontScope font(f, 11.0f);
        ImGui::SetCursorScreenPos(ImVec2(name_x, y + (kButton - ImGui::GetFrameHeight()) * 0.5f));
        ImGui::SetNextItemWidth(70.0f);
        // A one-time request: focus goes to the next item, the field below. Left set, it would
        // grab the focus again in each frame.
        if (local.focus_rename) {
            ImGui::SetKeyboardFocusHere();
            local.focus_rename = false;
            local.rename_was_active = false;
        }
        // Edits the track's name in place, so each change counts at once and nothing has to be
        // applied when the field closes.
        if (ImGui::InputText("##rename", &t.name)) f.project.modified = true;
        probe_item(track_probe(t, "name_field").c_str());
        // The field may not be active yet in the frame that asks for focus, so being inactive
        // alone must not end the rename. It ends once the field was active and no longer is; the
        // remembered flag also covers a frame in which the loss of focus went unseen.
        if (ImGui::IsItemActive()) local.rename_was_active = true;
        else if (ImGui::IsItemDeactivated() || local.rename_was_active) {
            f.view.renaming_track_id.reset();
            local.rename_was_active = false;
        }
    } else {
        FontScope font(f, 11.0f);
        StrongFont strong(11.0f);
        // Room up to the gear, less the gap: with row.x1 at 200 the buttons start at 161, so a
        // name at x 80 gets 77. At least 8 is kept because ImGui does not accept an invisible
        // button of zero width.
        const float w = std::max(right_buttons - kGap - name_x, 8.0f);
        ImGui::SetCursorScreenPos(ImVec2(name_x, y));
        // Gives the name its hover and clicks; the text itself is painted over it and is not an
        // item.
        ImGui::InvisibleButton("##name", ImVec2(w, kButton));
        probe_item(track_probe(t, "name").c_str());
        if (ImGui::IsItemHovered() && ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left)) {
            f.view.renaming_track_id = t.id;
            // Asks for the focus when the field first appears, which is in the next frame.
            local.focus_rename = true;
        }
        // A secondary click on the title opens the track menu, as the gear does.
        if (ImGui::IsItemHovered() && ImGui::IsMouseReleased(ImGuiMouseButton_Right)) ImGui::OpenPopup("##track_menu");
        const bool name_hovered = ImGui::IsItemHovered();
        // A name wider than its room ends in "…"; the whole name is in the tooltip.
        const std::string shown = fit_text(t.name, w);
        ImDrawList* dl = ImGui::GetWindowDrawList();
        const float fy = y + (kButton - ImGui::GetFontSize()) * 0.5f;
        // Keeps the text inside the name's room even where that room is just the minimum of 8;
        // true intersects with the clip already in force.
        dl->PushClipRect(ImVec2(name_x, y), ImVec2(name_x + w, y + kButton), true);
        dl->AddText(ImVec2(name_x, fy), IM_COL32(235, 238, 244, 255), shown.data(), shown.data() + shown.size());
        dl->PopClipRect();
        const float text_w = ImGui::CalcTextSize(shown.data(), shown.data() + shown.size()).x;
        probe_rect(track_probe(t, "name_text").c_str(), ImVec2(name_x, fy), ImVec2(name_x + text_w, fy + ImGui::GetFontSize()));
        // The tip appears only when the text had to be shortened, and not while the left button is
        // down.
        whole_name_tip = name_hovered && shown != t.name && !ImGui::IsMouseDown(ImGuiMouseButton_Left);
    }
    // Shown here, after the small font's scope has ended, so the tip is not drawn at the size of
    // the name.
    if (whole_name_tip) {
        ImGui::BeginTooltip();
        ImGui::TextUnformatted(t.name.data(), t.name.data() + t.name.size());
        probe_item(track_probe(t, "name_tip").c_str());
        ImGui::EndTooltip();
    }

    // Menu and delete, laid out from the right edge.
    ImGui::SetCursorScreenPos(ImVec2(row.x1 - 2.0f * kButton - 3.0f, y));
    if (tinted_button(f, glyph(icon::kGear), track_probe(t, "menu"), rgb(170, 175, 185), rgb(38, 40, 48), 13.0f)) {
        // A popup's ID depends on the ID stack, so this, the right click on the name and
        // BeginPopup must all run under the same pushed track IDs.
        ImGui::OpenPopup("##track_menu");
    }
    // The menu drops down from its button, which stays in sight to close it again.
    const ImVec2 menu_at(ImGui::GetItemRectMin().x, ImGui::GetItemRectMax().y + 2.0f);
    ImGui::SameLine(0.0f, 3.0f);
    // A click just notes the id in the edits; the track is still there for the menu drawn below.
    if (tinted_button(f, "\xC3\x97", track_probe(t, "delete"), rgb(180, 180, 180), rgb(45, 45, 52), 13.0f,
                      ImVec2(kButton, kButton), "Delete track"))
        edits.delete_track = t.id;

    // Placed only as the menu opens, and under the gear also when a right click on the name opened
    // it. The spot was read before the delete button became the last item.
    ImGui::SetNextWindowPos(menu_at, ImGuiCond_Appearing);
    // At least 220 wide, so a short track name does not make the menu narrow; the height follows
    // the contents.
    ImGui::SetNextWindowSizeConstraints(ImVec2(220.0f, 0.0f), ImVec2(FLT_MAX, FLT_MAX));
    if (ImGui::BeginPopup("##track_menu")) {
        show_track_menu(f, t, edits);
        // Allowed only when BeginPopup returned true, hence inside the branch.
        ImGui::EndPopup();
    }
    ImGui::PopID();
    ImGui::PopID();
    ImGui::PopID();
}

void show_track_mix_row(PlaylistFrame& f, PlaylistTrack& t, const Rect2& row) {
    // A prefix of its own keeps these widgets' IDs apart from those of the header row of the same
    // track.
    ImGui::PushID("mix");
    ImGui::PushID(int(t.id & 0x7FFFFFFF));
    FontScope font(f, 9.0f);
    const float px = ImGui::GetFontSize();
    start_row(row, 14.0f);
    const float y = ImGui::GetCursorScreenPos().y;
    // Labels go straight to the draw list so the sliders' frame padding does not shift them.
    auto label = [&](const char* text) {
        const ImVec2 at = ImGui::GetCursorScreenPos();
        ImGui::GetWindowDrawList()->AddText(ImVec2(at.x, y + (14.0f - px) * 0.5f), IM_COL32(160, 160, 160, 255), text);
        // Painted text does not move the cursor, so it is moved by hand past the text and 4 more,
        // back at the row's top.
        ImGui::SetCursorScreenPos(ImVec2(at.x + ImGui::CalcTextSize(text).x + 4.0f, y));
    };
    auto slider = [&](const char* id, float& v, float lo, float hi, const char* part) {
        // Pads the frame to a height of 14 whatever the font: at 9 pixels the padding is 2.5 above
        // and below. A font taller than 14 gets none.
        ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(2.0f, std::max((14.0f - px) * 0.5f, 0.0f)));
        ImGui::PushStyleVar(ImGuiStyleVar_GrabMinSize, 6.0f);
        ImGui::SetNextItemWidth(42.0f);
        // The slider moves a copy: drawing a value outside its range never changes the track,
        // only the user's move does (clamped to the range).
        float shown = v;
        const bool moved = slider_float(id, &shown, lo, hi, "");
        ImGui::PopStyleVar(2);
        probe_item(track_probe(t, part).c_str());
        // A move that yields NaN or infinity is dropped, so it cannot reach the track.
        if (moved && std::isfinite(shown)) {
            shown = std::clamp(shown, lo, hi);
            // Clamping can land on the value already stored, and that must not mark the project as
            // modified.
            if (shown != v) {
                v = shown;
                f.project.modified = true;
            }
        }
    };
    label("Vol");
    slider("##vol", t.volume, 0.0f, 1.2f, "vol");
    ImGui::SameLine(0.0f, 10.0f);
    label("Pan");
    slider("##pan", t.pan, -1.0f, 1.0f, "pan");
    ImGui::PopID();
    ImGui::PopID();
}

// Paints only, with no ImGui items, so it takes no clicks and leaves the layout cursor alone. The
// caller supplies the clip count.
void show_track_info_row(PlaylistFrame& f, const PlaylistTrack& t, std::size_t clip_count, const Rect2& row) {
    FontScope font(f, 9.0f);
    const float px = ImGui::GetFontSize();
    ImDrawList* dl = ImGui::GetWindowDrawList();
    const std::string kind = default_track_name(t.track_type);
    const std::string count = "\xE2\x80\xA2 " + std::to_string(clip_count) + " clip(s)";
    // Text sits 4 below the top, or less in a low row so that it still fits: at 9 pixels a row of
    // 20 gives 4, one of 11 gives 2 and one of 8 gives 0.
    const float y = std::floor(row.y0 + std::min(4.0f, std::max(row.height() - px, 0.0f)));
    dl->PushClipRect(ImVec2(row.x0, row.y0), ImVec2(row.x1, row.y1), true);
    dl->AddText(ImVec2(row.x0, y), IM_COL32(130, 130, 130, 255), kind.c_str());
    // Measured in the same small font as the painted text, so the count follows the kind with a
    // gap of 6.
    const float w = ImGui::CalcTextSize(kind.c_str()).x;
    dl->AddText(ImVec2(row.x0 + w + 6.0f, y), IM_COL32(120, 120, 120, 255), count.c_str());
    dl->PopClipRect();
}

void show_track_menu(PlaylistFrame& f, PlaylistTrack& t, GridEdits& edits) {
    PlaylistViewState& v = f.view;
    {
        FontScope font(f, 14.0f);
        strong_text(with_icon(kind_icon(t.track_type), t.name));
        probe_item("track_menu.heading");
    }
    ImGui::Dummy(ImVec2(0, 2));
    ImGui::Separator();
    ImGui::Dummy(ImVec2(0, 2));

    ImGui::PushStyleColor(ImGuiCol_Text, vec4(rgb(110, 210, 255)));
    const bool import = ImGui::Selectable(with_icon(icon::kPlaced, "Import MIDI to this Lane...").c_str());
    ImGui::PopStyleColor();
    probe_item("track_menu.import");
    if (import) {
        // Prepares the import before its window opens: this lane becomes the target, and the
        // instrument is detected afresh from the path currently in the view.
        v.import_target_track = t.id;
        v.detected_instrument = detect_midi_instrument(v.import_path);
        v.import_window_open = true;
        ImGui::CloseCurrentPopup();
    }
    ImGui::Separator();
    if (ImGui::Selectable(with_icon(icon::kRename, "Rename\xE2\x80\xA6").c_str())) {
        // Leaves the same two marks as a double click on the name; the header turns them into a
        // focused text field when it next draws this track.
        v.renaming_track_id = t.id;
        v.grid.focus_rename = true;
        ImGui::CloseCurrentPopup();
    }
    probe_item("track_menu.rename");

    menu_label(f, "Tint:");
    for (std::size_t i = 0; i < kTintPalette.size(); ++i) {
        const ColorRgb c = kTintPalette[i];
        if (i > 0) ImGui::SameLine(0.0f, 4.0f);
        ImGui::PushID(int(i));
        if (tinted_button(f, " ", "track_menu.tint." + std::to_string(i), rgb(255, 255, 255), rgb(c.r, c.g, c.b), 10.0f,
                          ImVec2(16.0f, 16.0f))) {
            // Compared before the assignment, so picking the tint the track already has does not
            // mark the project as modified.
            if (!(t.color_rgb == c)) f.project.modified = true;
            t.color_rgb = c;
        }
        ImGui::PopID();
    }

    // Volume and pan, also for lanes too slim to show the mix row. Drawing never writes them: only
    // a move of the slider does.
    ImGui::Separator();
    menu_label(f, "Mix");
    {
        // The wider label sets the column where both sliders start.
        const float label_w = std::max(ImGui::CalcTextSize("Volume").x, ImGui::CalcTextSize("Pan").x) + 8.0f;
        auto row = [&](const char* label, const char* id, float value, float lo, float hi, const std::string& text,
                       const char* probe) -> std::optional<float> {
            ImGui::AlignTextToFramePadding();
            ImGui::TextUnformatted(label);
            // SameLine counts from the window's edge, so the padding in front of the label has to
            // be added.
            ImGui::SameLine(label_w + ImGui::GetStyle().WindowPadding.x);
            ImGui::SetNextItemWidth(150.0f);
            // A value that is not finite is drawn at the low end while its text reads "-"; the
            // track keeps it until the slider is moved.
            float v = std::isfinite(value) ? value : lo;
            // The slider shows the text as its format: a percent sign in it is doubled.
            std::string format;
            // "85%" becomes "85%%", which the slider prints as "85%"; a single percent sign would
            // start a conversion.
            for (const char c : text) format += c == '%' ? std::string("%%") : std::string(1, c);
            // The clamp flag also holds a number typed into the slider within the range.
            const bool moved = slider_float(id, &v, lo, hi, format.c_str(), ImGuiSliderFlags_AlwaysClamp);
            probe_item(probe);
            // An empty result tells the callers below to leave the track alone, so drawing the
            // menu writes nothing.
            if (!moved) return std::nullopt;
            return v;
        };
        if (auto v = row("Volume", "##menu_volume", t.volume, 0.0f, 1.2f, volume_text(t.volume), "track_menu.volume")) {
            // Tested before the write, since afterwards the two values would always agree.
            if (*v != t.volume) f.project.modified = true;
            t.volume = *v;
        }
        if (auto v = row("Pan", "##menu_pan", t.pan, -1.0f, 1.0f, pan_text(t.pan), "track_menu.pan")) {
            if (*v != t.pan) f.project.modified = true;
            t.pan = *v;
        }
    }

    ImGui::Separator();
    menu_label(f, "Lane height");
    const LaneHeight shown = grid::lane_height_class(t.height_scale);
    // The position is cast to LaneHeight below, so the order here has to match the enum's values 0
    // to 3.
    const char* names[] = {"Slim", "Normal", "Tall", "Huge"};
    for (int i = 0; i < 4; ++i) {
        if (i > 0) ImGui::SameLine(0.0f, 8.0f);
        const auto h = static_cast<LaneHeight>(i);
        // The flag keeps the menu open so that several settings can be tried, and the width of the
        // text lets the four names share one line.
        if (ImGui::Selectable(names[i], shown == h, ImGuiSelectableFlags_DontClosePopups,
                              ImVec2(ImGui::CalcTextSize(names[i]).x, 0))) {
            const float scale = grid::height_scale_of(h);
            // Clicking the class already shown still sets that class's standard scale, so a lane
            // whose scale merely falls into the class is changed and the project marked.
            if (t.height_scale != scale) f.project.modified = true;
            t.height_scale = scale;
        }
        probe_item((std::string("track_menu.height.") + names[i]).c_str());
    }

    ImGui::Separator();
    menu_label(f, "Playback");
    auto choice = [&](const std::string& label, bool selected, const char* probe) {
        const bool clicked = ImGui::Selectable(label.c_str(), selected, ImGuiSelectableFlags_DontClosePopups);
        probe_item(probe);
        // Choosing what is already set reports no click, so the callers may set the modified flag
        // without comparing. The menu stays open.
        return clicked && !selected;
    };
    if (choice(with_icon(icon::kLoop, "Repeat pattern across clip"), t.play_style == PlayStyle::Loop,
               "track_menu.loop")) {
        t.play_style = PlayStyle::Loop;
        f.project.modified = true;
    }
    if (choice(with_icon(icon::kOnce, "Play pattern once"), t.play_style == PlayStyle::PlayOnce, "track_menu.once")) {
        t.play_style = PlayStyle::PlayOnce;
        f.project.modified = true;
    }
    // The snap choices form a pair of their own, independent of the repeat and once pair above.
    if (choice("Snap: follow toolbar", t.start_sync == StartSync::FollowToolbar, "track_menu.follow")) {
        t.start_sync = StartSync::FollowToolbar;
        f.project.modified = true;
    }
    if (choice("Snap: bars only", t.start_sync == StartSync::BarsOnly, "track_menu.bars")) {
        t.start_sync = StartSync::BarsOnly;
        f.project.modified = true;
    }

    ImGui::Separator();
    // Stores this track's id in the request it is given and closes the menu; the clips and lanes
    // are not touched here. Each request holds one id, so a later one replaces it.
    auto action = [&](char32_t glyph_cp, const char* text, const char* probe, std::optional<std::uint64_t>& request) {
        if (ImGui::Selectable(with_icon(glyph_cp, text).c_str())) {
            request = t.id;
            ImGui::CloseCurrentPopup();
        }
        probe_item(probe);
    };
    action(icon::kClear, "Remove all clips", "track_menu.clear", edits.clear_track_clips);
    action(icon::kUp, "Move lane up", "track_menu.up", edits.move_track_up);
    action(icon::kDown, "Move lane down", "track_menu.down", edits.move_track_down);
    // Fills the same request as the delete button in the header.
    action(icon::kDelete, "Delete lane", "track_menu.delete", edits.delete_track);
}

// Draws a row for which no track exists yet: the number serves the label and the IDs, and the kind
// is what a click asks for.
void show_add_track_row(PlaylistFrame& f, std::uint64_t number, TrackInstrument kind, GridEdits& edits,
                        const Rect2& row) {
    ImGui::PushID("placeholder");
    ImGui::PushID(int(number & 0x7FFFFFFF));
    {
        FontScope font(f, 11.0f);
        const std::string label = "Track " + std::to_string(number);
        // Painted without an item, centred on the row, so only the plus button reacts to the
        // mouse.
        ImGui::GetWindowDrawList()->AddText(ImVec2(row.x0 + 4.0f, row.y0 + (row.height() - ImGui::GetFontSize()) * 0.5f),
                                            IM_COL32(120, 120, 120, 255), label.c_str());
    }
    ImGui::SetCursorScreenPos(ImVec2(row.x1 - kButton, row.y0 + (row.height() - kButton) * 0.5f));
    // The click puts the instrument kind into the edits; no track is created here.
    if (tinted_button(f, "+", "placeholder:" + std::to_string(number) + ".add", rgb(175, 175, 175), rgb(38, 42, 52),
                      12.0f, ImVec2(kButton, kButton), "Add Track here"))
        edits.add_track = kind;
    ImGui::PopID();
    ImGui::PopID();
}

}  // namespace lyrabox::ui
