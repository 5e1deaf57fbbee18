/*
 * Changes a Project in memory and, for clip splits and new tracks, writes it to the autosave file
 * as the last step. move_track only raises `modified`, while split_clip and add_track end in
 * save_after_edit, where save_project settles that flag. Fresh ids come either from the project's
 * own counters (clips and tracks) or from probing the ids in use (chats, messages and patterns).
 * The probing functions reserve nothing, so a caller has to store the new item before asking for
 * the next id.
 */
#include <algorithm>
#include <array>

#include "project/project.h"
#include "project/project_json.h"

namespace lyrabox {

namespace {

// Indexed by the numeric value of the studio kind, so the rows must follow that enum's order. A
// missing row still compiles, because std::array value-initialises the rest.
constexpr std::array<ColorRgb, kStudioKindCount> kStudioColors = {{
    {90, 200, 250},   // Fluxa
    {190, 120, 255},  // Sygnus
    {255, 170, 90},   // Harmia
    {250, 130, 80},   // Savor
    {80, 230, 200},   // Phazor
    {150, 240, 70},   // Biotox
    {120, 170, 255},  // Zororu
    {255, 90, 110},   // ZororuExo
    {200, 180, 120},  // Waveloom
    {230, 226, 210},  // KeyForge
    {255, 210, 90},   // Slicebox
    {235, 170, 90},   // Sazra
    {255, 110, 90},   // Riffer
}};

// Piano, Darbuka, Solar42, Clarinet, Flute, Audio.
constexpr std::array<ColorRgb, 6> kUnitColors = {{
    {80, 160, 220},
    {230, 140, 60},
    {240, 160, 45},
    {215, 145, 80},
    {130, 210, 220},
    {120, 200, 140},
}};

// Shares its index with kUnitColors, so both tables must keep the same order.
constexpr std::array<std::string_view, 6> kUnitNames = {
    "Piano Track", "Darbuka Track", "Solar 42 Synth", "Clarinet Studio", "Flute Studio",
    "Audio Track"};

// `out` may be null; a failed save then shows only in `p.modified`, which stays true.
void save_after_edit(Project& p, const std::filesystem::path& file, SaveResult* out) {
  SaveResult r = save_project(p, file);
  if (out) *out = std::move(r);
}

template <typename Map>
std::string first_free_pattern_id(const Map& map, std::string_view prefix) {
  // Size + 1 is free at once when the ids were numbered without gaps. With p_1 and p_3 stored, the
  // search tries p_3, finds it taken and returns p_4.
  for (std::uint64_t n = map.size() + 1;; ++n) {
    std::string id(prefix);
    id += std::to_string(n);
    if (!map.contains(id)) return id;
  }
}

}  // namespace

std::string default_track_name(TrackInstrument type) {
  if (auto kind = type.studio_kind()) {
    std::string s(studio_display_name(*kind));
    s += " Studio";
    return s;
  }
  return std::string(kUnitNames[static_cast<std::size_t>(type.variant())]);
}

ColorRgb default_track_color(TrackInstrument type) {
  if (auto kind = type.studio_kind()) return kStudioColors[static_cast<std::size_t>(*kind)];
  return kUnitColors[static_cast<std::size_t>(type.variant())];
}

void Project::move_track(std::uint64_t track_id, std::int32_t step) {
  auto it = std::find_if(tracks.begin(), tracks.end(),
                         [&](const PlaylistTrack& t) { return t.id == track_id; });
  if (it == tracks.end()) return;
  const std::int64_t from = it - tracks.begin();
  const std::int64_t last = static_cast<std::int64_t>(tracks.size()) - 1;
  // The sum is formed in 64 bits, so a large step cannot overflow before the clamp. In a list of
  // four, index 1 with step 5 gives 6, clamped to 3.
  const std::int64_t to = std::clamp<std::int64_t>(from + step, 0, last);
  if (to == from) return;
  PlaylistTrack moved = std::move(*it);
  tracks.erase(it);
  // `to` is the index in the finished list and needs no correction after the erase: moving A in A
  // B C by 1 leaves B C, and inserting at 1 gives B A C.
  tracks.insert(tracks.begin() + to, std::move(moved));
  modified = true;
}

std::uint64_t Project::take_clip_id() {
  auto taken = [&](std::uint64_t id) {
    return std::any_of(clips.begin(), clips.end(), [&](const PlaylistClip& c) { return c.id == id; });
  };
  while (taken(next_clip_id)) ++next_clip_id;
  return next_clip_id++;
}

std::uint64_t Project::take_track_id() {
  auto taken = [&](std::uint64_t id) {
    return std::any_of(tracks.begin(), tracks.end(), [&](const PlaylistTrack& t) { return t.id == id; });
  };
  while (taken(next_track_id)) ++next_track_id;
  return next_track_id++;
}

bool Project::split_clip(std::uint64_t clip_id, std::uint32_t tick,
                         const std::filesystem::path& autosave_file, SaveResult* save_result) {
  auto it = std::find_if(clips.begin(), clips.end(),
                         [&](const PlaylistClip& c) { return c.id == clip_id; });
  if (it == clips.end()) return false;
  // The end is computed wide: start + duration may pass the 32-bit range.
  const std::uint64_t start = it->start_tick;
  const std::uint64_t end = start + it->duration_tick;
  if (!(start < tick && tick < end)) return false;

  PlaylistClip right;
  // Advances the counter but leaves `clips` alone, so `it` is still valid below.
  right.id = take_clip_id();
  right.track_id = it->track_id;
  right.pattern_id = it->pattern_id;
  right.start_tick = tick;
  // With start 960, duration 1920 and tick 1440 the end is 2880, so the right part gets 1440 and
  // the left 480. Both casts are exact, since each part is shorter than the old 32-bit duration.
  right.duration_tick = static_cast<std::uint32_t>(end - tick);
  right.is_muted = it->is_muted;  // a muted clip stays muted on both sides of the cut
  it->duration_tick = static_cast<std::uint32_t>(tick - start);
  clips.push_back(std::move(right));  // invalidates `it`

  save_after_edit(*this, autosave_file, save_result);
  return true;
}

std::uint64_t Project::add_track(TrackInstrument type, const std::filesystem::path& autosave_file,
                                 SaveResult* save_result) {
  const std::uint64_t id = take_track_id();
  // Counted before the new track is appended: with two piano tracks present, the name becomes
  // "Piano Track 3".
  const auto same = std::count_if(tracks.begin(), tracks.end(),
                                  [&](const PlaylistTrack& t) { return t.track_type == type; });
  PlaylistTrack t;
  t.id = id;
  t.name = default_track_name(type) + " " + std::to_string(same + 1);
  t.track_type = type;
  t.volume = 1.0f;
  t.pan = 0.0f;
  t.color_rgb = default_track_color(type);
  t.play_style = PlayStyle::PlayOnce;
  t.start_sync = StartSync::FollowToolbar;
  t.height_scale = 1.0f;
  tracks.push_back(std::move(t));

  save_after_edit(*this, autosave_file, save_result);
  return id;
}

// The returned reference points into ai_chats, so adding or removing sessions can invalidate it.
ChatSession& Project::active_chat_or_new(const WallClock& clock) {
  if (!ai_chats.empty()) {
    if (active_ai_chat_id) {
      for (auto& c : ai_chats)
        if (c.id == *active_ai_chat_id) return c;
    }
    active_ai_chat_id = ai_chats.front().id;
    return ai_chats.front();
  }
  const std::int64_t now = clock ? clock() : system_clock_unix_ms();
  ChatSession s;
  s.id = unique_chat_id(*this, now);
  s.title = "New Chat";
  s.created_at = time_of_day_text(now);
  // The id has to be copied before the next line moves the session away.
  active_ai_chat_id = s.id;
  ai_chats.push_back(std::move(s));
  return ai_chats.back();
}

std::string unique_chat_id(const Project& project, std::int64_t unix_ms) {
  // With chat_1000 and chat_1001 in use, a time of 1000 yields chat_1002.
  for (std::uint64_t ms = unix_ms_or_zero(unix_ms);; ++ms) {
    std::string id = "chat_" + std::to_string(ms);
    if (std::none_of(project.ai_chats.begin(), project.ai_chats.end(),
                     [&](const ChatSession& c) { return c.id == id; }))
      return id;
  }
}

std::string unique_message_id(const Project& project, std::string_view prefix,
                              std::int64_t unix_ms) {
  // Compares whole ids across the sessions, prefix included, so msg_5 does not block msg_err_5.
  auto taken = [&](const std::string& id) {
    for (const auto& c : project.ai_chats)
      for (const auto& m : c.messages)
        if (m.id == id) return true;
    return false;
  };
  for (std::uint64_t ms = unix_ms_or_zero(unix_ms);; ++ms) {
    std::string id(prefix);
    id += std::to_string(ms);
    if (!taken(id)) return id;
  }
}

std::string new_pattern_id(const NoteClipMap& map, std::string_view prefix) {
  return first_free_pattern_id(map, prefix);
}
std::string new_pattern_id(const DarbukaPatternMap& map, std::string_view prefix) {
  return first_free_pattern_id(map, prefix);
}
std::string new_pattern_id(const FxPatternMap& map, std::string_view prefix) {
  return first_free_pattern_id(map, prefix);
}

Project snapshot_source(const Project& project) {
  Project p = project;
  p.ai_chats.clear();
  p.active_ai_chat_id.reset();
  return p;
}

}  // namespace lyrabox
