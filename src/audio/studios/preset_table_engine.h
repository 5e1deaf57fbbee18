// The table-driven half of a studio engine: values, presets, sustain with its pending note-offs,
// and the activity meter.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "audio/studios/studio_engine.h"

namespace lyrabox {

// An engine over a static parameter table of `Params` rows and a preset table of `Presets` rows.
// The derived engine supplies stop_all_voices() and release_note(), plus note_on, render_frame and
// macro_knobs, and may widen any operation.
template <std::size_t Params, std::size_t Presets>
class PresetTableEngine : public StudioEngine {
public:
    static constexpr std::size_t param_count = Params;
    static constexpr std::size_t preset_rows = Presets;

    std::span<const ParamSpec> param_specs() const override { return specs_; }
    std::span<const float> params() const override { return values_; }

    // A value that is not finite is ignored: one bad number must not silence the engine.
    void set_param(std::size_t index, float value) override { (void)store_param(index, value); }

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
        const auto& v = presets_[index].values;
        return std::vector<float>(v.begin(), v.begin() + Params);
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
        if (!on) pending_.drain([this](std::uint8_t n) { release_note(n); });
    }

    float activity_level() const override { return std::min(meter_, 1.0f); }

    // Not part of the interface: for tests.
    bool sustain() const { return sustain_; }
    std::size_t pending_note_off_count() const { return pending_.size(); }

protected:
    PresetTableEngine(std::span<const ParamSpec, Params> specs, std::span<const StudioPreset, Presets> presets)
        : specs_(specs), presets_(presets) {
        std::copy_n(presets_[0].values.begin(), Params, values_.begin());
    }

    // set_param's storing step; true when the value was stored.
    bool store_param(std::size_t index, float value) {
        if (index >= Params || !std::isfinite(value)) return false;
        values_[index] = value;
        return true;
    }

    virtual void stop_all_voices() = 0;
    virtual void release_note(std::uint8_t note) = 0;

    // render_frame of an engine that renders its voices in blocks: a block of one frame.
    StereoFrame block_frame(float sample_rate) {
        StereoFrame f;
        render_block(sample_rate, &f.left, &f.right, 1);
        return f;
    }

    StereoFrame finish_frame(float left, float right) {
        meter_ = next_activity_meter(meter_, {left, right});
        return {left, right};
    }

    // finish_frame for a sum that may have overflowed: a non-finite sum never reaches the mix.
    StereoFrame finish_finite_frame(float left, float right) {
        if (!std::isfinite(left) || !std::isfinite(right)) left = right = 0.0f;
        return finish_frame(left, right);
    }

    std::span<const ParamSpec, Params> specs_;
    std::span<const StudioPreset, Presets> presets_;
    std::array<float, Params> values_{};
    std::size_t current_preset_ = 0;
    bool sustain_ = false;
    PendingNoteOffs pending_;
    float meter_ = 0.0f;
};

// Macro knob list from up to four pairs.
inline MacroKnobs make_macro_knobs(std::initializer_list<MacroKnob> knobs) {
    MacroKnobs m;
    for (const auto& k : knobs) {
        if (m.count == m.knobs.size()) break;
        m.knobs[m.count++] = k;
    }
    return m;
}

}  // namespace lyrabox
