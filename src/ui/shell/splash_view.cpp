/*
 * Draws one frame of the splash from the elapsed time and the progress, keeping no state between
 * frames. show_splash paints the running light into the current window's draw list, then lays
 * header, logo, texts and bar into a transparent child over it. Most visible parts are painted
 * through the draw list, which does not move ImGui's cursor, so a Dummy of the same size follows
 * or precedes them to take up layout space and give probe_item an item to record. The border
 * effects all place themselves through perimeter_point.
 */
#include "ui/shell/splash_view.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "ui/widgets/icons.h"
#include "ui/widgets/widget_probe.h"

namespace lyrabox::ui {
namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

ImU32 rgba(int r, int g, int b, int a = 255) { return IM_COL32(r, g, b, a); }

// IM_COL32 shifts its channels together without limiting them, so a value above 255 would spill
// into the next one. The trail's green, 50 + 230 at the head, needs this clamp.
int byte_of(float v) { return int(std::clamp(v, 0.0f, 255.0f)); }

// Both an empty function and a null result fall back to the current font. Callers pass the size
// again when drawing, so a font baked at another size is scaled.
ImFont* pick_font(const SplashInputs& in, float size) {
    ImFont* f = in.font ? in.font(size) : nullptr;
    return f ? f : ImGui::GetFont();
}

ImFont* pick_bold(const SplashInputs& in, float size) {
    ImFont* f = in.bold_font ? in.bold_font(size) : nullptr;
    return f ? f : pick_font(in, size);
}

ImVec2 text_size(ImFont* font, float size, const char* text) {
    return font->CalcTextSizeA(size, 10000.0f, 0.0f, text);
}

// A text item at the cursor's line, x given, occupying its own height in the layout.
void text_at(ImDrawList* dl, ImFont* font, float size, float x, ImU32 colour, const char* text) {
    const ImVec2 s = text_size(font, size, text);
    const ImVec2 pos(x, ImGui::GetCursorScreenPos().y);
    dl->AddText(font, size, pos, colour, text);
    ImGui::Dummy(ImVec2(s.x, s.y));
}

void centred_text(ImDrawList* dl, ImFont* font, float size, float x0, float width, ImU32 colour, const char* text) {
    const ImVec2 s = text_size(font, size, text);
    // Moves the cursor to the text's own x, so that the Dummy in text_at covers the drawn text and
    // not the column's left edge.
    ImGui::SetCursorScreenPos(ImVec2(x0 + (width - s.x) * 0.5f, ImGui::GetCursorScreenPos().y));
    text_at(dl, font, size, x0 + (width - s.x) * 0.5f, colour, text);
}

// Exact only while the item spacing is zero, as show_splash sets it.
void gap(float h) { ImGui::Dummy(ImVec2(0.0f, h)); }

void cross(ImDrawList* dl, ImVec2 c, float arm, float width, ImU32 colour) {
    dl->AddLine(ImVec2(c.x - arm, c.y), ImVec2(c.x + arm, c.y), colour, width);
    dl->AddLine(ImVec2(c.x, c.y - arm), ImVec2(c.x, c.y + arm), colour, width);
}

void draw_border(ImDrawList* dl, ImVec2 p0, ImVec2 p1, float t) {
    dl->AddRect(p0, p1, rgba(18, 26, 38), 0.0f, 0, 1.5f);
    for (const TrailSegment& s : splash_trail(p0, p1, t))
        if (s.drawn) dl->AddLine(s.a, s.b, s.colour, s.width);
    // 1350 px per second; splash_trail computes its head with the same speed, and the two must
    // stay equal or the halo leaves its trail.
    const float head = 1350.0f * t;
    const ImVec2 h = perimeter_point(p0, p1, head);
    dl->AddCircleFilled(h, 7.5f, rgba(0, 215, 255, 75));
    dl->AddCircleFilled(h, 4.0f, rgba(190, 245, 255, 180));
    dl->AddCircleFilled(h, 1.8f, rgba(255, 255, 255));
    for (int k = 0; k < 4; ++k) {
        const float fk = float(k);
        // Four sparkles trail the head 42 px apart, each swaying up to 14 px along the border.
        const ImVec2 pos = perimeter_point(p0, p1, head - (14.0f * std::sin(3.7f * fk + 14.0f * t) + 42.0f * fk));
        const float s = 0.5f * std::sin(4.3f * fk + 22.0f * t) + 0.5f;
        const float b = s * s;
        if (b <= 0.15f) continue;
        cross(dl, pos, 3.5f * b, 1.0f, rgba(220, 250, 255, byte_of(255.0f * b)));
        dl->AddCircleFilled(pos, 1.2f * b, rgba(255, 255, 255));
    }
    const float perimeter = 2.0f * ((p1.x - p0.x) + (p1.y - p0.y));
    for (int k = 0; k < 7; ++k) {
        const float fk = float(k);
        // The fifth power narrows each sine peak to a short flash: only sines above about 0.57
        // pass the 0.06 limit. The 1.618 * k phase keeps the twinkles from flashing together.
        const float e = std::pow(std::max(0.0f, std::sin(1.618f * fk + 3.5f * t)), 5.0f);
        if (e <= 0.06f) continue;
        const ImVec2 pos = perimeter_point(p0, p1, (83.0f + perimeter / 7.0f) * fk);
        cross(dl, pos, 5.0f * e, 1.1f, rgba(225, 245, 255, byte_of(255.0f * e)));
        dl->AddCircleFilled(pos, 1.3f * e, rgba(255, 255, 255));
    }
}

void draw_logo(ImDrawList* dl, const std::optional<ImTextureID>& tex, float t) {
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const float avail = ImGui::GetContentRegionAvail().x;
    const ImVec2 area(at.x + (avail - 96.0f) * 0.5f, at.y);
    ImGui::SetCursorScreenPos(area);
    // The unrotated box is reserved even without a texture, so the lines below do not move when
    // the logo appears.
    ImGui::Dummy(ImVec2(96.0f, 96.0f));
    probe_item("splash.logo");
    if (!tex) return;
    const ImVec2 c(area.x + 48.0f, area.y + 48.0f);
    const float th = splash_logo_angle(t), cs = std::cos(th), sn = std::sin(th);
    // Turns a corner about the centre; with y downwards a positive angle is clockwise. At 45
    // degrees the corners reach about 68 px from the centre, beyond the reserved 48.
    auto corner = [&](float x, float y) { return ImVec2(c.x + x * cs - y * sn, c.y + x * sn + y * cs); };
    dl->AddImageQuad(*tex, corner(-48, -48), corner(48, -48), corner(48, 48), corner(-48, 48), ImVec2(0, 0),
                     ImVec2(1, 0), ImVec2(1, 1), ImVec2(0, 1), IM_COL32_WHITE);
}

bool close_button(ImDrawList* dl, const SplashInputs& in, ImVec2 pos) {
    ImGui::SetCursorScreenPos(pos);
    const bool clicked = ImGui::InvisibleButton("##splash_close", ImVec2(32.0f, 24.0f));
    probe_item("splash.close");
    dl->AddRectFilled(pos, ImVec2(pos.x + 32.0f, pos.y + 24.0f), rgba(28, 36, 50), 4.0f);
    const std::string x = glyph(0xE4F6);
    ImFont* f = pick_font(in, 15.0f);
    const ImVec2 s = text_size(f, 15.0f, x.c_str());
    dl->AddText(f, 15.0f, ImVec2(pos.x + (32.0f - s.x) * 0.5f, pos.y + (24.0f - s.y) * 0.5f), rgba(255, 255, 255),
                x.c_str());
    return clicked;
}

}  // namespace

