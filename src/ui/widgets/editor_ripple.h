// Visual feedback rings that live playing leaves in the instrument editors. The shell appends
// them; each editor draws and ages its own list.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "ui/paint/geometry.h"

namespace lyrabox::ui {

struct Ripple {
    float x = 0.0f;
    float y = 0.0f;
    Rgba colour;
    float radius = 0.0f;
    float max_radius = 0.0f;
    float opacity = 1.0f;
    std::uint8_t stroke = 0;  // darbuka ripples only
    friend bool operator==(const Ripple&, const Ripple&) = default;
};

// A bounded stack of snapshots: the oldest is dropped once `limit` are held.
template <class T>
void push_bounded(std::vector<T>& stack, T value, std::size_t limit) {
    if (stack.size() >= limit) stack.erase(stack.begin());
    stack.push_back(std::move(value));
}

// Undo or redo over snapshot stacks: the newest snapshot of `from` becomes `current`, whose old
// value goes onto `to`. Nothing happens when `from` is empty.
template <class T>
void swap_top(std::vector<T>& from, std::vector<T>& to, T& current) {
    if (from.empty()) return;
    to.push_back(std::move(current));
    current = std::move(from.back());
    from.pop_back();
}

}  // namespace lyrabox::ui
