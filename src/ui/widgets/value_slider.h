// The program's sliders: the toolkit's horizontal slider, with its value text drawn again above
// the grab in an outline of the opposite brightness, so every character reads wherever the grab
// sits (a bright grab under light text hides the characters it covers otherwise).
#pragma once

#include <imgui.h>

#include <optional>
#include <string>

#include "ui/paint/geometry.h"

namespace lyrabox::ui {

struct SliderLook {
    // The value filled in from the left edge in this colour, under the text.
    std::optional<Rgba> fill;
};

// As ImGui::SliderFloat / ImGui::SliderInt (label, format and flags alike); true when the value
// changed. An empty format draws no value text.
bool slider_float(const char* label, float* v, float lo, float hi, const char* format = "%.3f",
                  ImGuiSliderFlags flags = 0, const SliderLook& look = {});
bool slider_int(const char* label, int* v, int lo, int hi, const char* format = "%d", ImGuiSliderFlags flags = 0,
                const SliderLook& look = {});

// The outline colour for text of colour `text`: dark behind light text, light behind dark.
Rgba outline_for(Rgba text);

// The value text a slider shows for `v` with `format`, as the toolkit writes it.
std::string slider_text(float v, const char* format);
std::string slider_text(int v, const char* format);

}  // namespace lyrabox::ui
