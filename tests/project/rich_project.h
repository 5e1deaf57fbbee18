// A project that uses every record type and every DawAction variant, with texts
// that need escaping, for writer tests.
#pragma once

#include <limits>

#include "project/demo_project.h"
#include "project/project.h"

namespace model_test {

// Fields not set here keep the defaults of the record. The name must not be null, as it is
// assigned to a string.
inline lyrabox::TrackFxInstance sample_fx(const char* name) {
  lyrabox::TrackFxInstance fx;
  fx.name = name;
  fx.category_name = "Delay & Echo";
  fx.beat_division = "1/16";
  fx.depth = 0.5f;
  fx.param = 0.8f;
  fx.is_active = true;
  fx.filter_type = 7;
  return fx;
}

// Extends the demo project instead of starting empty, so its tracks, clips and patterns are part
// of the result. The added ids continue from the demo's counters.
inline lyrabox::Project rich_project() {
  using namespace lyrabox;
  Project p = default_project();
  // The space after \x01 is needed: a hex escape takes every hex digit that follows, so "\x01b"
  // would become the single byte 0x1b.
  p.name = "My \"song\"\nwith\ttabs \\ and \x01 bytes";

  PlaylistTrack studio;
  studio.id = 3;
  studio.name = "Sazra Studio 1";
  studio.track_type = TrackInstrument::studio(StudioKind::Sazra);
  studio.color_rgb = {235, 170, 90};
  studio.play_style = PlayStyle::Loop;
  studio.start_sync = StartSync::BarsOnly;
  studio.height_scale = 1.4f;
  studio.active_fx = sample_fx("Tape Delay");
  // The second key puts a quote and a line break into a member name, so names need escaping as
  // much as values do. Its value is small enough to bring in exponent notation.
  studio.studio_params = {{"cutoff", 0.25f}, {"res \"onance\n", 1e-7f}};
  studio.studio_preset = "Warm Pad";
  p.tracks.push_back(studio);
  // Starts at the largest 32-bit tick. Start plus length is 4294967296, one more than 32 bits can
  // hold.
  p.clips.push_back({20, 3, 4294967295u, 1, "pat_fx_1", true});

  p.fx_patterns.emplace("pat_fx_1", sample_fx("Lowpass Filter"));
  p.global_fx = sample_fx("Master Reverb");
  p.studio_patterns.emplace("pat_studio_1", NoteClip{"Empty", {}, 1});

  DawAction::Batch inner;
  // An empty batch within a batch within the outer one, three levels in all.
  inner.actions.push_back(DawAction::Batch{});
  inner.actions.push_back(DawAction::ClearAllTracks{});
  DawAction::Batch all;
  all.actions.push_back(inner);
  all.actions.push_back(DawAction::SetBpm{96.5f});
  // Volume is left unset and pan is set, so one action shows both states of an optional field.
  all.actions.push_back(DawAction::AddTrack{"Bass", "Fluxa", "studio", std::nullopt, -0.5f});
  all.actions.push_back(DawAction::SetTrackVolume{"Bass", 0.8f});
  all.actions.push_back(DawAction::SetTrackPan{"Bass", -1.0f});
  all.actions.push_back(DawAction::AddPianoNotes{"Keys", "piano", {{60, 0, 480, 100}, {0, 1, 2, 3}}});
  all.actions.push_back(DawAction::AddDarbukaHits{"Drums", {{0, 0, 110}, {240, 9, 90}}});
  // The id is the largest 64-bit value, which a double would round.
  all.actions.push_back(
      DawAction::AddFxClip{18446744073709551615u, 0, 1920, "Echo", sample_fx("Echo")});
  all.actions.push_back(DawAction::SetTrackFx{"Bass", sample_fx("Bitcrush")});
  all.actions.push_back(DawAction::SetStudioParam{"Bass", "Fluxa", "cutoff", 0.3f});
  all.actions.push_back(DawAction::SetStudioPreset{"Bass", "Fluxa", "Init"});

  ChatMessage user;
  user.id = "msg_1700000000000";
  user.is_user = true;
  user.text = "make it \"groovy\"";
  user.timestamp = "22:13:20";
  // JSON held as a string, so its own escapes are escaped again: the \" before quoted is written
  // as \\\".
  user.project_snapshot = "{\"name\":\"a \\\"quoted\\\" name\",\"bpm\":120.0}";

  ChatMessage reply;
  reply.id = "msg_1700000000500";
  reply.text = "Done:\n- added bass";
  reply.timestamp = "22:13:20";
  reply.action = DawAction(all);
  reply.tokens_used = 4294967295u;
  reply.clarification = AiClarification{"Which style?", "multi_select", {"Funk", "Soul"}, {}, false};

  ChatMessage err;
  err.id = "msg_err_1700000001000";
  err.text = "Error: timeout";
  err.timestamp = "22:13:21";
  err.is_reverted = true;

  p.ai_chats.push_back({"chat_1700000000000", "make it \"groovy\"", "22:13:20", {user, reply, err}});
  // A chat without messages, and the active one.
  p.ai_chats.push_back({"chat_1700000005000", "New Chat", "22:13:25", {}});
  p.active_ai_chat_id = "chat_1700000005000";
  // One past the highest ids added above, clip 20 and track 3.
  p.next_clip_id = 21;
  p.next_track_id = 4;
  return p;
}

}  // namespace model_test