ImVec2 perimeter_point(ImVec2 p0, ImVec2 p1, float d) {
    const float w = p1.x - p0.x, h = p1.y - p0.y, per = 2.0f * (w + h);
    float c = std::fmod(d, per);
    // fmod keeps the sign of `d`. On a 100 x 50 rectangle (perimeter 300) -20 becomes 280, which
    // lies on the left edge 20 px below the top-left corner.
    if (c < 0.0f) c += std::fabs(per);
    if (c < w) return ImVec2(p0.x + c, p0.y);
    if (c < w + h) return ImVec2(p1.x, p0.y + (c - w));
    if (c < 2.0f * w + h) return ImVec2(p1.x - (c - w - h), p1.y);
    return ImVec2(p0.x, p1.y - (c - 2.0f * w - h));
}

// The pieces join without a jump: the cubic ease ends at one turn + 0.35 rad after 1.056 s, the
// damped swing starts there and ends at exactly one turn, as cos(3.5 pi) is 0, and from 1.76 s the
// logo rests. The next cycle's `n` adds that turn.
float splash_logo_angle(float t) {
    const float n = std::floor(t / 2.2f);
    const float c = std::fmod(t, 2.2f) / 2.2f;
    float a;
    if (c < 0.48f) {
        const float u = 1.0f - c / 0.48f;
        a = (1.0f - u * u * u) * (kTwoPi + 0.35f);
    } else if (c < 0.8f) {
        const float u = (c - 0.48f) / 0.32f;
        a = kTwoPi + 0.35f * std::exp(-5.0f * u) * std::cos(3.5f * std::numbers::pi_v<float> * u);
    } else {
        a = kTwoPi;
    }
    return kTwoPi * n + a;
}

