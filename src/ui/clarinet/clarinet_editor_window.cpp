/*
 * Runs the clarinet editor for one frame: show_clarinet_editor sends the engine its start values
 * once, moves the breath and status timers on, then draws the toolbar and the chosen page.
 * Everything works on one ClarinetEditorState, and what should sound leaves as commands through
 * the sink. Notes held by the faceplate, the triggers or the 3D view are tied to drawing: after
 * the page, the controls that were not drawn are stepped as released. The timers must run first,
 * as the pages use the same frame time.
 */
#include "ui/clarinet/clarinet_editor_window.h"

#include <imgui.h>

#include <algorithm>
#include <string>

#include "ui/clarinet/clarinet_faceplate_picture.h"
#include "ui/clarinet/clarinet_matrix_page.h"
#include "ui/clarinet/clarinet_note_grid.h"
#include "ui/clarinet/clarinet_panels.h"
#include "ui/clarinet/clarinet_pattern_save.h"
#include "ui/clarinet/clarinet_phrases.h"
#include "ui/clarinet/clarinet_view3d.h"
#include "ui/widgets/icons.h"
#include "ui/widgets/widget_probe.h"
#include "ui/winds/faceplate.h"
#include "ui/winds/hold_to_play.h"
#include "ui/winds/wind_layout.h"
#include "ui/winds/wind_sequencer_row.h"
#include "ui/winds/wind_view3d.h"

