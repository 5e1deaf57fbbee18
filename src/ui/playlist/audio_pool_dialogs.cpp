/*
 * Draws the bodies of the colour, reorder, rename and audio editor dialogs and holds the audio
 * pool operations behind them. The first three change the project at the click and save it at
 * once. The editor is split in two: show_audio_editor draws from a view, keeps slider values in
 * the screen state and raises request flags, and apply_audio_editor then carries those out on the
 * pool item. Dialogs find their sample by id at the moment of the change, so a sample that is gone
 * leaves the pool as it was. The pool's vector order is the display order, and order_idx mirrors
 * it.
 */
#include "ui/playlist/audio_pool_dialogs.h"

#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "ui/playlist/picker_browser.h"
#include "ui/playlist/playlist_style.h"
#include "ui/widgets/icons.h"
#include "ui/widgets/value_slider.h"
#include "ui/widgets/widget_probe.h"

namespace lyrabox::ui {
namespace {

constexpr char32_t kSaveIcon = 0xE248;
constexpr char32_t kNormalizeIcon = 0xE2DE;

// ImGui adds ItemSpacing.y after the dummy, so that much is taken off first: with a spacing of 4,
// space(8) makes a dummy 4 high and the cursor moves on by 8. A px below the spacing still moves
// it by the spacing.
void space(float px) { ImGui::Dummy(ImVec2(0.0f, std::max(px - ImGui::GetStyle().ItemSpacing.y, 0.0f))); }

ImU32 col(ColorRgb c) { return IM_COL32(c.r, c.g, c.b, 255); }

void bold_text(const PickerEnv& env, const std::string& s, float px = 13.0f) {
    PickerFont font(env, px, true);
    ImGui::TextUnformatted(s.c_str());
}

void grey_text(const std::string& s) {
    ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(160, 160, 160, 255));
    // A wrap position of 0 wraps at the right edge of the window's content, so long file paths run
    // onto further lines.
    ImGui::PushTextWrapPos(0.0f);
    ImGui::TextUnformatted(s.c_str());
    ImGui::PopTextWrapPos();
    ImGui::PopStyleColor();
}

// A button in the confirm style: bold black text on (100,230,140), a fixed size.
bool confirm_button(const PickerEnv& env, const std::string& label, ImVec2 size, bool enabled = true) {
    PickerFont font(env, 13.0f, true);
    ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(0, 0, 0, 255));
    // When disabled, the hover and active colours equal the fill, so the button shows no reaction,
    // and the click is masked out below.
    const ImU32 fill = enabled ? IM_COL32(100, 230, 140, 255) : IM_COL32(100, 100, 100, 255);
    ImGui::PushStyleColor(ImGuiCol_Button, fill);
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, enabled ? IM_COL32(130, 240, 165, 255) : fill);
    ImGui::PushStyleColor(ImGuiCol_ButtonActive, enabled ? IM_COL32(80, 205, 120, 255) : fill);
    const bool clicked = ImGui::Button(label.c_str(), size) && enabled;
    ImGui::PopStyleColor(4);
    return clicked;
}

// A slider whose value is written back clamped to its range and rounded to its step every time it
// is drawn.
void step_slider(const char* id, float& v, float lo, float hi, float step, const char* format) {
    ImGui::SetNextItemWidth(-1.0f);
    slider_float(id, &v, lo, hi, format);
    // This has to come before the rounding and clamp, since std::clamp hands a NaN straight back.
    if (!std::isfinite(v)) v = lo;
    // A step of 0 means no rounding. The clamp comes after because rounding can overshoot: with hi
    // 1.236 and step 0.01, 1.236 rounds to 1.24 and is brought back to 1.236.
    if (step > 0.0f) v = std::round(v / step) * step;
    // std::clamp requires lo <= hi, so an upper bound below lo is raised to lo.
    v = std::clamp(v, lo, std::max(lo, hi));
}

}  // namespace

// ---- Pool operations ----

void renumber_pool(std::vector<AudioSampleItem>& pool) {
    // Restores the rule that order_idx equals the position in the vector; whatever reorders the
    // pool here ends with this call.
    for (std::size_t i = 0; i < pool.size(); ++i) pool[i].order_idx = i;
}

