#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "audio/solar42_model.h"
#include "common/signal_analysis.h"

using lyrabox::Solar42Model;
using testkit::cents;

namespace {

struct Stereo {
    std::vector<float> l, r;
};

Stereo render(Solar42Model& m, std::size_t frames) {
    Stereo s{std::vector<float>(frames), std::vector<float>(frames)};
    for (std::size_t i = 0; i < frames; ++i) {
        float a = 0.0f, b = 0.0f;
        m.render_frame(a, b);
        s.l[i] = a;
        s.r[i] = b;
    }
    return s;
}

std::vector<float> mono(const Stereo& s) {
    std::vector<float> m(s.l.size());
    for (std::size_t i = 0; i < m.size(); ++i) m[i] = 0.5f * (s.l[i] + s.r[i]);
    return m;
}

// Holds the modulation still: sequencer on its first step (0), first LFO at the zero of its triangle.
void hold_modulation(Solar42Model& m) {
    m.step_rate = 0.0f;
    m.lfo1.rate = m.lfo2.rate = 0.0f;
    m.lfo1.phase = m.lfo2.phase = 0.25f;
}

}  // namespace

TEST(Solar42, StartsInItsFactoryState) {
    Solar42Model m(44100);
    EXPECT_EQ(m.effects.line_left.size(), 88200u);
    EXPECT_EQ(m.effects.line_right.size(), 88200u);
    const std::size_t allpass[4] = {926, 1543, 2072, 2690};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(m.effects.allpass[std::size_t(i)].size(), allpass[i]);
    EXPECT_FLOAT_EQ(m.plates[7].offset, 7.0f);
    EXPECT_FLOAT_EQ(m.banks[2].base_freq, 164.8f);
    EXPECT_FLOAT_EQ(m.banks[3].oscs[2].drift_rate, 0.098f);
    EXPECT_FLOAT_EQ(m.drones[1].freq, 196.0f);
    EXPECT_EQ(m.drones[1].seed, 67890u);
    EXPECT_EQ(m.footage_a.footage, 4);
    EXPECT_EQ(m.footage_b.footage, 3);
    EXPECT_FLOAT_EQ(m.mixer[9].pan, 0.7f);
    EXPECT_FLOAT_EQ(m.env1.release, 1.2f);
    // Nothing sounds until a unit, plate or note is played.
    auto s = render(m, 2000);
    EXPECT_EQ(testkit::peak_abs(s.l) + testkit::peak_abs(s.r), 0.0);
}

TEST(Solar42, DroneVoicesSoundAtTheirPitchWithDividedSubs) {
    struct Case {
        float sr;
        int unit;
        bool fast;
        unsigned divider;
        double saw_hz, sub_hz;
    };
    const Case cases[] = {
        {48000, 4, false, 2, 130.8, 130.8 / 4},
        {44100, 5, false, 2, 196.0, 196.0 / 4},
        {48000, 4, false, 4, 130.8, 130.8 / 8},
        {48000, 4, true, 2, 1308.0, 1308.0 / 4},  // fast mode runs ten times higher
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "unit " << c.unit << " sr " << c.sr);
        Solar42Model m(c.sr);
        hold_modulation(m);
        auto& d = m.drones[std::size_t(c.unit - 4)];
        d.depth = 0.0f;  // no frequency modulation: the bare oscillator
        d.fast = c.fast;
        d.divider = c.divider;
        m.gate_on(std::size_t(c.unit));
        auto x = mono(render(m, std::size_t(c.sr * 1.2)));
        auto sp = testkit::spectrum(x, c.sr, std::size_t(c.sr * 0.4));
        EXPECT_NEAR(cents(sp.peak_hz(c.saw_hz * 0.9, c.saw_hz * 1.1), c.saw_hz), 0.0, 3.0);
        EXPECT_NEAR(cents(sp.peak_hz(c.sub_hz * 0.9, c.sub_hz * 1.1), c.sub_hz), 0.0, 5.0);
    }
}

