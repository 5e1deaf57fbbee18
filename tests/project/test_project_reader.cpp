/*
 * Checks how JSON text becomes a Project, and which faults are reported for text that does not
 * fit. Most tests build a small document with one part altered, list it as a row in a table and
 * hand the table to run_cases, which reads the row through read_doc and compares success, error
 * kind and, where given, a piece of the error's text. Accepted rows with a check are read a second
 * time so that the check can look at the resulting Project. The later tests work without a table:
 * they probe the nesting limit, write projects out and read them back, read a clip in the middle
 * of another document, and restore a project from a snapshot.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <functional>
#include <string>

#include "json_inputs.h"
#include "random_project.h"
#include "project/demo_project.h"
#include "project/project_json.h"
#include "project/project_reader.h"
#include "reader_docs.h"
#include "rich_project.h"

namespace lyrabox {
namespace {

using json::ErrorKind;
using test::Obj;

// Reads a project from every input; the value is the project's compact text.
test::Outcome read_doc(const std::string& text) {
    // The lambda is the reading step handed to the helper: it reports success by its return value
    // and fills v only when the whole document was good. Rewriting the project as text gives one
    // string that stands for all the members the writer puts out, so results can be compared
    // without a Project at hand.
    return test::read_all_inputs(text, [](json::Reader& r, std::string& v) {
        Project p;
        // Reading stops behind the project's closing brace, so finish() is what notices text after
        // it, as in the row with a second closing brace. The || keeps finish() from being asked
        // after a failed read, which leaves the first error in place.
        if (!read_project(r, p) || !r.finish()) return false;
        v = project_to_json_bytes(p);
        return true;
    });
}

using Check = std::function<void(const Project&)>;

// One row of a table. The flag ok decides which of the later fields count: error and detail are
// looked at only for a rejected document, check only for an accepted one, so a row never uses all
// of them.
struct Case {
    std::string name;
    std::string text;
    bool ok;
    ErrorKind error = ErrorKind::Syntax;  // when not ok
    std::string detail = "";              // when not ok: a part of the error's text
    Check check = nullptr;                // when ok
};

// Builds a row for a document that must be read. The kind and the empty detail are fillers that
// run_cases does not look at when ok is true. Because text is a std::string, a row may pass either
// raw text or an Obj, which converts to its text here.
Case accepts(std::string name, std::string text, Check check = nullptr) {
    return {std::move(name), std::move(text), true, ErrorKind::Syntax, "", std::move(check)};
}
// Builds a row for a document that must fail. Leave detail empty when the kind says enough; give
// it when the row must also prove which member or type was blamed, for example `bpm` and not
// `clips` when both are missing.
Case rejects(std::string name, std::string text, ErrorKind kind, std::string detail = "") {
    return {std::move(name), std::move(text), false, kind, std::move(detail), nullptr};
}

// Runs the rows in order. An ASSERT returns from this function, so a row with the wrong outcome
// ends its table and the rows after it are not tried, while an EXPECT records the failure and goes
// on. An ASSERT inside a row's check leaves only that check, and the next row still runs.
void run_cases(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        // The trace names the row in each failure message. The text is cut at 300 characters
        // because some rows are huge: the one with a deep unknown member holds 10000 brackets
        // alone. For shorter text, substr simply returns all of it.
        SCOPED_TRACE(c.name + ": " + c.text.substr(0, 300));
        test::Outcome o = read_doc(c.text);
        // This must stop the run, not just record a failure: the code below reads o.error for
        // rejected rows and takes the value of a new read for accepted ones, and neither means
        // anything if the outcome was the opposite.
        ASSERT_EQ(o.ok, c.ok) << o.summary();
        if (!c.ok) {
            EXPECT_EQ(o.error.kind, c.error) << o.summary();
            // An empty detail means the row fixes only the kind of error.
            if (!c.detail.empty()) {
                // Only a part has to occur, so a row can pin down the member name or the count and
                // leave the wording around it free to change.
                EXPECT_NE(o.error.detail.find(c.detail), std::string::npos) << o.error.detail;
            }
            // A rejected document has no project to look at, so the check below is passed over.
            continue;
        }
        // Calling an empty std::function throws, so rows without a check end here, and their
        // documents are not read again.
        if (c.check) {
            // read_doc hands back only text, so the document is read once more to get a Project.
            // The result is kept in a local because the check receives a reference into it.
            ProjectReadResult res = read_project_from_str(c.text);
            ASSERT_TRUE(res.ok());
            c.check(res.value());
        }
    }
}

// at() throws on an empty list, where operator[] would be undefined, so a document that lost its
// track shows up as a failed test. The reference points into p and lives no longer than it.
const PlaylistTrack& first_track(const Project& p) { return p.tracks.at(0); }
// For documents whose first chat has a first message with an action in it, as test::with_action
// builds them. The two at() calls check the lists, but the action itself is dereferenced
// unchecked, so do not use this on a message that may have none.
const DawAction& first_action(const Project& p) { return *p.ai_chats.at(0).messages.at(0).action; }

// Rules for the document as a whole: what may stand around the project, how missing, repeated and
// unknown members are treated, how numbers and strings are limited, and which members accept null.
// Each document differs from the smallest valid one in a single respect where possible, so a
// failure points at one rule.
TEST(ProjectReader, DocumentLevelRules) {
    // Held as text, not as an Obj, because several rows damage it as raw characters: dropping the
    // last character removes the closing brace, and adding ",}" to what is left makes a trailing
    // comma.
    const std::string base = test::minimal_project();
    // The twenty keys in reverse declaration order.
    const std::string reversed =
        Obj{}.with("next_track_id", "6").with("next_clip_id", "5").with("active_ai_chat_id", "null")
            .with("ai_chats", "[]").with("global_fx", "null").with("fx_patterns", "{}")
            .with("darbuka_settings", "null").with("active_pattern_id", "\"a\"")
            .with("default_midi_import_instrument", "\"Piano\"").with("audio_pool", "[]")
            .with("studio_patterns", "{}").with("flute_patterns", "{}").with("clarinet_patterns", "{}")
            .with("solar42_patterns", "{}").with("darbuka_patterns", "{}").with("piano_patterns", "{}")
            .with("clips", "[]").with("tracks", "[]").with("bpm", "120").with("name", "\"P\"");
    // with() replaces a member's value, while plus() adds the key a second time, which is how the
    // duplicate rows are made. The missing member reported is the first in declaration order, not
    // in order of removal: without clips and bpm, `bpm` is named. An unknown member is skipped at
    // any depth tried here, 5000 arrays against a limit of 127 levels for known content, but its
    // value must still be valid JSON, so [1,,2] fails.
    run_cases({
        accepts("only the required members", base, [](const Project& p) {
            // The two members whose values are known from the smallest document come first; the
            // lines after them look at what was left out.
            EXPECT_EQ(p.name, "P");
            EXPECT_EQ(p.bpm, 120.0f);
            // These five maps may be missing from the object form and then start empty. The piano
            // and darbuka maps are not in this list because they count among the required members.
            EXPECT_TRUE(p.solar42_patterns.empty() && p.clarinet_patterns.empty() &&
                        p.flute_patterns.empty() && p.studio_patterns.empty() && p.fx_patterns.empty());
            EXPECT_TRUE(p.audio_pool.empty() && p.ai_chats.empty());
            EXPECT_EQ(p.default_midi_import_instrument, "");
            // Three members are true optionals, and for them a missing key and an explicit null
            // give the same empty state. A member that merely has a default, such as audio_pool,
            // rejects null with InvalidType.
            EXPECT_FALSE(p.darbuka_settings || p.global_fx || p.active_ai_chat_id);
            // Left-out counters start at 0. When given, they must be whole numbers: -1 is
            // InvalidValue, 1.0 is InvalidType, and one more than the largest 64-bit value is
            // InvalidType as well, unlike 256 for an 8-bit field, which is InvalidValue.
            EXPECT_EQ(p.next_clip_id, 0u);
            EXPECT_EQ(p.next_track_id, 0u);
            // This flag is not one of the twenty keys, so it is not taken from the document, and a
            // project just read counts as unmodified.
            EXPECT_FALSE(p.modified);
        }),
        accepts("keys in reverse order", reversed, [](const Project& p) {
            // The counters hold different values, 5 and 6, so mixing up the two members would be
            // noticed. With the keys reversed, a reader that relied on the order of the members
            // would fail on this row.
            EXPECT_EQ(p.next_clip_id, 5u);
            EXPECT_EQ(p.next_track_id, 6u);
            EXPECT_EQ(p.default_midi_import_instrument, "Piano");
        }),
        accepts("white space after the document", base + "\n\n  \r\n\t"),
        rejects("empty input", "", ErrorKind::UnexpectedEnd),
        rejects("white space only", " \n\t ", ErrorKind::UnexpectedEnd),
        rejects("byte-order mark", "\xEF\xBB\xBF" + base, ErrorKind::Syntax),
        rejects("a second closing brace", base + "}", ErrorKind::TrailingCharacters),
        rejects("a second document", base + base, ErrorKind::TrailingCharacters),
        rejects("trailing comma", base.substr(0, base.size() - 1) + ",}", ErrorKind::TrailingComma),
        rejects("cut short", base.substr(0, base.size() - 1), ErrorKind::UnexpectedEnd),
        rejects("a number for the project", "5", ErrorKind::InvalidType, "struct Project"),
        rejects("null for the project", "null", ErrorKind::InvalidType),
        rejects("comment", "/*x*/" + base, ErrorKind::Syntax),
        rejects("name twice", test::minimal_project().plus("name", "\"Q\""), ErrorKind::DuplicateField, "`name`"),
        rejects("optional member twice, first null",
                test::minimal_project().with("global_fx", "null").plus("global_fx", "null"),
                ErrorKind::DuplicateField, "`global_fx`"),
        rejects("Name in capitals is no field",
                test::minimal_project().without("name").with("Name", "\"P\""), ErrorKind::MissingField, "`name`"),
        rejects("missing required member", test::minimal_project().without("active_pattern_id"),
                ErrorKind::MissingField, "`active_pattern_id`"),
        rejects("first missing member is named", test::minimal_project().without("clips").without("bpm"),
                ErrorKind::MissingField, "`bpm`"),
        accepts("unknown member with a deep value",
                test::minimal_project().with("zz_unknown", std::string(5000, '[') + std::string(5000, ']'))),
        rejects("unknown member with a broken value",
                test::minimal_project().with("zz_unknown", "[1,,2]"), ErrorKind::Syntax),
        // counters and numbers
        accepts("next_clip_id at the top of its width",
                test::minimal_project().with("next_clip_id", "18446744073709551615"),
                [](const Project& p) { EXPECT_EQ(p.next_clip_id, 18446744073709551615u); }),
        rejects("next_clip_id -1", test::minimal_project().with("next_clip_id", "-1"), ErrorKind::InvalidValue),
        rejects("next_clip_id 1.0", test::minimal_project().with("next_clip_id", "1.0"), ErrorKind::InvalidType),
        rejects("next_clip_id null", test::minimal_project().with("next_clip_id", "null"), ErrorKind::InvalidType),
        rejects("next_track_id beyond 64 bits", test::minimal_project().with("next_track_id", "18446744073709551616"),
                ErrorKind::InvalidType),
        rejects("bpm as a string", test::minimal_project().with("bpm", "\"120\""), ErrorKind::InvalidType),
        rejects("bpm null", test::minimal_project().with("bpm", "null"), ErrorKind::InvalidType),
        rejects("bpm beyond the 64-bit float range", test::minimal_project().with("bpm", "1e400"), ErrorKind::Syntax),
        // tempo that could not be written back is clamped to the range the program produces
        accepts("bpm 1e39", test::minimal_project().with("bpm", "1e39"),
                [](const Project& p) { EXPECT_EQ(p.bpm, 400.0f); }),
        accepts("bpm -1e39", test::minimal_project().with("bpm", "-1e39"),
                [](const Project& p) { EXPECT_EQ(p.bpm, 20.0f); }),
        accepts("bpm 30 of a slow imported song unchanged", test::minimal_project().with("bpm", "30"),
                [](const Project& p) { EXPECT_EQ(p.bpm, 30.0f); }),
        accepts("bpm 122.5 unchanged", test::minimal_project().with("bpm", "122.5"),
                [](const Project& p) { EXPECT_EQ(p.bpm, 122.5f); }),
        // optional members and null
        accepts("the three optional members null",
                test::minimal_project().with("darbuka_settings", "null").with("global_fx", "null")
                    .with("active_ai_chat_id", "null")),
        accepts("active chat id given", test::minimal_project().with("active_ai_chat_id", "\"chat_1\""),
                [](const Project& p) { EXPECT_EQ(p.active_ai_chat_id, "chat_1"); }),
        rejects("a defaulted map null", test::minimal_project().with("solar42_patterns", "null"), ErrorKind::InvalidType),
        rejects("a defaulted list null", test::minimal_project().with("audio_pool", "null"), ErrorKind::InvalidType),
        rejects("a defaulted text null", test::minimal_project().with("default_midi_import_instrument", "null"),
                ErrorKind::InvalidType),
        rejects("a map as an array", test::minimal_project().with("piano_patterns", "[]"), ErrorKind::InvalidType, "a map"),
        rejects("a list as an object", test::minimal_project().with("tracks", "{}"), ErrorKind::InvalidType, "a sequence"),
        // strings
        accepts("escapes and a surrogate pair in the name",
                test::minimal_project().with("name", R"("a\"b\\c\n\u00e9\ud834\udd1e")"),
                [](const Project& p) { EXPECT_EQ(p.name, "a\"b\\c\n\xc3\xa9\xf0\x9d\x84\x9e"); }),
        rejects("a raw control byte in the name", test::minimal_project().with("name", "\"a\x01\""), ErrorKind::Syntax),
        rejects("a lone surrogate in the name", test::minimal_project().with("name", R"("\udd1e")"), ErrorKind::Syntax),
        rejects("invalid UTF-8 in the name", test::minimal_project().with("name", "\"\xc3\x28\""), ErrorKind::Syntax),
        // pattern maps
        accepts("a pattern id twice keeps the later pattern",
                test::minimal_project().with("piano_patterns",
                                             "{\"p\":" + test::note_clip().with("name", "\"first\"").text() +
                                                 ",\"p\":" + test::note_clip().with("name", "\"second\"").text() + "}"),
                [](const Project& p) {
                    // Keys of a pattern map are data, not member names, so a repeated one is no
                    // DuplicateField: the later value replaces the earlier. The size is asserted
                    // first, which makes the lookup of "p" below certain to compare the one
                    // pattern that is left.
                    ASSERT_EQ(p.piano_patterns.size(), 1u);
                    EXPECT_EQ(p.piano_patterns.at("p").name, "second");
                }),
        accepts("the same id in two maps gives two patterns",
                test::minimal_project().with("piano_patterns", "{\"p\":" + test::note_clip().text() + "}")
                    .with("flute_patterns", "{\"p\":" + test::note_clip().with("next_id", "7").text() + "}"),
                [](const Project& p) {
                    // Both maps use the key "p", and the different next_id values, 2 and 7, show
                    // that neither pattern has overwritten the other.
                    EXPECT_EQ(p.piano_patterns.at("p").next_id, 2u);
                    EXPECT_EQ(p.flute_patterns.at("p").next_id, 7u);
                }),
        rejects("a pattern given as a string", test::minimal_project().with("piano_patterns", "{\"p\":\"x\"}"),
                ErrorKind::InvalidType, "struct NoteClip"),
    });
}

