// CPU time of one frame of the application object, headless: the demo project in the playlist
// workspace, with the transport stopped and playing the arrangement in SONG mode; a large song
// (64 tracks, 1,000 clips) zoomed out to its whole length, in the default window and in one tall
// enough to show every lane; and the flute editor's Device tab.
#include <benchmark/benchmark.h>
#include <imgui.h>

#include "headless_ui.h"
#include "ui/playlist/grid_geometry.h"

namespace {

using namespace lyrabox;
using namespace lyrabox::ui;

// The application after three frames; as the OpenGL 3 renderer, a draw list may pass 64k vertices.
struct Headless : bench::HeadlessApp {
    explicit Headless(float height = 880.0f) : HeadlessApp("ui", height) {
        ImGui::GetIO().BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
        for (int i = 0; i < 3; ++i) frame();
    }
};

void run(benchmark::State& state, bool playing) {
    Headless h;
    h.app->workspace = Workspace::Playlist;
    h.app->song_mode = true;
    h.app->sequencer.playing = h.app->sequencer.running = playing;
    for (auto _ : state) h.frame();
    state.counters["position"] = h.app->sequencer.position;
}

// The flute editor's Device tab with its 3D flute sounding (the view rebuilds its model each frame).
void BM_FrameFluteDevice(benchmark::State& state) {
    Headless h;
    h.app->workspace = Workspace::Flute;
    h.app->flute_editor.view = FluteEditorTab::Device;
    h.app->flute_editor.view_note_on = true;
    for (auto _ : state) h.frame();
}

void BM_FramePlaylistStopped(benchmark::State& state) { run(state, false); }
void BM_FramePlaylistSongPlaying(benchmark::State& state) { run(state, true); }

// 64 tracks of the demo project's patterns, 1,000 clips of one to three bars, slim lanes, zoomed
// out so the whole song fits the lanes' width.
void large_song(StudioApp& app) {
    Project& p = app.project;
    p.tracks.clear();
    p.clips.clear();
    const char* patterns[] = {"pat_piano_1", "pat_darbuka_1", "pat_solar42_1", "pat_clarinet_1", "pat_flute_1",
                              "audio_sample_2"};
    const TrackInstrument kinds[] = {TrackInstrument::piano(),    TrackInstrument::darbuka(),
                                     TrackInstrument::solar42(),  TrackInstrument::clarinet(),
                                     TrackInstrument::flute(),    TrackInstrument::audio()};
    for (std::uint64_t i = 0; i < 64; ++i) {
        PlaylistTrack t;
        t.id = i + 1;
        t.name = "Track " + std::to_string(i + 1);
        t.track_type = kinds[i % 6];
        t.color_rgb = default_track_color(t.track_type);
        t.play_style = PlayStyle::Loop;
        t.height_scale = 0.7f;
        p.tracks.push_back(t);
    }
    for (std::uint64_t c = 0; c < 1000; ++c) {
        const std::uint64_t track = c % 64;
        p.clips.push_back({c + 1, track + 1, std::uint32_t(c / 64) * 7680u + std::uint32_t(track % 4) * 960u,
                           3840u + std::uint32_t(c % 3) * 1920u, patterns[track % 6], c % 17 == 0});
    }
    p.next_clip_id = 1001;
    p.next_track_id = 65;
    app.playlist_view.lane_height = LaneHeight::Slim;
    const float lane_width = 1280.0f - app.picker_width - 6.0f - grid::kHeaderWidth;
    app.playlist_view.zoom = grid::fit_zoom_for(lane_width, *grid::last_clip_end(p.clips));
}

void run_large(benchmark::State& state, float height) {
    Headless h(height);
    h.app->workspace = Workspace::Playlist;
    large_song(*h.app);
    h.app->sequencer.position = 40000.0f;
    for (int i = 0; i < 3; ++i) h.frame();
    for (auto _ : state) h.frame();
    state.counters["clips"] = double(h.app->project.clips.size());
    state.counters["vertices"] = double(ImGui::GetDrawData()->TotalVtxCount);
    state.counters["zoom"] = h.app->playlist_view.zoom;
}

void BM_FramePlaylistLargeSong(benchmark::State& state) { run_large(state, 880.0f); }
void BM_FramePlaylistLargeSongEveryLane(benchmark::State& state) { run_large(state, 3000.0f); }

}  // namespace

BENCHMARK(BM_FramePlaylistStopped)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();
BENCHMARK(BM_FrameFluteDevice)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();
BENCHMARK(BM_FramePlaylistSongPlaying)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();
BENCHMARK(BM_FramePlaylistLargeSong)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();
BENCHMARK(BM_FramePlaylistLargeSongEveryLane)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();
