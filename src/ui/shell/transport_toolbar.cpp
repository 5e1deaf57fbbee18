/*
 * Draws the two-line transport panel with its status line and carries out what its controls ask
 * for. The StudioApp overload gathers references and settings into a TransportBar; the other
 * overload paints the panel around note_editor_toolbar, then shows the status and serves a pending
 * playlist import. The widget helpers report clicks as booleans, and the toolbar answers them with
 * the press_, load_, clear_ and export_ functions, which work on the shared Sequencer and, where
 * sound must change, its CommandSink. Tempo from the field, a drag or elsewhere passes through
 * toolbar_tempo, so display and sequencer hold the same value.
 */
#include "ui/shell/transport_toolbar.h"

#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "audio/metronome.h"
#include "project/tempo.h"
#include "sequencer/held_notes.h"
#include "sequencer/midi_file_info.h"
#include "sequencer/presets.h"
#include "ui/playlist/playlist_windows.h"
#include "ui/shell/studio_app.h"
#include "ui/widgets/icons.h"
#include "ui/widgets/row_widgets.h"
#include "ui/widgets/status_line.h"
#include "ui/widgets/text_fit.h"
#include "ui/widgets/value_slider.h"
#include "ui/widgets/widget_probe.h"

namespace lyrabox::ui {
namespace {

constexpr float kLineHeight = 30.0f;   // the transport line's buttons
constexpr float kLineGap = 4.0f;       // between the two lines
constexpr float kSpacing = 4.0f;       // between controls of a line
constexpr float kPositionWidth = 104.0f;
constexpr float kTempoSliderWidth = 112.0f;
constexpr float kMidiNameMax = 190.0f;
constexpr float kLine2PadY = 4.0f;      // the second line's controls: 22 px tall
constexpr float kPanelHeight = 65.0f;   // as tall as the oscilloscope beside it
const ImVec2 kPanelPad{6.0f, 4.0f};

// These are private-use code points, so they show as icons only in a font that maps them.
constexpr char32_t kPauseGlyph = 0xE39E, kPlayGlyph = 0xE3D0, kStopGlyph = 0xE46C, kLoopGlyph = 0xE3F6,
                   kMetronomeGlyph = 0xE492, kTestClickGlyph = 0xE0CE, kPresetsGlyph = 0xE270,
                   kImportGlyph = 0xE256, kExportGlyph = 0xE248, kMidiGlyph = 0xE9C8;

// Adds in int and caps at 255 before narrowing, so a bright channel does not wrap round: 240 + 22
// gives 255, not 6. Alpha is kept.
Rgba lighter(Rgba c, int by) {
    auto up = [by](std::uint8_t v) { return std::uint8_t(std::min(255, int(v) + by)); };
    return {up(c.r), up(c.g), up(c.b), c.a};
}

// Leaves three colours on ImGui's style stack for the caller to pop. The buttons below push a text
// colour as well, hence their PopStyleColor(4).
void push_button_colours(Rgba fill) {
    ImGui::PushStyleColor(ImGuiCol_Button, colour_vec(fill));
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, colour_vec(lighter(fill, 22)));
    ImGui::PushStyleColor(ImGuiCol_ButtonActive, colour_vec(lighter(fill, 40)));
}

// Refers to the item submitted last, so it has to follow its widget directly. The "%s" keeps a
// percent sign in the text from being read as a format.
void tooltip(const char* text) {
    if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) ImGui::SetTooltip("%s", text);
}

// A button of the transport line: fixed size, its own fill, bold white text.
bool transport_button(const std::string& label, float width, Rgba fill, ImFont* bold, const char* probe) {
    push_button_colours(fill);
    ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(255, 255, 255, 255));
    if (bold) ImGui::PushFont(bold);
    const bool clicked = ImGui::Button(label.c_str(), ImVec2(width, kLineHeight));
    if (bold) ImGui::PopFont();
    ImGui::PopStyleColor(4);
    probe_item(probe);
    return clicked;
}

// The loop and metronome toggles: one glyph; blue and white while on, grey while off.
bool toggle_button(const char* id, char32_t icon, bool on, ImFont* font, const char* probe) {
    push_button_colours(on ? Rgba{30, 120, 215, 255} : Rgba{48, 54, 66, 255});
    ImGui::PushStyleColor(ImGuiCol_Text, on ? IM_COL32(255, 255, 255, 255) : IM_COL32(170, 180, 195, 255));
    if (font) ImGui::PushFont(font);
    // The id starts with "##", so ImGui shows the glyph alone but hashes the whole label; as the
    // glyph is the same on and off, the button keeps its identity when toggled.
    const std::string label = glyph(icon) + id;
    const bool clicked = ImGui::Button(label.c_str(), ImVec2(32.0f, kLineHeight));
    if (font) ImGui::PopFont();
    ImGui::PopStyleColor(4);
    probe_item(probe);
    return clicked;
}

