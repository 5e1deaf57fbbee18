/*
 * Runs the JSON reader, and the record, variant and fixed-array helpers built on it, over tables
 * of short texts and a few very large ones. Each table pairs a text with either a printed value or
 * an error kind. A callback drives the Reader, writes what it read into a string and ends with
 * finish(), so leftover text also counts as a failure. read_all_inputs runs the callback on the
 * text and hands back an Outcome to compare. Reader calls signal trouble by returning false, and
 * the error stays in the reader, so callbacks can stop at the first false.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cstdio>
#include <limits>
#include <string>

#include "json_inputs.h"
#include "project/json_reader.h"
#include "project/json_record.h"

namespace lyrabox {
namespace {

using json::ErrorKind;
using json::Reader;
using test::read_all_inputs;

// Makes control bytes and invalid text visible in a failed comparison, for example "A" followed by
// a NUL gives 4100. The loop variable must be unsigned: a signed char of 0xc3 would widen to
// ffffffc3, which does not fit the four-byte buffer.
std::string hex_bytes(std::string_view s) {
    std::string out;
    char buf[4];
    for (unsigned char c : s) {
        std::snprintf(buf, sizeof buf, "%02x", c);
        out += buf;
    }
    return out;
}

// Reads one value of the named kind and then requires the end of the input.
test::ReadFn scalar(std::string_view kind) {
    // The closure holds only a view of the kind, so the name must outlive it; the table passes
    // string literals. An unknown kind leaves ok false and the row fails.
    return [kind](Reader& r, std::string& v) {
        bool ok = false;
        if (kind == "string") {
            std::string s;
            ok = r.read_string(s);
            v = hex_bytes(s);
        } else if (kind == "u8" || kind == "u16" || kind == "u32" || kind == "u64") {
            std::uint64_t x = 0;
            if (kind == "u8") {
                std::uint8_t y;
                ok = r.read_u8(y);
                x = y;
            } else if (kind == "u16") {
                std::uint16_t y;
                ok = r.read_u16(y);
                x = y;
            } else if (kind == "u32") {
                std::uint32_t y;
                ok = r.read_u32(y);
                x = y;
            } else {
                ok = r.read_u64(x);
            }
            v = std::to_string(x);
        } else if (kind == "f32") {
            float f;
            ok = r.read_f32(f);
            char buf[64];
            // Nine significant digits are enough to tell any two floats apart, so 0.45 prints as
            // 0.449999988, the float nearest to it.
            std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(f));
            v = buf;
        } else if (kind == "bool") {
            bool b;
            ok = r.read_bool(b);
            v = b ? "true" : "false";
        } else if (kind == "skip") {
            ok = r.skip_value();
        }
        // finish() runs only after a good read, so the error of a failed read is the one reported.
        // It also decides the result for 01: the reader takes the 0 and the leftover 1 becomes
        // TrailingCharacters.
        return ok && r.finish();
    };
}

struct ScalarCase {
    const char* kind;
    std::string text;
    bool ok;
    std::string value;   // when ok
    ErrorKind error{};   // when not
};

TEST(JsonReader, ScalarsAcceptAndRejectByTheStrictRules) {
    // The limits are printed with the same format that scalar() uses, so the rows for 1e39 and
    // -1e39 can compare text with text.
    const float big = std::numeric_limits<float>::max();
    char big_text[64];
    std::snprintf(big_text, sizeof big_text, "%.9g", static_cast<double>(big));
    char neg_big_text[64];
    std::snprintf(neg_big_text, sizeof neg_big_text, "%.9g", static_cast<double>(-big));
    // Error kinds separate causes that look alike. For u8, 256 has the right type but is out of
    // range (InvalidValue), while 1.0 is not an integer (InvalidType). One past the u64 maximum is
    // InvalidType, and 1 with 400 zeros is Syntax because no double can hold it. A literal cut
    // short, nul, is UnexpectedEnd; a wrong letter, nulL, is Syntax. As f32, 16777217 is 2^24 + 1
    // and rounds to 16777216. The "a\x01" "b" literal is split because \x01b would be read as one
    // hex escape.
    const ScalarCase cases[] = {
        // strings, escapes, surrogates, control bytes, UTF-8
        {"string", R"("plain")", true, hex_bytes("plain")},
        {"string", R"("a\"b\\c\/\b\f\n\r\t")", true, hex_bytes("a\"b\\c/\b\f\n\r\t")},
        {"string", R"("\u0041\u00e9\u20AC\ud83d\ude00")", true, hex_bytes("A\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80")},
        {"string", R"("\u0000")", true, hex_bytes(std::string_view("\0", 1))},
        {"string", "\"\x7f \xc3\xa9 \xf0\x9f\x98\x80\"", true, hex_bytes("\x7f \xc3\xa9 \xf0\x9f\x98\x80")},
        {"string", R"("\ud800")", false, "", ErrorKind::Syntax},
        {"string", R"("\ud800\u0041")", false, "", ErrorKind::Syntax},
        {"string", R"("\udc00")", false, "", ErrorKind::Syntax},
        {"string", R"("\u12G4")", false, "", ErrorKind::Syntax},
        {"string", R"("\x")", false, "", ErrorKind::Syntax},
        {"string", "\"a\x01" "b\"", false, "", ErrorKind::Syntax},
        {"string", "\"tab\there\"", false, "", ErrorKind::Syntax},
        {"string", "\"line\nbreak\"", false, "", ErrorKind::Syntax},
        {"string", "\"\xff\"", false, "", ErrorKind::Syntax},
        {"string", "\"\xc0\x80\"", false, "", ErrorKind::Syntax},          // overlong
        {"string", "\"\xed\xa0\x80\"", false, "", ErrorKind::Syntax},      // encoded surrogate
        {"string", "\"\xf4\x90\x80\x80\"", false, "", ErrorKind::Syntax},  // beyond U+10FFFF
        {"string", "\"\xc3\"", false, "", ErrorKind::Syntax},              // cut sequence
        {"string", R"("open)", false, "", ErrorKind::UnexpectedEnd},
        {"string", R"("\u00)", false, "", ErrorKind::UnexpectedEnd},
        {"string", "5", false, "", ErrorKind::InvalidType},
        {"string", "null", false, "", ErrorKind::InvalidType},
        // integer widths and signs
        {"u8", "255", true, "255"},
        {"u8", "256", false, "", ErrorKind::InvalidValue},
        {"u8", "-1", false, "", ErrorKind::InvalidValue},
        {"u8", "-0", false, "", ErrorKind::InvalidValue},
        {"u8", "1.0", false, "", ErrorKind::InvalidType},
        {"u8", "1e2", false, "", ErrorKind::InvalidType},
        {"u8", "\"1\"", false, "", ErrorKind::InvalidType},
        {"u8", "true", false, "", ErrorKind::InvalidType},
        {"u16", "65535", true, "65535"},
        {"u16", "65536", false, "", ErrorKind::InvalidValue},
        {"u32", "4294967295", true, "4294967295"},
        {"u32", "4294967296", false, "", ErrorKind::InvalidValue},
        {"u64", "18446744073709551615", true, "18446744073709551615"},
        {"u64", "0", true, "0"},
        {"u64", "18446744073709551616", false, "", ErrorKind::InvalidType},
        {"u64", "-18446744073709551616", false, "", ErrorKind::InvalidType},
        {"u64", "1" + std::string(400, '0'), false, "", ErrorKind::Syntax},  // beyond f64
        {"u64", "01", false, "", ErrorKind::TrailingCharacters},
        {"u64", "null", false, "", ErrorKind::InvalidType},
        {"u64", "nul", false, "", ErrorKind::UnexpectedEnd},
        {"u64", "nulL", false, "", ErrorKind::Syntax},
        // floats
        {"f32", "120", true, "120"},
        {"f32", "-2", true, "-2"},
        {"f32", "0.45", true, "0.449999988"},
        {"f32", "1E+2", true, "100"},
        {"f32", "16777217", true, "16777216"},
        {"f32", "18446744073709551615", true, "1.84467441e+19"},
        {"f32", "1e39", true, big_text},   // beyond f32: the largest finite value
        {"f32", "-1e39", true, neg_big_text},
        {"f32", "1e-400", true, "0"},
        {"f32", "1e400", false, "", ErrorKind::Syntax},
        {"f32", "-", false, "", ErrorKind::UnexpectedEnd},
        {"f32", "1.", false, "", ErrorKind::UnexpectedEnd},
        {"f32", "1.x", false, "", ErrorKind::Syntax},
        {"f32", "1e", false, "", ErrorKind::UnexpectedEnd},
        {"f32", ".5", false, "", ErrorKind::Syntax},
        {"f32", "+1", false, "", ErrorKind::Syntax},
        {"f32", "NaN", false, "", ErrorKind::Syntax},
        {"f32", "nan", false, "", ErrorKind::Syntax},
        {"f32", "null", false, "", ErrorKind::InvalidType},
        {"f32", "\"120\"", false, "", ErrorKind::InvalidType},
        // booleans
        {"bool", "true", true, "true"},
        {"bool", " false ", true, "false"},
        {"bool", "1", false, "", ErrorKind::InvalidType},
        {"bool", "tru", false, "", ErrorKind::UnexpectedEnd},
        {"bool", "trUe", false, "", ErrorKind::Syntax},
        // document level: white space, BOM, empty input, trailing text
        {"bool", "", false, "", ErrorKind::UnexpectedEnd},
        {"bool", " \t\r\n", false, "", ErrorKind::UnexpectedEnd},
        {"bool", "\xEF\xBB\xBFtrue", false, "", ErrorKind::Syntax},
        {"bool", "\ftrue", false, "", ErrorKind::Syntax},
        {"bool", "true false", false, "", ErrorKind::TrailingCharacters},
        // skipping checks well-formedness
        {"skip", R"({"a":[1,{"b":null}],"c":"\u00e9"})", true, ""},
        {"skip", "[]", true, ""},
        {"skip", "{}", true, ""},
        {"skip", "[1,]", false, "", ErrorKind::TrailingComma},
        {"skip", R"({"a":1,})", false, "", ErrorKind::TrailingComma},
        {"skip", "[1 2]", false, "", ErrorKind::Syntax},
        {"skip", R"({"a" 1})", false, "", ErrorKind::Syntax},
        {"skip", "{a:1}", false, "", ErrorKind::Syntax},
        {"skip", "[1,2", false, "", ErrorKind::UnexpectedEnd},
        {"skip", "[1] // c", false, "", ErrorKind::TrailingCharacters},
        {"skip", "[/* c */]", false, "", ErrorKind::Syntax},
        {"skip", "[\"\\ud800\"]", false, "", ErrorKind::Syntax},
        {"skip", "[1e400]", false, "", ErrorKind::Syntax},
        {"skip", "[01]", false, "", ErrorKind::Syntax},
    };
    for (const ScalarCase& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " <" + c.text + ">");
        test::Outcome o = read_all_inputs(c.text, scalar(c.kind));
        // ASSERT leaves the whole test at the first row with the wrong outcome, because the value
        // or error compared below has meaning only when the outcome matches. The trace above names
        // the row.
        ASSERT_EQ(o.ok, c.ok) << o.summary();
        if (c.ok) {
            EXPECT_EQ(o.value, c.value);
        } else {
            EXPECT_EQ(o.error.kind, c.error) << o.summary();
        }
    }
}

