// The audio pool's windows: the pool operations behind the reorder and colour windows, the audio
// editor's results, the import dialog's item and lines, the recorder's take, and the windows
// worked with the mouse.
#include <gtest/gtest.h>

#include "ui/playlist/audio_pool_dialogs.h"
#include "ui/playlist/picker_fixture.h"
#include "ui/playlist/sample_dialogs.h"

using namespace uitest;

namespace {

// Each item uses its name as its id, and all start with order index 7, so a correct index in a
// result can only come from renumbering.
std::vector<AudioSampleItem> pool_of(std::initializer_list<std::pair<const char*, float>> items) {
    std::vector<AudioSampleItem> pool;
    for (const auto& [name, secs] : items) {
        AudioSampleItem s;
        s.id = name;
        s.name = name;
        s.duration_secs = secs;
        s.order_idx = 7;
        pool.push_back(s);
    }
    return pool;
}

// Joins name and order index, as in "kick@2", so one comparison covers both the place in the
// vector and the stored index.
std::vector<std::string> names(const std::vector<AudioSampleItem>& pool) {
    std::vector<std::string> out;
    for (const auto& s : pool) out.push_back(s.name + "@" + std::to_string(s.order_idx));
    return out;
}

}  // namespace

// Both sorts and the move must leave each order index equal to the item's place in the vector.
TEST(AudioPool, SortsMovesAndRenumbers) {
    auto pool = pool_of({{"kick", 2.0f}, {"Snare", 1.0f}, {"Kick", 3.0f}, {"kick loop", 1.0f}});
    sort_pool_by_name(pool);  // UTF-8 bytes: capitals first, a name before its longer forms
    EXPECT_EQ(names(pool), (std::vector<std::string>{"Kick@0", "Snare@1", "kick@2", "kick loop@3"}));
    sort_pool_by_duration(pool);  // stable: Snare before kick loop
    EXPECT_EQ(names(pool), (std::vector<std::string>{"Snare@0", "kick loop@1", "kick@2", "Kick@3"}));

    auto three = pool_of({{"a", 1}, {"b", 1}, {"c", 1}});
    EXPECT_TRUE(move_pool_item(three, 0, 1));
    EXPECT_EQ(names(three), (std::vector<std::string>{"b@0", "a@1", "c@2"}));
    EXPECT_FALSE(move_pool_item(three, 2, 3));  // outside the pool: dropped
    // Duplicate indices do not disturb the order: renumbering leaves the items where they are and
    // writes 0, 1, 2 from their places.
    three[0].order_idx = three[1].order_idx = 5;
    renumber_pool(three);
    EXPECT_EQ(names(three), (std::vector<std::string>{"b@0", "a@1", "c@2"}));
}

// The result tells whether anything changed. With a largest peak of 0.8, 0.2 becomes 0.25. Silence
// and an empty list have nothing to divide by, and a largest peak of 1 needs no change, so all
// three return false.
TEST(AudioPool, NormalizeDividesByTheLargestRealPeak) {
    struct Case {
        std::vector<float> in, out;
        bool changed;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {{0.2f, 0.5f}, {0.4f, 1.0f}, true},
        {{0.2f, 0.4f, 0.8f}, {0.25f, 0.5f, 1.0f}, true},
        {{0.0f, 0.0f}, {0.0f, 0.0f}, false},
        {{}, {}, false},
        {{1.0f, 0.5f}, {1.0f, 0.5f}, false},
    };
    for (const Case& c : cases) {
        std::vector<float> v = c.in;
        EXPECT_EQ(normalize_peaks(v), c.changed);
        ASSERT_EQ(v.size(), c.out.size());
        for (std::size_t i = 0; i < v.size(); ++i) EXPECT_FLOAT_EQ(v[i], c.out[i]);
    }
    // A NaN is passed over when the largest peak is sought, so 0.5 is divided by itself. Only the
    // second value is compared, since a NaN equals nothing, not even itself.
    std::vector<float> with_nan = {nan, 0.5f};
    EXPECT_TRUE(normalize_peaks(with_nan));
    EXPECT_FLOAT_EQ(with_nan[1], 1.0f);
}

