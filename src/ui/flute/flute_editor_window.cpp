/*
 * Each frame draws the flute editor and turns what the user does into changes of FluteEditorState
 * and commands to the engine. show_flute_editor sends the start values once, draws the toolbar and
 * then the body of the chosen tab. Press-to-play controls keep their sounding key in the state, so
 * a release names the same key as the press even when the fingering has changed since. After the
 * tab, the notes of controls that were not drawn are released.
 */
#include "ui/flute/flute_editor_window.h"

#include <imgui.h>

#include <algorithm>
#include <string>

#include "ui/flute/flute_faceplate_picture.h"
#include "ui/flute/flute_matrix_tab.h"
#include "ui/flute/flute_note_grid.h"
#include "ui/flute/flute_panels.h"
#include "ui/flute/flute_pattern_save.h"
#include "ui/flute/flute_phrases.h"
#include "ui/flute/flute_view3d.h"
#include "ui/widgets/icons.h"
#include "ui/widgets/widget_probe.h"
#include "ui/winds/faceplate.h"
#include "ui/winds/hold_to_play.h"
#include "ui/winds/wind_layout.h"
#include "ui/winds/wind_sequencer_row.h"
#include "ui/winds/wind_view3d.h"

namespace lyrabox::ui {
namespace flute {
namespace {

constexpr char32_t kIconWind = 0xE5D2, kIconSliders = 0xE432, kIconPianoKeys = 0xE9C8, kIconGear = 0xE270,
                   kIconFloppy = 0xE248, kIconCheck = 0xE182, kIconWarning = 0xE4E0;
constexpr std::uint8_t kFaceplateVelocity = 100;

bool tab_label(const std::string& label, bool selected, const char* probe) {
    // A Selectable of width 0 takes the rest of the row, so the label's own width is measured to
    // let the tabs stand side by side; the `true` leaves out text after "##".
    const ImVec2 size(ImGui::CalcTextSize(label.c_str(), nullptr, true).x, 0.0f);
    const bool clicked = ImGui::Selectable(label.c_str(), selected, ImGuiSelectableFlags_None, size);
    probe_item(probe);
    return clicked;
}

void load_faceplate(FluteEditorState& s, const winds::WindEditorHost& host) {
    // The loader runs on each frame of the Device tab until a texture is held; after that the
    // picture is not loaded again.
    if (s.faceplate_texture) return;
    s.faceplate_texture = winds::load_faceplate_texture(kFaceplateFile, flute_faceplate_image, host);
}

void faceplate_picture(FluteEditorState& s, CommandSink& sink, const winds::WindEditorHost& host) {
    const winds::ViewInput in = winds::wind_view_area("flute.faceplate", winds::kFaceplateMinWidth, winds::kFaceplateHeight);
    const FluteViewMaterial& theme = flute_view_material(s.view_material);
    const winds::FaceplateLook look{theme.colours[0], theme.colours[2], {38, 48, 62, 255}, "Flute Hardware Faceplate"};
    paint_shapes(winds::faceplate_shapes(in.area, look, s.faceplate_texture), ImGui::GetWindowDrawList(), host.fonts);
    const Point2 c{(in.area.x0 + in.area.x1) * 0.5f, (in.area.y0 + in.area.y1) * 0.5f};
    flute_faceplate_step(s, in.primary_held, c, sink, host.now);
}

void device_tab(FluteEditorState& s, CommandSink& sink, const winds::WindEditorHost& host, bool& faceplate_drawn,
                bool& view_drawn) {
    load_faceplate(s, host);
    flute_view_bar(s);
    winds::vspace(4.0f);
    if (!s.show_faceplate) {
        show_flute_view(s, sink, host);
        view_drawn = true;
    } else {
        faceplate_picture(s, sink, host);
        faceplate_drawn = true;
    }
    winds::vspace(10.0f);
    winds::begin_framed_group("flute_breath");
    flute_breath_heading();
    flute_breath_row(s, sink, host);
    flute_physics_row(s, sink);
    winds::end_framed_group();
    winds::vspace(8.0f);
    winds::begin_framed_group("flute_triggers");
    flute_register_triggers(s, sink, host);
    winds::end_framed_group();
}

void note_editor_tab(FluteEditorState& s, CommandSink& sink, Project& project, const winds::WindEditorHost& host) {
    static const winds::SequencerRowSpec kRow{"Flute Melodic Pattern Sequencer", "Flute Masterworks:",
                                              kFlutePhraseButtons, "flute.row."};
    const winds::RowClick click = winds::wind_sequencer_row(kRow, s.preview_playing);
    // The shared row gets the click first; only a phrase button it did not handle itself reaches
    // this branch.
    if (!winds::apply_row_action(s, click.action, sink, cmd::FluteAllNotesOff{}, project.modified) &&
        click.action == winds::RowAction::Phrase) {
        // The step is taken while the old phrase is still in `notes`, so Undo brings it back;
        // after the clear it would store an empty phrase.
        s.push_undo();
        if (click.phrase == 0) {
            s.load_first_masterwork();
        } else {
            s.notes.clear();
            winds::append_phrase(s.notes, s.next_note_id, kFlutePhrases[click.phrase].notes);
            s.status = {{std::string(kFlutePhrases[click.phrase].status), 2.5f}};
        }
        project.modified = true;
    }
    winds::vspace(8.0f);
    flute_note_grid(s, project.modified, sink, host);
}

}  // namespace

void send_flute_start_values(FluteEditorState& s, CommandSink& sink) {
    if (s.engine_started) return;
    s.engine_started = true;
    sink.send(cmd::FluteSetType{s.flute_type});
    sink.send(cmd::FluteSetMaterial{s.material});
    sink.send(cmd::FluteSetKeySystem{s.key_system});
    sink.send(cmd::FluteSetStyle{s.style});
    sink.send(cmd::FluteSetAirPressure{s.breath_pressure});
    sink.send(cmd::FluteSetJet{s.jet_distance, s.jet_angle});
    sink.send(cmd::FluteSetMasterLevel{s.master_level});
    sink.send(cmd::FluteSetEmbouchureResonance{s.embouchure_resonance_db});
    sink.send(cmd::FluteSetAttackChiff{s.attack_chiff});
    sink.send(cmd::FluteOverblow{s.overblow_on});
    sink.send(cmd::FluteFlutterTongue{s.flutter_on});
}

void flute_status_countdown(FluteEditorState& s, float dt) {
    if (!s.status) return;
    // A status of 2.0 seconds at 0.5 per call reads 1.5, 1.0, 0.5 and is removed by the fourth
    // call.
    s.status->second -= dt;
    if (s.status->second <= 0.0f) s.status.reset();
}

void flute_faceplate_step(FluteEditorState& s, bool held, Point2 centre, CommandSink& sink, double now) {
    std::optional<std::uint8_t> want;
    if (held) {
        if (s.faceplate_note_on) want = s.faceplate_note_key;  // a fingering change leaves the note alone
        else if (!s.breath_on) want = s.played_key();
    }
    // `want` is empty when nothing should sound, so letting go ends the slot's key. While the
    // press lasts, `want` equals the key already in the slot, so the note is not struck again on
    // each frame.
    const winds::SlotChange change = winds::step_note_slot(s.faceplate_note_on, s.faceplate_note_key, want);
    if (change.off) sink.send(cmd::FluteNoteOff{*change.off});
    if (change.on) {
        // The feedback shows the note with the overblown register, while the command below carries
        // the key without it.
        s.flash(s.fingering_note(), centre, now);
        sink.send(cmd::FluteNoteOn{*change.on, kFaceplateVelocity});
    }
}

void release_flute_view(FluteEditorState& s, CommandSink& sink) {
    s.hovered_key.reset();
    for (std::size_t k = 0; k < s.keys_pressed.size(); ++k) {
        // Only keys marked as pressed are opened; a key that is closed but not pressed keeps its
        // place in the fingering.
        if (!s.keys_pressed[k]) continue;
        s.keys_pressed[k] = false;
        s.keys_closed[k] = false;
    }
    if (s.view_note_on) {
        s.view_note_on = false;
        sink.send(cmd::FluteNoteOff{s.view_note_key});
    }
}

void release_flute_hands(FluteEditorState& s, CommandSink& sink) {
    // The time 0.0 never shows, because a release does not reach flash, the one place where this
    // step uses `now`.
    flute_faceplate_step(s, false, {}, sink, 0.0);
    flute_trigger_step(s, std::nullopt, sink, 0.0);
    release_flute_view(s, sink);
    if (s.breath_on) flute_blow_step(s, false, sink);
}

void flute_editor_toolbar(FluteEditorState& s, Project& project, const winds::WindEditorHost& host) {
    ImGui::AlignTextToFramePadding();
    winds::coloured_text(with_icon(kIconWind, "Universal Acoustic Flute Studio"), {130, 220, 235, 255}, true);
    ImGui::SameLine(0.0f, 20.0f);
    struct Tab {
        char32_t icon;
        const char* text;
        FluteEditorTab tab;
        const char* probe;
    };
    static constexpr Tab kTabs[] = {{kIconSliders, "Flute 3D Device & Embouchure", FluteEditorTab::Device, "flute.tab.device"},
                                    {kIconPianoKeys, "Note Editor", FluteEditorTab::NoteEditor, "flute.tab.notes"},
                                    {kIconGear, "Physical & Acoustic Matrix", FluteEditorTab::Matrix, "flute.tab.matrix"}};
    for (std::size_t i = 0; i < std::size(kTabs); ++i) {
        const std::string label = with_icon(kTabs[i].icon, kTabs[i].text);
        if (i > 0) winds::flow_same_line(ImGui::CalcTextSize(label.c_str()).x);
        // A new tab takes effect in this same frame: the Save Pattern test below and the switch in
        // show_flute_editor both read `view` afterwards.
        if (tab_label(label, s.view == kTabs[i].tab, kTabs[i].probe)) s.view = kTabs[i].tab;
    }
    if (s.view == FluteEditorTab::NoteEditor) {
        const std::string label = with_icon(kIconFloppy, "Save Pattern");
        // A button is wider than its text by the frame padding on both sides, which CalcTextSize
        // does not count.
        winds::flow_same_line(ImGui::CalcTextSize(label.c_str()).x + 2.0f * ImGui::GetStyle().FramePadding.x, 8.0f);
        ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(80, 220, 140, 255));
        const bool save = ImGui::Button(label.c_str());
        ImGui::PopStyleColor();
        probe_item("flute.save");
        if (ImGui::IsItemHovered()) {
            ImGui::BeginTooltip();
            ImGui::TextUnformatted("Save active flute pattern into Project pattern library and auto-save");
            ImGui::EndTooltip();
        }
        if (save) save_flute_phrase(s, project, host.write);
    }
    if (s.status) {
        // rfind from position 0 can match only at the start, so this is a prefix test; a failure
        // text worded otherwise would show in green with the check mark.
        const bool failed = s.status->first.rfind("Autosave failed", 0) == 0;
        const std::string label = with_icon(failed ? kIconWarning : kIconCheck, s.status->first);
        winds::flow_same_line(winds::text_width(label), 12.0f);
        ImGui::AlignTextToFramePadding();
        winds::coloured_text(label, failed ? Rgba{255, 110, 100, 255} : Rgba{100, 255, 160, 255});
        probe_item("flute.status");
    }
}

}  // namespace flute