TEST(Solar42, UnitEnvelopeRisesInPointEightSecondsAndFallsInTwoAndAHalf) {
    for (float sr : {44100.0f, 48000.0f}) {
        Solar42Model m(sr);
        m.gate_on(4);
        auto up = mono(render(m, std::size_t(sr * 0.8)));
        EXPECT_NEAR(m.unit_env(4), 1.0 - std::exp(-1.0), 2e-3);
        render(m, std::size_t(sr * 3.2));
        EXPECT_GT(m.unit_env(4), 0.99f);
        // The level follows: the last tenth of the first 0.8 s is about 0.63 of the full level.
        auto full = mono(render(m, std::size_t(sr * 0.4)));
        const double ratio = testkit::rms(up, up.size() - std::size_t(sr * 0.05)) / testkit::rms(full);
        EXPECT_NEAR(ratio, 0.62, 0.08);
        m.gate_off(4);
        render(m, std::size_t(sr * 2.5));
        EXPECT_NEAR(m.unit_env(4), std::exp(-1.0), 3e-3);
    }
}

TEST(Solar42, BankPitchFollowsThePitchOffsetAndTheSequencer) {
    Solar42Model m(48000);
    hold_modulation(m);
    m.gate_on(0);
    auto x = mono(render(m, 48000));
    auto sp = testkit::spectrum(x, 48000, 16000);
    EXPECT_NEAR(cents(sp.peak_hz(100, 120), 110.0), 0.0, 12.0);  // five drifting oscillators around 110 Hz

    m.set_pitch_mix(12.0f, 0.7f);
    x = mono(render(m, 48000));
    sp = testkit::spectrum(x, 48000, 16000);
    EXPECT_NEAR(cents(sp.peak_hz(200, 240), 220.0), 0.0, 12.0);

    // Step 2 (2.5) adds half an octave to the banks.
    m.set_pitch_mix(0.0f, 0.7f);
    m.step_index = 2;
    x = mono(render(m, 48000));
    sp = testkit::spectrum(x, 48000, 16000);
    EXPECT_NEAR(cents(sp.peak_hz(140, 170), 110.0 * std::pow(2.0, 0.5)), 0.0, 12.0);
}

TEST(Solar42, SilentUnitsAreFrozen) {
    Solar42Model m(44100);
    m.gate_on(1);
    render(m, 2000);
    const float bank0 = m.banks[0].oscs[0].phase, drone = m.drones[1].phase;
    EXPECT_EQ(bank0, 0.0f);
    EXPECT_NE(m.banks[1].oscs[0].phase, 0.0f);
    EXPECT_EQ(drone, 0.0f);
    EXPECT_EQ(m.drones[1].seed, 67890u);
    // Once a released unit's envelope is below the threshold its oscillators stop.
    m.gate_off(1);
    render(m, 44100 * 25);
    const float stopped = m.banks[1].oscs[3].phase;
    render(m, 500);
    EXPECT_EQ(m.banks[1].oscs[3].phase, stopped);
    EXPECT_LT(m.unit_env(1), 0.0001f);
}

