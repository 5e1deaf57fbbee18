/*
 * Draws a wind editor's pattern row and turns a click into a RowClick for the caller, leaving the
 * editor's state untouched. Each button goes through one helper that measures it, places it in the
 * flow and registers a probe under the row's prefix. The phrase code is separate: the row reports
 * only an index, and append_phrase turns a phrase table into notes once the caller has picked one.
 */
#include "ui/winds/wind_sequencer_row.h"

#include <imgui.h>

#include <algorithm>
#include <string>

#include "ui/widgets/icons.h"
#include "ui/widgets/widget_probe.h"
#include "ui/winds/wind_layout.h"

namespace lyrabox::ui::winds {
namespace {

constexpr char32_t kIconPlay = 0xE3D0, kIconStop = 0xE46C, kIconUndo = 0xE038, kIconRedo = 0xE036,
                   kIconTrash = 0xE4A6;

float button_width(const std::string& label) {
    // Hidden "##" text is left out of the measurement, as ImGui leaves it out of the drawn label.
    return ImGui::CalcTextSize(label.c_str(), nullptr, true).x + 2.0f * ImGui::GetStyle().FramePadding.x;
}

// A button placed after the last item, on the next line when it does not fit.
bool flow_button(const std::string& label, std::string_view probe, float spacing = -1.0f, ImU32 fill = 0) {
    flow_same_line(button_width(label), spacing);
    // A fill of 0 means the theme's own colour; push and pop test the same condition, so the style
    // stack stays balanced.
    if (fill != 0) ImGui::PushStyleColor(ImGuiCol_Button, fill);
    const bool clicked = ImGui::Button(label.c_str());
    if (fill != 0) ImGui::PopStyleColor();
    probe_item(std::string(probe).c_str());
    return clicked;
}

}  // namespace

// Adds to whatever `notes` already holds, without clearing or sorting it. Clamping happens in int
// before narrowing to eight bits: a key of 10 becomes 21, and a duration of 12 with a minimum of
// 30 becomes 30.
void append_phrase(std::vector<Note>& notes, std::uint64_t& next_id, std::span<const PhraseNote> phrase,
                   std::uint32_t min_duration) {
    for (const PhraseNote& p : phrase) {
        Note n;
        n.id = next_id++;
        n.pitch = std::uint8_t(std::clamp<int>(p.key, 21, 108));
        n.start_tick = p.start;
        n.duration_tick = std::max(p.duration, min_duration);
        n.velocity = std::uint8_t(std::clamp<int>(p.velocity, 1, 127));
        n.selected = false;
        notes.push_back(n);
    }
}

RowClick wind_sequencer_row(const SequencerRowSpec& row, bool preview_playing) {
    RowClick click;
    const std::string prefix(row.probe_prefix);
    ImGui::AlignTextToFramePadding();
    coloured_text(row.heading, {235, 238, 245, 255}, true);
    const std::string preview = preview_playing ? with_icon(kIconStop, "Stop Preview") : with_icon(kIconPlay, "Play Preview");
    if (flow_button(preview, prefix + "preview", 16.0f,
                    preview_playing ? IM_COL32(150, 60, 60, 255) : IM_COL32(40, 110, 80, 255)))
        click.action = RowAction::TogglePreview;
    if (flow_button(with_icon(kIconUndo, "Undo"), prefix + "undo")) click.action = RowAction::Undo;
    if (flow_button(with_icon(kIconRedo, "Redo"), prefix + "redo")) click.action = RowAction::Redo;
    if (flow_button(with_icon(kIconTrash, "Clear Notes"), prefix + "clear")) click.action = RowAction::Clear;
    flow_same_line(text_width(row.library_label), 16.0f);
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(row.library_label.data(), row.library_label.data() + row.library_label.size());
    for (std::size_t i = 0; i < row.phrases.size(); ++i) {
        const PhraseButton& b = row.phrases[i];
        // The index goes into the ImGui ID, so two phrases with the same icon and text remain
        // separate buttons.
        ImGui::PushID(int(i));
        // Probe names count from 1 while click.phrase counts from 0: the first button is "phrase1"
        // and reports 0.
        const bool clicked = flow_button(glyph(b.icon) + std::string(b.text), prefix + "phrase" + std::to_string(i + 1));
        ImGui::PopID();
        if (clicked) {
            click.action = RowAction::Phrase;
            click.phrase = i;
        }
    }
    return click;
}

}  // namespace lyrabox::ui::winds