void show_flute_editor(FluteEditorState& s, CommandSink& sink, Project& project, const winds::WindEditorHost& host) {
    const winds::FontScope fonts(host.fonts);
    flute::send_flute_start_values(s, sink);
    // Counted before the toolbar draws, so a text whose time has run out is already gone from this
    // frame.
    flute::flute_status_countdown(s, host.dt);
    ImGui::PushID("flute_editor");
    flute::flute_editor_toolbar(s, project, host);
    winds::vspace(6.0f);
    ImGui::Separator();
    winds::vspace(6.0f);
    // All three start as not drawn, and a tab sets only what it shows. On Device one of the first
    // two stays false, so changing between faceplate and 3D view releases the note of the one that
    // left.
    bool faceplate_drawn = false, view_drawn = false, triggers_drawn = false;
    switch (s.view) {
    case FluteEditorTab::Device:
        flute::device_tab(s, sink, host, faceplate_drawn, view_drawn);
        triggers_drawn = true;
        break;
    case FluteEditorTab::NoteEditor: flute::note_editor_tab(s, sink, project, host); break;
    case FluteEditorTab::Matrix: flute::flute_matrix_tab(s, sink, host.fonts); break;
    }
    // A control that was not drawn is not held: its note ends now.
    if (!faceplate_drawn) flute::flute_faceplate_step(s, false, {}, sink, host.now);
    if (!triggers_drawn) flute::flute_trigger_step(s, std::nullopt, sink, host.now);
    if (!view_drawn) flute::release_flute_view(s, sink);
    // This comes after the releases because a held note keeps the feedback on; once they have
    // cleared the flags, a strike older than 1.5 seconds ends in this frame.
    s.update_flash(host.now);
    ImGui::PopID();
}

}  // namespace lyrabox::ui