TEST(Solar42, PresetsSetExactlyTheirValues) {
    Solar42Model m(44100);
    m.load_preset(0);
    EXPECT_EQ(m.effects.cartridge, 1);
    EXPECT_FLOAT_EQ(m.effects.time, 0.85f);
    EXPECT_FLOAT_EQ(m.effects.feedback, 0.88f);
    EXPECT_FLOAT_EQ(m.effects.modulation, 0.4f);  // not listed: unchanged
    EXPECT_FLOAT_EQ(m.effects.amount, 0.55f);
    EXPECT_FLOAT_EQ(m.filter_left.cutoff, 650.0f);
    EXPECT_FLOAT_EQ(m.filter_right.cutoff, 680.0f);
    EXPECT_FLOAT_EQ(m.filter_right.resonance, 0.35f);

    m.load_preset(4);
    EXPECT_EQ(m.effects.cartridge, 3);
    EXPECT_FLOAT_EQ(m.effects.time, 0.3f);
    EXPECT_FLOAT_EQ(m.effects.feedback, 0.65f);
    EXPECT_FLOAT_EQ(m.effects.amount, 0.45f);
    EXPECT_FLOAT_EQ(m.filter_left.cutoff, 850.0f);
    EXPECT_FLOAT_EQ(m.filter_left.resonance, 0.35f);  // kept from preset 0
    EXPECT_FLOAT_EQ(m.filter_right.cutoff, 920.0f);
    EXPECT_FALSE(m.filters_linked);
    EXPECT_EQ(m.footage_a.wave, 1);
    EXPECT_FLOAT_EQ(m.footage_a.blend, 0.4f);

    // The tape delay after preset 4 keeps footage A's blend.
    m.load_preset(1);
    EXPECT_EQ(m.effects.cartridge, 2);
    EXPECT_FLOAT_EQ(m.effects.time, 0.35f);
    EXPECT_FLOAT_EQ(m.effects.feedback, 0.75f);
    EXPECT_FLOAT_EQ(m.filter_left.cutoff, 1400.0f);
    EXPECT_FLOAT_EQ(m.filter_right.resonance, 0.88f);
    EXPECT_EQ(m.footage_a.wave, 0);
    EXPECT_FLOAT_EQ(m.footage_a.fold, 0.65f);
    EXPECT_FLOAT_EQ(m.footage_a.blend, 0.4f);
    EXPECT_FLOAT_EQ(m.footage_b.sub_level, 0.5f);

    m.load_preset(2);
    EXPECT_EQ(m.effects.cartridge, 0);
    EXPECT_FLOAT_EQ(m.effects.time, 0.92f);
    EXPECT_FLOAT_EQ(m.effects.feedback, 0.85f);
    EXPECT_FLOAT_EQ(m.effects.modulation, 0.65f);
    EXPECT_FLOAT_EQ(m.effects.amount, 0.65f);
    EXPECT_FLOAT_EQ(m.filter_left.cutoff, 2200.0f);
    EXPECT_FLOAT_EQ(m.filter_right.resonance, 0.25f);
    EXPECT_FALSE(m.filters_linked);

    m.load_preset(3);
    EXPECT_EQ(m.effects.cartridge, 4);
    EXPECT_FLOAT_EQ(m.effects.amount, 0.4f);
    EXPECT_FLOAT_EQ(m.effects.time, 0.92f);
    EXPECT_FLOAT_EQ(m.filter_left.cutoff, 1800.0f);
    EXPECT_FLOAT_EQ(m.filter_left.resonance, 0.6f);
    EXPECT_FLOAT_EQ(m.filter_right.cutoff, 2200.0f);
    EXPECT_TRUE(m.drones[0].fast);
    EXPECT_FLOAT_EQ(m.drones[0].depth, 0.8f);
    EXPECT_EQ(m.drones[0].divider, 4u);
    EXPECT_EQ(m.drones[1].divider, 8u);
    EXPECT_FLOAT_EQ(m.drones[1].depth, 0.3f);
    EXPECT_FLOAT_EQ(m.step_rate, 6.5f);
}

TEST(Solar42, CommandsClampAndIgnoreIndicesPastTheTables) {
    Solar42Model m(44100);
    m.set_joystick(3.0f, -7.5f);
    EXPECT_FLOAT_EQ(m.joystick_x, 1.0f);
    EXPECT_FLOAT_EQ(m.joystick_y, -1.0f);
    m.set_pitch_mix(30.0f, 2.0f);
    EXPECT_FLOAT_EQ(m.pitch, 24.0f);
    EXPECT_FLOAT_EQ(m.mix, 1.0f);
    m.set_level(-1.0f);
    EXPECT_FLOAT_EQ(m.level, 0.0f);
    m.set_filters(2, 1);
    EXPECT_EQ(m.filter_left.mode, 2);
    EXPECT_EQ(m.filter_right.mode, 1);

    m.plate_on(12, 0.9f);  // no plate, no pitch, but both envelopes open
    EXPECT_FLOAT_EQ(m.pitch_target, 0.0f);
    for (const auto& p : m.plates) EXPECT_FALSE(p.down);
    EXPECT_TRUE(m.env1.gate && m.env2.gate);
    EXPECT_EQ(m.env1.stage, 1);

    Solar42Model n(44100);
    n.gate_on(6);
    n.toggle_latch(6);
    for (std::size_t u = 0; u < 6; ++u) EXPECT_FALSE(n.unit_gate(u) || n.unit_latch(u));
}

