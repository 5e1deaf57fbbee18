/*
 * Draws the panel's text, buttons, tick boxes and frames, using Dear ImGui for layout and input
 * and shape lists for the looks. A laid-out widget reserves its area with an ImGui item, then
 * fills a shape list that goes to the current window's draw list and, when a record was given, is
 * appended there too. Wrapped text passes through an optional cache and is kept as ranges into the
 * caller's string, which must therefore outlive the painting. Frames form a stack: content is
 * drawn between begin_frame and end_frame, and the background is added at the end, once the height
 * is known.
 */
#include "ui/ai/sidebar_painter.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "ui/widgets/text_fit.h"
#include "ui/widgets/widget_probe.h"

namespace lyrabox::ui {

namespace {

Rgb mix(Rgb a, Rgb b, float t) {
    auto m = [t](std::uint8_t x, std::uint8_t y) { return std::uint8_t(std::lround(float(x) + (float(y) - float(x)) * t)); };
    return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b)};
}

// Length of the UTF-8 sequence starting at `s` (1 for a broken byte).
std::size_t code_point_length(const char* s, const char* end) {
    const unsigned char c = static_cast<unsigned char>(*s);
    std::size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
    // A lead byte that asks for more bytes than remain counts alone, so the result never reaches
    // past `end`: 0xE2 with two bytes left gives 1.
    if (std::size_t(end - s) < n) return 1;
    return n;
}

Rect2 rect_of(ImVec2 a, ImVec2 b) { return Rect2{a.x, a.y, b.x, b.y}; }

}  // namespace

// What end_frame needs to finish a frame. The splitter holds two channels of `dl`, content in 1
// and background in 0, so a fill drawn last still lies beneath the content. Splitting, switching
// and merging must all use this same draw list.
struct SidebarPainter::OpenFrame {
    ImDrawListSplitter splitter;
    ImDrawList* dl = nullptr;
    ImVec2 start;
    FrameLook look;
    float width = 0.0f;
    std::string tag;
};

SidebarPainter::SidebarPainter(FontLookup fonts, ShapeList* record, ChatViewCache* cache)
    : fonts_(std::move(fonts)), record_(record), cache_(cache) {}

// Closes frames left open, so that each begun group is ended and each split draw list merged. It
// therefore has to run while the window that holds the frames is still current.
SidebarPainter::~SidebarPainter() {
    while (!frames_.empty()) end_frame();
}

// Zero or a negative size stands for ImGui's current font size.
float SidebarPainter::px(float font_px) const { return font_px > 0.0f ? font_px : ImGui::GetFontSize(); }

// Falls back to ImGui's current font when there is no lookup or it finds nothing.
ImFont* SidebarPainter::font(float font_px, bool bold) const {
    ImFont* f = fonts_ ? fonts_(px(font_px), bold) : nullptr;
    return f ? f : ImGui::GetFont();
}

Point2 SidebarPainter::measure(std::string_view text, float font_px, bool bold) const {
    ImFont* f = font(font_px, bold);
    // Empty text has no width but keeps a line's height, so an empty label still takes up its row.
    if (!f || text.empty()) return {0.0f, px(font_px)};
    const ImVec2 v = f->CalcTextSizeA(px(font_px), FLT_MAX, 0.0f, text.data(), text.data() + text.size());
    return {v.x, std::max(v.y, px(font_px))};
}

float SidebarPainter::width_up_to(std::string_view text, float limit, float font_px, bool bold) const {
    ImFont* f = font(font_px, bold);
    if (!f || text.empty()) return 0.0f;
    // Measuring stops at the limit, so a very long caption costs no more than the part that fits.
    return f->CalcTextSizeA(px(font_px), std::max(limit, 1.0f), 0.0f, text.data(), text.data() + text.size()).x;
}

float SidebarPainter::line_height(float font_px) const { return px(font_px); }

Rgb SidebarPainter::weak() {
    const ImVec4 c = ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled);
    const ImVec4 bg = ImGui::GetStyleColorVec4(ImGuiCol_WindowBg);
    // The disabled text colour carries an alpha; blend it over the window so shapes stay opaque.
    auto ch = [&](float f, float b) { return std::uint8_t(std::lround((f * c.w + b * (1.0f - c.w)) * 255.0f)); };
    return {ch(c.x, bg.x), ch(c.y, bg.y), ch(c.z, bg.z)};
}