// Runs the editor's two results in turn on the same item. Normalising changes the peaks first, and
// saving then trims and reverses what normalising left, so the later expectations depend on this
// order.
TEST(AudioPool, AudioEditorResultsApplyToTheFirstItemWithTheId) {
    PickerApp t;
    t.p.audio_pool[1].id = "audio_sample_1";  // two items share an id
    t.s.audio_editor_target = "audio_sample_1";
    t.s.audio_editor_open = true;
    t.s.editor_trim_start = 3.0f;
    t.s.editor_trim_end = 1.0f;
    t.s.editor_reverse = true;
    // Cleared here so that the flag checked below can only have been set by the normalising call.
    t.p.modified = false;
    apply_audio_editor({.normalize = true, .save = false}, t.s, t.p, PlaylistSaver{t.a.project_file(), {}});
    EXPECT_FLOAT_EQ(t.p.audio_pool[0].waveform_peaks[1], 1.0f);
    EXPECT_TRUE(t.p.modified);  // normalising is an edit of the project
    // The second item shares the id and began with the same peaks, so its unchanged 0.5 shows that
    // the search stops at the first match.
    EXPECT_FLOAT_EQ(t.p.audio_pool[1].waveform_peaks[1], 0.5f);
    apply_audio_editor({.normalize = false, .save = true}, t.s, t.p, PlaylistSaver{t.a.project_file(), {}});
    EXPECT_FLOAT_EQ(t.p.audio_pool[0].duration_secs, 0.1f);  // an end before the start
    // Normalising turned 0.2 and 0.5 into 0.4 and 1.0; reversing on save swaps them.
    EXPECT_EQ(t.p.audio_pool[0].waveform_peaks, (std::vector<float>{1.0f, 0.4f}));
    EXPECT_FALSE(t.s.audio_editor_open);
    EXPECT_EQ(t.s.picker_status, (std::pair<std::string, float>{"Audio edits saved!", 2.5f}));
    EXPECT_EQ(t.file(), project_to_json(t.p, JsonLayout::Pretty));

    ShapeList wave;
    AudioEditorView empty;
    empty.duration_secs = 0.0f;
    // A zero duration must not become a divisor. With 0.1 s in its place, an end at 0.05 s falls
    // at 0.05 / 0.1 * 100 = 50 px.
    paint_editor_waveform(wave, {0, 0, 100, 65}, empty, 0.0f, 0.05f);
    EXPECT_TRUE(wave.all("editor.peak").empty());
    EXPECT_FLOAT_EQ(wave.find("editor.trim_end")->points[0].x, 50.0f);  // divided by 0.1 s
}

// Covers the item built from the dialog's defaults, then the choice of id, colour and order for a
// pool that already has items, and last the text lines that describe the chosen file.
TEST(AudioPool, ImportedItemsAndTheDialogLines) {
    Project p;
    PlaylistScreenState s;
    const AudioSampleItem first = imported_sample(p, s);
    EXPECT_EQ(first.id, "audio_sample_1");
    EXPECT_EQ(first.name, "Vocal Chop - Dreamer");
    EXPECT_EQ(first.file_path, "assets/samples/vocal_chop.wav");
    EXPECT_EQ(first.sample_rate, 44100u);
    EXPECT_EQ(first.channels, 2);
    EXPECT_EQ(first.bit_depth, 24);
    EXPECT_FLOAT_EQ(first.duration_secs, 4.8f);
    EXPECT_EQ(first.file_size_bytes, 846720u);
    EXPECT_EQ(first.color_rgb, (ColorRgb{50, 205, 120}));
    EXPECT_EQ(first.order_idx, 0u);
    ASSERT_EQ(first.waveform_peaks.size(), 32u);
    const float head[] = {0.5335f, 0.7510f, 0.8956f, 0.9498f, 0.9070f};
    // The expected peaks are written to four decimals, so the tolerance is half a unit of the last
    // one.
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(first.waveform_peaks[std::size_t(i)], head[i], 5e-5f);
    EXPECT_NEAR(first.waveform_peaks[31], 0.9003f, 5e-5f);

    // Three items whose ids do not follow the count: the counted id; taken, the next free one.
    p.audio_pool.resize(3);
    p.audio_pool[0].id = "x";
    p.audio_pool[1].id = "audio_sample_4";
    // 9 modulo 8 is 1, so the second colour is used instead of reading past the end of the
    // palette.
    s.import_color_index = 9;  // modulo 8
    const AudioSampleItem fourth = imported_sample(p, s);
    // Three items make audio_sample_4 the first candidate; the second item holds it, so the number
    // goes up to 5. The order index still follows the count and is 3.
    EXPECT_EQ(fourth.id, "audio_sample_5");
    EXPECT_EQ(fourth.order_idx, 3u);
    EXPECT_EQ(fourth.color_rgb, (ColorRgb{60, 160, 240}));

    // Picking a preset copies its figures into the screen state, and the lines are built from that
    // state.
    pick_import_preset(s, import_presets()[2]);  // "808 Sub Hit"
    auto lines = import_metadata_lines(s);
    EXPECT_EQ(lines[1], "\xE2\x80\xA2 Sample Rate: 48000 Hz");
    EXPECT_EQ(lines[2], "\xE2\x80\xA2 Channels: Mono (1ch)");
    EXPECT_EQ(lines[5], "\xE2\x80\xA2 File Size: 309.4 KB");
    // Only the path changes here. The format line is worked out from the path at each call, while
    // the sample rate stays at the preset's 48000.
    s.import_file_path = "new.flac";  // a typed path keeps the preset's figures
    lines = import_metadata_lines(s);
    EXPECT_EQ(lines[0], "\xE2\x80\xA2 Format: FLAC Lossless");
    EXPECT_EQ(s.import_sample_rate, 48000u);

    // The ending is matched with its case, so "a.MP3" is not taken as MP3. An unknown or missing
    // ending falls back to WAV.
    const std::pair<const char*, const char*> formats[] = {
        {"a.wav", "WAV Linear PCM"}, {"a.MP3", "WAV Linear PCM"}, {"a.mp3", "MPEG-1 Audio Layer III"},
        {"x.ogg", "Ogg Vorbis"},     {".mp", "WAV Linear PCM"},   {"", "WAV Linear PCM"},
    };
    for (const auto& [path, format] : formats) EXPECT_EQ(inferred_audio_format(path), format) << path;
}

