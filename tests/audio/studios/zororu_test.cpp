// Zororu and its Exo variant: presets, Exo adjustment, pitch at two rates, voice stealing, paths.
#include <gtest/gtest.h>

#include "audio/studios/render_probe.h"
#include "audio/studios/zororu.h"
#include "common/signal_analysis.h"

using lyrabox::Zororu;

TEST(Zororu, ExoAdjustsLoadedValuesButReportsStoredOnes) {
    Zororu exo(true);
    // The constructor has already adjusted the defaults: 2600 * 0.65 gives a cutoff of 1690, while
    // default_values below still reports 2600.
    EXPECT_FLOAT_EQ(exo.params()[Zororu::Cutoff], 2600.0f * 0.65f);
    EXPECT_FLOAT_EQ(exo.params()[Zororu::Resonance], 1.44f);
    EXPECT_FLOAT_EQ(exo.params()[Zororu::Overdrive], 0.4f);
    EXPECT_EQ(exo.default_values()[Zororu::Cutoff], 2600.0f);

    exo.load_preset(3);
    // Exact equality holds because the expected value is the same single-precision product.
    EXPECT_EQ(exo.params()[Zororu::Cutoff], 1500.0f * 0.65f);  // 974.99994 in single precision
    EXPECT_NEAR(exo.params()[Zororu::Cutoff], 975.0f, 1e-3f);
    EXPECT_FLOAT_EQ(exo.params()[Zororu::Resonance], 5.4f);
    EXPECT_FLOAT_EQ(exo.params()[Zororu::Overdrive], 0.95f);
    EXPECT_EQ((*exo.preset_values(3))[Zororu::Cutoff], 1500.0f);

    EXPECT_EQ(exo.preset_name(3), "Exo Burn Lead");
    EXPECT_EQ(exo.preset_name(0), "Exo Classic Strings");
    // Past the last preset the stored name is empty, leaving just the prefix.
    EXPECT_EQ(exo.preset_name(4), "Exo ");
    EXPECT_EQ(exo.preset_category(1), "Exo");
    EXPECT_EQ(exo.preset_category(9), "Exo");

    Zororu plain;
    // The stored name already starts with the prefix, so the Exo engine above returned it without
    // a second one. Its category, in contrast, replaces the stored one, here Brass.
    EXPECT_EQ(plain.preset_name(3), "Exo Burn Lead");
    EXPECT_EQ(plain.preset_category(1), "Brass");
    EXPECT_EQ(plain.preset_category(9), "");
}

TEST(Zororu, LoadPresetPastTheEndLoadsTheLastAndStopsVoices) {
    Zororu z;
    z.note_on(60, 100);
    probe::render(z, 100, 48000.0f);
    z.load_preset(7);
    // The requested index is kept as given, although the values come from the last preset, index
    // 3, whose stored cutoff is 1500.
    EXPECT_EQ(z.current_preset(), 7u);
    EXPECT_EQ(z.params()[Zororu::Cutoff], 1500.0f);
    EXPECT_FALSE(z.voice(0).active);
    EXPECT_EQ(z.voice(0).amp.level, 0.0f);
}

TEST(Zororu, PitchFollowsNoteAndOctaveAtBothRates) {
    for (float sr : {44100.0f, 48000.0f}) {
        // Note 69 an octave down lands on 220 Hz, the same pitch as note 57 with no shift.
        for (auto [note, octave, hz] : {std::tuple{57, 0.0f, 220.0}, {69, -1.0f, 220.0}, {64, 0.0f, 329.63}}) {
            Zororu z;
            // Vibrato and chorus both move the pitch, which would blur the measured period.
            z.set_param(Zororu::VibratoDepth, 0.0f);
            z.set_param(Zororu::ChorusMix, 0.0f);
            z.set_param(Zororu::SubLevel, 0.0f);  // the sub would halve the period
            z.set_param(Zororu::Octave, octave);
            z.note_on(std::uint8_t(note), 100);
            const auto m = probe::mono(probe::render(z, std::size_t(sr * 0.5f), sr));
            // The first 0.2 s is skipped so that the attack does not weigh on the estimate; the
            // 0.004 tolerance below is about 7 cents.
            const double f = testkit::autocorr_pitch(m, sr, 60.0, 1000.0, std::size_t(sr * 0.2f), m.size() - std::size_t(sr * 0.2f) - 1);
            EXPECT_NEAR(f / hz, 1.0, 0.004) << "sr " << sr << " note " << note;
        }
    }
}

TEST(Zororu, NinthNoteTakesOldestVoiceWhichAttacksFromItsLevel) {
    Zororu z;
    for (int n = 0; n < 8; ++n) {
        z.note_on(std::uint8_t(50 + n), 100);
        // The gaps give the voices different ages, with voice 0 the oldest.
        probe::render(z, 200, 48000.0f);
    }
    const float level = z.voice(0).amp.level;
    ASSERT_GT(level, 0.0f);
    z.note_on(80, 100);
    EXPECT_EQ(z.voice(0).note, 80);
    // A stolen voice keeps its level, since a drop to zero would click. The last check needs that
    // level to be still short of the attack's peak, or it could not rise.
    EXPECT_EQ(z.voice(0).amp.level, level);
    EXPECT_EQ(z.voice(0).amp.stage, lyrabox::dsp::LinearAdsr::Attack);
    z.render_frame(48000.0f);
    EXPECT_GT(z.voice(0).amp.level, level);
}