TEST(JsonReader, ErrorsCarryLineAndColumnOfTheStop) {
    // Line 3, column 8 is the x; the same for every input.
    test::Outcome o = read_all_inputs("{\n  \"a\": 1,\n  \"b\": x\n}", [](Reader& r, std::string&) {
        return r.skip_value() && r.finish();
    });
    ASSERT_FALSE(o.ok);
    EXPECT_EQ(o.error.kind, ErrorKind::Syntax);
    EXPECT_EQ(o.error.line, 3u);
    EXPECT_EQ(o.error.column, 8u);
    EXPECT_NE(o.error.message().find("line 3 column 8"), std::string::npos);

    // Far into a long file, after many refills of the window.
    std::string long_doc = "[";
    for (int i = 0; i < 30000; ++i) long_doc += (i % 3 == 0 ? "\n  " : " ") + std::to_string(i) + ",";
    long_doc += "\n   tru]";
    o = read_all_inputs(long_doc, [](Reader& r, std::string&) { return r.skip_value() && r.finish(); });
    ASSERT_FALSE(o.ok);
    EXPECT_EQ(o.error.kind, ErrorKind::Syntax);
    EXPECT_EQ(o.error.line, 10002u);
    EXPECT_EQ(o.error.column, 7u);

    o = read_all_inputs("[1,\n2,\n]", [](Reader& r, std::string&) { return r.skip_value(); });
    ASSERT_FALSE(o.ok);
    EXPECT_EQ(o.error.kind, ErrorKind::TrailingComma);
    EXPECT_EQ(o.error.line, 3u);
    EXPECT_EQ(o.error.column, 1u);
}

