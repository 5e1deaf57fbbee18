// show_studio_panel: the title row, preset bar and section tabs; the section in view; the octave
// row and the keyboard strip at the foot.
#include "ui/studio/studio_workspace.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "ui/studio/device_area.h"
#include "ui/studio/keyboard_strip.h"
#include "ui/studio/note_pattern.h"
#include "ui/studio/param_matrix.h"
#include "ui/studio/performance_strip.h"
#include "ui/studio/studio_header.h"
#include "ui/studio/studio_paint.h"
#include "ui/studio/studio_pictures.h"
#include "ui/studio/studio_presets.h"
#include "ui/studio/studio_tables.h"
#include "ui/widgets/sideways_strip.h"
#include "ui/widgets/widget_probe.h"

namespace lyrabox::ui {
namespace {

float frame_dt() { return std::clamp(ImGui::GetIO().DeltaTime, 0.0f, 0.1f); }

// Reads the state of the last submitted ImGui item, so it must be called after the faceplate's
// button and before any other item.
DeviceInput sense_device() {
    const ImGuiIO& io = ImGui::GetIO();
    DeviceInput in;
    if (ImGui::IsMousePosValid()) in.pointer = to_point(io.MousePos);
    in.hovered = ImGui::IsItemHovered();
    in.active = ImGui::IsItemActive();
    // A click is a release over the area of a press that did not travel past the drag threshold.
    in.clicked = ImGui::IsItemDeactivated() && in.hovered && io.MouseReleased[ImGuiMouseButton_Left] &&
                 io.MouseDragMaxDistanceSqr[ImGuiMouseButton_Left] < io.MouseDragThreshold * io.MouseDragThreshold;
    if (in.active) in.drag_delta = to_point(io.MouseDelta);
    if (in.hovered) in.wheel = io.MouseWheel;
    in.shift = io.KeyShift;
    // The button states are raw: they are also set when the press began outside the area, so they
    // must be combined with hovered or active.
    in.primary_down = io.MouseDown[ImGuiMouseButton_Left];
    in.secondary_down = io.MouseDown[ImGuiMouseButton_Right];
    return in;
}

// Draws either the 3D view with its performance strip and macro bars, or the flat faceplate with
// its controls. Both read the clock and textures prepared at the top.
void show_device_section(StudioPanelState& panel, StudioState& st, StudioKind kind, CommandSink& sink,
                         const StudioPanelServices& services) {
    const auto k = static_cast<std::uint8_t>(kind);
    ensure_studio_textures(panel, kind);
    const float dt = frame_dt();
    advance_device_clock(st, dt);
    const StudioSkin& skin = studio_skin(kind, st.view.skin_index);
    // Uses find rather than operator[], which would insert an empty entry for a missing key. Null
    // means there is no picture.
    auto texture = [](const std::map<std::uint8_t, void*>& m, std::uint8_t key) -> void* {
        auto it = m.find(key);
        return it == m.end() ? nullptr : it->second;
    };

    // The view's toolbar and, unless the faceplate is chosen, the 3D viewport.
    mesh3d::StudioDeviceInputs in;
    in.meter_level = st.meter_level;
    in.anim_clock = st.anim_clock;
    in.params = st.params;
    // Subtracts in double and narrows afterwards, so a large clock value does not cost the small
    // difference its precision.
    in.seconds_since_trigger = float(services.now - st.pad_triggered_at);
    in.dt = dt;
    in.background = texture(panel.background_textures, k);
    in.fonts = services.fonts;
    mesh3d::show_studio_device_view(st.view, kind, in);

    // Tested after the device view has run, so a switch made there would count in this same frame.
    if (!st.view.faceplate_view) {
        show_performance_strip(st, sink, kind, skin, services.now, services.fonts, services.mono);
    } else {
        StudioDeviceArea area{kind, st, skin, sink, texture(panel.faceplate_textures, k), in.background, dt,
                              services.now, services.mono};
        // Measured at the origin first, because the strip needs the size before it opens. The real
        // position is read inside the strip. With 500 points available the faceplate is still 720
        // by 405, wider than the space.
        const Rect2 size = faceplate_rect({0.0f, 0.0f}, ImGui::GetContentRegionAvail().x);
        SidewaysStrip strip("##studio_faceplate_strip", size.width(), size.height());
        const ImVec2 p = ImGui::GetCursorScreenPos();
        const Rect2 r = faceplate_rect({p.x, p.y}, size.width());
        // An invisible button answers only to the left button unless told otherwise; the flags let
        // a right press make it active too.
        ImGui::InvisibleButton("##studio_faceplate", ImVec2(r.width(), r.height()),
                               ImGuiButtonFlags_MouseButtonLeft | ImGuiButtonFlags_MouseButtonRight);
        probe_item("studio.faceplate");
        const DeviceInput input = sense_device();
        ShapeList shapes;
        if (area.faceplate_texture) {
            shapes.image(area.faceplate_texture, r, {0, 0}, {1, 1}, rgb(255, 255, 255), "faceplate.picture");
            shapes.rect_outline(r, with_alpha(skin.colour(3), 120), 1.5f, 4.0f, "faceplate.outline");
        } else {
            shapes.rect(r, skin.colour(1), 8.0f, "faceplate.picture");
        }
        // Ageing first removes spent rings before they are drawn. Shapes stack in the order they
        // are added, so ripples lie over the picture and under the controls.
        age_ripples(st.ripples, dt);
        ripple_shapes(st.ripples, shapes);
        draw_faceplate_controls(area, r, input, shapes);
        paint_shapes(shapes, ImGui::GetWindowDrawList(), services.fonts);
    }
    ImGui::Dummy(ImVec2(0.0f, 4.0f));
    if (!st.view.faceplate_view) show_macro_bars(kind, st, skin, services.fonts);
}

}  // namespace

// The decay does not depend on the frame rate: two steps of 0.05 s multiply to the same factor as
// one of 0.1 s, about 0.87. The min keeps a negative dt from raising the level.
void advance_device_clock(StudioState& st, float dt) {
    st.anim_clock += dt;
    st.meter_level *= std::min(std::exp(-dt / 0.7f), 1.0f);
}

Rect2 faceplate_rect(Point2 p, float available) {
    const float w = std::clamp(available, 720.0f, 1280.0f);
    const float h = std::round(w / 1.7777778f);
    return {p.x, p.y, p.x + w, p.y + h};
}

void age_ripples(std::vector<PadRipple>& ripples, float dt) {
    for (PadRipple& r : ripples) {
        r.radius += 75.0f * dt;
        // Life falls linearly with the radius: 7.5 of an end radius of 60 leaves 0.875. An end
        // radius of zero gives life 0 instead of a division by zero, and the ripple goes in this
        // call.
        r.life = r.end_radius > 0.0f ? std::max(1.0f - r.radius / r.end_radius, 0.0f) : 0.0f;
    }
    // Written as a negation so that a NaN life, which fails every comparison, is removed as well.
    ripples.erase(std::remove_if(ripples.begin(), ripples.end(), [](const PadRipple& r) { return !(r.life > 0.01f); }),
                  ripples.end());
}

void ripple_shapes(const std::vector<PadRipple>& ripples, ShapeList& out) {
    for (const PadRipple& r : ripples) {
        const int a = std::clamp(int(255.0f * r.life), 0, 255);
        out.circle_outline(r.centre, r.radius, with_alpha(r.colour, std::uint8_t(a)), 2.5f * r.life, "ripple");
    }
}

void show_studio_panel(StudioPanelState& panel, StudioKind kind, CommandSink& sink, std::uint32_t tick,
                       const StudioPanelServices& services) {
    StudioState& st = studio_state(panel, sink, kind, services.now);
    const PresetLists lists = preset_lists(kind);
    const Rgba accent = studio_accent(kind);
    const StudioSkin& skin = studio_skin(kind, st.view.skin_index);

    // The header: a band in the studio's skin behind the title, preset bar and tabs.
    {
        ImDrawList* dl = ImGui::GetWindowDrawList();
        const ImVec2 p = ImGui::GetCursorScreenPos();
        const float w = ImGui::GetContentRegionAvail().x;
        // The band lies behind the header but its height is known only after the rows are laid
        // out. The rows therefore go into channel 1 and the band into channel 0, and merging puts
        // channel 0 underneath.
        dl->ChannelsSplit(2);
        dl->ChannelsSetCurrent(1);
        ImGui::SetCursorScreenPos(ImVec2(p.x + 12.0f, p.y + 6.0f));
        ImGui::BeginGroup();
        show_studio_title(kind, accent, studio_subtitle(kind), services.fonts);
        ImGui::Dummy(ImVec2(0.0f, 2.0f));
        show_preset_bar(st, sink, kind, lists, accent);
        ImGui::Dummy(ImVec2(0.0f, 4.0f));
        show_section_tabs(st.section, accent);
        ImGui::EndGroup();
        const float h = ImGui::GetItemRectMax().y - p.y + 4.0f;
        dl->ChannelsSetCurrent(0);
        ShapeList band;
        header_band_shapes({p.x, p.y}, w, h, accent, skin, band);
        paint_shapes(band, dl, services.fonts);
        dl->ChannelsMerge();
        // Moves below the band whatever the rows left as cursor; the empty item then makes the
        // window count that space.
        ImGui::SetCursorScreenPos(ImVec2(p.x, p.y + h));
        ImGui::Dummy(ImVec2(w, 0.0f));
    }
    ImGui::Dummy(ImVec2(0.0f, 6.0f));

    switch (static_cast<StudioSection>(st.section)) {
    case StudioSection::Device: show_device_section(panel, st, kind, sink, services); break;
    case StudioSection::ParameterMatrix: show_parameter_matrix(st, sink, kind, services.fonts); break;
    case StudioSection::Presets: show_preset_section(lists, accent, st, sink, kind, services.fonts); break;
    case StudioSection::NoteEditor: show_note_editor_section(st, sink, kind, accent, tick, services.fonts); break;
    default: show_device_section(panel, st, kind, sink, services); break;
    }
    // A control that was not drawn is not held: its note ends now.
    const bool device = st.section == std::uint8_t(StudioSection::Device) || st.section > 3;
    // With the faceplate in view only the performance pad's note is released, with the 3D view
    // only the faceplate's, and in the other sections both.
    if (!device || st.view.faceplate_view) release_pad_note(st, sink, kind, NoteSlotOwner::PerformancePad);
    if (!device || !st.view.faceplate_view) release_pad_note(st, sink, kind, NoteSlotOwner::FaceplatePad);

    // The keyboard sits at the foot of the workspace when the section leaves room.
    const ImGuiStyle& style = ImGui::GetStyle();
    // Height of everything below the spacer: gaps, separator, octave row, keyboard and the item
    // spacing between them. Update it when a row is added here, or the keyboard will not sit at
    // the foot.
    const float foot = 4.0f + 1.0f + 2.0f + ImGui::GetFrameHeight() + kStripHeight + 4.0f + style.ItemSpacing.y * 5.0f;
    const float spare = ImGui::GetContentRegionAvail().y - foot;
    // When the section is taller than the room left, spare is negative and the keyboard simply
    // follows 4 points below.
    ImGui::Dummy(ImVec2(0.0f, std::max(4.0f, spare)));
    ImGui::Separator();
    ImGui::Dummy(ImVec2(0.0f, 2.0f));
    show_octave_row(st);
    show_keyboard_strip(st, sink, kind, services.now, frame_dt(), services.fonts);
}

}  // namespace lyrabox::ui
