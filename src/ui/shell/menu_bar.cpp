// The top bar: the workspace and edit keys, the File, Edit and Help menus, the workspace tabs, the
// More Studios list, the PAT/SONG switch and the window controls at the right end.
#include "ui/shell/menu_bar.h"

#include <imgui.h>
#include <SDL_keycode.h>

#include <algorithm>
#include <tuple>

#include "ui/shell/studio_app.h"
#include "ui/widgets/icons.h"
#include "ui/widgets/text_fit.h"
#include "ui/widgets/text_styles.h"
#include "ui/widgets/widget_probe.h"

namespace lyrabox::ui {
namespace {

// Draws the top bar each frame and turns clicks and key presses into menu actions for the caller
// to carry out. The widths of all texts are added up first to choose a shortening step, then the
// left items are placed left to right and the window controls from the right edge inwards. Each
// clickable item records its x range, and the gaps between those ranges become the areas that drag
// the window. View changes, the PAT/SONG switch and saving take effect during drawing, while other
// requests are returned. The width sums and the drawing code use the same gaps and must be changed
// together.
constexpr float kItemGap = 6.0f;        // spacing between the bar's items
constexpr float kEditorGap = 16.0f;     // before "Active Editor:"
constexpr float kPlaybackGap = 20.0f;   // before "Playback:"
constexpr float kMinGroupGap = 8.0f;    // least room between the left items and the window controls
constexpr float kSaveStatusMin = 140.0f;  // the save error keeps at least this much when it is shown

ImVec4 rgb(int r, int g, int b) { return ImVec4(r / 255.0f, g / 255.0f, b / 255.0f, 1.0f); }

// Outside the Studio category, two workspaces of one category count as the same view. All studios
// share a single category, so there the exact workspace has to match; otherwise every studio row
// would be highlighted at once.
bool same_view(Workspace a, Workspace b) {
    if (workspace_category(a) != workspace_category(b)) return false;
    return workspace_category(a) != WorkspaceCategory::Studio || a == b;
}

// Linear search over the menu rows; bar_texts uses it to decide whether the More Studios label
// gets its mark.
bool is_listed(Workspace w) {
    for (const StudioMenuEntry& e : studio_menu_entries())
        if (e.workspace == w) return true;
    return false;
}

// The click result is kept in a variable so that the probe can run directly after the item it
// belongs to, before anything else is drawn.
bool menu_item(const std::string& label, const char* probe) {
    const bool hit = ImGui::MenuItem(label.c_str());
    probe_item(probe);
    return hit;
}

}  // namespace

const std::vector<StudioMenuEntry>& studio_menu_entries() {
    // Built once, on the first call, and kept for the life of the program, so the returned
    // reference stays valid and no labels are rebuilt per frame.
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

// Only the `more` text is taken, and that does not depend on the modified flag, so false is as
// good as true here.
std::string more_studios_label(Workspace current) { return bar_texts(BarStep::Full, current, false).more; }

std::vector<MenuAction> read_menu_keys(const std::vector<platform::KeyEvent>& events, bool ctrl, bool shift,
                                       bool text_focus, Workspace& workspace) {
    auto pressed = [&](std::int32_t key) {
        return std::any_of(events.begin(), events.end(), [&](const auto& e) { return e.pressed && e.keycode == key; });
    };
    // The order of this table settles ties: with F6 and F7 pressed in the same frame, F7 comes
    // first and the piano roll opens.
    static constexpr std::pair<std::int32_t, Workspace> kKeys[] = {
        {SDLK_F5, Workspace::Playlist}, {SDLK_F7, Workspace::PianoRoll}, {SDLK_F6, Workspace::Darbuka},
        {SDLK_F8, Workspace::Solar42},  {SDLK_F9, Workspace::Clarinet},  {SDLK_F10, Workspace::Flute},
    };
    // The view keys are handled before the Ctrl and text-focus test below, so they switch the view
    // even while a text field has the keyboard.
    for (const auto& [key, w] : kKeys) {
        if (pressed(key)) {
            workspace = w;
            break;
        }
    }
    if (!ctrl || text_focus) return {};  // edit keys never reach the project while typing
    // With Shift held, Y and Z mean the same thing, and both in one frame still give a single
    // redo.
    if (shift) {
        if (pressed(SDLK_y) || pressed(SDLK_z)) return {MenuAction::Redo};
        return {};
    }
    // Ctrl+Z and Ctrl+Y in one frame: both, the undo first.
    std::vector<MenuAction> actions;
    if (pressed(SDLK_z)) actions.push_back(MenuAction::Undo);
    if (pressed(SDLK_y)) actions.push_back(MenuAction::Redo);
    return actions;
}

BarTexts bar_texts(BarStep step, Workspace current, bool modified) {
    // Steps are cumulative because the enum is compared by order. At SettingsIcon, for example,
    // both labels are gone and status and settings are bare icons, while the AI button, tab hints
    // and More Studios keep their long form. Reordering BarStep changes what each step shortens.
    auto from = [&](BarStep s) { return step >= s; };
    BarTexts t;
    t.editor_label = !from(BarStep::NoEditorLabel);
    t.playback_label = !from(BarStep::NoPlaybackLabel);
    const bool hints = !from(BarStep::NoKeyHints);
    // The tab texts are in the order of kTabs in top_panel_step, which pairs them by index with a
    // workspace and a probe name.
    t.tabs[0] = with_icon(0xE5A2, hints ? "Playlist (F5)" : "Playlist");
    t.tabs[1] = with_icon(0xE9C8, hints ? "Piano Roll (F7)" : "Piano Roll");
    t.tabs[2] = with_icon(0xE450, hints ? "Darbuka Studio (F6)" : "Darbuka Studio");
    t.more = from(BarStep::ShortMore) ? with_icon(0xE228, "More") : with_icon(0xE228, "More Studios");
    if (is_listed(current)) t.more += " \xE2\x96\xBE";  // U+25BE
    const char32_t status_icon = modified ? 0xE18A : 0xE182;
    t.status = from(BarStep::StatusIcon) ? glyph(status_icon)
                                         : with_icon(status_icon, modified ? "Unsaved edits" : "Auto-saved");
    t.settings = from(BarStep::SettingsIcon) ? glyph(0xE270) : with_icon(0xE270, "Settings");
    t.ai = with_icon(0xE6A2, from(BarStep::ShortAi) ? "AI" : "AI Co-Producer");
    return t;
}

// Tries the steps from the fullest to the shortest and stops at the first that fits. With widths
// of 1200, 1100 and 1040 for the first three steps and 1050 available, the third is returned. If
// even the last is too wide, it is returned anyway, so the caller gets a usable step in every
// case.
BarStep fit_bar(float available, const std::function<float(BarStep)>& needed) {
    for (int i = 0; i < kBarSteps; ++i) {
        const auto step = static_cast<BarStep>(i);
        if (needed(step) <= available) return step;
    }
    return static_cast<BarStep>(kBarSteps - 1);
}

std::vector<std::pair<float, float>> free_spans(float x0, float x1, std::vector<std::pair<float, float>> controls) {
    // Sorting by left edge lets one sweep do the work, with x as the right end of everything
    // covered so far. For 0..100 with controls 10..30, 20..50 and 60..70, the sweep yields 0..10,
    // 50..60 and 70..100.
    std::sort(controls.begin(), controls.end());
    std::vector<std::pair<float, float>> spans;
    float x = x0;
    for (const auto& [a, b] : controls) {
        if (a > x) spans.emplace_back(x, std::min(a, x1));
        // The maximum matters when a control lies inside an earlier, wider one: x must not move
        // back, or covered room would be reported as free.
        x = std::max(x, b);
        if (x >= x1) break;
    }
    if (x < x1) spans.emplace_back(x, x1);
    // Drops empty or reversed spans, which arise when x0 is not below x1 to begin with.
    spans.erase(std::remove_if(spans.begin(), spans.end(), [](const auto& s) { return s.second <= s.first; }),
                spans.end());
    return spans;
}

// Collects requests from two sources, the keys and the widgets, and returns either the one widget
// action or the key actions. Style pushes and disabled scopes opened here must be closed on the
// way down, in matching order.
std::vector<MenuAction> StudioApp::top_panel_step(platform::ShellFrame& frame) {
    std::vector<MenuAction> key_actions;
    MenuAction action = MenuAction::None;  // a menu entry's or button's, which wins over the keys'
    ImGuiIO& io = ImGui::GetIO();
    // While the co-producer is generating, no keys are read at all, so the view keys are blocked
    // together with undo and redo.
    if (!ai.generating) {
        bool ctrl = io.KeyCtrl, shift = io.KeyShift;
        for (const auto& e : frame.key_events) {
            if (!e.pressed) continue;
            // A modifier counts if it is held now or was held when any key of this frame went
            // down. This catches a quick Ctrl+Z whose Ctrl was already released by the time the
            // frame runs.
            ctrl = ctrl || (e.mods & KMOD_CTRL);
            shift = shift || (e.mods & KMOD_SHIFT);
        }
        key_actions = read_menu_keys(frame.key_events, ctrl, shift, io.WantTextInput, workspace);
    }

    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(2.0f, 4.0f));
    const bool bar = ImGui::BeginMainMenuBar();
    // Popped straight after the bar is begun, which also keeps the style stack balanced on the
    // early return below.
    ImGui::PopStyleVar();
    if (!bar) return key_actions;
    // The horizontal spacing is fixed to kItemGap because the width sums below count on exactly
    // that value.
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(kItemGap, ImGui::GetStyle().ItemSpacing.y));
    ImGui::BeginDisabled(ai.generating);
    const ImGuiStyle& st = ImGui::GetStyle();
    const ImVec2 origin = ImGui::GetWindowPos();  // the bar's window; drag areas are window coordinates
    const ImVec2 view = ImGui::GetMainViewport()->Pos;