// Opens `levels` arrays through begin_array, as a record reader does.
test::ReadFn nested_arrays() {
    return [](Reader& r, std::string& v) {
        int opened = 0;
        while (r.peek() == json::ValueKind::Array) {
            // next_element() returns false both for an error and for an empty array, so failed()
            // has to tell them apart. An empty array is already closed at this point and is
            // therefore not counted in opened.
            if (!r.begin_array("a sequence") || !r.next_element()) {
                if (r.failed()) return false;
                break;
            }
            ++opened;
        }
        // The innermost number must be consumed before the arrays can be closed.
        if (r.peek() == json::ValueKind::Number && !r.skip_value()) return false;
        // Each next_element() call here is expected to return false, because it meets the closing
        // bracket and leaves one level. With [[0]] opened is 2, so the loop makes two such calls.
        // A true result means a second element, which this callback turns into an error.
        while (opened-- > 0) {
            if (r.next_element()) return r.fail(ErrorKind::Syntax, "unexpected element");
            if (r.failed()) return false;
        }
        v = std::to_string(r.depth());
        return r.finish();
    };
}

TEST(JsonReader, NestingLimitCountsOpenLevelsButNotSkippedValues) {
    // Puts n arrays around a zero, so nest(2) is [[0]]. The calls below sit on both sides of the
    // limit: 127 open levels pass and 128 fail.
    auto nest = [](int n) { return std::string(n, '[') + "0" + std::string(n, ']'); };
    EXPECT_TRUE(read_all_inputs(nest(127), nested_arrays()).ok);
    test::Outcome o = read_all_inputs(nest(128), nested_arrays());
    ASSERT_FALSE(o.ok);
    EXPECT_EQ(o.error.kind, ErrorKind::NestingLimit);

    // A skipped value may nest far deeper than the limit; skipping does not recurse.
    const std::string deep = "{\"unknown\":" + nest(200000) + ",\"k\":1}";
    json::Reader r(deep);
    ASSERT_TRUE(r.begin_object("a map"));
    // The view owns no bytes, so each key is checked before the next call on the reader.
    std::string_view key;
    ASSERT_TRUE(r.next_key(key));
    EXPECT_EQ(key, "unknown");
    ASSERT_TRUE(r.skip_value());
    ASSERT_TRUE(r.next_key(key));
    EXPECT_EQ(key, "k");
    std::uint64_t k = 0;
    ASSERT_TRUE(r.read_u64(k));
    // False alone could mean the end of the object or an error; the successful finish() that
    // follows rules out the error.
    EXPECT_FALSE(r.next_key(key));
    EXPECT_TRUE(r.finish());
    EXPECT_EQ(k, 1u);

    // And a broken deep value is still reported.
    const std::string broken = std::string(100000, '[') + "1,]";
    json::Reader bad(broken);
    EXPECT_FALSE(bad.skip_value());
    EXPECT_EQ(bad.error().kind, ErrorKind::TrailingComma);
}

