// No note outlives its reason to sound, as a property of the whole program: per section, seeded
// random sequences of what a musician does (computer keys and on-screen controls pressed, held,
// dragged and let go, previews and the transport started and stopped, workspaces and modes
// switched, patterns cleared, loaded, opened, recorded and undone), then everything stopped as a
// user stops it. The offline engine must then fall silent: every voice released, and the output
// below 1e-4 RMS once the longest release has passed.
#include <gtest/gtest.h>

#include <SDL_keycode.h>

#include <algorithm>
#include <iterator>
#include <numeric>
#include <ostream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "sequencer/playlist_builders.h"
#include "ui/shell/central_panel.h"
#include "ui/shell/transport_toolbar.h"
#include "ui/solar42/toolbar.h"
#include "ui/sounding_app.h"
#include "ui/winds/wind_sequencer_row.h"

namespace {

using namespace uitest;

constexpr double kSilent = 1e-4;
constexpr std::size_t kFastSamples = 128;  // audio per frame while the user acts

struct Section {
    const char* name;
    Workspace home;
    double release_seconds;  // the longest release of what it plays, effect tails left out
};

// Test names and failure messages name the section.
void PrintTo(const Section& s, std::ostream* os) { *os << s.name; }

bool matches(const std::string& name, const std::vector<std::string>& patterns) {
    return std::any_of(patterns.begin(), patterns.end(), [&](const std::string& p) {
        if (!p.empty() && p.back() == '*') return name.rfind(p.substr(0, p.size() - 1), 0) == 0;
        return name == p;
    });
}

// What a user of each workspace clicks, and what they press and hold, by probe name.
struct Controls {
    std::vector<std::string> clicks, holds;
};

Controls controls_of(Workspace w) {
    Controls c;
    c.clicks = {"transport.play", "transport.stop", "transport.rec", "playback.pat", "playback.song"};
    switch (workspace_category(w)) {
    case WorkspaceCategory::Flute:
        c.clicks.insert(c.clicks.end(), {"flute.tab.*", "flute.bar.3d", "flute.bar.faceplate", "flute.overblow",
                                         "flute.row.*", "flute.trigger.all_off"});
        c.holds = {"flute.trigger.*", "flute.view", "flute.faceplate", "flute.blow", "flute_grid"};
        break;
    case WorkspaceCategory::Clarinet:
        c.clicks.insert(c.clicks.end(), {"clarinet.tab.*", "clarinet.bar.3d", "clarinet.bar.faceplate",
                                         "clarinet.register", "clarinet.row.*", "clarinet.trigger.all_off"});
        c.holds = {"clarinet.trigger.*", "clarinet.view", "clarinet.faceplate", "clarinet.blow", "clarinet_grid"};
        break;
    case WorkspaceCategory::Solar42:
        c.clicks.insert(c.clicks.end(), {"solar42.tab.*", "solar42.preview", "solar42.clear", "solar42.generative.*",
                                         "solar42.preset.*"});
        c.holds = {"solar42.faceplate", "solar42.grid"};
        break;
    case WorkspaceCategory::Darbuka:
        c.clicks.insert(c.clicks.end(), {"darbuka.cell.*", "darbuka.header.*", "darbuka.steps16", "darbuka.steps32"});
        c.holds = {"darbuka.pad.*", "darbuka.drum"};
        break;
    case WorkspaceCategory::PianoRoll:
        c.clicks.insert(c.clicks.end(), {"notes.undo", "notes.redo", "notes.transpose_up", "notes.transpose_down"});
        c.holds = {"keyboard.keys", "grid"};
        break;
    case WorkspaceCategory::Studio:
        c.clicks.insert(c.clicks.end(), {"studio.tab.*", "device_tab_3d", "device_tab_faceplate", "studio.preset.next",
                                         "studio.preset.prev", "studio.clear", "studio.oct.*", "studio.mute"});
        c.holds = {"studio.pad.*", "studio.keys", "studio.faceplate", "studio.grid"};
        break;
    case WorkspaceCategory::Playlist:
        c.clicks.insert(c.clicks.end(), {"pattern:*.select"});  // the picker's previews have an action of their own
        break;
    }
    return c;
}

std::optional<std::int32_t> home_key(Workspace w) {
    switch (workspace_category(w)) {
    case WorkspaceCategory::Flute: return SDLK_F10;
    case WorkspaceCategory::Clarinet: return SDLK_F9;
    case WorkspaceCategory::Solar42: return SDLK_F8;
    case WorkspaceCategory::Darbuka: return SDLK_F6;
    case WorkspaceCategory::PianoRoll: return SDLK_F7;
    default: return std::nullopt;
    }
}

// The kind and pattern map entry of the home section's clip, which "open pattern" opens.
TrackInstrument home_instrument(Workspace w) {
    switch (workspace_category(w)) {
    case WorkspaceCategory::Flute: return TrackInstrument::flute();
    case WorkspaceCategory::Clarinet: return TrackInstrument::clarinet();
    case WorkspaceCategory::Solar42: return TrackInstrument::solar42();
    case WorkspaceCategory::Darbuka: return TrackInstrument::darbuka();
    case WorkspaceCategory::Studio: return TrackInstrument::studio(static_cast<StudioKind>(w));
    default: return TrackInstrument::piano();
    }
}

class Player {
public:
    Player(SoundingApp& s, Workspace home, std::uint32_t seed) : s_(s), a_(s.app()), home_(home), rng_(seed) {
        WidgetProbe::instance().enable(true);
        add_home_clip();
        a_.workspace = home_;
        frame();
        shuffle_start();
    }
    ~Player() { WidgetProbe::instance().enable(false); }