// A project may also be an array of its values in declaration order. The last required member,
// active_pattern_id, is the 13th, so 13 elements is the shortest form, and the members at places 7
// to 12 must be written out although the object form may omit them. Too few elements give
// InvalidLength with the number found; too many give TrailingCharacters, since the array should
// have closed at that point.
TEST(ProjectReader, ProjectArrayForm) {
    // The values of all twenty members in declaration order.
    const Obj full = test::minimal_project();
    // Six values for name, bpm, tracks, clips and the piano and darbuka maps. On their own they
    // make the row that reports length 6.
    const std::string req = "\"P\",120,[],[],{},{}";
    // Six values for members that have defaults: four pattern maps, the audio pool and the import
    // instrument. Together with req that is 12, exactly one short of the shortest valid array, and
    // appending "a" makes 13.
    const std::string opt = "{},{},{},{},[],\"Piano\"";
    run_cases({
        accepts("13 elements: the last seven take their defaults", "[" + req + "," + opt + ",\"a\"]",
                [](const Project& p) {
                    // If the reader were off by one place, "a" would land in a neighbouring member
                    // or fail by type, so this line and the next check the alignment of the last
                    // two elements.
                    EXPECT_EQ(p.active_pattern_id, "a");
                    EXPECT_EQ(p.default_midi_import_instrument, "Piano");
                    // The seven members behind the 13th take the same defaults as in the object
                    // form. That holds only for a missing tail: a null written at the place of a
                    // defaulted member is InvalidType.
                    EXPECT_FALSE(p.darbuka_settings || p.global_fx);
                    EXPECT_EQ(p.next_track_id, 0u);
                }),
        accepts("all 20 elements", "[" + req + "," + opt + ",\"a\",null,{},null,[],\"c\",3,4]",
                [](const Project& p) {
                    // The last three elements are told apart by their values: "c", then 3, then 4.
                    EXPECT_EQ(p.active_ai_chat_id, "c");
                    EXPECT_EQ(p.next_clip_id, 3u);
                    EXPECT_EQ(p.next_track_id, 4u);
                }),
        rejects("12 elements", "[" + req + "," + opt + "]", ErrorKind::InvalidLength,
                "invalid length 12, expected struct Project with 20 elements"),
        rejects("6 elements", "[" + req + "]", ErrorKind::InvalidLength, "invalid length 6"),
        rejects("21 elements", "[" + req + "," + opt + ",\"a\",null,{},null,[],\"c\",3,4,5]",
                ErrorKind::TrailingCharacters),
        rejects("null where a defaulted member stands", "[" + req + ",null,{},{},{},[],\"Piano\",\"a\"]",
                ErrorKind::InvalidType),
    });
}