// The sort is stable, so samples with equal names keep their relative order. Names compare by
// character code, which puts "Zap" before "kick".
void sort_pool_by_name(std::vector<AudioSampleItem>& pool) {
    std::stable_sort(pool.begin(), pool.end(),
                     [](const AudioSampleItem& a, const AudioSampleItem& b) { return a.name < b.name; });
    renumber_pool(pool);
}

void sort_pool_by_duration(std::vector<AudioSampleItem>& pool) {
    std::stable_sort(pool.begin(), pool.end(), [](const AudioSampleItem& a, const AudioSampleItem& b) {
        return a.duration_secs < b.duration_secs;
    });
    renumber_pool(pool);
}

// Index `to` is the item's final position, counted after the removal: moving 0 to 2 in A B C D
// gives B C D, then B C A D. Both indices must lie inside the pool, otherwise nothing changes and
// the result is false; an empty pool therefore refuses every move.
bool move_pool_item(std::vector<AudioSampleItem>& pool, std::size_t from, std::size_t to) {
    if (from >= pool.size() || to >= pool.size()) return false;
    AudioSampleItem item = std::move(pool[from]);
    pool.erase(pool.begin() + std::ptrdiff_t(from));
    pool.insert(pool.begin() + std::ptrdiff_t(to), std::move(item));
    renumber_pool(pool);
    return true;
}

bool normalize_peaks(std::vector<float>& peaks) {
    float m = 0.0f;
    for (float p : peaks)
        if (p > m) m = p;  // false for NaN
    // No peaks, none above zero, or an infinite one: there is no usable divisor, so the peaks stay
    // as they are.
    if (!(m > 0.0f) || !std::isfinite(m)) return false;
    bool changed = false;
    for (float& p : peaks) {
        const float q = p / m;
        // Written as a negated equality so that a NaN, which equals nothing, counts as a change.
        changed = changed || !(q == p);
        p = q;
    }
    return changed;
}

// Returns the first match, or null if there is none. The pointer goes into the vector, so don't
// keep it across an insert, erase or sort of the pool.
AudioSampleItem* find_sample(Project& p, const std::string& id) {
    for (AudioSampleItem& s : p.audio_pool)
        if (s.id == id) return &s;
    return nullptr;
}

// ---- Colour and reorder ----

void show_color_dialog(const PickerEnv& env, bool& open, const std::optional<std::string>& target, Project& p) {
    ImGui::TextUnformatted("Select a palette color:");
    space(4.0f);
    for (std::size_t i = 0; i < SAMPLE_COLOR_PALETTE.size(); ++i) {
        const NamedColor& c = SAMPLE_COLOR_PALETTE[i];
        ImGui::PushID(int(i));
        ImGui::AlignTextToFramePadding();
        // Centres the 16-pixel swatch in the row: a frame height of 20 gives a pad of 2.
        const float pad = (ImGui::GetFrameHeight() - 16.0f) * 0.5f;
        // The position must be read before the dummy, which reserves the space and moves the
        // cursor on.
        const ImVec2 at = ImGui::GetCursorScreenPos();
        ImGui::Dummy(ImVec2(16.0f, ImGui::GetFrameHeight()));
        ImGui::GetWindowDrawList()->AddRectFilled(ImVec2(at.x, at.y + pad), ImVec2(at.x + 16.0f, at.y + pad + 16.0f),
                                                  IM_COL32(c.r, c.g, c.b, 255), 3.0f);
        ImGui::SameLine();
        if (ImGui::Button(std::string(c.name).c_str(), ImVec2(std::max(ImGui::GetContentRegionAvail().x, 60.0f), 0.0f))) {
            if (target)
                if (AudioSampleItem* item = find_sample(p, *target)) {
                    item->color_rgb = {c.r, c.g, c.b};
                    env.saver.save(p);
                }
            // A pick closes the dialog even when no sample matched the target.
            open = false;
        }
        probe_item(("color." + std::to_string(i)).c_str());
        ImGui::PopID();
    }
    space(6.0f);
    if (ImGui::Button("Cancel")) open = false;
    probe_item("color.cancel");
}