    void act(int actions) {
        s_.samples_per_frame = kFastSamples;
        for (int i = 0; i < actions; ++i) one_action();
    }

    // As a user ends a session: lets go of what they hold, switches off the previews they
    // started and presses STOP where something still plays. With `keep_home_loop`, a running loop
    // of the home editor is emptied instead (Edit > Clear Active Pattern in its workspace) and plays
    // on over nothing.
    void stop_everything(bool keep_home_loop = false) {
        note(keep_home_loop ? "stop everything but the home loop, emptied" : "stop everything");
        if (mouse_held_) release();
        std::vector<platform::KeyEvent> ups;
        for (std::int32_t k : held_keys_) ups.push_back(key_up(k));
        held_keys_.clear();
        frame(ups);
        bool& modified = a_.project.modified;
        const WorkspaceCategory home = workspace_category(home_);
        auto keep = [&](WorkspaceCategory c, bool playing) {
            if (!keep_home_loop || home != c || !playing) return false;
            a_.workspace = home_;
            frame();
            a_.dispatch_menu_action(MenuAction::ClearActivePattern, s_.h.last);
            frame();
            return true;
        };
        if (!keep(WorkspaceCategory::Flute, a_.flute_editor.preview_playing) && a_.flute_editor.preview_playing)
            winds::apply_row_action(a_.flute_editor, winds::RowAction::TogglePreview, *a_.sink, cmd::FluteAllNotesOff{}, modified);
        if (!keep(WorkspaceCategory::Clarinet, a_.clarinet_editor.preview_playing) && a_.clarinet_editor.preview_playing)
            winds::apply_row_action(a_.clarinet_editor, winds::RowAction::TogglePreview, *a_.sink,
                                    cmd::ClarinetAllNotesOff{}, modified);
        if (!keep(WorkspaceCategory::Solar42, a_.solar42_editor.preview_playing) && a_.solar42_editor.preview_playing)
            toggle_solar42_preview(a_.solar42_editor);
        for (std::size_t j = 0; j < a_.solar42_editor.unit_latched.size(); ++j) {
            if (!a_.solar42_editor.unit_latched[j]) continue;  // its hold button, clicked again
            a_.solar42_editor.unit_latched[j] = false;
            a_.sink->send(cmd::Solar42ToggleLatch{j});
        }
        // In PAT mode STOP leaves the picker's preview alone: its button, clicked again. In SONG
        // mode STOP ends it.
        if (!a_.song_mode && a_.pattern_preview) a_.release_preview_notes();
        press_stop(a_.sequencer, a_.song_mode, *a_.sink);
        // Previews of other kinds, each stopped in its own workspace.
        for (std::uint8_t kind : std::vector<std::uint8_t>(a_.sequencer.preview_kinds))
            a_.sequencer.stop_preview(kind, *a_.sink);
        if (a_.sequencer.playing || a_.sequencer.recording) {  // the song, stopped in SONG mode
            a_.song_mode = true;
            frame();
            press_stop(a_.sequencer, true, *a_.sink);
        }
        frame();
    }

