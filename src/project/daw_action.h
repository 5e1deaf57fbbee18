// One edit command of the AI co-producer, stored with a chat message. Here it is
// only a record; the co-producer gives the commands their effect.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "project/fx.h"

namespace lyrabox {

// Note tuple of AddPianoNotes: no range beyond the field widths.
struct ActionNote {
  std::uint8_t pitch = 0;
  std::uint32_t start = 0;
  std::uint32_t duration = 0;
  std::uint8_t velocity = 0;
  friend bool operator==(const ActionNote&, const ActionNote&) = default;
};

// Hit tuple of AddDarbukaHits; stroke is a DarbukaStroke index, not checked here.
struct ActionHit {
  std::uint32_t tick = 0;
  std::uint8_t stroke = 0;
  std::uint8_t velocity = 0;
  friend bool operator==(const ActionHit&, const ActionHit&) = default;
};

// The record is recursive: a Batch holds further DawActions, even other batches. This works
// because std::vector may be declared with an element type that is still incomplete.
struct DawAction {
  struct Batch {
    std::vector<DawAction> actions;
    // Only declared here, since DawAction is incomplete at this point and its elements can't be
    // compared yet. The definition follows the class.
    friend bool operator==(const Batch& a, const Batch& b);
  };
  struct ClearAllTracks {
    friend bool operator==(const ClearAllTracks&, const ClearAllTracks&) = default;
  };
  struct SetBpm {
    float bpm = 120.0f;
    // Floats compare by value, so a NaN bpm makes a record unequal to its own copy.
    friend bool operator==(const SetBpm&, const SetBpm&) = default;
  };
  struct AddTrack {
    std::string name;
    std::string studio;
    std::string track_type;
    // An empty optional means no volume was given, which stays distinct from an explicit 0. The
    // same holds for pan.
    std::optional<float> volume;
    std::optional<float> pan;
    friend bool operator==(const AddTrack&, const AddTrack&) = default;
  };
  struct SetTrackVolume {
    std::string track_name;
    float volume = 0.0f;
    friend bool operator==(const SetTrackVolume&, const SetTrackVolume&) = default;
  };
  struct SetTrackPan {
    std::string track_name;
    float pan = 0.0f;
    friend bool operator==(const SetTrackPan&, const SetTrackPan&) = default;
  };
  struct AddPianoNotes {
    std::string name;
    std::string instrument;
    std::vector<ActionNote> notes;
    friend bool operator==(const AddPianoNotes&, const AddPianoNotes&) = default;
  };
  struct AddDarbukaHits {
    std::string name;
    std::vector<ActionHit> hits;
    friend bool operator==(const AddDarbukaHits&, const AddDarbukaHits&) = default;
  };
  struct AddFxClip {
    // The track is named by number here, while SetTrackFx and the other edits of an existing track
    // carry its name.
    std::uint64_t track_id = 0;
    std::uint32_t start_tick = 0;
    std::uint32_t duration_ticks = 0;
    std::string name;
    TrackFxInstance fx;
    friend bool operator==(const AddFxClip&, const AddFxClip&) = default;
  };
  struct SetTrackFx {
    std::string track_name;
    TrackFxInstance fx;
    friend bool operator==(const SetTrackFx&, const SetTrackFx&) = default;
  };
  struct SetStudioParam {
    std::string track_name;
    std::string studio;
    std::string param_name;
    float value = 0.0f;
    friend bool operator==(const SetStudioParam&, const SetStudioParam&) = default;
  };
  struct SetStudioPreset {
    std::string track_name;
    std::string studio;
    std::string preset;
    friend bool operator==(const SetStudioPreset&, const SetStudioPreset&) = default;
  };

  // Alternatives in variant order: index() is the variant number.
  using Value = std::variant<Batch, ClearAllTracks, SetBpm, AddTrack, SetTrackVolume,
                             SetTrackPan, AddPianoNotes, AddDarbukaHits, AddFxClip, SetTrackFx,
                             SetStudioParam, SetStudioPreset>;
  Value value;

  // A default action is ClearAllTracks, index 1. Without this initialiser the variant would start
  // as its first alternative, an empty Batch.
  DawAction() : value(ClearAllTracks{}) {}
  // Takes any one alternative, so SetBpm{90.0f} converts directly to an action with index 2.
  // DawAction itself is excluded; otherwise copying a non-const action would prefer this template
  // to the copy constructor.
  template <typename T>
    requires std::is_constructible_v<Value, T&&> && (!std::is_same_v<std::decay_t<T>, DawAction>)
  DawAction(T&& v) : value(std::forward<T>(v)) {}  // NOLINT: implicit from a variant

  std::size_t index() const { return value.index(); }
  template <typename T>
  bool is() const { return std::holds_alternative<T>(value); }
  // Null when another alternative is held. The pointer refers into this action and must not be
  // used after a different alternative is assigned to it.
  template <typename T>
  const T* get_if() const { return std::get_if<T>(&value); }
  template <typename T>
  T* get_if() { return std::get_if<T>(&value); }

  // Actions are equal when they hold the same alternative with equal fields. For a Batch this
  // recurses through the nested actions.
  friend bool operator==(const DawAction& a, const DawAction& b) { return a.value == b.value; }
};

// Order counts: two batches with the same actions in a different sequence are unequal.
inline bool operator==(const DawAction::Batch& a, const DawAction::Batch& b) {
  return a.actions == b.actions;
}

// Must match the number of alternatives in Value, because index() is used directly as a subscript
// of the name table.
inline constexpr std::size_t kDawActionVariantCount = 12;
// Same order as Value. A new alternative needs its entry at the same position here and in the
// field counts, or later names shift.
inline constexpr std::array<std::string_view, kDawActionVariantCount> kDawActionNames = {
    "Batch",         "ClearAllTracks", "SetBpm",         "AddTrack",
    "SetTrackVolume", "SetTrackPan",   "AddPianoNotes",  "AddDarbukaHits",
    "AddFxClip",     "SetTrackFx",     "SetStudioParam", "SetStudioPreset"};
// Number of fields of each variant's record form (0 for the three others).
inline constexpr std::array<std::size_t, kDawActionVariantCount> kDawActionFieldCounts = {
    0, 0, 0, 5, 2, 2, 3, 2, 5, 2, 4, 3};

inline std::string_view variant_name(const DawAction& a) { return kDawActionNames[a.index()]; }

// Variant index of a name, exact and case-sensitive.
inline std::optional<std::size_t> daw_action_index_from_name(std::string_view name) {
  // "SetBpm" is found at i = 2, while "setbpm" runs through the whole table and gives none.
  for (std::size_t i = 0; i < kDawActionVariantCount; ++i)
    if (kDawActionNames[i] == name) return i;
  return std::nullopt;
}

}  // namespace lyrabox
