// Whatever the frame lengths, loop wraps, mutes and mode switches, the notes the engine was told
// to sound are exactly the transport's sounding notes, and none is left once it stops.
#include <gtest/gtest.h>

#include <map>
#include <random>

#include "project/demo_project.h"
#include "sequencer/sequencer.h"

using namespace lyrabox;

namespace {

// Counts note-ons minus note-offs per (instrument, key).
class BalanceSink final : public CommandSink {
public:
    // Keyed by the same (kind, key) pair as the transport's active notes. A released note leaves
    // an entry at 0 instead of vanishing, so keys that once sounded stay under check for the rest
    // of the run.
    std::map<std::pair<int, int>, int> open;
    // Only ever grows, so it shows at the end that the run really played something.
    int note_ons = 0;
    void send(const AudioCommand& c) override {
        std::visit(
            [&](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                // The literals 13, 15, 16 and 17 have to equal the `kind` the sequencer stores in
                // its active notes, since the test matches the two maps by that pair. Studio
                // commands carry their own kind. Commands outside this chain match no branch and
                // leave the counts alone.
                if constexpr (std::is_same_v<T, cmd::PianoNoteOn>) on(13, v.note);
                else if constexpr (std::is_same_v<T, cmd::PianoNoteOff>) off(13, v.note);
                else if constexpr (std::is_same_v<T, cmd::Solar42NoteOn>) on(15, v.note);
                else if constexpr (std::is_same_v<T, cmd::Solar42NoteOff>) off(15, v.note);
                else if constexpr (std::is_same_v<T, cmd::ClarinetNoteOn>) on(16, v.note);
                else if constexpr (std::is_same_v<T, cmd::ClarinetNoteOff>) off(16, v.note);
                else if constexpr (std::is_same_v<T, cmd::FluteNoteOn>) on(17, v.note);
                else if constexpr (std::is_same_v<T, cmd::FluteNoteOff>) off(17, v.note);
                else if constexpr (std::is_same_v<T, cmd::StudioNoteOn>) on(int(v.kind), v.note);
                else if constexpr (std::is_same_v<T, cmd::StudioNoteOff>) off(int(v.kind), v.note);
            },
            c);
    }
    void send_track_fx(std::uint64_t, const std::optional<TrackFxInstance>&) override {}
    void send_global_fx(const std::optional<TrackFxInstance>&) override {}
    bool balanced() const {
        for (const auto& [k, n] : open) {
            if (n != 0) return false;
        }
        return true;
    }

private:
    void on(int kind, int key) {
        ++open[{kind, key}];
        ++note_ons;
    }
    // An off for a key never seen starts from 0 and leaves -1, so a stray note-off counts as an
    // imbalance just as a missing one does.
    void off(int kind, int key) { --open[{kind, key}]; }
};

}  // namespace

TEST(NoStuckNotes, RandomFramesOverTheDemoProject) {
    Project p = default_project();
    // Add a studio track, a flute track and a looping piano clip on a Solar 42 track.
    PlaylistTrack studio;
    studio.id = 3;
    studio.track_type = TrackInstrument::studio(StudioKind::Sygnus);
    PlaylistTrack flute = studio;
    flute.id = 4;
    flute.track_type = TrackInstrument::flute();
    PlaylistTrack solar = studio;
    solar.id = 5;
    solar.track_type = TrackInstrument::solar42();
    p.tracks.insert(p.tracks.end(), {studio, flute, solar});
    NoteClip short_notes;
    // Starts are 97 ticks apart, up to 39 * 97 = 3783, and every fourth note has zero length. The
    // last one lasts 39 * 13 = 507 ticks and would end at 4290, past the 4000 ticks of the studio
    // and flute clips below, so the clip end cuts it.
    for (std::uint64_t i = 0; i < 40; ++i) {
        Note n;
        n.id = i + 1;
        n.pitch = std::uint8_t(40 + i % 30);
        n.start_tick = std::uint32_t(i * 97 % 3800);
        n.duration_tick = std::uint32_t(i % 4 == 0 ? 0 : i * 13 % 700);
        short_notes.notes.push_back(n);
    }
    p.studio_patterns["pat_studio_1"] = short_notes;
    p.flute_patterns["pat_flute_1"] = short_notes;
    p.piano_patterns["pat_piano_short"] = short_notes;
    p.clips.push_back({10, 3, 1000, 4000, "pat_studio_1", false});
    p.clips.push_back({11, 4, 9000, 4000, "pat_flute_1", false});
    p.clips.push_back({12, 5, 3000, 9000, "pat_piano_short", false});

    // The generator and the project live outside the run loop: each run gets different frames, and
    // mutes and solos left by one run carry over into the next.
    std::mt19937 rng(7);
    for (int run = 0; run < 4; ++run) {
        Sequencer s;
        BalanceSink sink;
        s.playing = s.running = true;
        s.start_preview(13);
        s.start_preview(std::uint8_t(StudioKind::Sygnus));
        StudioPatterns live{{StudioKind::Sygnus, short_notes.notes}};
        bool song = true;
        for (int frame = 0; frame < 3000; ++frame) {
            const float dt = std::uniform_real_distribution<float>(0.001f, 0.1f)(rng);
            // Seven of 200 values trigger a change, so 3000 frames bring about 105 of them, some
            // while notes are sounding.
            const int event = int(rng() % 200);
            if (event == 0) song = !song;
            if (event == 1) p.tracks[rng() % p.tracks.size()].muted ^= true;
            if (event == 2) p.tracks[rng() % p.tracks.size()].solo ^= true;
            if (event == 3) s.loop_enabled = !s.loop_enabled;
            // The comma keeps both calls under the one `if`; as two statements the restart would
            // happen on every frame.
            if (event == 4) s.stop_preview(13, sink), s.start_preview(13);
            if (event == 5) s.bpm = std::uniform_real_distribution<float>(50.0f, 220.0f)(rng);
            if (event == 6 && !s.pattern.notes.empty()) s.pattern.notes.pop_back();
            s.tick(dt, song, p, {}, live, sink);
            if (s.position > 40000.0f) s.position = 0.0f;
            // What the engine was told is sounding is exactly what the transport holds.
            std::map<std::pair<int, int>, int> held;
            for (const ActiveNote& n : s.active_notes) ++held[{n.kind, n.key}];
            // A key the transport no longer holds must be back at 0. The ASSERT leaves the whole
            // test at the first mismatch, naming the frame where it began.
            for (const auto& [k, count] : sink.open) {
                const auto it = held.find(k);
                ASSERT_EQ(count, it == held.end() ? 0 : it->second) << "frame " << frame << " kind " << k.first << " key " << k.second;
            }
        }
        s.stop(sink);
        // Without this floor a sequencer that sent nothing would pass as balanced.
        EXPECT_GT(sink.note_ons, 100) << run;
        EXPECT_TRUE(sink.balanced()) << run;
        EXPECT_TRUE(s.active_notes.empty());
    }
}