    // Waits out the releases and listens; what sounds then was never released. The effects' tails
    // are emptied before each listen, so what is heard comes from the voices.
    testing::AssertionResult silent(double longest_release_seconds) {
        s_.samples_per_frame.reset();
        s_.tap.hear_every_section = true;
        s_.listen(30, 1.0 / 30.0);
        double rms = 1.0, waited = 1.0;
        while (waited < longest_release_seconds) {
            s_.clear_effect_tails();
            rms = s_.listen(8, 1.0 / 30.0);
            waited += 8.0 / 30.0;
            if (rms < kSilent) break;
        }
        s_.tap.hear_every_section = false;
        const EngineState& e = *s_.engine.state;
        std::ostringstream why;
        if (rms >= kSilent) why << "output RMS " << rms << "; ";
        if (e.flute.active_voices() != 0) why << e.flute.active_voices() << " flute voices; ";
        if (e.clarinet.active_voices() != 0) why << e.clarinet.active_voices() << " clarinet voices; ";
        for (const PianoVoice& v : e.piano.model.piano_voices)
            if (v.active && v.held) why << "piano key " << int(v.note) << " held; ";
        const Solar42Model& m = e.solar42;
        if (m.env1.gate || m.env2.gate) why << "Solar 42 envelope gate open; ";
        for (std::size_t i = 0; i < m.plates.size(); ++i)
            if (m.plates[i].down) why << "Solar 42 plate " << i << " down; ";
        for (std::size_t i = 0; i < m.banks.size(); ++i)
            if (m.banks[i].gate || m.banks[i].latch) why << "Solar 42 unit " << i << " held; ";
        for (std::size_t i = 0; i < m.drones.size(); ++i)
            if (m.drones[i].gate || m.drones[i].latch) why << "Solar 42 drone " << i << " held; ";
        if (why.str().empty()) return testing::AssertionSuccess();
        if (rms >= kSilent) why << "heard from: " << who_sounds() << "; ";
        return testing::AssertionFailure() << why.str() << "after:\n" << trace();
    }

    // Which part of the engine the sound comes from: each listened to alone.
    std::string who_sounds() {
        EngineState& e = *s_.engine.state;
        std::ostringstream out;
        const bool solar = e.solar42_enabled, clarinet = e.clarinet_enabled, flute = e.flute_enabled;
        auto alone = [&](const char* what, bool sol, bool cla, bool flu, bool studios) {
            e.solar42_enabled = sol;
            e.clarinet_enabled = cla;
            e.flute_enabled = flu;
            e.studios_enabled = studios;
            const double r = rms(render_offline(e, 4096));
            if (r >= kSilent) out << what << " " << r << " ";
        };
        alone("solar42", true, false, false, false);
        alone("clarinet", false, true, false, false);
        alone("flute", false, false, true, false);
        alone("piano+darbuka", false, false, false, false);
        for (std::size_t k = 0; k < kStudioKindCount; ++k) {
            std::array<bool, kStudioKindCount> active = e.studio_active;
            e.studio_active.fill(false);
            e.studio_active[k] = true;
            alone(kStudioKindNames[k].data(), false, false, false, true);
            e.studio_active = active;
        }
        e.solar42_enabled = solar;
        e.clarinet_enabled = clarinet;
        e.flute_enabled = flute;
        e.studios_enabled = true;
        return out.str();
    }

    std::string trace() const {
        std::string out;
        for (const std::string& t : trace_) out += "  " + t + "\n";
        return out;
    }

private:
    void note(std::string what) { trace_.push_back(std::move(what)); }
    void frame(const std::vector<platform::KeyEvent>& keys = {}) { s_.h.frame(keys); }
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    bool chance(double p) { return std::bernoulli_distribution(p)(rng_); }

