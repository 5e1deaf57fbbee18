/*
 * Lays out one frame of the playlist workspace and hosts its floating windows. The picker column
 * or its expand button is drawn first, then the playlist area, where a tool key is applied before
 * the panel runs. The windows follow once the row is finished. View state lives between frames in
 * the structs passed in, so a window is shown as long as its field there says so. The effect
 * window edits a copy, which is then settled into the project; the import windows get the project
 * itself.
 */
#include "ui/playlist/playlist_screen.h"

#include <imgui.h>
#include <SDL_keycode.h>

#include <algorithm>

#include "sequencer/sequencer.h"
#include "ui/paint/shapes.h"
#include "ui/playlist/playlist_frame.h"
#include "ui/playlist/playlist_panel.h"
#include "ui/playlist/playlist_style.h"
#include "ui/playlist/playlist_view.h"
#include "ui/playlist/playlist_windows.h"
#include "ui/widgets/icons.h"
#include "ui/widgets/shortcut_press.h"
#include "ui/widgets/widget_probe.h"

namespace lyrabox::ui {

namespace {

// The row order is also the precedence when several of these keys go down in one frame.
constexpr std::pair<std::int32_t, PlaylistTool> kToolKeys[] = {
    {SDLK_p, PlaylistTool::Draw},   {SDLK_b, PlaylistTool::Paint}, {SDLK_d, PlaylistTool::Delete},
    {SDLK_t, PlaylistTool::Mute},   {SDLK_c, PlaylistTool::Slice}, {SDLK_z, PlaylistTool::Zoom},
};

}  // namespace

// Looks at the key alone: modifiers and text input are tested in tool_for_keys. A key outside the
// table gives no tool.
std::optional<PlaylistTool> tool_of_key(std::int32_t keycode) {
    for (const auto& [key, tool] : kToolKeys)
        if (key == keycode) return tool;
    return std::nullopt;
}

std::optional<PlaylistTool> tool_for_keys(const std::vector<platform::KeyEvent>& keys, bool text_input, bool ctrl,
                                          bool alt) {
    if (text_input || ctrl || alt) return std::nullopt;
    // The table is the outer loop, so its order decides and not the order of the presses: B
    // followed by P in the same frame gives Draw.
    for (const auto& [key, tool] : kToolKeys) {
        for (const platform::KeyEvent& e : keys)
            if (e.pressed && e.keycode == key && !is_shortcut_press(e)) return tool;
    }
    return std::nullopt;
}

float dragged_picker_width(float width, float dx) {
    // A width of 410 dragged by 25 px stops at 420, and one of 185 dragged by -10 stops at 180.
    return std::clamp(width + dx, kPickerMinWidth, kPickerMaxWidth);
}

void settle_fx_edit(std::optional<FxOverrideEdit>& fx_edit, const FxOverrideEdit& w, bool window_open, bool remove,
                    bool done, Project& p) {
    if (remove) {
        // The clips go together with their pattern, so none is left holding an id that fx_patterns
        // no longer has. An edit can carry a pattern and be global too, in which case both blocks
        // run.
        if (w.pattern_id) {
            p.fx_patterns.erase(*w.pattern_id);
            std::erase_if(p.clips, [&](const PlaylistClip& c) { return c.pattern_id == *w.pattern_id; });
            p.modified = true;
        }
        if (w.is_global) {
            if (p.global_fx) p.modified = true;
            p.global_fx.reset();
        }
        fx_edit.reset();
        return;
    }
    if (w.pattern_id) {
        auto it = p.fx_patterns.find(*w.pattern_id);
        // Runs on each frame the window is hosted, so the comparison keeps an untouched edit from
        // marking the project modified. An id not yet in the map is added, which counts as a
        // change.
        if (it == p.fx_patterns.end() || !(it->second == w.fx)) {
            p.fx_patterns[*w.pattern_id] = w.fx;
            p.modified = true;
        }
    }
    if (w.is_global && !(p.global_fx && *p.global_fx == w.fx)) {
        p.global_fx = w.fx;
        p.modified = true;
    }
    // The write above comes first, so closing the window or pressing done keeps that frame's
    // edits.
    if (window_open && !done) fx_edit = w;
    else fx_edit.reset();
}

namespace {

void host_fx_window(PlaylistViewState& v, Project& p, const FontLookup& fonts) {
    if (!v.fx_edit) return;
    // An edit whose flag is already off is dropped before anything is drawn or written to the
    // project.
    if (!v.fx_edit->open) {
        v.fx_edit.reset();
        return;
    }
    FxOverrideEdit working = *v.fx_edit;
    // ImGui takes the window's identity from the part after "###", so a changed name in the title
    // keeps the same window and its position.
    const std::string title =
        working.is_global ? with_icon(icon::kMasterFx, "Global Master FX Settings: " + working.fx.name)
                          : with_icon(icon::kEffect, "Track FX Settings: " + working.fx.name + " (" + working.track_name + ")");
    bool open = true, remove = false, done = false;
    // A content area of 360 x 420 that the user cannot resize; a longer body scrolls inside it.
    const ImGuiStyle& style = ImGui::GetStyle();
    // The size set below covers the whole window, so title bar and padding are added to the
    // content. With a 13 px font, frame padding of 3 and window padding of 8, the height is 420 +
    // 16 + 19 = 455.
    const float title_h = ImGui::GetFontSize() + 2.0f * style.FramePadding.y;
    ImGui::SetNextWindowSize(ImVec2(360.0f + 2.0f * style.WindowPadding.x, 420.0f + 2.0f * style.WindowPadding.y + title_h),
                             ImGuiCond_Always);
    if (ImGui::Begin((title + "###fx_override").c_str(), &open, ImGuiWindowFlags_NoResize))
        show_fx_override_window(working, remove, done, fonts);
    // End must follow Begin even when Begin returns false, as for a collapsed window; the copy
    // then settles unchanged.
    ImGui::End();
    settle_fx_edit(v.fx_edit, working, open, remove, done, p);
}

// A dialog `width` points wide and as tall as its content, within the screen (a taller content
// scrolls there); one that grew past the screen's edge since it was placed moves back inside.
bool begin_fitted_window(const std::string& title, bool* open, float width) {
    const ImGuiViewport* vp = ImGui::GetMainViewport();
    // The pivot of 0.5 centres the window on the screen, on first use only, so a place the user
    // drags it to is kept.
    ImGui::SetNextWindowPos(ImVec2(vp->Pos.x + vp->Size.x * 0.5f, vp->Pos.y + vp->Size.y * 0.5f), ImGuiCond_FirstUseEver,
                            ImVec2(0.5f, 0.5f));
    // ImGui adds the padding around the content: 500 wide with padding of 8 asks for 484. A height
    // of 0 leaves it to the auto-resize.
    ImGui::SetNextWindowContentSize(ImVec2(width - 2.0f * ImGui::GetStyle().WindowPadding.x, 0.0f));
    ImGui::SetNextWindowSizeConstraints(ImVec2(0.0f, 0.0f), vp->Size);
    const bool shown = ImGui::Begin(title.c_str(), open, ImGuiWindowFlags_NoResize | ImGuiWindowFlags_AlwaysAutoResize);
    const ImVec2 pos = ImGui::GetWindowPos(), size = ImGui::GetWindowSize();
    // On a 1280 px wide screen starting at 0, a 500 px window at x = 900 moves to 780. The inner
    // max keeps the upper bound from falling below the lower one when the window is larger than
    // the screen, since std::clamp needs ordered bounds.
    const ImVec2 to(std::clamp(pos.x, vp->Pos.x, std::max(vp->Pos.x, vp->Pos.x + vp->Size.x - size.x)),
                    std::clamp(pos.y, vp->Pos.y, std::max(vp->Pos.y, vp->Pos.y + vp->Size.y - size.y)));
    if (to.x != pos.x || to.y != pos.y) ImGui::SetWindowPos(to);
    return shown;
}

void host_import_windows(PlaylistViewState& v, Project& p, const PlaylistSaver& saver, double now,
                         const FontLookup& fonts) {
    if (v.import_window_open) {
        const std::string title = v.import_target_track ? with_icon(icon::kPlaced, "Import MIDI to Track Lane")
                                                        : with_icon(icon::kImport, "Import MIDI to Playlist Arrangement");
        bool open = true;
        if (begin_fitted_window(title + "###playlist_midi_import", &open, 500.0f))
            midi_playlist_import_window(v, p, saver, now, fonts);
        ImGui::End();
        if (!open) {
            v.import_window_open = false;
            // Forgetting the lane here keeps a dismissed lane import from turning the next opening
            // into one for the same lane.
            v.import_target_track.reset();
        }
    }
    if (v.import_as_open) {
        bool open = true;
        if (begin_fitted_window(with_icon(icon::kImportAs, "Import MIDI As: Select Instrument") + "###import_as", &open,
                                420.0f))
            import_as_instrument_window(v, p, saver, now, fonts);
        ImGui::End();
        if (!open) v.import_as_open = false;
    }
}

}  // namespace

void show_playlist_screen(bool running, float position, Project& project, PlaylistViewState& v,
                          PlaylistScreenState& screen, float& picker_width, float& available_height,
                          std::optional<PatternOpenRequest>& open_request, const PlaylistScreenHost& host) {
    ImGuiIO& io = ImGui::GetIO();
    // At least 1 px, because ImGui reads a child size of 0 as "fill the rest" and asserts on an
    // invisible button of zero size.
    const float h = std::max(available_height, 1.0f);
    PlaylistFrame f{v, project, screen.drag_payload, open_request};
    f.running = running;
    f.playhead = as_tick(position);
    f.saver = host.saver;
    f.font = host.font;
    f.now = host.now;
    f.song_export_file = host.song_export_file;
    const PickerEnv picker{f.saver, host.fonts};

    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(ImGui::GetStyle().ItemSpacing.x, 4.0f));
    // 1. The picker column with its drag handle, or only its expand button while collapsed.
    if (screen.picker_collapsed) {
        ImGui::BeginGroup();
        show_picker_panel(screen, project, picker);
        ImGui::EndGroup();
        ImGui::SameLine();
    } else {
        const ImVec2 at = ImGui::GetCursorScreenPos();
        const float w = picker_width;
        ImDrawList* dl = ImGui::GetWindowDrawList();
        ShapeList frame;
        frame.rect({at.x, at.y, at.x + w, at.y + h}, rgb(22, 24, 28), 0.0f, "picker.fill");
        frame.line({at.x + w - 0.5f, at.y}, {at.x + w - 0.5f, at.y + h}, rgb(38, 42, 50), 1.0f, "picker.edge");
        paint_shapes(frame, dl);
        ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(8.0f, 8.0f));
        // One pixel narrower than the column, so the child does not cover the edge line. ImGui
        // reads the padding in BeginChild, so it can be popped right after.
        ImGui::BeginChild("##picker", ImVec2(w - 1.0f, h), false, ImGuiWindowFlags_AlwaysUseWindowPadding);
        ImGui::PopStyleVar();
        show_picker_panel(screen, project, picker);
        ImGui::EndChild();
        probe_rect("picker", at, ImVec2(at.x + w, at.y + h));