// A button of the second line: the toolkit's size, a fill and a text colour, bold when asked.
bool file_button(const std::string& label, std::optional<Rgba> fill, Rgba ink, ImFont* font, const char* tip,
                 const char* probe) {
    if (fill) push_button_colours(*fill);
    ImGui::PushStyleColor(ImGuiCol_Text, colour_vec(ink));
    if (font) ImGui::PushFont(font);
    const bool clicked = ImGui::Button(label.c_str());
    if (font) ImGui::PopFont();
    // Has to match the pushes above: three fill colours and the text colour, or the text colour
    // alone when the button keeps the theme's fill.
    ImGui::PopStyleColor(fill ? 4 : 1);
    probe_item(probe);
    tooltip(tip);
    return clicked;
}

// Measures with the font the button will be drawn in, as file_button does, so the widths added up
// before drawing agree with the real ones. Only the horizontal frame padding counts, and both
// toolbar lines share it.
float button_width(const std::string& label, ImFont* font) {
    if (font) ImGui::PushFont(font);
    const float w = ImGui::CalcTextSize(label.c_str()).x + ImGui::GetStyle().FramePadding.x * 2.0f;
    if (font) ImGui::PopFont();
    return w;
}

// A row of a combo list showing outside text as it is (a name may hold "##" or "%").
bool text_row(int id, const std::string& text, bool selected) {
    // Every row uses the label "##row", so the pushed index is what tells them apart, even when
    // two presets have the same name.
    ImGui::PushID(id);
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const bool clicked = ImGui::Selectable("##row", selected);
    probe_item(("preset.item." + std::to_string(id)).c_str());
    // Painted over the empty Selectable from its top left corner, as a begin and end range, so
    // ImGui looks for no "##" in it.
    ImGui::GetWindowDrawList()->AddText(at, ImGui::GetColorU32(ImGuiCol_Text), text.data(), text.data() + text.size());
    ImGui::PopID();
    return clicked;
}

// The metronome popup, below its button; the button toggles it.
void metronome_popup(Sequencer& seq, CommandSink& sink, const ViewFonts& fonts, ImVec2 button_min, ImVec2 button_max,
                     bool button_clicked) {
    const char* id = "##metronome_popup";
    // The button toggles the popup: a press on it while the popup is open only closes it (the
    // shell's popup rules).
    if (button_clicked) ImGui::OpenPopup(id);
    // The position and size limits apply to the next window begun, so they have to be set right
    // before BeginPopup. The popup opens 2 px under the button, at its left edge.
    ImGui::SetNextWindowPos(ImVec2(button_min.x, button_max.y + 2.0f));
    ImGui::SetNextWindowSizeConstraints(ImVec2(190.0f, 0.0f), ImVec2(FLT_MAX, FLT_MAX));
    if (!ImGui::BeginPopup(id)) return;
    probe_item("metronome.popup");
    face_text(with_icon(kMetronomeGlyph, "Metronome Settings"), fonts.get(14.0f, true), {100, 220, 255, 255});
    ImGui::Separator();
    ImGui::Checkbox("Enable Metronome Click", &seq.metronome_enabled);
    probe_item("metronome.enable");
    vspace(3.0f);
    ImGui::TextUnformatted("Click Volume:");
    // std::clamp lets NaN through, so NaN is replaced by 0.8 first. This runs while the popup is
    // open, before the slider and the test click read the volume.
    seq.metronome_volume = std::isnan(seq.metronome_volume) ? 0.8f : std::clamp(seq.metronome_volume, 0.0f, 1.0f);
    ImGui::SetNextItemWidth(-1.0f);
    slider_float("##click_volume", &seq.metronome_volume, 0.0f, 1.0f, "%.2f", ImGuiSliderFlags_AlwaysClamp);
    probe_item("metronome.volume");
    vspace(2.0f);
    ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled));
    ImGui::TextUnformatted(metronome_pitch_text().c_str());
    ImGui::PopStyleColor();
    probe_item("metronome.pitches");
    vspace(4.0f);
    // Does not look at metronome_enabled, so the volume can be tried out while the metronome is
    // off.
    if (ImGui::Button(with_icon(kTestClickGlyph, "Test Click").c_str()))
        sink.send(cmd::MetronomeClick{seq.metronome_volume, true});
    probe_item("metronome.test");
    ImGui::EndPopup();
}