// Returns byte ranges into `text`, one per drawn line, without copying. Line feeds split
// paragraphs, a carriage return before one is dropped, and an empty paragraph still yields a line:
// "a\n" gives two lines and an empty text gives one.
TextLines SidebarPainter::wrap_lines(std::string_view text, float width, float font_px, bool bold) const {
    TextLines lines;
    ImFont* f = font(font_px, bold);
    const float size = px(font_px);
    // The wrap call takes a scale relative to the font's own size instead of a point size: 11
    // points from a font loaded at 22 is 0.5.
    const float scale = f && f->FontSize > 0.0f ? size / f->FontSize : 1.0f;
    const char* base = text.data();
    auto line = [&](const char* a, const char* b) {
        lines.push_back(TextLine{std::uint32_t(a - base), std::uint32_t(b - base)});
    };
    std::size_t p = 0;
    while (true) {
        std::size_t nl = text.find('\n', p);
        std::string_view para = text.substr(p, nl == std::string_view::npos ? std::string_view::npos : nl - p);
        if (!para.empty() && para.back() == '\r') para.remove_suffix(1);
        const char* s = para.data();
        const char* end = para.data() + para.size();
        if (s == end) line(s, s);
        while (s < end) {
            const char* e = f ? f->CalcWordWrapPositionA(scale, s, end, std::max(width, 1.0f)) : end;
            // When not even one character fits, a whole code point is taken anyway. Without this
            // step `s` would not advance and the loop would never end.
            if (e <= s) e = s + code_point_length(s, end);
            // Blanks at the break belong to neither line: they are trimmed from the end of this
            // one and skipped before the next one starts.
            const char* le = e;
            while (le > s && (le[-1] == ' ' || le[-1] == '\t')) --le;
            line(s, le);
            s = e;
            while (s < end && (*s == ' ' || *s == '\t')) ++s;
        }
        if (nl == std::string_view::npos) break;
        p = nl + 1;
    }
    return lines;
}

std::vector<std::string> SidebarPainter::wrap(std::string_view text, float width, float font_px, bool bold) const {
    std::vector<std::string> out;
    for (const TextLine& l : wrap_lines(text, width, font_px, bold)) out.emplace_back(text.substr(l.begin, l.end - l.begin));
    return out;
}

// Without a cache the result lives in `scratch_`, and the next call overwrites it, so finish with
// one result before asking for another.
const TextLines& SidebarPainter::lines(std::string_view text, float width, float font_px, bool bold) {
    if (!cache_) {
        scratch_ = wrap_lines(text, width, font_px, bold);
        return scratch_;
    }
    // The cache is given the resolved size, since 0 would mean whatever font size happens to be
    // current.
    return cache_->lines(text, width, px(font_px), bold,
                         [&](std::string_view t) { return wrap_lines(t, width, font_px, bold); });
}

std::pair<float, float> SidebarPainter::visible_band() const {
    const ImDrawList* dl = ImGui::GetWindowDrawList();
    return {dl->GetClipRectMin().y, dl->GetClipRectMax().y};
}

// Paints only the lines near the visible band, so a long message costs little when mostly scrolled
// away. The record receives just those lines as well.
void SidebarPainter::paint_lines(std::string_view text, const TextLines& lines, ImVec2 top, float line_h, Rgb colour,
                                 float font_px, bool bold, std::string_view tag) {
    if (lines.empty() || line_h <= 0.0f) return;
    const auto [view_top, view_bottom] = visible_band();
    const float first_f = std::floor((view_top - top.y) / line_h);
    const float last_f = std::ceil((view_bottom - top.y) / line_h);
    const std::size_t n = lines.size();
    // The sign is tested before the conversion because turning a negative float into an unsigned
    // number is undefined. Capping at `n` leaves nothing to paint when the text lies wholly above
    // the band.
    const std::size_t first = first_f <= 0.0f ? 0 : std::min(n, std::size_t(first_f));
    const std::size_t last = last_f <= 0.0f ? 0 : std::min(n, std::size_t(last_f) + 1);
    ShapeList s;
    for (std::size_t i = first; i < last; ++i) {
        const TextLine& l = lines[i];
        if (l.end > l.begin)
            s.text({top.x, top.y + float(i) * line_h}, text.substr(l.begin, l.end - l.begin), rgba(colour), px(font_px), tag)
                .bold = bold;
    }
    paint(s);
}