// Checks the item made from a recording and the small functions behind the recorder window: the
// save limit, the clock text and the level meter.
TEST(AudioPool, RecordedTakes) {
    Project p;
    struct Case {
        float elapsed;
        float duration;
        std::uint64_t bytes;
    };
    // A take counts as at least one second, and its size is the duration times 288000 bytes. The
    // long take needs more than float precision: near 1.5 billion floats lie 128 apart, and
    // 1555272000 is not a multiple of 128.
    const Case cases[] = {
        {0.5f, 1.0f, 288000},
        {2.5f, 2.5f, 720000},
        {5400.25f, 5400.25f, 1555272000},  // ninety minutes, to the byte
    };
    for (const Case& c : cases) {
        const AudioSampleItem take = recorded_sample(p, "Vocal_Take_01", c.elapsed);
        EXPECT_FLOAT_EQ(take.duration_secs, c.duration);
        EXPECT_EQ(take.file_size_bytes, c.bytes) << c.elapsed;
    }
    p.audio_pool.resize(3);
    // With three items in the pool the id takes number 4 and the order index 3. An empty name is
    // kept as it is, which leaves only the ending in the file path.
    const AudioSampleItem take = recorded_sample(p, "", 3.0f);
    EXPECT_EQ(take.id, "rec_sample_4");
    EXPECT_EQ(take.order_idx, 3u);
    EXPECT_EQ(take.name, "");
    EXPECT_EQ(take.file_path, "recordings/.wav");
    EXPECT_EQ(take.sample_rate, 48000u);
    EXPECT_EQ(take.color_rgb, (ColorRgb{240, 90, 90}));
    EXPECT_NEAR(take.waveform_peaks[1], 0.4726f, 5e-5f);

    // The limit is strict: exactly 0.2 s is too short to save.
    EXPECT_FALSE(can_save_take(0.2f));
    EXPECT_TRUE(can_save_take(0.21f));
    // Time is rounded to hundredths before it is split, so 59.999 carries into the next minute
    // instead of showing 60 seconds. Negative times show as zero, and minutes may grow past two
    // digits.
    const std::pair<float, const char*> clocks[] = {
        {75.5f, "01:15.50"}, {0.0f, "00:00.00"}, {-3.0f, "00:00.00"}, {59.999f, "01:00.00"}, {6000.0f, "100:00.00"}};
    for (const auto& [secs, text] : clocks) EXPECT_EQ(record_clock_text(secs), text) << secs;
    // The meter stays at zero when not recording, whatever the time. The colour limits are strict:
    // 0.85 is not yet red and 0.65 not yet yellow.
    EXPECT_EQ(record_meter_level(false, 3.0f), 0.0f);
    EXPECT_FLOAT_EQ(record_meter_level(true, 0.0f), 0.65f);
    EXPECT_EQ(record_meter_colour(0.9f), rgb(250, 80, 80));
    EXPECT_EQ(record_meter_colour(0.85f), rgb(240, 200, 50));
    EXPECT_EQ(record_meter_colour(0.65f), rgb(60, 220, 120));
}

