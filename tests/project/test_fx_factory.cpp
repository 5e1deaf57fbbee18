/*
 * Checks how a track effect gets its starting parameters from its name. A name with no known
 * keyword keeps the defaults, such as a cutoff of 2500 and a room size of 0.7, while a keyword
 * sets the values of its own preset. Matching ignores case, as CRUSH shows, and a single keyword
 * decides even when the name holds two.
 */
#include <gtest/gtest.h>

#include "project/fx_factory.h"

namespace lyrabox {
namespace {

TEST(FxFactory, DefaultsAndTheFirstNameKeywordThatHits) {
    const TrackFxInstance plain = new_fx_clip("Warm", "Color", 0.3f, 0.4f);
    EXPECT_EQ(plain.name, "Warm");
    EXPECT_EQ(plain.category_name, "Color");
    EXPECT_EQ(plain.beat_division, "1/4");
    EXPECT_FLOAT_EQ(plain.depth, 0.3f);
    EXPECT_FLOAT_EQ(plain.param, 0.4f);
    EXPECT_TRUE(plain.is_active);
    EXPECT_FLOAT_EQ(plain.cutoff_hz, 2500.0f);
    EXPECT_FLOAT_EQ(plain.feedback, 0.45f);
    EXPECT_FLOAT_EQ(plain.room_size, 0.7f);

    struct Row {
        const char* name;
        float TrackFxInstance::*field;
        float value;
    };
    // The two AI Reverb Sweep rows belong together: cutoff 3200 shows that the sweep preset
    // applied, and room size still at 0.7 shows that the reverb preset did not.
    const Row rows[] = {
        {"Pitch Filter", &TrackFxInstance::pitch_semitones, 12.0f},  // "pitch" comes first
        {"Build-Up Filter Riser", &TrackFxInstance::resonance, 1.5f},
        {"Drop Lowpass Sweep", &TrackFxInstance::cutoff_hz, 3200.0f},
        {"CRUSH", &TrackFxInstance::bit_depth, 8.0f},
        {"Noise Gate", &TrackFxInstance::drive, 0.4f},
        {"Dub Echo", &TrackFxInstance::feedback, 0.55f},
        {"Phaser", &TrackFxInstance::rate_hz, 0.8f},
        {"Lead Space Reverb", &TrackFxInstance::room_size, 0.85f},
        {"AI Reverb Sweep", &TrackFxInstance::room_size, 0.7f},  // "sweep" wins over "reverb"
        {"AI Reverb Sweep", &TrackFxInstance::cutoff_hz, 3200.0f},
        {"Vinyl Brake", &TrackFxInstance::brake_speed, 1.0f},  // no keyword: the defaults
        {"", &TrackFxInstance::cutoff_hz, 2500.0f},
    };
    for (const Row& r : rows) EXPECT_FLOAT_EQ(new_fx_clip(r.name, "", 0.5f, 0.5f).*r.field, r.value) << r.name;
    EXPECT_EQ(make_track_fx("Delay", "Delay", "1/8", 0.5f, 0.5f).beat_division, "1/8");
}

}  // namespace
}  // namespace lyrabox
