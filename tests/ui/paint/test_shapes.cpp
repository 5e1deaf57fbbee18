/*
 * Checks a shape list in two stages: first as plain data, looked up by tag, kind and text with no
 * ImGui context, then painted inside a headless ImGui frame. The painting tests record the draw
 * list's sizes after Begin and compare them after paint_shapes, so what the window itself drew is
 * not counted.
 */
#include <gtest/gtest.h>
#include <imgui.h>

#include "common/imgui_headless.h"
#include "ui/paint/shapes.h"

using namespace lyrabox::ui;

TEST(ShapeList, QueriesFindTaggedShapesAndTexts) {
    ShapeList list;
    list.rect({0, 0, 10, 10}, rgb(50, 55, 60), 0.0f, "clip:1");
    list.text({2, 2}, "%s Bass", rgb(255, 255, 255), 0.0f, "clip:1.label");
    list.rect({10, 0, 20, 10}, rgb(1, 2, 3), 0.0f, "clip:2");
    list.line({0, 0}, {5, 5}, rgb(9, 9, 9));

    ASSERT_NE(list.find("clip:2"), nullptr);
    EXPECT_EQ(list.find("clip:2")->colour, rgb(1, 2, 3));
    EXPECT_EQ(list.find("clip:3"), nullptr);
    // The prefix takes in the exact tag as well as longer ones: "clip:1" and "clip:1.label" make
    // two, while "clip:2" and the untagged line stay out.
    EXPECT_EQ(list.with_tag_prefix("clip:1").size(), 2u);
    EXPECT_EQ(list.of_kind(ShapeKind::Rect).size(), 2u);
    EXPECT_TRUE(list.has_text("%s Bass"));
}

// Every kind reaches the draw list, clips stay balanced even when a view forgets a pop, and text
// is drawn as it is (a "%s" in a name is not a format).
TEST(ShapeList, PaintsEveryKindOntoTheDrawList) {
    testkit::HeadlessImGui gui;
    ShapeList list;
    list.push_clip({0, 0, 400, 300});
    list.rect({1, 1, 20, 20}, rgb(10, 20, 30), 3.0f);
    list.rect_outline({1, 1, 20, 20}, rgb(10, 20, 30), 2.0f);
    list.gradient({0, 0, 50, 50}, rgb(0, 0, 0), rgb(255, 255, 255));
    list.line({0, 0}, {10, 10}, rgb(1, 1, 1));
    list.polyline({{0, 0}, {5, 9}, {10, 0}}, rgb(1, 1, 1), 1.0f, true);
    list.circle({30, 30}, 5, rgb(1, 1, 1));
    list.circle_outline({30, 30}, 7, rgb(1, 1, 1));
    list.convex({{0, 0}, {10, 0}, {5, 8}}, rgb(1, 1, 1));
    // Seven points make two whole triangles with one point left over, and the three colours set
    // next cover only the first triangle's corners.
    auto& tri = list.triangles({{0, 0}, {10, 0}, {5, 8}, {20, 0}, {30, 0}, {25, 8}, {1, 1}}, rgb(1, 1, 1));
    tri.colours = {rgb(255, 0, 0), rgb(0, 255, 0), rgb(0, 0, 255)};
    list.text({5, 5}, "%s%n", rgb(200, 200, 200));
    list.push_clip({0, 0, 10, 10});  // left open on purpose

    int idx = 0, clip_depth = 0;
    gui.frame([&] {
        ImGui::Begin("probe");
        ImDrawList* dl = ImGui::GetWindowDrawList();
        const int before = dl->VtxBuffer.Size;
        // Begin pushes clip rectangles of its own, so the depth to return to is read here, not
        // assumed to be zero.
        clip_depth = dl->_ClipRectStack.Size;
        paint_shapes(list, dl);
        // Despite its name, idx counts vertices added.
        idx = dl->VtxBuffer.Size - before;
        EXPECT_EQ(dl->_ClipRectStack.Size, clip_depth);
        ImGui::End();
    });
    EXPECT_GT(idx, 100);
    EXPECT_GT(text_size("%s%n").x, 0.0f);
}

// Textured triangles draw with their own texture and uvs; without a texture they fall back to
// their colours on the font atlas's white pixel.
TEST(ShapeList, TexturedTrianglesCarryTheirTextureAndUvs) {
    testkit::HeadlessImGui gui;
    // Only the address matters: it serves as a unique texture id.
    static int picture = 0;
    ShapeList list;
    list.textured_triangles(&picture, {{0, 0}, {10, 0}, {5, 8}}, {{0, 0}, {1, 0}, {0.5f, 1}},
                            {rgb(255, 0, 0), rgb(0, 255, 0), rgb(0, 0, 255)}, "body");
    list.textured_triangles(nullptr, {{0, 0}, {10, 0}, {5, 8}}, {}, {}, "flat");
    ASSERT_EQ(list.find("body")->uvs.size(), 3u);
    gui.frame([&] {
        ImGui::Begin("probe");
        ImDrawList* dl = ImGui::GetWindowDrawList();
        const int cmds = dl->CmdBuffer.Size;
        const int vtx = dl->VtxBuffer.Size;
        paint_shapes(list, dl);
        EXPECT_EQ(dl->VtxBuffer.Size - vtx, 6);
        bool found = false;
        // Starts at the last command that existed before painting, because ImGui can put a new
        // texture into a still empty command instead of adding one.
        for (int i = cmds - 1; i < dl->CmdBuffer.Size; ++i)
            if (i >= 0 && dl->CmdBuffer[i].TextureId == static_cast<ImTextureID>(&picture)) found = true;
        EXPECT_TRUE(found);
        // Vertices follow list order: vtx to vtx + 2 are "body", vtx + 3 starts "flat".
        EXPECT_FLOAT_EQ(dl->VtxBuffer[vtx + 1].uv.x, 1.0f);
        EXPECT_EQ(dl->VtxBuffer[vtx + 2].col, IM_COL32(0, 0, 255, 255));
        EXPECT_EQ(dl->VtxBuffer[vtx + 3].uv.x, ImGui::GetFontTexUvWhitePixel().x);
        ImGui::End();
    });
}