// Rules for tracks and playlist clips. A track has nine required members and six with defaults, so
// its array form takes 9 to 15 values; a clip has six, all required. The rows also fix how variant
// names, colours and out-of-range numbers are handled.
TEST(ProjectReader, ArrangementRecords) {
    // The Obj is const, so with(), without() and plus() must return changed copies, and each row
    // starts from the same track.
    const Obj t = test::track();
    // Rows that call array() add members in declaration order, because only position gives the
    // values their meaning there. A variant without content may be written as "Piano" or
    // {"Piano":null}, but Studio needs the name of a kind inside, so bare or with null it is
    // InvalidType. A colour is exactly three whole numbers from 0 to 255. A volume of 1e39 fits a
    // double but not a float and becomes FLT_MAX, whereas the tempo with the same text becomes
    // 400.
    run_cases({
        accepts("track with only its required members", test::with_track(t), [](const Project& p) {
            const PlaylistTrack& tr = first_track(p);
            // From here down to the empty studio_params, the lines check the defaults of the six
            // members the document leaves out.
            EXPECT_EQ(tr.play_style, PlayStyle::Loop);
            EXPECT_EQ(tr.start_sync, StartSync::FollowToolbar);
            EXPECT_EQ(tr.height_scale, 1.0f);
            EXPECT_FALSE(tr.active_fx || tr.studio_preset);
            EXPECT_TRUE(tr.studio_params.empty());
            // The remaining values do come from the document. They show that applying defaults has
            // not disturbed the members that were given.
            EXPECT_EQ(tr.volume, 0.5f);
            EXPECT_TRUE(tr.solo);
            // The extra parentheses are needed: the preprocessor does not treat braces as
            // grouping, so the commas inside ColorRgb{1, 2, 3} would otherwise split it into
            // several macro arguments.
            EXPECT_EQ(tr.color_rgb, (ColorRgb{1, 2, 3}));
        }),
        accepts("track with every member",
                test::with_track(t.with("play_style", "\"PlayOnce\"").with("start_sync", R"({"BarsOnly":null})")
                                     .with("height_scale", "2").with("active_fx", test::fx())
                                     .with("studio_params", R"({"cut":1,"res":0.5,"cut":2})")
                                     .with("studio_preset", "\"Warm\"")),
                [](const Project& p) {
                    const PlaylistTrack& tr = first_track(p);
                    // play_style was given as a plain string and start_sync as an object holding
                    // null, so one row covers both spellings of a variant without content.
                    EXPECT_EQ(tr.play_style, PlayStyle::PlayOnce);
                    EXPECT_EQ(tr.start_sync, StartSync::BarsOnly);
                    EXPECT_EQ(tr.height_scale, 2.0f);
                    // Asserted, not expected, because the next line dereferences the optional.
                    ASSERT_TRUE(tr.active_fx);
                    EXPECT_EQ(tr.active_fx->name, "Echo");
                    // The document holds three entries, cut, res and cut again, and two are left
                    // because studio_params is a map.
                    EXPECT_EQ(tr.studio_params.size(), 2u);
                    EXPECT_EQ(tr.studio_params.at("cut"), 2.0f);  // later member wins
                    // Comparing an optional with a plain value is false when the optional is
                    // empty, so this needs no separate test for presence.
                    EXPECT_EQ(tr.studio_preset, "Warm");
                }),
        accepts("active_fx and studio_preset null", test::with_track(t.with("active_fx", "null").with("studio_preset", "null"))),
        accepts("track as 9 values", test::with_track(t.array()), [](const Project& p) {
            // The nine values end before height_scale, so a name taken from the first place and a
            // scale of 1.0 from the default prove both ends of the short form.
            EXPECT_EQ(first_track(p).name, "T");
            EXPECT_EQ(first_track(p).height_scale, 1.0f);
        }),
        accepts("track as 12 values",
                test::with_track(t.with("play_style", "\"PlayOnce\"").with("start_sync", "\"BarsOnly\"")
                                     .with("height_scale", "0.7").array()),
                [](const Project& p) { EXPECT_EQ(first_track(p).height_scale, 0.7f); }),
        accepts("track as 15 values",
                test::with_track(t.with("play_style", "\"Loop\"").with("start_sync", "\"BarsOnly\"")
                                     .with("height_scale", "1.4").with("active_fx", "null")
                                     .with("studio_params", "{}").with("studio_preset", "\"x\"").array())),
        rejects("track as 8 values", test::with_track(t.array(8)), ErrorKind::InvalidLength,
                "invalid length 8, expected struct PlaylistTrack with 15 elements"),
        rejects("track as 16 values",
                test::with_track(t.with("play_style", "\"Loop\"").with("start_sync", "\"BarsOnly\"")
                                     .with("height_scale", "1.4").with("active_fx", "null")
                                     .with("studio_params", "{}").with("studio_preset", "null").with("x", "1").array()),
                ErrorKind::TrailingCharacters),
        rejects("track without color", test::with_track(t.without("color_rgb")), ErrorKind::MissingField, "`color_rgb`"),
        rejects("track without id and color names id", test::with_track(t.without("color_rgb").without("id")),
                ErrorKind::MissingField, "`id`"),
        rejects("track id twice", test::with_track(t.plus("id", "1")), ErrorKind::DuplicateField),
        rejects("track as a string", test::with_track("\"t\""), ErrorKind::InvalidType, "struct PlaylistTrack"),
        rejects("height_scale null", test::with_track(t.with("height_scale", "null")), ErrorKind::InvalidType),
        rejects("studio_params null", test::with_track(t.with("studio_params", "null")), ErrorKind::InvalidType, "a map"),
        rejects("studio_params value null", test::with_track(t.with("studio_params", R"({"a":null})")), ErrorKind::InvalidType),
        accepts("volume beyond f32 becomes the largest float", test::with_track(t.with("volume", "1e39")),
                [](const Project& p) { EXPECT_EQ(first_track(p).volume, FLT_MAX); }),
        // track_type forms
        accepts("Studio Sazra", test::with_track(t.with("track_type", R"({"Studio":"Sazra"})")),
                [](const Project& p) { EXPECT_EQ(first_track(p).track_type, TrackInstrument::studio(StudioKind::Sazra)); }),
        accepts("Studio ZororuExo as an object", test::with_track(t.with("track_type", R"({"Studio":{"ZororuExo":null}})")),
                [](const Project& p) { EXPECT_EQ(first_track(p).track_type.code(), 7); }),
        accepts("Piano as an object", test::with_track(t.with("track_type", R"({"Piano":null})")),
                [](const Project& p) { EXPECT_EQ(first_track(p).track_type, TrackInstrument::piano()); }),
        accepts("Audio", test::with_track(t.with("track_type", "\"Audio\"")),
                [](const Project& p) { EXPECT_EQ(first_track(p).track_type, TrackInstrument::audio()); }),
        rejects("Studio bare", test::with_track(t.with("track_type", "\"Studio\"")), ErrorKind::InvalidType),
        rejects("Studio null", test::with_track(t.with("track_type", R"({"Studio":null})")), ErrorKind::InvalidType),
        rejects("Piano holding 0", test::with_track(t.with("track_type", R"({"Piano":0})")), ErrorKind::InvalidType),
        rejects("piano in lower case", test::with_track(t.with("track_type", "\"piano\"")), ErrorKind::UnknownVariant,
                "`Piano`, `Darbuka`, `Solar42`, `Clarinet`, `Flute`, `Audio`, `Studio`"),
        rejects("a kind by display name", test::with_track(t.with("track_type", R"({"Studio":"Zororu Exo"})")),
                ErrorKind::UnknownVariant, "`Riffer`"),
        rejects("a second member in the variant object",
                test::with_track(t.with("track_type", R"({"Piano":null,"Flute":null})")), ErrorKind::InvalidType),
        rejects("an empty variant object", test::with_track(t.with("track_type", "{}")), ErrorKind::InvalidType),
        rejects("a number for the kind", test::with_track(t.with("track_type", "13")), ErrorKind::InvalidType),
        rejects("loop in lower case", test::with_track(t.with("play_style", "\"loop\"")), ErrorKind::UnknownVariant),
        rejects("Loop holding 0", test::with_track(t.with("play_style", R"({"Loop":0})")), ErrorKind::InvalidType),
        // colour
        accepts("colour 0 128 255", test::with_track(t.with("color_rgb", "[0,128,255]")),
                [](const Project& p) { EXPECT_EQ(first_track(p).color_rgb, (ColorRgb{0, 128, 255})); }),
        rejects("colour 256", test::with_track(t.with("color_rgb", "[0,128,256]")), ErrorKind::InvalidValue),
        rejects("colour of two", test::with_track(t.with("color_rgb", "[0,128]")), ErrorKind::InvalidLength,
                "invalid length 2, expected an array of length 3"),
        rejects("colour of four", test::with_track(t.with("color_rgb", "[0,1,2,3]")), ErrorKind::TrailingCharacters),
        rejects("colour 1.0", test::with_track(t.with("color_rgb", "[1.0,1,2]")), ErrorKind::InvalidType),
        rejects("colour as an object", test::with_track(t.with("color_rgb", R"({"r":1})")), ErrorKind::InvalidType),
        // clips
        accepts("clip object", test::with_clip(test::clip())),
        accepts("clip as 6 values", test::with_clip(test::clip().array()),
                [](const Project& p) { EXPECT_EQ(p.clips.at(0).duration_tick, 1920u); }),
        rejects("clip as 5 values", test::with_clip(test::clip().array(5)), ErrorKind::InvalidLength,
                "expected struct PlaylistClip with 6 elements"),
        rejects("clip as 7 values", test::with_clip(test::clip().with("x", "1").array()), ErrorKind::TrailingCharacters),
        accepts("start_tick 4294967295", test::with_clip(test::clip().with("start_tick", "4294967295"))),
        rejects("start_tick 4294967296", test::with_clip(test::clip().with("start_tick", "4294967296")), ErrorKind::InvalidValue),
        rejects("start_tick 1.5", test::with_clip(test::clip().with("start_tick", "1.5")), ErrorKind::InvalidType),
        rejects("clip without is_muted", test::with_clip(test::clip().without("is_muted")), ErrorKind::MissingField),
    });
}

