// Shared engine contract over the Zororu, Waveloom, KeyForge, Sazra and Riffer slots: sustain,
// voice stealing, all-notes-off, parameter and preset edge cases, and the activity meter.
#include <gtest/gtest.h>

#include <cmath>

#include "audio/studios/keyforge.h"
#include "audio/studios/render_probe.h"
#include "common/signal_analysis.h"
#include "audio/studios/studio_factory.h"

using lyrabox::StudioKind;

namespace {

// The slots that most tests here loop over. Slicebox is left out because its note-off and sustain
// pedal do nothing, so the pedal and release checks could not hold for it.
constexpr StudioKind kSustainKinds[] = {StudioKind::Zororu, StudioKind::ZororuExo, StudioKind::Waveloom,
                                        StudioKind::KeyForge, StudioKind::Sazra, StudioKind::Riffer};

// Only KeyForge has wait_for_renders; for other engines the pointer cast gives null and this does
// nothing. Call it after note_on and before measuring a level.
void settle(lyrabox::StudioEngine& e) {
    if (auto* k = dynamic_cast<lyrabox::KeyForge*>(&e)) k->wait_for_renders();
}

// Measuring renders the engine forward by that many frames, so two calls in a row read successive
// stretches of sound, not the same one.
double level_of(lyrabox::StudioEngine& e, std::size_t frames) {
    return testkit::rms(probe::mono(probe::render(e, frames, 44100.0f)));
}

}  // namespace

TEST(StudioContract2, SetParamStoresUnclampedAndIgnoresIndexPastTable) {
    for (auto kind : kSustainKinds) {
        auto e = lyrabox::new_studio_engine(kind);
        const std::size_t n = e->params().size();
        const std::vector<float> before(e->params().begin(), e->params().end());
        // n is one past the last valid index, the nearest bad index there is. The copy taken above
        // shows that no parameter was changed by it.
        e->set_param(n, 123.0f);
        EXPECT_TRUE(std::equal(before.begin(), before.end(), e->params().begin()));
        // The value must come back exactly, so any limiting belongs where an engine reads the
        // parameter, not in set_param.
        e->set_param(1, 1e6f);
        EXPECT_EQ(e->params()[1], 1e6f);
    }
}

TEST(StudioContract2, NoteOffDuringSustainWaitsForPedalRelease) {
    for (auto kind : kSustainKinds) {
        SCOPED_TRACE(int(kind));
        auto e = lyrabox::new_studio_engine(kind);
        e->note_on(60, 110);
        settle(*e);
        probe::render(*e, 2000, 44100.0f);
        e->set_sustain(true);
        e->note_off(60);
        // A repeated note-off for the same key while the pedal is down must neither end the note
        // nor upset the later release.
        e->note_off(60);
        probe::render(*e, 4000, 44100.0f);
        const double held = level_of(*e, 2000);
        EXPECT_GT(held, 1e-3) << "sustained note keeps sounding";
        e->set_sustain(false);
        // Every engine's release brings the note down within about 7 s at most (the piano's
        // damper is the slowest); one second in, it is clearly quieter than while held.
        probe::render(*e, 44100, 44100.0f);
        // The limit is relative to the held level because release speeds differ widely; asking for
        // silence after one second would fail the slow ones.
        EXPECT_LT(level_of(*e, 2000), 0.8 * held);
    }
}

TEST(StudioContract2, AllNotesOffUnderSustainEmptiesThePendingList) {
    for (auto kind : kSustainKinds) {
        SCOPED_TRACE(int(kind));
        auto e = lyrabox::new_studio_engine(kind);
        e->set_sustain(true);
        e->note_on(64, 100);
        e->note_off(64);
        e->all_notes_off();
        // Exact zero holds even for Sazra: no frame was rendered between note_on and
        // all_notes_off, so its body filters have nothing to ring out.
        EXPECT_EQ(level_of(*e, 256), 0.0);
        e->note_on(64, 100);  // started after the pending list was emptied
        settle(*e);
        probe::render(*e, 2000, 44100.0f);
        // The new note uses the same key as the old one, so a leftover pending entry for 64 would
        // release it here and the level check would fail.
        e->set_sustain(false);  // releases nothing
        probe::render(*e, 2000, 44100.0f);
        EXPECT_GT(level_of(*e, 1000), 1e-3);
    }
}

