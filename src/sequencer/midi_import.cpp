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

// Stable sort by start tick, then pitch: an LSD radix sort over keys of (start, pitch) above the
// note's index; being stable, equal keys keep their order. Pitches are 21..108 (7 bits) and a file
// of at most 64 MiB holds fewer than 2^25 notes.
void sort_by_start_and_pitch(std::vector<Note>& notes) {
    if (notes.size() < 2) return;
    std::vector<std::uint64_t> keys(notes.size()), tmp(notes.size());
    for (std::size_t i = 0; i < keys.size(); ++i) {
        keys[i] = (std::uint64_t(notes[i].start_tick) << 32) | (std::uint64_t(notes[i].pitch & 0x7F) << 25) | i;
    }
    if (std::is_sorted(keys.begin(), keys.end())) return;
    for (int shift = 25; shift < 64; shift += 8) {
        std::size_t count[257] = {};
        for (std::uint64_t k : keys) ++count[((k >> shift) & 0xFF) + 1];
        if (count[((keys[0] >> shift) & 0xFF) + 1] == keys.size()) continue;  // one digit for all
        for (int d = 0; d < 256; ++d) count[d + 1] += count[d];
        for (std::uint64_t k : keys) tmp[count[(k >> shift) & 0xFF]++] = k;
        keys.swap(tmp);
    }
    // Position i takes the note at index (keys[i] & mask): apply the permutation in place, cycle by
    // cycle, marking finished positions in the key.
    constexpr std::uint64_t kIndex = 0x1FFFFFF, kDone = std::uint64_t(1) << 63;
    for (std::uint64_t& k : keys) k &= kIndex;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if ((keys[i] & kDone) != 0 || (keys[i] & kIndex) == i) continue;
        const Note first = notes[i];
        std::size_t j = i;
        for (;;) {
            const std::size_t from = std::size_t(keys[j] & kIndex);
            keys[j] |= kDone;
            if (from == i) {
                notes[j] = first;
                break;
            }
            notes[j] = notes[from];
            j = from;
        }
    }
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

struct OpenNote {
    bool open = false;
    std::uint8_t velocity = 0;
    std::uint32_t start = 0;
};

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

ImportedClip import_smf(const SmfFile& file, const MidiImportOptions& options, std::string name) {
    ImportedClip clip;
    clip.name = std::move(name);

    const double scale = file.is_time_code() ? 1.0 : 480.0 / double(std::max<int>(file.ticks_per_quarter(), 1));
    // When the scale is a whole number the product is exact in integers (and equal to the rounded
    // 64-bit float product while it stays below 2^53).
    const std::uint64_t whole = scale == std::floor(scale) ? std::uint64_t(scale) : 0;
    auto to_tick = [&](std::uint64_t sum) -> std::uint32_t {
        if (whole != 0 && sum < (std::uint64_t(1) << 40)) return saturate_u32(sum * whole);
        return tick_of(scale, sum);
    };

    std::vector<std::size_t> tracks;
    if (options.track) {
        if (*options.track < file.tracks.size()) tracks.push_back(*options.track);
    } else {
        if (options.merge_note_tracks) {
            for (std::size_t t = 0; t < file.tracks.size(); ++t) {
                if (file.tracks[t].note_ons > 0) tracks.push_back(t);
            }
        }
        if (tracks.empty()) {
            for (std::size_t t = 0; t < file.tracks.size(); ++t) tracks.push_back(t);
        }
    }

    // The tempo comes from the first tempo event of any track, read for notes or not (a format-1
    // tempo track without notes counts).
    FirstTempo tempo;
    std::uint64_t next_id = 1;
    auto close_note = [&](std::uint8_t key, const OpenNote& n, std::uint32_t tick, std::uint32_t min_len) {
        Note note;
        note.id = next_id++;
        note.pitch = clamp_key(key);
        note.start_tick = n.start;
        note.duration_tick = std::max(tick > n.start ? tick - n.start : 0u, min_len);
        note.velocity = clamp_velocity(n.velocity);
        note.selected = false;
        clip.notes.push_back(note);
    };

    std::array<std::array<OpenNote, 128>, 16> open{};
    std::size_t expected_notes = 0;
    for (std::size_t t : tracks) expected_notes += file.tracks[t].note_ons;
    clip.notes.reserve(expected_notes);
    for (std::size_t t : tracks) {
        for (auto& ch : open) ch.fill(OpenNote{});
        std::uint64_t sum = 0;
        SmfTrackCursor cursor(file, t);
        SmfEvent ev;
        while (cursor.next(ev)) {
            sum += ev.delta;
            if (ev.kind == SmfEventKind::Channel) {
                const bool on = ev.is_note_on();
                if (!on && !ev.is_note_off()) continue;
                const std::uint32_t tick = to_tick(sum);
                OpenNote& slot = open[ev.channel()][ev.data1];
                if (slot.open) {
                    close_note(ev.data1, slot, tick, 30);
                    slot.open = false;
                }
                if (on) slot = OpenNote{true, ev.data2, tick};
            } else if (const std::optional<float> b = accepted_bpm(ev.tempo_us())) {
                tempo.offer(sum, t, *b);
            }
        }
        const std::uint32_t end = to_tick(sum);
        for (auto& ch : open) {
            for (std::size_t key = 0; key < ch.size(); ++key) {
                if (ch[key].open) close_note(std::uint8_t(key), ch[key], end, 60);
            }
        }
    }

    std::vector<bool> read(file.tracks.size(), false);
    for (std::size_t t : tracks) read[t] = true;
    for (std::size_t t = 0; t < file.tracks.size(); ++t) {
        if (read[t]) continue;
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

    sort_by_start_and_pitch(clip.notes);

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
    return clip;
}

MidiImportResult import_midi_file(const std::string& path, const MidiImportOptions& options) {
    MidiImportResult result;
    std::vector<std::uint8_t> bytes;
    if (std::string err = read_midi_file_bytes(path, bytes); !err.empty()) {
        result.error = "Failed to read file: " + err;
        return result;
    }
    SmfReadResult parsed = read_smf(std::move(bytes));
    if (!parsed.ok()) {
        result.error = "Failed to parse MIDI SMF: " + parsed.error;
        return result;
    }
    result.clip = import_smf(parsed.file, options, imported_clip_name(path));
    return result;
}

}  // namespace lyrabox
