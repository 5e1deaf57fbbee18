#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "audio/clarinet_model.h"
#include "common/signal_analysis.h"
#include "common/sweep.h"

using lyrabox::ClarinetModel;

using testkit::cents;
using testkit::render;

namespace {

int voice_on(const ClarinetModel& m, int note) {
    for (int i = 0; i < lyrabox::kClarinetVoiceCount; ++i)
        if (m.voice(i).active && m.voice(i).note == note) return i;
    return -1;
}

}  // namespace

// Written note to sounding pitch, per family member and at two device rates.
TEST(Clarinet, SoundsTransposedPitchWithWeakEvenHarmonics) {
    struct Case {
        float sr;
        int family, note;
        double hz, tol_cents;
    };
    const Case cases[] = {
        {44100, 4, 60, 233.08, 5},   // B-flat soprano sounds a tone below written
        {48000, 4, 60, 233.08, 5},
        {44100, 3, 60, 261.63, 5},   // C soprano sounds as written
        {48000, 9, 62, 130.81, 5},   // bass clarinet, a ninth below
        {44100, 0, 60, 415.30, 10},  // A-flat piccolo, a minor sixth above
        {48000, 8, 72, 311.13, 10},  // E-flat alto
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "family " << c.family << " note " << c.note << " sr " << c.sr);
        ClarinetModel m(c.sr);
        m.set_instrument(std::uint8_t(c.family));
        m.note_on(std::uint8_t(c.note), 100);
        auto x = render(m, std::size_t(c.sr * 0.45));
        const std::size_t from = std::size_t(c.sr * 0.15);
        const double f = testkit::autocorr_pitch(x, c.sr, 40, 1500, from);
        EXPECT_NEAR(cents(f, c.hz), 0.0, c.tol_cents);
        // A closed-open bore: the second harmonic is far below the first and third.
        auto sp = testkit::spectrum(x, c.sr, from);
        EXPECT_LT(sp.at(2 * f), 0.05 * sp.at(f));
        EXPECT_LT(sp.at(2 * f), 0.05 * std::max(sp.at(3 * f), sp.at(f)));
        EXPECT_GT(testkit::rms(x, from), 0.02);
    }
}

TEST(Clarinet, RegisterKeyOverblowsToTheTwelfthAndRetunesSoundingVoices) {
    ClarinetModel m(44100);
    m.register_key(true);
    m.note_on(60, 100);
    EXPECT_NEAR(m.voice(0).base_freq, 233.08f, 0.01f);
    auto x = render(m, 20000);
    EXPECT_NEAR(cents(testkit::autocorr_pitch(x, 44100, 100, 2000, 6000), 699.25), 0.0, 10.0);

    // Closing the key on a sounding voice clears its bore and drops it to the fundamental.
    m.register_key(false);
    EXPECT_FALSE(m.voice(0).register_key);
    m.render_frame();
    EXPECT_FLOAT_EQ(m.voice(0).freq_current, m.voice(0).base_freq);
    EXPECT_EQ(m.voice(0).index, 1);
    x = render(m, 20000);
    EXPECT_NEAR(cents(testkit::autocorr_pitch(x, 44100, 100, 2000, 8000), 233.08), 0.0, 5.0);
}

