// The top bar: the workspace and edit keys, the File, Edit and Help menus, the workspace tabs, the
// More Studios list, the PAT/SONG switch and the window controls at the right end.
#include "ui/menu_bar.h"

#include <imgui.h>
#include <SDL_keycode.h>

#include <algorithm>

#include "project/demo_project.h"
#include "ui/icons.h"
#include "ui/studio_app.h"
#include "ui/widget_probe.h"

namespace lyrabox::ui {
namespace {

ImVec4 rgb(int r, int g, int b) { return ImVec4(r / 255.0f, g / 255.0f, b / 255.0f, 1.0f); }

// Outside the Studio category, sharing a category is enough to count as the same view; two studios
// match only when they are the same workspace.
bool same_view(Workspace a, Workspace b) {
    if (workspace_category(a) != workspace_category(b)) return false;
    return workspace_category(a) != WorkspaceCategory::Studio || a == b;
}

bool is_listed(Workspace w) {
    for (const StudioMenuEntry& e : studio_menu_entries())
        if (e.workspace == w) return true;
    return false;
}

// The click is kept in `hit` because the probe call comes between the item and the return.
bool menu_item(const std::string& label, const char* probe) {
    const bool hit = ImGui::MenuItem(label.c_str());
    probe_item(probe);
    return hit;
}

}  // namespace

// Built on the first call and then shared by the More Studios list and is_listed. The list's
// height in top_panel_step assumes these 15 rows, so a new row must be counted there too.
const std::vector<StudioMenuEntry>& studio_menu_entries() {
    static const std::vector<StudioMenuEntry> entries = [] {
        std::vector<StudioMenuEntry> e;
        auto add = [&](char32_t cp, const char* text, Workspace w) { e.push_back({with_icon(cp, text), w}); };
        add(0xE652, "Solar 42 Synth (F8)", Workspace::Solar42);
        add(0xE802, "Clarinet Studio (F9)", Workspace::Clarinet);
        add(0xE5D2, "Flute Studio (F10)", Workspace::Flute);
        add(0xE5E4, "Fluxa Studio", Workspace::Fluxa);
        add(0xE77E, "Sygnus Studio", Workspace::Sygnus);
        add(0xE6A2, "Harmia Studio", Workspace::Harmia);
        add(0xE624, "Savor Studio", Workspace::Savor);
        add(0xE1EC, "Phazor Studio", Workspace::Phazor);
        add(0xE9DC, "Biotox Studio", Workspace::Biotox);
        add(0xE9C8, "Zororu Studio", Workspace::Zororu);
        add(0xE6DE, "Waveloom Studio", Workspace::Waveloom);
        add(0xE2D6, "KeyForge Studio", Workspace::KeyForge);
        add(0xE1DA, "Slicebox Studio", Workspace::Slicebox);
        add(0xEA8A, "Sazra Studio", Workspace::Sazra);
        add(0xEA8A, "Riffer Studio", Workspace::Riffer);
        return e;
    }();
    return entries;
}

// The arrow marks that the current workspace is one of the listed studios, as no tab is lit for
// it.
std::string more_studios_label(Workspace current) {
    std::string label = with_icon(0xE228, "More Studios");
    if (is_listed(current)) label += " \xE2\x96\xBE";  // U+25BE
    return label;
}

// Workspace keys change `workspace` directly, with or without Ctrl and even while typing. Edit
// keys are only returned as an action for the caller to carry out.
MenuAction read_menu_keys(const std::vector<platform::KeyEvent>& events, bool ctrl, bool shift, bool text_focus,
                          Workspace& workspace) {
    auto pressed = [&](std::int32_t key) {
        return std::any_of(events.begin(), events.end(), [&](const auto& e) { return e.pressed && e.keycode == key; });
    };
    static constexpr std::pair<std::int32_t, Workspace> kKeys[] = {
        {SDLK_F5, Workspace::Playlist}, {SDLK_F7, Workspace::PianoRoll}, {SDLK_F6, Workspace::Darbuka},
        {SDLK_F8, Workspace::Solar42},  {SDLK_F9, Workspace::Clarinet},  {SDLK_F10, Workspace::Flute},
    };
    // The first match in table order wins, so F6 and F7 arriving in one frame select the piano
    // roll.
    for (const auto& [key, w] : kKeys) {
        if (pressed(key)) {
            workspace = w;
            break;
        }
    }
    if (!ctrl || text_focus) return MenuAction::None;  // edit keys never reach the project while typing
    // With Shift held, both Z and Y mean redo, and nothing falls through to undo.
    if (shift) {
        if (pressed(SDLK_y) || pressed(SDLK_z)) return MenuAction::Redo;
        return MenuAction::None;
    }
    if (pressed(SDLK_z)) return MenuAction::Undo;
    if (pressed(SDLK_y)) return MenuAction::Redo;
    return MenuAction::None;
}

// Workspace, playback mode, new project, save and the shortcuts window are handled here at once;
// the rest is returned as a single action. A click later in the bar replaces an action set earlier
// in the same frame, including one from the keys. While the AI is generating, keys are not read
// and the bar is disabled.
MenuAction StudioApp::top_panel_step(platform::ShellFrame& frame) {
    MenuAction action = MenuAction::None;
    ImGuiIO& io = ImGui::GetIO();
    if (!ai.generating) {
        bool ctrl = io.KeyCtrl, shift = io.KeyShift;
        for (const auto& e : frame.key_events) {
            if (!e.pressed) continue;
            // The modifiers travel with each event, so a quick Ctrl+Z counts even if Ctrl is
            // already up in ImGui's current state.
            ctrl = ctrl || (e.mods & KMOD_CTRL);
            shift = shift || (e.mods & KMOD_SHIFT);
        }
        action = read_menu_keys(frame.key_events, ctrl, shift, io.WantTextInput, workspace);
    }

    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(2.0f, 4.0f));
    const bool bar = ImGui::BeginMainMenuBar();
    // Popped before the early return so that the style stack stays balanced when the bar is not
    // shown; an action from the keys is still returned then.
    ImGui::PopStyleVar();
    if (!bar) return action;
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(6.0f, ImGui::GetStyle().ItemSpacing.y));
    // Stays in force until EndDisabled near the end, so menus, tabs and window controls are all
    // blocked during generation.
    ImGui::BeginDisabled(ai.generating);

    if (ImGui::BeginMenu("File")) {
        if (menu_item(with_icon(0xE230, "New Project"), "menu.file.new")) project = default_project(demo_clip(sequencer));
        if (menu_item(with_icon(0xE248, "Save Project (Auto-Save)"), "menu.file.save")) save_now();
        ImGui::Separator();
        if (menu_item(with_icon(0xE270, "Settings..."), "menu.file.settings")) action = MenuAction::OpenSettings;
        ImGui::Separator();
        if (menu_item(with_icon(0xE42A, "Exit"), "menu.file.exit")) action = MenuAction::Exit;
        ImGui::Separator();
        ImGui::TextColored(rgb(120, 210, 140), "Auto-save: project_autosave.json");
        ImGui::EndMenu();
    }
    probe_item("menu.file");
    if (ImGui::BeginMenu("Edit")) {
        if (menu_item("\xE2\x86\xB6 Undo (Ctrl+Z)", "menu.edit.undo")) action = MenuAction::Undo;
        if (menu_item("\xE2\x86\xB7 Redo (Ctrl+Y)", "menu.edit.redo")) action = MenuAction::Redo;
        ImGui::Separator();
        if (menu_item(with_icon(0xE4A6, "Clear Active Pattern"), "menu.edit.clear")) action = MenuAction::ClearActivePattern;
        ImGui::EndMenu();
    }
    probe_item("menu.edit");
    if (ImGui::BeginMenu("Help")) {
        if (menu_item(with_icon(0xE094, "Check for Updates..."), "menu.help.updates")) action = MenuAction::CheckForUpdates;
        ImGui::Separator();
        if (menu_item(with_icon(0xE2CE, "Keyboard & DAW Shortcuts"), "menu.help.shortcuts")) shortcuts_open = true;
        ImGui::EndMenu();
    }
    probe_item("menu.help");

    ImGui::Dummy(ImVec2(16.0f, 0.0f));
    ImGui::TextUnformatted("Active Editor:");
    static constexpr std::tuple<char32_t, const char*, Workspace, const char*> kTabs[] = {
        {0xE5A2, "Playlist (F5)", Workspace::Playlist, "tab.playlist"},
        {0xE9C8, "Piano Roll (F7)", Workspace::PianoRoll, "tab.pianoroll"},
        {0xE450, "Darbuka Studio (F6)", Workspace::Darbuka, "tab.darbuka"},
    };
    for (const auto& [cp, text, w, probe] : kTabs) {
        const std::string label = with_icon(cp, text);
        // An explicit size is needed because a Selectable of width 0 stretches over the remaining
        // width and would leave no room for the next tab.
        const ImVec2 size = ImGui::CalcTextSize(label.c_str());
        if (ImGui::Selectable(label.c_str(), workspace == w, ImGuiSelectableFlags_None, size)) workspace = w;
        probe_item(probe);
    }

    // ImGui takes the ID only from the part starting at ###, so the menu keeps its identity when
    // the arrow appears in the label.
    const std::string more = more_studios_label(workspace) + "###more_studios";
    ImGui::SetNextWindowSizeConstraints(ImVec2(220.0f, 0.0f), ImVec2(FLT_MAX, FLT_MAX));
    if (ImGui::BeginMenu(more.c_str())) {
        // Tall enough for the 15 entries, up to 380: rows of 23 give 345, while rows of 30 would
        // need 450 and the list scrolls instead.
        ImGui::BeginChild("##more_studios_scroll", ImVec2(0.0f, std::min(380.0f, 15 * ImGui::GetFrameHeightWithSpacing())));
        for (const StudioMenuEntry& e : studio_menu_entries()) {
            if (ImGui::Selectable(e.label.c_str(), same_view(e.workspace, workspace))) {
                workspace = e.workspace;
                // The rows sit in a child window, where a click does not close the surrounding
                // menu by itself.
                ImGui::CloseCurrentPopup();
            }
            probe_item(("more." + std::to_string(int(e.workspace))).c_str());
        }
        ImGui::EndChild();
        ImGui::EndMenu();
    }
    probe_item("menu.more");

    ImGui::Dummy(ImVec2(20.0f, 0.0f));
    ImGui::TextUnformatted("Playback:");
    // The colour is chosen before the click is read, so PAT shows its new state one frame later.
    ImGui::PushStyleColor(ImGuiCol_Text, song_mode ? rgb(120, 120, 120) : rgb(250, 180, 50));
    if (ImGui::SmallButton("PAT")) song_mode = false;
    ImGui::PopStyleColor();
    probe_item("playback.pat");
    ImGui::PushStyleColor(ImGuiCol_Text, song_mode ? rgb(60, 200, 120) : rgb(120, 120, 120));
    if (ImGui::SmallButton("SONG")) song_mode = true;
    ImGui::PopStyleColor();
    probe_item("playback.song");
    // Must be read while SONG is still the last item submitted; it becomes the left edge of the
    // window's drag area.
    const float drag_x0 = ImGui::GetItemRectMax().x + 4.0f;

    // Window controls, from the right edge leftwards.
    const ImGuiStyle& st = ImGui::GetStyle();
    const std::string status = project.modified ? with_icon(0xE18A, "Unsaved edits") : with_icon(0xE182, "Auto-saved");
    const std::string ai_label = with_icon(0xE6A2, "AI Co-Producer");
    const std::string settings_label = with_icon(0xE270, "Settings");
    // `st` refers to the live style, so the padding is the one in force when this is called.
    // Calling it while the zero padding for the window controls is pushed would give widths that
    // are too small.
    auto button_w = [&](const std::string& s) { return ImGui::CalcTextSize(s.c_str()).x + st.FramePadding.x * 2; };
    float x = ImGui::GetWindowWidth() - st.WindowPadding.x;
    // Moves x left past the item and the gap on its right. In a window 1000 wide with a padding of
    // 8, close lands at 960, maximize at 926 and minimize at 892.
    auto place = [&](float w, float gap_after) {
        x -= w + gap_after;
        ImGui::SetCursorPosX(x);
    };
    ImGui::PushStyleColor(ImGuiCol_Button, rgb(34, 42, 58));
    ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, 4.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(0.0f, 0.0f));
    auto control = [&](char32_t cp, float px, const char* id, const char* tip) {
        // `font` may give null, in which case the current font stays. The pop repeats the same
        // test so that push and pop stay paired.
        if (ImFont* f = font(px)) ImGui::PushFont(f);
        const bool hit = ImGui::Button((glyph(cp) + id).c_str(), ImVec2(32.0f, 22.0f));
        if (font(px)) ImGui::PopFont();
        if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", tip);
        return hit;
    };
    place(32.0f, 0.0f);
    if (control(0xE4F6, 14.0f, "##close", "Close application")) action = MenuAction::Exit;
    probe_item("controls.close");
    place(32.0f, 2.0f);
    // The click only leaves the wanted state in `frame`, as minimize does; the window is not
    // changed here.
    if (control(frame.maximized ? 0xE1CA : 0xE45E, 13.0f, "##max", "Toggle Maximize / Restore"))
        frame.set_maximized = !frame.maximized;
    probe_item("controls.maximize");
    place(32.0f, 2.0f);
    if (control(0xE32A, 14.0f, "##min", "Minimize to taskbar")) frame.set_minimized = true;
    probe_item("controls.minimize");
    ImGui::PopStyleVar(2);
    ImGui::PopStyleColor();

    place(button_w(ai_label), 8.0f);
    // An open sidebar swaps to dark text on a bright button. The click only returns the toggle, so
    // the colours follow once the caller has acted on it.
    ImGui::PushStyleColor(ImGuiCol_Text, ai.sidebar_open ? rgb(0, 0, 0) : rgb(0, 220, 255));
    ImGui::PushStyleColor(ImGuiCol_Button, ai.sidebar_open ? rgb(0, 160, 220) : rgb(20, 36, 52));
    if (ImGui::Button(ai_label.c_str())) action = MenuAction::ToggleAiSidebar;
    ImGui::PopStyleColor(2);
    probe_item("controls.ai");
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("Toggle AI Co-Producer right sidebar");

    place(button_w(settings_label), 4.0f);
    ImGui::PushStyleColor(ImGuiCol_Text, rgb(210, 225, 245));
    ImGui::PushStyleColor(ImGuiCol_Button, rgb(26, 34, 46));
    if (ImGui::Button(settings_label.c_str())) action = MenuAction::OpenSettings;
    ImGui::PopStyleColor(2);
    probe_item("controls.settings");
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("Configure Themes & Discord Rich Presence");

    // This is plain text and not a button, so its width is measured without frame padding.
    place(ImGui::CalcTextSize(status.c_str()).x, 10.0f);
    ImGui::TextColored(project.modified ? rgb(250, 180, 40) : rgb(80, 220, 130), "%s", status.c_str());
    probe_item("controls.status");
    // Shown only when there is a message. Placing it moves x further left, which also shortens the
    // drag area below.
    if (save_status) {
        place(ImGui::CalcTextSize(save_status->first.c_str()).x, st.ItemSpacing.x);
        ImGui::TextColored(rgb(255, 100, 100), "%s", save_status->first.c_str());
    }
    // Covers the free space between SONG and the leftmost item on the right, so it must come after
    // the last place call. If they overlap, say 700 against 600, the maximum makes the width zero
    // instead of negative.
    frame.drag_area = platform::ShellFrame::Rect{drag_x0, 0.0f, std::max(drag_x0, x - 4.0f), ImGui::GetWindowHeight()};

    ImGui::EndDisabled();
    ImGui::PopStyleVar();
    // Makes sure that no action leaves this function during generation, whatever was set above.
    if (ai.generating) action = MenuAction::None;
    ImGui::EndMainMenuBar();

    // Drawn after the menu bar has ended so that the window is not nested inside it.
    if (shortcuts_open) shortcut_help_window();
    return action;
}

}  // namespace lyrabox::ui