TEST(Solar42, PlatesNotesAndPressure) {
    Solar42Model m(44100);
    m.plate_on(3, 0.95f);
    m.plate_on(7, 0.5f);
    EXPECT_FLOAT_EQ(m.pitch_target, 7.0f / 12.0f);
    m.plate_off(7);  // plate 3 still down: envelopes stay open, pitch stays
    EXPECT_TRUE(m.env1.gate);
    EXPECT_FLOAT_EQ(m.pitch_target, 7.0f / 12.0f);
    render(m, 8820);
    EXPECT_NEAR(m.pressure, 0.95f, 1e-4f);  // the level of the plates that are down
    m.plate_off(3);
    EXPECT_FALSE(m.env1.gate || m.env2.gate);
    EXPECT_EQ(m.env1.stage, 4);

    // A note with no plate down: pressure jumps to velocity / 127, then glides to 0 in 15 ms.
    Solar42Model n(44100);
    n.note_on(72, 127);
    EXPECT_FLOAT_EQ(n.pitch_target, 1.0f);
    EXPECT_FLOAT_EQ(n.pressure, 1.0f);
    render(n, 662);  // 15 ms
    EXPECT_NEAR(n.pressure, std::exp(-1.0f), 0.01f);
    n.note_on(60, 1);
    EXPECT_FLOAT_EQ(n.pressure, 0.1f);
    // Envelope: attack 0.2 s to 1, decay toward the sustain of 0.7.
    Solar42Model e(44100);
    e.note_on(60, 100);
    render(e, 44100 / 5 + 2);
    EXPECT_EQ(e.env1.stage, 2);
    render(e, 44100 * 3);
    EXPECT_EQ(e.env1.stage, 3);
    EXPECT_FLOAT_EQ(e.env1.level, 0.7f);
    // Footage A plays the note through the envelope.
    hold_modulation(e);
    auto x = mono(render(e, 44100));
    auto sp = testkit::spectrum(x, 44100);
    EXPECT_NEAR(cents(sp.peak_hz(240, 280), 261.63), 0.0, 5.0);
}

TEST(Solar42, AllNotesOffReleasesEnvelopesButLatchedUnitsSound) {
    Solar42Model m(44100);
    m.toggle_latch(5);
    m.gate_on(2);
    m.plate_on(4, 0.9f);
    render(m, 44100);

    m.release_envelopes();  // the engine-wide all-notes-off leaves plates and units alone
    EXPECT_FALSE(m.env1.gate);
    EXPECT_EQ(m.env2.stage, 4);
    EXPECT_TRUE(m.plates[4].down);
    EXPECT_TRUE(m.unit_gate(2));

    m.plate_on(4, 0.9f);
    m.all_notes_off();  // its own all-notes-off also lifts every plate
    EXPECT_FALSE(m.plates[4].down);
    EXPECT_FLOAT_EQ(m.plates[4].level, 0.0f);
    EXPECT_EQ(m.env1.stage, 4);
    EXPECT_TRUE(m.unit_latch(5));
    EXPECT_TRUE(m.unit_gate(2));
    render(m, 44100 * 2);
    EXPECT_GT(m.unit_env(5), 0.9f);
    EXPECT_EQ(m.env1.stage, 4);
    EXPECT_LT(m.env1.level, 0.7f * std::exp(-1.5f));
    auto s = render(m, 4410);
    EXPECT_GT(testkit::rms(s.r), 0.05);  // unit 5 sits on the right
}

TEST(Solar42, SwitchesMuteAndCrossModulate) {
    auto run = [](std::uint8_t a, std::uint8_t b, std::uint8_t c, int unit) {
        Solar42Model m(44100);
        m.set_switches(a, b, c);
        m.gate_on(std::size_t(unit));
        if (c) m.gate_on(0);
        return render(m, 22050);
    };
    EXPECT_EQ(testkit::peak_abs(run(1, 0, 0, 0).l), 0.0);  // first switch: unit 0's channel is silent
    EXPECT_GT(testkit::rms(run(0, 0, 0, 0).l), 0.01);
    EXPECT_EQ(run(0, 1, 0, 3).l, run(0, 0, 0, 3).l);        // the second switch changes nothing
    // The third makes unit 0 modulate unit 2's pitch.
    Solar42Model plain(44100), mod(44100);
    plain.gate_on(0);
    plain.gate_on(2);
    mod.gate_on(0);
    mod.gate_on(2);
    mod.set_switches(0, 0, 1);
    render(plain, 22050);
    render(mod, 22050);
    EXPECT_NE(plain.banks[2].oscs[0].phase, mod.banks[2].oscs[0].phase);
    EXPECT_EQ(plain.banks[2].oscs[1].phase, mod.banks[2].oscs[1].phase);
}

