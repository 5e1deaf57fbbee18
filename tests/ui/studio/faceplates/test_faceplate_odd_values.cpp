// A studio parameter that is not finite (NaN, or infinite either way) must never crash the
// faceplate's painting: every faceplate painted with such values, shapes and all, into ImGui's
// draw list.
#include <gtest/gtest.h>

#include <imgui.h>

#include <cmath>
#include <limits>

#include "../studio_fixture.h"
#include "common/imgui_headless.h"
#include "ui/paint/shapes.h"
#include "ui/studio/faceplates/faceplate_painter.h"

namespace {

using namespace studiotest;

TEST(FaceplateOddValues, NonFiniteParametersPaintWithoutCrashing) {
    testkit::HeadlessImGui gui;
    const Rect2 plate{0.0f, 0.0f, 1280.0f, 720.0f};
    const float odd[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity(), 1e30f, -1e30f};
    for (int k = 0; k < 13; ++k) {
        const auto kind = static_cast<StudioKind>(k);
        for (float v : odd) {
            TypedSink sink;
            StudioState st = new_studio_state(sink, kind, 0.0);
            for (float& p : st.params) p = v;
            ShapeList out;
            FaceplateInput in;
            in.pointer = Point2{640.0f, 360.0f};
            in.layer_hovered = true;
            bool finite = true;
            gui.frame([&] {
                paint_studio_faceplate(out, nullptr, plate, in, kind, sink, studio_skin(kind, 0), st, 1.0);
                ImDrawList* dl = ImGui::GetForegroundDrawList();
                paint_shapes(out, dl);
                // Nothing but finite points reaches the draw list.
                for (const ImDrawVert& vtx : dl->VtxBuffer)
                    finite = finite && std::isfinite(vtx.pos.x) && std::isfinite(vtx.pos.y);
            });
            EXPECT_TRUE(finite) << variant_name(kind) << " " << v;
            // And the faceplate itself places every shape at a finite place: such a value shows
            // at an end of its control.
            for (const Shape& sh : out.shapes) {
                bool placed = std::isfinite(sh.rect.x0) && std::isfinite(sh.rect.y0) && std::isfinite(sh.rect.x1) &&
                              std::isfinite(sh.rect.y1) && std::isfinite(sh.radius) && std::isfinite(sh.rounding);
                for (const Point2& q : sh.points) placed = placed && std::isfinite(q.x) && std::isfinite(q.y);
                EXPECT_TRUE(placed) << variant_name(kind) << " " << v << " " << sh.tag;
            }
        }
    }
}

}  // namespace