std::string SidebarPainter::fit(std::string_view text, float width, float font_px, bool bold) const {
    return fit_text(text, width, px(font_px), font(font_px, bold));
}

void SidebarPainter::paint(const ShapeList& list) {
    paint_shapes(list, ImGui::GetWindowDrawList(), fonts_);
    if (record_) record_->append(list);
}

void SidebarPainter::space(float h) {
    // Zero is skipped because even an empty item would add ImGui's item spacing.
    if (h > 0.0f) ImGui::Dummy(ImVec2(0.0f, h));
}

// Paints without reserving layout space; the caller has to provide the area, as label does.
void SidebarPainter::label_at(ImVec2 pos, std::string_view text, Rgb colour, float font_px, bool bold,
                              std::string_view tag) {
    if (text.empty()) return;
    ShapeList s;
    s.text({pos.x, pos.y}, text, rgba(colour), px(font_px), tag).bold = bold;
    paint(s);
}

void SidebarPainter::label(std::string_view text, Rgb colour, float font_px, bool bold, std::string_view tag) {
    const Point2 size = measure(text, font_px, bold);
    // Read before the Dummy, which moves the cursor on to the next row.
    const ImVec2 pos = ImGui::GetCursorScreenPos();
    ImGui::Dummy(ImVec2(std::max(size.x, 1.0f), size.y));
    label_at(pos, text, colour, font_px, bold, tag);
}

float SidebarPainter::wrapped(std::string_view text, Rgb colour, float width, float font_px, bool bold,
                              std::string_view tag) {
    const TextLines& ls = lines(text, width, font_px, bold);
    const float lh = line_height(font_px);
    const ImVec2 pos = ImGui::GetCursorScreenPos();
    const float h = std::max(lh, lh * float(ls.size()));
    // Reserves the height of all the lines, including those not painted, so the scroll range stays
    // right.
    ImGui::Dummy(ImVec2(std::max(width, 1.0f), h));
    paint_lines(text, ls, pos, lh, colour, font_px, bold, tag);
    return h;
}

float SidebarPainter::button_width(std::string_view caption, const ButtonLook& look, float limit) const {
    const float w = limit > 0.0f ? width_up_to(caption, limit, look.font_px, look.bold) : measure(caption, look.font_px, look.bold).x;
    // Adds 6 points on each side of the rounded-up caption: a width of 40.3 becomes 41 + 12 = 53.
    return std::ceil(w) + 12.0f;
}

// ImGui's invisible button handles the input while the looks are painted over the same rectangle.
// The layout cursor is moved to `pos` first, so the following items continue from this button.
bool SidebarPainter::button_at(ImVec2 pos, const std::string& id, std::string_view caption, ImVec2 size,
                               const ButtonLook& look, bool disabled) {
    // ImGui does not accept an invisible button with a zero side.
    size.x = std::max(size.x, 1.0f);
    size.y = std::max(size.y, 1.0f);
    ImGui::SetCursorScreenPos(pos);
    ImGui::BeginDisabled(disabled);
    const bool clicked = ImGui::InvisibleButton(id.c_str(), size);
    ImGui::EndDisabled();
    // Has to follow the button directly, as the probe and the hover queries below refer to the
    // last item.
    probe_item(id.c_str());
    const bool hovered = !disabled && ImGui::IsItemHovered();
    const bool held = !disabled && ImGui::IsItemActive();
    // Being disabled wins over being held, and held over hovered; a disabled button keeps its
    // colours but is drawn at alpha 110.
    Rgb fill = look.fill, text = look.text;
    std::uint8_t alpha = 255;
    if (disabled) alpha = 110;
    else if (held) fill = mix(fill, {0, 0, 0}, 0.18f);
    else if (hovered) fill = mix(fill, {255, 255, 255}, 0.14f);

    ShapeList s;
    const Rect2 r{pos.x, pos.y, pos.x + size.x, pos.y + size.y};
    s.rect(r, rgba(fill, alpha), look.rounding, "button:" + id);
    const Point2 ts = measure(caption, look.font_px, look.bold);
    // Centres the caption but starts it at least 4 points in. A 100-point caption on a 60-point
    // button would begin at -20, so it begins at 4 and the clip cuts its right end.
    const float tx = std::max(r.x0 + 4.0f, r.x0 + (size.x - ts.x) * 0.5f);
    const float ty = r.y0 + std::floor((size.y - ts.y) * 0.5f);
    s.push_clip(r);
    s.text({std::floor(tx), ty}, caption, rgba(text, alpha), px(look.font_px), "caption:" + id).bold = look.bold;
    s.pop_clip();
    paint(s);
    return clicked && !disabled;
}

