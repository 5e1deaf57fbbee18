/*
 * Shows the list of shortcuts in a floating window that sizes itself to the text. The entries are
 * plain strings with no link to the key handling, so a changed shortcut must be changed here by
 * hand. shortcut_help_window sets up the frame and show_shortcuts_help fills it; the flag `open`
 * is the only state they share. The Close button clears that flag, and the next frame then draws
 * nothing.
 */
#include "ui/shell/shortcut_help.h"

#include <imgui.h>

#include "ui/widgets/text_styles.h"
#include "ui/widgets/theme.h"
#include "ui/widgets/widget_probe.h"

namespace lyrabox::ui {
namespace {

// The body tightens the vertical item spacing to 1, so the room around the rule comes mostly from
// these two empty items.
void separator() {
    ImGui::Dummy(ImVec2(0.0f, 3.0f));
    ImGui::Separator();
    ImGui::Dummy(ImVec2(0.0f, 3.0f));
}

void section(const char* title) {
    separator();
    strong_text(title, ImVec4(1.0f, 1.0f, 1.0f, 1.0f));
}

// Entries are neither wrapped nor formatted, and the longest one widens the window. A long entry
// is therefore split by hand, as the one on lane titles is, with its second part indented by
// spaces.
void lines(std::initializer_list<const char*> items) {
    for (const char* s : items) ImGui::TextUnformatted(s);
}

}  // namespace

void show_shortcuts_help(bool& open) {
    // Only the vertical spacing changes; the horizontal value is passed through. The matching pop
    // comes before the Close button, which thus gets the normal spacing again.
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(ImGui::GetStyle().ItemSpacing.x, 1.0f));
    heading_text("Quorvane DAW Controls", ImVec4(1.0f, 1.0f, 1.0f, 1.0f));
    separator();
    lines({"\u2022 F5: Switch to Playlist Arrangement", "\u2022 F7: Switch to Piano Roll & Master Matrix",
           "\u2022 F6: Switch to Darbuka Percussion Studio", "\u2022 F8: Switch to ELTA Music SOLAR 42 Synth",
           "\u2022 F9: Switch to Acoustic Clarinet Studio", "\u2022 F10: Switch to Acoustic Flute Studio",
           "\u2022 Ctrl+Z: Undo last note or rhythm edit",
           "\u2022 Ctrl+Y / Ctrl+Shift+Z: Redo last note or rhythm edit"});
    section("Piano Roll Controls:");
    lines({"\u2022 Left-Click: Add note or audition key", "\u2022 Drag note: Move pitch & timing",
           "\u2022 Drag right edge: Resize note length", "\u2022 Right-Click / Drag: Eraser brush to delete notes",
           "\u2022 Ctrl + Mouse Wheel: Zoom in/out anchored to cursor", "\u2022 Middle Mouse Drag: 2D Pan across grid"});
    section("Darbuka Studio Controls:");
    lines({"\u2022 Spacebar: Toggle rhythm loop playback", "\u2022 Click drumhead zones: Doum, Tek, Ka, Slap, Roll",
           "\u2022 Keys D, T, K, S, R: Instant keyboard jamming",
           "\u2022 Heat Lamp slider: Tune clay drum natural skin"});
    section("Playlist Arrangement Controls:");
    lines({"\u2022 Tools: P Draw \u00B7 B Paint \u00B7 D Delete \u00B7 T Mute \u00B7 C Slice \u00B7 Z Zoom",
           "\u2022 Ctrl + Mouse Wheel: Zoom timeline", "\u2022 Right-Click lane title: Rename, tint, lane height,",
           "   playback style (repeat / once), snap, reorder, delete",
           "\u2022 Right-Click clip: Split at mouse \u00B7 Mute \u00B7 Open editor \u00B7 Remove",
           "\u2022 Ctrl + Click a clip: Split it exactly there (manual cut)",
           "\u2022 Draw tool: drag clips to move them (snapped)",
           "\u2022 Click empty lane area: place the selected pattern",
           "\u2022 Slicing never happens by itself - always an explicit action"});
    section("Per-Studio Transport (PAT mode):");
    lines({"\u2022 Each studio has its own Play / Stop state",
           "\u2022 Playing or stopping one studio never touches another",
           "\u2022 Unfocused studios keep sounding while you jam elsewhere"});
    section("Studio Note Editors (Fluxa\u2026Riffer):");
    lines({"\u2022 Draw notes: left-click / left-drag on the grid", "\u2022 Erase notes: right-click a note",
           "\u2022 Rows are labeled with note, octave & frequency", "\u2022 Each pattern loops on its own studio lane"});
    separator();
    ImGui::PopStyleVar();
    const bool close = ImGui::Button("Close");
    probe_item("shortcuts.close");
    if (close) open = false;
}

void shortcut_help_window(bool& open) {
    if (!open) return;
    // Sized to the text; on a screen too short for it the text scrolls under the wheel.
    const ImGuiViewport* vp = ImGui::GetMainViewport();
    // The position is set only on first appearance, so the window stays where the user drags it.
    ImGui::SetNextWindowPos(ImVec2(vp->Pos.x + 60.0f, vp->Pos.y + 30.0f), ImGuiCond_FirstUseEver);
    // The limits fit the starting position: on a 1280 by 720 viewport the window may grow to 1200
    // by 680, and from the offset of 60 and 30 it ends at 1260 and 710, still on screen.
    ImGui::SetNextWindowSizeConstraints(ImVec2(340.0f, 0.0f), ImVec2(vp->Size.x - 80.0f, vp->Size.y - 40.0f));
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoResize |
                                   ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoScrollbar |
                                   ImGuiWindowFlags_NoSavedSettings;
    // No close flag is passed, so the title bar has no cross.
    if (begin_window("Quorvane Shortcuts###shortcut_help", nullptr, flags)) {
        show_shortcuts_help(open);
    }
    ImGui::End();
}

}  // namespace lyrabox::ui
