/*
 * Draws the Solar 42 editor's toolbar, sequencer panel and factory preset panel with ImGui, and
 * carries out what their buttons ask for. The drawing functions run each frame, read the shared
 * editor state and call the action functions when a control is pressed. Actions that change notes
 * store an undo snapshot first and then mark the project modified. Choosing a factory preset
 * copies its values into the editor state and sends the engine a command. Saving turns the notes
 * into a project pattern, runs the saver and leaves a timed message in the state for the toolbar
 * to show.
 */
#include "ui/solar42/toolbar.h"

#include <imgui.h>

#include <algorithm>
#include <string>

#include "audio/solar42_effects.h"
#include "ui/widgets/icons.h"
#include "ui/widgets/row_widgets.h"
#include "ui/widgets/widget_probe.h"

namespace lyrabox::ui {
namespace {

std::vector<Note> make_notes(std::initializer_list<Note> list) { return std::vector<Note>(list); }

Note note(std::uint64_t id, std::uint32_t start, std::uint32_t length, std::uint8_t pitch, std::uint8_t velocity) {
    Note n;
    n.id = id;
    n.start_tick = start;
    n.duration_tick = length;
    n.pitch = pitch;
    n.velocity = velocity;
    return n;
}

// Eight notes of 480 ticks laid end to end fill the 3840-tick loop exactly. The velocity climbs by
// 3 a note, from 95 to 116.
std::vector<Note> deep_space_pentatonic() {
    static constexpr std::uint8_t kPitches[8] = {57, 60, 62, 64, 67, 69, 72, 74};
    std::vector<Note> out;
    for (int i = 0; i < 8; ++i)
        out.push_back(note(10 + std::uint64_t(i), 480u * std::uint32_t(i), 480, kPitches[i], std::uint8_t(95 + 3 * i)));
    return out;
}

// The notes start 480 ticks apart but last 400, which leaves an 80-tick gap after each.
std::vector<Note> soviet_polivoks_arp() {
    static constexpr std::uint8_t kPitches[8] = {55, 58, 62, 65, 67, 70, 74, 72};
    std::vector<Note> out;
    for (int i = 0; i < 8; ++i) out.push_back(note(20 + std::uint64_t(i), 480u * std::uint32_t(i), 400, kPitches[i], 110));
    return out;
}

// The chord builds up and ends together: each start and length add up to 3840, as in 480 + 3360
// and 960 + 2880.
std::vector<Note> microtonal_cluster() {
    return make_notes({note(30, 0, 3840, 50, 110), note(31, 0, 3840, 57, 100), note(32, 480, 3360, 62, 105),
                       note(33, 960, 2880, 66, 90)});
}

}  // namespace

const std::array<Solar42PresetValues, 5> kSolar42Presets = {{
    {"Deep Space Drone", 1, 0.85f, 0.88f, std::nullopt, 0.55f, 650.0f, 0.35f, 680.0f, 0.35f},
    {"Soviet Polivoks Scream", 2, 0.35f, 0.75f, std::nullopt, 0.45f, 1400.0f, 0.88f, 1400.0f, 0.88f},
    {"Cosmic Shimmer Cathedral", 0, 0.92f, 0.85f, 0.65f, 0.65f, 2200.0f, 0.25f, 2200.0f, 0.25f},
    {"Subharmonic Microtonal Glitch", 4, std::nullopt, std::nullopt, std::nullopt, 0.4f, 1800.0f, 0.6f, std::nullopt,
     std::nullopt},
    {"Solaris Ambient Atmosphere", 3, 0.3f, 0.65f, std::nullopt, 0.45f, 850.0f, std::nullopt, 920.0f, std::nullopt},
}};

// Each row holds a function and not the notes, so a fresh list is built whenever the pattern is
// loaded.
const std::array<Solar42GenerativePattern, 3> kSolar42GenerativePatterns = {{
    {0xE652, "Deep Space Pentatonic", deep_space_pentatonic},
    {0xE0F2, "Soviet Polivoks Arp", soviet_polivoks_arp},
    {0xE802, "Microtonal Cluster", microtonal_cluster},
}};

void choose_solar42_factory_preset(Solar42EditorState& ed, std::uint8_t index, CommandSink& sink) {
    // An index past the table changes nothing and sends nothing.
    if (index >= kSolar42Presets.size()) return;
    const Solar42PresetValues& p = kSolar42Presets[index];
    ed.factory_preset = index;
    ed.cartridge = p.cartridge;
    auto take = [](float& field, const std::optional<float>& v) {
        if (v) field = *v;
    };
    take(ed.fx_param_x, p.fx_x);
    take(ed.fx_param_y, p.fx_y);
    take(ed.fx_param_z, p.fx_z);
    take(ed.fx_mix, p.fx_mix);
    take(ed.filter_cutoff[0], p.cutoff_left);
    take(ed.filter_resonance[0], p.resonance_left);
    take(ed.filter_cutoff[1], p.cutoff_right);
    take(ed.filter_resonance[1], p.resonance_right);
    // The command carries the index alone, so reordering the preset table also changes which
    // number a name sends.
    sink.send(cmd::Solar42LoadPreset{index});
}

void load_solar42_generative_pattern(Solar42EditorState& ed, const Solar42GenerativePattern& pattern, Project& project) {
    // The snapshot has to be taken before the notes are replaced, or undo would bring back the new
    // pattern.
    ed.push_undo();
    ed.notes = pattern.notes();
    project.modified = true;
}

void clear_solar42_notes(Solar42EditorState& ed, Project& project) {
    ed.push_undo();
    ed.notes.clear();
    project.modified = true;
}

void toggle_solar42_preview(Solar42EditorState& ed) {
    // Only stopping rewinds the loop; starting leaves the position as it is.
    if (ed.preview_playing) ed.loop_position = 0;
    ed.preview_playing = !ed.preview_playing;
}

void save_solar42_pattern(Solar42EditorState& ed, Project& project, const ProjectSaver& save) {
    // The id is made from the patterns already in the pool, so it has to be chosen before the clip
    // is added.
    const std::string id = new_pattern_id(project.solar42_patterns, "pat_solar42_");
    NoteClip clip;
    clip.name = std::string(kSolar42PatternName);
    clip.notes = ed.notes;
    clip.next_id = 1;
    // The next free id is one above the largest in use: notes 10 to 17 give 18, and an empty
    // pattern keeps 1.
    for (const Note& n : clip.notes) clip.next_id = std::max(clip.next_id, n.id + 1);
    project.solar42_patterns[id] = std::move(clip);
    project.active_pattern_id = id;
    project.modified = true;
    // The clip and the active id are already in the project here, so a saver that writes the
    // project includes them. Without a saver the call counts as a failed save and shows the
    // fallback message.
    const std::optional<std::string> error = save ? save() : std::optional<std::string>("Autosave failed");
    if (error) {
        project.modified = true;
        ed.status = {{*error, kSolar42StatusSeconds}};
        ed.status_is_error = true;
    } else {
        project.modified = false;
        ed.status = {{std::string(kSolar42SavedText), kSolar42StatusSeconds}};
        ed.status_is_error = false;
        // Only a successful write clears the mark for an unsaved take; after a failure it stays as
        // it was.
        ed.take_unsaved = false;
    }
}

void solar42_editor_toolbar(Solar42EditorState& ed, Project& project, const ProjectSaver& save, const ViewFonts& fonts) {
    // The right edge is measured before anything is drawn, while the cursor is still at the start
    // of the row. The wrapping and the right-aligned group below both use this screen position.
    const float right = ImGui::GetCursorScreenPos().x + ImGui::GetContentRegionAvail().x;
    face_text(with_icon(0xE652, "ELTA Music SOLAR 42 Ambient Machine"), fonts.get(18.0f), {255, 185, 60, 255});
    probe_item("solar42.title");

    static constexpr std::array<std::pair<char32_t, const char*>, 3> kPages = {
        {{0xE432, "Synth Device 3D"}, {0xE9C8, "Note Editor"}, {0xE270, "Parameters & Modes"}}};
    for (std::size_t i = 0; i < kPages.size(); ++i) {
        const std::string label = with_icon(kPages[i].first, kPages[i].second);
        same_line_or_wrap(chip_width(label), i == 0 ? 20.0f : ImGui::GetStyle().ItemSpacing.x, right);
        if (chip(label, ed.view == i)) ed.view = std::uint8_t(i);
        probe_item(("solar42.tab." + std::to_string(i)).c_str());
    }
    // The save button belongs to the note editor page, which is index 1 in `kPages`.
    if (ed.view == 1) {
        const std::string label = with_icon(0xE248, "Save Pattern");
        same_line_or_wrap(button_width(label), 8.0f, right);
        if (coloured_button(label, {60, 220, 120, 255})) save_solar42_pattern(ed, project, save);
        probe_item("solar42.save");
        item_tooltip("Save current ambient pattern into the project pattern pool and auto-save");
    }
    // Saving above may have just set the message, so it can appear in the same frame as the click.
    if (ed.status) {
        const std::string& text = ed.status->first;
        same_line_or_wrap(ImGui::CalcTextSize(text.c_str()).x, 8.0f, right);
        ImGui::AlignTextToFramePadding();
        ImGui::PushStyleColor(ImGuiCol_Text, ed.status_is_error ? IM_COL32(255, 100, 100, 255) : IM_COL32(80, 240, 140, 255));
        ImGui::TextUnformatted(text.c_str());
        ImGui::PopStyleColor();
        probe_item("solar42.status");
    }

    // The picture switch and the preset name, at the right end of the row.
    const std::string preset = "Preset: " + std::string(kSolar42Presets[std::min<std::size_t>(ed.factory_preset, 4)].name);
    const ImGuiStyle& style = ImGui::GetStyle();
    // The group's width has to be known before it is drawn. It adds up the checkbox square, its
    // inner gap and label, a one-pixel separator with item spacing on both sides, and the preset
    // text. Changing what the group contains means changing this sum.
    const float group = ImGui::GetFrameHeight() + style.ItemInnerSpacing.x + ImGui::CalcTextSize("Faceplate Visual").x +
                        2.0f * style.ItemSpacing.x + 1.0f + ImGui::CalcTextSize(preset.c_str()).x;
    const float x = ImGui::GetItemRectMax().x + 16.0f;
    // With the right edge at 1200, the last item ending at 600 and a group of 300, the gap is 300
    // and the group starts at 900. If it would not fit with a 16-pixel gap, SameLine is skipped
    // and the group falls to the next line.
    if (x + group <= right) ImGui::SameLine(0.0f, std::max(16.0f, right - group - ImGui::GetItemRectMax().x));
    ImGui::BeginGroup();
    ImGui::Checkbox("Faceplate Visual", &ed.show_photo);
    probe_item("solar42.photo");
    vseparator(1.0f);
    ImGui::AlignTextToFramePadding();
    ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(240, 180, 80, 255));
    ImGui::TextUnformatted(preset.c_str());
    ImGui::PopStyleColor();
    probe_item("solar42.preset_name");
    ImGui::EndGroup();
}

