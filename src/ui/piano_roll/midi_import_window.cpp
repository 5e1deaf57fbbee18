/*
 * Draws the import dialog from the panel state and applies its buttons to that state and the
 * sequencer. Editing the path or pressing the inspect button fills `midi_info`, which the summary
 * box shows while it is set. The last good inspection is also kept with its path, so returning to
 * that path needs no second read. The import doesn't rely on the summary: it takes the path and
 * the options from the panel, whether or not an inspection succeeded. The import and cancel clicks
 * are remembered while drawing and acted on after the window has ended.
 */
#include "ui/piano_roll/midi_import_window.h"

#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <cstdio>

#include "project/tempo.h"
#include "sequencer/held_notes.h"
#include "sequencer/midi_file_info.h"
#include "ui/widgets/icons.h"
#include "ui/widgets/row_widgets.h"
#include "ui/widgets/value_slider.h"
#include "ui/widgets/widget_probe.h"

namespace lyrabox::ui {
namespace {

constexpr char32_t kImportGlyph = 0xE256, kInspectGlyph = 0xE30C, kMetadataGlyph = 0xE6A2, kOptionsGlyph = 0xE270,
                   kImportNowGlyph = 0xE20C;
constexpr int kTrackRowsShown = 4;  // more tracks scroll inside the summary
constexpr float kMidiImportContentWidth = 520.0f;

// A window that grew past the screen's edge since it was placed moves back inside.
void keep_window_on_screen() {
    const ImGuiViewport* vp = ImGui::GetMainViewport();
    const ImVec2 pos = ImGui::GetWindowPos(), size = ImGui::GetWindowSize();
    // The inner max keeps each upper bound from falling below its lower one, which std::clamp
    // requires; a window larger than the viewport is pinned to its left or top edge.
    const ImVec2 to(std::clamp(pos.x, vp->Pos.x, std::max(vp->Pos.x, vp->Pos.x + vp->Size.x - size.x)),
                    std::clamp(pos.y, vp->Pos.y, std::max(vp->Pos.y, vp->Pos.y + vp->Size.y - size.y)));
    if (to.x != pos.x || to.y != pos.y) ImGui::SetWindowPos(to);
}

std::string one_decimal(float v) {
    char buf[32];
    // snprintf stops at the buffer's size, so an extremely large value is cut short instead of
    // running past the 32 bytes.
    std::snprintf(buf, sizeof buf, "%.1f", double(v));
    return buf;
}

void summary_box(const MidiFileInfo& info, const ViewFonts& fonts) {
    const float line = ImGui::GetTextLineHeightWithSpacing();
    const int rows = std::min<int>(int(info.tracks.size()), kTrackRowsShown);
    // At least one line is reserved, because ImGui reads a child height of 0 as "take the
    // remaining space".
    const float tracks_h = float(std::max(rows, 1)) * line;
    // Padding above and below, six text lines (the heading, the four facts and "Tracks:"), the 2
    // px gap, the track list and 4 px to spare. A line added to the box must be counted here too.
    const float height = 6.0f * 2.0f + line * 6.0f + 2.0f + tracks_h + 4.0f;
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(6.0f, 6.0f));
    ImGui::PushStyleColor(ImGuiCol_ChildBg, IM_COL32(24, 30, 38, 255));
    ImGui::BeginChild("##midi_summary", ImVec2(0.0f, height), true, ImGuiWindowFlags_NoScrollbar);
    face_text(with_icon(kMetadataGlyph, "Auto-Detected Metadata:"), fonts.get(14.0f, true), {100, 220, 255, 255});
    const std::string lines[] = {
        "\xE2\x80\xA2 Format: " + info.format_name,
        "\xE2\x80\xA2 Detected Tempo: " + one_decimal(info.tempo_bpm) + " BPM",
        "\xE2\x80\xA2 Resolution (PPQ): " + std::to_string(info.ppq) + " ticks/beat",
        "\xE2\x80\xA2 Total Musical Notes: " + std::to_string(info.total_notes),
    };
    for (const std::string& l : lines) ImGui::TextUnformatted(l.c_str());
    probe_item("midi_import.summary");
    vspace(2.0f);
    ImGui::TextUnformatted("Tracks:");
    ImGui::BeginChild("##midi_tracks", ImVec2(0.0f, tracks_h), false);
    // Builds the text of the rows in view alone, so a file with very many tracks costs little per
    // frame.
    ImGuiListClipper clipper;
    clipper.Begin(int(info.tracks.size()));
    while (clipper.Step()) {
        for (int i = clipper.DisplayStart; i < clipper.DisplayEnd; ++i) {
            const MidiTrackInfo& t = info.tracks[std::size_t(i)];
            const std::string row = "  - [" + std::to_string(t.index) + "] " + t.name + ": " +
                                    std::to_string(t.note_count) + " notes";
            ImGui::TextUnformatted(row.c_str());
        }
    }
    // ImGui wants EndChild after every BeginChild, even one that returned false, which is why
    // neither result is tested.
    ImGui::EndChild();
    ImGui::EndChild();
    ImGui::PopStyleColor();
    ImGui::PopStyleVar();
}

}  // namespace