unsigned splash_percent(float progress) {
    const float v = std::round(100.0f * progress);  // halves away from zero
    // Written as a negated test so that NaN also gives 0 instead of reaching the conversion.
    if (!(v > 0.0f)) return 0;
    return unsigned(std::min(v, 4294967295.0f));
}

std::array<TrailSegment, 26> splash_trail(ImVec2 p0, ImVec2 p1, float t) {
    std::array<TrailSegment, 26> out;
    const float head = 1350.0f * t;
    for (int i = 0; i < 26; ++i) {
        TrailSegment& s = out[std::size_t(i)];
        // Segments are 10 px long and each ends where the next begins, so the trail covers 260 px
        // behind the head.
        s.a = perimeter_point(p0, p1, head - float(i) * 260.0f / 26.0f);
        s.b = perimeter_point(p0, p1, head - float(i + 1) * 260.0f / 26.0f);
        // Fades from 1 at the head to 1/26 at the tail. Alpha uses the square, so it drops faster
        // than the width: at i = 13, e is 0.5, the width 2.4 and the alpha 63.
        const float e = 1.0f - float(i) / 26.0f;
        s.width = 1.2f + 2.4f * e;
        s.colour = rgba(byte_of(20.0f + 180.0f * e), byte_of(50.0f + 230.0f * e), 255, byte_of(255.0f * e * e));
        const float dx = s.a.x - s.b.x, dy = s.a.y - s.b.y;
        // On one edge the ends share an x or a y. Across a corner the segment is a diagonal cut,
        // so its length decides.
        s.drawn = s.a.x == s.b.x || s.a.y == s.b.y || std::sqrt(dx * dx + dy * dy) < 25.0f;
    }
    return out;
}

