// The picker column: its lists and what they show, its rows' clicks, the new-pattern buttons, the
// sample context menu's actions, the status line and the collapsed picker.
#include <gtest/gtest.h>

#include "ui/playlist/picker_browser.h"
#include "ui/playlist/picker_fixture.h"
#include "ui/widgets/icons.h"

using namespace uitest;

TEST(PickerBrowser, PoolListingOrderIsStableByOrderIndex) {
    std::vector<AudioSampleItem> pool(4);
    const std::uint64_t idx[] = {2, 0, 2, 1};
    for (std::size_t i = 0; i < pool.size(); ++i) pool[i].order_idx = idx[i];
    EXPECT_EQ(pool_display_order(pool), (std::vector<std::size_t>{1, 3, 0, 2}));
    EXPECT_TRUE(pool_display_order({}).empty());
}

TEST(PickerBrowser, EffectSearchIgnoresCaseWithUnicodeRulesAndNotTheTabCounts) {
    const std::vector<BuiltinFx> fx = builtin_fx_list();
    auto names = [&](FxCategory c, const std::string& search) {
        std::vector<std::string> out;
        for (std::size_t i : shown_fx(fx, c, search)) out.push_back(fx[i].name);
        return out;
    };
    EXPECT_EQ(names(FxCategory::Beat, "ECHO"), std::vector<std::string>{"Echo"});
    EXPECT_EQ(names(FxCategory::Color, "ECHO"), std::vector<std::string>{"Dub Echo"});
    EXPECT_EQ(names(FxCategory::Release, "ECHO"), std::vector<std::string>{"Echo Out"});
    EXPECT_EQ(names(FxCategory::Release, "").size(), 3u);
    EXPECT_TRUE(names(FxCategory::Beat, "zzz").empty());
    std::vector<BuiltinFx> turkish = {{"\xC4\xB0stanbul Gate", "1/4", 0.5f, 0.5f, FxCategory::Beat}};  // "İstanbul"
    EXPECT_EQ(shown_fx(turkish, FxCategory::Beat, "i\xCC\x87stanbul").size(), 1u);  // İ lower-cases to i + U+0307
    EXPECT_EQ(fx_tab_label(fx, FxCategory::Beat), "BEAT (17)");
    EXPECT_EQ(fx_tab_label(fx, FxCategory::Color), "COLOR (7)");
    EXPECT_EQ(fx_tab_label(fx, FxCategory::Release), "RELEASE (3)");
}

TEST(PickerBrowser, WaveformStripAndSampleMetadata) {
    ShapeList out;
    paint_waveform_strip(out, {0.0f, 0.0f, 320.0f, 14.0f}, std::vector<float>(32, 0.0f), {200, 250, 10});
    const auto peaks = out.all("wave.peak");
    ASSERT_EQ(peaks.size(), 32u);
    EXPECT_FLOAT_EQ(peaks[0]->points[0].x, 5.0f);
    EXPECT_FLOAT_EQ(peaks[1]->points[0].x - peaks[0]->points[0].x, 10.0f);
    EXPECT_FLOAT_EQ(peaks[0]->thickness, 2.5f);
    EXPECT_FLOAT_EQ(peaks[0]->points[1].y - peaks[0]->points[0].y, 2.0f);  // a 0.0 peak is 2 points high
    EXPECT_EQ(peaks[0]->colour, rgb(255, 255, 70));  // the colour lightened by 60, at most 255
    EXPECT_EQ(out.find("wave.strip")->colour, rgb(16, 18, 22, 200));

    AudioSampleItem item;
    item.duration_secs = 3.0f;
    item.sample_rate = 44100;
    item.bit_depth = 24;
    item.channels = 2;
    EXPECT_EQ(sample_meta_line(item), "3.0s \xE2\x80\xA2 44kHz \xE2\x80\xA2 24-bit Stereo");
    item.channels = 1;
    EXPECT_NE(sample_meta_line(item).find("Mono"), std::string::npos);
    item.channels = 6;
    EXPECT_NE(sample_meta_line(item).find("Stereo"), std::string::npos);
}