void show_reorder_dialog(const PickerEnv& env, Project& p, bool& open) {
    bold_text(env, "Change sample order in the audio pool:");
    grey_text("Order indices are preserved live when new patterns/samples are added.");
    space(6.0f);
    if (ImGui::Button("Sort A-Z")) {
        sort_pool_by_name(p.audio_pool);
        env.saver.save(p);
    }
    probe_item("reorder.sort_name");
    ImGui::SameLine();
    if (ImGui::Button("Sort Duration")) {
        sort_pool_by_duration(p.audio_pool);
        env.saver.save(p);
    }
    probe_item("reorder.sort_duration");
    ImGui::SameLine();
    if (ImGui::Button("Reset Order")) {
        renumber_pool(p.audio_pool);
        env.saver.save(p);
    }
    probe_item("reorder.reset");
    space(6.0f);
    ImGui::Separator();
    space(4.0f);

    // Holds the clicked move until the list is drawn. Reordering inside the loop would shift items
    // under the `item` reference and the row indices.
    std::optional<std::pair<std::size_t, std::size_t>> move;
    // The list grows with the pool between 24 and 240 pixels and scrolls beyond that. With 23 per
    // frame and spacing, a row counts 28: three rows give 84, nine would give 252 and are held at
    // 240.
    const float list_h = std::min(240.0f, std::max(float(p.audio_pool.size()) * (ImGui::GetFrameHeightWithSpacing() + 5.0f), 24.0f));
    ImGui::BeginChild("##reorder_list", ImVec2(0.0f, list_h), false);
    const std::size_t n = p.audio_pool.size();
    for (std::size_t i = 0; i < n; ++i) {
        const AudioSampleItem& item = p.audio_pool[i];
        ImGui::PushID(int(i));
        ImGui::AlignTextToFramePadding();
        ImGui::TextUnformatted((std::to_string(i + 1) + ".").c_str());
        ImGui::SameLine();
        const ImVec2 at = ImGui::GetCursorScreenPos();
        const float pad = (ImGui::GetFrameHeight() - 14.0f) * 0.5f;
        ImGui::Dummy(ImVec2(8.0f, ImGui::GetFrameHeight()));
        ImGui::GetWindowDrawList()->AddRectFilled(ImVec2(at.x, at.y + pad), ImVec2(at.x + 8.0f, at.y + pad + 14.0f),
                                                  col(item.color_rgb), 2.0f);
        ImGui::SameLine();
        // Width kept free for the two arrow buttons, so that the name is shortened before it runs
        // under them.
        const float buttons = 2.0f * (ImGui::GetFrameHeight() + 4.0f);
        {
            // The enclosing block ends this font object's life before the arrow buttons are drawn.
            PickerFont font(env, 13.0f, true);
            const std::string name = fit_text(item.name, std::max(ImGui::GetContentRegionAvail().x - buttons - 8.0f, 10.0f),
                                              ImGui::GetFontSize());
            ImGui::TextUnformatted(name.c_str());
        }
        const float bw = ImGui::GetFrameHeight();
        const float right = ImGui::GetWindowContentRegionMax().x;
        if (i > 0) {
            // Leaves room for the down button even on the last row, which has none, so the arrows
            // stay in columns. With right 300, button width 20 and spacing 8, up starts at 252 and
            // down at 280.
            ImGui::SameLine(right - 2.0f * bw - ImGui::GetStyle().ItemSpacing.x);
            if (ImGui::Button("\xE2\x96\xB2", ImVec2(bw, 0.0f))) move = {{i, i - 1}};
            probe_item(("reorder.up." + std::to_string(i)).c_str());
        }
        if (i + 1 < n) {
            ImGui::SameLine(right - bw);
            if (ImGui::Button("\xE2\x96\xBC", ImVec2(bw, 0.0f))) move = {{i, i + 1}};
            probe_item(("reorder.down." + std::to_string(i)).c_str());
        }
        ImGui::Separator();
        ImGui::PopID();
    }
    ImGui::EndChild();
    // Saves only if the move went through.
    if (move && move_pool_item(p.audio_pool, move->first, move->second)) env.saver.save(p);
    space(8.0f);
    if (ImGui::Button("Done")) open = false;
    probe_item("reorder.done");
}

