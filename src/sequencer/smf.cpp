/*
 * Reads and writes Standard MIDI Files. Reading has two stages: read_smf_layout() checks the
 * header and notes where each track's data lies, then read_smf() walks every track with a
 * SmfTrackCursor to count note-ons and report the first malformed event. Cursors and event
 * payloads point into SmfFile::bytes, so those bytes must stay in place while either is in use.
 * Writing goes through encode_smf_format0(), which turns absolute ticks into delta times in a
 * single track.
 */
#include "sequencer/smf.h"

#include <algorithm>
#include <cstdio>

namespace lyrabox {
namespace {

// The caller makes sure four bytes are readable. The casts keep the top byte's shift out of signed
// int; 00 00 01 E0 gives 480.
std::uint32_t be32(const std::uint8_t* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}
std::uint16_t be16(const std::uint8_t* p) { return std::uint16_t((p[0] << 8) | p[1]); }

std::string hex2(unsigned v) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "0x%02X", v & 0xFF);
    return buf;
}

}  // namespace

// Microseconds per quarter note, high byte first: 07 A1 20 is 500000, or 120 BPM. Events that are
// not a well-formed tempo give 0, so check before dividing by it.
std::uint32_t SmfEvent::tempo_us() const {
    if (kind != SmfEventKind::Meta || data1 != 0x51 || payload.size() != 3) return 0;
    return (std::uint32_t(payload[0]) << 16) | (std::uint32_t(payload[1]) << 8) | payload[2];
}

// The track index is not checked here; it must be below file.tracks.size().
SmfTrackCursor::SmfTrackCursor(const SmfFile& file, std::size_t track)
    : data_(file.bytes.data() + file.tracks[track].offset),
      size_(file.tracks[track].length),
      base_(file.tracks[track].offset) {}

// Returns false both after the end of the track and on an error; error() tells the two apart. The
// end-of-track event itself is still delivered with true, and the call after it returns false.
bool SmfTrackCursor::next_checked(SmfEvent& ev) {
    if (stopped_) return false;
    auto fail = [&](const std::string& what, std::size_t at) {
        // pos_ counts from the start of the track data; adding base_ turns it into a position in
        // the whole file.
        error_ = what + " at byte " + std::to_string(base_ + at);
        stopped_ = true;
        return false;
    };
    // 0: read; 1: truncated; 2: longer than 4 bytes.
    auto read_vlq = [this](std::uint32_t& out) __attribute__((always_inline)) -> int {
        if (pos_ < size_ && data_[pos_] < 0x80) {  // the common one-byte case
            out = data_[pos_++];
            return 0;
        }
        // Each byte adds seven bits, and a clear top bit marks the last one: 83 60 gives 3, then 3
        // * 128 + 96 = 480.
        out = 0;
        for (int i = 0; i < 4; ++i) {
            if (pos_ >= size_) return 1;
            const std::uint8_t b = data_[pos_++];
            out = (out << 7) | (b & 0x7F);
            if ((b & 0x80) == 0) return 0;
        }
        return 2;
    };
    auto vlq_error = [&](int code, const char* what, std::size_t start) {
        return fail(code == 1 ? std::string("truncated ") + what
                              : std::string(what) + " is a variable-length number longer than 4 bytes",
                    start);
    };

    if (pos_ >= size_) return fail("track ends without an end-of-track event", pos_);
    const std::size_t delta_at = pos_;
    if (int code = read_vlq(ev.delta); code != 0) return vlq_error(code, "delta time", delta_at);
    if (pos_ >= size_) return fail("truncated event", pos_);

    const std::size_t event_at = pos_;
    std::uint8_t status = data_[pos_];
    // With running status the byte is already the first data byte, so pos_ stays on it. After 90
    // 3C 64, a delta followed by 3E 64 is another 90 event.
    if (status >= 0x80) {
        ++pos_;
    } else if (running_ != 0) {
        status = running_;
    } else {
        return fail("data byte " + hex2(status) + " without a running status", event_at);
    }

    ev.status = status;
    ev.data1 = 0;
    ev.data2 = 0;
    ev.payload = {};
    if (status < 0xF0) {
        const std::uint8_t command = status & 0xF0;
        // Program change (C0) and channel pressure (D0) carry one data byte, the other channel
        // messages two.
        const std::size_t n = (command == 0xC0 || command == 0xD0) ? 1 : 2;
        if (size_ - pos_ < n) return fail("truncated channel message", event_at);
        for (std::size_t i = 0; i < n; ++i) {
            if (data_[pos_ + i] >= 0x80) return fail("invalid data byte " + hex2(data_[pos_ + i]), pos_ + i);
        }
        ev.kind = SmfEventKind::Channel;
        ev.data1 = data_[pos_];
        if (n == 2) ev.data2 = data_[pos_ + 1];
        pos_ += n;
        // Only channel messages set the running status; meta and sysex events leave it unchanged,
        // so a channel message after them may still omit its status byte.
        running_ = status;
        return true;
    }
    if (status == 0xFF) {
        if (pos_ >= size_) return fail("truncated meta event", event_at);
        ev.data1 = data_[pos_++];
        if (ev.data1 >= 0x80) return fail("invalid meta type " + hex2(ev.data1), pos_ - 1);
        ev.kind = SmfEventKind::Meta;
    } else if (status == 0xF0 || status == 0xF7) {
        ev.kind = SmfEventKind::Sysex;
    } else {
        // The remaining system bytes have no event form in a MIDI file, so there is no length by
        // which to skip them.
        return fail("unexpected status byte " + hex2(status), event_at);
    }
    std::uint32_t len = 0;
    const std::size_t len_at = pos_;
    if (int code = read_vlq(len); code != 0) return vlq_error(code, "event length", len_at);
    // Compared with the bytes left rather than by adding to pos_, so a huge length cannot wrap
    // around.
    if (len > size_ - pos_) {
        return fail("event claims " + std::to_string(len) + " data bytes but only " +
                        std::to_string(size_ - pos_) + " remain in the track",
                    event_at);
    }
    ev.payload = std::span<const std::uint8_t>(data_ + pos_, len);
    pos_ += len;
    // Bytes after the end-of-track event are left unread and raise no error.
    if (ev.is_end_of_track()) stopped_ = true;
    return true;
}

