/*
 * Draws the transport toolbar and, beside or under it, an oscilloscope of the audio output.
 * show_resonance_scope lays out the row, takes a snapshot of the ring buffer under its mutex and
 * hands that copy to draw_scope, so painting goes on without the lock. The trace and the RMS
 * figure read the same 256 points of the copy.
 */
#include "ui/shell/transport_row.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "ui/shell/studio_app.h"
#include "ui/shell/transport_toolbar.h"
#include "ui/widgets/widget_probe.h"

namespace lyrabox::ui {

std::array<float, ScopeBuffer::kSize> try_copy_scope(ScopeBuffer* scope) {
    std::array<float, ScopeBuffer::kSize> out{};
    if (!scope || !scope->mutex.try_lock()) return out;
    // The oldest sample sits at write_index, so counting from there unrolls the ring: with 1024
    // slots and write_index 1000, i = 24 wraps to slot 0.
    for (std::size_t i = 0; i < ScopeBuffer::kSize; ++i)
        out[i] = scope->samples[(scope->write_index + i) % ScopeBuffer::kSize];
    scope->mutex.unlock();
    return out;
}

float scope_rms(const std::array<float, ScopeBuffer::kSize>& s) {
    double sum = 0.0;
    for (std::size_t i = 0; i < 256; ++i) sum += double(s[i * 4]) * double(s[i * 4]);
    return float(std::sqrt(sum / 256.0));
}

float scope_y(float sample, float top, float bottom) {
    const float mid = (top + bottom) * 0.5f;
    const float y = mid - sample * 0.44f * (bottom - top);
    // Has to come before the clamp, which would let NaN through; such a sample is drawn on the
    // middle line instead.
    if (!std::isfinite(y)) return mid;
    return std::clamp(y, top + 2.0f, bottom - 2.0f);
}

void draw_scope(ImDrawList* dl, float x0, float y0, float x1, float y1,
                const std::array<float, ScopeBuffer::kSize>& samples, ImFont* mono) {
    dl->PushClipRect(ImVec2(x0, y0), ImVec2(x1, y1), true);
    dl->AddRectFilled(ImVec2(x0, y0), ImVec2(x1, y1), IM_COL32(18, 22, 28, 255), 6.0f);
    dl->AddRect(ImVec2(x0, y0), ImVec2(x1, y1), IM_COL32(38, 48, 62, 255), 6.0f, 0, 1.0f);
    const float mid = (y0 + y1) * 0.5f;
    dl->AddLine(ImVec2(x0, mid), ImVec2(x1, mid), IM_COL32(60, 80, 100, 60), 1.0f);
    const float width = x1 - x0;
    // In a box narrower than 256 px the points stay 1 px apart, and those past the right edge pile
    // up on it.
    const float step = std::max(width / 256.0f, 1.0f);
    ImVec2 pts[256];
    for (int i = 0; i < 256; ++i)
        pts[i] = ImVec2(x0 + std::min(float(i) * step, width), scope_y(samples[std::size_t(i) * 4], y0, y1));
    dl->AddPolyline(pts, 256, IM_COL32(0, 220, 255, 255), ImDrawFlags_None, 1.8f);
    char rms[32];
    std::snprintf(rms, sizeof rms, "RMS %.2f", double(scope_rms(samples)));
    ImFont* f = mono ? mono : ImGui::GetFont();
    const float size = 10.0f;
    const ImVec2 ts = f->CalcTextSizeA(size, FLT_MAX, 0.0f, rms);
    dl->AddText(f, size, ImVec2(x1 - 8.0f - ts.x, y0 + 8.0f), IM_COL32(120, 160, 190, 255), rms);
    dl->AddText(f, size, ImVec2(x0 + 8.0f, y0 + 8.0f), IM_COL32(100, 140, 170, 255), "ACOUSTIC RESONANCE OSCILLOSCOPE");
    dl->PopClipRect();
}

void show_resonance_scope(StudioApp& app) {
    const float row = ImGui::GetContentRegionAvail().x;
    ImGui::BeginGroup();
    show_transport_bar(app, row);
    // Closing the group makes the whole toolbar the last item, and that is what the width test
    // below measures.
    ImGui::EndGroup();
    // Beside the toolbar while there is room for it, else on a line of its own below.
    if (row - ImGui::GetItemRectSize().x - 8.0f >= kMinScopeWidth) ImGui::SameLine(0.0f, 8.0f);
    const ImVec2 p = ImGui::GetCursorScreenPos();
    const float w = std::max(1.0f, ImGui::GetContentRegionAvail().x);
    ImGui::Dummy(ImVec2(w, 65.0f));
    probe_item("scope");
    const auto samples = try_copy_scope(app.audio.scope.get());
    draw_scope(ImGui::GetWindowDrawList(), p.x, p.y, p.x + w, p.y + 65.0f, samples, app.mono_font());
}

}  // namespace lyrabox::ui
