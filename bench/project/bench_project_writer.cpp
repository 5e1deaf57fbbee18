// Writing the project: the demo project, and a large project (100,000 notes over
// 200 patterns) against nlohmann json building and dumping the same document.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>

#include "project/demo_project.h"
#include "project/project_json.h"

#include "large_project.h"

using namespace lyrabox;
using ojson = nlohmann::ordered_json;
using benchdata::large_project;

namespace {

// ---- nlohmann json: the same document, keys in declaration order ----

ojson to_ojson(const NoteClip& c) {
  // Starting from an explicit array makes a clip without notes come out as [], since a
  // default-constructed value would be written as null.
  ojson notes = ojson::array();
  for (const auto& n : c.notes)
    notes.push_back(ojson{{"id", n.id},
                          {"pitch", n.pitch},
                          {"start_tick", n.start_tick},
                          {"duration_tick", n.duration_tick},
                          {"velocity", n.velocity},
                          {"selected", n.selected}});
  // The note array is moved into the object, so a pattern of 500 notes isn't copied a second time.
  // The same is done for the other large parts below.
  return ojson{{"name", c.name}, {"notes", std::move(notes)}, {"next_id", c.next_id}};
}

// Each map key becomes an object key. ordered_json keeps insertion order, so the patterns are
// written in the order the map iterates them, and an empty map gives {} because the value starts
// as an object.
ojson to_ojson(const NoteClipMap& m) {
  ojson o = ojson::object();
  for (const auto& [k, v] : m) o[k] = to_ojson(v);
  return o;
}

// A colour becomes an array of three numbers, so red 255, green 128, blue 0 is written as
// [255,128,0].
ojson rgb(const ColorRgb& c) { return ojson::array({c.r, c.g, c.b}); }

// Shared by the five stroke envelopes of the darbuka settings, which have the same four keys.
ojson env(const StrokeEnvelope& e) {
  return ojson{{"attack_ms", e.attack_ms},
               {"decay_ms", e.decay_ms},
               {"sustain_level", e.sustain_level},
               {"release_ms", e.release_ms}};
}

// Builds the whole document as a DOM, part by part, and joins the parts at the end. Some values
// are constants and are not read from the project: active_fx, studio_params and studio_preset of
// each track, and fx_patterns, global_fx, ai_chats and active_ai_chat_id at the top level. A
// project that fills those gives a document without them, so this is no general-purpose writer.
ojson to_ojson(const Project& p) {
  ojson tracks = ojson::array();
  for (const auto& t : p.tracks)
    tracks.push_back(ojson{{"id", t.id},
                           {"name", t.name},
                           {"track_type", std::string(variant_name(t.track_type.variant()))},
                           {"volume", t.volume},
                           {"pan", t.pan},
                           {"muted", t.muted},
                           {"solo", t.solo},
                           {"locked", t.locked},
                           {"color_rgb", rgb(t.color_rgb)},
                           {"play_style", std::string(variant_name(t.play_style))},
                           {"start_sync", std::string(variant_name(t.start_sync))},
                           {"height_scale", t.height_scale},
                           {"active_fx", nullptr},
                           {"studio_params", ojson::object()},
                           {"studio_preset", nullptr}});
  // Clips refer to their track and pattern by id only, so they are written flat and nothing is
  // looked up here.
  ojson clips = ojson::array();
  for (const auto& c : p.clips)
    clips.push_back(ojson{{"id", c.id},
                          {"track_id", c.track_id},
                          {"start_tick", c.start_tick},
                          {"duration_tick", c.duration_tick},
                          {"pattern_id", c.pattern_id},
                          {"is_muted", c.is_muted}});
  // The object key is the map's key, while the id inside comes from the pattern itself. The two
  // are written independently, and nothing here checks that they agree.
  ojson darbuka = ojson::object();
  for (const auto& [k, d] : p.darbuka_patterns) {
    ojson hits = ojson::array();
    for (const auto& h : d.hits)
      hits.push_back(ojson{{"id", h.id},
                           {"stroke", std::string(variant_name(h.stroke))},
                           {"tick", h.tick},
                           {"velocity", h.velocity}});
    darbuka[k] = ojson{{"id", d.id},
                       {"name", d.name},
                       {"darbuka_type", std::string(variant_name(d.darbuka_type))},
                       {"length_ticks", d.length_ticks},
                       {"hits", std::move(hits)},
                       {"next_id", d.next_id}};
  }
  // The waveform peaks go in as a nested value converted by the library, so a pool with long
  // recordings would add to the DOM's size.
  ojson pool = ojson::array();
  for (const auto& s : p.audio_pool)
    pool.push_back(ojson{{"id", s.id},
                         {"name", s.name},
                         {"file_path", s.file_path},
                         {"sample_rate", s.sample_rate},
                         {"channels", s.channels},
                         {"bit_depth", s.bit_depth},
                         {"duration_secs", s.duration_secs},
                         {"file_size_bytes", s.file_size_bytes},
                         {"color_rgb", rgb(s.color_rgb)},
                         {"order_idx", s.order_idx},
                         {"waveform_peaks", s.waveform_peaks}});
  // This stays null when the project has no darbuka settings. The key is still written in that
  // case, so the set of top-level keys doesn't depend on the project.
  ojson settings = nullptr;
  if (p.darbuka_settings) {
    const auto& d = *p.darbuka_settings;
    settings = ojson{{"doum_env", env(d.doum_env)},
                     {"tek_env", env(d.tek_env)},
                     {"ka_env", env(d.ka_env)},
                     {"slap_env", env(d.slap_env)},
                     {"roll_env", env(d.roll_env)},
                     {"anti_machine_gun",
                      ojson{{"enabled", d.anti_machine_gun.enabled},
                            {"velocity_variance_pct", d.anti_machine_gun.velocity_variance_pct},
                            {"micro_timing_ms", d.anti_machine_gun.micro_timing_ms},
                            {"round_robin_pitch_cents", d.anti_machine_gun.round_robin_pitch_cents}}},
                     {"master_gain", d.master_gain},
                     {"punch_comp", d.punch_comp}};
  }
  // The order of this list is the order of the keys in the text, because ordered_json doesn't sort
  // them. Moving an entry changes the output.
  return ojson{{"name", p.name},
               {"bpm", p.bpm},
               {"tracks", std::move(tracks)},
               {"clips", std::move(clips)},
               {"piano_patterns", to_ojson(p.piano_patterns)},
               {"darbuka_patterns", std::move(darbuka)},
               {"solar42_patterns", to_ojson(p.solar42_patterns)},
               {"clarinet_patterns", to_ojson(p.clarinet_patterns)},
               {"flute_patterns", to_ojson(p.flute_patterns)},
               {"studio_patterns", to_ojson(p.studio_patterns)},
               {"audio_pool", std::move(pool)},
               {"default_midi_import_instrument", p.default_midi_import_instrument},
               {"active_pattern_id", p.active_pattern_id},
               {"darbuka_settings", std::move(settings)},
               {"fx_patterns", ojson::object()},
               {"global_fx", nullptr},
               {"ai_chats", ojson::array()},
               {"active_ai_chat_id", nullptr},
               {"next_clip_id", p.next_clip_id},
               {"next_track_id", p.next_track_id}};
}

// The project is built before the loop, so only the writing and the freeing of the string are
// timed. The counter reports the length of the last text, which helps relate time to output size.
void BM_DemoProjectPretty(benchmark::State& state) {
  const Project p = default_project();
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::string s = project_to_json(p, JsonLayout::Pretty);
    bytes = s.size();
    benchmark::DoNotOptimize(s.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_DemoProjectPretty)->Unit(benchmark::kMicrosecond);

// The compact text comes from project_to_json_bytes, while the pretty benchmarks call
// project_to_json with a layout.
void BM_DemoProjectCompact(benchmark::State& state) {
  const Project p = default_project();
  for (auto _ : state) {
    std::string s = project_to_json_bytes(p);
    benchmark::DoNotOptimize(s.data());
  }
}
BENCHMARK(BM_DemoProjectCompact)->Unit(benchmark::kMicrosecond);

// Same measurement as the demo one, on a project where the notes dominate. Its counterpart is
// BM_LargeProjectNlohmannPretty.
void BM_LargeProjectPretty(benchmark::State& state) {
  const Project p = large_project();
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::string s = project_to_json(p, JsonLayout::Pretty);
    bytes = s.size();
    benchmark::DoNotOptimize(s.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_LargeProjectPretty)->Unit(benchmark::kMillisecond);

void BM_LargeProjectCompact(benchmark::State& state) {
  const Project p = large_project();
  for (auto _ : state) {
    std::string s = project_to_json_bytes(p);
    benchmark::DoNotOptimize(s.data());
  }
}
BENCHMARK(BM_LargeProjectCompact)->Unit(benchmark::kMillisecond);

// The DOM is rebuilt from the project in every pass, so the time covers conversion, dumping and
// freeing the DOM. Building it once before the loop would measure the dump alone and no longer
// compare with a writer that starts from the Project.
void BM_LargeProjectNlohmannPretty(benchmark::State& state) {
  const Project p = large_project();
  std::size_t bytes = 0;
  for (auto _ : state) {
    // An argument of 2 asks for line breaks and an indent of two spaces per level.
    std::string s = to_ojson(p).dump(2);
    bytes = s.size();
    benchmark::DoNotOptimize(s.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_LargeProjectNlohmannPretty)->Unit(benchmark::kMillisecond);

void BM_LargeProjectNlohmannCompact(benchmark::State& state) {
  const Project p = large_project();
  for (auto _ : state) {
    // Without an argument, dump writes everything on one line with no spaces between tokens.
    std::string s = to_ojson(p).dump();
    benchmark::DoNotOptimize(s.data());
  }
}
BENCHMARK(BM_LargeProjectNlohmannCompact)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// The whole save step: text, temporary file, flush to disk, rename.
void BM_AutosaveDemoProject(benchmark::State& state) {
  const Project p = default_project();
  // The name is fixed, so from the second pass on the save replaces a file that already exists, as
  // repeated autosaves do. The result depends on the disk behind the temporary directory.
  const auto file = std::filesystem::temp_directory_path() / "lyrabox_bench_autosave.json";
  for (auto _ : state) {
    SaveResult r = autosave_project(p, file);
    if (!r.ok()) state.SkipWithError(r.error.c_str());
  }
  // Removed after the loop, so the deletion isn't timed.
  std::filesystem::remove(file);
}
BENCHMARK(BM_AutosaveDemoProject)->Unit(benchmark::kMicrosecond);

}  // namespace