    // The probes drawn in the frame just run that match `patterns`.
    std::vector<std::string> drawn(const std::vector<std::string>& patterns) {
        auto& probes = WidgetProbe::instance();
        probes.clear();
        frame();
        std::vector<std::string> out;
        for (const auto& [name, rect] : probes.rects())
            if (matches(name, patterns) && rect.max.x > rect.min.x && rect.max.y > rect.min.y) out.push_back(name);
        return out;
    }
    ImVec2 point_in(const ProbeRect& r) {
        std::uniform_real_distribution<float> x(r.min.x + 1.0f, std::max(r.min.x + 1.0f, r.max.x - 1.0f));
        std::uniform_real_distribution<float> y(r.min.y + 1.0f, std::max(r.min.y + 1.0f, r.max.y - 1.0f));
        return ImVec2(x(rng_), y(rng_));
    }

    std::vector<std::int32_t> play_keys() const {
        std::vector<std::int32_t> keys(kPcNoteKeys.begin(), kPcNoteKeys.end());
        if (workspace_category(a_.workspace) == WorkspaceCategory::Solar42)
            for (char c : {'1', '2', '3', '4', '5', '6'}) keys.push_back(c);
        return keys;
    }

    void add_home_clip() {
        Project& p = a_.project;
        const TrackInstrument kind = home_instrument(home_);
        std::string id;
        auto first_of = [&](const auto& map) { return map.empty() ? std::string() : map.begin()->first; };
        switch (kind.variant()) {
        case TrackInstrumentVariant::Flute: id = first_of(p.flute_patterns); break;
        case TrackInstrumentVariant::Clarinet: id = first_of(p.clarinet_patterns); break;
        case TrackInstrumentVariant::Darbuka: id = first_of(p.darbuka_patterns); break;
        case TrackInstrumentVariant::Piano: id = first_of(p.piano_patterns); break;
        case TrackInstrumentVariant::Solar42:
            id = "pat_solar42_test";
            p.solar42_patterns[id] = NoteClip{"Drone", {seqtest::note(1, 50, 0, 1920), seqtest::note(2, 57, 960, 960)}, 3};
            break;
        case TrackInstrumentVariant::Studio:
            id = "pat_studio_test";
            p.studio_patterns[id] = NoteClip{"Riff", {seqtest::note(1, 48, 0, 480), seqtest::note(2, 55, 480, 960)}, 3};
            break;
        default: break;
        }
        PlaylistTrack t;
        t.id = 900;
        t.name = "Home";
        t.track_type = kind;
        p.tracks.insert(p.tracks.begin(), t);
        p.clips.push_back(PlaylistClip{900, 900, 0, 3840, id, false});
    }

    void press_keys(std::vector<platform::KeyEvent> keys, const std::string& what) {
        note(what);
        frame(keys);
    }

    // The session's first view: a mode, a tab or section, a picture or the 3D view.
    void shuffle_start() {
        a_.song_mode = chance(0.5);
        a_.flute_editor.view = static_cast<FluteEditorTab>(pick(3));
        a_.flute_editor.show_faceplate = chance(0.3);
        a_.clarinet_editor.view = static_cast<ClarinetEditorTab>(pick(3));
        a_.clarinet_editor.show_faceplate = chance(0.3);
        a_.solar42_editor.view = std::uint8_t(pick(3));
        if (workspace_category(home_) == WorkspaceCategory::Studio) {
            StudioState& st = studio_state(a_.studio_panel, *a_.sink, static_cast<StudioKind>(home_), a_.now());
            st.section = std::uint8_t(pick(4));
            st.view.faceplate_view = chance(0.4);
        }
        note(std::string(a_.song_mode ? "SONG" : "PAT") + " mode");
        // Half the sessions begin with the home editor's own preview playing.
        if (chance(0.5)) {
            switch (workspace_category(home_)) {
            case WorkspaceCategory::Flute: a_.flute_editor.preview_playing = true; break;
            case WorkspaceCategory::Clarinet: a_.clarinet_editor.preview_playing = true; break;
            case WorkspaceCategory::Solar42: a_.solar42_editor.preview_playing = true; break;
            default: break;
            }
            note("Play Preview");
        }
        frame();
    }