void solar42_sequencer_panel(Solar42EditorState& ed, Project& project, const ViewFonts& fonts) {
    const float right = ImGui::GetCursorScreenPos().x + ImGui::GetContentRegionAvail().x;
    face_text("Ambient Note & Cloud Sequencer", fonts.get(14.0f, true), {235, 230, 220, 255});
    vspace(16.0f - ImGui::GetStyle().ItemSpacing.y);
    // The label and the colour are both chosen from this copy, so the button looks consistent in
    // the frame in which it is pressed.
    const bool playing = ed.preview_playing;
    const std::string play = playing ? with_icon(0xE46C, "Stop Preview") : with_icon(0xE3D0, "Play Preview");
    if (coloured_button(play, playing ? Rgba{255, 120, 110, 255} : Rgba{120, 230, 150, 255})) toggle_solar42_preview(ed);
    probe_item("solar42.preview");
    ImGui::SameLine();
    if (ImGui::Button(with_icon(0xE4A6, "Clear Notes").c_str())) clear_solar42_notes(ed, project);
    probe_item("solar42.clear");
    const char* label = "Ambient Generative Patterns:";
    same_line_or_wrap(ImGui::CalcTextSize(label).x, 24.0f, right);
    face_text(label, nullptr, {190, 186, 178, 255});
    for (std::size_t i = 0; i < kSolar42GenerativePatterns.size(); ++i) {
        const Solar42GenerativePattern& g = kSolar42GenerativePatterns[i];
        const std::string text = with_icon(g.icon, std::string(g.name));
        same_line_or_wrap(button_width(text), ImGui::GetStyle().ItemSpacing.x, right);
        if (ImGui::Button(text.c_str())) load_solar42_generative_pattern(ed, g, project);
        probe_item(("solar42.generative." + std::to_string(i)).c_str());
    }
}

