// Enumerations shared by the project document and most subsystems, with their
// one-byte codes and the variant-name tables used by the JSON writer and reader.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace lyrabox {

// The thirteen hardware studios. The value is also the studio's one-byte code.
enum class StudioKind : std::uint8_t {
  Fluxa = 0,
  Sygnus = 1,
  Harmia = 2,
  Savor = 3,
  Phazor = 4,
  Biotox = 5,
  Zororu = 6,
  ZororuExo = 7,
  Waveloom = 8,
  KeyForge = 9,
  Slicebox = 10,
  Sazra = 11,
  Riffer = 12,
};
inline constexpr std::size_t kStudioKindCount = 13;

inline constexpr std::array<std::string_view, kStudioKindCount> kStudioKindNames = {
    "Fluxa",  "Sygnus",   "Harmia",   "Savor",    "Phazor", "Biotox", "Zororu",
    "ZororuExo", "Waveloom", "KeyForge", "Slicebox", "Sazra", "Riffer"};

inline constexpr std::array<StudioKind, kStudioKindCount> kAllStudioKinds = {
    StudioKind::Fluxa,  StudioKind::Sygnus,    StudioKind::Harmia,   StudioKind::Savor,
    StudioKind::Phazor, StudioKind::Biotox,    StudioKind::Zororu,   StudioKind::ZororuExo,
    StudioKind::Waveloom, StudioKind::KeyForge, StudioKind::Slicebox, StudioKind::Sazra,
    StudioKind::Riffer};

// Variant index of a TrackInstrument (also the group by which default track
// names and colours are chosen).
enum class TrackInstrumentVariant : std::uint8_t {
  Piano = 0,
  Darbuka = 1,
  Solar42 = 2,
  Clarinet = 3,
  Flute = 4,
  Audio = 5,
  Studio = 6,
};
inline constexpr std::size_t kTrackInstrumentVariantCount = 7;
inline constexpr std::array<std::string_view, kTrackInstrumentVariantCount>
    kTrackInstrumentVariantNames = {"Piano", "Darbuka", "Solar42", "Clarinet",
                                    "Flute", "Audio",   "Studio"};

// The instrument kind of a track or a live note target. Held as its one-byte code:
// 0..12 are Studio with the StudioKind of that index, 13..18 are Piano, Darbuka,
// Solar42, Clarinet, Flute and Audio. Two values are equal when they are the same
// variant and, for Studio, the same StudioKind.
class TrackInstrument {
 public:
  constexpr TrackInstrument() = default;  // Piano

  static constexpr TrackInstrument piano() { return TrackInstrument(13); }
  static constexpr TrackInstrument darbuka() { return TrackInstrument(14); }
  static constexpr TrackInstrument solar42() { return TrackInstrument(15); }
  static constexpr TrackInstrument clarinet() { return TrackInstrument(16); }
  static constexpr TrackInstrument flute() { return TrackInstrument(17); }
  static constexpr TrackInstrument audio() { return TrackInstrument(18); }
  static constexpr TrackInstrument studio(StudioKind kind) {
    return TrackInstrument(static_cast<std::uint8_t>(kind));
  }
  // A unit variant; Studio gives the Fluxa studio (use studio(kind) instead).
  static constexpr TrackInstrument of(TrackInstrumentVariant v) {
    return v == TrackInstrumentVariant::Studio
               ? TrackInstrument(0)
               : TrackInstrument(static_cast<std::uint8_t>(13 + static_cast<std::uint8_t>(v)));
  }
  // none for codes above 18.
  static constexpr std::optional<TrackInstrument> from_code(std::uint8_t code) {
    if (code > 18) return std::nullopt;
    return TrackInstrument(code);
  }

  constexpr std::uint8_t code() const { return code_; }
  constexpr bool is_studio() const { return code_ < 13; }
  constexpr TrackInstrumentVariant variant() const {
    return is_studio() ? TrackInstrumentVariant::Studio
                       : static_cast<TrackInstrumentVariant>(code_ - 13);
  }
  // The studio of a Studio value; for the other variants none.
  constexpr std::optional<StudioKind> studio_kind() const {
    if (!is_studio()) return std::nullopt;
    return static_cast<StudioKind>(code_);
  }

  friend constexpr bool operator==(TrackInstrument, TrackInstrument) = default;

 private:
  constexpr explicit TrackInstrument(std::uint8_t code) : code_(code) {}
  std::uint8_t code_ = 13;
};

// Whether a note pattern repeats within its clip.
enum class PlayStyle : std::uint8_t { Loop = 0, PlayOnce = 1 };
inline constexpr std::array<std::string_view, 2> kPlayStyleNames = {"Loop", "PlayOnce"};

// How clips on a track snap.
enum class StartSync : std::uint8_t { FollowToolbar = 0, BarsOnly = 1 };
inline constexpr std::array<std::string_view, 2> kStartSyncNames = {"FollowToolbar",
                                                                    "BarsOnly"};

// Drum model; the index is the shell number of the darbuka hit command.
enum class DarbukaType : std::uint8_t {
  EgyptianCastAluminum = 0,
  TurkishHammered = 1,
  ClayCeramic = 2,
  VintageArabian = 3,
};
inline constexpr std::array<std::string_view, 4> kDarbukaTypeNames = {
    "EgyptianCastAluminum", "TurkishHammered", "ClayCeramic", "VintageArabian"};