TEST(Clarinet, NoteRangeLimitsAndDelayLength) {
    ClarinetModel m(44100);
    m.set_instrument(11);  // contrabass: -26 semitones
    m.note_on(30, 100);    // 4 is below the range: it sounds an octave up, at 16
    m.note_on(40, 100);    // 14
    m.note_on(10, 100);    // -16: three octaves up, at 20
    EXPECT_NEAR(m.voice(0).base_freq, 20.6017f, 0.001f);
    EXPECT_NEAR(m.voice(1).base_freq, 18.3540f, 0.001f);
    EXPECT_NEAR(m.voice(2).base_freq, 25.9565f, 0.001f);
    m.set_instrument(0);   // piccolo +8: 127 + 8 folds down an octave to 123
    m.note_on(127, 100);
    EXPECT_NEAR(m.voice(3).base_freq, 9956.06f, 0.05f);

    // C soprano note 69 sounds at 440 Hz: half a period less the loss filter's phase delay at
    // 440 Hz (throat-tone loss at 1600 Hz, 0.26 samples) once the scoop has settled.
    ClarinetModel c(44100);
    c.set_instrument(3);
    c.note_on(69, 100);
    c.note_on(127, 100);
    render(c, 8000);
    EXPECT_NEAR(c.voice(0).tuned_freq, 440.0f, 0.5f);
    EXPECT_NEAR(c.voice(0).delay, lyrabox::clarinet_bore_delay(44100.0f, c.voice(0).tuned_freq, c.voice(0).loss_coeff),
                1e-3f);
    EXPECT_NEAR(c.voice(0).delay, 49.86f, 0.06f);
    EXPECT_FLOAT_EQ(c.voice(1).delay, 4.0f);  // above ~5 kHz the delay bottoms out

    // The same sounding pitch at 48 kHz uses the device rate.
    ClarinetModel d(48000);
    d.set_instrument(3);
    d.note_on(69, 100);
    render(d, 8000);
    EXPECT_NEAR(d.voice(0).delay, 48000.0f / 880.0f - 0.26f, 0.06f);
}

// Every member plays every note of its sounding range in tune (within 10 cents), in every style at
// the main rate and at 48 kHz: the bore is cut by the delay the loss filter adds to the loop at the
// note's frequency, which grows towards the top (a fixed allowance once left the clarion 10 to 20
// cents and the altissimo 30 to 50 cents flat).
TEST(Clarinet, EveryMemberPlaysEveryNoteOfItsRangeInTune) {
    struct Range {
        int lowest, highest;  // sounding notes, as the member's range reads
    };
    const Range ranges[lyrabox::kClarinetFamilyCount] = {
        {60, 104}, {55, 99}, {54, 98}, {52, 96}, {50, 94}, {49, 93},
        {47, 91},  {41, 91}, {43, 82}, {34, 82}, {31, 70}, {22, 58},
    };
    const struct {
        float sr;
        std::uint8_t style;
        int stride;  // every note at the main rate and style, every third one otherwise
    } runs[] = {{44100.0f, 0, 1}, {48000.0f, 0, 3}, {44100.0f, 1, 3}, {48000.0f, 3, 3}};
    for (const auto& run : testkit::sweep_passes(runs)) {
        for (int family = 0; family < lyrabox::kClarinetFamilyCount; ++family) {
            for (int sounding : testkit::sweep_notes(ranges[family].lowest, ranges[family].highest, run.stride)) {
                ClarinetModel m(run.sr);
                m.set_instrument(std::uint8_t(family));
                m.set_style(run.style);
                m.note_on(std::uint8_t(sounding - lyrabox::kClarinetFamilies[std::size_t(family)].transposition), 100);
                const double hz = 440.0 * std::exp2((sounding - 69) / 12.0);
                // Long enough to resolve the fundamental to a cent at the bottom of the range.
                const std::size_t settle = std::size_t(0.25f * run.sr);
                const std::size_t window = std::size_t(std::clamp(60.0 / hz, 0.3, 1.5) * run.sr);
                const auto x = render(m, settle + window);
                const double f = testkit::spectrum(x, run.sr, settle, window).peak_hz(hz / 1.03, hz * 1.03);
                EXPECT_NEAR(cents(f, hz), 0.0, 10.0) << "family " << family << " sounding " << sounding << " at "
                                                     << run.sr << " style " << int(run.style);
            }
        }
    }
}

TEST(Clarinet, VoiceAllocationReleaseAndAllNotesOff) {
    ClarinetModel m(44100);
    for (int n = 0; n < 8; ++n) {
        m.note_on(std::uint8_t(50 + n), 100);
        render(m, 10);
    }
    EXPECT_EQ(m.active_voices(), 8);
    m.note_on(70, 100);  // ninth note steals the voice that started first
    EXPECT_EQ(m.voice(0).note, 70);
    EXPECT_EQ(voice_on(m, 50), -1);

    // Two voices on one note are both released and end on their own.
    ClarinetModel r(44100);
    r.note_on(60, 100);
    r.note_on(60, 90);
    r.note_on(64, 90);
    render(r, 4000);
    r.note_off(60);
    EXPECT_TRUE(r.voice(0).releasing && r.voice(1).releasing);
    EXPECT_FALSE(r.voice(2).releasing);
    render(r, 44100 / 2);
    EXPECT_FALSE(r.voice(0).active || r.voice(1).active);
    EXPECT_TRUE(r.voice(2).active);

    // All notes off ends every voice at once, with no release tail.
    r.all_notes_off();
    EXPECT_EQ(r.active_voices(), 0);
    auto x = render(r, 64);
    EXPECT_EQ(testkit::peak_abs(x), 0.0);
}