bool SidebarPainter::button(const std::string& id, std::string_view caption, ImVec2 size, const ButtonLook& look,
                            bool disabled) {
    return button_at(ImGui::GetCursorScreenPos(), id, caption, size, look, disabled);
}

// The whole row, text included, takes the click. The box shows `ticked` as passed in, so the
// caller has to change its own state when this returns true.
bool SidebarPainter::checkbox(const std::string& id, std::string_view text, bool ticked, float width) {
    const float box = 16.0f, gap = 8.0f;
    // The text gets what is left beside the box and gap, 24 points less than the row, but at least
    // 20.
    const TextLines& ls = lines(text, std::max(width - box - gap, 20.0f));
    const float lh = line_height();
    const float h = std::max(box + 4.0f, lh * float(ls.size()) + 4.0f);
    const ImVec2 pos = ImGui::GetCursorScreenPos();
    const bool clicked = ImGui::InvisibleButton(id.c_str(), ImVec2(std::max(width, 1.0f), h));
    probe_item(id.c_str());
    const bool hovered = ImGui::IsItemHovered();

    ShapeList s;
    const float by = pos.y + 2.0f;
    const Rect2 b{pos.x, by, pos.x + box, by + box};
    if (ticked) {
        s.rect(b, rgba({255, 190, 60}), 3.0f, "check:" + id);
        s.polyline({{b.x0 + 3.5f, b.y0 + 8.5f}, {b.x0 + 6.5f, b.y0 + 11.5f}, {b.x0 + 12.5f, b.y0 + 4.5f}},
                   rgba({0, 0, 0}), 2.0f);
    } else {
        s.rect(b, rgba(hovered ? Rgb{40, 52, 70} : Rgb{28, 36, 48}), 3.0f, "box:" + id);
        s.rect_outline(b, rgba({90, 104, 124}), 1.0f, 3.0f);
    }
    paint(s);
    // Centres the first text line on the box: a 13-point line starts 1.5 points lower, while a
    // line taller than 16 starts level with the box.
    const float y = pos.y + 2.0f + std::max(0.0f, (box - lh) * 0.5f);
    paint_lines(text, ls, ImVec2(pos.x + box + gap, y), lh, {230, 236, 245}, 0.0f, false, "option:" + id);
    return clicked;
}

void SidebarPainter::separator(float width, float spacing) {
    const ImVec2 pos = ImGui::GetCursorScreenPos();
    ImGui::Dummy(ImVec2(std::max(width, 1.0f), spacing));
    const ImVec4 c = ImGui::GetStyleColorVec4(ImGuiCol_Separator);
    ShapeList s;
    // The half point puts a one-point line in the middle of a pixel row, so it stays sharp: a top
    // of 10 with spacing 8 gives 14.5.
    const float y = std::floor(pos.y + spacing * 0.5f) + 0.5f;
    s.line({pos.x, y}, {pos.x + width, y},
           Rgba{std::uint8_t(c.x * 255.0f), std::uint8_t(c.y * 255.0f), std::uint8_t(c.z * 255.0f), 255}, 1.0f,
           "separator");
    paint(s);
}

