#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "audio/flute_model.h"
#include "common/signal_analysis.h"
#include "common/sweep.h"

using lyrabox::FluteModel;

using testkit::cents;
using testkit::render;

namespace {

double pitch_after(FluteModel& m, float sr, double seconds, double fmin, double fmax) {
    auto x = render(m, std::size_t(sr * seconds));
    return testkit::autocorr_pitch(x, sr, fmin, fmax, x.size() / 3);
}

}  // namespace

TEST(Flute, SoundsTheTransposedNoteAndOverblowsToItsRegister) {
    struct Case {
        float sr;
        int type, note;
        bool overblow;
        double hz, tol;
    };
    const Case cases[] = {
        {44100, 2, 69, false, 440.00, 10},  // concert flute
        {48000, 2, 69, false, 440.00, 10},
        {96000, 2, 60, false, 261.63, 10},
        {44100, 0, 60, false, 523.25, 12},  // piccolo an octave up
        {48000, 5, 60, false, 130.81, 10},  // bass flute an octave down
        {44100, 4, 67, false, 293.66, 10},  // alto flute in G
        {44100, 2, 60, true, 523.25, 12},   // overblown concert flute: the octave
        {48000, 2, 60, true, 523.25, 12},
        {44100, 19, 60, true, 784.88, 15},  // closed pan pipe: the twelfth
        {48000, 20, 60, true, 261.63, 10},  // the ocarina does not overblow
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " note " << c.note << " overblow " << c.overblow
                                        << " sr " << c.sr);
        FluteModel m(c.sr);
        m.set_type(std::uint8_t(c.type));
        m.overblow(c.overblow);
        m.note_on(std::uint8_t(c.note), 100);
        EXPECT_NEAR(cents(pitch_after(m, c.sr, 0.45, 60, 2000), c.hz), 0.0, c.tol);
    }
}

TEST(Flute, NoteRangeIsLimitedAfterTransposition) {
    FluteModel m(44100);
    m.set_type(10);  // hyperbass, four octaves down
    m.note_on(0, 100);
    EXPECT_NEAR(m.voice(0).base_freq, 16.3516f, 1e-3f);
    m.set_type(0);
    m.note_on(120, 100);  // piccolo: 132 is above the range and sounds an octave down, at 120
    EXPECT_NEAR(m.voice(1).base_freq, 8372.02f, 0.05f);
    m.set_type(9);        // double contrabass -36: note 5 gives -31, four octaves up that is 17
    m.note_on(5, 100);
    EXPECT_NEAR(m.voice(2).base_freq, 21.8268f, 0.001f);
    auto x = render(m, 2000);
    EXPECT_TRUE(testkit::all_finite(x));
}

TEST(Flute, OverblowChangeClearsTheBoreOnceEachWay) {
    for (int type : {2, 20}) {
        FluteModel m(44100);
        m.set_type(std::uint8_t(type));
        m.note_on(60, 100);
        render(m, 4000);
        const float len = m.voice(0).bore_len;
        m.overblow(true);
        EXPECT_TRUE(m.voice(0).overblow);
        m.render_frame();
        EXPECT_EQ(m.voice(0).bore_pos, 1);  // cleared and restarted
        if (type == 2) EXPECT_LT(m.voice(0).bore_len, 0.6f * len);
        else EXPECT_NEAR(m.voice(0).bore_len, len, 0.05f);  // ocarina keeps its pitch
        render(m, 100);
        EXPECT_EQ(m.voice(0).bore_pos, 101);  // no second clear while the flag stays
        m.overblow(false);
        m.render_frame();
        EXPECT_EQ(m.voice(0).bore_pos, 1);
    }
}

TEST(Flute, ShakuhachiStyleBendsWithTheJetAngle) {
    FluteModel m(48000);
    m.set_style(4);
    m.set_jet(0.01f, 1.0f / 3.0f);  // 100 cents
    m.note_on(69, 100);
    EXPECT_NEAR(cents(pitch_after(m, 48000, 0.45, 100, 2000), 440.0 * std::pow(2.0, 1.0 / 12.0)), 0.0, 15.0);
}

