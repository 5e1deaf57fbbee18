// A studio engine for engine tests: logs the calls it gets and renders a frame
// chosen by the test.
#pragma once

#include <string>
#include <vector>

#include "audio/studios/studio_engine.h"

namespace enginetest {

// Control calls are written to the log as text, while queries answer with empty or zero values, so
// a test sees exactly which calls the engine forwarded and in what order.
class ScriptedStudio final : public lyrabox::StudioEngine {
 public:
  // Borrowed, not owned: the vector must outlive its use here. Queries and render_frame write
  // nothing to it.
  std::vector<std::string>* log = nullptr;  // when set, every call appends a line
  lyrabox::StereoFrame output;              // what render_frame returns
  lyrabox::StereoFrame output_once;         // returned once instead, when set
  // Must be set together with output_once, which is ignored while this is false.
  bool once_pending = false;
  std::size_t frames = 0;
  std::size_t all_notes_off_calls = 0;

  void note(const std::string& line) {
    if (log) log->push_back(line);
  }

  std::span<const lyrabox::ParamSpec> param_specs() const override { return {}; }
  std::span<const float> params() const override { return {}; }
  // std::to_string prints floats with six decimals, so set_param(2, 0.5f) logs "set_param 2
  // 0.500000".
  void set_param(std::size_t i, float v) override { note("set_param " + std::to_string(i) + " " + std::to_string(v)); }
  std::size_t preset_count() const override { return 0; }
  std::string preset_name(std::size_t) const override { return {}; }
  std::string_view preset_category(std::size_t) const override { return {}; }
  void load_preset(std::size_t i) override { note("load_preset " + std::to_string(i)); }
  std::size_t current_preset() const override { return 0; }
  std::optional<std::vector<float>> preset_values(std::size_t) const override { return std::nullopt; }
  std::vector<float> default_values() const override { return {}; }
  // The bytes are promoted to int, so note 60 is logged as "60", not as a character.
  void note_on(std::uint8_t n, std::uint8_t v) override { note("note_on " + std::to_string(n) + " " + std::to_string(v)); }
  void note_off(std::uint8_t n) override { note("note_off " + std::to_string(n)); }
  void all_notes_off() override {
    ++all_notes_off_calls;
    note("all_notes_off");
  }
  void set_sustain(bool on) override { note(std::string("set_sustain ") + (on ? "1" : "0")); }
  void aux_control(float v) override { note("aux_control " + std::to_string(v)); }
  // Counts frames even without a log. The flag is cleared before returning, so the frame after the
  // one-shot is output again.
  lyrabox::StereoFrame render_frame(float) override {
    ++frames;
    if (once_pending) {
      once_pending = false;
      return output_once;
    }
    return output;
  }
  float activity_level() const override { return 0.0f; }
  lyrabox::MacroKnobs macro_knobs() const override { return {}; }
};

}  // namespace enginetest
