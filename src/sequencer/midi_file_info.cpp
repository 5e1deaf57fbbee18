/*
 * Summarises a MIDI file without importing its notes. The bytes come through the importer's file
 * reader and are parsed, then each track is walked for its name, while its note count is taken
 * from the parsed file. A failure to read or parse leaves the info empty and fills the error text
 * instead.
 */
#include "sequencer/midi_file_info.h"

#include "project/utf8_text.h"
#include "sequencer/midi_import.h"

namespace lyrabox {
namespace {

std::string trimmed(const std::string& s) {
    constexpr const char* kSpace = " \t\n\v\f\r";
    const std::size_t first = s.find_first_not_of(kSpace);
    if (first == std::string::npos) return {};
    // The last search cannot fail, since a character to keep was already found: for "  Bass "
    // first is 2, last is 5 and the length 4.
    return s.substr(first, s.find_last_not_of(kSpace) - first + 1);
}

const char* format_name(std::uint16_t format) {
    switch (format) {
    case 0: return "Single Track (Type 0)";
    case 1: return "Multi-Track Synchronous (Type 1)";
    default: return "Multi-Track Asynchronous (Type 2)";  // the reader accepts no other format
    }
}

}  // namespace

MidiFileInfo describe_smf(const SmfFile& file, const std::string& path) {
    MidiFileInfo info;
    info.file_name = utf8_lossy(path);
    info.format_name = format_name(file.format);
    // Time-code files have no ticks per quarter note; 480 matches the importer, which leaves their
    // ticks unscaled.
    info.ppq = file.is_time_code() ? 480u : file.ticks_per_quarter();
    info.tempo_bpm = file_tempo_bpm(file);
    info.tracks.reserve(file.tracks.size());
    for (std::size_t i = 0; i < file.tracks.size(); ++i) {
        MidiTrackInfo track;
        track.name = "Track " + std::to_string(i + 1);
        track.index = i;
        track.note_count = file.tracks[i].note_ons;
        SmfTrackCursor cursor(file, i);
        SmfEvent ev;
        while (cursor.next(ev)) {
            // 0x03 is the track name event. The walk goes on after a match, so the last name that
            // is not blank wins.
            if (ev.kind != SmfEventKind::Meta || ev.data1 != 0x03) continue;
            std::string name = trimmed(utf8_lossy(
                std::string_view(reinterpret_cast<const char*>(ev.payload.data()), ev.payload.size())));
            if (!name.empty()) track.name = std::move(name);
        }
        info.total_notes += track.note_count;
        info.tracks.push_back(std::move(track));
    }
    return info;
}

MidiInspection inspect_midi_file(const std::string& path) {
    MidiInspection out;
    std::vector<std::uint8_t> bytes;
    if (std::string err = read_midi_file_bytes(path, bytes); !err.empty()) {
        out.error = "Failed to read file: " + err;
        return out;
    }
    SmfReadResult parsed = read_smf(std::move(bytes));
    if (!parsed.ok()) {
        out.error = "Failed to parse MIDI SMF: " + parsed.error;
        return out;
    }
    out.info = describe_smf(parsed.file, path);
    return out;
}

}  // namespace lyrabox