TEST(Flute, FlutterTongueChopsTheBreathAt42Hz) {
    FluteModel m(44100);
    m.flutter_tongue(true);
    m.note_on(72, 110);
    auto x = render(m, 44100 / 2);
    std::vector<float> env(x.size());
    float lp = 0.0f;
    for (std::size_t i = 0; i < x.size(); ++i) env[i] = lp += (std::fabs(x[i]) - lp) * 0.01f;
    auto sp = testkit::spectrum(env, 44100, 8000);
    EXPECT_NEAR(sp.peak_hz(20, 80), 42.0, 2.0);
}

TEST(Flute, SectionScalesByTheSquareRootOfTheVoiceCount) {
    FluteModel one(44100), four(44100);
    one.set_master_level(0.2f);
    four.set_master_level(0.2f);
    one.note_on(64, 100);
    for (int i = 0; i < 4; ++i) four.note_on(64, 100);  // fresh voices start identical
    auto a = render(one, 3000), b = render(four, 3000);
    for (std::size_t i = 0; i < a.size(); i += 97) ASSERT_NEAR(b[i], 2.0f * a[i], 1e-6f);
    EXPECT_GT(testkit::rms(a), 0.01);
}

TEST(Flute, KeySystemAndJetDistanceLeaveTheSoundUnchanged) {
    FluteModel a(44100), b(44100);
    b.set_key_system(1);
    b.set_jet(0.9f, 0.0f);
    a.note_on(62, 90);
    b.note_on(62, 90);
    EXPECT_EQ(render(a, 4000), render(b, 4000));
}

TEST(Flute, BandPassesFollowTheDeviceRate) {
    FluteModel m(96000);
    m.note_on(69, 100);
    const float w1 = 2.0f * float(M_PI) * 440.0f / 96000.0f, w2 = 2.0f * w1;
    const auto& v = m.voice(0);
    EXPECT_NEAR(v.chiff_bp1.a1, -2.0f * std::cos(w1) / (1.0f + std::sin(w1) / 10.0f), 1e-6f);
    EXPECT_NEAR(v.chiff_bp2.a1, -2.0f * std::cos(w2) / (1.0f + std::sin(w2) / 10.0f), 1e-6f);
    EXPECT_NEAR(v.body_bp.a1, -2.0f * std::cos(w1) / (1.0f + std::sin(w1) / 28.0f), 1e-6f);
}

TEST(Flute, ReleaseAirAllNotesOffAndStealing) {
    FluteModel m(44100);
    for (int n = 0; n < 8; ++n) {
        m.note_on(std::uint8_t(60 + n), 100);
        render(m, 10);
    }
    m.note_on(80, 100);
    EXPECT_EQ(m.voice(0).note, 80);  // the oldest voice is taken
    m.note_on(81, 100);
    EXPECT_EQ(m.voice(1).note, 81);

    // No air: a held note falls silent but stays active until it is released.
    m.air_stream(0.7f, false);
    EXPECT_FLOAT_EQ(m.settings().air_pressure, 0.0f);
    auto x = render(m, 44100 / 2);
    EXPECT_EQ(m.active_voices(), 8);
    EXPECT_LT(testkit::rms(x, x.size() - 2000), 1e-3);
    m.note_off(62);
    m.render_frame();
    EXPECT_FALSE(m.voice(2).active);

    // A wind blast reaches only sounding voices and runs for 0.45 s.
    m.air_stream(0.9f, true);
    m.wind_blast();
    EXPECT_FLOAT_EQ(m.voice(0).blast, 0.45f);
    EXPECT_FLOAT_EQ(m.voice(2).blast, 0.0f);
    x = render(m, std::size_t(44100 * 0.46));
    EXPECT_LE(m.voice(0).blast, 0.0f);
    EXPECT_TRUE(testkit::all_finite(x));

    m.all_notes_off();
    EXPECT_EQ(m.active_voices(), 0);
    EXPECT_EQ(testkit::peak_abs(render(m, 64)), 0.0);
}

