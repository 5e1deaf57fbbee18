// The common engine contract, checked on each of the six synth studios: values and presets,
// pitch, polyphony and stealing, sustain, all-notes-off, the activity meter and bad values.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "common/signal_analysis.h"
#include "synth_patches.h"
#include "synth_render.h"

namespace lyrabox {
namespace {

using synth_test::Patches;
using synth_test::render;
using synth_test::render_left;

// Each test body below is compiled and run once per engine type. The members are reached through
// this-> because the base class depends on the template parameter.
template <class E>
class SynthContract : public ::testing::Test {
protected:
    std::unique_ptr<E> e = std::make_unique<E>();

    // Counts by adding the active flags as 0 or 1. A voice in its release still counts until its
    // envelope has ended.
    std::size_t active_voices() const {
        std::size_t n = 0;
        for (std::size_t i = 0; i < E::voice_count; ++i) n += e->voice(i).active;
        return n;
    }
};

using Engines = ::testing::Types<Fluxa, Sygnus, Harmia, Savor, Phazor, Biotox>;
TYPED_TEST_SUITE(SynthContract, Engines);

TYPED_TEST(SynthContract, NewEngineHoldsTheFirstPreset) {
    auto& e = *this->e;
    const std::vector<float> defaults = e.default_values();
    EXPECT_EQ(defaults, *e.preset_values(0));
    EXPECT_EQ(std::vector<float>(e.params().begin(), e.params().end()), defaults);
    EXPECT_EQ(e.current_preset(), 0u);
    EXPECT_EQ(e.activity_level(), 0.0f);
    EXPECT_EQ(this->active_voices(), 0u);
    EXPECT_EQ(e.params().size(), e.param_specs().size());
}

TYPED_TEST(SynthContract, SetParamStoresUnclampedAndIgnoresIndicesPastTheTable) {
    auto& e = *this->e;
    const std::size_t n = e.param_specs().size();
    const std::vector<float> before(e.params().begin(), e.params().end());
    // n is the first index past the table, so this and 1000 cover both the edge and a far miss.
    e.set_param(n, 123.0f);
    e.set_param(1000, 1.0f);
    EXPECT_EQ(std::vector<float>(e.params().begin(), e.params().end()), before);
    // Lies above the maximum for any maximum that is not negative: a maximum of 1 gives 15, and 0
    // gives 5.
    const float beyond = e.param_specs()[1].max * 10.0f + 5.0f;
    e.set_param(1, beyond);
    EXPECT_EQ(e.params()[1], beyond);
}

TYPED_TEST(SynthContract, PresetQueriesOutOfRangeAreEmpty) {
    auto& e = *this->e;
    EXPECT_EQ(e.preset_name(99), "");
    EXPECT_EQ(e.preset_category(99), "");
    EXPECT_FALSE(e.preset_values(99).has_value());
    // The count itself is the first invalid index.
    EXPECT_EQ(e.preset_name(e.preset_count()), "");
}

TYPED_TEST(SynthContract, LoadingAPresetSetsExactlyItsValuesAndStopsEveryVoice) {
    auto& e = *this->e;
    // Runs from the last preset down to 0. A new engine starts on preset 0, so going down makes
    // each load a real change of preset.
    for (std::size_t p = e.preset_count(); p-- > 0;) {
        e.note_on(60, 100);
        e.note_on(64, 100);
        render(e, 64);
        // Spoils one value so that a load which skipped it would be noticed.
        e.set_param(2, 0.123f);
        e.load_preset(p);
        EXPECT_EQ(std::vector<float>(e.params().begin(), e.params().end()), *e.preset_values(p)) << p;
        EXPECT_EQ(e.current_preset(), p);
        EXPECT_EQ(this->active_voices(), 0u);
        // Silence is expected from the very next frame: a load cuts the voices without a release,
        // and no filter or effect tail may leak through either.
        const auto next = render(e, 4);
        EXPECT_TRUE(synth_test::silent(next.left) && synth_test::silent(next.right));
    }
}

TYPED_TEST(SynthContract, LoadingPresetPastTheTableChangesNothing) {
    auto& e = *this->e;
    e.load_preset(1);
    // Moves the envelope values away from preset 1, so an accidental reload would show in the
    // parameters, and the sustain keeps the voice alive for the checks at the end.
    Patches<TypeParam>::held(e);
    e.note_on(60, 100);
    render(e, 256);
    const std::vector<float> before(e.params().begin(), e.params().end());
    e.load_preset(e.preset_count());
    EXPECT_EQ(std::vector<float>(e.params().begin(), e.params().end()), before);
    EXPECT_EQ(e.current_preset(), 1u);
    EXPECT_EQ(this->active_voices(), 1u);
    EXPECT_GT(testkit::rms(render_left(e, 256)), 1e-4);
}

TYPED_TEST(SynthContract, NotesSoundAtTheirEqualTemperedPitchAtTwoRates) {
    struct Case {
        std::uint8_t note;
        float sample_rate;
        double hz;
    };
    for (Case c : {Case{69, 48000.0f, 440.0}, Case{57, 48000.0f, 220.0}, Case{81, 44100.0f, 880.0},
                   Case{60, 44100.0f, 261.6256}}) {
        auto e = synth_test::tone_engine<TypeParam>();
        e->note_on(c.note, 100);
        const auto x = render_left(*e, 8192, c.sample_rate);
        const double f = testkit::autocorr_pitch(x, c.sample_rate, 60.0, 2000.0, 2048, 6000);
        // 0.3 percent is about 5 cents, far less than the 6 percent between semitones, so a wrong
        // note or a wrong use of the sample rate cannot pass.
        EXPECT_NEAR(f, c.hz, c.hz * 0.003) << int(c.note) << " at " << c.sample_rate;
    }
}

TYPED_TEST(SynthContract, VelocityScalesTheLevelAndZeroIsASoftNote) {
    // Takes a new engine for each velocity, so no voice or meter state carries over, and measures
    // the second 100 ms, when the level has settled at sustain.
    auto level = [](std::uint8_t velocity) {
        auto e = synth_test::tone_engine<TypeParam>();
        e->note_on(69, velocity);
        const auto x = render_left(*e, 9600);
        return testkit::rms(x, 4800, 9600);
    };
    const double full = level(127), soft = level(0);
    ASSERT_GT(full, 1e-3);
    // Velocity 0 is not taken as a note-off here: it must still sound, at one twentieth of the
    // full level.
    EXPECT_NEAR(soft / full, 0.05, 0.002);
}

TYPED_TEST(SynthContract, NinthNoteStealsTheVoiceWhoseNoteStartedFirst) {
    auto& e = *this->e;
    Patches<TypeParam>::held(e);
    for (std::uint8_t k = 0; k < 8; ++k) {
        e.note_on(60 + k, 100);
        // The 16 frames between notes give every voice its own age, so the oldest one is
        // unambiguous.
        render(e, 16);
    }
    ASSERT_EQ(this->active_voices(), 8u);
    e.note_on(80, 100);
    EXPECT_EQ(e.voice(0).note, 80);
    // Notes 61 to 67 must stay in voices 1 to 7, which shows that the steal took one voice and
    // moved none.
    for (std::size_t i = 1; i < 8; ++i) EXPECT_EQ(e.voice(i).note, 60 + i);
    render(e, 16);
    e.note_on(81, 100);  // now the note on 61 is the oldest
    EXPECT_EQ(e.voice(1).note, 81);
    EXPECT_EQ(this->active_voices(), 8u);
}

TYPED_TEST(SynthContract, EqualAgesStealTheEarlierVoice) {
    auto& e = *this->e;
    for (std::uint8_t k = 0; k < 9; ++k) e.note_on(50 + k, 100);  // no frame between: all ages 0
    // Notes 50 to 57 fill voices 0 to 7. The ninth, 58, meets eight equal ages and takes the
    // lowest index.
    EXPECT_EQ(e.voice(0).note, 58);
    EXPECT_EQ(e.voice(1).note, 51);
}

TYPED_TEST(SynthContract, SustainHoldsReleasedNotesUntilThePedalLifts) {
    auto& e = *this->e;
    Patches<TypeParam>::held(e);
    e.note_on(60, 100);
    render(e, 480);
    e.set_sustain(true);
    e.note_off(60);
    e.note_off(60);  // twice: the second replay finds the voice already releasing
    // 100 ms is ten times the release, so a note that had been released would be silent in the
    // stretch measured next.
    const auto held = render_left(e, 4800);
    EXPECT_GT(testkit::rms(held, 3800, 4800), 1e-3);
    EXPECT_EQ(this->active_voices(), 1u);

    e.set_sustain(false);
    render(e, 4800);  // the release is 10 ms
    EXPECT_EQ(this->active_voices(), 0u);
    EXPECT_TRUE(synth_test::silent(render_left(e, 16)));
}

TYPED_TEST(SynthContract, NoteOffWithoutSustainReleases) {
    auto& e = *this->e;
    Patches<TypeParam>::held(e);
    e.note_on(60, 100);
    e.note_on(67, 100);
    render(e, 480);
    e.note_off(60);
    // 50 ms covers the 10 ms release with room to spare, after which the voice must report itself
    // inactive.
    render(e, 2400);
    ASSERT_EQ(this->active_voices(), 1u);
    EXPECT_EQ(e.voice(1).note, 67);
}

TYPED_TEST(SynthContract, RecordedNoteOffAlsoReleasesALaterVoiceOnThatNote) {
    auto& e = *this->e;
    Patches<TypeParam>::held(e);
    e.note_on(60, 100);
    render(e, 100);
    e.set_sustain(true);
    e.note_off(60);
    e.note_on(60, 100);
    render(e, 100);
    EXPECT_EQ(this->active_voices(), 2u);
    // Lifting the pedal replays the recorded note-off by note number, not by voice. It therefore
    // also ends the second 60, which was struck after the note-off and never had one of its own.
    e.set_sustain(false);
    render(e, 2400);
    EXPECT_EQ(this->active_voices(), 0u);
}

TYPED_TEST(SynthContract, AllNotesOffUnderSustainDropsThePendingNoteOffs) {
    auto& e = *this->e;
    Patches<TypeParam>::held(e);
    e.note_on(60, 100);
    render(e, 100);
    e.set_sustain(true);
    e.note_off(60);
    e.all_notes_off();
    // Checked before any frame is rendered: all_notes_off stops voices at once, with no release.
    // The pedal state itself must survive, as the sustain check below shows.
    EXPECT_EQ(this->active_voices(), 0u);
    EXPECT_EQ(e.pending_note_off_count(), 0u);
    EXPECT_TRUE(e.sustain());
    EXPECT_TRUE(synth_test::silent(render_left(e, 8)));

    e.note_on(60, 100);
    render(e, 100);
    e.set_sustain(false);  // nothing recorded any more: the new note keeps sounding
    render(e, 2400);
    EXPECT_EQ(this->active_voices(), 1u);
}

TYPED_TEST(SynthContract, NoteBytesPastTheMidiRangeFoldDownByOctavesAndStillRelease) {
    auto& e = *this->e;
    Patches<TypeParam>::held(e);
    e.note_on(200, 100);  // 200 - 7 octaves = 116
    EXPECT_EQ(e.voice(0).note, 116);
    render(e, 100);
    e.set_sustain(true);
    // The raw byte is sent again, this time through the pedal's record, so the recorded path has
    // to fold 200 to 116 as well or the voice would hang.
    e.note_off(200);
    e.set_sustain(false);
    render(e, 2400);
    EXPECT_EQ(this->active_voices(), 0u);
}

TYPED_TEST(SynthContract, ActivityStaysAtMostOneAndDecaysByPointEightFive) {
    auto& e = *this->e;
    // Notes 40 to 75 at full velocity occupy all eight voices, the loudest case for the meter.
    for (std::uint8_t k = 0; k < 8; ++k) e.note_on(40 + 5 * k, 127);
    for (int i = 0; i < 4800; ++i) {
        e.render_frame(48000.0f);
        ASSERT_LE(e.activity_level(), 1.0f);
    }
    e.all_notes_off();
    e.render_frame(48000.0f);
    // The reported level is capped at 1, so as long as it reads 1 the decay underneath cannot be
    // seen. The loop waits for it to drop below the cap before measuring the ratio of successive
    // frames.
    for (int i = 0; i < 200 && e.activity_level() >= 1.0f; ++i) e.render_frame(48000.0f);  // the meter may exceed 1
    float prev = e.activity_level();
    ASSERT_GT(prev, 0.0f);
    ASSERT_LT(prev, 1.0f);
    for (int i = 0; i < 20; ++i) {
        e.render_frame(48000.0f);
        // With no voice left to feed the meter, each frame multiplies it by 0.85: 0.8 becomes
        // 0.68, then 0.578.
        EXPECT_FLOAT_EQ(e.activity_level(), 0.85f * prev);
        prev = e.activity_level();
    }
}

TYPED_TEST(SynthContract, MacroKnobsAreThreeOrFourLabelledValues) {
    auto& e = *this->e;
    const MacroKnobs m = e.macro_knobs();
    EXPECT_GE(m.count, 3u);
    EXPECT_LE(m.count, 4u);
    for (const MacroKnob& k : m.view()) {
        EXPECT_FALSE(k.label.empty());
        EXPECT_GE(k.value, 0.0f) << k.label;
        EXPECT_LE(k.value, 1.0f) << k.label;
    }
}

TYPED_TEST(SynthContract, NonFiniteParameterNeverReachesTheOutputAndTheEngineRecovers) {
    // 1e30 is finite, so a plain check for NaN and infinity lets it through, yet its square
    // already overflows a float.
    const float bad[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity(), 1e30f};
    auto e = std::make_unique<TypeParam>();
    const std::size_t n = e->param_specs().size();
    for (float b : bad) {
        for (std::size_t i = 0; i < n; ++i) {
            // Resets the values so that only one parameter is bad at a time. The engine object is
            // kept across all cases on purpose: a NaN left in a filter or delay would spoil a
            // later render.
            e->load_preset(0);
            e->set_param(i, b);
            e->note_on(60, 100);
            e->note_on(72, 100);
            const auto r = render(*e, 192);
            ASSERT_TRUE(testkit::all_finite(r.left) && testkit::all_finite(r.right)) << "param " << i << " = " << b;
            ASSERT_TRUE(std::isfinite(e->activity_level()));
        }
    }
    // After every bad case the same engine must still play an ordinary note once its parameters
    // are sound again.
    e->load_preset(0);
    Patches<TypeParam>::tone(*e);
    e->note_on(69, 100);
    EXPECT_GT(testkit::rms(render_left(*e, 2400), 1200, 2400), 1e-3);
}

}  // namespace
}  // namespace lyrabox