    // Which texts fit: the widths below follow the toolkit's menu-bar layout (a menu takes its
    // label and twice the spacing, other items their size and one spacing).
    const float left_x = ImGui::GetCursorPosX();
    const float right_x = ImGui::GetWindowWidth() - st.WindowPadding.x;
    auto tw = [](std::string_view t) { return ImGui::CalcTextSize(t.data(), t.data() + t.size()).x; };
    auto sw = [](std::string_view t) { return strong_text_width(t); };
    // Copied by value now: the window controls later push a zero frame padding, and st refers to
    // the live style, so reading it there would give 0.
    const float fp = st.FramePadding.x;
    auto left_width = [&](const BarTexts& t) {
        // Six gaps are three menus with twice the spacing each.
        float w = tw("File") + tw("Edit") + tw("Help") + 6.0f * kItemGap;
        w += kEditorGap + kItemGap;
        if (t.editor_label) w += sw("Active Editor:") + kItemGap;
        for (const std::string& tab : t.tabs) w += tw(tab) + kItemGap;
        w += sw(t.more) + 2.0f * kItemGap;
        w += kPlaybackGap + kItemGap;
        if (t.playback_label) w += sw("Playback:") + kItemGap;
        // No gap follows SONG, since it is the last item of the left group.
        return w + sw("PAT") + 2.0f * fp + kItemGap + sw("SONG") + 2.0f * fp;
    };
    auto right_width = [&](const BarTexts& t) {
        // Mirrors the place() calls further down: three 32-pixel buttons plus gaps of 2, 2, 8, 4
        // and 10 make 122 pixels, to which come the three texts and the padding of two buttons. A
        // changed button size or gap has to be changed here too.
        return 3.0f * 32.0f + 2.0f + 2.0f + 8.0f + tw(t.ai) + 2.0f * fp + 4.0f + tw(t.settings) + 2.0f * fp + 10.0f +
               tw(t.status);
    };
    const std::string save_text = save_status ? save_status->first : std::string();
    // A save error reserves at most 140 pixels plus a gap. A text 300 wide reserves 146, one 90
    // wide reserves 96, and no error reserves nothing.
    const float save_room = save_text.empty() ? 0.0f : std::min(tw(save_text), kSaveStatusMin) + kItemGap;
    const BarStep step = fit_bar(right_x - left_x, [&](BarStep s) {
        const BarTexts t = bar_texts(s, workspace, project.modified);
        return left_width(t) + kMinGroupGap + save_room + right_width(t);
    });
    BarTexts texts = bar_texts(step, workspace, project.modified);