// Rules for the contents of patterns: notes, the clips that hold them, darbuka hits and their
// patterns. In these records every member the rows remove is missed, and the array forms have one
// valid length each: 6 for a note, 3 for a note clip, 4 for a hit and 6 for a darbuka pattern.
TEST(ProjectReader, PatternRecords) {
    const Obj n = test::note();
    const Obj h = test::hit();
    // The numbers are checked against the width of their field, not against musical sense:
    // velocity 255 is accepted although MIDI ends at 127, and 256 is InvalidValue because it does
    // not fit 8 bits. A fraction is refused even when it is whole, so 100.0 is InvalidType.
    // Reading leaves such values as they are, and code that plays notes cannot count on a smaller
    // range.
    run_cases({
        accepts("note object", test::with_note(n), [](const Project& p) {
            // Looked up by the key under which the helper stores its note clip, so a change of
            // that key in the helper breaks this line with an exception, not with a wrong value.
            const Note& note = p.piano_patterns.at("pat_piano_1").notes.at(0);
            EXPECT_EQ(note.pitch, 60);
            EXPECT_EQ(note.duration_tick, 480u);
        }),
        accepts("note as 6 values", test::with_note(n.array())),
        accepts("note with an unknown nested member", test::with_note(n.with("extra", R"({"a":[1,{"b":[]}]})"))),
        accepts("notes kept in stored order",
                test::with_note_clip(test::note_clip("[" + n.with("id", "9").text() + "," + n.with("id", "3").text() + "]")),
                [](const Project& p) {
                    // The ids are written as 9 and then 3. A reader that sorted notes by id would
                    // return them the other way round.
                    const auto& notes = p.piano_patterns.at("pat_piano_1").notes;
                    // Must hold before the list is indexed below, since operator[] does not check
                    // its range.
                    ASSERT_EQ(notes.size(), 2u);
                    EXPECT_EQ(notes[0].id, 9u);
                    EXPECT_EQ(notes[1].id, 3u);
                }),
        rejects("note as 5 values", test::with_note(n.array(5)), ErrorKind::InvalidLength),
        rejects("note as 2 values", test::with_note(n.array(2)), ErrorKind::InvalidLength,
                "invalid length 2, expected struct Note with 6 elements"),
        rejects("note as 7 values", test::with_note(n.with("x", "1").array()), ErrorKind::TrailingCharacters),
        rejects("note without selected", test::with_note(n.without("selected")), ErrorKind::MissingField, "`selected`"),
        accepts("velocity 255", test::with_note(n.with("velocity", "255"))),
        rejects("velocity 256", test::with_note(n.with("velocity", "256")), ErrorKind::InvalidValue, "u8"),
        rejects("velocity -1", test::with_note(n.with("velocity", "-1")), ErrorKind::InvalidValue),
        rejects("velocity 100.0", test::with_note(n.with("velocity", "100.0")), ErrorKind::InvalidType),
        rejects("pitch 256", test::with_note(n.with("pitch", "256")), ErrorKind::InvalidValue),
        rejects("notes null", test::with_note_clip(test::note_clip("null")), ErrorKind::InvalidType, "a sequence"),
        accepts("clip as 3 values", test::with_note_clip(test::note_clip().array())),
        rejects("clip as 2 values", test::with_note_clip(test::note_clip().array(2)), ErrorKind::InvalidLength,
                "struct NoteClip with 3 elements"),
        rejects("clip as 4 values", test::with_note_clip(test::note_clip().with("x", "1").array()),
                ErrorKind::TrailingCharacters),
        accepts("darbuka pattern with a hit", test::with_hit(h), [](const Project& p) {
            // The key in the map is pat_darbuka_1 while the pattern's own id is pat_maqsum.
            // Neither is derived from the other, so code that follows a reference must know which
            // of the two it was given.
            const DarbukaPattern& d = p.darbuka_patterns.at("pat_darbuka_1");
            EXPECT_EQ(d.id, "pat_maqsum");  // its own id stays apart from the key
            EXPECT_EQ(d.darbuka_type, DarbukaType::ClayCeramic);
            // The stroke is stored by name, one of five, with matching case; the number 2 in its
            // place is InvalidType and "tek" is UnknownVariant.
            EXPECT_EQ(d.hits.at(0).stroke, DarbukaStroke::Tek);
        }),
        accepts("stroke as an object", test::with_hit(h.with("stroke", R"({"Tek":null})"))),
        accepts("hit as 4 values", test::with_hit(h.array())),
        rejects("hit as 3 values", test::with_hit(h.array(3)), ErrorKind::InvalidLength, "struct DarbukaHitEvent with 4 elements"),
        rejects("stroke holding 1", test::with_hit(h.with("stroke", R"({"Tek":1})")), ErrorKind::InvalidType),
        rejects("stroke in lower case", test::with_hit(h.with("stroke", "\"tek\"")), ErrorKind::UnknownVariant,
                "`Doum`, `Tek`, `Ka`, `Slap`, `Roll`"),
        rejects("stroke as a number", test::with_hit(h.with("stroke", "2")), ErrorKind::InvalidType),
        rejects("tick 1.5", test::with_hit(h.with("tick", "1.5")), ErrorKind::InvalidType),
        rejects("hit id twice", test::with_hit(h.plus("id", "1")), ErrorKind::DuplicateField),
        rejects("darbuka type unknown", test::with_darbuka_pattern(test::darbuka_pattern().with("darbuka_type", "\"Clay\"")),
                ErrorKind::UnknownVariant, "`EgyptianCastAluminum`"),
        accepts("darbuka pattern as 6 values", test::with_darbuka_pattern(test::darbuka_pattern().array())),
        rejects("darbuka pattern as 5 values", test::with_darbuka_pattern(test::darbuka_pattern().array(5)),
                ErrorKind::InvalidLength, "struct DarbukaPattern with 6 elements"),
    });
}

