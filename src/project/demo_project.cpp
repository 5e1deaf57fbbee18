/*
 * Builds the demo project in memory from constants, plus one imported clip that supplies the piano
 * notes and the tempo. Small helpers fill in the notes, tracks and samples, and default_project
 * puts them together. Tracks, clips and patterns are tied together only by ids and string keys, so
 * a key used by a clip must also be inserted in the matching pattern map. The id counters are set
 * by hand at the end and must stay above the ids used here.
 */
#include "project/demo_project.h"

#include <array>
#include <cmath>
#include <initializer_list>

#include "project/darbuka_rhythms.h"

namespace lyrabox {

namespace {

// A note as written in the tables below, without an id; fixed_clip numbers the rows.
struct NoteRow {
  std::uint8_t pitch;
  std::uint32_t start;
  std::uint32_t duration;
  std::uint8_t velocity;
};

// Ids follow row order from 1, and next_id ends one past the last. Five rows get ids 1 to 5 and
// next_id 6; an empty list gives next_id 1.
NoteClip fixed_clip(const char* name, std::initializer_list<NoteRow> rows) {
  NoteClip clip;
  clip.name = name;
  std::uint64_t id = 1;
  for (const auto& r : rows) clip.notes.push_back({id++, r.pitch, r.start, r.duration, r.velocity, false});
  clip.next_id = id;
  return clip;
}

// Only id, name, instrument and colour differ between the demo tracks; the rest is the same
// neutral setup.
PlaylistTrack demo_track(std::uint64_t id, const char* name, TrackInstrument type, ColorRgb color) {
  PlaylistTrack t;
  t.id = id;
  t.name = name;
  t.track_type = type;
  t.volume = 1.0f;
  t.pan = 0.0f;
  t.color_rgb = color;
  t.play_style = PlayStyle::PlayOnce;
  t.start_sync = StartSync::FollowToolbar;
  t.height_scale = 1.0f;
  return t;
}

// The values are stored as given; the path is not opened here, so rate, length and size are not
// checked against a file.
AudioSampleItem demo_sample(const char* id, const char* name, const char* path,
                            std::uint32_t rate, std::uint16_t bits, float secs,
                            std::uint64_t bytes, ColorRgb color, std::uint64_t order,
                            std::vector<float> peaks) {
  AudioSampleItem s;
  s.id = id;
  s.name = name;
  s.file_path = path;
  s.sample_rate = rate;
  s.channels = 2;
  s.bit_depth = bits;
  s.duration_secs = secs;
  s.file_size_bytes = bytes;
  s.color_rgb = color;
  s.order_idx = order;
  // The list was passed by value, so it can be moved into the item without a second copy.
  s.waveform_peaks = std::move(peaks);
  return s;
}

}  // namespace

// Both forms share one builder, so the built-in clip passes through the same tempo check as an
// imported one.
Project default_project() { return default_project(builtin_dreamer_clip()); }

Project default_project(const ImportedClip& dreamer) {
  Project p;
  p.name = "Untitled Project";
  // A tempo that could not be written back never gets in.
  p.bpm = std::isfinite(dreamer.bpm) && dreamer.bpm > 0.0f ? dreamer.bpm : 122.0f;

  // Track ids 1 and 2 are used by the clips below and fix next_track_id at 3.
  p.tracks.push_back(demo_track(1, "Grand Piano", TrackInstrument::piano(), {80, 160, 220}));
  p.tracks.push_back(demo_track(2, "Egyptian Darbuka", TrackInstrument::darbuka(), {230, 140, 60}));
  // With 480 ticks to a beat, a 4/4 bar has 1920 ticks, so 15360 is eight bars. The string must
  // equal the key under which the pattern is inserted.
  p.clips.push_back({1, 1, 0, 15360, "pat_piano_1", false});
  p.clips.push_back({2, 2, 0, 15360, "pat_darbuka_1", false});

  p.piano_patterns.emplace("pat_piano_1", dreamer.to_note_clip());
  // Stored under the key the second clip uses, not under the rhythm's own "pat_maqsum".
  p.darbuka_patterns.emplace("pat_darbuka_1", maqsum_pattern());
  // No clip places this pattern or the two after it; they are only available in their maps. These
  // notes start every 480 ticks but last 960, so neighbours overlap by half their length.
  p.solar42_patterns.emplace(
      "pat_solar42_1", fixed_clip("Solar 42 Drone", {{57, 0, 960, 100},
                                                      {60, 480, 960, 95},
                                                      {64, 960, 960, 105},
                                                      {67, 1440, 960, 90},
                                                      {69, 1920, 960, 110}}));
  // The hex escapes are UTF-8 bytes. The space after them matters, as a hex digit there would be
  // read as part of the last escape.
  p.clarinet_patterns.emplace(
      "pat_clarinet_1", fixed_clip("B\xE2\x99\xAD Clarinet Solo", {{62, 0, 480, 95},
                                                                   {65, 480, 480, 100},
                                                                   {69, 960, 480, 105},
                                                                   {74, 1440, 960, 110}}));
  p.flute_patterns.emplace(
      "pat_flute_1", fixed_clip("Mirevaux Syrinx Opening", {{70, 0, 480, 95},
                                                            {69, 480, 240, 90},
                                                            {68, 720, 240, 85},
                                                            {67, 960, 480, 100},
                                                            {66, 1440, 240, 95},
                                                            {65, 1680, 720, 105}}));

  // The three samples have order indexes 0, 1 and 2 in list order, and 32 peaks each.
  p.audio_pool.push_back(demo_sample(
      "audio_sample_1", "Vocal Chop - Dreamer Hook", "assets/samples/vocal_chop.wav", 44100, 24,
      4.8f, 846720, {120, 200, 140}, 0,
      {0.15f, 0.42f, 0.78f, 0.95f, 0.82f, 0.65f, 0.48f, 0.88f, 0.92f, 0.74f, 0.55f,
       0.35f, 0.62f, 0.85f, 0.98f, 0.76f, 0.52f, 0.3f,  0.45f, 0.72f, 0.89f, 0.64f,
       0.41f, 0.22f, 0.38f, 0.59f, 0.77f, 0.83f, 0.68f, 0.44f, 0.25f, 0.1f}));
  p.audio_pool.push_back(demo_sample(
      "audio_sample_2", "Acoustic Kick & Snare Beat", "assets/samples/acoustic_beat.wav", 48000,
      24, 8.0f, 1536000, {240, 140, 60}, 1,
      {0.98f, 0.65f, 0.32f, 0.15f, 0.45f, 0.89f, 0.55f, 0.25f, 0.92f, 0.68f, 0.35f,
       0.18f, 0.5f,  0.94f, 0.6f,  0.28f, 0.99f, 0.7f,  0.34f, 0.16f, 0.48f, 0.91f,
       0.58f, 0.26f, 0.93f, 0.66f, 0.33f, 0.15f, 0.52f, 0.95f, 0.62f, 0.2f}));
  p.audio_pool.push_back(demo_sample(
      "audio_sample_3", "Ambient Vinyl Texture Loop", "assets/samples/vinyl_texture.wav", 44100,
      16, 16.0f, 2822400, {130, 210, 220}, 2,
      {0.22f, 0.25f, 0.28f, 0.24f, 0.26f, 0.3f,  0.27f, 0.25f, 0.23f, 0.29f, 0.31f,
       0.26f, 0.24f, 0.28f, 0.3f,  0.27f, 0.25f, 0.29f, 0.32f, 0.28f, 0.24f, 0.27f,
       0.31f, 0.26f, 0.23f, 0.28f, 0.3f,  0.25f, 0.24f, 0.28f, 0.29f, 0.22f}));

  p.default_midi_import_instrument = "Piano";
  // Must be a key that was inserted above.
  p.active_pattern_id = "pat_piano_1";
  p.darbuka_settings = DarbukaAudioSettings{};  // the initial darbuka sound settings
  // Clips 1 and 2 exist, so new ids start well clear of them.
  p.next_clip_id = 20;
  p.next_track_id = 3;
  p.modified = false;
  return p;
}

}  // namespace lyrabox
