/*
 * Turns a note list into Standard MIDI File bytes and writes them to disk. Each note becomes an on
 * and an off event at absolute ticks, sorted together with the tempo and name events before the
 * SMF encoder gets them. Encoding finishes before the path is opened and truncated, and I/O
 * failures come back as text.
 */
#include "sequencer/midi_export.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "sequencer/smf.h"

namespace lyrabox {
namespace {

// Microseconds per quarter note, kept inside the 24 bits the tempo event holds.
std::uint32_t tempo_micros(float bpm) {
    // The negated test also catches NaN.
    if (!(bpm > 0.0f)) bpm = 120.0f;
    // 120 BPM gives 500000, the bytes 07 A1 20; 3 BPM would give 20000000, past 24 bits, so
    // 16777215 is written.
    const float us = std::round(60000000.0f / bpm);
    if (!(us >= 1.0f)) return 1;
    if (us >= float(0xFFFFFF)) return 0xFFFFFF;
    return std::uint32_t(us);
}

// Order of events at one tick: meta, note-offs, zero-length notes (on then off), note-ons.
enum Rank : std::uint8_t { kMeta = 0, kOff = 1, kPair = 2, kOn = 3 };

struct Timed {
    std::uint64_t tick;
    Rank rank;
    SmfOutEvent event;
};

}  // namespace

std::string export_track_name(const std::string& clip_name) { return "Lyrabox:Piano - " + clip_name; }

std::vector<std::uint8_t> encode_midi_export(const std::vector<Note>& notes, float bpm,
                                             const std::string& track_name) {
    std::vector<Timed> list;
    list.reserve(notes.size() * 2 + 2);
    const std::uint32_t us = tempo_micros(bpm);
    list.push_back({0, kMeta, {0, 0xFF, 0x51, 0, {std::uint8_t(us >> 16), std::uint8_t(us >> 8), std::uint8_t(us)}}});
    list.push_back({0, kMeta, {0, 0xFF, 0x03, 0, std::vector<std::uint8_t>(track_name.begin(), track_name.end())}});
    for (const Note& n : notes) {
        const std::uint8_t key = std::min<std::uint8_t>(n.pitch, 127);
        // A note-on with velocity 0 means note-off in MIDI, so 0 becomes 1.
        const std::uint8_t vel = std::uint8_t(std::clamp<int>(n.velocity, 1, 127));
        const std::uint64_t start = n.start_tick;
        const std::uint64_t end = start + n.duration_tick;
        const bool zero = n.duration_tick == 0;
        // Ranked kOff, a zero-length note's off would sort before its own on and leave the note
        // sounding.
        list.push_back({start, zero ? kPair : kOn, {start, 0x90, key, vel, {}}});
        list.push_back({end, zero ? kPair : kOff, {end, 0x80, key, 0, {}}});
    }
    // Stability keeps tempo before name and each pair's on before its off. If key 60 ends and
    // restarts at 480, its off (rank 1) precedes the new on (rank 3).
    std::stable_sort(list.begin(), list.end(), [](const Timed& a, const Timed& b) {
        return a.tick != b.tick ? a.tick < b.tick : a.rank < b.rank;
    });
    std::vector<SmfOutEvent> events;
    events.reserve(list.size());
    for (Timed& t : list) events.push_back(std::move(t.event));
    return encode_smf_format0(events, 480);
}

std::string export_midi_file(const std::vector<Note>& notes, float bpm, const std::string& track_name,
                             const std::string& path) {
    const std::vector<std::uint8_t> bytes = encode_midi_export(notes, bpm, track_name);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return std::string("Failed to create MIDI file: ") + std::strerror(errno);
    std::string error;
    std::size_t done = 0;
    while (done < bytes.size()) {
        // A write may take only part of the buffer; the next one resumes at done.
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A return of 0 sets no errno, so EIO is reported.
            error = std::string("Failed to write MIDI file: ") + std::strerror(n < 0 ? errno : EIO);
            break;
        }
        done += std::size_t(n);
    }
    // Closing can report a delayed write error; an earlier error is kept.
    if (::close(fd) != 0 && error.empty()) error = std::string("Failed to write MIDI file: ") + std::strerror(errno);
    return error;
}

}  // namespace lyrabox
