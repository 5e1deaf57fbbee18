/*
 * Starts the whole application in a temporary folder and checks what it reads, writes, keeps aside
 * and reports there. Start-up happens while the AppHarness is being constructed, so each test puts
 * its files in place, or begins capturing standard error, before that line and looks at the folder
 * and the app after it. The settings, theme and splash tests at the end call their functions
 * directly, without an application. The settings, the preset cache and the autosaved project are
 * the three files that most start-up tests turn on.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <future>

#include "project/demo_project.h"
#include "project/project_json.h"
#include "sequencer/midi_export.h"
#include "sequencer/presets.h"
#include "services/settings.h"
#include "ui/app_harness.h"
#include "ui/widgets/theme.h"

using namespace uitest;

namespace {

// The whole trace is compared with this list, so a step that is added, dropped or moved at
// start-up has to be changed here as well.
const std::vector<std::string> kStartupOrder = {"fonts", "settings", "theme", "presence", "audio", "presets",
                                                "working clip", "midi", "project", "view states", "editors",
                                                "ai", "splash", "updater", "clocks"};

// Holds both text and write time, because a file rewritten with the same text differs only in its
// time.
struct FileState {
    std::string text;
    fs::file_time_type written;
};

FileState state_of(const fs::path& p) { return {read_file(p), fs::last_write_time(p)}; }

}  // namespace

// Each harness lives in its own block, so the first application is gone before the files are
// recorded and the second one starts. Anything written while an application shuts down is
// therefore covered too.
TEST(Startup, FirstRunWritesTheThreeFilesAndASecondRunWritesNone) {
    TempDir dir;
    {
        AppHarness h({.folder = dir.path});
        EXPECT_EQ(h.trace, kStartupOrder);
        EXPECT_EQ(read_file(dir.path / "quorvane_settings.json"),
                  "{\n  \"theme\": \"Default\",\n  \"discord_rpc_enabled\": true\n}");
        auto presets = presets_from_json(read_file(dir.path / "presets_cache.json"));
        ASSERT_TRUE(presets.ok()) << presets.error;
        ASSERT_EQ(presets.items.size(), 2u);
        EXPECT_EQ(presets.items[0].id, "dreamer");
        EXPECT_EQ(presets.items[1].id, "c_major_scale");
        EXPECT_EQ(read_file(dir.path / "project_autosave.json"), project_to_json(default_project(), JsonLayout::Pretty));
        EXPECT_EQ(h.app->project, default_project());
    }
    const auto settings = state_of(dir.path / "quorvane_settings.json");
    const auto presets = state_of(dir.path / "presets_cache.json");
    const auto project = state_of(dir.path / "project_autosave.json");
    {
        AppHarness h({.folder = dir.path});
        EXPECT_FALSE(h.app->project.modified);
    }
    for (auto [name, before] : {std::pair{"quorvane_settings.json", settings}, std::pair{"presets_cache.json", presets},
                                std::pair{"project_autosave.json", project}}) {
        const auto after = state_of(dir.path / name);
        EXPECT_EQ(after.text, before.text) << name;
        EXPECT_EQ(after.written, before.written) << name << " was rewritten";
    }
    // Exactly three entries also means that no temporary file of a save was left in the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path), fs::directory_iterator{}), 3);
}

// With a Dreamer MIDI file present, the demo project (at start-up and for File > New Project) is
// built from the clip the sequencer resolved from it: its notes and its tempo, not the built-in ones.
TEST(Startup, DemoProjectIsBuiltFromTheDreamerClipTheSequencerResolved) {
    TempDir dir;
    // The path is shared by the whole process, so it has to be put back for later tests. Doing
    // this in a destructor also covers an ASSERT that leaves the test early.
    struct RestorePath {
        fs::path saved = dreamer_midi_path();
        ~RestorePath() { dreamer_midi_path() = saved; }
    } restore;
    dreamer_midi_path() = dir.path / "dreamer.mid";
    Note n;
    n.id = 1;
    n.pitch = 62;
    n.start_tick = 480;
    n.duration_tick = 960;
    n.velocity = 90;
    ASSERT_EQ(export_midi_file({n}, 100.0f, "x", dreamer_midi_path().string()), "");
    // Read back through the same function that resolves the clip, so the expected notes have gone
    // through export and import just like those the application gets.
    const ImportedClip file_clip = dreamer_clip();
    ASSERT_EQ(file_clip.bpm, 100.0f);
    // If the file held the same notes as the built-in clip, the checks below would pass even when
    // the file was ignored.
    ASSERT_NE(file_clip.notes, builtin_dreamer_clip().notes);

    // The application gets a folder of its own, apart from the MIDI file, which it can then find
    // only through the path set above.
    fs::create_directories(dir.path / "run");
    AppHarness h({.folder = dir.path / "run"});
    StudioApp& a = *h.app;
    EXPECT_EQ(a.sequencer.bpm, 100.0f);
    EXPECT_EQ(a.sequencer.pattern.notes, file_clip.notes);
    EXPECT_EQ(a.project, default_project(file_clip));
    EXPECT_EQ(a.project.bpm, 100.0f);
    EXPECT_EQ(a.project.piano_patterns.at("pat_piano_1").notes, file_clip.notes);
    EXPECT_EQ(read_file(h.folder() / "project_autosave.json"), project_to_json(default_project(file_clip), JsonLayout::Pretty));

    // The new name makes the project differ from the demo, so the final comparison holds only if
    // File > New Project really built it again.
    a.project.name = "Edited";
    h.frame();
    ASSERT_TRUE(h.click("menu.file"));
    ASSERT_TRUE(h.click("menu.file.new"));
    EXPECT_EQ(a.project, default_project(file_clip));
}

TEST(Startup, StartValues) {
    AppHarness h;
    StudioApp& a = *h.app;
    EXPECT_EQ(a.workspace, Workspace::Playlist);
    EXPECT_EQ(a.previous_workspace, Workspace::PianoRoll);
    EXPECT_TRUE(a.song_mode);
    EXPECT_FALSE(a.shortcuts_open || a.settings_open || a.close_dialog_open || a.ai.sidebar_open);
    EXPECT_EQ(a.settings, AppSettings{});
    EXPECT_TRUE(a.presence.enabled->load());
    EXPECT_EQ(a.presence.start_time, 1'700'000'000u);
    // The working clip is the "dreamer" preset.
    EXPECT_EQ(a.sequencer.pattern.name, builtin_dreamer_clip().name);
    EXPECT_EQ(a.sequencer.bpm, builtin_dreamer_clip().bpm);
    EXPECT_GE(a.sequencer.pattern_length, 15360u);
    EXPECT_EQ(a.sequencer.presets.path, h.folder() / "presets_cache.json");
    EXPECT_EQ(a.sequencer.editor_kind, 13);
    EXPECT_TRUE(a.sequencer.loop_enabled);
    EXPECT_FALSE(a.sequencer.running || a.sequencer.playing || a.sequencer.recording);
    EXPECT_FLOAT_EQ(a.sequencer.metronome_volume, 0.8f);
    EXPECT_EQ(a.sequencer.last_beat, -1);
    EXPECT_EQ(a.pc_keyboard.octave, 4);
    EXPECT_FLOAT_EQ(a.picker_width, 210.0f);
    // One bar: four beats of 480 ticks.
    EXPECT_EQ(a.playlist_view.snap_ticks, 1920u);
    EXPECT_EQ(a.playlist_view.import_path, "dreamer_export.mid");
    EXPECT_FLOAT_EQ(a.note_editor.scroll_y, 460.0f);
    EXPECT_EQ(a.flute_editor.status->first, "Loaded Mirevaux - Syrinx opening");
    EXPECT_EQ(a.updater.server_base, a.ai_server_base);
    EXPECT_FALSE(a.ai_access_token.has_value());
    EXPECT_TRUE(a.splash.done);  // the harness skips the splash

    const auto& fx = a.playlist_screen.fx_presets;
    // Stops the test unless there are 27 entries, since the lines below index up to 26.
    ASSERT_EQ(fx.size(), 27u);
    EXPECT_EQ(fx[0].name, "Delay");
    EXPECT_EQ(fx[14].name, "Vinyl Brake");
    EXPECT_EQ(fx[14].category, FxCategory::Beat);
    // The name occurs twice, at 14 and 24, so a name alone does not identify an effect; the
    // category tells the two apart.
    EXPECT_EQ(fx[24].name, "Vinyl Brake");
    EXPECT_EQ(fx[24].category, FxCategory::Release);
    EXPECT_FLOAT_EQ(fx[24].depth, 0.7f);
    EXPECT_EQ(fx[17].beat_division, "1/2");
    EXPECT_EQ(fx[26].name, "Echo Out");
    int per_category[3] = {};
    // The category's number is the array index, so it must stay within 0 to 2. The three counts,
    // 17, 7 and 3, add up to the 27 entries.
    for (const auto& f : fx) ++per_category[static_cast<int>(f.category)];
    EXPECT_EQ(per_category[0], 17);
    EXPECT_EQ(per_category[1], 7);
    EXPECT_EQ(per_category[2], 3);
}

TEST(Startup, UnreadableFilesAreKeptAsideBeforeTheDefaultsAreWritten) {
    TempDir dir;
    // This is valid JSON, but theme names are case-sensitive, so an unknown name makes the whole
    // file unreadable just as broken syntax does.
    write_file(dir.path / "quorvane_settings.json", "{\"theme\": \"neon\"}");
    write_file(dir.path / "project_autosave.json", "{ not json");
    AppHarness h({.folder = dir.path});
    EXPECT_EQ(h.app->settings, AppSettings{});
    EXPECT_EQ(h.app->project, default_project());
    int kept_settings = 0, kept_project = 0;
    for (const auto& e : fs::directory_iterator(dir.path)) {
        const std::string n = e.path().filename().string();
        // Only the start of the name is compared, as more text follows the dash. The counters make
        // sure that each file was set aside once and not several times.
        if (n.rfind("quorvane_settings.json.unreadable-", 0) == 0) {
            ++kept_settings;
            EXPECT_EQ(read_file(e.path()), "{\"theme\": \"neon\"}");
        }
        if (n.rfind("project_autosave.json.unreadable-", 0) == 0) ++kept_project;
    }
    EXPECT_EQ(kept_settings, 1);
    EXPECT_EQ(kept_project, 1);
    EXPECT_EQ(parse_settings(read_file(dir.path / "quorvane_settings.json")).settings, AppSettings{});
}

TEST(Startup, SavedSettingsAndThemeAreUsed) {
    TempDir dir;
    // The settings may also be an array, with the theme first and the presence switch second.
    write_file(dir.path / "quorvane_settings.json", "[\"Neon\", false]");
    AppHarness h({.folder = dir.path});
    EXPECT_EQ(h.app->settings.theme, Theme::Neon);
    EXPECT_FALSE(h.app->presence.enabled->load());
    // A file that could be read is left as it was and not converted to the object form that the
    // application writes itself.
    EXPECT_EQ(read_file(dir.path / "quorvane_settings.json"), "[\"Neon\", false]");
    EXPECT_FLOAT_EQ(ImGui::GetStyle().Colors[ImGuiCol_WindowBg].x, 5 / 255.0f);
}

// D4 for all three files: FIFOs in their places blocked start-up in open() for good. Now each is
// kept aside, the defaults are written as regular files, and stale temporaries of killed saves go.
TEST(Startup, FifosAndStaleTemporariesInTheFolder) {
    TempDir dir;
    const char* const files[] = {"quorvane_settings.json", "presets_cache.json", "project_autosave.json"};
    for (const char* f : files) {
        // Opening a FIFO for reading waits until someone opens it for writing, and nobody does
        // here. Start-up has to notice the file type without such an open.
        ASSERT_EQ(::mkfifo((dir.path / f).c_str(), 0644), 0);
        // A leftover is recognised by its prefix, the target's name and a suffix, joined by
        // tildes. The backup file below has the target's name in it but not this form, so it must
        // survive.
        write_file(dir.path / (".lyrabox-unsaved~" + std::string(f) + "~k1LLed"), "half a file");
    }
    write_file(dir.path / "notes.txt", "mine");
    write_file(dir.path / ".project_autosave.json.tmp-backup", "mine");  // a user's copy, not ours
    // Start-up runs on another thread so that this one can give up waiting after 20 seconds.
    auto started = std::async(std::launch::async, [&] {
        testing::internal::CaptureStderr();
        AppHarness h({.folder = dir.path});
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(h.app->project, default_project());
        EXPECT_EQ(h.app->settings, AppSettings{});
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 3) << err;
    });
    if (started.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
        for (const char* f : files) {  // free a reader stuck in open() so the test can end
            // Opening the writing end lets a waiting reader go on. With O_NONBLOCK the call fails
            // at once when no reader is there, so this loop cannot get stuck itself.
            const int fd = ::open((dir.path / f).c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) ::close(fd);
        }
        // The future of std::async waits for its task when destroyed, so leaving without freeing
        // the reader would hang the test here or at the end of the scope.
        started.wait();
        FAIL() << "start-up blocked on a FIFO";
    }
    int kept = 0;
    for (const auto& e : fs::directory_iterator(dir.path)) {
        const std::string n = e.path().filename().string();
        EXPECT_EQ(n.find(".lyrabox-unsaved~"), std::string::npos) << n;
        if (n.find(".unreadable-") != std::string::npos) {
            ++kept;
            // Renaming keeps the file type, so what was set aside must still be a FIFO. Asking for
            // the status does not open it, whereas reading it would block.
            EXPECT_EQ(fs::symlink_status(e.path()).type(), fs::file_type::fifo) << n;
        }
    }
    EXPECT_EQ(kept, 3);
    for (const char* f : files) EXPECT_EQ(fs::symlink_status(dir.path / f).type(), fs::file_type::regular) << f;
    EXPECT_EQ(read_file(dir.path / "notes.txt"), "mine");
    EXPECT_EQ(read_file(dir.path / ".project_autosave.json.tmp-backup"), "mine");
}

// Writes that fail at start-up (a read-only or full disk, here a folder that isn't there) were
// silent. Each says so on standard error, the status line names the failure, and the project
// stays marked so the close request still asks.
TEST(Startup, FailedWritesAreReported) {
    TempDir dir;
    testing::internal::CaptureStderr();
    // The folder is never created, so every write fails while start-up itself still has to finish.
    AppHarness h({.folder = dir.path / "gone"});
    const std::string err = testing::internal::GetCapturedStderr();
    StudioApp& a = *h.app;
    for (const char* line : {"[Settings] Cannot write the settings: ", "[Presets] Cannot write the preset cache: ",
                             "[Project] Autosave failed: "})
        EXPECT_NE(err.find(line), std::string::npos) << line << " in " << err;
    EXPECT_TRUE(a.project.modified);
    ASSERT_TRUE(a.save_status.has_value());
    // The text after this prefix depends on the temporary folder, so only the start and the file
    // name are checked.
    EXPECT_EQ(a.save_status->first.rfind("Autosave failed: cannot create a temporary file beside ", 0), 0u)
        << a.save_status->first;
    EXPECT_NE(a.save_status->first.find("project_autosave.json"), std::string::npos);
    // The shell shows it, and a later save that works clears it.
    auto& p = WidgetProbe::instance();
    p.enable(true);
    h.frame();
    EXPECT_TRUE(p.find("controls.save_status").has_value());
    // Once the folder exists the same save succeeds, which has to clear both the modified mark and
    // the message.
    fs::create_directory(dir.path / "gone");
    EXPECT_TRUE(a.save_now());
    EXPECT_FALSE(a.project.modified || a.save_status.has_value());
}

TEST(Startup, AFailedSettingsWriteLaterIsReportedToo) {
    AppHarness h;
    StudioApp& a = *h.app;
    fs::remove(h.folder() / "quorvane_settings.json");
    // A save puts its finished file in the place of the old one, and a file cannot take the place
    // of a folder. That makes this one write fail while the rest of the folder stays writable.
    fs::create_directory(h.folder() / "quorvane_settings.json");  // cannot be replaced by a file
    a.settings_open = true;
    ASSERT_TRUE(h.click("settings.apply.Neon"));
    EXPECT_EQ(a.settings.theme, Theme::Neon);  // applied for this run all the same
    ASSERT_TRUE(a.save_status.has_value());
    EXPECT_EQ(a.save_status->first.rfind("Autosave failed: cannot replace ", 0), 0u) << a.save_status->first;
}

TEST(Settings, UnreadableFileThatCannotBeMovedAsideSaysWhy) {
    TempDir dir;
    // The name itself is short enough to create, but the 12 characters of ".unreadable-" bring it
    // to 252. That leaves three for the rest of the suffix under the usual limit of 255, so the
    // rename fails.
    const fs::path file = dir.path / std::string(240, 's');  // no room for the ".unreadable-" suffix
    write_file(file, "{ broken");
    testing::internal::CaptureStderr();
    const SettingsLoad l = load_settings(file, [] { return std::int64_t(0); });
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(l.settings, AppSettings{});
    EXPECT_EQ(read_file(file), "{ broken");
    EXPECT_NE(err.find("left in place: cannot rename"), std::string::npos) << err;
    EXPECT_NE(err.find("could not be read ("), std::string::npos) << err;  // and why it is unreadable
    EXPECT_FALSE(l.save.ok());
    // A settings change later never writes over it either.
    AppSettings changed;
    changed.theme = Theme::Neon;
    // Saving checks the existing file first and refuses to replace one that it cannot read, so the
    // user's text survives even when it could not be moved.
    const SaveResult r = save_settings(changed, file);
    EXPECT_FALSE(r.ok());
    EXPECT_NE(r.error.find("not written over"), std::string::npos) << r.error;
    EXPECT_EQ(read_file(file), "{ broken");

    // One that can be kept aside says why it was.
    const fs::path plain = dir.path / "quorvane_settings.json";
    // The theme has to be a name, so a number makes the file unreadable. This file name is short,
    // so the rename works and the message takes its other form.
    write_file(plain, "{\"theme\": 7}");
    testing::internal::CaptureStderr();
    load_settings(plain, [] { return std::int64_t(0); });
    const std::string kept = testing::internal::GetCapturedStderr();
    EXPECT_NE(kept.find("could not be read ("), std::string::npos) << kept;
    EXPECT_NE(kept.find("; it was kept as "), std::string::npos) << kept;
}

TEST(Settings, ReadingRules) {
    struct Case {
        const char* text;
        bool ok;
        Theme theme;
        bool presence;
    };
    // Missing values take their defaults and unknown keys are ignored. A theme is a string or an
    // object with one name set to null. Repeated keys, text after the value and a third array
    // element are errors. An error gives the defaults for everything, even if a valid theme came
    // before it: "Neon" followed by a stray x still yields Default.
    const Case cases[] = {
        {"{}", true, Theme::Default, true},
        {"{\"theme\": \"Neon\"}", true, Theme::Neon, true},
        {"{\"discord_rpc_enabled\": false}", true, Theme::Default, false},
        {"{\"theme\": {\"Cutie\": null}, \"extra\": [1, 2]}", true, Theme::Cutie, true},
        {"[\"Neon\", false]", true, Theme::Neon, false},
        {"[\"Neon\"]", true, Theme::Neon, true},
        {" \n{\"theme\": \"Cutie\"}\t\n", true, Theme::Cutie, true},
        {"{\"theme\": \"neon\"}", false, Theme::Default, true},
        {"{\"theme\": 1}", false, Theme::Default, true},
        {"{\"theme\": \"Neon\", \"theme\": \"Cutie\"}", false, Theme::Default, true},
        {"{\"theme\": \"Neon\"} x", false, Theme::Default, true},
        {"[\"Neon\", false, 1]", false, Theme::Default, true},
        {"{\"theme\": {\"Cutie\": 1}}", false, Theme::Default, true},
        {"{\"theme\": {\"Cutie\": null, \"Neon\": null}}", false, Theme::Default, true},
        {"\"Neon\"", false, Theme::Default, true},
        {"", false, Theme::Default, true},
    };
    for (const Case& c : cases) {
        const SettingsParse p = parse_settings(c.text);
        EXPECT_EQ(p.ok(), c.ok) << c.text;
        EXPECT_EQ(p.settings.theme, c.theme) << c.text;
        EXPECT_EQ(p.settings.discord_rpc_enabled, c.presence) << c.text;
    }
}

TEST(Settings, WrittenFormReadsBack) {
    // Covers all six combinations, so neither value can be lost or swapped on its way through the
    // text.
    for (Theme t : {Theme::Default, Theme::Neon, Theme::Cutie}) {
        for (bool on : {false, true}) {
            const AppSettings s{t, on};
            const std::string text = settings_to_json(s);
            EXPECT_EQ(text.back(), '}');
            EXPECT_EQ(parse_settings(text).settings, s);
        }
    }
    // Fixes the exact layout, which the first-run test also expects to find on disk.
    EXPECT_EQ(settings_to_json({Theme::Neon, true}), "{\n  \"theme\": \"Neon\",\n  \"discord_rpc_enabled\": true\n}");
}

TEST(Theme, BorderWidthsAndPalette) {
    EXPECT_FLOAT_EQ(theme_visuals(Theme::Neon).hovered.border_width, 1.5f);
    EXPECT_FLOAT_EQ(theme_visuals(Theme::Neon).active.border_width, 1.5f);
    EXPECT_FLOAT_EQ(theme_visuals(Theme::Neon).selection_width, 1.5f);
    for (Theme t : {Theme::Default, Theme::Cutie}) {
        EXPECT_FLOAT_EQ(theme_visuals(t).hovered.border_width, 1.0f);
        EXPECT_FLOAT_EQ(theme_visuals(t).selection_width, 1.0f);
    }
    // The extra parentheses are needed, because the macro would otherwise take the commas between
    // the braces as separators of its own arguments.
    EXPECT_EQ(theme_visuals(Theme::Cutie).window_fill, (Rgb{24, 16, 32}));
    EXPECT_EQ(theme_visuals(Theme::Default).active.bg_fill, (Rgb{0, 150, 220}));
    EXPECT_EQ(theme_visuals(Theme::Neon).hovered.border, (Rgb{255, 20, 147}));
    // The name shown to the user is longer than the "Cutie" stored in the settings file, so the
    // two must not be exchanged.
    EXPECT_EQ(theme_info(Theme::Cutie).shown_as, "Cutie (Anime Pastel Plum)");
}

TEST(Splash, LengthAndProgress) {
    EXPECT_FLOAT_EQ(splash_duration(0), 5.2f);
    EXPECT_NEAR(splash_duration(999'999'900), 6.64f, 1e-5f);
    // The length does not grow with the argument: 500,000,000 gives a longer splash than
    // 999,999,900. The loop below only fixes the range, from 5.2 up to but not including 8
    // seconds.
    EXPECT_NEAR(splash_duration(500'000'000), 6.67f, 1e-5f);
    for (std::uint32_t n : {0u, 1u, 123'456'789u, 999'999'999u}) {
        EXPECT_GE(splash_duration(n), 5.2f);
        EXPECT_LT(splash_duration(n), 8.0f);
    }
    // Progress runs ahead of its input and slows towards the end: the first quarter brings 0.32,
    // the last 0.12 only 0.07. Values past 1 stay at 1, so the bar never overfills.
    EXPECT_FLOAT_EQ(splash_progress(0.0f), 0.0f);
    EXPECT_FLOAT_EQ(splash_progress(0.25f), 0.32f);
    EXPECT_FLOAT_EQ(splash_progress(0.65f), 0.75f);
    EXPECT_NEAR(splash_progress(0.88f), 0.93f, 1e-6f);
    EXPECT_FLOAT_EQ(splash_progress(1.0f), 1.0f);
    EXPECT_FLOAT_EQ(splash_progress(3.0f), 1.0f);
}