void show_splash(const SplashInputs& in, platform::ShellFrame& frame) {
    ImDrawList* dl = ImGui::GetWindowDrawList();
    const ImVec2 p0 = ImGui::GetCursorScreenPos();
    const ImVec2 avail = ImGui::GetContentRegionAvail();
    const ImVec2 p1(p0.x + avail.x, p0.y + avail.y);
    const float t = in.elapsed;
    draw_border(dl, p0, p1, t);

    // Dragging anywhere but on the close button moves the window: the drag area stops short of
    // the header's right end, where the button sits.
    const ImVec2 origin = ImGui::GetMainViewport()->Pos;
    // Cursor positions are in screen space, the drag area relative to the viewport. The 56 px left
    // free hold the button's 32, its 12 px margin and 12 more.
    frame.drag_areas = {platform::ShellFrame::Rect{p0.x - origin.x, p0.y - origin.y, p1.x - 56.0f - origin.x,
                                                   p1.y - origin.y}};

    ImGui::BeginChild("##splash_content", avail, false, ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoBackground);
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(0.0f, 0.0f));  // the gaps below are exact
    // The child's own list is drawn after the parent's, which puts the content above the border
    // light.
    ImDrawList* cdl = ImGui::GetWindowDrawList();
    // Header strip.
    const float w = p1.x - p0.x;
    cdl->AddRectFilled(p0, ImVec2(p1.x, p0.y + 38.0f), rgba(14, 18, 27));
    cdl->AddLine(ImVec2(p0.x, p0.y + 38.0f), ImVec2(p1.x, p0.y + 38.0f), rgba(25, 34, 48), 1.0f);
    float x = p0.x + 12.0f;
    const float mid = p0.y + 19.0f;
    if (in.icon) {
        cdl->AddImage(*in.icon, ImVec2(x, mid - 10.0f), ImVec2(x + 20.0f, mid + 10.0f));
        ImGui::SetCursorScreenPos(ImVec2(x, mid - 10.0f));
        ImGui::Dummy(ImVec2(20.0f, 20.0f));
        probe_item("splash.icon");
        x += 28.0f;
    }
    {
        ImFont* f = pick_bold(in, 13.5f);
        const ImVec2 s = text_size(f, 13.5f, "Quorvane Studio");
        cdl->AddText(f, 13.5f, ImVec2(x, mid - s.y * 0.5f), rgba(190, 215, 240), "Quorvane Studio");
        ImGui::SetCursorScreenPos(ImVec2(x, mid - s.y * 0.5f));
        ImGui::Dummy(s);
        probe_item("splash.title");
    }
    // Comes after the header strip's fill, which would otherwise paint over the button. `close` is
    // only ever set here, not cleared.
    if (close_button(cdl, in, ImVec2(p1.x - 12.0f - 32.0f, mid - 12.0f))) frame.close = true;

    // Centre column.
    ImGui::SetCursorScreenPos(ImVec2(p0.x, p0.y + 38.0f));
    const float below = p1.y - (p0.y + 38.0f);
    // Puts 42% of the height left over by a 360 px column above it, at least 20 px: 442 px below
    // the header gives (442 - 360) * 0.42 = 34.4.
    gap(std::max((below - 360.0f) * 0.42f, 20.0f));
    draw_logo(cdl, in.logo ? in.logo : in.icon, t);
    gap(16.0f);
    {
        ImFont* f = pick_bold(in, 24.0f);
        ImGui::SetCursorScreenPos(ImVec2(p0.x, ImGui::GetCursorScreenPos().y));
        // Not centred by its own width: it starts at the left edge of a centred 340 px column, so
        // at x + 80 in a 500 px window.
        text_at(cdl, f, 24.0f, p0.x + std::max(w - 340.0f, 0.0f) * 0.5f, rgba(0, 220, 255), "QUORVANE");
        probe_item("splash.heading");
    }
    gap(8.0f);
    centred_text(cdl, pick_font(in, 14.5f), 14.5f, p0.x, w, rgba(145, 170, 200),
                 "Next-Generation Acoustic Hardware Modeling & Neural AI DAW");
    gap(38.0f);
    const std::string percent = std::to_string(splash_percent(in.progress)) + "%";
    centred_text(cdl, pick_bold(in, 36.0f), 36.0f, p0.x, w, rgba(0, 225, 255), percent.c_str());
    probe_item("splash.percent");
    gap(12.0f);
    {
        // Negative in a window narrower than 60 px, hence the max in the Dummy below.
        const float bw = std::min(w - 60.0f, 480.0f);
        const ImVec2 a(p0.x + (w - bw) * 0.5f, ImGui::GetCursorScreenPos().y);
        ImGui::SetCursorScreenPos(a);
        ImGui::Dummy(ImVec2(std::max(bw, 0.0f), 8.0f));
        probe_item("splash.bar");
        cdl->AddRectFilled(a, ImVec2(a.x + bw, a.y + 8.0f), rgba(20, 28, 40), 4.0f);
        // At least 4 px stay filled, so the bar shows a start at progress 0; half progress on a
        // 480 px bar fills 240.
        const float fill = std::max(std::clamp(in.progress, 0.0f, 1.0f) * bw, 4.0f);
        cdl->AddRectFilled(a, ImVec2(a.x + fill, a.y + 8.0f), rgba(0, 215, 255), 4.0f);
        // Back to the bar's origin: the fill's item has the same height, so the cursor ends below
        // the bar as before.
        ImGui::SetCursorScreenPos(ImVec2(a.x, a.y));
        ImGui::Dummy(ImVec2(fill, 8.0f));
        probe_item("splash.bar_fill");
    }
    gap(16.0f);
    centred_text(cdl, pick_font(in, 14.0f), 14.0f, p0.x, w, rgba(160, 185, 215), "Loading Studio Environment...");
    // Popped before EndChild because it was pushed inside the child; ImGui expects each window to
    // leave the style stack as it found it.
    ImGui::PopStyleVar();
    ImGui::EndChild();
}

}  // namespace lyrabox::ui