// The tempo field, drawn like a display: a drag changes the tempo, a click or double-click types
// it. Its thin bar along the bottom edge shows where the tempo sits in the range.
void tempo_field(Sequencer& seq, TempoFieldState& st, ImFont* bold) {
    const ImVec2 size(kTempoSliderWidth, kLineHeight);
    // The field has two modes kept in TempoFieldState: a text box while typing is set, otherwise a
    // draggable display. Just one of them is submitted per frame, which is why this branch returns
    // at its end.
    if (st.typing) {
        ImGui::SetNextItemWidth(size.x);
        // ImGui grants keyboard focus a frame or so after it is asked for, so the request is
        // repeated while the counter lasts. It starts at 3; if the box is still not active in the
        // third frame the count has reached 0 and the branch below goes back to the display.
        if (st.focus_frames > 0) {
            ImGui::SetKeyboardFocusHere();
            --st.focus_frames;
        }
        ImGui::PushStyleColor(ImGuiCol_FrameBg, IM_COL32(12, 16, 22, 255));
        ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(150, 215, 240, 255));
        if (bold) ImGui::PushFont(bold);
        ImGui::InputText("##bpm_text", &st.text, ImGuiInputTextFlags_CharsDecimal | ImGuiInputTextFlags_AutoSelectAll);
        if (bold) ImGui::PopFont();
        ImGui::PopStyleColor(2);
        probe_item("transport.bpm");
        tooltip("Type the tempo, Enter to set it, Escape to keep the old one");
        // typing_active records that the box did get the focus. Without it the first frames, when
        // the box is not active yet, would look the same as the end of typing.
        if (ImGui::IsItemActive()) {
            st.typing_active = true;
            st.focus_frames = 0;
        } else if (st.typing_active || st.focus_frames == 0) {
            // Enter or a click elsewhere sets what was typed (Escape has put the old text back).
            if (st.typing_active)
                if (const std::optional<float> v = typed_tempo(st.text)) seq.bpm = *v;
            // Also reached when typed_tempo rejects the text; seq.bpm then keeps its old value and
            // the display comes back.
            st.typing = false;
            st.typing_active = false;
        }
        return;
    }

    const ImVec2 a = ImGui::GetCursorScreenPos();
    ImGui::InvisibleButton("##bpm", size);
    probe_item("transport.bpm");
    const bool hovered = ImGui::IsItemHovered(), active = ImGui::IsItemActive();
    // Runs in the frame of the press. The tempo is remembered here so that the drag below works
    // from a fixed start.
    if (ImGui::IsItemActivated()) {
        st.dragging = false;
        st.bpm_at_press = seq.bpm;
    }
    if (active) {
        // The delta is the whole way from the press, not the step since the last frame, so
        // rounding to whole BPM does not add up during a slow drag.
        const ImVec2 d = ImGui::GetMouseDragDelta(ImGuiMouseButton_Left);
        if (d.x != 0.0f || d.y != 0.0f) st.dragging = true;  // past the toolkit's drag threshold
        // dragging stays set until the next press. Moving back to the starting point thus restores
        // the old tempo, and letting go there does not count as a click.
        if (st.dragging) seq.bpm = dragged_tempo(st.bpm_at_press, d.x, d.y);
    }
    if (hovered || active) ImGui::SetMouseCursor(ImGuiMouseCursor_ResizeEW);
    // A release over the field without a drag is a click and opens the text box, filled with the
    // tempo as displayed. Letting go outside the field does nothing.
    if (ImGui::IsItemDeactivated() && !st.dragging && hovered) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%.0f", double(toolbar_tempo(seq.bpm)));
        st.text = buf;
        st.typing = true;
        st.typing_active = false;
        st.focus_frames = 3;
    }
    if (hovered && !active) ImGui::SetTooltip("Tempo in beats per minute: drag to change, click to type");

    const ImVec2 b(a.x + size.x, a.y + size.y);
    ImDrawList* dl = ImGui::GetWindowDrawList();
    const float rounding = ImGui::GetStyle().FrameRounding;
    dl->AddRectFilled(a, b, active ? IM_COL32(24, 32, 44, 255) : hovered ? IM_COL32(20, 27, 36, 255) : IM_COL32(12, 16, 22, 255),
                      rounding);
    char text[16];
    std::snprintf(text, sizeof text, "%.0f", double(toolbar_tempo(seq.bpm)));
    ImFont* font = bold ? bold : ImGui::GetFont();
    const float px = bold ? bold->FontSize : ImGui::GetFontSize();
    const ImVec2 ts = font->CalcTextSizeA(px, FLT_MAX, 0.0f, text);
    dl->AddText(font, px, ImVec2(std::floor(a.x + (size.x - ts.x) * 0.5f), std::floor(a.y + (size.y - ts.y) * 0.5f) - 1.0f),
                IM_COL32(150, 215, 240, 255), text);
    // The fraction runs from 0 at the lowest tempo towards 1 at the highest. The track is 112 - 8
    // = 104 px long, so a tempo halfway up the range fills 52 px.
    const float frac = (toolbar_tempo(seq.bpm) - kMinTempoBpm) / (kMaxTempoBpm - kMinTempoBpm);
    const float y = b.y - 3.0f;
    dl->AddLine(ImVec2(a.x + 4.0f, y), ImVec2(b.x - 4.0f, y), IM_COL32(40, 52, 66, 255), 2.0f);
    dl->AddLine(ImVec2(a.x + 4.0f, y), ImVec2(a.x + 4.0f + frac * (b.x - a.x - 8.0f), y),
                active ? IM_COL32(120, 220, 255, 255) : IM_COL32(70, 160, 210, 255), 2.0f);
}

}  // namespace

