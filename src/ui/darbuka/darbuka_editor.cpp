/*
 * Lays out one frame of the darbuka workspace from top to bottom and turns its input into sound
 * and edits. The drum is painted first, because the head centre that painting returns is what a
 * press and the stroke keys are measured against. A stroke goes to the command sink and, while
 * recording, into the edited pattern at the playhead. The sound panels below edit the editor's
 * audio settings in place and raise one shared flag, which is acted on once after the last panel.
 */
#include "ui/darbuka/darbuka_editor.h"

#include <imgui.h>

#include <algorithm>
#include <string>

#include "sequencer/sequencer.h"
#include "ui/darbuka/drum_painter.h"
#include "ui/darbuka/drum_textures.h"
#include "ui/darbuka/header_bar.h"
#include "ui/darbuka/sound_panels.h"
#include "ui/darbuka/step_grid.h"
#include "ui/darbuka/stroke_input.h"
#include "ui/widgets/framed_area.h"
#include "ui/widgets/widget_probe.h"

namespace lyrabox::ui {
namespace {

void gap(float h) { ImGui::Dummy(ImVec2(0.0f, h)); }

void separator_gap(float above, float below) {
    gap(above);
    ImGui::Separator();
    gap(below);
}

void drum_tooltip(std::uint8_t stroke) {
    if (stroke == kNoStroke) return;
    const std::string text = drum_tooltip_text(stroke);
    ImGui::BeginTooltip();
    ImGui::PushTextWrapPos(ImGui::GetFontSize() * 35.0f);
    ImGui::TextUnformatted(text.c_str());
    ImGui::PopTextWrapPos();
    ImGui::EndTooltip();
}

}  // namespace

void show_darbuka_editor(DarbukaEditorState& editor, DarbukaEditorFrame& f) {
    Project& project = f.project;
    ImGui::PushID("darbuka_editor");

    show_darbuka_header(editor, project, f.fonts);
    gap(2.0f);
    // The smaller vertical spacing applies to this one separator; the pop right after it restores
    // the style for the rest.
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(ImGui::GetStyle().ItemSpacing.x, 6.0f));
    ImGui::Separator();
    ImGui::PopStyleVar();
    gap(2.0f);
    // A wrap position of 0 wraps at the right edge of the window's content. Each push here needs
    // its pop, as the style stacks are shared by the whole window.
    ImGui::PushTextWrapPos(0.0f);
    ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(170, 190, 210, 255));
    ImGui::TextUnformatted(std::string(family_style(editor.darbuka_type).description).c_str());
    ImGui::PopStyleColor();
    ImGui::PopTextWrapPos();
    probe_item("darbuka.description");
    separator_gap(4.0f, 2.0f);

    load_drum_textures(editor, f.textures_folder);

    // The drum: painted, then played by a press on its head or by the stroke keys.
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const float width = std::max(ImGui::GetContentRegionAvail().x, kDrumCanvasMinWidth);
    ImGui::InvisibleButton("##drum", ImVec2(width, kDrumCanvasHeight));
    probe_item("darbuka.drum");
    const bool over = ImGui::IsItemHovered();
    const ImVec2 mouse = ImGui::GetIO().MousePos;
    // No pointer is passed on while the mouse is off the canvas or another item covers it.
    const std::optional<Point2> pointer = over ? std::optional<Point2>(Point2{mouse.x, mouse.y}) : std::nullopt;
    ShapeList drum;
    // The shapes are collected before this frame's strokes are handled, so the ring of a new
    // stroke shows from the next frame.
    const Point2 head =
        paint_darbuka_drum(editor, {at.x, at.y, at.x + width, at.y + kDrumCanvasHeight}, drum, pointer, f.now);
    paint_shapes(drum, ImGui::GetWindowDrawList(), f.fonts);

    std::uint8_t stroke = kNoStroke, velocity = 112;
    std::optional<HeadStroke> on_head;
    // Activation is true only in the frame the button goes down, so holding it plays one stroke. A
    // press on the canvas that misses the head gives no stroke and falls through to the keys.
    if (ImGui::IsItemActivated() && pointer) on_head = head_stroke_at(*pointer, head);
    // The keys are handled in both branches, exactly once a frame. When the head was pressed too,
    // their result is dropped and the pressed stroke is the one recorded.
    if (on_head) {
        stroke = on_head->stroke;
        velocity = on_head->velocity;
        send_stroke(editor, f.sink, stroke, velocity);
        editor.record_hit_feedback(stroke, pointer->x, pointer->y, f.now);
        (void)handle_stroke_keys(editor, f.keys, f.keys_blocked, f.sink, head, f.now);
    } else {
        stroke = handle_stroke_keys(editor, f.keys, f.keys_blocked, f.sink, head, f.now);
    }
    if (over) drum_tooltip(editor.hover_stroke);
    // At most one hit is written per frame. A stroke from the keys is recorded at the initial
    // velocity of 112, since the key handler returns only the stroke.
    if (stroke != kNoStroke && f.recording) editor.set_step_hit(stroke, velocity, as_tick(f.position), project);

    separator_gap(4.0f, 2.0f);
    show_sequencer_controls(editor, project, f.sink, f.now, f.fonts);
    gap(4.0f);
    show_step_grid(editor, playhead_step(f.running, f.position, editor.pattern.length_ticks), f.sink, f.recording,
                   f.position, project, f.now, f.fonts, f.mono_font);
    separator_gap(8.0f, 4.0f);

    // The console box: dynamics heading and preset, then the drum setup bar.
    bool settings_changed = false;
    ImDrawList* dl = ImGui::GetWindowDrawList();
    // Left edge and full width are taken once, before any box moves the cursor, so the console and
    // the modules below line up.
    const float left = ImGui::GetCursorScreenPos().x;
    const float full = ImGui::GetContentRegionAvail().x;
    {
        // The height of a box is known only after its contents are laid out. Drawing the contents
        // in channel 1 leaves channel 0 for what must lie behind them, and the merge puts the
        // channels in that order.
        dl->ChannelsSplit(2);
        dl->ChannelsSetCurrent(1);
        const ImVec2 top = ImGui::GetCursorScreenPos();
        FramedArea box({14.0f, 10.0f, 8.0f, {18, 20, 26, 255}, {42, 48, 62, 255}}, {top.x, top.y}, full);
        show_dynamics_console(editor.audio_settings, settings_changed, f.fonts);
        gap(4.0f);
        const ImVec2 line = ImGui::GetCursorScreenPos();
        ShapeList rule;
        rule.line({line.x, line.y}, {box.inner_right(), line.y}, {52, 58, 74, 255});
        paint_shapes(rule, dl);
        gap(6.0f);
        show_drum_setup_bar(editor, project, f.save, box.inner_right());
        const float bottom = box.end_group();
        box.paint(dl, bottom);
        dl->ChannelsMerge();
        advance_to(left, bottom + 8.0f, full);
    }

    // Three modules side by side: master channel, anti-machine gun, envelopes.
    {
        const float gap_x = 10.0f;
        // Two gaps separate three columns: a full width of 920 gives (920 - 20) / 3 = 300, with
        // columns starting at 0, 310 and 620.
        const float col = (full - 2.0f * gap_x) / 3.0f;
        const ImVec2 top = ImGui::GetCursorScreenPos();
        dl->ChannelsSplit(2);
        dl->ChannelsSetCurrent(1);
        const FramedArea::Look look{10.0f, 10.0f, 6.0f, {20, 22, 29, 255}, {42, 48, 62, 255}};
        float bottom = top.y;
        // The boxes are kept until all three are laid out, so that each is painted down to the
        // lowest bottom and they end level.
        std::vector<FramedArea> boxes;
        for (int i = 0; i < 3; ++i) {
            FramedArea box(look, {top.x + float(i) * (col + gap_x), top.y}, col);
            // The index keeps equal widget labels in different modules from sharing an ImGui ID.
            ImGui::PushID(i);
            if (i == 0)
                show_master_channel_panel(editor.audio_settings.master_gain, editor.audio_settings.punch_comp,
                                          settings_changed, box.inner_width(), f.fonts);
            else if (i == 1)
                show_anti_machine_gun_panel(editor.audio_settings.anti_machine_gun, settings_changed, box.inner_width(),
                                            f.fonts);
            else
                show_envelope_panel(editor, f.sink, settings_changed, box.inner_width(), f.now, f.fonts);
            ImGui::PopID();
            bottom = std::max(bottom, box.end_group());
            boxes.push_back(box);
        }
        for (const FramedArea& box : boxes) box.paint(dl, bottom);
        dl->ChannelsMerge();
        advance_to(left, bottom + 8.0f, full);
    }

    // The sound settings go to the engine and into the project in the frame they changed.
    if (settings_changed) {
        f.sink.send(cmd::SetDarbukaSettings{editor.audio_settings});
        project.darbuka_settings = editor.audio_settings;
        project.modified = true;
    }
    ImGui::PopID();
}

}  // namespace lyrabox::ui
