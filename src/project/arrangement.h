// Tracks and clips of the arrangement (the playlist).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>

#include "project/enums.h"
#include "project/fx.h"

namespace lyrabox {

// Three-byte colour, written as a JSON array of three integers.
struct ColorRgb {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  friend constexpr bool operator==(const ColorRgb&, const ColorRgb&) = default;
};

// Values for a track's instrument, by parameter name.
using StudioParams = std::unordered_map<std::string, float>;

struct PlaylistTrack {
  std::uint64_t id = 0;
  std::string name;
  TrackInstrument track_type;
  float volume = 1.0f;  // linear gain
  float pan = 0.0f;
  bool muted = false;
  bool solo = false;
  bool locked = false;
  ColorRgb color_rgb;
  PlayStyle play_style = PlayStyle::Loop;
  StartSync start_sync = StartSync::FollowToolbar;
  float height_scale = 1.0f;
  std::optional<TrackFxInstance> active_fx;
  StudioParams studio_params;
  std::optional<std::string> studio_preset;

  friend bool operator==(const PlaylistTrack&, const PlaylistTrack&) = default;
};

struct PlaylistClip {
  std::uint64_t id = 0;
  std::uint64_t track_id = 0;
  std::uint32_t start_tick = 0;     // 480 ticks per beat
  std::uint32_t duration_tick = 0;
  std::string pattern_id;           // key in one of the project's pattern maps
  bool is_muted = false;

  friend bool operator==(const PlaylistClip&, const PlaylistClip&) = default;
};

}  // namespace lyrabox