TEST(JsonReader, ObjectIterationReportsSeparatorsAndKeys) {
    // Appends each decoded key and a semicolon, then skips the value, which has to be consumed
    // before the next key can be read. When next_key() stops the loop because of an error,
    // finish() returns false as well, so the loop needs no check of its own.
    auto keys = [](Reader& r, std::string& v) {
        if (!r.begin_object("a map")) return false;
        std::string_view key;
        while (r.next_key(key)) {
            v += std::string(key) + ";";
            if (!r.skip_value()) return false;
        }
        return r.finish();
    };
    struct Case {
        std::string text;
        bool ok;
        std::string value;
        ErrorKind error{};
    };
    const Case cases[] = {
        {R"({"a":1,"b\u0041":[],"":{}})", true, "a;bA;;"},
        {"{}", true, ""},
        {R"({"a":1,})", false, "", ErrorKind::TrailingComma},
        {R"({,"a":1})", false, "", ErrorKind::Syntax},
        {R"({"a":1 "b":2})", false, "", ErrorKind::Syntax},
        {R"({"a" 1})", false, "", ErrorKind::Syntax},
        {R"({1:1})", false, "", ErrorKind::Syntax},
        {R"({"a":1)", false, "", ErrorKind::UnexpectedEnd},
        {R"({"a":1}})", false, "", ErrorKind::TrailingCharacters},
        {R"([])", false, "", ErrorKind::InvalidType},
        {"null", false, "", ErrorKind::InvalidType},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        test::Outcome o = read_all_inputs(c.text, keys);
        ASSERT_EQ(o.ok, c.ok) << o.summary();
        if (c.ok) {
            EXPECT_EQ(o.value, c.value);
        } else {
            EXPECT_EQ(o.error.kind, c.error) << o.summary();
        }
    }
}