// Works the windows through real clicks. Each lookup of a widget runs a frame first, so a window
// opened by the previous click is already drawn when its own buttons are sought.
TEST(AudioPool, DialogsWorkedWithTheMouse) {
    PickerApp t;
    t.switch_tab(1);
    // Import: a click on the preset, then on the import button.
    t.h.click_at(t.centre("picker.import"));
    ASSERT_TRUE(t.s.import_dialog_open);
    t.h.click_at(t.centre("import.preset.3"));
    t.h.click_at(t.centre("import.color.4"));
    t.h.click_at(t.centre("import.confirm"));
    ASSERT_EQ(t.p.audio_pool.size(), 3u);
    EXPECT_EQ(t.p.audio_pool[2].name, "Vinyl Ambient");
    // The pool held two samples, so the import takes number 3; preset and colour come from the two
    // clicks before the import button.
    EXPECT_EQ(t.p.audio_pool[2].id, "audio_sample_3");
    EXPECT_EQ(t.p.audio_pool[2].color_rgb, (ColorRgb{240, 70, 140}));
    EXPECT_FALSE(t.s.import_dialog_open);
    EXPECT_EQ(t.s.picker_status->first, "Imported audio sample successfully!");
    EXPECT_EQ(t.file(), project_to_json(t.p, JsonLayout::Pretty));

    // Reorder: the first item down, live and saved.
    t.h.click_at(t.centre("picker.order"));
    t.h.click_at(t.centre("reorder.down.0"));
    // From here on audio_sample_1 is at index 1, which is why the colour and rename checks below
    // look there.
    EXPECT_EQ(t.p.audio_pool[0].id, "audio_sample_2");
    EXPECT_EQ(t.p.audio_pool[1].order_idx, 1u);
    // Compared before Done is clicked, so the move itself must have written the project file.
    EXPECT_EQ(t.file(), project_to_json(t.p, JsonLayout::Pretty));
    t.h.click_at(t.centre("reorder.done"));
    EXPECT_FALSE(t.s.reorder_dialog_open);

    // Colour and rename (to an empty name) through the context menu's windows.
    t.s.color_target = "audio_sample_1";
    t.s.color_dialog_open = true;
    t.h.frame();
    t.h.click_at(t.centre("color.7"));
    EXPECT_EQ(t.p.audio_pool[1].color_rgb, (ColorRgb{230, 90, 90}));
    EXPECT_FALSE(t.s.color_dialog_open);
    t.s.rename_target = "audio_sample_1";
    t.s.rename_text = "";
    t.s.rename_dialog_open = true;
    t.h.frame();
    t.h.click_at(t.centre("rename.save"));
    // An empty name is accepted and saved, not replaced by the old one.
    EXPECT_EQ(t.p.audio_pool[1].name, "");
    EXPECT_EQ(t.file(), project_to_json(t.p, JsonLayout::Pretty));
}

// The recorder's time comes from the length of the frames, so the test can pass seconds without
// waiting.
TEST(AudioPool, RecorderCountsWhileOpenAndSavesItsTake) {
    PickerApp t;
    t.switch_tab(1);
    t.h.click_at(t.centre("picker.record"));
    t.h.click_at(t.centre("record.toggle"));
    ASSERT_TRUE(t.s.recording_active);
    // Ten frames of a quarter second each add up to 2.5 s.
    for (int i = 0; i < 10; ++i) t.h.frame({}, 0.25);
    EXPECT_NEAR(t.s.record_elapsed_secs, 2.5f, 1e-4f);
    t.h.click_at(t.centre("record.save"));
    ASSERT_EQ(t.p.audio_pool.size(), 3u);
    EXPECT_EQ(t.p.audio_pool[2].id, "rec_sample_3");
    EXPECT_EQ(t.p.audio_pool[2].file_path, "recordings/Vocal_Take_01.wav");
    EXPECT_FALSE(t.s.record_dialog_open);
    EXPECT_FALSE(t.s.recording_active);
    // Saving sets the time back to zero for the next take, unlike Cancel below.
    EXPECT_EQ(t.s.record_elapsed_secs, 0.0f);
    EXPECT_EQ(t.s.picker_status->first, "Recording added to Audio Pool!");
    EXPECT_EQ(t.file(), project_to_json(t.p, JsonLayout::Pretty));

    // Cancel keeps the time for the next opening, in stand-by.
    t.s.record_dialog_open = true;
    t.s.recording_active = true;
    t.s.record_elapsed_secs = 10.0f;
    t.h.frame();
    t.h.click_at(t.centre("record.cancel"));
    EXPECT_FALSE(t.s.recording_active);
    // The tolerance is wider here because recording is still on during the frames that lead up to
    // the click on Cancel, and these may add a little time.
    EXPECT_NEAR(t.s.record_elapsed_secs, 10.0f, 0.1f);
}
