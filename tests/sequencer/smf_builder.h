// Helpers for hand-made Standard MIDI File fixtures: the chunk framing is computed, the event
// bytes are written out by hand in each test.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

namespace smftest {

using Bytes = std::vector<std::uint8_t>;

inline void put32(Bytes& b, std::uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) b.push_back(std::uint8_t(v >> s));
}

// "MThd" with the given format, track count and division, then one "MTrk" per track body.
inline Bytes smf(std::uint16_t format, std::uint16_t division, const std::vector<Bytes>& tracks) {
    Bytes b = {'M', 'T', 'h', 'd', 0, 0, 0, 6, std::uint8_t(format >> 8), std::uint8_t(format),
               std::uint8_t(tracks.size() >> 8), std::uint8_t(tracks.size()), std::uint8_t(division >> 8),
               std::uint8_t(division)};
    for (const Bytes& t : tracks) {
        b.insert(b.end(), {'M', 'T', 'r', 'k'});
        put32(b, std::uint32_t(t.size()));
        b.insert(b.end(), t.begin(), t.end());
    }
    return b;
}

inline const Bytes kEnd = {0x00, 0xFF, 0x2F, 0x00};

inline Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// A fresh folder under the system temp folder, removed with everything in it.
class TempDir {
public:
    TempDir() {
        std::string templ = (std::filesystem::temp_directory_path() / "lyrabox-seq-XXXXXX").string();
        path_ = ::mkdtemp(templ.data()) ? templ : std::string();
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    std::string file(const std::string& name) const { return (path_ / name).string(); }
    std::string write(const std::string& name, const Bytes& bytes) const {
        const std::string p = file(name);
        write_to(p, bytes);
        return p;
    }
    static void write_to(const std::string& p, const Bytes& bytes) {
        std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                  std::streamsize(bytes.size()));
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

inline Bytes read_all(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A note-on, 480 source ticks later its note-off.
inline Bytes beat_note(std::uint8_t key, std::uint8_t velocity = 100, std::uint8_t delta = 0) {
    return {delta, 0x90, key, velocity, 0x83, 0x60, 0x80, key, 0};
}

inline Bytes tempo_event(std::uint32_t us) {
    return {0x00, 0xFF, 0x51, 0x03, std::uint8_t(us >> 16), std::uint8_t(us >> 8), std::uint8_t(us)};
}

inline Bytes name_event(const std::string& name) {
    Bytes b = {0x00, 0xFF, 0x03, std::uint8_t(name.size())};
    for (char c : name) b.push_back(static_cast<std::uint8_t>(c));
    return b;
}

}  // namespace smftest
