// Shared table, preset, sustain and meter handling for the voice-pool studio engines.
#pragma once

#include <algorithm>
#include <cmath>
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "audio/studios/studio_engine.h"

namespace lyrabox {

// Implements the table-driven half of StudioEngine over a static parameter table and preset
// table: values, presets, the sustain pedal's pending note-offs and the activity meter. A derived
// engine supplies its voices through stop_all_voices() and release_note(), plus note_on,
// render_frame and macro_knobs.
template <std::size_t Params, std::size_t Presets>
class TableStudio : public StudioEngine {
    static_assert(Params <= kMaxStudioParams);

public:
    static constexpr std::size_t param_count = Params;
    static constexpr std::size_t preset_table_size = Presets;

    std::span<const ParamSpec> param_specs() const override { return specs_; }
    std::span<const float> params() const override { return values_; }

    void set_param(std::size_t index, float value) override {
        if (index < Params) values_[index] = value;
    }

    std::size_t preset_count() const override { return Presets; }

    std::string preset_name(std::size_t index) const override {
        return index < Presets ? std::string(presets_[index].name) : std::string();
    }

    std::string_view preset_category(std::size_t index) const override {
        return index < Presets ? presets_[index].category : std::string_view();
    }

    void load_preset(std::size_t index) override {
        if (index >= Presets) return;
        std::copy_n(presets_[index].values.begin(), Params, values_.begin());
        current_preset_ = index;
        stop_all_voices();
        pending_.clear();
    }

    std::size_t current_preset() const override { return current_preset_; }

    std::optional<std::vector<float>> preset_values(std::size_t index) const override {
        if (index >= Presets) return std::nullopt;
        const auto& vals = presets_[index].values;
        return std::vector<float>(vals.begin(), vals.begin() + Params);
    }

    std::vector<float> default_values() const override { return *preset_values(0); }

    void note_off(std::uint8_t note) override {
        if (sustain_)
            pending_.push(note);
        else
            release_note(note);
    }

    void all_notes_off() override {
        stop_all_voices();
        pending_.clear();
    }

    void set_sustain(bool on) override {
        sustain_ = on;
        if (!on) pending_.drain([this](std::uint8_t n) { note_off(n); });
    }

    float activity_level() const override { return std::min(meter_, 1.0f); }

    // Not part of the interface: for tests and diagnostics.
    bool sustain() const { return sustain_; }
    std::size_t pending_note_off_count() const { return pending_.size(); }

protected:
    TableStudio(std::span<const ParamSpec, Params> specs, std::span<const StudioPreset, Presets> presets)
        : specs_(specs), presets_(presets) {
        std::copy_n(presets_[0].values.begin(), Params, values_.begin());
    }

    // Every voice inactive at once, without a release phase.
    virtual void stop_all_voices() = 0;
    // The engine's release of every active voice on `note`.
    virtual void release_note(std::uint8_t note) = 0;

    float v(std::size_t i) const { return values_[i]; }

    static MacroKnobs knobs(std::initializer_list<MacroKnob> list) {
        MacroKnobs m;
        for (const MacroKnob& k : list)
            if (m.count < m.knobs.size()) m.knobs[m.count++] = k;
        return m;
    }

    // The meter step at the end of a frame; returns `out`. A non-finite frame (a bad value in a
    // stateless stage after the voices) is replaced by silence.
    StereoFrame finish(StereoFrame metered, StereoFrame out) {
        if (!std::isfinite(out.left) || !std::isfinite(out.right)) metered = out = StereoFrame{};
        meter_ = next_activity_meter(meter_, metered);
        return out;
    }

    std::span<const ParamSpec, Params> specs_;
    std::span<const StudioPreset, Presets> presets_;
    std::array<float, Params> values_{};
    std::size_t current_preset_ = 0;
    bool sustain_ = false;
    PendingNoteOffs pending_;
    float meter_ = 0.0f;
};

}  // namespace lyrabox