namespace lyrabox::ui {
namespace clarinet {
namespace {

constexpr char32_t kIconWind = 0xE5D2, kIconSliders = 0xE432, kIconPianoKeys = 0xE9C8, kIconGear = 0xE270,
                   kIconFloppy = 0xE248, kIconCheck = 0xE182, kIconWarning = 0xE4E0;
constexpr std::uint8_t kFaceplateVelocity = 100;
// The pressure the air falls back to after a blow, equal to the start value of air_target.
constexpr float kRestPressure = 0.85f;

bool tab_label(const std::string& label, bool selected, const char* probe) {
    // Selectable takes the whole remaining width when given zero, which would keep the tabs from
    // sitting side by side, so the measured text width is passed.
    const ImVec2 size(ImGui::CalcTextSize(label.c_str(), nullptr, true).x, 0.0f);
    const bool clicked = ImGui::Selectable(label.c_str(), selected, ImGuiSelectableFlags_None, size);
    probe_item(probe);
    return clicked;
}

void load_faceplate(ClarinetEditorState& s, const winds::WindEditorHost& host) {
    // The page calls this on each draw; a texture already held ends it here, so the picture is not
    // loaded again.
    if (s.faceplate_texture) return;
    s.faceplate_texture = winds::load_faceplate_texture(kFaceplateFile, clarinet_faceplate_image, host);
}

void faceplate_picture(ClarinetEditorState& s, CommandSink& sink, const winds::WindEditorHost& host) {
    const winds::ViewInput in =
        winds::wind_view_area("clarinet.faceplate", winds::kFaceplateMinWidth, winds::kFaceplateHeight);
    const ClarinetViewMaterial& theme = clarinet_view_material(s.view_material);
    const winds::FaceplateLook look{theme.colours[0], theme.colours[2], {45, 52, 65, 255}, "Clarinet Hardware Faceplate"};
    paint_shapes(winds::faceplate_shapes(in.area, look, s.faceplate_texture), ImGui::GetWindowDrawList(), host.fonts);
    // The ring of a struck note starts from the middle of the picture, wherever the press landed.
    const Point2 c{(in.area.x0 + in.area.x1) * 0.5f, (in.area.y0 + in.area.y1) * 0.5f};
    clarinet_faceplate_step(s, in.primary_held, c, sink);
}

void keywork_page(ClarinetEditorState& s, CommandSink& sink, const winds::WindEditorHost& host, float dt,
                  bool& faceplate_drawn, bool& view_drawn) {
    load_faceplate(s, host);
    clarinet_view_bar(s);
    winds::vspace(4.0f);
    // Just one of the two pictures is drawn, and its flag tells show_clarinet_editor to leave that
    // control's note alone and end the other's.
    if (!s.show_faceplate) {
        show_clarinet_view(s, sink, host, dt);
        view_drawn = true;
    } else {
        faceplate_picture(s, sink, host);
        faceplate_drawn = true;
    }
    winds::vspace(10.0f);
    winds::begin_framed_group("clarinet_breath");
    clarinet_breath_heading();
    winds::vspace(6.0f);
    clarinet_breath_row(s, sink, host);
    winds::vspace(8.0f);
    ImGui::Separator();
    winds::vspace(4.0f);
    clarinet_tone_row(s, sink);
    winds::end_framed_group();
    winds::vspace(8.0f);
    winds::begin_framed_group("clarinet_triggers");
    clarinet_register_triggers(s, sink);
    winds::end_framed_group();
}

void note_editor_page(ClarinetEditorState& s, CommandSink& sink, Project& project, const winds::WindEditorHost& host) {
    static const winds::SequencerRowSpec kRow{"Clarinet Melodic Pattern Sequencer", "Clarinet Masterworks:",
                                              kClarinetPhraseButtons, "clarinet.row."};
    const winds::RowClick click = winds::wind_sequencer_row(kRow, s.preview_playing);
    // The shared row handler gets the click first; only a phrase button it did not handle is dealt
    // with here.
    if (!winds::apply_row_action(s, click.action, sink, cmd::ClarinetAllNotesOff{}, project.modified) &&
        click.action == winds::RowAction::Phrase) {
        // The old phrase must be stored before the clear, or undo could not bring it back.
        s.push_undo();
        s.notes.clear();
        winds::append_phrase(s.notes, s.next_note_id, kClarinetPhrases[click.phrase].notes);
        project.modified = true;
    }
    winds::vspace(8.0f);
    clarinet_note_grid(s, project.modified, sink, host);
}

}  // namespace

void send_clarinet_start_values(ClarinetEditorState& s, CommandSink& sink) {
    if (s.engine_started) return;
    // Setting the flag makes later calls return at once, so these values do not overwrite what the
    // controls send afterwards.
    s.engine_started = true;
    sink.send(cmd::ClarinetSetInstrument{s.family});
    sink.send(cmd::ClarinetSetKeySystem{s.key_system});
    sink.send(cmd::ClarinetSetStyle{s.style});
    sink.send(cmd::ClarinetSetNasalFormant{s.nasal_formant});
    sink.send(cmd::ClarinetSetReedStiffness{s.reed_stiffness});
    sink.send(cmd::ClarinetSetAttackChatter{s.attack_chatter});
    sink.send(cmd::ClarinetSetMasterLevel{s.master_level});
    sink.send(cmd::ClarinetRegisterKey{s.register_key_open});
    sink.send(cmd::ClarinetBreath{0.0f, s.breath_on});
}

// Returns the seconds since the last drawn frame, between 0 and 0.1. A clock that stands still or
// runs back gives 0, and three seconds away gives 0.1, so nothing jumps on return. The new time is
// stored in either case.
float clarinet_frame_time(ClarinetEditorState& s, double now) {
    const double dt = now - s.last_frame;
    s.last_frame = now;
    if (!(dt > 0.0)) return 0.0f;
    return float(std::min(dt, 0.1));
}

void clarinet_breath_glide(ClarinetEditorState& s, float dt, CommandSink& sink) {
    float rate = 6.0f;
    if (s.breath_on) {
        rate = 14.0f;
        s.air_target = 1.0f;
    } else if (s.air_target > kRestPressure) {
        // Only a target above rest is pulled down; a lower one stays as it was set.
        s.air_target = kRestPressure;
    }
    // Covers a share of the remaining distance: blowing from 0.85 with a dt of 0.016 gives 14 *
    // 0.016 = 0.224, so the pressure becomes about 0.884. The cap at 1 prevents overshoot, since a
    // dt of 0.1 would give 1.4.
    s.air_pressure += (s.air_target - s.air_pressure) * std::min(rate * dt, 1.0f);
    sink.send(cmd::ClarinetSetAirPressure{s.air_pressure});
}

void clarinet_status_countdown(ClarinetEditorState& s, float dt) {
    if (!s.status) return;
    s.status->second -= dt;
    if (s.status->second <= 0.0f) s.status.reset();
}

// Turns the held state into the wanted key and lets step_note_slot compare it with the sounding
// one. No wanted key ends the note. While the breath is on, a press starts nothing, but a note
// already held goes on.
void clarinet_faceplate_step(ClarinetEditorState& s, bool held, Point2 centre, CommandSink& sink) {
    std::optional<std::uint8_t> want;
    if (held) {
        if (s.faceplate_note_on) want = s.faceplate_note_key;  // a fingering change leaves the note alone
        else if (!s.breath_on) want = s.played_key();
    }
    const winds::SlotChange change = winds::step_note_slot(s.faceplate_note_on, s.faceplate_note_key, want);
    // The old note ends before a new one starts.
    if (change.off) sink.send(cmd::ClarinetNoteOff{*change.off});
    if (change.on) {
        // The ring takes its colour from the fingered note, register key included, while the
        // engine gets the played key without it.
        s.ripple(s.fingering_note(), centre);
        sink.send(cmd::ClarinetNoteOn{*change.on, kFaceplateVelocity});
    }
}

// Lets go of everything the editor's own controls hold. The breath goes last and is stepped only
// if it is on.
void release_clarinet_hands(ClarinetEditorState& s, CommandSink& sink) {
    clarinet_faceplate_step(s, false, {}, sink);
    clarinet_trigger_step(s, std::nullopt, sink);
    release_clarinet_view(s, sink);
    if (s.breath_on) clarinet_blow_step(s, false, sink);
}

void clarinet_editor_toolbar(ClarinetEditorState& s, Project& project, const winds::WindEditorHost& host) {
    ImGui::AlignTextToFramePadding();
    winds::coloured_text(with_icon(kIconWind, "Universal Acoustic Clarinet Studio"), {220, 160, 90, 255}, true);
    ImGui::SameLine(0.0f, 20.0f);
    struct Tab {
        char32_t icon;
        const char* text;
        ClarinetEditorTab tab;
        const char* probe;
    };
    static constexpr Tab kTabs[] = {
        {kIconSliders, "Clarinet 3D Device & Keywork", ClarinetEditorTab::Keywork, "clarinet.tab.keywork"},
        {kIconPianoKeys, "Note Editor", ClarinetEditorTab::NoteEditor, "clarinet.tab.notes"},
        {kIconGear, "Physical & Acoustic Matrix", ClarinetEditorTab::Matrix, "clarinet.tab.matrix"}};
    for (std::size_t i = 0; i < std::size(kTabs); ++i) {
        const std::string label = with_icon(kTabs[i].icon, kTabs[i].text);
        if (i > 0) winds::flow_same_line(ImGui::CalcTextSize(label.c_str()).x);
        // The tab changes before the page is chosen, so the new page and its Save button appear in
        // the same frame.
        if (tab_label(label, s.view == kTabs[i].tab, kTabs[i].probe)) s.view = kTabs[i].tab;
    }
    if (s.view == ClarinetEditorTab::NoteEditor) {
        const std::string label = with_icon(kIconFloppy, "Save Pattern");
        winds::flow_same_line(ImGui::CalcTextSize(label.c_str()).x + 2.0f * ImGui::GetStyle().FramePadding.x, 8.0f);
        ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(80, 220, 140, 255));
        ImFont* bold = winds::bold_font();
        // There may be no bold font, so push and pop share the same condition to stay paired.
        if (bold) ImGui::PushFont(bold);
        // The click is kept until the end because the probe and the hover test must directly
        // follow the button, while it is still the last item.
        const bool save = ImGui::Button(label.c_str());
        if (bold) ImGui::PopFont();
        ImGui::PopStyleColor();
        probe_item("clarinet.save");
        if (ImGui::IsItemHovered()) {
            ImGui::BeginTooltip();
            ImGui::TextUnformatted("Save active clarinet pattern into Project pattern library and auto-save");
            ImGui::EndTooltip();
        }
        if (save) save_clarinet_phrase(s, project, host.write);
    }
    if (s.status) {
        // rfind from position 0 is a "starts with" test: failure is recognised by these opening
        // words alone, so the message and this text must change together.
        const bool failed = s.status->first.rfind("Autosave failed", 0) == 0;
        const std::string label = with_icon(failed ? kIconWarning : kIconCheck, s.status->first);
        winds::flow_same_line(winds::text_width(label), 12.0f);
        ImGui::AlignTextToFramePadding();
        winds::coloured_text(label, failed ? Rgba{255, 110, 100, 255} : Rgba{100, 255, 160, 255}, true);
        probe_item("clarinet.status");
    }
}

}  // namespace clarinet