SmfReadResult read_smf_layout(std::vector<std::uint8_t> bytes) {
    SmfReadResult r;
    SmfFile& f = r.file;
    f.bytes = std::move(bytes);
    const std::uint8_t* d = f.bytes.data();
    const std::size_t size = f.bytes.size();

    if (size < 8 || d[0] != 'M' || d[1] != 'T' || d[2] != 'h' || d[3] != 'd') {
        r.error = "not a Standard MIDI File (no MThd header)";
        return r;
    }
    const std::uint32_t header_len = be32(d + 4);
    if (header_len < 6) {
        r.error = "header chunk is " + std::to_string(header_len) + " bytes long, expected 6";
        return r;
    }
    // size is at least 8 here, so the subtraction cannot wrap. Passing this check also makes bytes
    // 8 to 13, read below, available.
    if (header_len > size - 8) {
        r.error = "header chunk runs past the end of the file";
        return r;
    }
    f.format = be16(d + 8);
    const std::uint16_t track_count = be16(d + 10);
    f.division = be16(d + 12);
    if (f.format > 2) {
        r.error = "unsupported format " + std::to_string(f.format);
        return r;
    }

    // Uses the declared length, so a header longer than 6 bytes is stepped over whole; with the
    // usual 6 the first chunk starts at 14.
    std::size_t pos = 8 + std::size_t(header_len);
    // Only MTrk chunks count towards the declared number, and whatever follows the last declared
    // track is not looked at.
    while (f.tracks.size() < track_count) {
        if (pos >= size) {
            r.error = "file ends after " + std::to_string(f.tracks.size()) + " of " + std::to_string(track_count) +
                      " tracks";
            return r;
        }
        if (size - pos < 8) {
            r.error = "file ends inside a chunk header at byte " + std::to_string(pos);
            return r;
        }
        const bool is_track = d[pos] == 'M' && d[pos + 1] == 'T' && d[pos + 2] == 'r' && d[pos + 3] == 'k';
        const std::uint32_t len = be32(d + pos + 4);
        // The check above leaves at least 8 bytes, so this cannot wrap, and it keeps pos from
        // passing size.
        if (len > size - pos - 8) {
            r.error = std::string(is_track ? "track " + std::to_string(f.tracks.size()) : "chunk") + " at byte " +
                      std::to_string(pos) + " claims " + std::to_string(len) + " bytes but only " +
                      std::to_string(size - pos - 8) + " remain";
            return r;
        }
        if (is_track) f.tracks.push_back({pos + 8, len});  // chunks of other types are skipped
        pos += 8 + std::size_t(len);
    }
    return r;
}