void solar42_factory_presets_panel(Solar42EditorState& ed, CommandSink& sink, const ViewFonts& fonts) {
    const float right = ImGui::GetCursorScreenPos().x + ImGui::GetContentRegionAvail().x;
    ImGui::AlignTextToFramePadding();
    face_text("FACTORY PRESETS:", fonts.get(12.0f, true), {255, 200, 80, 255});
    for (std::size_t i = 0; i < kSolar42Presets.size(); ++i) {
        const std::string name(kSolar42Presets[i].name);
        same_line_or_wrap(chip_width(name), ImGui::GetStyle().ItemSpacing.x, right);
        // Choosing a preset also sets the cartridge, so the combo drawn further down shows the new
        // one in the same frame.
        if (chip(name, ed.factory_preset == i)) choose_solar42_factory_preset(ed, std::uint8_t(i), sink);
        probe_item(("solar42.preset." + std::to_string(i)).c_str());
    }
    const float combo = 190.0f;
    // The label and the combo are measured together so that they wrap to a new line as a pair.
    same_line_or_wrap(ImGui::CalcTextSize("CARTRIDGE:").x + combo + ImGui::GetStyle().ItemSpacing.x, 16.0f, right);
    face_text("CARTRIDGE:", fonts.get(12.0f, true), {120, 210, 240, 255});
    ImGui::SameLine();
    ImGui::SetNextItemWidth(combo);
    // A cartridge number past the table shows the last name and does not read outside the array.
    const char* current = kSolar42CartridgeNames[std::min<std::size_t>(ed.cartridge, kSolar42CartridgeCount - 1)];
    if (ImGui::BeginCombo("##solar42_cartridge", current)) {
        for (int c = 0; c < kSolar42CartridgeCount; ++c) {
            if (ImGui::Selectable(kSolar42CartridgeNames[std::size_t(c)], ed.cartridge == c)) ed.cartridge = std::uint8_t(c);
            probe_item(("solar42.cartridge." + std::to_string(c)).c_str());
        }
        ImGui::EndCombo();
    }
    probe_item("solar42.cartridge");
}

}  // namespace lyrabox::ui