void show_clarinet_editor(ClarinetEditorState& s, Project& project, CommandSink& sink, const winds::WindEditorHost& host) {
    const winds::FontScope fonts(host.fonts);
    clarinet::send_clarinet_start_values(s, sink);
    // Rings struck while the editor was away have had their time.
    if (host.now - s.last_frame > clarinet::kRippleSeconds) s.ripples.clear();
    // Must come after the ring check above, because it overwrites last_frame.
    const float dt = clarinet::clarinet_frame_time(s, host.now);
    clarinet::clarinet_breath_glide(s, dt, sink);
    clarinet::clarinet_status_countdown(s, dt);
    ImGui::PushID("clarinet_editor");
    clarinet::clarinet_editor_toolbar(s, project, host);
    winds::vspace(6.0f);
    ImGui::Separator();
    winds::vspace(6.0f);
    // These start false on every frame, so a page has to report a control as drawn for its note to
    // go on.
    bool faceplate_drawn = false, view_drawn = false, triggers_drawn = false;
    switch (s.view) {
    case ClarinetEditorTab::Keywork:
        clarinet::keywork_page(s, sink, host, dt, faceplate_drawn, view_drawn);
        triggers_drawn = true;
        break;
    case ClarinetEditorTab::NoteEditor: clarinet::note_editor_page(s, sink, project, host); break;
    default: clarinet::clarinet_matrix_page(s, sink, host.fonts); break;
    }
    // A control that was not drawn is not held: its note ends now.
    if (!faceplate_drawn) clarinet::clarinet_faceplate_step(s, false, {}, sink);
    if (!triggers_drawn) clarinet::clarinet_trigger_step(s, std::nullopt, sink);
    if (!view_drawn) {
        clarinet::release_clarinet_view(s, sink);
        // Without the view on screen the rings still have to age, so they do not reappear frozen
        // later.
        winds::age_ripples(s.ripples, dt);
    }
    // The breath controls are on the keywork page, so leaving it ends a blow that could not be
    // released there.
    if (s.view != ClarinetEditorTab::Keywork && s.breath_on) clarinet::clarinet_blow_step(s, false, sink);
    ImGui::PopID();
}

}  // namespace lyrabox::ui
