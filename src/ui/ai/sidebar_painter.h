// The drawing kit of the co-producer panel: texts, wrapped texts, buttons, check boxes and framed
// boxes, each painted as a shape list (kept in a record tests read) and laid out as ImGui items.
// Text from outside (chat, service replies) is always painted unformatted.
#pragma once

#include <imgui.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ui/ai/chat_view_cache.h"
#include "ui/ai/sidebar_layout.h"
#include "ui/paint/shapes.h"
#include "ui/widgets/rgb.h"

namespace lyrabox::ui {

struct ButtonLook {
    Rgb fill{40, 48, 62};
    Rgb text{220, 230, 245};
    float font_px = 0.0f;  // 0: the body size
    bool bold = false;
    float rounding = 6.0f;
};

inline constexpr Rgb kWhite{255, 255, 255};
inline constexpr Rgb kStrongText{245, 248, 252};

inline Rgba rgba(Rgb c, std::uint8_t a = 255) { return Rgba{c.r, c.g, c.b, a}; }

class SidebarPainter {
public:
    // `fonts` gives the baked font of a size (nullptr: the current font, scaled); `record`, when
    // given, receives a copy of every shape painted; `cache`, when given, keeps wrapped texts from
    // frame to frame.
    SidebarPainter(FontLookup fonts, ShapeList* record, ChatViewCache* cache = nullptr);
    ~SidebarPainter();
    SidebarPainter(const SidebarPainter&) = delete;
    SidebarPainter& operator=(const SidebarPainter&) = delete;

    ImFont* font(float px, bool bold = false) const;
    float px(float font_px) const;  // 0 becomes the body size
    Point2 measure(std::string_view text, float font_px = 0.0f, bool bold = false) const;
    // The width of `text`, measured no further than `limit` (a longer text gives about `limit`).
    float width_up_to(std::string_view text, float limit, float font_px = 0.0f, bool bold = false) const;
    float line_height(float font_px = 0.0f) const;
    // The colour of weak (dimmed) text in the current style.
    static Rgb weak();

    // Lines of `text` wrapped to `width` at a size: paragraphs split at line breaks, words kept whole
    // unless one is wider than the line.
    std::vector<std::string> wrap(std::string_view text, float width, float font_px = 0.0f, bool bold = false) const;
    // The same lines as byte ranges of `text`.
    TextLines wrap_lines(std::string_view text, float width, float font_px = 0.0f, bool bold = false) const;
    // The same, kept by the cache (wrapped again only when the text, width or font changes). The
    // reference holds until the next call.
    const TextLines& lines(std::string_view text, float width, float font_px = 0.0f, bool bold = false);
    ChatViewCache* cache() const { return cache_; }

    // The band of screen heights the current window shows (its clip rectangle).
    std::pair<float, float> visible_band() const;

    // The text, cut with "…" where it would run past `width`; the time is that of the part shown.
    std::string fit(std::string_view text, float width, float font_px = 0.0f, bool bold = false) const;

    // Paints `list` into the current window and records it.
    void paint(const ShapeList& list);

    // ---- Items at the cursor, one below the other. ----
    void space(float h);
    void label(std::string_view text, Rgb colour, float font_px = 0.0f, bool bold = false, std::string_view tag = {});
    // Wrapped text `width` wide, only the lines in view painted; returns its height.
    float wrapped(std::string_view text, Rgb colour, float width, float font_px = 0.0f, bool bold = false,
                  std::string_view tag = {});
    bool button(const std::string& id, std::string_view caption, ImVec2 size, const ButtonLook& look,
                bool disabled = false);
    bool checkbox(const std::string& id, std::string_view text, bool ticked, float width);
    void separator(float width, float spacing);
    void tooltip(std::string_view text);

    // ---- Placed items: at a screen position, outside the cursor's flow (rows lay them out). ----
    void label_at(ImVec2 pos, std::string_view text, Rgb colour, float font_px = 0.0f, bool bold = false,
                  std::string_view tag = {});
    bool button_at(ImVec2 pos, const std::string& id, std::string_view caption, ImVec2 size, const ButtonLook& look,
                   bool disabled = false);
    // Width of a button that fits its caption (measured no further than `limit` when given).
    float button_width(std::string_view caption, const ButtonLook& look, float limit = 0.0f) const;
    void spinner_at(ImVec2 centre, float radius, Rgb colour);

    // ---- Framed boxes: content drawn between begin and end gets the frame painted behind it. ----
    void begin_frame(const FrameLook& look, float width, std::string tag);
    Rect2 end_frame();
    float frame_inner_width() const;  // of the innermost open frame

    // Paints the lines of `text` from `top` (one line every `line_h`) that lie in view.
    void paint_lines(std::string_view text, const TextLines& lines, ImVec2 top, float line_h, Rgb colour,
                     float font_px, bool bold, std::string_view tag);

private:
    struct OpenFrame;
    FontLookup fonts_;
    ShapeList* record_;
    ChatViewCache* cache_;
    TextLines scratch_;
    std::vector<std::unique_ptr<OpenFrame>> frames_;
};

}  // namespace lyrabox::ui