// Belongs to the item submitted last, so call it right after the widget it explains.
void SidebarPainter::tooltip(std::string_view text) {
    if (!ImGui::IsItemHovered()) return;
    ImGui::BeginTooltip();
    // Passing the end pointer matters because a string view need not end in a zero byte; percent
    // signs are not treated as formatting either.
    ImGui::TextUnformatted(text.data(), text.data() + text.size());
    ImGui::EndTooltip();
}

// Takes its angle from ImGui's clock and keeps no state: 6 radians a second is roughly one turn a
// second. The 25 points span 4.7 radians, about three quarters of the circle, over a faint full
// ring. No layout space is reserved.
void SidebarPainter::spinner_at(ImVec2 centre, float radius, Rgb colour) {
    const float t = float(ImGui::GetTime());
    const float start = t * 6.0f;
    const int n = 24;
    std::vector<Point2> pts;
    for (int i = 0; i <= n; ++i) {
        const float a = start + float(i) / float(n) * 4.7f;
        pts.push_back({centre.x + std::cos(a) * radius, centre.y + std::sin(a) * radius});
    }
    ShapeList s;
    s.circle_outline({centre.x, centre.y}, radius, rgba(colour, 50), 2.5f, "spinner.track");
    s.polyline(std::move(pts), rgba(colour), 2.5f, false, "spinner");
    paint(s);
}

// Starts a frame at the cursor and directs later drawing to the content channel. Only the starting
// corner is indented here; content has to limit itself to frame_inner_width to keep the right
// margin. Nested frames must be closed innermost first.
void SidebarPainter::begin_frame(const FrameLook& look, float width, std::string tag) {
    auto f = std::make_unique<OpenFrame>();
    f->dl = ImGui::GetWindowDrawList();
    f->splitter.Split(f->dl, 2);
    f->splitter.SetCurrentChannel(f->dl, 1);
    f->start = ImGui::GetCursorScreenPos();
    f->look = look;
    f->width = width;
    f->tag = std::move(tag);
    ImGui::SetCursorScreenPos(ImVec2(f->start.x + look.margin, f->start.y + look.margin));
    ImGui::BeginGroup();
    frames_.push_back(std::move(f));
}

Rect2 SidebarPainter::end_frame() {
    if (frames_.empty()) return {};
    std::unique_ptr<OpenFrame> f = std::move(frames_.back());
    frames_.pop_back();
    ImGui::EndGroup();
    // After EndGroup the last item is the whole group, so this is the lower right corner of all
    // the content.
    const ImVec2 content_max = ImGui::GetItemRectMax();
    // A frame without content is still two margins high, 16 points for a margin of 8.
    const float bottom = std::max(content_max.y, f->start.y + f->look.margin) + f->look.margin;
    const Rect2 r = rect_of(f->start, ImVec2(f->start.x + f->width, bottom));
    f->splitter.SetCurrentChannel(f->dl, 0);
    ShapeList s;
    s.rect(r, rgba(f->look.fill), f->look.radius, f->tag);
    // An outline is centred on its path, so moving it in by half its width keeps it inside the
    // frame: 0.75 for a stroke of 1.5.
    const float inset = f->look.stroke_width * 0.5f;
    s.rect_outline({r.x0 + inset, r.y0 + inset, r.x1 - inset, r.y1 - inset}, rgba(f->look.stroke),
                   f->look.stroke_width, f->look.radius, f->tag + ".outline");
    paint_shapes(s, f->dl, fonts_);
    // In the record the background follows its content, although on screen it lies beneath.
    if (record_) record_->append(s);
    f->splitter.Merge(f->dl);
    // Returns to the frame's corner and reserves the full rectangle as one item, so that what
    // follows starts below the bottom margin instead of right under the content.
    ImGui::SetCursorScreenPos(f->start);
    ImGui::Dummy(ImVec2(std::max(f->width, 1.0f), r.height()));
    return r;
}

float SidebarPainter::frame_inner_width() const {
    if (frames_.empty()) return ImGui::GetContentRegionAvail().x;
    // A 300-point frame with margins of 10 leaves 280; outside a frame the window's remaining
    // width is used.
    return std::max(1.0f, frames_.back()->width - 2.0f * frames_.back()->look.margin);
}

}  // namespace lyrabox::ui