    std::vector<std::pair<float, float>> controls;  // x ranges of what a click acts on
    // Reads the rectangle of the last item, so it has to be called right after that item and
    // before the next is drawn. The origin is subtracted to get x relative to the bar's window.
    auto control = [&] { controls.emplace_back(ImGui::GetItemRectMin().x - origin.x, ImGui::GetItemRectMax().x - origin.x); };

    const bool file_open = ImGui::BeginMenu("File");
    control();
    probe_item("menu.file");
    if (file_open) {
        if (menu_item(with_icon(0xE230, "New Project"), "menu.file.new")) action = MenuAction::NewProject;
        // Saves on the spot instead of returning an action, which is why the status text is
        // computed again further down.
        if (menu_item(with_icon(0xE248, "Save Project (Auto-Save)"), "menu.file.save")) save_with_takes();
        ImGui::Separator();
        if (menu_item(with_icon(0xE270, "Settings..."), "menu.file.settings")) action = MenuAction::OpenSettings;
        ImGui::Separator();
        if (menu_item(with_icon(0xE42A, "Exit"), "menu.file.exit")) action = MenuAction::Exit;
        ImGui::Separator();
        ImGui::TextColored(rgb(120, 210, 140), "Auto-save: project_autosave.json");
        ImGui::EndMenu();
    }
    const bool edit_open = ImGui::BeginMenu("Edit");
    control();
    probe_item("menu.edit");
    if (edit_open) {
        if (menu_item("\xE2\x86\xB6 Undo (Ctrl+Z)", "menu.edit.undo")) action = MenuAction::Undo;
        if (menu_item("\xE2\x86\xB7 Redo (Ctrl+Y)", "menu.edit.redo")) action = MenuAction::Redo;
        ImGui::Separator();
        if (menu_item(with_icon(0xE4A6, "Clear Active Pattern"), "menu.edit.clear")) action = MenuAction::ClearActivePattern;
        ImGui::EndMenu();
    }
    const bool help_open = ImGui::BeginMenu("Help");
    control();
    probe_item("menu.help");
    if (help_open) {
        if (menu_item(with_icon(0xE094, "Check for Updates..."), "menu.help.updates")) action = MenuAction::CheckForUpdates;
        ImGui::Separator();
        // The flag is read at the end of this same call, so the window appears in the frame of the
        // click.
        if (menu_item(with_icon(0xE2CE, "Keyboard & DAW Shortcuts"), "menu.help.shortcuts")) shortcuts_open = true;
        ImGui::EndMenu();
    }