// ---- Rename and audio editor ----

void show_rename_dialog(const PickerEnv& env, bool& open, const std::optional<std::string>& target, std::string& text,
                        Project& p) {
    ImGui::TextUnformatted("Enter new name for the sample:");
    ImGui::SetNextItemWidth(-1.0f);
    // Edits the caller's string directly, so the typed text lasts from frame to frame and reaches
    // the sample only through Save.
    ImGui::InputText("##rename_text", &text);
    probe_item("rename.text");
    space(8.0f);
    if (ImGui::Button("Save", ImVec2(80.0f, 0.0f))) {
        if (target)
            if (AudioSampleItem* item = find_sample(p, *target)) {
                item->name = text;
                env.saver.save(p);
            }
        open = false;
    }
    probe_item("rename.save");
    ImGui::SameLine();
    if (ImGui::Button("Cancel", ImVec2(80.0f, 0.0f))) open = false;
    probe_item("rename.cancel");
}

AudioEditorView audio_editor_view(const AudioSampleItem& s) {
    // The values are matched by position, so this order must follow that of AudioEditorView.
    return {s.name, s.file_path, s.duration_secs, s.sample_rate, s.bit_depth, s.waveform_peaks, s.color_rgb};
}

std::string audio_editor_file_line(const AudioEditorView& item) {
    // 48 bytes hold any float in this format: the largest has 39 digits before the point, and with
    // sign, point, two decimals and terminator that makes 44.
    char seconds[48];
    std::snprintf(seconds, sizeof seconds, "%.2f", double(item.duration_secs));
    return "File: " + item.file_path + " | " + seconds + "s | " + std::to_string(item.sample_rate) + "Hz | " +
           std::to_string(item.bit_depth) + "-bit";
}

void paint_editor_waveform(ShapeList& out, const Rect2& box, const AudioEditorView& item, float trim_start,
                           float trim_end) {
    out.rect(box, rgb(14, 16, 22), 4.0f, "editor.wave_box");
    out.rect_outline(box, rgb(60, 60, 60), 1.0f, 4.0f, "editor.wave_outline");
    const float w = box.width(), mid = (box.y0 + box.y1) * 0.5f;
    const Rgba c = rgb(item.color_rgb.r, item.color_rgb.g, item.color_rgb.b);
    if (!item.waveform_peaks.empty()) {
        const float n = float(item.waveform_peaks.size());
        // Bars fill their share of the width up to 3 pixels: 100 peaks over 260 pixels give 2.6,
        // while fewer peaks leave gaps.
        const float thickness = std::min(w / n, 3.0f);
        for (std::size_t i = 0; i < item.waveform_peaks.size(); ++i) {
            const float peak = item.waveform_peaks[i];
            // A NaN peak counts as 0, and the minimum of 2 keeps silent stretches visible as a
            // thin band. A peak of 1 reaches 26 pixels either side of the middle.
            const float a = std::max((peak == peak ? peak : 0.0f) * 26.0f, 2.0f);
            // The half step centres each bar in its slot: 100 peaks over 200 pixels put the first
            // at 1 and the last at 199.
            const float x = box.x0 + (float(i) + 0.5f) * w / n;
            out.line({x, mid - a}, {x, mid + a}, c, thickness, "editor.peak");
        }
    }
    // The floor avoids dividing by zero for an empty sample. For 2 seconds over 400 pixels, a trim
    // start of 0.5 lands 100 pixels in.
    const float d = std::max(item.duration_secs, 0.1f);
    const float xs = box.x0 + trim_start / d * w, xe = box.x0 + trim_end / d * w;
    out.line({xs, box.y0}, {xs, box.y1}, rgb(100, 240, 150), 2.0f, "editor.trim_start");
    out.line({xe, box.y0}, {xe, box.y1}, rgb(240, 100, 100), 2.0f, "editor.trim_end");
}