TEST(Clarinet, StylePresetsBreathAndControls) {
    struct Preset {
        int style;
        float nasal, reed, chatter;
    };
    for (Preset p : {Preset{0, 3.0f, 1.15f, 0.7f}, Preset{1, 5.0f, 1.0f, 1.1f}, Preset{2, 7.5f, 0.9f, 1.2f},
                     Preset{3, 9.5f, 0.85f, 1.25f}}) {
        ClarinetModel m(44100);
        m.set_style(std::uint8_t(p.style));
        EXPECT_EQ(m.settings().style, p.style);
        EXPECT_FLOAT_EQ(m.settings().nasal_formant, p.nasal);
        EXPECT_FLOAT_EQ(m.settings().reed_stiffness, p.reed);
        EXPECT_FLOAT_EQ(m.settings().attack_chatter, p.chatter);
    }
    ClarinetModel m(44100);
    m.set_style(1);
    m.set_nasal_formant(2.0f);
    EXPECT_FLOAT_EQ(m.settings().nasal_formant, 2.0f);
    EXPECT_FLOAT_EQ(m.settings().reed_stiffness, 1.0f);

    // Jazz scoops up from 1.5 semitones below.
    m.note_on(60, 100);
    EXPECT_NEAR(m.voice(0).freq_current / m.voice(0).freq_target, 0.91700405f, 1e-6f);
    EXPECT_FLOAT_EQ(m.voice(0).scoop, 20.0f);

    // The style's body filter is set at note-on.
    m.set_style(3);
    m.note_on(62, 100);
    const auto& body = m.voice(1).body_eq;
    EXPECT_FLOAT_EQ(body.b0, 1.0128841f);
    EXPECT_FLOAT_EQ(body.b2, 0.9430594f);
    EXPECT_FLOAT_EQ(body.a2, 0.9559435f);
    EXPECT_FLOAT_EQ(m.voice(1).scoop, 48.0f);

    // The breath target is clamped; air glides toward it, and back to 0.85 when the breath is off.
    m.breath(5.0f, true);
    EXPECT_FLOAT_EQ(m.settings().breath_target, 1.2f);
    render(m, 44100);
    EXPECT_NEAR(m.settings().air, 1.2f, 1e-3f);
    m.breath(0.3f, false);
    render(m, 44100 * 2);
    EXPECT_NEAR(m.settings().air, 0.85f, 1e-3f);
}

TEST(Clarinet, StaysFiniteForHostileControlsAndRecovers) {
    const float inf = std::numeric_limits<float>::infinity();
    ClarinetModel m(44100);
    for (int style = 0; style < 4; ++style) {
        m.set_style(std::uint8_t(style));
        m.set_nasal_formant(400.0f);
        m.set_reed_stiffness(-1e6f);
        m.set_attack_chatter(1e9f);
        m.set_air_pressure(1e30f);
        m.pitch_bend(1e6f);
        m.set_air_pressure(std::nanf(""));
        m.set_master_level(inf);
        m.note_on(std::uint8_t(20 + style * 30), 127);
        auto x = render(m, 3000);
        ASSERT_TRUE(testkit::all_finite(x));
        EXPECT_LE(testkit::peak_abs(x), 8 * 1.5 * 0.45 + 1e-3);
    }
    ClarinetModel n(44100);
    n.set_nasal_formant(1e9f);  // the nasal filter blows up, resets itself and gives 0
    n.note_on(60, 100);
    auto x = render(n, 4000);
    ASSERT_TRUE(testkit::all_finite(x));
    n.set_nasal_formant(8.5f);  // a sane value makes it sound again
    x = render(n, 4000);
    EXPECT_GT(testkit::rms(x, 2000), 0.01);
}
