#include "sequencer/midi_import.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>

#include "project/utf8_text.h"

namespace lyrabox {
namespace {

std::uint8_t clamp_key(int key) { return std::uint8_t(std::clamp(key, 21, 108)); }
std::uint8_t clamp_velocity(int v) { return std::uint8_t(std::clamp(v, 1, 127)); }

std::uint32_t tick_of(double scale, std::uint64_t sum) {
    const double t = std::floor(scale * double(sum) + 0.5);  // round half away from zero; never negative
    if (!(t > 0.0)) return 0;
    if (t >= 4294967295.0) return std::numeric_limits<std::uint32_t>::max();
    return std::uint32_t(t);
}

// Float to unsigned as a saturating cast: negative and NaN give 0.
std::uint64_t to_unsigned(float v) {
    if (!(v > 0.0f)) return 0;
    if (v >= 18446744073709551615.0f) return std::numeric_limits<std::uint64_t>::max();
    return std::uint64_t(v);
}

std::uint32_t saturate_u32(std::uint64_t v) {
    return v > std::numeric_limits<std::uint32_t>::max() ? std::numeric_limits<std::uint32_t>::max()
                                                          : std::uint32_t(v);
}

// Order of the imported list: by start tick, then pitch; at equal start and pitch the note that
// closed first (the lower id) comes first.
std::uint64_t start_and_pitch(const Note& n) { return (std::uint64_t(n.start_tick) << 8) | n.pitch; }

bool by_pitch_then_id(const Note& a, const Note& b) { return a.pitch != b.pitch ? a.pitch < b.pitch : a.id < b.id; }

// Sorts the notes of one track, appended in the order they started, by pitch and id wherever
// several start at the same tick.
void order_equal_starts(Note* begin, Note* end) {
    for (Note* g = begin; g != end;) {
        Note* h = g + 1;
        while (h != end && h->start_tick == g->start_tick) ++h;
        if (h - g > 1 && !std::is_sorted(g, h, by_pitch_then_id)) std::sort(g, h, by_pitch_then_id);
        g = h;
    }
}

constexpr int kRunBits = 24;  // runs are tracks: a file names at most 65535
constexpr std::uint64_t kRunMask = (std::uint64_t(1) << kRunBits) - 1;
constexpr std::uint64_t kDone = ~std::uint64_t(0);  // an exhausted run's key, above every note's

// Merges many runs through a tournament of losers over the runs' heads (`head` and `tail` hold a
// leaf each, a power of two of them; `losers` as many keys). A head's key is its start and pitch
// with its run below, so at equal start and pitch the earlier run's note wins.
void merge_runs_through_tournament(const Note* notes, const std::vector<std::size_t>& bounds,
                                   std::vector<const Note*>& head, std::vector<const Note*>& tail,
                                   std::uint64_t* losers, std::vector<Note>& merged) {
    const std::size_t runs = bounds.size() - 1;
    const std::size_t leaves = head.size();
    auto key_of = [&](std::size_t r) {
        return head[r] != tail[r] ? (start_and_pitch(*head[r]) << kRunBits) | r : kDone;
    };
    std::vector<std::uint64_t> winners(2 * leaves, kDone);  // winners[n]: the least key below node n
    for (std::size_t r = 0; r < runs; ++r) {
        head[r] = notes + bounds[r];
        tail[r] = notes + bounds[r + 1];
        winners[leaves + r] = key_of(r);
    }
    for (std::size_t n = leaves - 1; n >= 1; --n) {
        winners[n] = std::min(winners[2 * n], winners[2 * n + 1]);
        losers[n] = std::max(winners[2 * n], winners[2 * n + 1]);  // the key that lost at node n
    }
    std::uint64_t winner = winners[1];
    const std::size_t total = bounds.back();
    merged.clear();
    merged.reserve(total);
    for (std::size_t left = total; left != 0; --left) {
        const std::size_t r = std::size_t(winner & kRunMask);
        merged.push_back(*head[r]++);
        std::uint64_t k = key_of(r);
        for (std::size_t n = (leaves + r) / 2; n >= 1; n /= 2) {
            const std::uint64_t l = losers[n];
            losers[n] = std::max(l, k);
            k = std::min(l, k);
        }
        winner = k;
    }
}

// Merges up to `Max` runs, each in start order, tick by tick: each step takes the earliest start
// among the runs' heads, appends every run's notes that start then and orders those by pitch and
// id. A few runs are scanned in a few instructions a tick, and notes that start together (a chord,
// tracks in unison) are mostly in order already: within a run they came in order of their keys,
// and a later run's ids are all higher.
template <std::size_t Max>
void merge_runs_by_tick(const Note* notes, const std::vector<std::size_t>& bounds, std::vector<Note>& merged) {
    std::array<const Note*, Max> head{}, tail{};
    std::array<std::uint32_t, Max> at{};  // the start of each run's head
    std::size_t active = 0;
    for (std::size_t r = 0; r + 1 < bounds.size(); ++r) {
        if (bounds[r] == bounds[r + 1]) continue;
        head[active] = notes + bounds[r];
        tail[active] = notes + bounds[r + 1];
        at[active] = head[active]->start_tick;
        ++active;
    }
    // Sized once and written through a local pointer: a note's byte fields may alias anything,
    // so stores through push_back would make the vector's own fields reload after each note.
    merged.clear();
    merged.resize(bounds.back());
    Note* out = merged.data();
    while (active != 0) {
        std::uint32_t tick = at[0];
        for (std::size_t i = 1; i < active; ++i) tick = std::min(tick, at[i]);
        Note* const span = out;
        bool exhausted = false;
        // Whether the notes that start at `tick` came by pitch and id, checked as they are copied:
        // the pitch above every id (ids stay far below 2^56).
        bool ordered = true;
        std::uint64_t last = 0;
        for (std::size_t i = 0; i < active; ++i) {
            if (at[i] != tick) continue;
            const Note* h = head[i];
            const Note* const t = tail[i];
            __builtin_prefetch(h + 32);  // the runs are read in as many streams, too many to be guessed
            do {
                const std::uint64_t key = (std::uint64_t(h->pitch) << 56) | h->id;
                ordered &= last < key;
                last = key;
                *out++ = *h++;
            } while (h != t && h->start_tick == tick);
            head[i] = h;
            if (h != t) {
                at[i] = h->start_tick;
            } else {
                exhausted = true;
            }
        }
        if (exhausted) {  // an exhausted run leaves the list; the others keep their order
            std::size_t kept = 0;
            for (std::size_t i = 0; i < active; ++i) {
                if (head[i] == tail[i]) continue;
                head[kept] = head[i];
                tail[kept] = tail[i];
                at[kept] = at[i];
                ++kept;
            }
            active = kept;
        }
        if (!ordered) std::sort(span, out, by_pitch_then_id);
    }
}

// Merges the runs of `notes` (run r is [bounds[r], bounds[r + 1]), each in start order) in one pass
// into one ordered list: by start, then pitch, then id (an earlier run's ids are lower). More than
// 16 runs are each ordered at equal starts first, then merged through a tournament.
void merge_track_runs(Note* notes, const std::vector<std::size_t>& bounds, std::vector<Note>& merged) {
    const std::size_t runs = bounds.size() - 1;
    if (runs <= 16) return merge_runs_by_tick<16>(notes, bounds, merged);
    for (std::size_t r = 0; r < runs; ++r) order_equal_starts(notes + bounds[r], notes + bounds[r + 1]);
    std::size_t leaves = 1;
    while (leaves < runs) leaves *= 2;
    std::vector<const Note*> head(leaves), tail(leaves);
    std::vector<std::uint64_t> losers(leaves, kDone);
    merge_runs_through_tournament(notes, bounds, head, tail, losers.data(), merged);
}

// The tempo of a tempo event in BPM, rounded to a tenth, when it lies in 20..400.
std::optional<float> accepted_bpm(std::uint32_t us) {
    if (us == 0) return std::nullopt;
    const float b = 60000000.0f / float(us);
    if (!(b >= 20.0f && b <= 400.0f)) return std::nullopt;
    return std::round(b * 10.0f) / 10.0f;
}

// The earliest accepted tempo event over the tracks seen so far: by time, then by track order.
struct FirstTempo {
    std::optional<std::uint64_t> at;
    std::size_t track = 0;
    float bpm = 120.0f;
    void offer(std::uint64_t tick, std::size_t t, float b) {
        if (at && (*at < tick || (*at == tick && track <= t))) return;
        at = tick;
        track = t;
        bpm = b;
    }
};

// The most notes the thread keeps room for between imports (6 MiB); a larger list is let go.
constexpr std::size_t kKeptStaged = std::size_t(1) << 18;

// The notes sounding while a track is paired, by channel and key (none: null). Every slot is null
// again at each track's end.
struct PairingState {
    std::array<Note*, 16 * 128> open{};
    std::uint64_t next_id = 1;
};

// Pairs the note-ons of one track with their note-offs into `list` from `count` on. Its size is the
// room it has: with `Grow` it grows as notes come (so a long track of other events takes no memory
// for notes), else the caller has made room for a note per three event bytes of the track (a
// note-on takes at least a delta, a key and a velocity). A note is placed when it starts and
// completed when it ends (a note-off, velocity 0, the same key struck again, or the end of the
// track), taking the next id then: ids follow the order in which notes close. The notes stay in the
// order they started (the merge orders them at equal starts). `tempo(sum, ev)` sees every meta and
// sysex event at its time in file ticks. The walk keeps its state in locals.
template <bool Grow, class ToTick, class Tempo>
[[gnu::always_inline]] inline void pair_track(SmfTrackCursor& cursor, PairingState& state, std::vector<Note>& list,
                                              std::size_t& count, ToTick to_tick, Tempo tempo) {
    // The list's size is its room (it is only ever grown); the pairing writes through a local.
    Note* notes = list.data();
    Note* room = notes + list.size();
    Note** const open = state.open.data();
    Note* next = notes + count;  // where the next note is placed
    std::uint64_t next_id = state.next_id;
    const std::uint64_t first_id = next_id;
    std::uint64_t sum = 0;
    // A placed note's id and length are written when it closes (every placed note closes).
    auto close = [&](Note*& slot, std::uint32_t tick, std::uint32_t min_len) __attribute__((always_inline)) {
        Note& note = *slot;
        note.id = next_id++;
        note.duration_tick = std::max(tick > note.start_tick ? tick - note.start_tick : 0u, min_len);
        slot = nullptr;
    };
    // Moves the list to more room; the sounding notes move with it.
    auto grow = [&]() {
        std::array<std::size_t, 16 * 128> at{};  // 1 + the index of each sounding note
        for (std::size_t i = 0; i < at.size(); ++i) at[i] = open[i] ? std::size_t(open[i] - notes) + 1 : 0;
        const std::size_t placed = std::size_t(next - notes), had = list.size();
        std::size_t grown = std::max(had + had / 2, had + 4096);
        if (had < kKeptStaged) grown = std::min(grown, kKeptStaged);  // a list that is kept stays within it
        list.reserve(grown);  // exactly: a resize alone may double the capacity
        list.resize(grown);
        notes = list.data();
        room = notes + list.size();
        next = notes + placed;
        for (std::size_t i = 0; i < at.size(); ++i) open[i] = at[i] ? notes + (at[i] - 1) : nullptr;
    };
    auto channel = [&](std::uint32_t delta, std::uint8_t status, std::uint8_t key,
                       std::uint8_t velocity) __attribute__((always_inline)) {
        sum += delta;
        const std::uint8_t command = status & 0xF0;
        if (command != 0x80 && command != 0x90) return;
        Note*& slot = open[(std::size_t(status & 0x0F) << 7) | key];
        const std::uint32_t tick = to_tick(sum);
        if (slot != nullptr) close(slot, tick, 30);
        if (command == 0x80 || velocity == 0) return;
        if (Grow && next == room) [[unlikely]] grow();
        Note& note = *next;
        note.pitch = clamp_key(key);
        note.start_tick = tick;
        note.velocity = clamp_velocity(velocity);
        note.selected = false;
        slot = next++;
    };
    cursor.for_each(channel, [&](const SmfEvent& ev) {
        if (ev.kind == SmfEventKind::Channel) {
            channel(ev.delta, ev.status, ev.data1, ev.data2);
        } else {
            sum += ev.delta;
            tempo(sum, ev);
        }
    });
    // What still sounds at the track's end (a note opened and not yet given an id) closes by
    // channel then key.
    const std::size_t placed = std::size_t(next - notes);
    if (placed - count != next_id - first_id) {
        const std::uint32_t end = to_tick(sum);
        for (Note*& slot : state.open) {
            if (slot != nullptr) close(slot, end, 60);
        }
    }
    count = placed;
    state.next_id = next_id;
}

}  // namespace

namespace {

// Why the file described by `st` is not read, or empty text when it may be.
std::string refusal(const struct stat& st) {
    if (S_ISDIR(st.st_mode)) return std::strerror(EISDIR);
    if (!S_ISREG(st.st_mode)) return "not a regular file";
    if (std::uint64_t(st.st_size) > kMaxMidiFileBytes) return "file is larger than 64 MiB";
    return {};
}

}  // namespace

std::string read_midi_file_bytes(const std::string& path, std::vector<std::uint8_t>& out) {
    out.clear();
    // Looked at before it is opened, so a FIFO or a device is never opened at all (opening one
    // can wake a writer or have effects of its own).
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::strerror(errno);
    if (std::string why = refusal(st); !why.empty()) return why;
    // Non-blocking all the same, should the path be swapped for a FIFO meanwhile.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return std::strerror(errno);
    std::string error;
    if (::fstat(fd, &st) != 0) {
        error = std::strerror(errno);
    } else if (std::string why = refusal(st); !why.empty()) {
        error = std::move(why);
    } else {
        out.resize(std::size_t(st.st_size));
        std::size_t got = 0;
        while (got < out.size()) {
            const ssize_t n = ::read(fd, out.data() + got, out.size() - got);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                error = std::strerror(errno);
                break;
            }
            if (n == 0) break;  // the file shrank meanwhile
            got += std::size_t(n);
        }
        out.resize(got);
    }
    ::close(fd);
    if (!error.empty()) out.clear();
    return error;
}

