/*
 * Runs one frame of a studio's faceplate in immediate mode: painting a control, testing it against
 * the pointer and applying an edit happen in the same call. paint_studio_faceplate handles the pad
 * release first, then walks the kind's layout table between the displays drawn before and after
 * it, passing one FaceplateFrame through each step. The dispatch goes by control type, and an edit
 * of a single parameter ends in set_param, which keeps the stored value and the command sent in
 * step. Controls run in table order, so an edit made by one is already visible to those after it
 * in the same frame.
 */
#include "ui/studio/faceplates/faceplate_painter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>

#include "ui/studio/faceplates/faceplate_binding.h"
#include "ui/studio/faceplates/faceplate_frame.h"
#include "ui/studio/param_matrix.h"
#include "ui/studio/studio_paint.h"

namespace lyrabox::ui {
namespace {

// Indexed with m & 7 in drawbar, so the table must keep eight entries; a bar numbered 8 would take
// the first colour again.
constexpr Rgba kDrawbarColours[8] = {rgb(255, 100, 100), rgb(255, 160, 80),  rgb(255, 220, 80),  rgb(140, 255, 100),
                                     rgb(80, 240, 200),  rgb(80, 180, 255),  rgb(160, 140, 255), rgb(240, 120, 255)};
// Ordered by the whole part of parameter 0, from 0 to 3. Adding a name means changing the clamp
// limits and the modulus in library_area too.
constexpr std::string_view kLibraries[4] = {"STRINGS", "CHOIR", "KEYS", "GUITAR"};

// Null means the kind has no spec at this index; continuous_control then uses the stored value
// directly as the control's position and shows no value text.
const ParamSpec* spec_of(StudioKind kind, std::size_t i) {
    const auto specs = studio_param_specs(kind);
    return i < specs.size() ? &specs[i] : nullptr;
}

// Where a value is drawn: one that is not finite shows at an end of [lo, hi] (NaN at lo), so no
// shape is placed by it; the stored value is left as it is.
float drawn_value(float v, float lo, float hi) {
    // NaN has to be caught here, because a later std::clamp would let it through: both of its
    // comparisons are false for NaN.
    if (std::isnan(v)) return lo;
    // Taking max and min of the ends, not hi and lo as given, puts +infinity at the larger end
    // even if the range runs downwards. A finite value outside the range passes unchanged, so
    // callers that need a bound clamp afterwards.
    if (std::isinf(v)) return v > 0.0f ? std::max(lo, hi) : std::min(lo, hi);
    return v;
}

// The parameter rule: store, mark the preset modified, send.
void set_param(FaceplateFrame& fr, std::size_t i, float value) {
    // An index past the stored parameters changes nothing at all: no command goes out and the
    // preset is not marked modified.
    if (i >= fr.st.params.size()) return;
    fr.st.params[i] = value;
    fr.st.preset_index = kPresetModified;
    fr.sink.send(cmd::StudioSetParam{i, value, fr.kind});
}

// The gain is kept apart from the parameters, so turning the output level leaves preset_index as
// it is.
void set_gain(FaceplateFrame& fr, float gain) {
    fr.st.gain = gain;
    fr.sink.send(cmd::SetStudioGain{gain, fr.kind});
}

// A knob or fader on a parameter or on the output level.
void continuous_control(FaceplateFrame& fr, const FaceplateControl& c, Rgba accent) {
    const Point2 centre = control_centre(fr.f, c);
    const bool output = c.drives == FaceplateDrives::Output;
    // A range knob turns in its own units from lo to hi, the other types in 0 to 1. The same pair
    // is used to convert the stored value for display and to convert the travel back.
    const float lo = c.type == FaceplateControlType::RangeKnob ? c.lo : 0.0f;
    const float hi = c.type == FaceplateControlType::RangeKnob ? c.hi : 1.0f;
    // A negative index cast straight to size_t would become a huge number, so it is raised to 0
    // first.
    const std::size_t i = std::size_t(std::max(c.index, 0));
    const ParamSpec* info = output ? nullptr : spec_of(fr.kind, i);
    const bool held = !output && i < fr.st.params.size();

    float pos;
    std::string text;
    if (output) {
        pos = fr.st.gain;
    } else if (held) {
        pos = info ? param_to_control(*info, fr.st.params[i], lo, hi) : fr.st.params[i];
        // Mirrors the travel within the range: on 0 to 1 a position of 0.2 is drawn at 0.8, and
        // the same formula below turns 0.8 back into 0.2. The value text is taken from the stored
        // value and is not mirrored.
        if (c.reversed) pos = lo + hi - pos;
        if (info) text = param_value_text(*info, fr.st.params[i]);
    } else {
        // With no stored parameter behind it the control shows its fallback, and as nothing is
        // written below, it is back there on the next frame.
        pos = std::isnan(c.fallback) ? lo : c.fallback;
    }
    pos = drawn_value(pos, lo, hi);

    bool changed = false;
    switch (c.type) {
    case FaceplateControlType::RangeKnob:
        changed = paint_range_knob(fr.p, centre, control_radius(fr.f, c), pos, lo, hi, c.caption, accent, text);
        break;
    case FaceplateControlType::PointerKnob:
        changed = paint_pointer_knob(fr.p, centre, control_radius(fr.f, c), pos, c.caption, accent, text);
        break;
    default:
        changed = paint_fader(fr.p, centre, c.a * fr.w(), c.b * fr.h(), pos, c.caption, accent, text);
        break;
    }
    // Leaving an untouched control here keeps the conversion to travel and back from altering the
    // stored value, and keeps the preset from being marked modified on every frame.
    if (!changed) return;
    if (output) set_gain(fr, pos);
    else if (held) {
        const float travel = c.reversed ? lo + hi - pos : pos;
        set_param(fr, i, info ? control_to_param(*info, travel, lo, hi) : travel);
    }
}

// Fluxa's preset selector: a knob over the sixteen factory presets.
void preset_knob(FaceplateFrame& fr, const FaceplateControl& c, Rgba accent) {
    StudioState& st = fr.st;
    const float top = c.hi;
    // A modified sound has no number of its own and is shown at the top of the knob, where preset
    // 15 also stands when the range is 0 to 15.
    const float index_shown = st.preset_index == kPresetModified ? top : float(std::min<std::size_t>(st.preset_index, 15));
    // While turning, the knob keeps its own fractional position so that slow drags add up.
    float v = (st.faceplate_preset_knob >= 0.0f && std::lround(st.faceplate_preset_knob) == long(st.preset_index))
                  ? st.faceplate_preset_knob
                  : index_shown;
    if (paint_range_knob(fr.p, control_centre(fr.f, c), control_radius(fr.f, c), v, c.lo, top, c.caption, accent,
                         knob_value_text(float(std::lround(v)), 100.0f))) {
        // Example: at preset 4 a drag to 4.3 still rounds to 4, so nothing loads but 4.3 is kept;
        // another 0.3 gives 4.6, which rounds to 5 and loads preset 5. If the preset is changed
        // elsewhere, the kept position no longer rounds to its index and is dropped.
        st.faceplate_preset_knob = v;
        // Clamped while still signed, since a negative number would wrap when cast to size_t.
        const std::size_t idx = std::size_t(std::clamp<long>(std::lround(v), 0, long(top)));
        const auto presets = studio_presets(fr.kind);
        // Loads only when the rounded position reaches another preset, so turning within one step
        // does not overwrite the parameters again.
        if (idx != st.preset_index && idx < presets.size()) {
            const std::size_t n = studio_param_specs(fr.kind).size();
            // Assigned directly instead of through set_param, which would mark the freshly loaded
            // preset as modified. Each preset must hold at least n values, as the copy takes
            // exactly that many.
            st.params.assign(presets[idx].values.begin(), presets[idx].values.begin() + std::ptrdiff_t(n));
            st.preset_index = idx;
            // The parameter commands go out one by one before the preset command, after the state
            // already holds the complete preset.
            for (std::size_t i = 0; i < n; ++i) fr.sink.send(cmd::StudioSetParam{i, st.params[i], fr.kind});
            fr.sink.send(cmd::StudioLoadPreset{idx, fr.kind});
        }
    }
    // Looked up after the knob has run, so a preset loaded in this frame is named at once.
    const auto [name, category] = preset_name_and_category(fr.kind, st.preset_index);
    paint_centered_text(fr.p, fr.at(.192f, .485f), name, 11.0f, false, fr.skin.colour(3), "preset.name");
    paint_centered_text(fr.p, fr.at(.192f, .505f), category, 8.5f, true, rgb(160, 175, 195), "preset.category");
}

// Harmia's drawbars: the bar jumps to the pointer while the button is held over it.
void drawbar(FaceplateFrame& fr, const FaceplateControl& c) {
    const int m = c.index;
    const Rgba colour = kDrawbarColours[m & 7];
    const Rect2 track = control_rect(fr.f, c);
    const std::size_t i = std::size_t(m);
    // Without a stored parameter the bars fall off as 1 / (m + 1): 1.0 for the first, 0.25 for the
    // fourth.
    float v = i < fr.st.params.size() ? fr.st.params[i] : std::clamp(1.0f / float(m + 1), 0.1f, 1.0f);
    v = std::clamp(drawn_value(v, 0.0f, 1.0f), 0.0f, 1.0f);  // a bar never leaves its track
    const bool hovered = fr.p.hovered(track);
    bool set = false;
    if (hovered) {
        fr.p.cursor = FaceplateCursor::ResizeVertical;
        if (fr.p.in.held && fr.p.in.pointer) {
            // Screen y grows downwards, hence the subtraction from 1. On a track from y 100 with a
            // height of 200, a pointer at 150 gives 1 - 50 / 200 = 0.75.
            v = std::clamp(1.0f - (fr.p.in.pointer->y - track.y0) / track.height(), 0.0f, 1.0f);
            // Set on each held frame over the track, even when the pointer rests, so the value is
            // stored and sent again each time. The write waits until the bar and tooltip are drawn
            // with the same v.
            set = true;
        }
    }
    const float fill = v * track.height();
    // A fill of 2 points or less draws no bar or top line, leaving only the track's outline.
    if (fill > 2.0f) {
        const Rect2 bar{track.x0 + 3.0f, track.y1 - fill, track.x1 - 3.0f, track.y1};
        fr.p.out.rect(bar, at_alpha(colour, 160), 2.0f, "drawbar:" + std::to_string(m));
        fr.p.out.line({bar.x0, bar.y0}, {bar.x1, bar.y0}, rgb(255, 255, 255), 2.0f);
    }
    fr.p.out.rect_outline(track, rgb(122, 122, 122, 50), 1.0f, 2.0f);
    const std::string label = std::to_string(m + 1) + "f";
    paint_centered_text(fr.p, {(track.x0 + track.x1) * 0.5f, track.y1 + 9.0f}, label, 9.0f, true, rgb(200, 205, 215));
    if (hovered) {
        char pct[16];
        std::snprintf(pct, sizeof pct, "%.0f%%", double(v) * 100.0);
        const std::string tip = label + ": " + pct;
        const float tw = std::max(42.0f, 6.0f * float(tip.size()) + 8.0f);
        const Point2 tc{(track.x0 + track.x1) * 0.5f, track.y0 - 14.0f};
        const Rect2 box{tc.x - tw * 0.5f, tc.y - 9.0f, tc.x + tw * 0.5f, tc.y + 9.0f};
        fr.p.out.rect(box, rgb(0, 0, 0, 220), 4.0f, "tooltip.box");
        fr.p.out.rect_outline(box, colour, 1.0f, 4.0f);
        fr.p.centred_mono(tc, tip, rgb(255, 255, 255), 8.5f, "tooltip");
    }
    if (set) set_param(fr, i, v);
}

// Zororu's bender and modulation wheels: dragging up raises the parameter, without capture.
void wheel(FaceplateFrame& fr, const FaceplateControl& c) {
    if (!fr.p.hovered(control_rect(fr.f, c))) return;
    fr.p.cursor = FaceplateCursor::ResizeVertical;
    const std::size_t i = std::size_t(c.index);
    // A still pointer has to stop here: otherwise merely holding the button would send commands
    // and mark the preset modified.
    if (!fr.p.in.held || fr.p.in.delta.y == 0.0f || i >= fr.st.params.size()) return;
    // Moving up gives a negative delta, so subtracting it raises the value: 10 points up takes 0.5
    // to 0.6.
    set_param(fr, i, std::clamp(fr.st.params[i] - 0.01f * fr.p.in.delta.y, 0.0f, 1.0f));
}

// Waveloom's library selector: each click steps to the next sample library.
void library_area(FaceplateFrame& fr, const FaceplateControl& c) {
    const Rect2 r = control_rect(fr.f, c);
    const bool hovered = fr.p.hovered(r);
    if (hovered) fr.p.cursor = FaceplateCursor::Hand;
    if (hovered && fr.p.in.clicked && !fr.st.params.empty()) {
        // The value is made finite and clamped before the cast, because converting NaN or an
        // oversized float to int is undefined. A stored 2.7 counts as library 2 and steps to 3,
        // and 3 wraps to 0.
        const int whole = int(std::floor(std::clamp(drawn_value(fr.st.params[0], 0.0f, 3.0f), 0.0f, 3.0f)));
        set_param(fr, 0, float((whole + 1) % 4));
    }
    // Read again after the click was applied, so the label names the new library in the same
    // frame.
    const int shown =
        fr.st.params.empty() ? 0 : int(std::floor(std::clamp(drawn_value(fr.st.params[0], 0.0f, 3.0f), 0.0f, 3.0f)));
    paint_centered_text(fr.p, control_centre(fr.f, c), "LIB: " + std::string(kLibraries[shown]), 9.0f, true,
                        fr.skin.colour(3), "library");
}

}  // namespace

// Both ends are fractions of the faceplate's width. Taking the larger one keeps the name off the
// neck even for a string that ends before the neck does. The unnamed namespace is closed around
// this function because the header declares it.
float string_caption_x(Rect2 f, const FaceplateControl& c) {
    return f.x0 + std::max(c.b, kSazraNeckRight) * f.width() + 10.0f;
}

namespace {

// One Sazra string: sounds while the button is held over it, vibrates while lit.
void string_control(FaceplateFrame& fr, const FaceplateControl& c) {
    const float y = fr.f.y0 + c.fy * fr.h();
    // For a string, c.b is the position of its right end, not a width.
    const float xa = fr.f.x0 + c.fx * fr.w(), xb = fr.f.x0 + c.b * fr.w();
    const std::uint8_t note = std::uint8_t(c.index);
    const bool hovered = fr.p.hovered(faceplate_hit_box(fr.f, c));
    if (hovered) fr.p.cursor = FaceplateCursor::Hand;
    bool triggered = false;
    if (hovered && fr.p.in.held) {
        // Called on each held frame over the string, not just on the press, so a pointer dragged
        // across the neck reaches one string after another.
        triggered = faceplate_trigger(fr.pads, note, {(xa + xb) * 0.5f, y}, rgb(255, 215, 80), 50.0f, fr.p.now);
    }
    // Comparing with last_pad_note also lights the string when its note was started by another
    // control.
    const bool lit = triggered || (fr.st.last_pad_note && *fr.st.last_pad_note == note);
    std::vector<Point2> pts;
    pts.reserve(17);
    // sin(pi * u) is zero at the left end and practically zero at the right, so the ends stay put
    // while the middle point, k = 8, swings by up to 2.5 points either way.
    const float wobble = lit ? std::sin(40.0f * fr.t()) * 2.5f : 0.0f;
    for (int k = 0; k <= 16; ++k) {
        const float u = float(k) / 16.0f;
        pts.push_back({xa + u * (xb - xa), y + std::sin(std::numbers::pi_v<float> * u) * wobble});
    }
    const std::string tag = "string:" + std::to_string(note);
    if (lit) fr.p.out.polyline(std::move(pts), rgb(255, 235, 120), 2.2f, false, tag);
    else fr.p.out.polyline(std::move(pts), rgb(190, 160, 90), 1.2f, false, tag);
    if (lit || hovered) {
        // Right of the neck, where the faceplate has room for it at every width, at the
        // monospace face's own size so it reads crisply.
        const Point2 size = text_size(c.caption, 10.0f, fr.p.mono);
        fr.p.mono_text({string_caption_x(fr.f, c), y - size.y * 0.5f}, c.caption,
                       lit ? rgb(255, 220, 80) : rgb(200, 205, 215), 10.0f, "string.caption");
    }
}

// Dispatches on the type and resolves the accent once for all of them. A new control type needs a
// case here and one in faceplate_hit_box.
void control(FaceplateFrame& fr, const FaceplateControl& c) {
    const Rgba accent = accent_colour(c.accent, fr.skin);
    switch (c.type) {
    case FaceplateControlType::RangeKnob:
    case FaceplateControlType::PointerKnob:
    case FaceplateControlType::Fader: continuous_control(fr, c, accent); break;
    case FaceplateControlType::Pad:
        paint_pad_button(fr.p, control_rect(fr.f, c), c.caption, std::uint8_t(c.index), accent, fr.pads);
        break;
    case FaceplateControlType::RoundPad:
        paint_round_pad(fr.p, control_centre(fr.f, c), control_radius(fr.f, c), c.caption, std::uint8_t(c.index),
                        accent, fr.pads);
        break;
    case FaceplateControlType::PushButton: {
        // A button that shows a pad note changes colour while the last pad note equals its index;
        // in that role the index is a note number.
        const Rgba shown = (c.drives == FaceplateDrives::ShowsPadNote && fr.st.last_pad_note &&
                            int(*fr.st.last_pad_note) == c.index)
                               ? rgb(255, 180, 50)
                               : accent;
        if (!paint_push_button(fr.p, control_rect(fr.f, c), c.caption, shown)) break;
        // ResendGain repeats the stored gain without changing it. A button with any drive other
        // than these three has no effect when pressed.
        if (c.drives == FaceplateDrives::ResendGain) fr.sink.send(cmd::SetStudioGain{fr.st.gain, fr.kind});
        else if (c.drives == FaceplateDrives::AllNotesOff) fr.sink.send(cmd::StudioAllNotesOff{fr.kind});
        else if (c.drives == FaceplateDrives::FlashMeter) fr.st.meter_level = 1.0f;
        break;
    }
    case FaceplateControlType::ToggleSwitch: {
        // The mask folds the index into eight slots, so indexes 1 and 9 would share a switch. The
        // position is only stored in the state; no command is sent.
        auto& slot = fr.st.switches[std::size_t(c.index) & 7];
        bool on = slot != 0;
        if (paint_toggle_switch(fr.p, control_centre(fr.f, c), control_radius(fr.f, c), on, c.caption, c.off_caption,
                                accent))
            slot = on ? 1 : 0;
        break;
    }
    case FaceplateControlType::PowerSwitch: {
        const bool bypass = c.drives == FaceplateDrives::Bypass;
        auto& slot = fr.st.switches[std::size_t(c.index) & 7];
        // The bypass flag is the inverse of the lamp: power on means bypass false. That is why it
        // is negated when read here and again when written back.
        bool on = bypass ? !fr.st.bypass : slot != 0;
        if (paint_power_switch(fr.p, control_centre(fr.f, c), c.a * fr.w(), c.b * fr.h(), on, accent)) {
            if (bypass) fr.st.bypass = !on;
            else slot = on ? 1 : 0;
        }
        break;
    }
    case FaceplateControlType::Wheel: wheel(fr, c); break;
    case FaceplateControlType::Drawbar: drawbar(fr, c); break;
    case FaceplateControlType::PresetKnob: preset_knob(fr, c, accent); break;
    case FaceplateControlType::LibraryArea: library_area(fr, c); break;
    case FaceplateControlType::String: string_control(fr, c); break;
    case FaceplateControlType::Peg: {
        float fresh = 0.5f;  // turning a peg tunes nothing: it shows 0.5 again next frame
        paint_range_knob(fr.p, control_centre(fr.f, c), control_radius(fr.f, c), fresh, 0.0f, 1.0f, c.caption, accent);
        break;
    }
    }
}

// These displays read the state before the controls have edited it, so a change made in this frame
// reaches them on the next one. Kinds with an empty case draw their display in display_after
// instead.
void display_before(FaceplateFrame& fr) {
    switch (fr.kind) {
    case StudioKind::Fluxa: fluxa_display(fr); break;
    case StudioKind::Sygnus: sygnus_display(fr); break;
    case StudioKind::Harmia: harmia_display(fr); break;
    case StudioKind::Savor: savor_display(fr); break;
    case StudioKind::Phazor: phazor_display(fr); break;
    case StudioKind::Biotox: biotox_display(fr); break;
    case StudioKind::Zororu:
    case StudioKind::ZororuExo: break;
    case StudioKind::Waveloom: waveloom_display(fr); break;
    case StudioKind::KeyForge: keyforge_display(fr); break;
    case StudioKind::Slicebox: slicebox_display(fr); break;
    case StudioKind::Sazra: sazra_display(fr); break;
    case StudioKind::Riffer: break;
    }
}

// Drawn after the controls, and therefore with the values they have just set. KeyForge has a part
// in both passes.
void display_after(FaceplateFrame& fr) {
    switch (fr.kind) {
    case StudioKind::Zororu:
    case StudioKind::ZororuExo: zororu_display(fr); break;
    case StudioKind::KeyForge: keyforge_display_after(fr); break;
    case StudioKind::Riffer: riffer_display(fr); break;
    default: break;
    }
}

}  // namespace

// The fields a and b change meaning with the type: a fader or power switch reads them as fractions
// of the faceplate's width and height, a string reads b as its right end.
Rect2 faceplate_hit_box(Rect2 f, const FaceplateControl& c) {
    const Point2 m = control_centre(f, c);
    switch (c.type) {
    case FaceplateControlType::RangeKnob:
    case FaceplateControlType::PointerKnob:
    case FaceplateControlType::PresetKnob:
    case FaceplateControlType::Peg:
    case FaceplateControlType::RoundPad: return knob_hit_box(m, control_radius(f, c));
    case FaceplateControlType::Fader: return fader_hit_box(m, c.a * f.width(), c.b * f.height());
    case FaceplateControlType::ToggleSwitch: return toggle_switch_hit_box(m, control_radius(f, c));
    case FaceplateControlType::PowerSwitch: return power_switch_hit_box(m, c.a * f.width(), c.b * f.height());
    // Half the string spacing less half a point leaves a gap of 1 point between neighbouring
    // bands. With strings 10 points apart the half height is 4.5; from 13 points apart it is the
    // full 6.
    case FaceplateControlType::String: {
        // 6 points either side, but never into the next string's band on a small faceplate.
        const float half = std::min(6.0f, 0.5f * kStringPitch * f.height() - 0.5f);
        return {f.x0 + c.fx * f.width(), m.y - half, f.x0 + c.b * f.width(), m.y + half};
    }
    case FaceplateControlType::Pad:
    case FaceplateControlType::PushButton:
    case FaceplateControlType::Wheel:
    case FaceplateControlType::Drawbar:
    case FaceplateControlType::LibraryArea: return control_rect(f, c);
    }
    // For a type value that matches no case above; the function still has to return a box.
    return control_rect(f, c);
}

// Resolved at paint time, so the layout tables, which are built only once, still follow the
// current skin. Skin numbers other than 3 and 4 select the fixed colour.
Rgba accent_colour(FaceplateAccent a, const StudioSkin& skin) {
    return a.skin == 3 || a.skin == 4 ? skin.colour(a.skin) : a.fixed;
}

FaceplateInput faceplate_input(const DeviceInput& d, Rect2 clip) {
    FaceplateInput in;
    in.pointer = d.pointer;
    in.delta = d.drag_delta;
    in.held = d.primary_down;
    in.clicked = d.clicked;
    in.scroll = d.wheel * kScrollPointsPerNotch;
    in.layer_hovered = d.hovered;
    in.clip = clip;
    return in;
}

FaceplateResult paint_studio_faceplate(ShapeList& out, ImFont* mono, Rect2 f, const FaceplateInput& in,
                                       StudioKind kind, CommandSink& sink, const StudioSkin& skin, StudioState& st,
                                       double now) {
    // Lives for one frame only: the controls leave their cursor and wheel requests in it, and the
    // caller gets them at the end.
    FaceplatePainter p{in, out, mono, now};
    // 1. The pointer snapshot every pad and string is handed.
    PadTarget pads{st, sink, kind, in.pointer, in.held};
    // 2. The release of a note a faceplate control started.
    pads.released_now = faceplate_pad_release(st, sink, kind, in.held);
    // 3. The kind's layout in table order, between its displays.
    FaceplateFrame fr{p, f, kind, st, skin, sink, pads};
    // From here on controls may start notes. The release has already been dealt with, so a note
    // let go in this frame is finished before another begins.
    display_before(fr);
    for (const FaceplateControl& c : faceplate_layout(kind)) control(fr, c);
    display_after(fr);
    // Read last because controls overwrite the cursor as they are painted; where two hovered ones
    // overlap, the later in the table wins.
    return {p.cursor, p.wheel_wanted};
}

const std::vector<FaceplateControl>& faceplate_layout(StudioKind kind) {
    // Built on the first call and kept for the rest of the program, so the returned reference
    // stays valid. The order must match the numeric values of StudioKind; zororu_layout stands
    // twice because Zororu and ZororuExo share one layout.
    static const std::vector<FaceplateControl> tables[13] = {
        fluxa_layout(),  sygnus_layout(),   harmia_layout(),   savor_layout(),    phazor_layout(),
        biotox_layout(), zororu_layout(),   zororu_layout(),   waveloom_layout(), keyforge_layout(),
        slicebox_layout(), sazra_layout(),  riffer_layout(),
    };
    // A kind numbered above 12 gets the last table instead of reading past the array.
    return tables[std::min<std::size_t>(static_cast<std::size_t>(kind), 12)];
}

}  // namespace lyrabox::ui
