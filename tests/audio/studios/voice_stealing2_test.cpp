// Voice stealing across the voice-pool engines: a note past the pool takes the oldest voice.
#include <gtest/gtest.h>

#include "audio/studios/keyforge.h"
#include "audio/studios/riffer.h"
#include "audio/studios/sazra.h"
#include "audio/studios/slicebox.h"
#include "audio/studios/waveloom.h"

namespace {

// Needs a fresh engine and at least two voices: notes 40, 41 and so on then fill voices 0, 1 and
// up, so the index doubles as the start order. Notes 90 and 91 lie outside that run, which shows
// which voice each one took.
template <class Engine>
void expect_oldest_taken(Engine& e, std::size_t voices) {
    for (std::size_t n = 0; n < voices; ++n) {
        e.note_on(std::uint8_t(40 + n), 100);
        // Discarded at compile time for the other engines, so they need no such method.
        if constexpr (std::is_same_v<Engine, lyrabox::KeyForge>) e.wait_for_renders();
        for (int i = 0; i < 50; ++i) e.render_frame(48000.0f);
    }
    // A voice that had already ended would be free, and the extra note could take it without
    // stealing.
    for (std::size_t i = 0; i < voices; ++i) ASSERT_TRUE(e.voice(i).active) << i;
    e.note_on(90, 100);
    EXPECT_EQ(e.voice(0).note, 90);
    for (std::size_t i = 1; i < voices; ++i) EXPECT_EQ(e.voice(i).note, 40 + i);
    e.note_on(91, 100);
    EXPECT_EQ(e.voice(1).note, 91) << "the next oldest goes next";
}

}  // namespace

TEST(VoiceStealing2, NoteBeyondThePoolTakesTheVoiceStartedFirst) {
    {
        lyrabox::Waveloom e;
        expect_oldest_taken(e, lyrabox::Waveloom::voice_count);
    }
    {
        lyrabox::Slicebox e;
        e.set_param(lyrabox::Slicebox::SliceCount, 2.0f);  // long slices
        expect_oldest_taken(e, lyrabox::Slicebox::voice_count);
    }
    {
        lyrabox::Sazra e;
        expect_oldest_taken(e, lyrabox::Sazra::voice_count);
    }
    {
        lyrabox::Riffer e;
        expect_oldest_taken(e, lyrabox::Riffer::voice_count);
    }
    {
        lyrabox::KeyForge e;
        expect_oldest_taken(e, lyrabox::KeyForge::voice_count);
    }
}