TEST(Solar42, TapeDelayEchoesAtItsTime) {
    Solar42Model m(44100);
    auto& fx = m.effects;
    fx.cartridge = 2;
    float wl = 0, wr = 0;
    const std::size_t d = std::size_t(44100 * (1.2f * 0.6f));  // time 0.6, no joystick
    std::size_t echo = 0;
    for (std::size_t i = 0; i < d + 200; ++i) {
        fx.process(i == 0 ? 1.0f : 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, wl, wr);
        fx.advance();
        if (std::fabs(wl) > 0.1f && echo == 0) echo = i;
    }
    // The sweep moves the tap by at most 0.004 * M seconds.
    EXPECT_NEAR(double(echo), double(d), 0.004 * 0.4 * 44100 + 1);
    EXPECT_EQ(wr, 0.0f);  // nothing went into the right line
}

TEST(Solar42, EveryCartridgeStaysBoundedAndFinite) {
    for (int preset = 0; preset < 5; ++preset) {
        Solar42Model m(48000);
        m.load_preset(std::uint8_t(preset));
        for (std::size_t u = 0; u < 6; ++u) m.toggle_latch(u);
        m.set_joystick(1.0f, 1.0f);
        m.set_level(1.5f);
        m.set_pitch_mix(24.0f, 1.0f);
        m.set_joystick(std::nanf(""), std::numeric_limits<float>::infinity());
        m.note_on(127, 127);
        auto s = render(m, 48000);
        ASSERT_TRUE(testkit::all_finite(s.l) && testkit::all_finite(s.r));
        // Dry and wet are each within about +-1 per side after the clippers and the filters' limits.
        EXPECT_LT(testkit::peak_abs(s.l), 12.0);
        EXPECT_GT(testkit::rms(s.l), 0.01);
    }
}

TEST(Solar42, FilterModesPassTheirBands) {
    auto gain = [](std::uint8_t mode, double hz) {
        lyrabox::Solar42Filter f;
        f.sample_rate = 48000.0f;
        f.mode = mode;
        double in = 0.0, out = 0.0;
        for (int i = 0; i < 48000 / 4; ++i) {
            const float x = 0.3f * float(std::sin(2.0 * M_PI * hz * i / 48000.0));
            const float y = f.step(x, 0.0f);
            if (i > 4000) {
                in += double(x) * x;
                out += double(y) * y;
            }
        }
        return std::sqrt(out / in);
    };
    EXPECT_GT(gain(0, 100), 0.8);   // low-pass at 1200 Hz
    EXPECT_LT(gain(0, 8000), 0.1);
    EXPECT_GT(gain(2, 8000), 0.8);  // high-pass
    EXPECT_LT(gain(2, 100), 0.1);
    const double centre = gain(1, 1200);  // band-pass
    EXPECT_GT(centre, 0.4);
    EXPECT_LT(gain(1, 100), 0.3 * centre);
    EXPECT_LT(gain(1, 10000), 0.3 * centre);
}

TEST(Solar42, SequencerStepClocksTheDroneSampleAndHold) {
    Solar42Model m(48000);
    m.gate_on(4);
    m.step_rate = 0.0f;
    render(m, 400);  // the unit sounds; its own 8 Hz clock has not fired yet
    const float before = m.drones[0].held;
    EXPECT_EQ(before, 0.0f);
    m.step_phase = 0.9999f;
    m.step_rate = 48.0f;  // this frame reaches the next step
    render(m, 1);
    EXPECT_EQ(m.step_index, 1u);
    EXPECT_NE(m.drones[0].held, before);
}

// With every unit latched and a note held (hard-synced footage B, the cartridges' feedback), the
// section's output stays centred on zero: a DC blocker sits at its output. Before it, the "Deep
// Space Drone" left side sat near -0.9.
TEST(Solar42, OutputCarriesNoDcOffset) {
    for (int preset : {-1, 0, 2}) {
        Solar42Model m(48000.0f);
        if (preset >= 0) m.load_preset(std::uint8_t(preset));
        for (std::size_t u = 0; u < 6; ++u) m.toggle_latch(u);
        m.note_on(60, 100);
        render(m, 48000 * 6);
        const Stereo s = render(m, 48000 * 4);
        for (const auto* side : {&s.l, &s.r}) {
            double mean = 0.0;
            for (float x : *side) mean += x;
            mean /= double(side->size());
            EXPECT_LT(std::fabs(mean), 0.01) << "preset " << preset;
            EXPECT_GT(testkit::rms(*side), 0.1) << "preset " << preset;
        }
    }
}