    ImGui::Dummy(ImVec2(kEditorGap, 0.0f));
    if (texts.editor_label) {
        strong_text("Active Editor:");
        probe_item("bar.editor_label");
    }
    static constexpr std::tuple<Workspace, const char*, const char*> kTabs[] = {
        {Workspace::Playlist, "tab.playlist", "Playlist (F5)"},
        {Workspace::PianoRoll, "tab.pianoroll", "Piano Roll (F7)"},
        {Workspace::Darbuka, "tab.darbuka", "Darbuka Studio (F6)"},
    };
    for (std::size_t i = 0; i < 3; ++i) {
        const auto& [w, probe, full] = kTabs[i];
        // The toolkit takes the item's identity from the part after ###, so a tab stays the same
        // item when its visible text is shortened.
        const std::string label = texts.tabs[i] + "###" + probe;
        const ImVec2 size = ImGui::CalcTextSize(texts.tabs[i].c_str());
        // The explicit size keeps the tab as wide as its text; with a zero width a Selectable
        // would fill the rest of the bar.
        if (ImGui::Selectable(label.c_str(), workspace == w, ImGuiSelectableFlags_None, size)) workspace = w;
        control();
        probe_item(probe);
        // Once the key hints are dropped from the tabs, hovering shows the full name with its key.
        if (step >= BarStep::NoKeyHints && ImGui::IsItemHovered()) ImGui::SetTooltip("%s", full);
    }

    texts.more = bar_texts(step, workspace, project.modified).more;  // a tab clicked this frame counts
    // Applies to the next window begun, which is the list's popup when it is open: at least 220
    // wide, with no upper limit.
    ImGui::SetNextWindowSizeConstraints(ImVec2(220.0f, 0.0f), ImVec2(FLT_MAX, FLT_MAX));
    bool more_open = false;
    {
        // The block limits the bold font to the label, so the rows of the list are drawn in the
        // normal font.
        StrongFont bold;
        more_open = ImGui::BeginMenu((texts.more + "###more_studios").c_str());
    }
    control();
    probe_item("menu.more");
    if (more_open) {
        // As tall as its rows, and within the window below the bar (the rows scroll there).
        const auto& entries = studio_menu_entries();
        // The last row needs no spacing below it. With a 16-pixel font and 4 of spacing, fifteen
        // rows take 15 * 20 - 4 = 296 pixels.
        const float rows_h = float(entries.size()) * ImGui::GetTextLineHeightWithSpacing() - ImGui::GetStyle().ItemSpacing.y;
        const ImGuiViewport* vp = ImGui::GetMainViewport();
        const float room = vp->Pos.y + vp->Size.y - ImGui::GetCursorScreenPos().y - 2.0f * ImGui::GetStyle().WindowPadding.y;
        // The height is the smaller of rows and room but never less than one frame height, so a
        // very low window still leaves a strip to scroll in.
        ImGui::BeginChild("##more_studios_scroll", ImVec2(0.0f, std::max(std::min(rows_h, room), ImGui::GetFrameHeight())));
        for (const StudioMenuEntry& e : entries) {
            if (ImGui::Selectable(e.label.c_str(), same_view(e.workspace, workspace))) {
                workspace = e.workspace;
                // The rows sit in a scrolling child rather than in the popup itself, so the list
                // is closed explicitly after a choice.
                ImGui::CloseCurrentPopup();
            }
            probe_item(("more." + std::to_string(int(e.workspace))).c_str());
        }
        ImGui::EndChild();
        ImGui::EndMenu();
    }