enum class DarbukaStroke : std::uint8_t { Doum = 0, Tek = 1, Ka = 2, Slap = 3, Roll = 4 };
inline constexpr std::array<std::string_view, 5> kDarbukaStrokeNames = {"Doum", "Tek", "Ka",
                                                                        "Slap", "Roll"};

// The active view, one byte: 0..12 the studio of that StudioKind, then the editors.
enum class Workspace : std::uint8_t {
  Fluxa = 0,
  Sygnus = 1,
  Harmia = 2,
  Savor = 3,
  Phazor = 4,
  Biotox = 5,
  Zororu = 6,
  ZororuExo = 7,
  Waveloom = 8,
  KeyForge = 9,
  Slicebox = 10,
  Sazra = 11,
  Riffer = 12,
  Playlist = 13,
  PianoRoll = 14,
  Darbuka = 15,
  Solar42 = 16,
  Clarinet = 17,
  Flute = 18,
};

// Category of a Workspace: the value minus 13 for the editors, 6 for every studio.
enum class WorkspaceCategory : std::uint8_t {
  Playlist = 0,
  PianoRoll = 1,
  Darbuka = 2,
  Solar42 = 3,
  Clarinet = 4,
  Flute = 5,
  Studio = 6,
};

constexpr Workspace studio_workspace(StudioKind kind) {
  return static_cast<Workspace>(static_cast<std::uint8_t>(kind));
}
constexpr std::optional<StudioKind> workspace_studio(Workspace w) {
  auto v = static_cast<std::uint8_t>(w);
  if (v >= 13) return std::nullopt;
  return static_cast<StudioKind>(v);
}
constexpr WorkspaceCategory workspace_category(Workspace w) {
  auto v = static_cast<std::uint8_t>(w);
  return v < 13 ? WorkspaceCategory::Studio : static_cast<WorkspaceCategory>(v - 13);
}
// none for bytes above 18.
constexpr std::optional<Workspace> workspace_from_code(std::uint8_t code) {
  if (code > 18) return std::nullopt;
  return static_cast<Workspace>(code);
}

// ---- Names ----------------------------------------------------------------

constexpr std::string_view variant_name(StudioKind v) {
  return kStudioKindNames[static_cast<std::size_t>(v)];
}
constexpr std::string_view variant_name(TrackInstrumentVariant v) {
  return kTrackInstrumentVariantNames[static_cast<std::size_t>(v)];
}
constexpr std::string_view variant_name(PlayStyle v) {
  return kPlayStyleNames[static_cast<std::size_t>(v)];
}
constexpr std::string_view variant_name(StartSync v) {
  return kStartSyncNames[static_cast<std::size_t>(v)];
}
constexpr std::string_view variant_name(DarbukaType v) {
  return kDarbukaTypeNames[static_cast<std::size_t>(v)];
}
constexpr std::string_view variant_name(DarbukaStroke v) {
  return kDarbukaStrokeNames[static_cast<std::size_t>(v)];
}

// The name shown to the user: the variant name, except "Zororu Exo".
constexpr std::string_view studio_display_name(StudioKind v) {
  return v == StudioKind::ZororuExo ? std::string_view("Zororu Exo") : variant_name(v);
}

namespace detail {
template <typename E, std::size_t N>
constexpr std::optional<E> find_name(const std::array<std::string_view, N>& names,
                                     std::string_view name) {
  for (std::size_t i = 0; i < N; ++i)
    if (names[i] == name) return static_cast<E>(i);
  return std::nullopt;
}
}  // namespace detail

// Exact, case-sensitive lookups of a variant name; none for any other text.
constexpr std::optional<StudioKind> studio_kind_from_name(std::string_view s) {
  return detail::find_name<StudioKind>(kStudioKindNames, s);
}
constexpr std::optional<TrackInstrumentVariant> track_instrument_variant_from_name(
    std::string_view s) {
  return detail::find_name<TrackInstrumentVariant>(kTrackInstrumentVariantNames, s);
}
constexpr std::optional<PlayStyle> play_style_from_name(std::string_view s) {
  return detail::find_name<PlayStyle>(kPlayStyleNames, s);
}
constexpr std::optional<StartSync> start_sync_from_name(std::string_view s) {
  return detail::find_name<StartSync>(kStartSyncNames, s);
}
constexpr std::optional<DarbukaType> darbuka_type_from_name(std::string_view s) {
  return detail::find_name<DarbukaType>(kDarbukaTypeNames, s);
}
constexpr std::optional<DarbukaStroke> darbuka_stroke_from_name(std::string_view s) {
  return detail::find_name<DarbukaStroke>(kDarbukaStrokeNames, s);
}

// none for bytes outside the enumeration.
constexpr std::optional<StudioKind> studio_kind_from_code(std::uint8_t c) {
  if (c >= kStudioKindCount) return std::nullopt;
  return static_cast<StudioKind>(c);
}
constexpr std::optional<DarbukaStroke> darbuka_stroke_from_code(std::uint8_t c) {
  if (c >= kDarbukaStrokeNames.size()) return std::nullopt;
  return static_cast<DarbukaStroke>(c);
}
constexpr std::optional<DarbukaType> darbuka_type_from_code(std::uint8_t c) {
  if (c >= kDarbukaTypeNames.size()) return std::nullopt;
  return static_cast<DarbukaType>(c);
}

}  // namespace lyrabox
