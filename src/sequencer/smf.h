// Standard MIDI File bytes: a bounds-checked reader (formats 0, 1 and 2, running status, meta and
// sysex events) and a format-0 encoder. Every read is checked against the end of its chunk, so a
// truncated or corrupt file gives an error text, never a read past the buffer or an endless loop.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace lyrabox {

enum class SmfEventKind : std::uint8_t { Channel, Meta, Sysex };

// One event of a track chunk. `payload` points into the owning SmfFile's bytes.
struct SmfEvent {
    std::uint32_t delta = 0;  // ticks since the previous event of the track
    SmfEventKind kind = SmfEventKind::Channel;
    std::uint8_t status = 0;  // 0x80..0xEF with the channel in the low nibble; 0xFF meta; 0xF0/0xF7 sysex
    std::uint8_t data1 = 0;   // first data byte; the meta type for a meta event
    std::uint8_t data2 = 0;   // second data byte (0 for one-byte messages)
    std::span<const std::uint8_t> payload;  // meta and sysex data

    std::uint8_t channel() const { return status & 0x0F; }
    std::uint8_t command() const { return status & 0xF0; }
    bool is_note_on() const { return kind == SmfEventKind::Channel && command() == 0x90 && data2 > 0; }
    // Note-off, or note-on with velocity 0.
    bool is_note_off() const {
        return kind == SmfEventKind::Channel && (command() == 0x80 || (command() == 0x90 && data2 == 0));
    }
    bool is_end_of_track() const { return kind == SmfEventKind::Meta && data1 == 0x2F; }
    // Microseconds per quarter note of a set-tempo meta event; 0 when this is none.
    std::uint32_t tempo_us() const;
};

struct SmfTrackChunk {
    std::size_t offset = 0;  // first event byte in SmfFile::bytes
    std::size_t length = 0;  // event bytes, up to and including the end-of-track event
    std::size_t note_ons = 0;  // note-on events with a velocity above 0
};

struct SmfFile {
    std::uint16_t format = 0;
    std::uint16_t division = 0;  // raw header word: ticks per quarter note, or time code when bit 15 is set
    std::vector<std::uint8_t> bytes;
    std::vector<SmfTrackChunk> tracks;

    bool is_time_code() const { return (division & 0x8000) != 0; }
    std::uint16_t ticks_per_quarter() const { return division & 0x7FFF; }
};

// Walks the events of one track, checking each: malformed data stops it with read_smf's error.
class SmfTrackCursor {
public:
    SmfTrackCursor(const SmfFile& file, std::size_t track);
    // Next event into `ev`; false at the end of the track (after the end-of-track event).
    bool next(SmfEvent& ev) {
        // Inline fast path: a one-byte delta and a channel message with two data bytes, with or
        // without its status byte. Anything else takes the checked path.
        if (!stopped_ && size_ - pos_ >= 4 && data_[pos_] < 0x80) {
            std::size_t p = pos_ + 1;
            std::uint8_t status = running_;
            if (data_[p] >= 0x80) status = data_[p++];
            if (status >= 0x80 && status < 0xF0 && (status & 0xE0) != 0xC0 && size_ - p >= 2 &&
                data_[p] < 0x80 && data_[p + 1] < 0x80) {
                ev.delta = data_[pos_];
                ev.kind = SmfEventKind::Channel;
                ev.status = status;
                ev.data1 = data_[p];
                ev.data2 = data_[p + 1];
                ev.payload = {};
                pos_ = p + 2;
                running_ = status;
                return true;
            }
        }
        return next_checked(ev);
    }
    // Walks every remaining event, as next() would: `channel(delta, status, data1, data2)` for a
    // channel message with two data bytes after a one-byte delta, `other(ev)` for any other event.
    // The walk keeps its place in locals, so the callbacks' stores cannot make it reload. Returns
    // false when the track is malformed (error() says why).
    template <class Channel, class Other>
    bool for_each(Channel&& channel, Other&& other) {
        const std::uint8_t* q = data_ + pos_;
        const std::uint8_t* const end = data_ + size_;
        // The running status while it is a channel message with two data bytes, else 0 (running_
        // holds it then).
        std::uint8_t fast = has_two_data_bytes(running_) ? running_ : 0;
        bool stopped = stopped_;
        while (!stopped) {
            if (end - q >= 4 && q[0] < 0x80) {  // leaves room for a status and two data bytes
                const std::uint8_t* p = q + 1;
                std::uint8_t status = fast;
                if (p[0] >= 0x80) {
                    status = *p++;
                    if (!has_two_data_bytes(status)) status = 0;
                }
                if (status != 0 && ((p[0] | p[1]) & 0x80) == 0) {
                    const std::uint32_t delta = q[0];
                    const std::uint8_t data1 = p[0], data2 = p[1];
                    q = p + 2;
                    fast = status;
                    channel(delta, status, data1, data2);
                    continue;
                }
            }
            pos_ = std::size_t(q - data_);
            if (fast != 0) running_ = fast;
            SmfEvent ev;
            if (!next_checked(ev)) break;
            other(ev);
            q = data_ + pos_;
            fast = has_two_data_bytes(running_) ? running_ : 0;
            stopped = stopped_;
        }
        pos_ = std::size_t(q - data_);
        if (fast != 0) running_ = fast;
        return error_.empty();
    }
    // Empty unless next() stopped at malformed data.
    const std::string& error() const { return error_; }

private:
    bool next_checked(SmfEvent& ev);
    // A channel status whose message has two data bytes (all but program change and channel pressure).
    static bool has_two_data_bytes(std::uint8_t status) {
        return status >= 0x80 && status < 0xF0 && (status & 0xE0) != 0xC0;
    }

    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
    std::size_t base_;  // offset of the chunk's data in the file, for messages
    std::uint8_t running_ = 0;
    bool stopped_ = false;  // after the end-of-track event or an error
    std::string error_;
};

struct SmfReadResult {
    SmfFile file;
    std::string error;  // empty on success
    bool ok() const { return error.empty(); }
};

// Parses a whole file held in memory. Checks the header, every chunk length and every event.
SmfReadResult read_smf(std::vector<std::uint8_t> bytes);

// The header and the chunk layout only, as read_smf checks them: the tracks' events are not walked
// (note_ons stay 0), so a caller that walks them anyway checks them on its way (an SmfTrackCursor
// stops at malformed data with the error read_smf would give after "track N: ").
SmfReadResult read_smf_layout(std::vector<std::uint8_t> bytes);

// Every event of one checked track, for callers that want them as a list.
std::vector<SmfEvent> smf_track_events(const SmfFile& file, std::size_t track);

// One event to encode, at an absolute tick.
struct SmfOutEvent {
    std::uint64_t tick = 0;
    std::uint8_t status = 0;  // channel status, or 0xFF for a meta event
    std::uint8_t data1 = 0;   // meta type for a meta event
    std::uint8_t data2 = 0;
    std::vector<std::uint8_t> payload;  // meta data
};

// A format-0 file with one track at `ticks_per_quarter`. `events` must be in tick order; the
// end-of-track event is appended. Gaps too long for one delta are bridged with empty text events.
std::vector<std::uint8_t> encode_smf_format0(const std::vector<SmfOutEvent>& events,
                                             std::uint16_t ticks_per_quarter);

// Appends a variable-length quantity (at most 0x0FFFFFFF).
void append_vlq(std::vector<std::uint8_t>& out, std::uint32_t value);

}  // namespace lyrabox