TEST(PickerBrowser, PatternSectionsListIdsBytewiseAndCountTheirEvents) {
    Project p;
    for (const char* id : {"pat_piano_2", "pat_piano_10", "pat_piano_1"}) p.piano_patterns[id] = NoteClip{id, {}, 1};
    p.solar42_patterns["pat_solar42_1"] = NoteClip{};
    EXPECT_EQ(section_ids(p, PatternKind::Piano),
              (std::vector<std::string>{"pat_piano_1", "pat_piano_10", "pat_piano_2"}));
    const auto& sections = pattern_sections();
    ASSERT_EQ(sections.size(), 6u);
    // Solar 42 patterns have their section after Flute; their rows drag and preview Solar 42.
    EXPECT_EQ(sections[3].kind, PatternKind::Flute);
    EXPECT_EQ(sections[4].kind, PatternKind::Solar42);
    EXPECT_EQ(sections[4].header, "Solar 42 Patterns");
    EXPECT_EQ(sections[4].kind_byte, 15);
    EXPECT_EQ(pattern_count_text(p, sections[4], "pat_solar42_1"), "0 notes");
    EXPECT_EQ(sections[5].kind_byte, 6);  // studio rows drag and preview the Zororu studio
    DarbukaPattern d;
    d.hits.resize(3);
    p.darbuka_patterns["pat_darbuka_1"] = d;
    EXPECT_EQ(pattern_count_text(p, sections[1], "pat_darbuka_1"), "3 hits");
    EXPECT_EQ(pattern_count_text(p, sections[0], "pat_piano_1"), "0 notes");
}

TEST(PickerBrowser, ARowClickSelectsAndMarksWithoutSavingAndNewPatternButtonsSave) {
    PickerApp t;
    const std::string before = t.file();
    // The active pattern is kept in the file: choosing another is an edit to save, not yet saved.
    t.h.click_at(t.centre("pattern:pat_piano_1.select"));  // already active: nothing changes
    EXPECT_FALSE(t.p.modified);
    t.h.click_at(t.centre("pattern:pat_studio_1.select"));
    EXPECT_EQ(t.p.active_pattern_id, "pat_studio_1");
    EXPECT_TRUE(t.p.modified);
    EXPECT_EQ(t.file(), before);
    EXPECT_FALSE(t.s.drag_payload.has_value());  // a click is no drag

    t.p.darbuka_patterns.clear();
    t.h.click_at(t.centre("picker.new.Darbuka"));
    ASSERT_TRUE(t.p.darbuka_patterns.contains("pat_darbuka_1"));
    const DarbukaPattern& d = t.p.darbuka_patterns.at("pat_darbuka_1");
    EXPECT_EQ(d.name, "New Darbuka Pattern");
    EXPECT_EQ(d.id, "pat_darbuka_1");
    EXPECT_EQ(d.length_ticks, 1920u);
    EXPECT_EQ(t.p.active_pattern_id, "pat_darbuka_1");
    EXPECT_EQ(t.file(), project_to_json(t.p, JsonLayout::Pretty));
    t.h.frame();
    EXPECT_TRUE(t.h.probe("pattern:pat_darbuka_1.select").has_value());

    // Two piano patterns: the counted id "pat_piano_3"; when a clip still names it (its pattern was
    // deleted), the next free one, so the new pattern adopts no clip.
    t.p.clips.push_back({10, 1, 0, 1920, "pat_piano_3", false});
    t.h.click_at(t.centre("picker.new.Piano"));
    EXPECT_TRUE(t.p.piano_patterns.contains("pat_piano_4"));
    EXPECT_EQ(t.p.piano_patterns.at("pat_piano_4").name, "New Piano Pattern");
}

TEST(PickerBrowser, PreviewIconsAskTheShellToStartSwitchAndStop) {
    PickerApp t;
    t.a.sequencer.bpm = 120.0f;
    t.h.sink->log.clear();
    t.h.click_at(t.centre("pattern:pat_piano_1.preview"));
    t.h.frame();  // the shell takes the request at its next frame
    ASSERT_TRUE(t.a.pattern_preview.has_value());
    EXPECT_EQ(t.a.pattern_preview->pattern_id, "pat_piano_1");
    t.h.frame();  // the rows' marker follows the running preview
    EXPECT_EQ(t.s.preview_marker, (PreviewRef{13, "pat_piano_1"}));
    // Another row's icon stops the first and starts the second in one frame.
    t.h.click_at(t.centre("pattern:pat_studio_1.preview"));
    t.h.frame();
    ASSERT_TRUE(t.a.pattern_preview.has_value());
    EXPECT_EQ(t.a.pattern_preview->kind, 6);
    const auto notes = t.h.sink->take_notes();
    EXPECT_NE(std::find(notes.begin(), notes.end(), "PianoOff 60"), notes.end());
    // Its own icon again stops it.
    t.h.click_at(t.centre("pattern:pat_studio_1.preview"));
    t.h.frame();
    EXPECT_FALSE(t.a.pattern_preview.has_value());
    EXPECT_FALSE(t.s.preview_marker.has_value());
}

