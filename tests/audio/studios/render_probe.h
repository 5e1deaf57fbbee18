// Offline render and table helpers for the sampled, piano and string studio engines.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "audio/studios/studio_engine.h"

namespace probe {

struct Stereo {
    std::vector<float> left, right;
};

// `frames` frames a block at a time: the same samples as as many render_frame calls (every engine is
// held to that), several times faster. A block cut short by a frame that is not finite goes on
// from the frame after it, as render_frame would.
inline void render_into(lyrabox::StudioEngine& e, float sr, float* left, float* right, std::size_t frames) {
    for (std::size_t done = 0; done < frames;) done += e.render_block(sr, left + done, right + done, frames - done);
}

inline Stereo render(lyrabox::StudioEngine& e, std::size_t frames, float sr) {
    Stereo out;
    out.left.resize(frames);
    out.right.resize(frames);
    render_into(e, sr, out.left.data(), out.right.data(), frames);
    return out;
}

inline std::vector<float> mono(const Stereo& s) {
    std::vector<float> m(s.left.size());
    for (std::size_t i = 0; i < m.size(); ++i) m[i] = 0.5f * (s.left[i] + s.right[i]);
    return m;
}

// The mean of left and right, rendered a block at a time.
inline std::vector<float> render_mono(lyrabox::StudioEngine& e, std::size_t frames, float sr) {
    return mono(render(e, frames, sr));
}

inline std::string_view kind_name(lyrabox::ParamKind k) {
    switch (k) {
    case lyrabox::ParamKind::Steps: return "Steps";
    case lyrabox::ParamKind::Unit: return "Unit";
    case lyrabox::ParamKind::Frequency: return "Frequency";
    case lyrabox::ParamKind::Time: return "Time";
    case lyrabox::ParamKind::Bipolar: return "Bipolar";
    case lyrabox::ParamKind::Ratio: return "Ratio";
    case lyrabox::ParamKind::Choice: return "Choice";
    default: return "Reserved";
    }
}

// FNV-1a 64 over every name, kind, option and float bit pattern of the two tables, in order.
struct TableHash {
    std::uint64_t h = 0xcbf29ce484222325ull;
    void bytes(const void* p, std::size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (std::size_t i = 0; i < n; ++i) {
            h ^= b[i];
            h *= 0x100000001b3ull;
        }
    }
    void text(std::string_view s) {
        bytes(s.data(), s.size());
        const char zero = 0;
        bytes(&zero, 1);
    }
    void number(float f) {
        std::uint32_t u;
        std::memcpy(&u, &f, 4);
        const unsigned char le[4] = {std::uint8_t(u), std::uint8_t(u >> 8), std::uint8_t(u >> 16), std::uint8_t(u >> 24)};
        bytes(le, 4);
    }
};

inline std::uint64_t table_hash(std::span<const lyrabox::ParamSpec> params, std::span<const lyrabox::StudioPreset> presets) {
    TableHash t;
    for (const auto& p : params) {
        t.text(p.name);
        t.text(kind_name(p.kind));
        t.number(p.min);
        t.number(p.max);
        for (auto o : p.options) t.text(o);
    }
    for (const auto& pr : presets) {
        t.text(pr.name);
        t.text(pr.category);
        for (std::size_t i = 0; i < params.size(); ++i) t.number(pr.values[i]);
    }
    return t.h;
}

}  // namespace probe
