/*
 * Draws the playlist's toolbar anew each frame and applies clicks at once to the view state and
 * the project. The groups are laid out in a fixed order through Flow, which must be told a group's
 * width before its first item is drawn, so each group adds up its labels, buttons and gaps
 * beforehand. The lane height is first read back from the tracks, and the status comes last so
 * that an export pressed in the same frame already shows. The small helpers for labels, snap, lane
 * height, status and new effect patterns keep no state of their own and work on what they are
 * handed.
 */
#include "ui/playlist/playlist_toolbar.h"

#include <imgui.h>

#include <algorithm>
#include <array>

#include "project/fx_factory.h"
#include "sequencer/sequencer.h"
#include "ui/playlist/grid_geometry.h"
#include "ui/playlist/pattern_factories.h"
#include "ui/playlist/playlist_style.h"
#include "ui/playlist/playlist_windows.h"
#include "ui/widgets/icons.h"
#include "ui/widgets/status_line.h"
#include "ui/widgets/widget_probe.h"

namespace lyrabox::ui {
namespace {

constexpr double kStatusSeconds = 4.0;
constexpr float kStatusMinWidth = 160.0f;  // the status line's least room at the end of the toolbar

ImVec4 colour(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 255) {
    return ImVec4(r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f);
}

// Lays the toolbar's groups out left to right and starts a new row when the next group does not
// fit in what is left of this one, so nothing is cut off in a narrow window.
class Flow {
public:
    // Call this once before the first item of a group. SameLine returns the cursor to the end of
    // the row just drawn, so the available width there is what the row has left, and NewLine gives
    // that place up when it is too small: with 100 px left, a group of 160 px starts a new row.
    // The first group has no earlier item to join, so its call only clears the flag.
    void next(float width, float gap) {
        if (first_) {
            first_ = false;
            return;
        }
        ImGui::SameLine(0.0f, gap);
        if (ImGui::GetContentRegionAvail().x < width) ImGui::NewLine();
    }

private:
    bool first_ = true;
};

float button_width(const std::string& label) {
    // The last argument leaves out text after "##", as ImGui does when it draws a button, so a
    // label measures the same with or without its id suffix.
    return ImGui::CalcTextSize(label.c_str(), nullptr, true).x + ImGui::GetStyle().FramePadding.x * 2.0f;
}

float label_width(const char* text) { return ImGui::CalcTextSize(text).x; }

void tooltip(const char* text) {
    // This tests the item submitted last, so call it before drawing the next one. The text goes
    // through "%s" because it may hold a percent sign, as the "25%" in the zoom-out hint does.
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", text);
}

// A vertical rule between groups, as tall as a button.
void vertical_rule() {
    const ImVec2 p = ImGui::GetCursorScreenPos();
    const float h = ImGui::GetFrameHeight();
    // Drawing into the draw list does not move the layout cursor; the dummy item takes up the
    // space and gives the following SameLine something to join.
    ImGui::Dummy(ImVec2(1.0f, h));
    ImGui::GetWindowDrawList()->AddLine(ImVec2(p.x, p.y + 2.0f), ImVec2(p.x, p.y + h - 2.0f), IM_COL32(60, 64, 74, 255));
}

bool is_error_status(const std::string& s) {
    // Finding the prefix at position 0 means the text starts with it. These words must stay in
    // step with the messages: if export_active_pattern worded its failure differently, the line
    // would turn from red to green.
    return s.rfind("Export failed", 0) == 0 || s.rfind("Import error", 0) == 0 || s.rfind("Autosave failed", 0) == 0;
}

void add_track_menu(PlaylistFrame& f) {
    Project& p = f.project;
    auto entry = [&](char32_t cp, const char* label, TrackInstrument kind, const char* probe) {
        if (ImGui::Selectable(with_icon(cp, label).c_str())) {
            // The project writes the outcome of its save into r, which must then be handed to the
            // saver's report; the menu itself does not look at it.
            SaveResult r;
            p.add_track(kind, f.saver.file, &r);
            f.saver.report(r);
            ImGui::CloseCurrentPopup();
        }
        probe_item(probe);
    };
    entry(0xE9C8, "Piano Track", TrackInstrument::piano(), "add_track.piano");
    entry(0xE450, "Darbuka Track", TrackInstrument::darbuka(), "add_track.darbuka");
    entry(0xE5D2, "Clarinet Track", TrackInstrument::clarinet(), "add_track.clarinet");
    entry(0xE33C, "Flute Track", TrackInstrument::flute(), "add_track.flute");
    entry(0xE652, "Solar 42 Synth", TrackInstrument::solar42(), "add_track.solar42");
    entry(0xE802, "Audio Track", TrackInstrument::audio(), "add_track.audio");
    ImGui::Dummy(ImVec2(0, 3));
    ImGui::Separator();
    ImGui::Dummy(ImVec2(0, 3));
    ImGui::TextColored(colour(160, 160, 160), "\xE2\x80\x94 Studio Synths \xE2\x80\x94");
    struct Studio {
        char32_t cp;
        const char* label;
        StudioKind kind;
    };
    // The icons repeat the codes kind_icon returns for the same kinds, so changing one means
    // changing both places.
    static constexpr Studio kStudios[] = {
        {0xE9C8, "Zororu Studio", StudioKind::Zororu},     {0xE9DC, "Biotox Studio", StudioKind::Biotox},
        {0xE6A2, "Harmia Studio", StudioKind::Harmia},     {0xE2D6, "KeyForge Studio", StudioKind::KeyForge},
        {0xE792, "Slicebox Studio", StudioKind::Slicebox}, {0xE924, "Fluxa Studio", StudioKind::Fluxa},
        {0xE0F2, "Sygnus Studio", StudioKind::Sygnus},     {0xE242, "Savor Studio", StudioKind::Savor},
        {0xE2DE, "Phazor Studio", StudioKind::Phazor},     {0xE802, "Waveloom Studio", StudioKind::Waveloom},
        {0xEA8A, "Sazra Studio", StudioKind::Sazra},       {0xE242, "Riffer Studio", StudioKind::Riffer},
    };
    for (const Studio& s : kStudios) {
        const std::string probe = std::string("add_track.") + std::string(variant_name(s.kind));
        entry(s.cp, s.label, TrackInstrument::studio(s.kind), probe.c_str());
    }
}

}  // namespace

std::string_view tool_label(PlaylistTool t) {
    static constexpr std::array<std::string_view, kPlaylistToolCount> kLabels = {
        "Draw (P)", "Paint (B)", "Delete (D)", "Mute (T)", "Slice (C)", "Zoom (Z)"};
    // The enum value is the index, so the labels must stay in the order of PlaylistTool: Slice is
    // 4 and gives "Slice (C)". The same holds for the icons in tool_icon.
    return kLabels[static_cast<std::size_t>(t)];
}

char32_t tool_icon(PlaylistTool t) {
    static constexpr std::array<char32_t, kPlaylistToolCount> kIcons = {0xE3B4, 0xE6F0, 0xE4A6, 0xE45A, 0xEAE0, 0xE30C};
    return kIcons[static_cast<std::size_t>(t)];
}

const std::array<SnapChoice, 6>& snap_choices() {
    // The steps rest on 480 ticks to a beat: a bar of four beats is 1920 and a sixteenth note is
    // 480 / 4 = 120. The array is static, so the returned reference stays valid.
    static constexpr std::array<SnapChoice, 6> kChoices = {{
        {1920, "1 Bar (4 beats)"},
        {960, "1/2 Bar (2 beats)"},
        {480, "1 Beat (1/4 note)"},
        {240, "1/2 Beat (1/8 note)"},
        {120, "1/4 Beat (1/16 note)"},
        {1, "None (Free)"},
    }};
    return kChoices;
}

std::string_view snap_closed_text(std::uint32_t snap) {
    // The value 1 is kept from matching its own menu entry, so the closed combo says "None" and
    // not "None (Free)". A snap of 480 gives "1 Beat (1/4 note)", while 300, which has no entry,
    // falls through to "None".
    for (const SnapChoice& c : snap_choices())
        if (c.ticks == snap && snap != 1) return c.entry;
    return "None";
}

std::string_view lane_height_entry(LaneHeight h) {
    switch (h) {
    case LaneHeight::Slim: return "Slim (38px)";
    case LaneHeight::Normal: break;
    case LaneHeight::Tall: return "Tall (92px)";
    case LaneHeight::Huge: return "Huge (140px)";
    }
    return "Normal (58px)";
}

std::optional<std::string> toolbar_status(const PlaylistViewState& v, double now) {
    // The import message is the first choice and keeps its place on equal times. The export
    // message wins when it is strictly newer or stands alone; with neither set, the pointer ends
    // on an empty optional and the next test returns none. With an import at 10.0 and an export at
    // 12.0, the export shows until just before 16.0, and the older import does not come back after
    // it.
    const std::optional<TimedStatus>* pick = &v.import_status;
    if (!v.import_status || (v.export_status && v.export_status->second > v.import_status->second))
        pick = &v.export_status;
    if (!*pick || now - (*pick)->second >= kStatusSeconds) return std::nullopt;
    return (*pick)->first;
}

std::optional<LaneHeight> stored_lane_height(const std::vector<PlaylistTrack>& tracks) {
    if (tracks.empty()) return std::nullopt;
    // Classes are compared, not the raw scales, so tracks whose scales differ but fall into one
    // class still count as having the same height.
    const LaneHeight h = grid::lane_height_class(tracks.front().height_scale);
    for (const PlaylistTrack& t : tracks)
        if (grid::lane_height_class(t.height_scale) != h) return std::nullopt;
    return h;
}

void set_lane_height(PlaylistViewState& v, Project& p, LaneHeight h) {
    v.lane_height = h;
    const float scale = grid::height_scale_of(h);
    for (PlaylistTrack& t : p.tracks) {
        // The test has to come before the assignment, which would make both sides equal. Choosing
        // the height that all tracks already have leaves the modified flag as it was, and nothing
        // is saved here.
        if (t.height_scale != scale) p.modified = true;
        t.height_scale = scale;
    }
}

void export_active_pattern(PlaylistViewState& v, const Project& p, const std::string& file, double now) {
    auto it = p.piano_patterns.find(p.active_pattern_id);
    // An earlier export message is left in place here and runs out its own time.
    if (it == p.piano_patterns.end()) return;
    // The exporter returns an error text, and an empty one means success.
    const std::string error = Sequencer::export_midi(it->second, p.bpm, file);
    if (error.empty()) v.export_status = TimedStatus{"Exported to song_export.mid!", now};
    else v.export_status = TimedStatus{"Export failed: " + error, now};
}

std::string new_fx_pattern(Project& p, std::string name, std::string category_name, std::string beat_division,
                           float depth, float param, const PlaylistSaver& saver) {
    std::string id = unused_item_id(p, "pat_fx_", p.fx_patterns.size());
    // emplace would leave an existing entry untouched and drop the new effect, so the id has to be
    // unused. Saving comes after it so that the save includes the new effect.
    p.fx_patterns.emplace(id, make_track_fx(std::move(name), std::move(category_name), std::move(beat_division),
                                            depth, param));
    saver.save(p);
    return id;
}

void show_playlist_toolbar(PlaylistFrame& f) {
    PlaylistViewState& v = f.view;
    Project& p = f.project;
    const ImGuiStyle& st = ImGui::GetStyle();
    // A Flow lives for one frame only, so the first group does not try to join whatever was drawn
    // before the toolbar.
    Flow flow;
    // The size shown (and given to the placeholder lanes) is the tracks' own, also after a restart
    // or a size set in a track's menu; tracks of mixed sizes keep the last choice.
    if (const std::optional<LaneHeight> stored = stored_lane_height(p.tracks)) v.lane_height = *stored;

    // 1. Tools.
    float tools_w = label_width("Playlist Tools:");
    // Each button adds the spacing before it, matching the SameLine calls in the loop below. The
    // cast relies on the tools being numbered from 0 without gaps.
    for (std::size_t i = 0; i < kPlaylistToolCount; ++i)
        tools_w += st.ItemSpacing.x + button_width(with_icon(tool_icon(PlaylistTool(i)), std::string(tool_label(PlaylistTool(i)))));
    flow.next(tools_w, 0.0f);
    ImGui::AlignTextToFramePadding();
    ImGui::TextColored(colour(200, 206, 216), "Playlist Tools:");
    for (std::size_t i = 0; i < kPlaylistToolCount; ++i) {
        const auto tool = PlaylistTool(i);
        // Kept in a variable because the click below can change v.tool between the push and the
        // pop. With Draw selected and Paint clicked, a second comparison would pop three colours
        // for Paint that were never pushed.
        const bool on = v.tool == tool;
        const std::string label = with_icon(tool_icon(tool), std::string(tool_label(tool))) + "##tool";
        // Too narrow for the whole group: the tool buttons that don't fit go on to the next row.
        ImGui::SameLine();
        if (ImGui::GetContentRegionAvail().x < button_width(label)) ImGui::NewLine();
        if (on) {
            ImGui::PushStyleColor(ImGuiCol_Button, colour(46, 98, 160));
            ImGui::PushStyleColor(ImGuiCol_ButtonHovered, colour(58, 114, 180));
            ImGui::PushStyleColor(ImGuiCol_Text, colour(255, 255, 255));
        }
        if (ImGui::Button(label.c_str())) v.tool = tool;
        if (on) ImGui::PopStyleColor(3);
        probe_item(("playlist.tool." + std::to_string(i)).c_str());
    }

    // 2. Snap.
    constexpr float kSnapWidth = 150.0f;
    flow.next(label_width("Snap:") + st.ItemSpacing.x + kSnapWidth, 16.0f);
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted("Snap:");
    ImGui::SameLine();
    ImGui::SetNextItemWidth(kSnapWidth);
    // ImGui needs zero-terminated text, which a string_view does not promise, hence the copy.
    const std::string closed(snap_closed_text(v.snap_ticks));
    if (ImGui::BeginCombo("##snap", closed.c_str())) {
        for (const SnapChoice& c : snap_choices()) {
            const std::string entry(c.entry);
            if (ImGui::Selectable(entry.c_str(), v.snap_ticks == c.ticks)) v.snap_ticks = c.ticks;
            probe_item(("playlist.snap." + std::to_string(c.ticks)).c_str());
        }
        ImGui::EndCombo();
    }
    probe_item("playlist.snap");

    // 3. Add track.
    const std::string add_label = "+ Add Track";
    flow.next(button_width(add_label), 12.0f);
    // OpenPopup and the BeginPopup below must use the same id string at the same level of the id
    // stack, or the menu does not open.
    if (ImGui::Button(add_label.c_str())) ImGui::OpenPopup("##add_track_menu");
    probe_item("playlist.add_track");
    // The menu drops down from its button, which stays in sight to close it again.
    ImGui::SetNextWindowPos(ImVec2(ImGui::GetItemRectMin().x, ImGui::GetItemRectMax().y + 2.0f), ImGuiCond_Appearing);
    if (ImGui::BeginPopup("##add_track_menu")) {
        add_track_menu(f);
        ImGui::EndPopup();
    }

    // 4. Zoom: the fit scale comes from the width still free in the row here.
    const std::string minus = "\xE2\x88\x92";
    const float zoom_w = label_width("Zoom:") + 2.0f * st.ItemSpacing.x + button_width(minus) + button_width("+");
    flow.next(zoom_w, 10.0f);
    // Read after flow.next, which may have moved to a new row with more width, and before the
    // label takes up part of it. Only zooming out uses this value.
    const float fit = grid::toolbar_fit_zoom(p.clips, ImGui::GetContentRegionAvail().x);
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted("Zoom:");
    ImGui::SameLine();
    if (ImGui::Button((minus + "##zoom_out").c_str())) v.zoom = grid::zoom_out(v.zoom, fit);
    probe_item("playlist.zoom_out");
    tooltip("Zoom out (fits full arrangement duration + 25% headroom)");
    ImGui::SameLine();
    if (ImGui::Button("+##zoom_in")) v.zoom = grid::zoom_in(v.zoom);
    probe_item("playlist.zoom_in");
    tooltip("Zoom in");

    // 5. Lane height.
    constexpr float kSizeWidth = 120.0f;
    flow.next(label_width("Size:") + st.ItemSpacing.x + kSizeWidth, 8.0f);
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted("Size:");
    ImGui::SameLine();
    ImGui::SetNextItemWidth(kSizeWidth);
    const std::string size_text(lane_height_entry(v.lane_height));
    if (ImGui::BeginCombo("##size", size_text.c_str())) {
        for (int i = 0; i < 4; ++i) {
            const auto h = LaneHeight(i);
            const std::string entry(lane_height_entry(h));
            // The tracks must be changed along with the view: the next frame reads the height back
            // from them, which would undo a change to v.lane_height alone.
            if (ImGui::Selectable(entry.c_str(), v.lane_height == h)) set_lane_height(v, p, h);
            probe_item(("playlist.size." + std::to_string(i)).c_str());
        }
        ImGui::EndCombo();
    }
    probe_item("playlist.size");

    // 6. Auto-focus.
    const std::string focus = with_icon(icon::kFocus, v.auto_focus ? "Focus: ON" : "Focus: OFF");
    const float focus_w = ImGui::CalcTextSize(focus.c_str()).x;
    flow.next(focus_w, 10.0f);
    // One colour is pushed in either state, so the single pop below stays right even when the
    // click flips the toggle in between.
    ImGui::PushStyleColor(ImGuiCol_Text, v.auto_focus ? colour(100, 240, 160) : colour(140, 140, 140));
    ImGui::AlignTextToFramePadding();
    if (ImGui::Selectable((focus + "##focus").c_str(), v.auto_focus, 0, ImVec2(focus_w, ImGui::GetFrameHeight() - 2.0f)))
        v.auto_focus = !v.auto_focus;
    ImGui::PopStyleColor();
    probe_item("playlist.focus");
    tooltip("Auto-Focus: When playing, automatically scroll to next page when playhead reaches the right edge");

    // 7. Global master effect.
    float gap = 12.0f;
    if (p.global_fx) {
        const TrackFxInstance& g = *p.global_fx;
        const std::string label = with_icon(icon::kMasterFx, "Master FX: " + g.name + " " + glyph(icon::kGear));
        flow.next(button_width(label), gap);
        ImGui::PushStyleColor(ImGuiCol_Text, g.is_active ? colour(100, 220, 255) : colour(140, 140, 140));
        ImGui::PushStyleColor(ImGuiCol_Button, colour(30, 44, 60));
        // Drawn as text with an id of its own: an effect name is never read as a format or an id.
        const bool clicked = ImGui::Button((label + "###master_fx").c_str());
        ImGui::PopStyleColor(2);
        probe_item("playlist.master_fx");
        tooltip("Global Master FX Override (Click to edit settings)");
        if (clicked) {
            // The effect is copied, so the window's edits do not reach the project directly. The
            // track and pattern ids stay empty and is_global marks where the copy belongs.
            // Assigning it replaces an edit that was already in the view.
            FxOverrideEdit e;
            e.track_name = "Global Master";
            e.fx = g;
            e.open = true;
            e.is_global = true;
            v.fx_edit = std::move(e);
        }
        gap = 8.0f;
    }

    // 8. Separator, 9. import, 10. export.
    const std::string import_label = with_icon(icon::kImport, "Import MIDI...");
    const std::string export_label = with_icon(icon::kExport, "Export MIDI...");
    // The 1 px and 8 px stand for the rule and the gap after it, so they must match vertical_rule
    // and the SameLine below.
    flow.next(1.0f + 8.0f + button_width(import_label) + st.ItemSpacing.x + button_width(export_label), gap);
    vertical_rule();
    ImGui::SameLine(0.0f, 8.0f);
    if (ImGui::Button(import_label.c_str())) {
        v.import_window_open = true;
        v.import_target_track.reset();
        // Detection runs only while no result is held, so pressing the button again keeps the
        // earlier one.
        if (!v.detected_instrument) v.detected_instrument = detect_midi_instrument(v.import_path);
    }
    probe_item("playlist.import");
    tooltip("Import a standard MIDI file (.mid) directly into playlist tracks and lanes");
    ImGui::SameLine();
    if (ImGui::Button(export_label.c_str())) export_active_pattern(v, p, f.song_export_file.string(), f.now);
    probe_item("playlist.export");
    tooltip("Export active pattern / arrangement to a standard MIDI file");

    // 11. Status: its place at the end of the last row is kept whether or not a message shows,
    // so the rows never change with one; a longer message is cut to the room left.
    flow.next(kStatusMinWidth, 10.0f);
    const auto status = toolbar_status(v, f.now);
    // Even a fresh row can be narrower than the minimum in a very small window, so the room is
    // never taken as less than 160 px.
    const float room = std::max(ImGui::GetContentRegionAvail().x, kStatusMinWidth);
    ImGui::SetCursorPosY(ImGui::GetCursorPosY() + ImGui::GetStyle().FramePadding.y);  // level with the buttons' text
    const Rgba ink = status && is_error_status(*status) ? Rgba{255, 100, 100, 255} : Rgba{100, 240, 160, 255};
    // The call is made with empty text when there is no message, which is what keeps the place
    // reserved. The view points into the local status, which outlives the call.
    show_status_line(status ? std::string_view(*status) : std::string_view(), ink, nullptr, room, "playlist.status",
                     kStatusMinWidth);
}

}  // namespace lyrabox::ui
