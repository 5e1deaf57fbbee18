/*
 * Routes live keys to instruments through a table that holds, for each of the 256 possible key
 * values, the kind the key was started on. note_on fills an entry, and note_off clears it and
 * sends the release to the stored kind, so callers never name the instrument on release.
 */
#include "sequencer/live_keys.h"

#include "project/enums.h"

namespace lyrabox {
namespace {

constexpr std::uint8_t kPiano = 13, kSolar42 = 15, kClarinet = 16, kFlute = 17;

// Accepts 0 to 13 and 15 to 17; 14 and anything above 17 are refused.
bool holds_notes(std::uint8_t kind) { return kind < 13 || kind == kPiano || (kind >= kSolar42 && kind <= kFlute); }

void send_off(std::uint8_t kind, std::uint8_t key, CommandSink& sink) {
    switch (kind) {
        case kPiano: sink.send(cmd::PianoNoteOff{key}); break;
        case kSolar42: sink.send(cmd::Solar42NoteOff{key}); break;
        case kClarinet: sink.send(cmd::ClarinetNoteOff{key}); break;
        case kFlute: sink.send(cmd::FluteNoteOff{key}); break;
        default:
            if (auto studio = studio_kind_from_code(kind)) sink.send(cmd::StudioNoteOff{*studio, key});
            break;
    }
}

}  // namespace

void LiveKeyRouter::note_on(std::uint8_t key, std::uint8_t velocity, std::uint8_t kind, CommandSink& sink) {
    // The release comes even if the new kind is then refused, so a repeated press cannot leave the
    // old note hanging.
    if (kind_of_key_[key] != kNone) note_off(key, sink);
    if (!holds_notes(kind)) return;
    kind_of_key_[key] = kind;
    switch (kind) {
        case kPiano: sink.send(cmd::PianoNoteOn{key, velocity}); break;
        case kSolar42: sink.send(cmd::Solar42NoteOn{key, velocity}); break;
        case kClarinet: sink.send(cmd::ClarinetNoteOn{key, velocity}); break;
        case kFlute: sink.send(cmd::FluteNoteOn{key, velocity}); break;
        // The dereference relies on holds_notes: only codes below 13 get here, and
        // studio_kind_from_code must know each of them. Widening that test means checking this
        // line too.
        default: sink.send(cmd::StudioNoteOn{*studio_kind_from_code(kind), key, velocity}); break;
    }
}

std::optional<std::uint8_t> LiveKeyRouter::note_off(std::uint8_t key, CommandSink& sink) {
    const std::uint8_t kind = kind_of_key_[key];
    if (kind == kNone) return std::nullopt;
    kind_of_key_[key] = kNone;
    send_off(kind, key, sink);
    return kind;
}

void LiveKeyRouter::release_all(CommandSink& sink) {
    // The index is wider than the key type because an 8-bit counter would wrap at 255 and never
    // finish.
    for (std::size_t key = 0; key < kind_of_key_.size(); ++key) {
        if (kind_of_key_[key] != kNone) note_off(std::uint8_t(key), sink);
    }
}

std::optional<std::uint8_t> LiveKeyRouter::held_kind(std::uint8_t key) const {
    if (kind_of_key_[key] == kNone) return std::nullopt;
    return kind_of_key_[key];
}

}  // namespace lyrabox
