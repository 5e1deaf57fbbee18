/*
 * Checks how JSON commands turn into one DawAction, a list of refused commands and a flag saying
 * that known commands were seen. Most tests feed literal JSON through parse, or through only where
 * just the action matters, and compare with an expected action built by hand; the size tests build
 * their JSON in loops and call parse_daw_action_list directly. Two outcomes are kept apart
 * throughout: a value of the wrong JSON type falls back to a default, while a number outside its
 * field's range refuses that command. Effects are compared with make_track_fx results, so these
 * tests fix the arguments the parser passes, not what the factory fills in.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "project/fx_factory.h"
#include "ui/ai/action_parser.h"

namespace lyrabox::ui {
namespace {

using json = nlohmann::json;
using A = DawAction;

// Malformed text makes json::parse throw before the parser under test runs, so the literals here
// have to be valid JSON even when their shape is wrong.
ParsedActions parse(const std::string& text) { return parse_daw_action_list(json::parse(text)); }

// Drops the refused list and the flag, so an empty result may mean an unknown command, an empty
// note list or a refusal. A test that has to tell these apart calls parse. The action is returned
// by value, since the ParsedActions it comes from is gone when this returns.
std::optional<DawAction> only(const std::string& text) { return parse(text).action; }

// Pins both the accepted spellings and the value each field takes when absent. Aliases get their
// own rows, so dropping one spelling fails under its own name.
TEST(ParseDawActions, EveryCommandNameWithItsDefaults) {
    const TrackFxInstance fx_clip = make_track_fx("AI FX Clip", "AI FX Clip", "1/4", 0.5f, 0.5f);
    const TrackFxInstance reverb = make_track_fx("Reverb", "Reverb", "1/4", 0.5f, 0.5f);
    struct Case {
        const char* type;
        std::optional<DawAction> expected;
    };
    const Case cases[] = {
        {"clear_tracks", A::ClearAllTracks{}},
        {"clear_all_tracks", A::ClearAllTracks{}},
        {"set_bpm", A::SetBpm{124.0f}},
        {"set_tempo", A::SetBpm{124.0f}},
        {"edit_tempo", A::SetBpm{124.0f}},
        {"add_track", A::AddTrack{"Track", "Zororu", "synth", std::nullopt, std::nullopt}},
        {"set_volume", A::SetTrackVolume{"Track", 0.8f}},
        {"set_track_volume", A::SetTrackVolume{"Track", 0.8f}},
        {"set_pan", A::SetTrackPan{"Track", 0.0f}},
        {"set_track_pan", A::SetTrackPan{"Track", 0.0f}},
        {"add_notes", std::nullopt},  // no notes: nothing
        {"generate_notes", std::nullopt},
        {"add_piano_notes", std::nullopt},
        {"add_darbuka", std::nullopt},  // no hits: nothing
        {"add_darbuka_hits", std::nullopt},
        {"add_fx", A::AddFxClip{1, 0, 3840, "AI FX Clip", fx_clip}},
        {"add_fx_clip", A::AddFxClip{1, 0, 3840, "AI FX Clip", fx_clip}},
        {"set_track_fx", A::SetTrackFx{"Track", reverb}},
        {"set_param", A::SetStudioParam{"Track", "", "Cutoff", 0.5f}},
        {"set_studio_param", A::SetStudioParam{"Track", "", "Cutoff", 0.5f}},
        {"load_preset", A::SetStudioPreset{"Track", "", "Default"}},
        {"set_studio_preset", A::SetStudioPreset{"Track", "", "Default"}},
        // Names are exact: no case folding, no trimming.
        {"Set_Bpm", std::nullopt},
        {" set_bpm", std::nullopt},
    };
    for (const Case& c : cases) {
        // The empty payload matters: fields are read from it and not from the command object, so
        // the command's own "type" can't leak into a field and the defaults show.
        const std::string text = std::string(R"([{"type":")") + c.type + R"(","payload":{}}])";
        EXPECT_EQ(only(text), c.expected) << c.type;
    }
    // Without a payload the command object itself is read, so add_track's "type" is its own name.
    EXPECT_EQ(only(R"([{"type":"add_track"}])"), DawAction(A::AddTrack{"Track", "Zororu", "add_track", {}, {}}));
}

// In a flat command "type" is already taken by the command name, so "track_type" is looked at
// first and "type" serves only when that key is absent. In the nested form the order is reversed:
// {"type":"drum","track_type":"piano"} gives "drum".
TEST(ParseDawActions, FlatAddTrackCarriesItsTypeAsTrackType) {
    struct Case {
        const char* command;
        const char* track_type;
    };
    const Case cases[] = {
        {R"({"type":"add_track","name":"Keys","studio":"","track_type":"piano"})", "piano"},
        {R"({"type":"add_track","track_type":7})", "synth"},  // present but not a text: the default
        {R"({"type":"add_track"})", "add_track"},
        // The nested form reads "type", and "track_type" when there is none.
        {R"({"type":"add_track","payload":{"type":"drum","track_type":"piano"}})", "drum"},
        {R"({"type":"add_track","payload":{"track_type":"flute"}})", "flute"},
        {R"({"type":"add_track","payload":{}})", "synth"},
    };
    for (const Case& c : cases) {
        const auto a = only(std::string("[") + c.command + "]");
        ASSERT_TRUE(a) << c.command;
        // get_if gives null for another kind of action, so this check has to come before the
        // dereference below. Being an ASSERT, it ends the whole test at the first bad row.
        ASSERT_TRUE(a->get_if<A::AddTrack>()) << c.command;
        EXPECT_EQ(a->get_if<A::AddTrack>()->track_type, c.track_type) << c.command;
    }
}

// Separates three outcomes for a single field: taken, defaulted and refused. A tempo of "95" is a
// string and yields 124, while 1e39 is a number but exceeds the largest 32-bit float, about
// 3.4e38, and refuses the command. For ticks the edge is 4294967295, which is kept, against
// 4294967296, which is refused.
TEST(ParseDawActions, FieldFormsAcceptedDefaultedAndRefused) {
    struct Case {
        const char* name;
        const char* command;
        std::optional<DawAction> expected;  // none: no action
        // Kept apart from expected because a missing action alone doesn't prove a refusal; rows
        // that leave it out assert that nothing was refused.
        bool refused = false;
    };
    const Case cases[] = {
        // Real numbers: integer or fraction, any sign; another JSON type gives the default.
        {"integer tempo", R"({"type":"set_bpm","bpm":95})", A::SetBpm{95.0f}},
        {"fraction tempo", R"({"type":"set_bpm","bpm":95.5})", A::SetBpm{95.5f}},
        {"string tempo", R"({"type":"set_bpm","bpm":"95"})", A::SetBpm{124.0f}},
        {"NaN-like text", R"({"type":"set_bpm","bpm":"NaN"})", A::SetBpm{124.0f}},
        {"null tempo", R"({"type":"set_bpm","bpm":null})", A::SetBpm{124.0f}},
        {"fallback key", R"({"type":"set_bpm","tempo":90})", A::SetBpm{90.0f}},
        {"first present key decides", R"({"type":"set_bpm","bpm":"x","tempo":90})", A::SetBpm{124.0f}},
        {"beyond 32-bit float", R"({"type":"set_bpm","bpm":1e39})", std::nullopt, true},
        {"beyond 32-bit float, negative", R"({"type":"set_pan","pan":-1e39})", std::nullopt, true},
        {"largest float kept", R"({"type":"set_param","value":3.4e38})", A::SetStudioParam{"Track", "", "Cutoff", 3.4e38f}},
        // Payload overrides the command's own members, whatever its type.
        {"payload wins", R"({"type":"set_bpm","bpm":80,"payload":{"tempo":95}})", A::SetBpm{95.0f}},
        {"payload not an object", R"({"type":"set_bpm","bpm":80,"payload":[1]})", A::SetBpm{124.0f}},
        // Whole numbers: only non-negative integers; a fraction or exponent form is the wrong type.
        {"u64 track id", R"({"type":"add_fx","track_id":7,"start_tick":4294967295,"duration_ticks":10})",
         A::AddFxClip{7, 4294967295u, 10, "AI FX Clip", make_track_fx("AI FX Clip", "AI FX Clip", "1/4", 0.5f, 0.5f)}},
        {"tick as 480.0", R"({"type":"add_fx","start_tick":480.0})",
         A::AddFxClip{1, 0, 3840, "AI FX Clip", make_track_fx("AI FX Clip", "AI FX Clip", "1/4", 0.5f, 0.5f)}},
        {"tick as 1e3", R"({"type":"add_fx","start_tick":1e3})",
         A::AddFxClip{1, 0, 3840, "AI FX Clip", make_track_fx("AI FX Clip", "AI FX Clip", "1/4", 0.5f, 0.5f)}},
        {"negative length", R"({"type":"add_fx","duration_ticks":-3840})", std::nullopt, true},
        {"negative fraction", R"({"type":"add_fx","start_tick":-0.5})", std::nullopt, true},
        {"tick beyond 32 bits", R"({"type":"add_fx","start_tick":4294967296})", std::nullopt, true},
        {"id beyond 64 bits", R"({"type":"add_fx","track_id":18446744073709551616})", std::nullopt, true},
        {"pitch beyond a byte", R"({"type":"add_notes","notes":[{"pitch":300}]})", std::nullopt, true},
        {"velocity 255 fits", R"({"type":"add_notes","notes":[{"velocity":255}]})",
         A::AddPianoNotes{"AI Melody", "Zororu", {{60, 0, 480, 255}}}},
        {"negative note start", R"({"type":"add_notes","notes":[{"start":-1}]})", std::nullopt, true},
        {"negative hit tick", R"({"type":"add_darbuka","hits":[{"tick":-240}]})", std::nullopt, true},
        {"negative stroke index", R"({"type":"add_darbuka","hits":[{"stroke_idx":-1}]})", std::nullopt, true},
        {"effect override beyond float", R"({"type":"set_track_fx","drive":1e39})", std::nullopt, true},
        {"negative filter type", R"({"type":"set_track_fx","filter_type":-1})", std::nullopt, true},
        {"studio param beyond float", R"({"type":"add_track","params":{"Cutoff":1e40}})", std::nullopt, true},
    };
    for (const Case& c : cases) {
        // Each command is parsed in a list of its own, so the refused list can hold one entry at
        // most and a row can't affect the next.
        const ParsedActions r = parse(std::string("[") + c.command + "]");
        EXPECT_EQ(r.action, c.expected) << c.name;
        EXPECT_EQ(r.refused.size(), c.refused ? 1u : 0u) << c.name;
        // The flag holds for refused rows too: it reports that a known command was present, not
        // that an action came out of it.
        EXPECT_TRUE(r.had_commands) << c.name;
    }
}

// A refusal is limited to its own command. Here the middle one of three fails, and the first and
// third still form a batch in their original order.
TEST(ParseDawActions, RefusedCommandIsNamedAndTheOthersStay) {
    const ParsedActions r = parse(R"([{"type":"clear_tracks"},{"type":"set_bpm","bpm":1e39},{"type":"set_pan","pan":0.5}])");
    ASSERT_TRUE(r.action);
    EXPECT_EQ(*r.action, DawAction(A::Batch{{A::ClearAllTracks{}, A::SetTrackPan{"Track", 0.5f}}}));
    ASSERT_EQ(r.refused.size(), 1u);
    // The reason quotes the JSON key as the reply wrote it. The note checked next joins the
    // command name and this reason into one sentence, so changing the wording here changes that
    // text as well.
    EXPECT_EQ(r.refused[0], (RefusedCommand{"set_bpm", "\"bpm\" is out of range"}));
    EXPECT_EQ(refused_commands_note(r.refused),
              "Skipped 1 command with unusable values: set_bpm (\"bpm\" is out of range).");
    // With nothing refused the note is empty, with no "Skipped 0" sentence, so a caller can test
    // the text itself.
    EXPECT_EQ(refused_commands_note({}), "");

    // Where in a list the bad value sits is named.
    const ParsedActions notes = parse(R"([{"type":"add_notes","notes":[{},{},{"duration":-5}]}])");
    ASSERT_EQ(notes.refused.size(), 1u);
    EXPECT_EQ(notes.refused[0].reason, "note 3: \"duration\" is out of range");
}

// A list that is too long refuses its whole command; it isn't cut down to the first 10000 items.
// The same limit holds for notes, hits and the list of commands.
TEST(ParseDawActions, ListsOverTenThousandItemsAreRefused) {
    json notes = json::array();
    // Starts run up to 199990, well within 32 bits, so the length of the list is what gets this
    // command refused and not one of its values.
    for (int i = 0; i < 20000; ++i) notes.push_back({{"pitch", 60}, {"start", i * 10}});
    // nlohmann turns a braced list of pairs that begin with a string into an object. The explicit
    // json::array keeps the outer level a list holding that one command.
    const ParsedActions big = parse_daw_action_list(json::array({{{"type", "add_notes"}, {"notes", notes}}}));
    EXPECT_FALSE(big.action);
    ASSERT_EQ(big.refused.size(), 1u);
    EXPECT_EQ(big.refused[0].reason, "\"notes\" has 20000 items (at most 10000)");

    json hits = json::array();
    // 10001 is the smallest length past the limit, and the list of 10000 below is the largest one
    // accepted. Together they catch a comparison that is off by one.
    for (int i = 0; i < 10001; ++i) hits.push_back({{"tick", i}});
    EXPECT_FALSE(parse_daw_action_list(json::array({{{"type", "add_darbuka"}, {"hits", hits}}})).action);

    json at_limit = json::array();
    for (int i = 0; i < 10000; ++i) at_limit.push_back({{"tick", i}});
    const auto ok = parse_daw_action_list(json::array({{{"type", "add_darbuka"}, {"hits", at_limit}}}));
    ASSERT_TRUE(ok.action);
    EXPECT_EQ(ok.action->get_if<A::AddDarbukaHits>()->hits.size(), 10000u);

    json commands = json::array();
    // These commands are valid one by one, so it is their number that fails. The result is a
    // single entry under the name "actions", not one per command, and no part of the list is
    // carried out.
    for (int i = 0; i < 20000; ++i) commands.push_back({{"type", "clear_tracks"}});
    const ParsedActions many = parse_daw_action_list(commands);
    EXPECT_FALSE(many.action);
    ASSERT_EQ(many.refused.size(), 1u);
    EXPECT_EQ(many.refused[0].type, "actions");
}

// A second limit sits above the per-list one and adds notes and hits together across all commands.
// The lists here stay within 10000 items each, so the total is what decides.
TEST(ParseDawActions, OneReplyCarriesAtMostAHundredThousandNotesAndHits) {
    auto notes_command = [](int n) {
        json notes = json::array();
        for (int i = 0; i < n; ++i) notes.push_back({{"pitch", 60}, {"start", i}});
        return json{{"type", "add_notes"}, {"notes", notes}};
    };
    auto hits_command = [](int n) {
        json hits = json::array();
        for (int i = 0; i < n; ++i) hits.push_back({{"tick", i}});
        return json{{"type", "add_darbuka"}, {"hits", hits}};
    };
    // Nine lists of notes and one of hits: exactly the bound, all kept.
    json at_bound = json::array();
    // Nine times 10000 notes plus 10000 hits makes exactly 100000, which is still accepted.
    for (int i = 0; i < 9; ++i) at_bound.push_back(notes_command(10000));
    at_bound.push_back(hits_command(10000));
    const ParsedActions full = parse_daw_action_list(at_bound);
    ASSERT_TRUE(full.action);
    EXPECT_EQ(full.action->get_if<A::Batch>()->actions.size(), 10u);
    EXPECT_TRUE(full.refused.empty());

    // Past it, each command that would pass the bound is refused and named; smaller ones after it
    // that still fit are kept, and so are commands without notes.
    json over = at_bound;
    // The total is already full, so even two notes would make 100002 and are refused. The clear
    // command adds nothing to the count and passes, which gives 10 + 1 = 11 actions and two
    // refusals.
    over.push_back(notes_command(2));
    over.push_back({{"type", "clear_tracks"}});
    over.push_back(hits_command(10000));
    const ParsedActions r = parse_daw_action_list(over);
    ASSERT_TRUE(r.action);
    EXPECT_EQ(r.action->get_if<A::Batch>()->actions.size(), 11u);
    ASSERT_EQ(r.refused.size(), 2u);
    EXPECT_EQ(r.refused[0], (RefusedCommand{"add_notes", "the reply's notes and hits would pass 100000"}));
    EXPECT_EQ(r.refused[1], (RefusedCommand{"add_darbuka", "the reply's notes and hits would pass 100000"}));
}

// Covers the alternative keys for notes and hits, their defaults, and the mapping from stroke
// names to numbers.
TEST(ParseDawActions, NotesAndHits) {
    // Array elements are not read: each gives a default note or hit.
    EXPECT_EQ(only(R"([{"type":"add_notes","notes":[[72,0,240,90],[74,240,240,90]]}])"),
              DawAction(A::AddPianoNotes{"AI Melody", "Zororu", {{60, 0, 480, 100}, {60, 0, 480, 100}}}));
    // An empty list and an object in place of a list both yield no action, so no empty clip is
    // produced.
    EXPECT_EQ(only(R"([{"type":"add_notes","notes":[]}])"), std::nullopt);
    EXPECT_EQ(only(R"([{"type":"add_notes","notes":{"pitch":60}}])"), std::nullopt);
    // The two notes use different key pairs, "start_tick" with "duration_tick" and "start" with
    // "duration", and both are understood. The second has no velocity and gets 100.
    EXPECT_EQ(only(R"([{"type":"generate_notes","payload":{"name":"Lead","instrument":"KeyForge",
                       "notes":[{"pitch":64,"start_tick":960,"duration_tick":240,"velocity":90},
                                {"pitch":65,"start":480,"duration":120}]}}])"),
              DawAction(A::AddPianoNotes{"Lead", "KeyForge", {{64, 960, 240, 90}, {65, 480, 120, 100}}}));
    // "track_name" comes before "name" when both are present. The pointer from get_if refers into
    // a temporary, so it may be used only within this one expression.
    EXPECT_EQ(only(R"([{"type":"add_notes","track_name":"T","name":"N","notes":[{}]}])")->get_if<A::AddPianoNotes>()->name, "T");

    struct Stroke {
        const char* hit;
        std::uint8_t stroke;
    };
    // Stroke names ignore case, unlike command names. The number 9 comes out as 4, the highest
    // stroke in this table, without a refusal, whereas 2.0 isn't an integer in JSON terms and
    // falls back to 0.
    const Stroke strokes[] = {
        {R"({"stroke":"Doum"})", 0}, {R"({"stroke":"DUM"})", 0},  {R"({"stroke":"tek"})", 1},
        {R"({"stroke":"Ka"})", 2},   {R"({"stroke":"slap"})", 3}, {R"({"stroke":"ROLL"})", 4},
        {R"({"stroke":"snap"})", 4}, {R"({"stroke":9})", 4},      {R"({"stroke":2})", 2},
        {R"({"stroke_idx":2})", 2},  {R"({"stroke_idx":2.0})", 0}, {R"({"stroke_idx":"ka"})", 0},
        {R"({"stroke_idx":3,"stroke":"tek"})", 1},  // a text stroke comes first
        {R"({"stroke":true})", 0},   {R"({})", 0},
    };
    for (const Stroke& s : strokes) {
        const auto a = only(std::string(R"([{"type":"add_darbuka_hits","hits":[)") + s.hit + "]}]");
        ASSERT_TRUE(a) << s.hit;
        // at(0) throws on an empty list, so a hit that got lost fails the test instead of reading
        // past the end.
        EXPECT_EQ(a->get_if<A::AddDarbukaHits>()->hits.at(0).stroke, s.stroke) << s.hit;
    }
    EXPECT_EQ(only(R"([{"type":"add_darbuka","hits":[{"start_tick":240,"velocity":90},[1,2]]}])"),
              DawAction(A::AddDarbukaHits{"AI Darbuka Groove", {{240, 0, 90}, {0, 0, 100}}}));
}

// One add_track command can become several actions. The track comes first because the preset and
// parameter actions refer to it by name, then the preset, then the parameters.
TEST(ParseDawActions, AddTrackBringsItsPresetAndParametersInKeyOrder) {
    // Volume and pan stay inside AddTrack. The parameter "c" holds text and is dropped without
    // refusing the command, so three of the four parameters remain.
    const auto a = only(R"([{"type":"add_track","payload":{"name":"Lead","studio":"Biotox","type":"synth",
        "volume":0.9,"pan":-0.2,"preset_name":"Acid","params":{"b":1,"a":0.5,"c":"text","B":2}}}])");
    ASSERT_TRUE(a);
    EXPECT_EQ(*a, DawAction(A::Batch{{
                      A::AddTrack{"Lead", "Biotox", "synth", 0.9f, -0.2f},
                      A::SetStudioPreset{"Lead", "Biotox", "Acid"},
                      A::SetStudioParam{"Lead", "Biotox", "B", 2.0f},  // byte order: capitals first
                      A::SetStudioParam{"Lead", "Biotox", "a", 0.5f},
                      A::SetStudioParam{"Lead", "Biotox", "b", 1.0f},
                  }}));
    // "studio_params" is the fallback; a preset that is not a string is left out.
    EXPECT_EQ(only(R"([{"type":"add_track","payload":{"preset":5,"studio_params":{"Drive":0.3}}}])"),
              DawAction(A::Batch{{A::AddTrack{"Track", "Zororu", "synth", {}, {}},
                                  A::SetStudioParam{"Track", "Zororu", "Drive", 0.3f}}}));
}

// An effect is built from its name, category, beat division, depth and param, and then single
// fields are overridden by keys in the command.
TEST(ParseDawActions, EffectParametersAndOverrides) {
    // "name" names both the track and the effect of set_track_fx.
    const auto fx = only(R"([{"type":"set_track_fx","name":"Lead Echo"}])");
    ASSERT_TRUE(fx);
    EXPECT_EQ(*fx, DawAction(A::SetTrackFx{"Lead Echo", make_track_fx("Lead Echo", "Lead Echo", "1/4", 0.5f, 0.5f)}));

    const auto clip = only(R"([{"type":"add_fx_clip","payload":{"effect":"Sweep","category":"Filter",
        "beat_division":"1/8","depth":0.7,"param":0.2,"cutoff":900,"drive":0.9,"bit_depth":"x","filter_type":6}}])");
    ASSERT_TRUE(clip);
    const auto* c = clip->get_if<A::AddFxClip>();
    ASSERT_TRUE(c);
    // The expected effect starts from the same factory call and changes just the fields given
    // validly. "bit_depth" holds text, so it has to keep the factory's value, which the full
    // comparison below confirms.
    TrackFxInstance want = make_track_fx("Sweep", "Filter", "1/8", 0.7f, 0.2f);
    want.cutoff_hz = 900.0f;  // "cutoff" stands in for "cutoff_hz"
    want.drive = 0.9f;
    want.filter_type = 2;     // 6 modulo 4
    EXPECT_EQ(c->name, "Sweep");
    EXPECT_EQ(c->fx, want);

    // "cutoff_hz" present decides, even with a value of the wrong type.
    const auto first = only(R"([{"type":"add_fx","cutoff_hz":"high","cutoff":900,"filter_type":1.0}])");
    EXPECT_FLOAT_EQ(first->get_if<A::AddFxClip>()->fx.cutoff_hz, 2500.0f);
    EXPECT_EQ(first->get_if<A::AddFxClip>()->fx.filter_type, 0);
}

// Two commands give a Batch, while a single usable one is returned bare, without a Batch around
// it.
TEST(ParseDawActions, ListShapesBatchingAndSkippedCommands) {
    EXPECT_EQ(only(R"([{"type":"set_bpm","bpm":120},{"type":"clear_tracks"}])"),
              DawAction(A::Batch{{A::SetBpm{120.0f}, A::ClearAllTracks{}}}));
    EXPECT_EQ(only(R"({"actions":[{"type":"clear_tracks"}]})"), DawAction(A::ClearAllTracks{}));
    // Five entries can't be used: an unknown name, a string, an array, a numeric type and a
    // missing type. They are skipped silently, and the sixth still takes effect.
    EXPECT_EQ(only(R"([{"type":"dance"},"clear_tracks",[1],{"type":7},{"kind":"clear_tracks"},{"type":"clear_tracks"}])"),
              DawAction(A::ClearAllTracks{}));

    // Unknown names leave the flag false and the refused list empty, which is how a reply without
    // known commands differs from one whose values were unusable.
    const ParsedActions unknown = parse(R"([{"type":"dance"},{"type":"sing"}])");
    EXPECT_FALSE(unknown.action);
    EXPECT_FALSE(unknown.had_commands);
    EXPECT_TRUE(unknown.refused.empty());

    // These are valid JSON but hold no command list. "actions" must be an array, and the key's
    // case matters, so "Actions" isn't found.
    for (const char* text : {"null", "{}", R"({"actions":{}})", R"({"Actions":[{"type":"clear_tracks"}]})", "\"x\"", "3"})
        EXPECT_FALSE(only(text)) << text;
    // A default-constructed json is null, so parse_daw_actions gets the same input here as the
    // "null" text above.
    EXPECT_FALSE(parse_daw_actions(json()).has_value());
}

}  // namespace
}  // namespace lyrabox::ui