// Rules for audio samples and the darbuka sound settings. Of a sample's eleven members only the
// last, waveform_peaks, may be left out, so its array form has 10 or 11 values. The settings need
// all eight members, and the envelopes and the anti_machine_gun record inside them need all four
// of theirs.
TEST(ProjectReader, AudioPoolAndDarbukaSettings) {
    const Obj s = test::sample();
    const Obj d = test::darbuka_settings();
    // Whole-number members such as sample_rate refuse 44100.0, but a float member takes an
    // integer, so a duration written as 4 is read as 4.0. Leaving out the peaks and writing null
    // for them are different things: the first gives an empty list, the second is InvalidType.
    run_cases({
        accepts("sample object", test::with_sample(s), [](const Project& p) {
            const AudioSampleItem& a = p.audio_pool.at(0);
            // Bit depth, colour and peaks are of three different shapes, a number, a fixed array
            // and a list, which makes this one row cover each way a sample's members are read.
            EXPECT_EQ(a.bit_depth, 24);
            EXPECT_EQ(a.color_rgb, (ColorRgb{9, 8, 7}));
            // 0.5 and 1.0 are exact in binary, so comparing the vectors for equality is sound.
            EXPECT_EQ(a.waveform_peaks, (std::vector<float>{0.5f, 1.0f}));
        }),
        accepts("sample without peaks", test::with_sample(s.without("waveform_peaks")),
                [](const Project& p) { EXPECT_TRUE(p.audio_pool.at(0).waveform_peaks.empty()); }),
        accepts("sample as 10 values", test::with_sample(s.array(10))),
        accepts("sample as 11 values", test::with_sample(s.array())),
        rejects("sample as 9 values", test::with_sample(s.array(9)), ErrorKind::InvalidLength,
                "invalid length 9, expected struct AudioSampleItem with 11 elements"),
        rejects("sample as 12 values", test::with_sample(s.with("x", "1").array()), ErrorKind::TrailingCharacters),
        rejects("peaks null", test::with_sample(s.with("waveform_peaks", "null")), ErrorKind::InvalidType),
        rejects("a null peak", test::with_sample(s.with("waveform_peaks", "[0.5,null]")), ErrorKind::InvalidType),
        rejects("sample without order_idx", test::with_sample(s.without("order_idx")), ErrorKind::MissingField, "`order_idx`"),
        accepts("channels 65535", test::with_sample(s.with("channels", "65535"))),
        rejects("channels 65536", test::with_sample(s.with("channels", "65536")), ErrorKind::InvalidValue, "u16"),
        rejects("sample_rate 44100.0", test::with_sample(s.with("sample_rate", "44100.0")), ErrorKind::InvalidType),
        accepts("duration as the integer 4", test::with_sample(s.with("duration_secs", "4")),
                [](const Project& p) { EXPECT_EQ(p.audio_pool.at(0).duration_secs, 4.0f); }),
        rejects("sample as null", test::with_sample("null"), ErrorKind::InvalidType, "struct AudioSampleItem"),
        accepts("darbuka settings", test::with_settings(d), [](const Project& p) {
            // When the settings are absent, this leaves the check before the arrows below follow
            // an empty optional.
            ASSERT_TRUE(p.darbuka_settings);
            EXPECT_EQ(p.darbuka_settings->doum_env.decay_ms, 320.0f);
            EXPECT_EQ(p.darbuka_settings->punch_comp, 0.25f);
        }),
        accepts("envelope as four numbers",
                test::with_settings(d.with("tek_env", "[0,320,0.15,220]")),
                [](const Project& p) {
                    // An envelope as an array is filled by place: 0, 320, 0.15 and 220 go to its
                    // members in declaration order, and the braces list them in that same order.
                    // Reordering the struct would change the meaning of stored arrays.
                    EXPECT_EQ(p.darbuka_settings->tek_env, (StrokeEnvelope{0.0f, 320.0f, 0.15f, 220.0f}));
                }),
        accepts("settings as 8 values", test::with_settings(d.array())),
        rejects("settings as 7 values", test::with_settings(d.array(7)), ErrorKind::InvalidLength,
                "struct DarbukaAudioSettings with 8 elements"),
        rejects("settings without punch_comp", test::with_settings(d.without("punch_comp")), ErrorKind::MissingField),
        rejects("envelope without release", test::with_settings(d.with("tek_env", test::envelope().without("release_ms"))),
                ErrorKind::MissingField, "`release_ms`"),
        accepts("envelope with an unknown member", test::with_settings(d.with("tek_env", test::envelope().with("x", "[]")))),
        rejects("envelope as 3 values", test::with_settings(d.with("tek_env", "[0,1,2]")), ErrorKind::InvalidLength,
                "struct StrokeEnvelope with 4 elements"),
        rejects("envelope as 5 values", test::with_settings(d.with("tek_env", "[0,1,2,3,4]")), ErrorKind::TrailingCharacters),
        rejects("enabled as 1", test::with_settings(d.with("anti_machine_gun", test::anti_machine_gun().with("enabled", "1"))),
                ErrorKind::InvalidType),
        rejects("anti machine gun as 3 values", test::with_settings(d.with("anti_machine_gun", "[true,1,2]")),
                ErrorKind::InvalidLength, "struct AntiMachineGunConfig with 4 elements"),
        rejects("settings as a string", test::with_settings("\"x\""), ErrorKind::InvalidType, "struct DarbukaAudioSettings"),
    });
}

// Rules for an effect record, tried mostly through the project's global_fx. Six of its seventeen
// members are required and eleven have defaults, so an array may hold 6 to 17 values, and whatever
// lies behind its end is filled with defaults.
TEST(ProjectReader, EffectRecords) {
    // Holds only the six required members, which is why f.array() is the shortest valid array and
    // f.array(5) is one too short.
    const Obj f = test::fx();
    // Shared by the object row and the array row, which must fill in the same values. Eight of
    // these eleven defaults are not zero, so a reader that merely zeroed the missing members would
    // fail here. A change of a default alters how stored projects that omit the member are read.
    auto defaults = [](const TrackFxInstance& fx) {
        EXPECT_EQ(fx.pitch_semitones, 0.0f);
        EXPECT_EQ(fx.pitch_fine_cents, 0.0f);
        EXPECT_EQ(fx.cutoff_hz, 2500.0f);
        EXPECT_EQ(fx.resonance, 1.0f);
        EXPECT_EQ(fx.filter_type, 0);
        EXPECT_EQ(fx.feedback, 0.45f);
        EXPECT_EQ(fx.drive, 0.25f);
        EXPECT_EQ(fx.bit_depth, 16.0f);
        EXPECT_EQ(fx.rate_hz, 1.2f);
        EXPECT_EQ(fx.room_size, 0.7f);
        EXPECT_EQ(fx.brake_speed, 1.0f);
    };
    // The last eleven values count up from 1, so each shows its own place: filter_type is the
    // fifth of the defaulted members and must read 5, and brake_speed, the last, must read 11. The
    // row with eighteen values cuts off the closing bracket and appends ",12]".
    const std::string all17 = "[\"E\",\"D\",\"1/4\",0.5,0.8,true,1,2,3,4,5,6,7,8,9,10,11]";
    // Two of the checks capture the local lambda defaults by reference. That holds because
    // run_cases calls every check before it returns, while the lambda is still in scope; rows kept
    // for later use would need a copy.
    run_cases({
        accepts("six required members", test::with_global_fx(f), [&](const Project& p) {
            // Stops the check here if no effect was read, since the lines below dereference it.
            ASSERT_TRUE(p.global_fx);
            EXPECT_EQ(p.global_fx->depth, 0.5f);
            EXPECT_TRUE(p.global_fx->is_active);
            // Comes after the given members, so that one row proves both that depth and is_active
            // were taken from the document and that the other members were filled in.
            defaults(*p.global_fx);
        }),
        accepts("six values", test::with_global_fx(f.array()), [&](const Project& p) { defaults(*p.global_fx); }),
        accepts("eight values", test::with_global_fx("[\"E\",\"D\",\"1/4\",0.5,0.8,true,3,25]"), [](const Project& p) {
            // Of the eight values, the seventh and eighth go to the first two defaulted members.
            // The ninth, cutoff_hz, is missing and falls back to 2500, so defaults may start in
            // the middle of the record.
            EXPECT_EQ(p.global_fx->pitch_semitones, 3.0f);
            EXPECT_EQ(p.global_fx->pitch_fine_cents, 25.0f);
            EXPECT_EQ(p.global_fx->cutoff_hz, 2500.0f);
        }),
        accepts("seventeen values", test::with_global_fx(all17), [](const Project& p) {
            // Together with the 11 below, this shows that no value slipped by a place. The reader
            // limits filter_type only to 8 bits: 7 is accepted as it stands, 256 is InvalidValue.
            EXPECT_EQ(p.global_fx->filter_type, 5);
            EXPECT_EQ(p.global_fx->brake_speed, 11.0f);
        }),
        rejects("five values", test::with_global_fx(f.array(5)), ErrorKind::InvalidLength,
                "invalid length 5, expected struct TrackFxInstance with 17 elements"),
        rejects("eighteen values", test::with_global_fx(all17.substr(0, all17.size() - 1) + ",12]"),
                ErrorKind::TrailingCharacters),
        rejects("without is_active", test::with_global_fx(f.without("is_active")), ErrorKind::MissingField, "`is_active`"),
        rejects("depth twice", test::with_global_fx(f.plus("depth", "0.5")), ErrorKind::DuplicateField, "`depth`"),
        rejects("cutoff null", test::with_global_fx(f.with("cutoff_hz", "null")), ErrorKind::InvalidType),
        accepts("cutoff 1200", test::with_global_fx(f.with("cutoff_hz", "1200")),
                [](const Project& p) { EXPECT_EQ(p.global_fx->cutoff_hz, 1200.0f); }),
        accepts("filter type 7", test::with_global_fx(f.with("filter_type", "7")),
                [](const Project& p) { EXPECT_EQ(p.global_fx->filter_type, 7); }),
        rejects("filter type 256", test::with_global_fx(f.with("filter_type", "256")), ErrorKind::InvalidValue),
        rejects("filter type -1", test::with_global_fx(f.with("filter_type", "-1")), ErrorKind::InvalidValue),
        rejects("filter type 2.5", test::with_global_fx(f.with("filter_type", "2.5")), ErrorKind::InvalidType),
        rejects("is_active 1", test::with_global_fx(f.with("is_active", "1")), ErrorKind::InvalidType),
        accepts("unknown member skipped", test::with_global_fx(f.with("wet", "{\"a\":[]}"))),
        accepts("fx pattern id twice keeps the later",
                test::minimal_project().with("fx_patterns", "{\"x\":" + f.with("name", "\"A\"").text() + ",\"x\":" +
                                                                f.with("name", "\"B\"").text() + "}"),
                [](const Project& p) {
                    // fx_patterns follows the same rule as the piano map: a repeated id is not an
                    // error and the later effect stays.
                    ASSERT_EQ(p.fx_patterns.size(), 1u);
                    EXPECT_EQ(p.fx_patterns.at("x").name, "B");
                }),
        rejects("fx as a number", test::with_global_fx("1"), ErrorKind::InvalidType, "struct TrackFxInstance"),
    });
}