    void one_action() {
        // Kinds of action and how often a user does them.
        static constexpr int kWeights[] = {12, 9, 14, 4, 12, 6, 4, 3, 2, 2, 2, 2, 4, 4};
        int roll = pick(std::accumulate(std::begin(kWeights), std::end(kWeights), 0));
        int kind = 0;
        while (roll >= kWeights[kind]) roll -= kWeights[kind++];
        const bool in_home = a_.workspace == home_;
        switch (kind) {
        case 0: {  // a key goes down
            const std::vector<std::int32_t> keys = play_keys();
            const std::int32_t k = keys[std::size_t(pick(int(keys.size())))];
            if (held_keys_.count(k)) return;
            held_keys_.insert(k);
            press_keys({key_down(k)}, "key down " + std::string(1, char(k)));
            return;
        }
        case 1: {  // a held key comes up
            if (held_keys_.empty()) return;
            auto it = held_keys_.begin();
            std::advance(it, pick(int(held_keys_.size())));
            const std::int32_t k = *it;
            held_keys_.erase(it);
            press_keys({key_up(k)}, "key up " + std::string(1, char(k)));
            return;
        }
        case 2: {  // the pointer presses a control and holds it
            if (mouse_held_) return release();
            const std::vector<std::string> names = drawn(controls_of(a_.workspace).holds);
            if (names.empty()) return;
            const std::string& name = names[std::size_t(pick(int(names.size())))];
            const ImVec2 p = point_in(*WidgetProbe::instance().find(name));
            note("press " + name);
            s_.h.move_to(p);
            s_.h.press_at(p);
            mouse_held_ = true;
            return;
        }
        case 3: {  // the held pointer moves
            if (!mouse_held_) return;
            const ImVec2 from = s_.h.io().MousePos;
            note("drag");
            s_.h.drag_to(ImVec2(from.x + float(pick(121) - 60), from.y + float(pick(61) - 30)), 1 + pick(4));
            return;
        }
        case 4: {  // a click on a button of the view
            if (mouse_held_) return release();
            const std::vector<std::string> names = drawn(controls_of(a_.workspace).clicks);
            if (names.empty()) return;
            const std::string& name = names[std::size_t(pick(int(names.size())))];
            note("click " + name);
            s_.h.click_at(WidgetProbe::instance().find(name)->centre());
            return;
        }
        case 5: {  // time passes
            const int n = 1 + pick(40);
            note("wait " + std::to_string(n));
            for (int i = 0; i < n; ++i) frame();
            return;
        }
        case 6: {  // another workspace
            static constexpr std::int32_t kAway[] = {SDLK_F5, SDLK_F7, SDLK_F5};
            const std::int32_t k = kAway[pick(3)];
            press_keys({key_down(k)}, k == SDLK_F5 ? "F5 (playlist)" : "F7 (piano roll)");
            frame({key_up(k)});
            return;
        }
        case 7: {  // back home
            if (in_home) return;
            if (const auto k = home_key(home_)) {
                press_keys({key_down(*k)}, "home by its key");
                frame({key_up(*k)});
            } else {
                note("home from the studios menu");
                a_.workspace = home_;
                frame();
            }
            return;
        }
        case 8: {  // undo or redo from the keyboard
            const bool undo = chance(0.7);
            note(undo ? "Ctrl+Z" : "Ctrl+Y");
            s_.h.io().KeyCtrl = true;
            frame({key_down(undo ? SDLK_z : SDLK_y)});
            s_.h.io().KeyCtrl = false;
            frame({key_up(undo ? SDLK_z : SDLK_y)});
            return;
        }
        case 9: {  // Edit > Clear Active Pattern
            note("clear active pattern");
            a_.dispatch_menu_action(MenuAction::ClearActivePattern, s_.h.last);
            frame();
            return;
        }
        case 10: {  // the home pattern opened from the playlist
            if (mouse_held_) return release();
            if (workspace_category(a_.workspace) != WorkspaceCategory::Playlist) {
                press_keys({key_down(SDLK_F5)}, "F5 (playlist)");
                frame({key_up(SDLK_F5)});
            }
            const std::vector<std::string> clips = drawn({"clip:900"});
            if (clips.empty()) return;
            note("open the home pattern");
            s_.h.double_click_at(WidgetProbe::instance().find(clips[0])->centre());
            return;
        }
        case 11: {  // the picker's preview of a pattern (in the playlist)
            if (mouse_held_ || workspace_category(a_.workspace) != WorkspaceCategory::Playlist) return;
            std::vector<std::string> names = drawn({"pattern:*.preview"});
            // The Solar 42's units fade out over many seconds: its patterns only in its own session.
            if (workspace_category(home_) != WorkspaceCategory::Solar42)
                std::erase_if(names, [](const std::string& n) { return n.find("solar42") != std::string::npos; });
            if (names.empty()) return;
            const std::string& name = names[std::size_t(pick(int(names.size())))];
            note("click " + name);
            s_.h.click_at(WidgetProbe::instance().find(name)->centre());
            return;
        }
        case 12: {  // the instrument in view played by the transport, or stopped
            if (mouse_held_) return release();
            const bool playing = transport_playing(a_.sequencer, a_.song_mode);
            note(playing ? "STOP" : "PLAY");
            if (playing) press_stop(a_.sequencer, a_.song_mode, *a_.sink);
            else press_play(a_.sequencer, a_.song_mode, *a_.sink);
            frame();
            return;
        }
        case 13: {  // a control held while the workspace changes, let go in the other one
            if (!in_home || mouse_held_) return;
            const std::vector<std::string> names = drawn(controls_of(a_.workspace).holds);
            if (names.empty()) return;
            const std::string& name = names[std::size_t(pick(int(names.size())))];
            const ImVec2 p = point_in(*WidgetProbe::instance().find(name));
            if (!a_.song_mode && !transport_playing(a_.sequencer, false) && chance(0.5)) {
                note("PLAY");  // the instrument in view previewed meanwhile
                press_play(a_.sequencer, false, *a_.sink);
            }
            note("press " + name + ", F5, release");
            s_.h.move_to(p);
            s_.h.press_at(p);
            for (int i = pick(10); i > 0; --i) frame();
            frame({key_down(SDLK_F5)});
            frame({key_up(SDLK_F5)});
            s_.h.release();
            return;
        }
        }
    }