TEST(StudioContract2, ActivityMeterStaysAtMostOneAndDecaysByFactorWhenSilent) {
    for (auto kind : kSustainKinds) {
        SCOPED_TRACE(int(kind));
        auto e = lyrabox::new_studio_engine(kind);
        for (int n = 0; n < 8; ++n) e->note_on(std::uint8_t(48 + 3 * n), 127);
        settle(*e);
        for (int i = 0; i < 3000; ++i) {
            e->render_frame(44100.0f);
            ASSERT_LE(e->activity_level(), 1.0f);
        }
        e->all_notes_off();
        if (kind == StudioKind::Sazra) continue;  // its body filters ring on after the voices stop
        // A meter sitting at its ceiling of 1 would spoil the ratio measured below, so silent
        // frames are run until it drops under 1. Forty steps of 0.85 would shrink a value to about
        // 0.0015 of itself.
        for (int i = 0; i < 40 && e->activity_level() >= 1.0f; ++i) e->render_frame(44100.0f);
        const float a = e->activity_level();
        ASSERT_GT(a, 1e-3f);
        ASSERT_LT(a, 1.0f);
        const auto frame = e->render_frame(44100.0f);
        EXPECT_EQ(frame.left, 0.0f);
        // One silent frame multiplies the meter by 0.85, so a reading of 0.8 becomes 0.68. The
        // lower bound on a keeps this division meaningful.
        EXPECT_NEAR(e->activity_level() / a, 0.85f, 1e-5f);
    }
}

TEST(StudioContract2, LoadPresetPastTheTableChangesNothing) {
    for (auto kind : {StudioKind::Waveloom, StudioKind::KeyForge, StudioKind::Slicebox, StudioKind::Sazra,
                      StudioKind::Riffer}) {
        SCOPED_TRACE(int(kind));
        auto e = lyrabox::new_studio_engine(kind);
        e->load_preset(2);
        e->note_on(60, 100);
        settle(*e);
        probe::render(*e, 500, 44100.0f);
        const std::vector<float> before(e->params().begin(), e->params().end());
        // preset_count() is the first index past the table. The call must be ignored as a whole:
        // preset number, parameters and sounding voices all stay.
        e->load_preset(e->preset_count());
        EXPECT_EQ(e->current_preset(), 2u);
        EXPECT_TRUE(std::equal(before.begin(), before.end(), e->params().begin()));
        EXPECT_GT(level_of(*e, 500), 1e-4) << "voices keep sounding";
        e->load_preset(1);
        probe::render(*e, 4410, 44100.0f);  // body filters ring out
        EXPECT_LT(level_of(*e, 256), 1e-5) << "a real load stops every voice";
    }
}

TEST(StudioContract2, NoteBytesPastTheMidiRangeSoundAnOctaveInsideAndRelease) {
    for (auto kind : kSustainKinds) {
        SCOPED_TRACE(int(kind));
        auto e = lyrabox::new_studio_engine(kind);
        // 200 less seven octaves (84) is 116, the highest note of the same name that still fits in
        // 0 to 127.
        e->note_on(200, 100);  // sounds as note 116
        settle(*e);
        e->set_sustain(true);
        // The release uses the raw byte 200, so it has to find the voice that sounds as 116, here
        // by way of the pending list since the pedal is down.
        e->note_off(200);
        e->set_sustain(false);
        probe::render(*e, 44100 * 2, 44100.0f);  // every release (or the piano note itself) is over
        EXPECT_EQ(level_of(*e, 256), 0.0) << "released, not stuck";
    }
}