TEST(Flute, StaysFiniteForHostileControls) {
    const float inf = std::numeric_limits<float>::infinity();
    for (int material = 0; material < 6; ++material) {
        FluteModel m(48000);
        m.set_material(std::uint8_t(material));
        m.set_style(std::uint8_t(material));
        m.set_type(std::uint8_t(material * 4));
        m.set_embouchure_resonance(500.0f);
        m.set_attack_chiff(1e9f);
        m.set_air_pressure(1e20f);
        m.set_jet(0.0f, 1e6f);
        m.set_master_level(inf);
        m.set_jet(0.0f, std::nanf(""));
        m.overblow(true);
        for (int n = 0; n < 8; ++n) m.note_on(std::uint8_t(10 + 15 * n), 127);
        m.wind_blast();
        auto x = render(m, 4000);
        ASSERT_TRUE(testkit::all_finite(x));
        EXPECT_LE(testkit::peak_abs(x), 1.0);
    }
}

// Every type, material and note of the type's sounding range plays in tune (within 10 cents) at a
// normal breath: the bore is cut by the delay the wall loss and the jet add to the loop for that
// note, material and breath, not by one fixed amount (the grenadilla once sounded note 72 94 cents
// sharp), and notes the wall loss would leave mute at the top of the range are lifted to speak.
TEST(Flute, EveryTypeMaterialAndNoteOfItsRangeIsInTune) {
    struct Range {
        int lowest, highest;  // sounding notes
    };
    const Range ranges[lyrabox::kFluteTypeCount] = {
        {74, 108}, {67, 103}, {59, 98}, {59, 93}, {55, 91}, {48, 84}, {43, 79}, {36, 72}, {31, 67}, {24, 60}, {12, 48},
        {71, 107}, {62, 93}, {62, 93}, {62, 98}, {52, 88}, {67, 103}, {66, 88}, {67, 103}, {55, 103}, {60, 77},
    };
    const struct {
        float sr;
        std::uint8_t velocity;
        int stride;  // every note at the main rate and breath, every third one at the others
    } runs[] = {{44100.0f, 100, 1}, {48000.0f, 100, 3}, {44100.0f, 64, 3}};
    for (const auto& run : testkit::sweep_passes(runs)) {
        for (int type = 0; type < lyrabox::kFluteTypeCount; ++type) {
            for (int material = 0; material < lyrabox::kFluteMaterialCount; ++material) {
                for (int sounding : testkit::sweep_notes(ranges[type].lowest, ranges[type].highest, run.stride)) {
                    FluteModel m(run.sr);
                    m.set_type(std::uint8_t(type));
                    m.set_material(std::uint8_t(material));
                    m.note_on(std::uint8_t(sounding - lyrabox::kFluteTypes[std::size_t(type)].transposition), run.velocity);
                    const double hz = 440.0 * std::exp2((sounding - 69) / 12.0);
                    const std::size_t period = std::size_t(run.sr / hz) + 1;
                    const std::size_t settle = std::size_t(0.2f * run.sr) + 4 * period;
                    const std::size_t window = std::max<std::size_t>(2048, 5 * period);
                    const auto x = render(m, settle + window);
                    // Up to past the octave, so a note that jumps to its next register is caught.
                    const double f = testkit::autocorr_pitch(x, run.sr, hz / 1.06, hz * 2.1, settle, window);
                    EXPECT_NEAR(cents(f, hz), 0.0, 10.0) << "type " << type << " material " << material << " note "
                                                         << sounding << " at " << run.sr << " velocity "
                                                         << int(run.velocity);
                }
            }
        }
    }
}