std::string imported_clip_name(const std::string& path) {
    const std::filesystem::path p(path);
    const std::filesystem::path file = p.filename();
    if (file.empty() || file == "." || file == "..") return "Imported Track";
    // A file name is bytes; the clip's name must be text the project and preset files can hold.
    return utf8_lossy(file.stem().string());
}

float file_tempo_bpm(const SmfFile& file) {
    FirstTempo tempo;
    for (std::size_t t = 0; t < file.tracks.size(); ++t) {
        std::uint64_t sum = 0;
        SmfTrackCursor cursor(file, t);
        SmfEvent ev;
        while (cursor.next(ev)) {
            sum += ev.delta;
            if (tempo.at && sum > *tempo.at) break;  // nothing later can come first
            if (ev.kind == SmfEventKind::Channel) continue;
            if (const std::optional<float> b = accepted_bpm(ev.tempo_us())) {
                tempo.offer(sum, t, *b);
                break;
            }
        }
    }
    return tempo.bpm;
}

namespace {

// Reads the notes and tempo of `file` into `clip`. Every track is walked, read for notes or not, so
// a malformed track (in a file whose events read_smf has not checked) stops the import with
// read_smf's error for it; empty text otherwise.
std::string import_tracks(const SmfFile& file, const MidiImportOptions& options, ImportedClip& clip) {
    const double scale = file.is_time_code() ? 1.0 : 480.0 / double(std::max<int>(file.ticks_per_quarter(), 1));
    // When the scale is a whole number the product is exact in integers (and equal to the rounded
    // 64-bit float product while it stays below 2^53).
    const std::uint64_t whole = scale == std::floor(scale) ? std::uint64_t(scale) : 0;
    // Taken by value: a note's byte fields may alias anything in memory, so a scale read through a
    // reference would be read again after every note written.
    auto to_tick = [whole, scale](std::uint64_t sum) -> std::uint32_t {
        if (whole != 0 && sum < (std::uint64_t(1) << 40)) return saturate_u32(sum * whole);
        return tick_of(scale, sum);
    };

    // With no track chosen every track is read: one without note-ons gives no notes and takes no
    // ids, so reading it or not (merge_note_tracks, and the fallback to every track when none
    // sounds a note) gives the same notes.
    auto is_read = [&](std::size_t t) { return !options.track || *options.track == t; };

    // The tempo comes from the first tempo event of any track, read for notes or not (a format-1
    // tempo track without notes counts).
    FirstTempo tempo;
    // Each track's notes are paired into a scratch list kept by the thread (a fresh one costs as
    // much in page faults as the pairing), then merged into the clip's list.
    static thread_local std::vector<Note> staged;
    PairingState pairing;
    std::size_t count = 0;
    std::vector<std::size_t> runs{0};  // each track's notes, in start order
    std::string error;
    for (std::size_t t = 0; t < file.tracks.size() && error.empty(); ++t) {
        SmfTrackCursor cursor(file, t);
        auto tempo_event = [&](std::uint64_t sum, const SmfEvent& ev) {
            if (const std::optional<float> b = accepted_bpm(ev.tempo_us())) tempo.offer(sum, t, *b);
        };
        if (is_read(t)) {
            // Room for every note the track can hold is made at once when the kept list has it.
            const std::size_t most = count + file.tracks[t].length / 3;
            if (most <= std::max(staged.size(), kKeptStaged)) {
                if (staged.size() < most) {
                    staged.reserve(std::max(most, std::min(staged.size() + staged.size() / 2, kKeptStaged)));
                    staged.resize(most);
                }
                pair_track<false>(cursor, pairing, staged, count, to_tick, tempo_event);
            } else {
                pair_track<true>(cursor, pairing, staged, count, to_tick, tempo_event);
            }
            if (count != runs.back()) runs.push_back(count);
        } else {
            std::uint64_t sum = 0;
            cursor.for_each([&](std::uint32_t delta, std::uint8_t, std::uint8_t, std::uint8_t) { sum += delta; },
                            [&](const SmfEvent& ev) {
                                sum += ev.delta;
                                if (ev.kind != SmfEventKind::Channel) tempo_event(sum, ev);
                            });
        }
        if (!cursor.error().empty()) error = "track " + std::to_string(t) + ": " + cursor.error();
    }

    if (error.empty()) merge_track_runs(staged.data(), runs, clip.notes);
    if (staged.capacity() > kKeptStaged) std::vector<Note>().swap(staged);
    if (!error.empty()) return error;

    if (options.transpose != 0) {
        for (Note& n : clip.notes) n.pitch = clamp_key(int(n.pitch) + options.transpose);
    }

    if (options.quantize && *options.quantize != 0) {
        const std::uint64_t g = *options.quantize;
        const float gf = float(g);
        for (Note& n : clip.notes) {
            const std::uint64_t starts = to_unsigned(std::round(float(n.start_tick) / gf));
            const std::uint64_t lengths = std::max<std::uint64_t>(to_unsigned(std::round(float(n.duration_tick) / gf)), 1);
            n.start_tick = saturate_u32(starts > UINT32_MAX ? starts : starts * g);
            n.duration_tick = saturate_u32(lengths > UINT32_MAX ? lengths : lengths * g);
        }
    }

    clip.next_id = clip.notes.size() + 1;
    if (options.bpm_override) {
        clip.bpm = *options.bpm_override;
    } else {
        clip.bpm = options.apply_tempo ? tempo.bpm : 120.0f;
    }
    return {};
}

}  // namespace