    void release() {
        note("release");
        s_.h.release();
        mouse_held_ = false;
    }

    SoundingApp& s_;
    StudioApp& a_;
    Workspace home_;
    std::mt19937 rng_;
    std::set<std::int32_t> held_keys_;
    bool mouse_held_ = false;
    std::vector<std::string> trace_;
};

std::vector<Section> sections() {
    std::vector<Section> out = {{"Flute", Workspace::Flute, 4.0},
                                {"Clarinet", Workspace::Clarinet, 4.0},
                                {"Solar42", Workspace::Solar42, 40.0},  // its units fade out over seconds
                                {"Darbuka", Workspace::Darbuka, 4.0},
                                {"PianoRoll", Workspace::PianoRoll, 4.0}};
    for (StudioKind k : kAllStudioKinds)
        out.push_back({kStudioKindNames[std::size_t(k)].data(), studio_workspace(k), 6.0});
    return out;
}

class NoStuckNotes : public testing::TestWithParam<Section> {};

TEST_P(NoStuckNotes, RandomSessionsEndSilent) {
    const Section& section = GetParam();
    for (std::uint32_t seed = 1; seed <= 8; ++seed) {
        SoundingApp s;
        Player player(s, section.home, seed * 7919u + std::uint32_t(section.home));
        // Each session stops twice: in the middle, from where it got to, and at its end.
        for (int part = 0; part < 2; ++part) {
            player.act(60);
            player.stop_everything(part == 0);
            ASSERT_TRUE(player.silent(section.release_seconds)) << section.name << " seed " << seed << " part " << part;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EverySection, NoStuckNotes, testing::ValuesIn(sections()),
                         [](const testing::TestParamInfo<Section>& info) {
                             std::string n = info.param.name;
                             std::erase_if(n, [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); });
                             return n;
                         });

}  // namespace