MidiImportOptions import_options(const NoteEditorPanelState& panel) {
    MidiImportOptions o;
    o.track.reset();
    o.bpm_override.reset();
    o.quantize = import_quantize_grid(panel.import_quantize);
    o.apply_tempo = panel.import_apply_tempo;
    o.merge_note_tracks = panel.import_merge_tracks;
    // Repeats the slider's limits, so options built without drawing the window keep them too: 20
    // becomes 12.
    o.transpose = std::int8_t(std::clamp<int>(panel.import_transpose, -12, 12));
    return o;
}

void inspect_typed_path(NoteEditorPanelState& panel) {
    if (panel.midi_path == panel.typed_path) return;
    // Noted before the inspection, so a path that fails isn't read again until the text changes.
    panel.typed_path = panel.midi_path;
    if (panel.inspected && panel.midi_path == panel.inspected_path) {
        panel.midi_info = panel.inspected;
        return;
    }
    MidiInspection r = inspect_midi_file(panel.midi_path);
    if (!r.ok()) {
        // Hides the summary but keeps `inspected` and its path: after "a.mid" succeeded and "a.mi"
        // failed, typing the "d" again restores the summary from memory.
        panel.midi_info.reset();
        return;
    }
    panel.inspected_path = panel.midi_path;
    // Has to be a copy, as the summary shown takes `r.info` by move just below.
    panel.inspected = r.info;
    panel.midi_info = std::move(r.info);
}

void inspect_on_request(NoteEditorPanelState& panel, float now_secs) {
    // Skips both path comparisons of inspect_typed_path, so a file rewritten under the same name
    // is read afresh.
    MidiInspection r = inspect_midi_file(panel.midi_path);
    // Set on failure as well, so the typed-path check treats this text as already inspected.
    panel.typed_path = panel.midi_path;
    if (!r.ok()) {
        panel.set_status("Inspect error: " + r.error, now_secs, 4.0f);
        panel.midi_info.reset();
        return;
    }
    panel.inspected_path = panel.midi_path;
    panel.inspected = r.info;
    panel.midi_info = std::move(r.info);
}

void import_into_working_clip(NoteEditorPanelState& panel, Sequencer& seq, CommandSink& sink, float now_secs) {
    const MidiImportOptions options = import_options(panel);
    // Stopped before the file is read, so a failed import leaves the transport stopped too.
    seq.stop(sink);
    MidiImportResult r = import_midi_file(panel.midi_path, options);
    if (!r.ok()) {
        panel.set_status("Import error: " + r.error, now_secs, 4.0f);
        // The window stays open, so the user can correct the path and try again.
        return;
    }
    const ImportedClip& clip = *r.clip;
    seq.replace_pattern(clip.to_note_clip());
    // With the option off the sequencer keeps its own tempo, and the message below reports that
    // one, since it prints `seq.bpm` and not the file's value.
    if (panel.import_apply_tempo) seq.bpm = clamp_tempo_bpm(clip.bpm);
    // Reads the sequencer's own notes, so it must follow replace_pattern.
    seq.pattern_length = clip_length(seq.pattern.notes);
    panel.set_status("Successfully imported " + std::to_string(clip.notes.size()) + " notes at " +
                         one_decimal(seq.bpm) + " BPM!",
                     now_secs, 4.5f);
    panel.show_midi_import = false;
}

