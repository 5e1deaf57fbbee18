// A voice that goes bad part way through a chunk (a pitch parameter beyond float range reaching a
// new note) stops alone: the engines that render a chunk in passes start it again in one pass, and
// the voices already sounding come out exactly as if the bad note had never been played.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "audio/studios/fluxa.h"
#include "audio/studios/phazor.h"

namespace lyrabox {
namespace {

struct Case {
    const char* name;
    std::function<std::unique_ptr<StudioEngine>()> make;
    std::size_t pitch_param;  // read at note-on: a huge value makes the new note's phase overflow
    std::function<bool(const StudioEngine&, std::size_t)> voice_active;
};

std::vector<float> play(const Case& c, bool with_bad_note) {
    auto e = c.make();
    e->note_on(60, 100);
    e->note_on(64, 90);
    std::vector<float> out;
    float left[64], right[64];
    for (int block = 0; block < 12; ++block) {
        if (block == 3) {
            e->set_param(c.pitch_param, 1.0e30f);
            if (with_bad_note) e->note_on(67, 110);
        }
        e->render_block(48000.0f, left, right, 64);
        out.insert(out.end(), left, left + 64);
        out.insert(out.end(), right, right + 64);
    }
    if (with_bad_note) {
        EXPECT_TRUE(c.voice_active(*e, 0)) << c.name;
        EXPECT_TRUE(c.voice_active(*e, 1)) << c.name;
        EXPECT_FALSE(c.voice_active(*e, 2)) << c.name << ": the bad voice stops";
    }
    return out;
}

TEST(BadVoiceChunk, TheOtherVoicesSoundAsIfTheBadNoteWereNeverPlayed) {
    const Case cases[] = {
        {"Fluxa", [] { return std::make_unique<Fluxa>(); }, Fluxa::Osc1Octave,
         [](const StudioEngine& e, std::size_t i) { return static_cast<const Fluxa&>(e).voice(i).active; }},
        {"Phazor", [] { return std::make_unique<Phazor>(); }, Phazor::Octave,
         [](const StudioEngine& e, std::size_t i) { return static_cast<const Phazor&>(e).voice(i).active; }},
    };
    for (const Case& c : cases) {
        const std::vector<float> with = play(c, true), without = play(c, false);
        ASSERT_EQ(with.size(), without.size());
        std::size_t differing = 0;
        for (std::size_t i = 0; i < with.size(); ++i) differing += with[i] != without[i];
        EXPECT_EQ(differing, 0u) << c.name;
        float peak = 0.0f;
        for (float v : with) peak = std::max(peak, std::abs(v));
        EXPECT_GT(peak, 0.01f) << c.name << ": the good voices sound";
    }
}

}  // namespace
}  // namespace lyrabox