// Rules for chat sessions, their messages and the questions a message may carry. A message has
// four required members of nine, a clarification three of five, and a session needs all four of
// its own; the array forms follow from these counts.
TEST(ProjectReader, ChatRecords) {
    const Obj m = test::message();
    const Obj c = test::clarification();
    // The first fault met while reading decides the kind: a repeated key is DuplicateField even if
    // both values are equal. A key that differs only in case is unknown, so "Text" is skipped
    // together with its nested value and the message then fails for want of `text`. Chats form a
    // list, not a map, so two with the same id are both kept.
    run_cases({
        accepts("message with its four required members", test::with_message(m), [](const Project& p) {
            const ChatMessage& msg = p.ai_chats.at(0).messages.at(0);
            // Four members are optionals, for which a missing key and null mean the same.
            // is_reverted is a plain bool: missing means false, but null is InvalidType.
            EXPECT_FALSE(msg.action || msg.tokens_used || msg.clarification || msg.project_snapshot);
            EXPECT_FALSE(msg.is_reverted);
        }),
        accepts("four optional members null",
                test::with_message(m.with("action", "null").with("tokens_used", "null").with("clarification", "null")
                                       .with("project_snapshot", "null"))),
        accepts("message as 4 values", test::with_message(m.array())),
        accepts("message as 9 values",
                test::with_message(m.with("action", "\"ClearAllTracks\"").with("tokens_used", "7")
                                       .with("clarification", c).with("project_snapshot", R"("{\"name\":\"x\"}")")
                                       .with("is_reverted", "true").array()),
                [](const Project& p) {
                    const ChatMessage& msg = p.ai_chats.at(0).messages.at(0);
                    EXPECT_EQ(msg.tokens_used, 7u);
                    // The snapshot is a JSON text stored inside a JSON string. Reading the message
                    // removes one layer of escapes and goes no further, as shown by this content,
                    // which has only a name and would not pass as a project.
                    EXPECT_EQ(msg.project_snapshot, "{\"name\":\"x\"}");
                    EXPECT_TRUE(msg.is_reverted);
                    // Needed before the arrow below, because a message may come without a
                    // clarification.
                    ASSERT_TRUE(msg.clarification);
                    EXPECT_EQ(msg.clarification->options.size(), 2u);
                }),
        rejects("message as 3 values", test::with_message(m.array(3)), ErrorKind::InvalidLength,
                "struct ChatMessage with 9 elements"),
        rejects("message as 10 values",
                test::with_message(m.with("action", "null").with("tokens_used", "null").with("clarification", "null")
                                       .with("project_snapshot", "null").with("is_reverted", "false").with("x", "1").array()),
                ErrorKind::TrailingCharacters),
        accepts("tokens 4294967295", test::with_message(m.with("tokens_used", "4294967295"))),
        rejects("tokens 4294967296", test::with_message(m.with("tokens_used", "4294967296")), ErrorKind::InvalidValue),
        rejects("tokens -1", test::with_message(m.with("tokens_used", "-1")), ErrorKind::InvalidValue),
        rejects("tokens 1.5", test::with_message(m.with("tokens_used", "1.5")), ErrorKind::InvalidType),
        rejects("is_reverted null", test::with_message(m.with("is_reverted", "null")), ErrorKind::InvalidType),
        rejects("Text for text", test::with_message(m.without("text").with("Text", "{\"a\":[1]}")),
                ErrorKind::MissingField, "`text`"),
        rejects("the same key twice with equal values", test::with_message(m.plus("text", "\"hi\"")),
                ErrorKind::DuplicateField),
        rejects("message null", test::with_session(test::session("[null]")), ErrorKind::InvalidType, "struct ChatMessage"),
        accepts("clarification as 3 values", test::with_message(m.with("clarification", c.array())),
                [](const Project& p) {
                    // A reference to the question inside p, which spares a copy. The dereference
                    // relies on the row having supplied one.
                    const AiClarification& q = *p.ai_chats.at(0).messages.at(0).clarification;
                    // The array stops after the three required values, so the chosen options start
                    // empty and the question counts as unanswered.
                    EXPECT_TRUE(q.selected.empty());
                    EXPECT_FALSE(q.answered);
                }),
        rejects("clarification as 6 values",
                test::with_message(m.with("clarification", c.with("selected", "[]").with("answered", "true")
                                                               .with("x", "1").array())),
                ErrorKind::TrailingCharacters),
        rejects("clarification as 2 values", test::with_message(m.with("clarification", c.array(2))),
                ErrorKind::InvalidLength, "struct AiClarification with 5 elements"),
        rejects("selected null", test::with_message(m.with("clarification", c.with("selected", "null"))),
                ErrorKind::InvalidType),
        accepts("session as 4 values", test::with_session(test::session().array())),
        rejects("session as 3 values", test::with_session(test::session().array(3)), ErrorKind::InvalidLength,
                "struct ChatSession with 4 elements"),
        rejects("session title null", test::with_session(test::session().with("title", "null")), ErrorKind::InvalidType),
        accepts("two chats with the same id", test::minimal_project().with(
                    "ai_chats", "[" + test::session().text() + "," + test::session().text() + "]"),
                [](const Project& p) { EXPECT_EQ(p.ai_chats.size(), 2u); }),
    });
}

// Rules for the edit commands a message can carry. A command is a variant: either a bare name, for
// one without content, or an object with exactly one key whose value is the content. That content
// may itself be an object or an array of values, and Batch holds a list of further commands.
TEST(ProjectReader, EditCommands) {
    // Kept as text because the rows paste it between pieces of raw JSON.
    const std::string fx6 = test::fx();
    // Zero keys or two keys in the outer object are InvalidType, since the single key selects the
    // command. Inside the content the usual record rules return: unknown keys are skipped,
    // repeated ones fail, and a missing one is named. A note in AddPianoNotes is a tuple of
    // exactly four numbers, so three give InvalidLength, five give TrailingCharacters, and the
    // object form is refused.
    run_cases({
        accepts("ClearAllTracks as a string", test::with_action("\"ClearAllTracks\""),
                [](const Project& p) { EXPECT_TRUE(first_action(p).is<DawAction::ClearAllTracks>()); }),
        accepts("ClearAllTracks holding null", test::with_action(R"({"ClearAllTracks":null})")),
        rejects("ClearAllTracks holding false", test::with_action(R"({"ClearAllTracks":false})"), ErrorKind::InvalidType),
        rejects("SetBpm bare", test::with_action("\"SetBpm\""), ErrorKind::InvalidType),
        accepts("SetBpm 120", test::with_action(R"({"SetBpm":120})"),
                [](const Project& p) { EXPECT_EQ(first_action(p).get_if<DawAction::SetBpm>()->bpm, 120.0f); }),
        rejects("SetBpm as a string", test::with_action(R"({"SetBpm":"120"})"), ErrorKind::InvalidType),
        rejects("SetBpm null", test::with_action(R"({"SetBpm":null})"), ErrorKind::InvalidType),
        rejects("two variant keys", test::with_action(R"({"SetBpm":120,"ClearAllTracks":null})"), ErrorKind::InvalidType),
        rejects("empty object", test::with_action("{}"), ErrorKind::InvalidType),
        rejects("lower case name", test::with_action("\"clearalltracks\""), ErrorKind::UnknownVariant),
        rejects("lower case name in an object", test::with_action(R"({"setbpm":1})"), ErrorKind::UnknownVariant),
        rejects("a number", test::with_action("3"), ErrorKind::InvalidType),
        accepts("AddTrack without volume and pan",
                test::with_action(R"({"AddTrack":{"name":"B","studio":"Fluxa","track_type":"studio"}})"),
                [](const Project& p) {
                    // get_if gives a null pointer when another command is held, so the pointer is
                    // asserted before it is followed.
                    const auto* a = first_action(p).get_if<DawAction::AddTrack>();
                    ASSERT_NE(a, nullptr);
                    // Volume and pan stay empty when left out; no default value is put in, so
                    // whoever carries out the command can tell "not given" from 0.
                    EXPECT_FALSE(a->volume || a->pan);
                }),
        accepts("AddTrack with null volume and pan",
                test::with_action(R"({"AddTrack":{"name":"B","studio":"F","track_type":"s","volume":null,"pan":null}})")),
        accepts("AddTrack as 3 texts", test::with_action(R"({"AddTrack":["B","F","s"]})")),
        accepts("AddTrack as 5 values", test::with_action(R"({"AddTrack":["B","F","s",0.5,-1]})"),
                [](const Project& p) {
                    const auto* a = first_action(p).get_if<DawAction::AddTrack>();
                    // Both optional values sit at the end of the array, so it may have 3 to 5
                    // elements. The pan was written as the integer -1 and is read as a float.
                    EXPECT_EQ(a->volume, 0.5f);
                    EXPECT_EQ(a->pan, -1.0f);
                }),
        rejects("AddTrack as 2 values", test::with_action(R"({"AddTrack":["B","F"]})"), ErrorKind::InvalidLength,
                "struct variant DawAction::AddTrack with 5 elements"),
        rejects("AddTrack as 6 values", test::with_action(R"({"AddTrack":["B","F","s",1,1,1]})"),
                ErrorKind::TrailingCharacters),
        rejects("AddTrack without track_type", test::with_action(R"({"AddTrack":{"name":"B","studio":"F"}})"),
                ErrorKind::MissingField, "`track_type`"),
        rejects("AddTrack as a string content", test::with_action(R"({"AddTrack":"B"})"), ErrorKind::InvalidType,
                "struct variant DawAction::AddTrack"),
        accepts("AddPianoNotes with an empty list", test::with_action(R"({"AddPianoNotes":{"name":"K","instrument":"p","notes":[]}})")),
        accepts("AddPianoNotes pitch 0", test::with_action(R"({"AddPianoNotes":["K","p",[[0,1,2,3]]]})")),
        rejects("note tuple of 3", test::with_action(R"({"AddPianoNotes":["K","p",[[60,0,480]]]})"), ErrorKind::InvalidLength),
        rejects("note tuple of 5", test::with_action(R"({"AddPianoNotes":["K","p",[[60,0,480,100,1]]]})"),
                ErrorKind::TrailingCharacters),
        rejects("note tuple as an object", test::with_action(R"({"AddPianoNotes":["K","p",[{"pitch":60}]]})"),
                ErrorKind::InvalidType),
        rejects("pitch 300", test::with_action(R"({"AddPianoNotes":["K","p",[[300,0,480,100]]]})"), ErrorKind::InvalidValue),
        rejects("start 1.5", test::with_action(R"({"AddPianoNotes":["K","p",[[60,1.5,480,100]]]})"), ErrorKind::InvalidType),
        rejects("velocity -1", test::with_action(R"({"AddPianoNotes":["K","p",[[60,0,480,-1]]]})"), ErrorKind::InvalidValue),
        accepts("AddDarbukaHits stroke 7", test::with_action(R"({"AddDarbukaHits":{"name":"D","hits":[[240,7,90]]}})"),
                [](const Project& p) {
                    // Strokes are plain numbers in this command, unlike the names used in stored
                    // patterns. The 7 is kept although only five stroke names exist, so the reader
                    // does not check the range, and code that turns the number into a stroke has
                    // to deal with values beyond them.
                    EXPECT_EQ(first_action(p).get_if<DawAction::AddDarbukaHits>()->hits.at(0).stroke, 7);
                }),
        accepts("AddFxClip with the six required fx members",
                test::with_action(R"({"AddFxClip":{"track_id":18446744073709551615,"start_tick":0,"duration_ticks":1920,"name":"E","fx":)" +
                                  fx6 + "}}"),
                [](const Project& p) {
                    const auto* a = first_action(p).get_if<DawAction::AddFxClip>();
                    // The largest 64-bit value must survive digit for digit. A double would round
                    // it to 18446744073709551616, so ids cannot be read by way of floating point.
                    EXPECT_EQ(a->track_id, 18446744073709551615u);
                    // An effect inside a command gets the same defaults as one stored in the
                    // project: the six given members leave the cutoff at 2500.
                    EXPECT_EQ(a->fx.cutoff_hz, 2500.0f);
                }),
        rejects("AddFxClip fx null", test::with_action(R"({"AddFxClip":[1,0,1920,"E",null]})"), ErrorKind::InvalidType),
        rejects("AddFxClip track -1", test::with_action(R"({"AddFxClip":[-1,0,1920,"E",)" + fx6 + "]}"),
                ErrorKind::InvalidValue),
        accepts("SetTrackFx as values", test::with_action(R"({"SetTrackFx":["B",)" + fx6 + "]}")),
        accepts("SetStudioParam value 1", test::with_action(R"({"SetStudioParam":["B","F","cut",1]})"),
                [](const Project& p) {
                    // The value was written as the integer 1, which a float member accepts.
                    EXPECT_EQ(first_action(p).get_if<DawAction::SetStudioParam>()->value, 1.0f);
                }),
        rejects("SetStudioParam without value", test::with_action(R"({"SetStudioParam":{"track_name":"B","studio":"F","param_name":"c"}})"),
                ErrorKind::MissingField, "`value`"),
        accepts("SetStudioParam with an extra key",
                test::with_action(R"({"SetStudioParam":{"track_name":"B","studio":"F","param_name":"c","value":2,"x":[{}]}})")),
        rejects("SetTrackVolume key twice", test::with_action(R"({"SetTrackVolume":{"track_name":"B","volume":1,"volume":1}})"),
                ErrorKind::DuplicateField),
        rejects("SetTrackPan as 3 values", test::with_action(R"({"SetTrackPan":["B",1,2]})"), ErrorKind::TrailingCharacters),
        accepts("SetStudioPreset", test::with_action(R"({"SetStudioPreset":["B","F","Init"]})")),
        accepts("Batch in a Batch",
                test::with_action(R"({"Batch":[{"Batch":["ClearAllTracks"]},{"Batch":[]},{"SetBpm":90}]})"),
                [](const Project& p) {
                    // The outer Batch holds three commands: a Batch with one command, an empty
                    // Batch and a tempo change.
                    const auto* b = first_action(p).get_if<DawAction::Batch>();
                    // Asserted first because the lines below index the list without a range check.
                    ASSERT_EQ(b->actions.size(), 3u);
                    const auto* inner = b->actions[0].get_if<DawAction::Batch>();
                    ASSERT_NE(inner, nullptr);
                    EXPECT_TRUE(inner->actions.at(0).is<DawAction::ClearAllTracks>());
                    // A Batch without commands is valid and stays in the list as an empty one; it
                    // is neither dropped nor refused.
                    EXPECT_TRUE(b->actions[1].get_if<DawAction::Batch>()->actions.empty());
                }),
        rejects("Batch holding an object", test::with_action(R"({"Batch":{}})"), ErrorKind::InvalidType),
        rejects("Batch with a trailing comma", test::with_action(R"({"Batch":["ClearAllTracks",]})"), ErrorKind::TrailingComma),
    });
}

// Batches nested in the one message of a project: the message object is level 5, each Batch
// takes two levels (its object and its array).
std::string nested_batches(int batches, const std::string& innermost) {
    // Each round adds one opening and one closing piece, so the brackets match for any count, and
    // a count of 0 yields the innermost command alone. With n Batches the deepest array is at
    // level 5 + 2n: 61 of them reach 5 + 122 = 127.
    std::string open, close;
    for (int i = 0; i < batches; ++i) {
        open += "{\"Batch\":[";
        close += "]}";
    }
    return test::with_action(open + innermost + close);
}

// Tests the limit from both sides with documents that differ only in the innermost command. If a
// level is added to or removed from the path that leads to a message, the count of 61 has to be
// worked out again.
TEST(ProjectReader, NestingLimitHoldsAt127Levels) {
    // 61 Batches around a string: the deepest array is level 127.
    EXPECT_TRUE(read_doc(nested_batches(61, "\"ClearAllTracks\"")).ok);
    // The same with the innermost command as an object: level 128.
    test::Outcome o = read_doc(nested_batches(61, R"({"ClearAllTracks":null})"));
    // The error means something only after a failed read, hence the assert before its kind is
    // compared.
    ASSERT_FALSE(o.ok);
    EXPECT_EQ(o.error.kind, ErrorKind::NestingLimit);
    // Far deeper input fails the same way, without exhausting the stack.
    o = read_doc(nested_batches(20000, "\"ClearAllTracks\""));
    // 20000 Batches would reach level 5 + 40000 = 40005, so a reader that descended the whole way
    // by recursion would need that many nested calls.
    ASSERT_FALSE(o.ok);
    EXPECT_EQ(o.error.kind, ErrorKind::NestingLimit);
}

// Writes two known projects and reads them back, in both layouts and from both a string and a
// file. Reader and writer must agree on every member that equality compares, so one added to only
// one side tends to show here, provided the rich project gives it a value other than its default.
TEST(ProjectReader, DemoAndRichProjectsReadBackFromBothLayouts) {
    // The braces copy both projects into a list that lives until the loop ends, so the reference p
    // stays valid throughout.
    for (const Project& p : {default_project(), model_test::rich_project()}) {
        for (JsonLayout layout : {JsonLayout::Pretty, JsonLayout::Compact}) {
            const std::string text = project_to_json(p, layout);
            ProjectReadResult r = read_project_from_str(text);
            // A failed read prints the reader's own message, and the value is not touched.
            ASSERT_TRUE(r.ok()) << r.error().message();
            EXPECT_EQ(r.value(), p);

            // The same text now goes through a file, which enters by another function and must
            // give an equal project.
            std::FILE* f = test::file_with(text);
            ASSERT_NE(f, nullptr);
            ProjectReadResult rf = read_project_from_file(f);
            // Closed before the result is asserted, so that a failed read, which leaves the test
            // at the assert, does not leave the file open.
            std::fclose(f);
            ASSERT_TRUE(rf.ok()) << rf.error().message();
            EXPECT_EQ(rf.value(), p);
        }
    }
}

// Reads a note clip that is a member of a larger document. The clip's reader must take exactly its
// own value and not ask for the end of the input, or the member behind it would count as trailing
// text.
TEST(ProjectReader, NoteClipReaderServesThePresetCache) {
    // A clip inside another document, read in place, leaving the reader behind it.
    const std::string text = R"({"clip":)" + test::note_clip("[" + test::note().array() + "]").text() + R"(,"after":true})";
    std::FILE* f = test::file_with(text);
    ASSERT_NE(f, nullptr);
    // The reader works on the open file and does not hold the document itself, so the file must
    // stay open until the last call on it below.
    json::Reader r(f);
    // The text names what was expected here, in the style of the "struct ..." names that appear in
    // the type errors elsewhere in these tests.
    ASSERT_TRUE(r.begin_object("struct Preset"));
    std::string_view key;
    // Moves to the value of "clip". The caller handles the keys, and the clip's reader starts at
    // the value.
    ASSERT_TRUE(r.next_key(key));
    NoteClip clip;
    // The single note inside is in array form while the clip is an object, so the two forms are
    // also mixed within one value.
    ASSERT_TRUE(read_note_clip_from_file(r, clip));
    EXPECT_EQ(clip.notes.size(), 1u);
    // Succeeds only if the reader stands right behind the clip's closing brace, in front of the
    // comma.
    ASSERT_TRUE(r.next_key(key));
    EXPECT_EQ(key, "after");
    bool after = false;
    // The order matters: the value must be read before the next key is asked for, next_key must
    // then report that no member is left, and only then can finish() confirm the end of the input.
    // The && stops at the first step that goes wrong.
    EXPECT_TRUE(r.read_bool(after) && !r.next_key(key) && r.finish());
    std::fclose(f);
}

}  // namespace
}  // namespace lyrabox