// Doesn't test `show_midi_import` itself; the caller is to call it only while that is set.
void midi_import_window(NoteEditorPanelState& panel, Sequencer& seq, CommandSink& sink, float now_secs,
                        const ViewFonts& fonts) {
    const ImGuiViewport* vp = ImGui::GetMainViewport();
    // The 0.5 pivot puts the window's middle on the screen's centre, and FirstUseEver leaves a
    // window the user has moved where it is.
    ImGui::SetNextWindowPos(ImVec2(vp->Pos.x + vp->Size.x * 0.5f, vp->Pos.y + vp->Size.y * 0.5f),
                            ImGuiCond_FirstUseEver, ImVec2(0.5f, 0.5f));
    // 520 points of content across; as tall as the summary and the options need, within the screen
    // (a taller summary scrolls there). The user doesn't resize it.
    ImGui::SetNextWindowContentSize(ImVec2(kMidiImportContentWidth, 0.0f));
    ImGui::SetNextWindowSizeConstraints(ImVec2(0.0f, 0.0f), ImVec2(vp->Size.x, vp->Size.y));
    // ImGui makes the ID from the part starting at "###", so the visible title can change without
    // this becoming a different window.
    const std::string title = glyph(kImportGlyph) + kMidiImportTitle + "###midi_import_window";
    if (!ImGui::Begin(title.c_str(), &panel.show_midi_import,
                      ImGuiWindowFlags_NoResize | ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings)) {
        // Begin returns false for a collapsed or hidden window, and End is due even then.
        ImGui::End();
        return;
    }
    // Works on the current window, so it must stay between Begin and End.
    keep_window_on_screen();
    ImFont* bold = fonts.get(14.0f, true);

    face_text("Select MIDI file to import into the Note Editor:", bold, {235, 240, 248, 255});
    vspace(2.0f);
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted("File Path:");
    ImGui::SameLine();
    ImGui::SetNextItemWidth(-1.0f);
    // InputText returns true on each edit, so the summary follows the typing without a key press
    // to confirm.
    if (ImGui::InputText("##midi_path", &panel.midi_path)) inspect_typed_path(panel);
    probe_item("midi_import.path");
    if (ImGui::Button(with_icon(kInspectGlyph, "Auto-Detect / Inspect File").c_str()))
        inspect_on_request(panel, now_secs);
    probe_item("midi_import.inspect");
    vspace(4.0f);

    // Tested after the path controls, so a successful inspection shows its summary in the same
    // frame.
    if (panel.midi_info) {
        summary_box(*panel.midi_info, fonts);
        vspace(4.0f);
    }
    ImGui::Separator();
    vspace(2.0f);

    face_text(with_icon(kOptionsGlyph, "Import Options:"), bold, {235, 240, 248, 255});
    ImGui::Checkbox("Auto-detect and apply Tempo (BPM)", &panel.import_apply_tempo);
    probe_item("midi_import.apply_tempo");
    ImGui::Checkbox("Auto-detect and merge all active musical tracks", &panel.import_merge_tracks);
    probe_item("midi_import.merge");

    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted("Quantize Grid:");
    ImGui::SameLine();
    ImGui::SetNextItemWidth(220.0f);
    if (ImGui::BeginCombo("##quantize", import_quantize_label(panel.import_quantize))) {
        for (ImportQuantize q : {ImportQuantize::Off, ImportQuantize::Sixteenth, ImportQuantize::Eighth}) {
            if (ImGui::Selectable(import_quantize_label(q), panel.import_quantize == q)) panel.import_quantize = q;
        }
        ImGui::EndCombo();
    }
    probe_item("midi_import.quantize");

    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted("Transpose:");
    ImGui::SameLine();
    // The slider edits an int while the panel holds a narrower type, so the value goes through a
    // local, clamped on the way in and again before it is narrowed.
    int transpose = std::clamp<int>(panel.import_transpose, -12, 12);
    ImGui::SetNextItemWidth(220.0f);
    // AlwaysClamp holds typed values to the range as well, not just dragged ones.
    slider_int("semitones", &transpose, -12, 12, "%+d", ImGuiSliderFlags_AlwaysClamp);
    probe_item("midi_import.transpose");
    panel.import_transpose = std::int8_t(std::clamp(transpose, -12, 12));

    vspace(6.0f);
    ImGui::PushStyleColor(ImGuiCol_Button, IM_COL32(100, 230, 140, 255));
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, IM_COL32(125, 245, 165, 255));
    ImGui::PushStyleColor(ImGuiCol_ButtonActive, IM_COL32(80, 205, 120, 255));
    ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(0, 0, 0, 255));
    if (bold) ImGui::PushFont(bold);
    const bool import = ImGui::Button(with_icon(kImportNowGlyph, "Import to Note Editor").c_str(), ImVec2(200.0f, 32.0f));
    if (bold) ImGui::PopFont();
    // Restored before "Cancel" is drawn, so that button keeps the usual colours; the count must
    // match the four pushes.
    ImGui::PopStyleColor(4);
    probe_item("midi_import.import");
    ImGui::SameLine();
    const bool cancel = ImGui::Button("Cancel", ImVec2(0.0f, 32.0f));
    probe_item("midi_import.cancel");
    ImGui::End();

    // Runs after End, so nothing of this window is drawn from state the import has already
    // changed.
    if (import) import_into_working_clip(panel, seq, sink, now_secs);
    if (cancel) panel.show_midi_import = false;
}

}  // namespace lyrabox::ui