// ---- Actions. ----

bool transport_playing(const Sequencer& seq, bool song_mode) {
    // press_play branches on the same conditions, so the PLAY or PAUSE label agrees with what a
    // click will do.
    return song_mode ? seq.playing : seq.is_previewing(seq.editor_kind);
}

void press_record(Sequencer& seq) { seq.set_recording(!seq.recording); }

void press_play(Sequencer& seq, bool song_mode, CommandSink& sink) {
    // Outside song mode the button starts and stops the preview of the editor's own kind;
    // seq.playing is left alone.
    if (!song_mode) {
        if (seq.is_previewing(seq.editor_kind)) seq.stop_preview(seq.editor_kind, sink);
        else seq.start_preview(seq.editor_kind);
        return;
    }
    if (seq.playing) {
        seq.playing = false;
        // Pausing the song must not halt previews that are still going, so running stays true
        // while preview_kinds has entries.
        seq.running = !seq.preview_kinds.empty();
        // Notes are released after playing has been cleared, through the sequencer first and then
        // by a command to the sink, so that none hangs on through the pause.
        seq.all_notes_off(sink);
        sink.send(cmd::AllNotesOff{});
    } else {
        seq.playing = true;
        seq.running = true;
    }
}

void press_stop(Sequencer& seq, bool song_mode, CommandSink& sink) {
    // In song mode the whole sequencer is stopped. In clip mode just the editor's preview ends,
    // and a recording in progress is closed before it.
    if (song_mode) {
        seq.stop(sink);
        return;
    }
    if (seq.recording) seq.set_recording(false);
    seq.stop_preview(seq.editor_kind, sink);
}

// Clamps first, then rounds the distance from the lowest tempo, so the result lies a whole number
// of BPM above kMinTempoBpm. With a whole-number minimum, 120.4 in range becomes 120. Passing a
// result in again leaves it unchanged.
float toolbar_tempo(float bpm) {
    const float clamped = clamp_tempo_bpm(bpm);
    return kMinTempoBpm + std::round(clamped - kMinTempoBpm);
}

// Two pixels make one BPM. Right and up both raise the tempo; dy is subtracted because screen y
// grows downwards. From 120, a drag 10 px right and 6 px up gives 120 + (10 + 6) * 0.5 = 128, if
// that is in range.
float dragged_tempo(float bpm_at_press, float dx, float dy) {
    return toolbar_tempo(toolbar_tempo(bpm_at_press) + (dx - dy) * 0.5f);
}

std::optional<float> typed_tempo(const std::string& text) {
    const char* begin = text.c_str();
    char* end = nullptr;
    const double v = std::strtod(begin, &end);
    // strtod leaves end at the start when it finds no number, as with empty text.
    if (end == begin) return std::nullopt;
    while (*end == ' ') ++end;
    // The whole text has to be a number, with spaces allowed after it: "128 " gives 128, "128x"
    // gives nothing. strtod also accepts "inf" and "nan", which the finite test turns away.
    if (*end != '\0' || !std::isfinite(v)) return std::nullopt;
    return toolbar_tempo(float(v));
}

void load_preset_choice(Sequencer& seq, const std::string& id, CommandSink& sink, NoteEditorPanelState& panel,
                        float now_secs) {
    // The preset is looked up by id, not by name. When it yields no clip, playback is stopped, the
    // working clip is left as it was and the reason goes to the status line.
    PresetResolution r = resolve_preset_reporting(seq.presets.items, id);
    if (r.clip) {
        seq.load_clip(*r.clip, sink);
    } else {
        seq.stop(sink);
        panel.set_status("Preset error: " + r.error, now_secs, 4.0f);
    }
}