TEST(JsonReader, LongTokensSurviveFileWindowRefills) {
    // Keys, escaped and plain strings and numbers far longer than the window.
    std::string long_plain(5000, 'x');
    // The doubled backslash puts a JSON escape into the text, so the value has 5000 plain
    // characters, an escape that decodes to one line feed, and 5000 more plain characters.
    std::string text = "{\"" + long_plain + "\":\"" + long_plain + "\\n" + long_plain + "\",\"n\":0." +
                       std::string(3000, '3') + "}";
    auto fn = [&](Reader& r, std::string& v) {
        if (!r.begin_object("a map")) return false;
        std::string_view key;
        while (r.next_key(key)) {
            v += std::to_string(key.size()) + ":";
            if (key == "n") {
                float f;
                if (!r.read_f32(f)) return false;
                v += std::to_string(f);
            } else {
                // Long tokens are compared here and only a short mark goes into v, which keeps
                // failure output readable. Calling fail() gives the outcome an error that says
                // which part was damaged.
                if (key != long_plain) return r.fail(ErrorKind::Syntax, "key changed");
                std::string s;
                if (!r.read_string(s)) return false;
                if (s != long_plain + "\n" + long_plain) return r.fail(ErrorKind::Syntax, "value changed");
                v += "s;";
            }
        }
        return r.finish();
    };
    test::Outcome o = read_all_inputs(text, fn);
    ASSERT_TRUE(o.ok) << o.summary();
    // The first key has 5000 characters and its string matched; the second key, n, has one, and
    // std::to_string prints its 3000 digits of 3 rounded to six decimals.
    EXPECT_EQ(o.value, "5000:s;1:0.333333");
}

TEST(JsonReader, FileThatCannotBeReadGivesAnInputError) {
    // A directory opens as a stream on Linux, but reading it fails.
    std::FILE* f = std::fopen("/tmp", "r");
    ASSERT_NE(f, nullptr);
    json::Reader r(f);
    bool b;
    EXPECT_FALSE(r.read_bool(b));
    // Empty text gives UnexpectedEnd in the scalar table. A stream that fails to deliver bytes
    // must be told apart from that, or an unreadable file would look like an empty one.
    EXPECT_EQ(r.error().kind, ErrorKind::Input) << r.error().message();
    std::fclose(f);
}

// ---- records, lists, maps, variants ----

struct Rec {
    std::string a;
    std::uint32_t b = 7;
    bool c = false;
    std::optional<std::string> d;
};

// The order matters in three places: it gives the index passed to the switch in read_rec, the
// position in the array form, and the bit in the required mask below. In 0b0101 bits 0 and 2 are
// set, which are a and c. Moving a field means changing all three together.
constexpr std::string_view kRecFields[] = {"a", "b", "c", "d"};
constexpr json::RecordShape kRec{"struct Rec", kRecFields, 0b0101};  // a and c required

bool read_rec(Reader& r, Rec& out) {
    return json::read_record(r, kRec, [&](std::size_t i) {
        switch (i) {
            case 0: return r.read_string(out.a);
            case 1: return r.read_u32(out.b);
            case 2: return r.read_bool(out.c);
            default:
                // A false from try_null() can mean another value or an error, so ok() is checked
                // before the string is read. The short circuit also keeps emplace() from creating
                // an empty string after an error.
                if (r.try_null()) {
                    out.d.reset();
                    return true;
                }
                return r.ok() && r.read_string(out.d.emplace());
        }
    });
}

