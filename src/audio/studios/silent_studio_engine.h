// A studio engine that holds no parameters or presets and renders silence: the
// placeholder of a studio slot whose engine is not built yet.
#pragma once

#include "audio/studios/studio_engine.h"

namespace lyrabox {

class SilentStudioEngine final : public StudioEngine {
 public:
  std::span<const ParamSpec> param_specs() const override { return {}; }
  std::span<const float> params() const override { return {}; }
  void set_param(std::size_t, float) override {}
  std::size_t preset_count() const override { return 0; }
  std::string preset_name(std::size_t) const override { return {}; }
  std::string_view preset_category(std::size_t) const override { return {}; }
  void load_preset(std::size_t) override {}
  std::size_t current_preset() const override { return 0; }
  std::optional<std::vector<float>> preset_values(std::size_t) const override { return std::nullopt; }
  std::vector<float> default_values() const override { return {}; }
  void note_on(std::uint8_t, std::uint8_t) override {}
  void note_off(std::uint8_t) override {}
  void all_notes_off() override {}
  void set_sustain(bool) override {}
  StereoFrame render_frame(float) override { return {}; }
  float activity_level() const override { return 0.0f; }
  MacroKnobs macro_knobs() const override { return {}; }
};

}  // namespace lyrabox
