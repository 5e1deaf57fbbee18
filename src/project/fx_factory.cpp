/*
 * Builds a complete, active effect setting from a name and a few chosen values. new_fx_clip only
 * fixes the beat division and calls make_track_fx, which fills in the defaults, then scans a
 * constant keyword table and lets the first matching row overwrite its own parameters. No state is
 * kept between calls.
 */
#include "project/fx_factory.h"

#include <array>
#include <string_view>
#include <utility>

#include "project/utf8_text.h"

namespace lyrabox {

namespace {

using Adjust = void (*)(TrackFxInstance&);

struct KeywordRow {
    std::array<std::string_view, 3> words;  // empty entries unused
    Adjust adjust;
};

// Row order decides when a name holds several keywords: "Filter Sweep" gets cutoff 1800 and
// resonance 1.5 from the filter row, not the sweep values.
constexpr std::array<KeywordRow, 8> kKeywordRows = {{
    {{"pitch"}, [](TrackFxInstance& f) { f.pitch_semitones = 12.0f; }},
    {{"filter"}, [](TrackFxInstance& f) { f.cutoff_hz = 1800.0f; f.resonance = 1.5f; }},
    {{"sweep"}, [](TrackFxInstance& f) { f.cutoff_hz = 3200.0f; f.resonance = 2.5f; }},
    {{"crush"}, [](TrackFxInstance& f) { f.drive = 0.6f; f.bit_depth = 8.0f; }},
    {{"noise"}, [](TrackFxInstance& f) { f.drive = 0.4f; }},
    {{"delay", "echo"}, [](TrackFxInstance& f) { f.feedback = 0.55f; }},
    {{"flanger", "phaser"}, [](TrackFxInstance& f) { f.rate_hz = 0.8f; f.feedback = 0.6f; }},
    {{"reverb", "space", "shimmer"}, [](TrackFxInstance& f) { f.room_size = 0.85f; }},
}};

}  // namespace

TrackFxInstance make_track_fx(std::string name, std::string category_name, std::string beat_division,
                              float depth, float param) {
    TrackFxInstance fx;
    fx.name = std::move(name);
    fx.category_name = std::move(category_name);
    fx.beat_division = std::move(beat_division);
    fx.depth = depth;
    fx.param = param;
    fx.is_active = true;
    // These repeat the member initializers in fx.h, so a changed default must be changed in both
    // places.
    fx.pitch_semitones = 0.0f;
    fx.pitch_fine_cents = 0.0f;
    fx.cutoff_hz = 2500.0f;
    fx.resonance = 1.0f;
    fx.filter_type = 0;
    fx.feedback = 0.45f;
    fx.drive = 0.25f;
    fx.bit_depth = 16.0f;
    fx.rate_hz = 1.2f;
    fx.room_size = 0.7f;
    fx.brake_speed = 1.0f;

    const std::string lower = utf8_lower(fx.name);
    for (const KeywordRow& row : kKeywordRows) {
        for (std::string_view w : row.words) {
            // An empty string is found in any text, so without the first test the padding of the
            // pitch row would match every name.
            if (!w.empty() && lower.find(w) != std::string::npos) {
                row.adjust(fx);
                return fx;
            }
        }
    }
    return fx;
}

TrackFxInstance new_fx_clip(const std::string& name, const std::string& category_name, float depth,
                            float param) {
    return make_track_fx(name, category_name, "1/4", depth, param);
}

}  // namespace lyrabox
