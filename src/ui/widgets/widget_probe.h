// Where widgets were drawn, for scripted input: views call `probe_item(name)` right after a widget
// they want reachable; while probing is on (tests, window scripts) the item's rectangle is kept.
#pragma once

#include <imgui.h>

#include <map>
#include <optional>
#include <string>

namespace lyrabox::ui {

struct ProbeRect {
    ImVec2 min, max;
    ImVec2 centre() const { return ImVec2((min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f); }
};

class WidgetProbe {
public:
    static WidgetProbe& instance() {
        static WidgetProbe p;
        return p;
    }
    void enable(bool on) { on_ = on; if (!on) rects_.clear(); }
    bool enabled() const { return on_; }
    void clear() { rects_.clear(); }
    void note(const std::string& name) {
        if (on_) rects_[name] = {ImGui::GetItemRectMin(), ImGui::GetItemRectMax()};
    }
    // A rectangle that is not an ImGui item (a grid, a faceplate control).
    void note_rect(const std::string& name, ImVec2 min, ImVec2 max) {
        if (on_) rects_[name] = {min, max};
    }
    const std::map<std::string, ProbeRect>& rects() const { return rects_; }
    std::optional<ProbeRect> find(const std::string& name) const {
        auto it = rects_.find(name);
        if (it == rects_.end()) return std::nullopt;
        return it->second;
    }

private:
    bool on_ = false;
    std::map<std::string, ProbeRect> rects_;
};

inline void probe_item(const char* name) {
    auto& p = WidgetProbe::instance();
    if (p.enabled()) p.note(name);
}

inline void probe_rect(const char* name, ImVec2 min, ImVec2 max) {
    auto& p = WidgetProbe::instance();
    if (p.enabled()) p.note_rect(name, min, max);
}

}  // namespace lyrabox::ui