namespace lyrabox {
namespace {

// Reads back 200 generated projects, which combine members in ways the hand-written rows do not.
// Each is written in two layouts and read from a string and from a file, so a full run makes 800
// reads.
TEST(ProjectReader, RandomProjectsRoundTripThroughBothLayoutsAndBothInputs) {
    for (std::uint64_t seed = 1; seed <= 200; ++seed) {
        // The seed appears in a failure message, so the failing project can be made again with
        // RandomProject(seed).
        SCOPED_TRACE("seed " + std::to_string(seed));
        const Project p = test::RandomProject(seed).make();
        for (JsonLayout layout : {JsonLayout::Pretty, JsonLayout::Compact}) {
            const std::string text = project_to_json(p, layout);
            ProjectReadResult r = read_project_from_str(text);
            ASSERT_TRUE(r.ok()) << r.error().message();
            // Asserted so that the first project that differs ends the test, instead of up to 200
            // large projects being printed.
            ASSERT_EQ(r.value(), p);
            // Read back through a small file window, so tokens cross refills.
            std::FILE* f = test::file_with(text);
            ASSERT_NE(f, nullptr);
            // The last argument sets the window to 7; the nesting limit is named only because it
            // comes before it. A key such as active_pattern_id has 17 characters and so spans at
            // least three windows, which tests that a token is put together correctly across them.
            json::Reader fr(f, json::Reader::kDefaultNestingLimit, 7);
            Project q;
            // The outcome is kept in a variable so that the file can be closed before anything is
            // asserted. finish() belongs here because read_project on its own stops behind the
            // project.
            const bool ok = read_project(fr, q) && fr.finish();
            std::fclose(f);
            ASSERT_TRUE(ok) << fr.error().message();
            ASSERT_EQ(q, p);
        }
    }
}

}  // namespace
}  // namespace lyrabox