TEST(JsonRecord, ObjectAndArrayFormsWithDefaultsRequiredAndDuplicates) {
    auto fn = [](Reader& r, std::string& v) {
        Rec rec;
        if (!read_rec(r, rec) || !r.finish()) return false;
        // Builds one comparable line, such as x,7,t,none. An absent d and an explicit null both
        // print as none.
        v = rec.a + "," + std::to_string(rec.b) + "," + (rec.c ? "t" : "f") + "," +
            (rec.d ? *rec.d : "none");
        return true;
    };
    struct Case {
        std::string text;
        bool ok;
        std::string value;
        ErrorKind error{};
        // Left empty where only the error kind matters; the loop then skips the message check.
        std::string detail{};
    };
    // Field names are case-sensitive, and unknown ones are skipped with their whole value, so "A"
    // neither fills nor repeats "a". A field counts as seen even when its value is null, hence the
    // duplicate error for d. With both a and c missing, {"b":1} names a, the first in field order.
    // The array form may drop the optional last element but not c: ["x",1] stops at length 2. A
    // fifth element is TrailingCharacters, not a length error.
    const Case cases[] = {
        {R"({"a":"x","c":true})", true, "x,7,t,none"},
        {R"({"c":false,"d":"q","b":3,"a":"y"})", true, "y,3,f,q"},
        {R"({"a":"x","c":true,"d":null})", true, "x,7,t,none"},
        {R"({"a":"x","zz":{"deep":[[[]]]},"A":1,"c":true})", true, "x,7,t,none"},
        {R"({"a":"x","a":"y","c":true})", false, "", ErrorKind::DuplicateField, "duplicate field `a`"},
        {R"({"d":null,"d":null,"a":"x","c":true})", false, "", ErrorKind::DuplicateField},
        {R"({"b":1})", false, "", ErrorKind::MissingField, "missing field `a`"},
        {R"({"a":"x"})", false, "", ErrorKind::MissingField, "missing field `c`"},
        {R"({"A":"x","c":true})", false, "", ErrorKind::MissingField, "missing field `a`"},
        {R"({"a":"x","b":null,"c":true})", false, "", ErrorKind::InvalidType},
        {R"({"a":"x","b":1.0,"c":true})", false, "", ErrorKind::InvalidType},
        {R"({"a":"x","c":true,})", false, "", ErrorKind::TrailingComma},
        {R"(["x",1,true])", true, "x,1,t,none"},
        {R"(["x",1,true,"q"])", true, "x,1,t,q"},
        {R"(["x",1,true,null])", true, "x,1,t,none"},
        {R"(["x",1])", false, "", ErrorKind::InvalidLength,
         "invalid length 2, expected struct Rec with 4 elements"},
        {R"([])", false, "", ErrorKind::InvalidLength},
        {R"(["x",1,true,"q",5])", false, "", ErrorKind::TrailingCharacters},
        {R"(["x",1,true,])", false, "", ErrorKind::TrailingComma},
        {R"("x")", false, "", ErrorKind::InvalidType, "invalid type: string, expected struct Rec"},
        {"null", false, "", ErrorKind::InvalidType},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        test::Outcome o = read_all_inputs(c.text, fn);
        ASSERT_EQ(o.ok, c.ok) << o.summary();
        if (c.ok) {
            EXPECT_EQ(o.value, c.value);
        } else {
            EXPECT_EQ(o.error.kind, c.error) << o.summary();
            if (!c.detail.empty()) {
                EXPECT_EQ(o.error.detail, c.detail);
            }
        }
    }
}