void clear_working_clip(Sequencer& seq, CommandSink& sink, NoteEditorState* history) {
    seq.stop(sink);
    if (!history) {
        // Without an undo history the clip is replaced outright. next_id is carried over so that
        // new notes go on counting from there instead of reusing ids.
        seq.replace_pattern(NoteClip{"Empty Project", {}, seq.pattern.next_id});
        return;
    }
    // The same clip emptied, so Undo brings its notes back.
    history->sync_history(seq);
    // The notes have to be handed over before they are cleared, or Undo would bring back an empty
    // clip.
    history->push_undo(seq.pattern.notes);
    seq.pattern.notes.clear();
    seq.pattern.name = "Empty Project";
}

void export_working_clip(const Sequencer& seq, NoteEditorPanelState& panel, const std::filesystem::path& path,
                         float now_secs) {
    // An empty string means the export worked; otherwise the string is the reason shown to the
    // user.
    const std::string error = Sequencer::export_midi(seq.pattern, seq.bpm, path.string());
    panel.set_status(error.empty() ? std::string("Exported to ") + kExportFileName + "!" : "Export failed: " + error,
                     now_secs, 4.0f);
}

void press_import(NoteEditorPanelState& panel, bool playlist_workspace) {
    // In the playlist workspace the press just leaves a request, which
    // serve_playlist_import_request picks up at the end of the same frame's show_transport_bar.
    if (playlist_workspace) {
        panel.playlist_import_requested = true;
        return;
    }
    panel.show_midi_import = true;
    // A file that has been inspected already is not read again; the window opens with the details
    // it has.
    if (panel.midi_info) return;
    MidiInspection r = inspect_midi_file(panel.midi_path);
    // On failure the window is open all the same, with midi_info still empty, so the next press
    // inspects the file again.
    if (!r.ok()) return;
    panel.inspected_path = panel.midi_path;
    // Copied here because the next line moves r.info away; swapping the two would store a
    // moved-from value.
    panel.inspected = r.info;
    panel.midi_info = std::move(r.info);
}

void serve_playlist_import_request(NoteEditorPanelState& panel, PlaylistViewState& playlist,
                                   const std::function<std::optional<std::string>(const std::string&)>& detect) {
    if (!panel.playlist_import_requested) return;
    // Cleared at once, so one press opens the window one time and the user can close it again.
    panel.playlist_import_requested = false;
    playlist.import_window_open = true;
    playlist.import_target_track.reset();
    // Detection runs when no instrument is known yet and a detector was supplied. If it finds
    // none, the field stays empty and the next request tries again.
    if (!playlist.detected_instrument && detect) playlist.detected_instrument = detect(playlist.import_path);
}

std::string position_text(std::uint32_t tick) {
    char buf[40];
    // A beat has 480 ticks and a bar four beats, 1920 ticks. Bars and beats count from 1, ticks
    // from 0: tick 0 reads 1.1.000, and tick 2500 is one bar and 580 ticks, so it reads 2.2.100.
    std::snprintf(buf, sizeof buf, "%u.%u.%03u", tick / 1920 + 1, tick % 1920 / 480 + 1, tick % 480);
    return buf;
}

void paint_position_display(ShapeList& out, Rect2 r, std::uint32_t tick, bool running, bool recording) {
    out.rect(r, rgb(12, 16, 22), 4.0f, "position.panel");
    out.rect_outline(r, recording ? rgb(150, 50, 50) : rgb(46, 58, 74), 1.0f, 4.0f, "position.outline");
    out.text({r.x0 + 7.0f, r.y0 + 2.0f}, "BAR . BEAT . TICK", rgb(90, 110, 130), 10.0f, "position.caption");
    // Recording wins over running, so the digits are red during a recording whether or not the
    // playhead moves.
    const Rgba lit = recording ? rgb(255, 110, 110) : running ? rgb(120, 235, 255) : rgb(150, 200, 225);
    Shape& value = out.text({r.x0 + 7.0f, r.y0 + 13.0f}, position_text(tick), lit, 14.0f, "position.value");
    value.bold = true;
}

std::string metronome_pitch_text() {
    char buf[80];
    std::snprintf(buf, sizeof buf, "Bar 1: %.0fHz (Hi)\nBeats 2-4: %.0fHz (Lo)", double(kAccentClickHz),
                  double(kPlainClickHz));
    return buf;
}

bool transport_labels_fit(float row_width, float full_width) {
    // The 8 px gap and kMinScopeWidth are the ones show_resonance_scope tests with, so full labels
    // are used only where the oscilloscope still fits beside them. An exact fit counts as fitting.
    return full_width + 8.0f + kMinScopeWidth <= row_width;
}

// ---- The row. ----