    ImGui::Dummy(ImVec2(kPlaybackGap, 0.0f));
    if (texts.playback_label) {
        strong_text("Playback:");
        probe_item("bar.playback_label");
    }
    // Draws one half of the PAT/SONG switch, coloured when lit and grey otherwise, and returns
    // whether it was clicked. Its rectangle is recorded here, so callers need not do that
    // themselves.
    auto switch_button = [&](const char* label, bool lit, ImVec4 lit_colour, const char* probe) {
        ImGui::PushStyleColor(ImGuiCol_Text, lit ? lit_colour : rgb(120, 120, 120));
        bool hit = false;
        {
            StrongFont bold;
            hit = ImGui::SmallButton(label);
        }
        state_border();
        ImGui::PopStyleColor();
        control();
        probe_item(probe);
        return hit;
    };
    // A click on PAT changes song_mode before SONG is drawn, so SONG already turns grey in the
    // same frame.
    if (switch_button("PAT", !song_mode, rgb(250, 180, 50), "playback.pat")) song_mode = false;
    if (switch_button("SONG", song_mode, rgb(60, 200, 120), "playback.song")) song_mode = true;
    // Taken while SONG is still the last item; it marks where the left group ends and limits the
    // room for the save error.
    const float left_end = ImGui::GetItemRectMax().x - origin.x;