ImportedClip import_smf(const SmfFile& file, const MidiImportOptions& options, std::string name) {
    ImportedClip clip;
    clip.name = std::move(name);
    import_tracks(file, options, clip);  // read_smf has checked every event
    return clip;
}

MidiImportResult import_midi_bytes(std::vector<std::uint8_t> bytes, const MidiImportOptions& options,
                                   std::string name) {
    MidiImportResult result;
    // The events are checked as they are imported, in one walk.
    SmfReadResult parsed = read_smf_layout(std::move(bytes));
    ImportedClip clip;
    if (parsed.ok()) parsed.error = import_tracks(parsed.file, options, clip);
    if (!parsed.ok()) {
        result.error = "Failed to parse MIDI SMF: " + parsed.error;
        return result;
    }
    clip.name = std::move(name);
    result.clip = std::move(clip);
    return result;
}

MidiImportResult import_midi_file(const std::string& path, const MidiImportOptions& options) {
    std::vector<std::uint8_t> bytes;
    if (std::string err = read_midi_file_bytes(path, bytes); !err.empty()) {
        MidiImportResult result;
        result.error = "Failed to read file: " + err;
        return result;
    }
    return import_midi_bytes(std::move(bytes), options, imported_clip_name(path));
}

}  // namespace lyrabox