void show_audio_editor(const PickerEnv& env, const AudioEditorView& item, PlaylistScreenState& s,
                       AudioEditorRequests& req) {
    bold_text(env, "Editing: " + item.name, 14.0f);
    grey_text(audio_editor_file_line(item));
    space(6.0f);
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const float w = std::max(ImGui::GetContentRegionAvail().x, 10.0f);
    ImGui::Dummy(ImVec2(w, 65.0f));
    ShapeList wave;
    // Bars for peaks above 1.25 would be taller than the 65-pixel box, and the clip cuts them off
    // at its edge.
    wave.push_clip({at.x, at.y, at.x + w, at.y + 65.0f});
    // Painted before the sliders run, so a dragged trim marker follows one frame later.
    paint_editor_waveform(wave, {at.x, at.y, at.x + w, at.y + 65.0f}, item, s.editor_trim_start, s.editor_trim_end);
    wave.pop_clip();
    paint_shapes(wave, ImGui::GetWindowDrawList(), env.fonts);
    space(8.0f);

    const float label_w = 122.0f;
    auto row = [&](const char* label) {
        ImGui::AlignTextToFramePadding();
        ImGui::TextUnformatted(label);
        ImGui::SameLine(label_w);
    };
    const float d = std::max(item.duration_secs, 0.0f);
    row("Trim Start (s):");
    step_slider("##trim_start", s.editor_trim_start, 0.0f, d, 0.01f, "%.2f");
    probe_item("editor.trim_start");
    row("Trim End (s):");
    step_slider("##trim_end", s.editor_trim_end, 0.0f, d, 0.01f, "%.2f");
    probe_item("editor.trim_end");
    row("Volume Gain (dB):");
    step_slider("##gain", s.editor_gain_db, -12.0f, 12.0f, 0.0f, "%.1f dB");
    row("Pitch Shift (st):");
    ImGui::SetNextItemWidth(-1.0f);
    slider_int("##pitch", &s.editor_pitch_st, -12, 12, "%d st");
    // Keeps the stored pitch in range whatever value it held before the slider was drawn.
    s.editor_pitch_st = std::clamp(s.editor_pitch_st, -12, 12);
    ImGui::Checkbox("Reverse Audio", &s.editor_reverse);
    probe_item("editor.reverse");
    ImGui::SameLine();
    ImGui::Checkbox("Loop Mode", &s.editor_loop);
    ImGui::SameLine();
    // The item is only a view here, so the click is recorded for apply_audio_editor. This function
    // sets the flags but never clears them: pass a fresh request object each frame, or the action
    // repeats.
    if (ImGui::Button(with_icon(kNormalizeIcon, "Normalize").c_str())) req.normalize = true;
    probe_item("editor.normalize");

    space(10.0f);
    ImGui::Separator();
    space(4.0f);
    if (confirm_button(env, with_icon(kSaveIcon, "Save Edits"), ImVec2(120.0f, 28.0f))) req.save = true;
    probe_item("editor.save");
    ImGui::SameLine();
    if (ImGui::Button("Cancel", ImVec2(0.0f, 28.0f))) s.audio_editor_open = false;
    probe_item("editor.cancel");
}

void apply_audio_editor(const AudioEditorRequests& req, PlaylistScreenState& s, Project& p,
                        const PlaylistSaver& saver) {
    // No target, or an id no longer in the pool, drops the requests and leaves the editor open.
    AudioSampleItem* item = s.audio_editor_target ? find_sample(p, *s.audio_editor_target) : nullptr;
    if (!item) return;
    // Runs ahead of the save, so if both flags are set the normalized peaks are part of what is
    // saved. On its own it only marks the project as modified.
    if (req.normalize && normalize_peaks(item->waveform_peaks)) p.modified = true;
    if (req.save) {
        // The new length is the trimmed span, at least 0.1 seconds: 0.5 to 2.0 gives 1.5, and an
        // end at or before the start gives 0.1.
        item->duration_secs = std::max(s.editor_trim_end - s.editor_trim_start, 0.1f);
        if (s.editor_reverse) std::reverse(item->waveform_peaks.begin(), item->waveform_peaks.end());
        saver.save(p);
        s.audio_editor_open = false;
        set_picker_status(s, "Audio edits saved!", 2.5f);
    }
}

}  // namespace lyrabox::ui
