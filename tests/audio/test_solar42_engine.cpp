/*
 * Drives the Solar 42 section through the command queue and offline renderer: commands sent while
 * it is disabled change its settings but produce no sound or motion, and enabling it makes the
 * held gate audible. Each send takes effect only in the next render, so every check follows one.
 */
#include <gtest/gtest.h>

#include "audio/render.h"
#include "common/signal_analysis.h"

using namespace lyrabox;

TEST(Solar42Engine, FrozenWhileDisabledAndSoundingOnceEnabled) {
    OfflineEngine e = make_offline_engine(44100.0f);
    e.commands.send(cmd::Solar42GateOn{4});
    e.commands.send(cmd::Solar42PlateOn{2, 0.95f});
    e.commands.send(cmd::Solar42Joystick{3.0f, -7.5f});
    auto quiet = render_offline(*e.state, 4410);
    // A reference, not a copy, so later checks read the state left by the latest render.
    const Solar42Model& m = e.state->solar42;
    EXPECT_EQ(testkit::peak_abs(quiet), 0.0);
    EXPECT_EQ(m.unit_env(4), 0.0f);  // nothing advances while the section is off
    EXPECT_EQ(m.step_phase, 0.0f);
    EXPECT_EQ(m.effects.write_index, 0u);
    EXPECT_TRUE(m.unit_gate(4) && m.plates[2].down);  // but the commands were applied
    // Out-of-range joystick input is clamped: 3.0 becomes 1.0 and -7.5 becomes -1.0.
    EXPECT_FLOAT_EQ(m.joystick_x, 1.0f);
    EXPECT_FLOAT_EQ(m.joystick_y, -1.0f);

    e.commands.send(cmd::Solar42Enable{true});
    auto x = render_offline(*e.state, 44100 / 2);
    // Measures only the second half, leaving the onset out of the level.
    EXPECT_GT(testkit::rms(x, x.size() / 2), 0.02);
    EXPECT_GT(m.unit_env(4), 0.4f);

    // The engine-wide all-notes-off releases the envelopes and leaves plates and units alone.
    e.commands.send(cmd::AllNotesOff{});
    render_offline(*e.state, 64);
    EXPECT_EQ(m.env1.stage, 4);
    EXPECT_TRUE(m.plates[2].down);
    EXPECT_TRUE(m.unit_gate(4));
    e.commands.send(cmd::Solar42AllNotesOff{});
    e.commands.send(cmd::Solar42LoadPreset{3});
    render_offline(*e.state, 64);
    EXPECT_FALSE(m.plates[2].down);
    EXPECT_FLOAT_EQ(m.step_rate, 6.5f);
}