        ImGui::SetCursorScreenPos(ImVec2(at.x + w, at.y));
        ImGui::InvisibleButton("##picker_handle", ImVec2(kPickerHandleWidth, h));
        probe_item("picker.handle");
        const bool hot = ImGui::IsItemHovered() || ImGui::IsItemActive();
        if (hot) ImGui::SetMouseCursor(ImGuiMouseCursor_ResizeEW);
        // The column was already drawn with the old width, so the new one shows on the next frame.
        if (ImGui::IsItemActive() && io.MouseDelta.x != 0.0f)
            picker_width = dragged_picker_width(picker_width, io.MouseDelta.x);
        const float cx = at.x + w + kPickerHandleWidth * 0.5f;
        dl->AddLine(ImVec2(cx, at.y), ImVec2(cx, at.y + h), hot ? IM_COL32(110, 190, 255, 255) : IM_COL32(45, 48, 55, 255),
                    2.0f);
        ImGui::SameLine(0.0f, 0.0f);
    }

    // 2. The playlist area, 3. the tool keys, 4. the panel.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0.0f, 4.0f));
    ImGui::BeginChild("##playlist_area", ImVec2(std::max(ImGui::GetContentRegionAvail().x, 1.0f), h), false,
                      ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse |
                          ImGuiWindowFlags_AlwaysUseWindowPadding);
    ImGui::PopStyleVar();
    // Super is passed in with Alt. The tool is set before the panel is drawn, so the panel already
    // works with it in this frame.
    if (const platform::ShellFrame* frame = host.frame)
        if (auto tool = tool_for_keys(frame->key_events, io.WantTextInput, io.KeyCtrl, io.KeyAlt || io.KeySuper))
            v.tool = *tool;
    show_playlist_panel(f);
    ImGui::EndChild();
    probe_item("view");
    // Ends the tighter item spacing pushed before the picker, so the windows below use the normal
    // style.
    ImGui::PopStyleVar();

    // 5-7. The windows the screen hosts.
    host_fx_window(v, project, host.fonts);
    host_import_windows(v, project, f.saver, f.now, host.fonts);
}

}  // namespace lyrabox::ui