namespace lyrabox {
namespace {

// Restoring takes the project's content from the snapshot but leaves the conversation as it is, so
// the chat from which a change is undone does not vanish with it. The test covers a failing
// restore first and then a good one on the same project.
TEST(ProjectReader, RevertTakesTheSnapshotButKeepsTheCurrentChats) {
    Project current = model_test::rich_project();
    // Given its own name, chat and active chat id, so that each later comparison can tell the
    // snapshot's values from the current ones.
    Project old = default_project();
    old.name = "Before";
    old.ai_chats.push_back({"chat_0", "Old", "00:00:00", {}});
    // Without a chat and an active id in the snapshot, the test could not show that both are
    // passed over.
    old.active_ai_chat_id = "chat_0";
    const std::string snapshot = project_to_json_bytes(old);

    const Project before = current;
    // Only the closing brace is missing, so the fault appears after all members have been read. A
    // restore that wrote into current as it went along would have changed it by then; the new
    // project has to be complete before it is taken over.
    EXPECT_FALSE(restore_project_from_snapshot(current, snapshot.substr(0, snapshot.size() - 1)));
    EXPECT_EQ(current, before);  // a failed read changes nothing

    ASSERT_TRUE(restore_project_from_snapshot(current, snapshot));
    EXPECT_EQ(current.name, "Before");
    // The name and the tracks stand for the content that must come from the snapshot.
    EXPECT_EQ(current.tracks, old.tracks);
    // The list of chats and the active id are kept as a pair. Taking only one of them from the
    // snapshot could leave the id pointing at a chat that is not in the list.
    EXPECT_EQ(current.ai_chats, before.ai_chats);
    EXPECT_EQ(current.active_ai_chat_id, before.active_ai_chat_id);
}

}  // namespace
}  // namespace lyrabox
