/*
 * Runs one frame of the editor: it brings picture, engine and timing up to date, applies the keys,
 * draws the toolbar and the page chosen by ed.view, and finally syncs the engine. The pages change
 * the editor state in place, so the sync at the end picks up what keys, toolbar and panels changed
 * in the same frame. The faceplate and the grid share one pattern: an invisible button claims the
 * area and the mouse, then a shape list is filled and painted over it.
 */
#include "ui/solar42/solar42_editor.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>

#include "ui/solar42/faceplate.h"
#include "ui/solar42/faceplate_picture.h"
#include "ui/solar42/live_keys.h"
#include "ui/solar42/parameter_panels.h"
#include "ui/solar42/pattern_grid.h"
#include "ui/solar42/toolbar.h"
#include "ui/widgets/framed_area.h"
#include "ui/widgets/pointer_units.h"
#include "ui/widgets/row_widgets.h"
#include "ui/widgets/sideways_strip.h"
#include "ui/widgets/widget_probe.h"

namespace lyrabox::ui {
namespace {

// The pointer as the faceplate sees it: only while the faceplate itself is hovered or held, so
// a popup over it or a slider dragged from elsewhere reaches none of its controls.
PanelPointer faceplate_pointer(bool available) {
    const ImGuiIO& io = ImGui::GetIO();
    PanelPointer p;
    // Only the position depends on `available`; the button states below pass through regardless,
    // so a release outside the faceplate is still reported.
    if (available && ImGui::IsMousePosValid()) p.pos = Point2{io.MousePos.x, io.MousePos.y};
    for (bool down : io.MouseDown) p.button_down = p.button_down || down;
    p.primary_down = io.MouseDown[0];
    p.primary_released = io.MouseReleased[0];
    // Also set in the release frame, so a control can tell where the press that just ended began.
    if (io.MouseDown[0] || io.MouseReleased[0]) p.press_pos = Point2{io.MouseClickedPos[0].x, io.MouseClickedPos[0].y};
    // The greatest distance since the press is stored squared, hence the squared threshold. Moving
    // back to the start does not turn a drag into a click.
    p.dragged = io.MouseDragMaxDistanceSqr[0] > io.MouseDragThreshold * io.MouseDragThreshold;
    p.dy = p.pos ? io.MouseDelta.y : 0.0f;
    // A non-finite delta or a jump of more than 10000 points counts as no movement.
    if (!std::isfinite(p.dy) || std::fabs(p.dy) > 1e4f) p.dy = 0.0f;
    p.wheel = io.MouseWheel * kWheelPointsPerNotch;
    ImDrawList* dl = ImGui::GetWindowDrawList();
    const ImVec2 a = dl->GetClipRectMin(), b = dl->GetClipRectMax();
    p.clip = {a.x, a.y, b.x, b.y};
    return p;
}

void show_hover(const PainterHover& hover) {
    switch (hover.cursor) {
    // ImGui resets the cursor to the arrow each frame, so this case needs no call.
    case PainterHover::Cursor::Arrow: break;
    case PainterHover::Cursor::ResizeNS: ImGui::SetMouseCursor(ImGuiMouseCursor_ResizeNS); break;
    case PainterHover::Cursor::Hand: ImGui::SetMouseCursor(ImGuiMouseCursor_Hand); break;
    }
    if (!hover.tooltip.empty()) {
        ImGui::BeginTooltip();
        ImGui::TextUnformatted(hover.tooltip.c_str());
        ImGui::EndTooltip();
    }
}

// The faceplate, `size` points, at the cursor; played with the pointer.
void faceplate(Solar42EditorState& ed, Solar42EditorFrame& f, bool playing, Point2 size) {
    const ImVec2 at = ImGui::GetCursorScreenPos();
    // Reserves the space and captures the mouse: once pressed, the button stays active while the
    // pointer is dragged off the faceplate, so a drag goes on there. The hover, active and wheel
    // calls below refer to the last item, so no other widget may come between.
    ImGui::InvisibleButton("##solar42_faceplate", ImVec2(size.x, size.y));
    probe_item("solar42.faceplate");
    const bool available = ImGui::IsItemHovered() || ImGui::IsItemActive();
    const FaceplateLayout layout{{at.x, at.y, at.x + size.x, at.y + size.y}};
    FaceplateEnv env;
    env.playing = playing;
    env.photo = ed.faceplate_texture;
    env.fonts = {f.fonts.mono, f.fonts.lookup};
    ShapeList shapes;
    const FaceplateOutcome outcome = run_solar42_faceplate(ed, layout, faceplate_pointer(available), env, f.sink, shapes);
    if (outcome.hover.wants_wheel) ImGui::SetItemUsingMouseWheel();  // the wheel turns the knob, not the page
    paint_shapes(shapes, ImGui::GetWindowDrawList(), f.fonts.lookup);
    show_hover(outcome.hover);
    // Acted on after painting; `playing` was read before the page ran, so the faceplate shows the
    // change from the next frame.
    if (outcome.toggle_preview) {
        const std::uint8_t kind = f.sequencer.editor_kind;
        if (f.sequencer.is_previewing(kind)) f.sequencer.stop_preview(kind, f.sink);
        else f.sequencer.start_preview(kind);
    }
}

void synth_page(Solar42EditorState& ed, Solar42EditorFrame& f, bool playing) {
    solar42_factory_presets_panel(ed, f.sink, f.fonts);
    vspace(6.0f);
    // Measured before the strip opens, so the faceplate is sized from the width of the page and
    // not from inside the strip.
    const Point2 size = solar42_faceplate_size(ImGui::GetContentRegionAvail().x);
    {
        const SidewaysStrip strip("##solar42_faceplate_strip", size.x, size.y);
        faceplate(ed, f, playing, size);
    }
    vspace(8.0f);
    solar42_quick_controls(ed, f.fonts);
}

void note_editor_page(Solar42EditorState& ed, Solar42EditorFrame& f) {
    solar42_sequencer_panel(ed, f.project, f.fonts);
    vspace(8.0f);
    // Read before the button moves the cursor; both the click fractions and the painted rectangle
    // are measured from this corner.
    const ImVec2 at = ImGui::GetCursorScreenPos();
    // The lower limit keeps the button and the divisor below above zero in a very narrow window.
    const float width = std::max(ImGui::GetContentRegionAvail().x, 200.0f);
    const bool clicked = ImGui::InvisibleButton("##solar42_grid", ImVec2(width, kSolar42GridHeight));
    probe_item("solar42.grid");
    // The button reports a click on release, so the cell is the one under the pointer then. At a
    // width of 800, a point 240 right and 180 down gives 0.3 and 0.5, thus tick 960 and key 66.
    // Handling it before painting shows the change in this frame.
    if (clicked) {
        const ImVec2 p = ImGui::GetIO().MousePos;
        click_solar42_grid(ed, solar42_grid_cell((p.x - at.x) / width, (p.y - at.y) / kSolar42GridHeight), f.sink, f.project);
    }
    ShapeList shapes;
    paint_solar42_grid(ed.notes, ed.loop_position, {at.x, at.y, at.x + width, at.y + kSolar42GridHeight}, shapes);
    paint_shapes(shapes, ImGui::GetWindowDrawList(), f.fonts.lookup);
}

// One of the parameter page's frames: the full width, holding `body`.
template <class Body>
void page_frame(const char* id, const Body& body) {
    // The frame's own ID keeps equal widget labels in different frames apart.
    ImGui::PushID(id);
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const float width = ImGui::GetContentRegionAvail().x;
    // Takes the theme's border colour, scaling 0..1 to 0..255 and dropping the fraction, but
    // forces it opaque.
    const ImVec4 b = ImGui::GetStyle().Colors[ImGuiCol_Border];
    FramedGroup frame({6.0f, 6.0f, 6.0f, {19, 21, 26, 255},
                       {std::uint8_t(b.x * 255), std::uint8_t(b.y * 255), std::uint8_t(b.z * 255), 255}},
                      {at.x, at.y}, width);
    ImGui::PushItemWidth(frame.inner_width());
    body();
    ImGui::PopItemWidth();
    // The height is known only once the body has been laid out; finish returns the bottom edge,
    // from which the next frame is placed 6 points lower.
    const float bottom = frame.finish();
    advance_to(at.x, bottom + 6.0f, width);
    ImGui::PopID();
}

void section_heading(const char* text, const ViewFonts& fonts, Rgba colour) {
    face_text(text, fonts.get(14.0f, true), colour);
    hseparator(6.0f);
}

// Most panels get references to single fields of the state and write to them directly; the tuning
// presets take the whole state because a preset rewrites all the oscillator offsets.
void parameters_page(Solar42EditorState& ed, Solar42EditorFrame& f) {
    const ViewFonts& fonts = f.fonts;
    solar42_parameters_header(fonts);
    page_frame("tuning", [&] { solar42_tuning_presets(ed, fonts); });
    page_frame("matrix", [&] {
        solar42_matrix_header(ed.pitch_drift, fonts);
        hseparator(6.0f);
        solar42_oscillator_banks(ed.osc_offsets_cents, fonts);
    });
    page_frame("filters", [&] {
        section_heading("DUAL POLIVOKS STATE VARIABLE FILTERS & SATURATION", fonts, {100, 200, 240, 255});
        solar42_filter_panel(ed.filter_cutoff, ed.filter_resonance, ed.link_cutoffs, ed.filter_modes, ed.op_amp_drive,
                             ed.vcf_fm_depth, fonts);
    });
    page_frame("cartridge", [&] {
        section_heading("SPIN FV-1 DIGITAL MULTI-FX CARTRIDGE", fonts, {160, 230, 160, 255});
        solar42_cartridge_panel(ed.cartridge, ed.fx_param_x, ed.fx_param_y, ed.fx_param_z, ed.fx_mix, fonts);
    });
    page_frame("plates", [&] {
        section_heading("PERFORMANCE CONTROLS, GLIDE & MODULATION", fonts, {255, 180, 120, 255});
        solar42_plates_panel(ed.octave, ed.joystick_return, ed.portamento_ms, ed.touch_sensitivity, fonts);
    });
    page_frame("mixer", [&] {
        solar42_mixer_header(ed.level, ed.mix, fonts);
        hseparator(6.0f);
        solar42_mixer_channels(ed.channel_levels, ed.channel_pans, ed.channel_mutes, ed.channel_fx, fonts);
    });
}

}  // namespace

void show_solar42_editor(Solar42EditorState& ed, Solar42EditorFrame& f) {
    ImGui::PushID("solar42_editor");
    load_solar42_faceplate(ed, f.picture_folders);
    // Comes before the keys and pages, so the shown values reach the engine ahead of anything
    // played in the first frame.
    prime_solar42_engine(ed, f.sink);
    ed.begin_frame(f.now);
    // Carries the transport's tick, not the loop position, because recorded notes are measured
    // from press to release on the transport.
    const Solar42KeyInput keys{f.keys, f.keys_blocked, f.sequencer.recording, as_tick(f.sequencer.position)};
    handle_solar42_keys(ed, keys, f.sink, f.project);

    solar42_editor_toolbar(ed, f.project, f.save, f.fonts);
    vspace(4.0f);
    hseparator(6.0f);
    vspace(4.0f);

    // Read after the keys and the toolbar, so the page sees what they changed this frame. Either
    // the editor's own loop or the running transport counts as playing.
    const bool playing = ed.preview_playing || f.sequencer.running;
    switch (ed.view) {
    case 1: note_editor_page(ed, f); break;
    case 2: parameters_page(ed, f); break;
    default: synth_page(ed, f, playing); break;
    }
    // The other pages do not run the faceplate, which would otherwise notice the pointer letting
    // go; without this, a plate or pad held while switching pages could keep sounding.
    if (ed.view != 0) release_solar42_pointer(ed, f.sink);
    // Stays last so that filter mode and octave changes made on any page go out in this frame.
    sync_solar42_engine(ed, f.sink);
    ImGui::PopID();
}

}  // namespace lyrabox::ui
