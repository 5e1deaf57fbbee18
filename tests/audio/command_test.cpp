/*
 * Follows control commands from a CommandSender through its CommandChannel into the offline
 * engine, and checks what ends up in EngineState. The first test calls clamp_on_arrival by itself
 * and compares whole commands. Tests that look at engine state share one order: build the engine,
 * send, call render_offline, then read, because queued commands take effect during a render. Two
 * tests read the channel directly to show that nothing is queued when no engine stands behind it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "audio/render.h"
#include "test_studio.h"

namespace lyrabox {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Because the stored side is a whole command, a row also pins the fields that must pass through
// untouched, such as the plate index, the click's flag and the studio kind.
struct ClampCase {
  const char* what;
  AudioCommand sent;
  AudioCommand stored;
};

TEST(CommandClamp, ValuesAreClampedOnArrival) {
  // Limits differ by field: click volume and studio gain stop at 1.5, plate level at 1.0, breath
  // at 1.2. NaN becomes 0 even for the joystick, whose lower limit is -1, while infinity goes to
  // the upper limit. The unclamped rows must come back unchanged.
  const ClampCase cases[] = {
      {"reverb wet high", cmd::SetAcousticReverb{1.7f}, cmd::SetAcousticReverb{1.0f}},
      {"reverb wet low", cmd::SetAcousticReverb{-0.2f}, cmd::SetAcousticReverb{0.0f}},
      {"click volume 2", cmd::MetronomeClick{2.0f, true}, cmd::MetronomeClick{1.5f, true}},
      {"click volume 3", cmd::MetronomeClick{3.0f, false}, cmd::MetronomeClick{1.5f, false}},
      {"click volume negative", cmd::MetronomeClick{-1.0f, false}, cmd::MetronomeClick{0.0f, false}},
      {"plate level", cmd::Solar42PlateOn{3, 1.5f}, cmd::Solar42PlateOn{3, 1.0f}},
      {"plate 12 keeps its index", cmd::Solar42PlateOn{12, 0.5f}, cmd::Solar42PlateOn{12, 0.5f}},
      {"joystick", cmd::Solar42Joystick{3.0f, -7.5f}, cmd::Solar42Joystick{1.0f, -1.0f}},
      {"solar level", cmd::Solar42SetLevel{-1.0f}, cmd::Solar42SetLevel{0.0f}},
      {"solar level high", cmd::Solar42SetLevel{2.0f}, cmd::Solar42SetLevel{1.5f}},
      {"pitch and mix", cmd::Solar42SetPitchMix{30.0f, 2.0f}, cmd::Solar42SetPitchMix{24.0f, 1.0f}},
      {"pitch low", cmd::Solar42SetPitchMix{-30.0f, -1.0f}, cmd::Solar42SetPitchMix{-24.0f, 0.0f}},
      {"breath", cmd::ClarinetBreath{5.0f, true}, cmd::ClarinetBreath{1.2f, true}},
      {"studio gain high", cmd::SetStudioGain{3.0f, StudioKind::Riffer}, cmd::SetStudioGain{1.5f, StudioKind::Riffer}},
      {"studio gain low", cmd::SetStudioGain{-0.5f, StudioKind::Fluxa}, cmd::SetStudioGain{0.0f, StudioKind::Fluxa}},
      {"NaN gain", cmd::SetStudioGain{kNaN, StudioKind::Fluxa}, cmd::SetStudioGain{0.0f, StudioKind::Fluxa}},
      {"NaN joystick", cmd::Solar42Joystick{kNaN, kNaN}, cmd::Solar42Joystick{0.0f, 0.0f}},
      {"infinite click", cmd::MetronomeClick{kInf, false}, cmd::MetronomeClick{1.5f, false}},
      {"unclamped master volume", cmd::SetMasterVolume{7.0f}, cmd::SetMasterVolume{7.0f}},
      {"unclamped lid", cmd::SetLidPosition{-3.0f}, cmd::SetLidPosition{-3.0f}},
      {"unclamped tempo", cmd::SetTempo{20.0f}, cmd::SetTempo{20.0f}},
      {"unclamped air", cmd::FluteAirStream{4.0f, true}, cmd::FluteAirStream{4.0f, true}},
  };
  for (const auto& c : cases) EXPECT_TRUE(clamp_on_arrival(c.sent) == c.stored) << c.what;
}

TEST(CommandClamp, TheEngineStoresClampedAndUnclampedValues) {
  OfflineEngine e = make_offline_engine(48000.0f);
  e.commands.send(cmd::SetStudioGain{3.0f, StudioKind::Sazra});
  e.commands.send(cmd::SetAcousticReverb{4.0f});
  e.commands.send(cmd::MetronomeClick{2.0f, false});
  e.commands.send(cmd::SetMasterVolume{2.5f});
  e.commands.send(cmd::SetLidPosition{1.7f});
  e.commands.send(cmd::SetTempo{20.0f});
  e.commands.send(cmd::SetStringResonance{3.0f});
  render_offline(*e.state, 1);
  const EngineState& s = *e.state;
  EXPECT_FLOAT_EQ(s.studio_gains[size_t(StudioKind::Sazra)], 1.5f);
  EXPECT_FLOAT_EQ(s.reverb.wet, 1.0f);
  EXPECT_FLOAT_EQ(s.click_volume, 1.5f);
  EXPECT_FLOAT_EQ(s.master_volume, 2.5f);
  EXPECT_FLOAT_EQ(s.lid_position, 1.7f);
  EXPECT_FLOAT_EQ(s.bpm, 20.0f);
  EXPECT_FLOAT_EQ(s.string_resonance, 3.0f);

  // A non-finite value for an unclamped field is refused; the last value stays.
  e.commands.send(cmd::SetMasterVolume{kNaN});
  e.commands.send(cmd::SetTempo{kInf});
  // The second render makes the engine take up the two refused values; without it the checks below
  // would merely read the results of the first.
  render_offline(*e.state, 1);
  EXPECT_FLOAT_EQ(s.master_volume, 2.5f);
  EXPECT_FLOAT_EQ(s.bpm, 20.0f);
}

TEST(CommandOrder, CommandsOfOneBufferApplyInOrderBeforeTheFirstFrame) {
  OfflineEngine e = make_offline_engine(48000.0f);
  std::vector<std::string> log;
  auto fluxa = std::make_unique<enginetest::ScriptedStudio>();
  auto riffer = std::make_unique<enginetest::ScriptedStudio>();
  // Both studios write to one log, so a command routed to Riffer by mistake would show up as an
  // extra line.
  fluxa->log = &log;
  riffer->log = &log;
  // Taken before the move below empties the unique_ptr; it stays usable while the engine state
  // owns the studio.
  auto* fluxa_raw = fluxa.get();
  e.state->studio_engines[size_t(StudioKind::Fluxa)] = std::move(fluxa);
  e.state->studio_engines[size_t(StudioKind::Riffer)] = std::move(riffer);

  e.commands.send(cmd::StudioNoteOn{StudioKind::Fluxa, 60, 100});
  e.commands.send(cmd::StudioNoteOff{StudioKind::Fluxa, 60});
  e.commands.send(cmd::StudioSetParam{3, 0.25f, StudioKind::Fluxa});
  e.commands.send(cmd::StudioLoadPreset{2, StudioKind::Fluxa});
  e.commands.send(cmd::StudioSustain{true, StudioKind::Fluxa});
  e.commands.send(cmd::StudioAuxControl{0.5f, StudioKind::Fluxa});
  e.commands.send(cmd::StudioAllNotesOff{StudioKind::Fluxa});
  e.commands.send(cmd::SetStudioGain{0.2f, StudioKind::Fluxa});
  e.commands.send(cmd::SetStudioGain{0.7f, StudioKind::Fluxa});
  e.commands.send(cmd::AllNotesOff{});  // studios are not touched
  render_offline(*e.state, 4, 4);

  const std::vector<std::string> expected = {"note_on 60 100", "set_param 3 0.250000", "load_preset 2",
                                             "set_sustain 1", "aux_control 0.500000", "all_notes_off"};
  std::vector<std::string> with_off = expected;
  // Puts the note-off at index 1, between the note-on and the parameter change, giving seven lines
  // in sending order.
  with_off.insert(with_off.begin() + 1, "note_off 60");
  EXPECT_EQ(log, with_off);  // all to Fluxa, none to Riffer, none from AllNotesOff
  EXPECT_FLOAT_EQ(e.state->studio_gains[size_t(StudioKind::Fluxa)], 0.7f);
  EXPECT_EQ(fluxa_raw->frames, 4u);
  // The count of 1 comes from StudioAllNotesOff; had AllNotesOff reached the studio too, it would
  // be 2.
  EXPECT_EQ(fluxa_raw->all_notes_off_calls, 1u);
}

TEST(CommandOrder, ALaterClickInTheSameBufferWins) {
  OfflineEngine e = make_offline_engine(48000.0f);
  e.commands.send(cmd::MetronomeClick{0.5f, false});
  e.commands.send(cmd::MetronomeClick{1.0f, true});
  render_offline(*e.state, 1);
  // The step is in radians per frame: 2 pi x 1760 / 48000 is about 0.2304. The 1760 Hz belongs to
  // the second click, sent with true.
  EXPECT_FLOAT_EQ(e.state->click_step, 2.0f * float(M_PI) * 1760.0f / 48000.0f);
  EXPECT_FLOAT_EQ(e.state->click_volume, 1.0f);
}

TEST(CommandOrder, TenThousandCommandsBetweenTwoBuffersAreAllApplied) {
  OfflineEngine e = make_offline_engine(48000.0f);
  // The whole burst is sent before the render. If late commands were dropped, the tempo would stop
  // short of 9999.
  for (int i = 0; i < 10000; ++i) e.commands.send(cmd::SetTempo{float(i)});
  render_offline(*e.state, 64);
  EXPECT_FLOAT_EQ(e.state->bpm, 9999.0f);
}

TEST(CommandChannel, SendsWithoutAnEngineAreDroppedAndTheirRecordsFreed) {
  auto channel = std::make_shared<CommandChannel>();
  CommandSender sender(channel, 48000.0f);
  EXPECT_FALSE(sender.connected());
  TrackFxInstance fx;
  fx.name = "Tape Delay";
  fx.is_active = true;
  fx.depth = 0.5f;
  sender.send(make_set_track_fx(7, fx, 48000.0f));  // freed at once (leak checkers see it)
  sender.send(cmd::SetTempo{90.0f});
  AudioCommand c;
  // Nothing was queued, not even the plain tempo command, so there is no backlog for an engine to
  // find later.
  EXPECT_FALSE(channel->try_receive(c));

  CommandSender none;  // no channel at all
  none.send(make_set_track_fx(8, fx, 48000.0f));
  EXPECT_FALSE(none.connected());
}

TEST(CommandChannel, TheSenderStopsOnceTheEngineIsGone) {
  OfflineEngine e = make_offline_engine(48000.0f);
  CommandSender sender = e.commands;
  EXPECT_TRUE(sender.connected());
  // Destroying the engine state is what ends the connection; no call is made on the sender.
  e.state.reset();
  EXPECT_FALSE(sender.connected());
  sender.send(cmd::SetTempo{100.0f});
  AudioCommand c;
  EXPECT_FALSE(sender.channel()->try_receive(c));
}

}  // namespace
}  // namespace lyrabox

namespace lyrabox {
namespace {

// The plate octave reaches the Solar 42 through its own command, clamped to -3..3, and moves the
// pitch of the next plate press by whole octaves.
TEST(CommandClamp, TheSolar42PlateOctaveArrivesClampedAndMovesThePlates) {
  struct Case {
    std::int32_t sent;
    std::int32_t stored;
  };
  for (const Case c : {Case{2, 2}, Case{-1, -1}, Case{9, 3}, Case{-40, -3}}) {
    OfflineEngine e = make_offline_engine(44100.0f);
    // The octave must go ahead of the press, since it moves the next press. Sent 9 is held at 3,
    // so plate 7 aims at 7/12 + 3, about 3.583, in octaves.
    e.commands.send(cmd::Solar42SetOctave{c.sent});
    e.commands.send(cmd::Solar42PlateOn{7, 0.9f});
    render_offline(*e.state, 1);
    EXPECT_EQ(e.state->solar42.octave, c.stored) << c.sent;
    EXPECT_FLOAT_EQ(e.state->solar42.pitch_target, 7.0f / 12.0f + float(c.stored)) << c.sent;
  }
}

}  // namespace
}  // namespace lyrabox