    // Window controls, from the right edge leftwards.
    float x = right_x;
    // Moves x left by the item's width and the gap on its right, then puts the cursor there. From
    // a right edge of 1000, the close button starts at 968, maximize at 934 and minimize at 900.
    // Items must therefore be placed in order from right to left.
    auto place = [&](float w, float gap_after) {
        x -= w + gap_after;
        ImGui::SetCursorPosX(x);
    };
    auto tooltip = [](const char* tip) {
        if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", tip);
    };
    ImGui::PushStyleColor(ImGuiCol_Button, rgb(34, 42, 58));
    ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, 4.0f);
    // Zero padding leaves the whole 32 by 22 button to the glyph.
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(0.0f, 0.0f));
    auto window_control = [&](char32_t cp, float px, const char* id, const char* tip) {
        if (ImFont* f = font(px)) ImGui::PushFont(f);
        const bool hit = ImGui::Button((glyph(cp) + id).c_str(), ImVec2(32.0f, 22.0f));
        // Popped under the same condition as the push, so that a missing font does not unbalance
        // the font stack.
        if (font(px)) ImGui::PopFont();
        state_border();
        control();
        tooltip(tip);
        return hit;
    };
    place(32.0f, 0.0f);
    // Only requests the exit; the dispatcher passes it on together with the project's modified
    // flag.
    if (window_control(0xE4F6, 14.0f, "##close", "Close application")) action = MenuAction::Exit;
    probe_item("controls.close");
    place(32.0f, 2.0f);
    if (window_control(frame.maximized ? 0xE1CA : 0xE45E, 13.0f, "##max", "Toggle Maximize / Restore"))
        frame.set_maximized = !frame.maximized;
    probe_item("controls.maximize");
    place(32.0f, 2.0f);
    if (window_control(0xE32A, 14.0f, "##min", "Minimize to taskbar")) frame.set_minimized = true;
    probe_item("controls.minimize");
    ImGui::PopStyleVar(2);
    ImGui::PopStyleColor();

    texts.status = bar_texts(step, workspace, project.modified).status;  // after a save from the File menu
    // Uses the padding saved earlier, the same as in right_width, so the placed width agrees with
    // the one the step was chosen by.
    auto button_w = [&](const std::string& t) { return tw(t) + fp * 2.0f; };
    place(button_w(texts.ai), 8.0f);
    // The side panel stays reachable while the co-producer works: it holds the abort button.
    ImGui::EndDisabled();
    ImGui::PushStyleColor(ImGuiCol_Text, ai.sidebar_open ? rgb(0, 0, 0) : rgb(0, 220, 255));
    ImGui::PushStyleColor(ImGuiCol_Button, ai.sidebar_open ? rgb(0, 160, 220) : rgb(20, 36, 52));
    // Kept apart from `action`, which is cleared below while the co-producer is generating; this
    // click has to survive that.
    const bool toggle_ai = ImGui::Button((texts.ai + "###ai").c_str());
    state_border();
    ImGui::PopStyleColor(2);
    control();
    probe_item("controls.ai");
    tooltip("Toggle AI Co-Producer right sidebar");
    // Opens the disabled scope again for the remaining items; the EndDisabled near the end of the
    // method closes it.
    ImGui::BeginDisabled(ai.generating);

    place(button_w(texts.settings), 4.0f);
    ImGui::PushStyleColor(ImGuiCol_Text, rgb(210, 225, 245));
    ImGui::PushStyleColor(ImGuiCol_Button, rgb(26, 34, 46));
    if (ImGui::Button((texts.settings + "###settings").c_str())) action = MenuAction::OpenSettings;
    state_border();
    ImGui::PopStyleColor(2);
    control();
    probe_item("controls.settings");
    tooltip("Configure Themes & Discord Rich Presence");

    place(tw(texts.status), 10.0f);
    ImGui::PushStyleColor(ImGuiCol_Text, project.modified ? rgb(250, 180, 40) : rgb(80, 220, 130));
    ImGui::TextUnformatted(texts.status.c_str());
    ImGui::PopStyleColor();
    probe_item("controls.status");
    // The tooltip is needed only when the status has shrunk to its icon; the full label already
    // says the same.
    if (step >= BarStep::StatusIcon) tooltip(project.modified ? "Unsaved edits" : "Auto-saved");

    // Why the last save failed, in the room that is left; cut short, it shows whole in a tooltip.
    if (!save_text.empty()) {
        // What lies between the two groups, less a gap on either side: with the status at x = 900
        // and the left group ending at 500, 900 - 6 - 508 = 386 pixels remain. The text may use
        // all of it, beyond the 140 reserved when the step was chosen.
        const float room = x - kItemGap - (left_end + kMinGroupGap);
        const std::string shown = fit_text(save_text, room);
        if (!shown.empty()) {
            place(tw(shown), kItemGap);
            ImGui::PushStyleColor(ImGuiCol_Text, rgb(255, 100, 100));
            ImGui::TextUnformatted(shown.c_str());
            ImGui::PopStyleColor();
            probe_item("controls.save_status");
            // The tooltip appears only if the text was actually shortened.
            if (shown != save_text && ImGui::IsItemHovered()) {
                ImGui::BeginTooltip();
                ImGui::TextUnformatted(save_text.c_str());
                ImGui::EndTooltip();
            }
        }
    }

    // Every part of the bar that is not a control moves the window (labels included).
    frame.drag_areas.clear();
    const float bar_h = ImGui::GetWindowHeight();
    const float bar_y = origin.y - view.y;
    // Adding the bar's origin and subtracting the viewport's turns bar coordinates into ones
    // relative to the application window. Labels, the status and the save error are not in
    // `controls`, so dragging works on them.
    for (const auto& [a, b] : free_spans(0.0f, ImGui::GetWindowWidth(), controls))
        frame.drag_areas.push_back({a + origin.x - view.x, bar_y, b + origin.x - view.x, bar_y + bar_h});

    ImGui::EndDisabled();
    ImGui::PopStyleVar();
    // Nothing but the sidebar toggle may leave this method while the co-producer is generating.
    if (ai.generating) {
        action = MenuAction::None;
        key_actions.clear();
    }
    // Set after the clearing above, so the sidebar can be opened or closed during generation.
    if (toggle_ai) action = MenuAction::ToggleAiSidebar;
    ImGui::EndMainMenuBar();

    if (shortcuts_open) shortcut_help_window();
    // A widget's action displaces the key actions of the same frame; they are dropped, not kept
    // for the next one.
    if (action != MenuAction::None) return {action};
    return key_actions;
}

}  // namespace lyrabox::ui