TEST(Zororu, DryPathSpreadsAndChorusPathLowersTheDirectPart) {
    auto run = [](float mix, float spread) {
        Zororu z;
        z.set_param(Zororu::ChorusMix, mix);
        z.set_param(Zororu::StereoSpread, spread);
        z.set_param(Zororu::AmpAttack, 0.001f);
        z.note_on(60, 127);
        return probe::render(z, 4000, 44100.0f);
    };
    const auto dry = run(0.0f, 1.0f);
    const double ratio = testkit::rms(dry.right) / testkit::rms(dry.left);
    // Full spread weights this voice 1.15 on the right and 0.85 on the left, a ratio of about
    // 1.353.
    EXPECT_NEAR(ratio, 1.15 / 0.85, 1e-3);
    const auto wet = run(0.5f, 1.0f);
    EXPECT_NE(testkit::rms(wet.left), testkit::rms(wet.right));
    // With the same chorus mix, spread still turns the left side down, so it must be quieter than
    // with no spread.
    EXPECT_LT(testkit::rms(wet.left), testkit::rms(run(0.5f, 0.0f).left));
}

TEST(Zororu, ReleaseEndsTheVoiceAndSustainZeroEndsItAfterDecay) {
    Zororu z;
    z.set_param(Zororu::AmpAttack, 0.01f);
    z.set_param(Zororu::AmpDecay, 0.02f);
    z.set_param(Zororu::AmpSustain, 0.0f);
    z.note_on(60, 100);
    // Attack and decay take 10 + 20 = 30 ms, so the voice still sounds at 29 ms and has ended by
    // 32 ms.
    probe::render(z, std::size_t(0.029 * 48000), 48000.0f);
    EXPECT_TRUE(z.voice(0).active);
    probe::render(z, std::size_t(0.003 * 48000), 48000.0f);
    EXPECT_FALSE(z.voice(0).active);

    Zororu r;
    r.note_on(60, 100);
    probe::render(r, 48000 / 2, 48000.0f);
    r.note_off(60);
    // The release falls at a fixed rate, 0.7 s for a full fall from 1, so from 0.8 it takes 0.56
    // s. A release lasting 0.7 s from any level would still be sounding at the last check, 0.61 s
    // in.
    probe::render(r, std::size_t(0.8 * 0.7 * 48000), 48000.0f);  // release 0.7 s from sustain 0.8
    EXPECT_TRUE(r.voice(0).active);
    probe::render(r, std::size_t(0.05 * 48000), 48000.0f);
    EXPECT_FALSE(r.voice(0).active);
}

TEST(Zororu, LowCutoffAndHighpassActAsTheirFloors) {
    auto run = [](float cutoff, float hp) {
        Zororu z;
        z.set_param(Zororu::Cutoff, cutoff);
        z.set_param(Zororu::Highpass, hp);
        z.set_param(Zororu::FilterEnv, 0.0f);
        z.note_on(48, 100);
        return probe::mono(probe::render(z, 3000, 44100.0f));
    };
    // The samples are compared exactly, so two fresh engines must render identically. The filter
    // envelope is off so that the cutoff parameter alone sets the filter.
    EXPECT_EQ(run(10.0f, 0.0f), run(80.0f, 20.0f));
}

TEST(Zororu, PedalReleaseAlsoReleasesANoteRestartedAfterItsRecordedNoteOff) {
    Zororu z;
    z.set_sustain(true);
    z.note_on(60, 100);
    z.note_off(60);
    z.note_on(60, 100);  // a second voice on the same note
    probe::render(z, 100, 48000.0f);
    // The pedal holds back the note-off: it is recorded once and voice 0 keeps sounding.
    EXPECT_EQ(z.pending_note_off_count(), 1u);
    EXPECT_NE(z.voice(0).amp.stage, lyrabox::dsp::LinearAdsr::Release);
    // The recorded note-off is matched by note number when the pedal lifts, so it releases both
    // voices on note 60, even the second, which had no note-off of its own. The amp and filter
    // envelopes must release together, and the record is then cleared.
    z.set_sustain(false);
    EXPECT_EQ(z.voice(0).amp.stage, lyrabox::dsp::LinearAdsr::Release);
    EXPECT_EQ(z.voice(1).amp.stage, lyrabox::dsp::LinearAdsr::Release);
    EXPECT_EQ(z.voice(1).filter.stage, lyrabox::dsp::LinearAdsr::Release);
    EXPECT_EQ(z.pending_note_off_count(), 0u);
}