void note_editor_toolbar(TransportBar& bar) {
    Sequencer& seq = bar.sequencer;
    NoteEditorPanelState& panel = bar.panel;
    ImFont* bold = bar.fonts.get(14.0f, true);
    ImFont* bold_13 = bar.fonts.get(13.0f, true);
    const ImGuiStyle& style = ImGui::GetStyle();

    // Second-line labels, full or as icons alone where the row is short of room.
    const std::string presets_full = with_icon(kPresetsGlyph, "Presets");
    const std::string import_full = with_icon(kImportGlyph, "Import MIDI...");
    const std::string export_full = with_icon(kExportGlyph, "Export .MID");
    const std::string midi_full =
        with_icon(kMidiGlyph, "MIDI: " + (bar.midi_input_name ? *bar.midi_input_name : std::string("Ready")));
    const float preset_label_w = ImGui::CalcTextSize("Preset").x;
    // A separator is 10 px wide with the 4 px control spacing on both sides, 18 px in all.
    const float sep_w = 10.0f + 2.0f * kSpacing;
    // The second line is measured in full before anything is drawn, so its buttons switch between
    // labels and icons together. The MIDI text counts for at most 190 px, the width it is later
    // cut to.
    const float full_line2 = preset_label_w + kSpacing + 200.0f + kSpacing + button_width(presets_full, bold_13) +
                             sep_w + button_width(import_full, bold_13) + kSpacing + button_width(export_full, nullptr) +
                             sep_w + std::min(ImGui::CalcTextSize(midi_full.c_str()).x, kMidiNameMax);
    const bool labels = transport_labels_fit(bar.row_width, full_line2 + 2.0f * kPanelPad.x);
    // With icons alone the preset box takes the room the first line leaves, up to 260 px.
    const float line1 = 105.0f + 90.0f + 75.0f + 2.0f * kSpacing + 2.0f * sep_w + kPositionWidth +
                        ImGui::CalcTextSize("BPM:").x + kSpacing + kTempoSliderWidth + 8.0f + 32.0f + 2.0f + 32.0f;
    // The widths here and in line1 repeat those given to the widgets below, so a change there has
    // to be made here too. line1 comes to 608 px plus the "BPM:" text; the 20 px at the end leave
    // room for the MIDI icon.
    const float icons_line2 = preset_label_w + 2.0f * kSpacing + button_width(glyph(kPresetsGlyph), bold_13) + sep_w +
                              button_width(glyph(kImportGlyph), bold_13) + kSpacing +
                              button_width(glyph(kExportGlyph), nullptr) + sep_w + 20.0f;
    const float combo_w = labels ? 200.0f : std::clamp(line1 - icons_line2, 150.0f, 260.0f);

    // Stays in force for both lines and is popped at the very end, together with the second line's
    // frame padding.
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(kSpacing, kLineGap));

    // Line 1: transport, position, tempo, loop and metronome, all 30 px tall.
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(style.FramePadding.x, (kLineHeight - 14.0f) * 0.5f));
    if (transport_button(seq.recording ? "\xE2\x97\x8F RECORDING" : "\xE2\x97\x8F REC", 105.0f,
                         seq.recording ? Rgba{255, 60, 60, 255} : Rgba{140, 40, 40, 255}, bold, "transport.rec"))
        press_record(seq);
    tooltip(seq.recording ? "Stop recording (held keys become notes)" : "Record notes from the keyboards");
    ImGui::SameLine(0.0f, kSpacing);
    // Read before the button is handled, so after a click the new label and colour appear in the
    // next frame.
    const bool playing = transport_playing(seq, bar.song_mode);
    if (transport_button(playing ? with_icon(kPauseGlyph, "PAUSE") : with_icon(kPlayGlyph, "PLAY"), 90.0f,
                         playing ? Rgba{50, 150, 80, 255} : Rgba{45, 80, 55, 255}, bold, "transport.play"))
        press_play(seq, bar.song_mode, bar.sink);
    ImGui::SameLine(0.0f, kSpacing);
    if (transport_button(with_icon(kStopGlyph, "STOP"), 75.0f, {60, 65, 75, 255}, bold, "transport.stop"))
        press_stop(seq, bar.song_mode, bar.sink);
    vseparator(10.0f);

    {
        const ImVec2 at = ImGui::GetCursorScreenPos();
        ImGui::Dummy(ImVec2(kPositionWidth, kLineHeight));
        probe_item("transport.position");
        if (ImGui::IsItemHovered()) ImGui::SetTooltip("Playhead position: bar, beat and tick (480 ticks per beat)");
        // The list is kept from frame to frame, so it has to be emptied first or the previous
        // display would be painted again.
        thread_local ShapeList shapes;
        shapes.clear();
        paint_position_display(shapes, {at.x, at.y, at.x + kPositionWidth, at.y + kLineHeight}, seq.position_tick(),
                               seq.running, seq.recording);
        paint_shapes(shapes, ImGui::GetWindowDrawList(), bar.fonts.lookup);
    }
    vseparator(10.0f);

    // Lowers the text by the frame padding so that it lines up with the labels of the 30 px
    // buttons.
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted("BPM:");
    ImGui::SameLine(0.0f, kSpacing);
    // A tempo set elsewhere (an import, a preset, the AI) becomes a whole number in range here.
    seq.bpm = toolbar_tempo(seq.bpm);
    tempo_field(seq, panel.tempo_field, bold);
    seq.bpm = toolbar_tempo(seq.bpm);
    ImGui::SameLine(0.0f, 8.0f);

    if (toggle_button("##loop", kLoopGlyph, seq.loop_enabled, bar.fonts.get(13.0f), "transport.loop"))
        seq.loop_enabled = !seq.loop_enabled;
    tooltip(seq.loop_enabled ? "Loop Playback: ON (Click to toggle)" : "Loop Playback: OFF (Click to toggle)");
    ImGui::SameLine(0.0f, 2.0f);
    const bool metronome_clicked =
        toggle_button("##metronome", kMetronomeGlyph, seq.metronome_enabled, bar.fonts.get(14.0f), "transport.metronome");
    // Taken while the metronome button is still the last item; the popup is placed by these
    // corners later.
    const ImVec2 metronome_min = ImGui::GetItemRectMin(), metronome_max = ImGui::GetItemRectMax();
    tooltip("Metronome Click & Settings (Click to configure)");
    // Popped before the popup is drawn, so its checkbox, slider and button get the normal padding
    // rather than that of the 30 px line.
    ImGui::PopStyleVar();  // frame padding
    metronome_popup(seq, bar.sink, bar.fonts, metronome_min, metronome_max, metronome_clicked);

    // Line 2: the working clip's preset, the preset window, MIDI files and the MIDI input.
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(style.FramePadding.x, kLine2PadY));
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted("Preset");
    ImGui::SameLine(0.0f, kSpacing);
    // A pick is noted while the list is open and carried out after EndCombo. Clearing renames the
    // pattern, and the rows still being drawn compare their names with it.
    std::optional<std::string> choice;
    bool clear_chosen = false;
    ImGui::SetNextItemWidth(combo_w);
    // A name wider than the box ends in "…" (the tooltip gives it whole).
    const std::string preset_shown =
        fit_text(seq.pattern.name, combo_w - ImGui::GetFrameHeight() - 2.0f * ImGui::GetStyle().FramePadding.x);
    if (ImGui::BeginCombo("##preset", preset_shown.c_str(), ImGuiComboFlags_HeightLarge)) {
        for (std::size_t i = 0; i < seq.presets.items.size(); ++i) {
            const PresetItem& item = seq.presets.items[i];
            // The row index serves as the widget id and the current preset is marked by name, but
            // the choice is passed on by its id.
            if (text_row(int(i), item.name, item.name == seq.pattern.name)) choice = item.id;
        }
        ImGui::Separator();
        if (ImGui::Selectable(kClearPresetEntry, false)) clear_chosen = true;
        probe_item("preset.clear");
        ImGui::EndCombo();
    }
    probe_item("transport.preset");
    // Held back while the list is open, so the tooltip does not cover the rows.
    if (ImGui::IsItemHovered() && !ImGui::IsPopupOpen("##preset")) ImGui::SetTooltip("%s", seq.pattern.name.c_str());
    if (choice) load_preset_choice(seq, *choice, bar.sink, panel, bar.now_secs);
    if (clear_chosen) clear_working_clip(seq, bar.sink, bar.history);
    ImGui::SameLine(0.0f, kSpacing);
    if (file_button(labels ? presets_full : glyph(kPresetsGlyph), Rgba{45, 55, 70, 255}, {220, 230, 245, 255}, bold_13,
                    "Open Preset Settings (reorder, rename, add, remove presets)", "transport.presets"))
        panel.show_preset_settings = true;
    vseparator(10.0f);

    if (file_button(labels ? import_full : glyph(kImportGlyph), Rgba{60, 95, 130, 255}, {255, 255, 255, 255}, bold_13,
                    "Import any standard MIDI file (.mid) with auto-detection", "transport.import"))
        press_import(panel, bar.playlist_workspace);
    ImGui::SameLine(0.0f, kSpacing);
    // No fill and no bold font: the button keeps the theme's colours. The nullptr font matches the
    // one used when its width was measured.
    if (file_button(labels ? export_full : glyph(kExportGlyph), std::nullopt, {255, 255, 255, 255}, nullptr,
                    "Export active clip to standard MIDI file", "transport.export"))
        export_working_clip(seq, panel, bar.export_path, bar.now_secs);
    vseparator(10.0f);

    // The port's name comes from the system: drawn as it is, cut to fit.
    const std::string midi_text = labels ? fit_text(midi_full, kMidiNameMax) : glyph(kMidiGlyph);
    face_text(midi_text, nullptr,
              bar.midi_input_name ? Rgba{80, 240, 140, 255} : Rgba{120, 128, 140, 255});
    probe_item("transport.midi");
    // The joined string is a temporary that lives until the whole SetTooltip call is over, so its
    // c_str() stays valid there. Moving the pointer into a variable first would leave it dangling.
    if (ImGui::IsItemHovered())
        ImGui::SetTooltip("%s", bar.midi_input_name ? ("MIDI input: " + *bar.midi_input_name).c_str()
                                                    : "No MIDI input port: play from the computer keyboard");

    ImGui::PopStyleVar(2);  // frame padding, item spacing
}