SmfReadResult read_smf(std::vector<std::uint8_t> bytes) {
    SmfReadResult r = read_smf_layout(std::move(bytes));
    if (!r.ok()) return r;
    SmfFile& f = r.file;
    for (std::size_t t = 0; t < f.tracks.size(); ++t) {
        SmfTrackCursor cursor(f, t);
        std::size_t note_ons = 0;
        // By MIDI convention a note-on with velocity 0 is a note-off, so 90 3C 00 is not counted.
        cursor.for_each([&](std::uint32_t, std::uint8_t status, std::uint8_t, std::uint8_t velocity) {
                            note_ons += (status & 0xF0) == 0x90 && velocity > 0 ? 1 : 0;
                        },
                        [&](const SmfEvent& e) { note_ons += e.is_note_on() ? 1 : 0; });
        // Stored before the error check, so a malformed track keeps the count reached up to its
        // bad event.
        f.tracks[t].note_ons = note_ons;
        if (!cursor.error().empty()) {
            r.error = "track " + std::to_string(t) + ": " + cursor.error();
            return r;
        }
    }
    return r;
}

// The payloads in the returned events still view file.bytes, so the file must outlive the list. A
// track index out of range gives an empty list.
std::vector<SmfEvent> smf_track_events(const SmfFile& file, std::size_t track) {
    std::vector<SmfEvent> out;
    if (track >= file.tracks.size()) return out;
    SmfTrackCursor cursor(file, track);
    SmfEvent ev;
    while (cursor.next(ev)) out.push_back(ev);
    return out;
}

// Collects seven-bit groups from the low end, then writes them reversed: 480 is stored as 60, 83
// and comes out as 83 60. Values are cut to 28 bits, the most four bytes can hold.
void append_vlq(std::vector<std::uint8_t>& out, std::uint32_t value) {
    value &= 0x0FFFFFFF;
    std::uint8_t buf[4];
    int n = 0;
    buf[n++] = value & 0x7F;
    while ((value >>= 7) != 0) buf[n++] = std::uint8_t(0x80 | (value & 0x7F));
    while (n > 0) out.push_back(buf[--n]);
}

std::vector<std::uint8_t> encode_smf_format0(const std::vector<SmfOutEvent>& events,
                                             std::uint16_t ticks_per_quarter) {
    std::vector<std::uint8_t> track;
    track.reserve(events.size() * 4 + 16);
    constexpr std::uint64_t kMaxDelta = 0x0FFFFFFF;
    std::uint64_t last = 0;
    for (const SmfOutEvent& e : events) {
        // Events should come in tick order; a late one is written with delta 0 and does not move
        // the clock back. Ticks 100, 50, 120 give deltas 100, 0, 20.
        std::uint64_t delta = e.tick > last ? e.tick - last : 0;
        last = std::max(last, e.tick);
        // A gap of 0x10000000 becomes 0x0FFFFFFF on the text event and 1 on the real one;
        // append_vlq() alone would cut it to 0.
        while (delta > kMaxDelta) {  // an empty text event carries the rest of a very long gap
            append_vlq(track, std::uint32_t(kMaxDelta));
            track.insert(track.end(), {0xFF, 0x01, 0x00});
            delta -= kMaxDelta;
        }
        append_vlq(track, std::uint32_t(delta));
        track.push_back(e.status);
        if (e.status == 0xFF) {
            // Data bytes must stay below 0x80, or a reader would take them for a status byte or
            // reject them.
            track.push_back(e.data1 & 0x7F);
            append_vlq(track, std::uint32_t(e.payload.size()));
            track.insert(track.end(), e.payload.begin(), e.payload.end());
        } else {
            track.push_back(e.data1 & 0x7F);
            const std::uint8_t command = e.status & 0xF0;
            if (command != 0xC0 && command != 0xD0) track.push_back(e.data2 & 0x7F);
        }
    }
    // The end-of-track event is added here, so the caller's list should not contain one: a cursor
    // stops at the first it meets.
    track.insert(track.end(), {0x00, 0xFF, 0x2F, 0x00});

    const std::uint32_t len = std::uint32_t(track.size());
    const std::uint8_t head[] = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1,
                                 std::uint8_t(ticks_per_quarter >> 8), std::uint8_t(ticks_per_quarter),
                                 'M', 'T', 'r', 'k', std::uint8_t(len >> 24), std::uint8_t(len >> 16),
                                 std::uint8_t(len >> 8), std::uint8_t(len)};
    std::vector<std::uint8_t> out;
    out.reserve(sizeof head + track.size());
    out.assign(std::begin(head), std::end(head));
    out.insert(out.end(), track.begin(), track.end());
    return out;
}

}  // namespace lyrabox