TEST(JsonRecord, UnitVariantsAndFixedArrays) {
    // Static storage lets the lambda below use the names without a capture. The index that the
    // reader returns points into this list.
    static constexpr std::string_view kNames[] = {"Loop", "PlayOnce"};
    auto variant = [](Reader& r, std::string& v) {
        std::size_t i = 0;
        if (!json::read_unit_variant(r, kNames, "enum PlayStyle", i) || !r.finish()) return false;
        v = std::string(kNames[i]);
        return true;
    };
    auto triple = [](Reader& r, std::string& v) {
        std::uint8_t c[3];
        // The callback stores each element by its index. The array is printed only after the read
        // succeeded, so all three entries are set by then.
        if (!json::read_fixed_array(r, 3, "an array of length 3", [&](std::size_t i) { return r.read_u8(c[i]); }) ||
            !r.finish()) {
            return false;
        }
        v = std::to_string(c[0]) + "," + std::to_string(c[1]) + "," + std::to_string(c[2]);
        return true;
    };
    struct Case {
        const test::ReadFn* fn;
        std::string text;
        bool ok;
        std::string value;
        ErrorKind error{};
    };
    // The table stores pointers to these two, so they need to be named objects that live as long
    // as the rows.
    const test::ReadFn var = variant, tri = triple;
    // A variant may be a plain string or an object with one key whose value is null. A value of 0,
    // a second key or an empty object is InvalidType, while a name outside the list is
    // UnknownVariant. For the triple, too few elements give InvalidLength but a fourth gives
    // TrailingCharacters, as in the array form of a record.
    const Case cases[] = {
        {&var, R"("Loop")", true, "Loop"},
        {&var, R"({"PlayOnce":null})", true, "PlayOnce"},
        {&var, R"( { "Loop" : null } )", true, "Loop"},
        {&var, R"("loop")", false, "", ErrorKind::UnknownVariant},
        {&var, R"({"Loop":0})", false, "", ErrorKind::InvalidType},
        {&var, R"({"Loop":null,"PlayOnce":null})", false, "", ErrorKind::InvalidType},
        {&var, R"({})", false, "", ErrorKind::InvalidType},
        {&var, R"(0)", false, "", ErrorKind::InvalidType},
        {&var, R"(null)", false, "", ErrorKind::InvalidType},
        {&tri, "[0,128,255]", true, "0,128,255"},
        {&tri, "[0,128]", false, "", ErrorKind::InvalidLength},
        {&tri, "[0,128,255,1]", false, "", ErrorKind::TrailingCharacters},
        {&tri, "[0,128,256]", false, "", ErrorKind::InvalidValue},
        {&tri, "[0,1.0,2]", false, "", ErrorKind::InvalidType},
        {&tri, R"({"r":0})", false, "", ErrorKind::InvalidType},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        test::Outcome o = read_all_inputs(c.text, *c.fn);
        ASSERT_EQ(o.ok, c.ok) << o.summary();
        if (c.ok) {
            EXPECT_EQ(o.value, c.value);
        } else {
            EXPECT_EQ(o.error.kind, c.error) << o.summary();
        }
    }
    // The message is checked in full because it quotes the bad name and then lists the accepted
    // ones in the order of kNames.
    json::Reader r(R"("Lop")");
    std::size_t i;
    EXPECT_FALSE(json::read_unit_variant(r, kNames, "enum PlayStyle", i));
    EXPECT_EQ(r.error().detail, "unknown variant `Lop`, expected one of `Loop`, `PlayOnce`");
}

TEST(JsonRecord, VariantObjectTakesANestingLevel) {
    static constexpr std::string_view kNames[] = {"Loop"};
    // 126 arrays plus the variant object is 127 levels: fine; one more array is too many.
    auto wrapped = [](int arrays) {
        return std::string(arrays, '[') + R"({"Loop":null})" + std::string(arrays, ']');
    };
    auto fn = [](Reader& r, std::string&) {
        int opened = 0;
        while (r.peek() == json::ValueKind::Array) {
            // The arrays in this test are never empty, so a false from either call can be returned
            // directly as a failure.
            if (!r.begin_array("a sequence") || !r.next_element()) return false;
            ++opened;
        }
        std::size_t i;
        if (!json::read_unit_variant(r, kNames, "enum PlayStyle", i)) return false;
        // One call per open array: each must find the closing bracket and return false, and a true
        // result would mean an unexpected extra element.
        while (opened-- > 0) {
            if (r.next_element()) return false;
        }
        return r.finish();
    };
    EXPECT_TRUE(read_all_inputs(wrapped(126), fn).ok);
    // 127 arrays alone would pass, as the nesting test above shows; the object around the variant
    // is the 128th level and causes the error.
    test::Outcome o = read_all_inputs(wrapped(127), fn);
    ASSERT_FALSE(o.ok);
    EXPECT_EQ(o.error.kind, ErrorKind::NestingLimit);
}

}  // namespace
}  // namespace lyrabox