void show_transport_bar(TransportBar& bar) {
    // The outer group makes panel and status line one item for the caller's layout.
    ImGui::BeginGroup();
    // The controls on a panel like the oscilloscope's, painted behind them once their size is known.
    ImDrawList* dl = ImGui::GetWindowDrawList();
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    // The controls go into channel 1 and the panel into channel 0. Merging puts channel 0 first,
    // so the background ends up behind controls that were submitted before it.
    dl->ChannelsSplit(2);
    dl->ChannelsSetCurrent(1);
    ImGui::SetCursorScreenPos(ImVec2(origin.x + kPanelPad.x, origin.y + kPanelPad.y));
    ImGui::BeginGroup();
    note_editor_toolbar(bar);
    ImGui::EndGroup();
    const ImVec2 inner = ImGui::GetItemRectMax();
    // The two lines take 30 + 4 + 22 = 56 px, 64 with the padding above and below, so the minimum
    // of 65 decides the height unless the content grows.
    const ImVec2 end(inner.x + kPanelPad.x, std::max(inner.y + kPanelPad.y, origin.y + kPanelHeight));
    dl->ChannelsSetCurrent(0);
    dl->AddRectFilled(origin, end, IM_COL32(24, 28, 36, 255), 6.0f);
    dl->AddRect(origin, end, IM_COL32(38, 48, 62, 255), 6.0f, 0, 1.0f);
    dl->ChannelsMerge();
    // Goes back and submits the panel's full size as one item, because the group above covers the
    // controls without their padding. What follows is then placed below the panel's edge.
    ImGui::SetCursorScreenPos(origin);
    ImGui::Dummy(ImVec2(end.x - origin.x, end.y - origin.y));
    probe_item("transport.panel");
    // The status line's row is there whether or not a message shows, so the view below never
    // moves when one comes or goes; it may run on under the oscilloscope beside the panel.
    vspace(2.0f);
    // A view into the panel's own text, not a copy, so status_text must not change before the line
    // has been drawn.
    const std::string_view status = bar.panel.status_shown(bar.now_secs) ? std::string_view(*bar.panel.status_text)
                                                                          : std::string_view();
    show_status_line(status, {100, 230, 255, 255}, bar.fonts.get(14.0f, true),
                     std::max(bar.row_width, end.x - origin.x), "transport.status", end.x - origin.x);
    ImGui::EndGroup();
    // Comes after the toolbar, so an Import press in this frame is served in this same frame.
    serve_playlist_import_request(bar.panel, bar.playlist, bar.detect_instrument);
}

void show_transport_bar(StudioApp& app, float row_width) {
    // Holds references into app and dereferences app.sink, so the sink has to exist before the
    // first frame is drawn. The bar is rebuilt on each call.
    TransportBar bar{app.sequencer, *app.sink, app.note_editor_dialogs, app.playlist_view};
    bar.song_mode = app.song_mode;
    bar.playlist_workspace = app.workspace == Workspace::Playlist;
    bar.now_secs = app.since_start();
    // Left empty while nothing is connected; the toolbar then shows "Ready" in grey and points to
    // the computer keyboard.
    if (app.midi_connection.connected()) bar.midi_input_name = app.midi_connection.port_name();
    // Built from the same constant that export_working_clip names in its success message, so the
    // message matches the file written.
    bar.export_path = app.file_path(kExportFileName);
    bar.fonts = app.view_fonts();
    bar.row_width = row_width;
    bar.detect_instrument = detect_midi_instrument;
    // With a history given, clearing the clip from the preset list can be undone.
    bar.history = &app.note_editor;
    show_transport_bar(bar);
}

}  // namespace lyrabox::ui