TEST(PickerBrowser, SampleContextMenuActions) {
    PickerApp t;
    t.switch_tab(1);
    auto menu = [&](const std::string& id, const char* entry) {
        t.h.click_at(t.centre("sample:" + id + ".info"), 1);
        t.h.click_at(t.centre(std::string("sample_menu.") + entry));
    };
    t.s.editor_reverse = true;
    menu("audio_sample_2", "editor");
    EXPECT_TRUE(t.s.audio_editor_open);
    EXPECT_EQ(t.s.audio_editor_target, std::optional<std::string>("audio_sample_2"));
    EXPECT_FLOAT_EQ(t.s.editor_trim_end, 10.0f);
    EXPECT_FALSE(t.s.editor_reverse);
    menu("audio_sample_1", "rename");
    EXPECT_TRUE(t.s.rename_dialog_open);
    EXPECT_EQ(t.s.rename_text, "Half Second");
    menu("audio_sample_1", "color");
    EXPECT_TRUE(t.s.color_dialog_open);
    EXPECT_EQ(t.s.color_target, std::optional<std::string>("audio_sample_1"));
    menu("audio_sample_1", "reorder");
    EXPECT_TRUE(t.s.reorder_dialog_open);

    // Slicing: a new piano pattern of eight eighth notes, active, saved; the workspace stays.
    menu("audio_sample_1", "slice");
    ASSERT_TRUE(t.p.piano_patterns.contains("pat_piano_3"));
    const NoteClip& c = t.p.piano_patterns.at("pat_piano_3");
    EXPECT_EQ(c.name, "Half Second (Sliced)");
    ASSERT_EQ(c.notes.size(), 8u);
    for (std::uint32_t k = 0; k < 8; ++k)
        EXPECT_EQ(c.notes[k], (Note{k + 1, std::uint8_t(60 + k), 240 * k, 240, 100, false}));
    EXPECT_EQ(c.next_id, 9u);
    EXPECT_EQ(t.p.active_pattern_id, "pat_piano_3");
    EXPECT_EQ(t.a.workspace, Workspace::Playlist);
    EXPECT_EQ(t.file(), project_to_json(t.p, JsonLayout::Pretty));
    EXPECT_EQ(t.s.picker_status, (std::pair<std::string, float>{"Sample sliced into Note Editor pattern!", 3.0f}));
}

TEST(PickerBrowser, StatusLineShowsUntilItsTimeRunsOut) {
    PickerApp t;
    set_picker_status(t.s, "Old", 5.0f);
    set_picker_status(t.s, "Imported audio sample successfully!", 0.5f);
    t.h.frame({}, 0.2);
    EXPECT_TRUE(t.h.probe("picker.status").has_value());
    EXPECT_EQ(t.s.picker_status->first, "Imported audio sample successfully!");
    t.h.frame({}, 0.2);
    t.h.frame({}, 0.2);
    EXPECT_FALSE(t.s.picker_status.has_value());
}

TEST(PickerBrowser, ACollapsedPickerHidesItsWindowsWithoutClosingThem) {
    PickerApp t;
    t.s.import_dialog_open = true;
    t.s.record_dialog_open = true;
    t.s.recording_active = true;
    t.h.frame();
    t.h.click_at(t.centre("picker.collapse"));
    EXPECT_TRUE(t.s.picker_collapsed);
    WidgetProbe::instance().clear();
    const float elapsed = t.s.record_elapsed_secs;
    for (int i = 0; i < 5; ++i) t.h.frame();
    EXPECT_FALSE(t.h.probe("import.confirm").has_value());
    EXPECT_FLOAT_EQ(t.s.record_elapsed_secs, elapsed);  // the clock waits while the recorder is hidden
    EXPECT_TRUE(t.s.import_dialog_open);
    t.h.click_at(t.centre("picker.expand"));
    t.h.frame();
    EXPECT_TRUE(t.h.probe("import.confirm").has_value());
    EXPECT_GT(t.s.record_elapsed_secs, elapsed);
}
