// The first row of the central panel: the transport toolbar and the output oscilloscope.
#pragma once

#include <array>
#include <cstddef>

#include "audio/scope_buffer.h"

struct ImDrawList;
struct ImFont;

namespace lyrabox::ui {

class StudioApp;

// The row: the transport toolbar, 8 px, then the 65 px oscilloscope over the rest of the width
// (below the toolbar, across the whole width, when that rest is too narrow).
void show_resonance_scope(StudioApp& app);

// The last 1024 output samples, oldest first, taken only if the lock is free at once; zeros
// otherwise (the audio thread is writing), so the GUI never waits.
std::array<float, ScopeBuffer::kSize> try_copy_scope(ScopeBuffer* scope);

// RMS of every fourth sample (the 256 points the trace draws).
float scope_rms(const std::array<float, ScopeBuffer::kSize>& samples);

// The trace point of sample s in a box from top to bottom: 44 % of the height per unit, kept
// 2 px inside the box.
float scope_y(float sample, float top, float bottom);

// Paints the oscilloscope into the rectangle [x0, x1] x [y0, y1].
void draw_scope(ImDrawList* dl, float x0, float y0, float x1, float y1,
                const std::array<float, ScopeBuffer::kSize>& samples, ImFont* mono);

}  // namespace lyrabox::ui
