// Reads back the text a view drew in one frame, through ImGui's own logging: every text item,
// one per line, in drawing order.
#pragma once

#include <imgui.h>
#include <imgui_internal.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "common/imgui_headless.h"

namespace testkit {

inline std::string& captured_clipboard() {
    static std::string text;
    return text;
}

inline std::vector<std::string> frame_text(HeadlessImGui& gui, const std::function<void()>& draw) {
    ImGuiIO& io = gui.io();
    io.SetClipboardTextFn = [](void*, const char* text) { captured_clipboard() = text; };
    captured_clipboard().clear();
    gui.frame([&] {
        ImGui::LogToClipboard();
        draw();
        ImGui::LogFinish();
    });
    std::vector<std::string> lines;
    std::istringstream in(captured_clipboard());
    for (std::string l; std::getline(in, l);) {
        while (!l.empty() && (l.back() == ' ' || l.back() == '\r')) l.pop_back();
        if (!l.empty()) lines.push_back(l);
    }
    return lines;
}

inline bool has_line(const std::vector<std::string>& lines, const std::string& s) {
    for (const auto& l : lines)
        if (l.find(s) != std::string::npos) return true;
    return false;
}

inline ImGuiWindow* find_window(const char* name) { return ImGui::FindWindowByName(name); }

}  // namespace testkit
