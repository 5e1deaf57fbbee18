// The note editor page: the piano sound panel, the note-edit toolbar, the piano-roll grid and the
// virtual keyboard, stacked with fixed spaces. The grid's input is read here and handed to
// run_grid; what it paints comes back as shapes.
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>

#include "ui/piano_roll/grid_reveal.h"
#include "ui/piano_roll/note_edit_tools.h"
#include "ui/piano_roll/note_editor_layout.h"
#include "ui/piano_roll/note_editor_view.h"
#include "ui/piano_roll/note_grid.h"
#include "ui/piano_roll/piano_sound_panel.h"
#include "ui/piano_roll/virtual_keyboard.h"
#include "ui/widgets/row_widgets.h"
#include "ui/widgets/widget_probe.h"

namespace lyrabox::ui {
namespace {

// The buttons (bit 0 primary, 1 secondary, 2 middle) whose press began on the grid stay the
// grid's until released, wherever the pointer goes.
void track_grid_buttons(NoteEditorState& st, bool hovered) {
    for (int b = 0; b < 3; ++b) {
        const auto bit = std::uint8_t(1u << b);
        if (ImGui::IsMouseClicked(b) && hovered) st.grid_buttons |= bit;
        if (!ImGui::IsMouseDown(b)) st.grid_buttons &= std::uint8_t(~bit);
    }
}

bool key_pressed(ImGuiKey key) { return ImGui::IsKeyPressed(ImGui::GetKeyIndex(key), false); }

void show_piano_roll_grid(NoteEditorState& st, Sequencer& seq, Project& project, CommandSink& sink, ImVec2 size,
                          const ViewFonts& fonts) {
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ImGui::InvisibleButton("##piano_grid", size,
                           ImGuiButtonFlags_MouseButtonLeft | ImGuiButtonFlags_MouseButtonRight |
                               ImGuiButtonFlags_MouseButtonMiddle);
    probe_item("grid");
    ImGui::SetItemUsingMouseWheel();  // the wheel zooms and scrolls the grid, not the page
    const bool hovered = ImGui::IsItemHovered();
    track_grid_buttons(st, hovered);

    const ImGuiIO& io = ImGui::GetIO();
    GridInput in;
    if (ImGui::IsMousePosValid(&io.MousePos)) in.pointer = Point2{io.MousePos.x, io.MousePos.y};
    in.hovered = hovered;
    in.primary_down = io.MouseDown[0] && (st.grid_buttons & 1u);
    in.primary_pressed = ImGui::IsMouseClicked(0) && (st.grid_buttons & 1u);
    in.secondary_down = io.MouseDown[1] && (st.grid_buttons & 2u);
    in.middle_down = io.MouseDown[2] && (st.grid_buttons & 4u);
    in.wheel = hovered ? io.MouseWheel * kWheelPointsPerNotch : 0.0f;
    in.ctrl = io.KeyCtrl;
    in.shift = io.KeyShift;
    in.alt = io.KeyAlt;
    if (!io.WantTextInput && !io.KeyCtrl && !io.KeyAlt) {
        in.delete_pressed = key_pressed(ImGuiKey_Delete) || key_pressed(ImGuiKey_Backspace);
        in.escape_pressed = key_pressed(ImGuiKey_Escape);
    }

    const Rect2 frame{at.x, at.y, at.x + size.x, at.y + size.y};
    if (st.reveal_pending) {
        reveal_notes(st, seq.pattern.notes, seq.position, frame);
        st.reveal_pending = false;
    }
    const GridFrame found = run_grid(st, seq, project, sink, frame, in);
    if (hovered || !std::holds_alternative<note_drag::None>(st.drag)) {
        switch (found.cursor) {
        case GridCursor::Grab: ImGui::SetMouseCursor(ImGuiMouseCursor_Hand); break;
        case GridCursor::ResizeH: ImGui::SetMouseCursor(ImGuiMouseCursor_ResizeEW); break;
        case GridCursor::Crosshair:  // the toolkit has no crosshair: the arrow stands in
        case GridCursor::Default: break;
        }
    }

    thread_local ShapeList shapes;  // kept between frames so its storage is reused
    shapes.clear();
    paint_grid(shapes, st, seq, frame, found, fonts);
    paint_shapes(shapes, ImGui::GetWindowDrawList(), fonts.lookup);
}

}  // namespace

void show_note_editor(CommandSink& sink, Sequencer& sequencer, Project& project, PianoPanelSettings& piano_panel,
                      NoteEditorState& note_editor, VirtualKeyboardState& keyboard, const NoteEditorShell& shell) {
    note_editor.sync_history(sequencer);
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(ImGui::GetStyle().ItemSpacing.x, 0.0f));

    // The page's height shared out from what its parts took when last drawn.
    NoteEditorMeasures m;
    m.page = ImGui::GetContentRegionAvail().y;
    m.panel_whole = note_editor.sound_panel_whole_height;
    m.panel_folded = note_editor.sound_panel_folded_height;
    m.tools = note_editor.tools_height;
    m.keyboard_controls = note_editor.keyboard_controls_height;
    m.row_height = note_editor.row_height;
    const NoteEditorSplit split = note_editor_split(m, note_editor.sound_panel_open);

    float y = ImGui::GetCursorPosY();
    if (show_piano_sound_panel(piano_panel, sink, shell.fonts, split.panel_whole))
        note_editor.sound_panel_open = !split.panel_whole;
    if (split.panel_whole) vspace(4.0f);
    hseparator(6.0f);
    if (split.panel_whole) vspace(2.0f);
    (split.panel_whole ? note_editor.sound_panel_whole_height : note_editor.sound_panel_folded_height) =
        ImGui::GetCursorPosY() - y;

    y = ImGui::GetCursorPosY();
    show_note_edit_tools(note_editor, sequencer, project, shell);
    vspace(2.0f);
    note_editor.tools_height = ImGui::GetCursorPosY() - y;

    const ImVec2 grid(std::max(ImGui::GetContentRegionAvail().x, 1.0f), split.grid_height);
    show_piano_roll_grid(note_editor, sequencer, project, sink, grid, shell.fonts);

    y = ImGui::GetCursorPosY();
    vspace(4.0f);
    hseparator(6.0f);
    vspace(2.0f);
    show_virtual_keyboard_controls(keyboard.octave, keyboard.full_range, keyboard.low_key, keyboard.high_key,
                                   shell.fonts);
    vspace(3.0f);
    note_editor.keyboard_controls_height = ImGui::GetCursorPosY() - y;
    show_virtual_keyboard(keyboard, sequencer, sink, shell.fonts, split.keyboard_height);

    ImGui::PopStyleVar();
}

}  // namespace lyrabox::ui
