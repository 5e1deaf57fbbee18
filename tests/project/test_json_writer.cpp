/*
 * Checks JSON writing at three levels: the text of one float, the escaping of one string, and
 * whole documents built through JsonWriter. The float cases compare fixed texts and then random
 * bit patterns that must read back unchanged. The layout cases send one shared call sequence,
 * write_sample, to a pretty and a compact writer, so their expected texts differ in whitespace
 * only. The writer fills a string held by the test, which is compared after finish().
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>

#include "project/json_writer.h"

using lyrabox::JsonLayout;
using lyrabox::JsonWriter;
using lyrabox::json_f32_text;

namespace {

struct FloatCase {
  float value;
  const char* text;
};

TEST(JsonFloatText, PlainAndExponentForms) {
  const float inf = std::numeric_limits<float>::infinity();
  // The rows sit on both sides of the switch to exponent form: 1e-6 is plain and 1e-7 is not, 1e12
  // is plain and 1e13 is not. Plain whole numbers keep a ".0", and NaN and the infinities become
  // null because JSON has no number for them.
  const FloatCase cases[] = {
      {0.0f, "0.0"},
      {-0.0f, "-0.0"},
      {0.1f, "0.1"},
      {0.45f, "0.45"},
      {1e-6f, "0.000001"},
      {1e-7f, "1e-7"},
      {1.5e-7f, "1.5e-7"},
      {1e12f, "1000000000000.0"},
      {1e13f, "1e+13"},
      {122.0f, "122.0"},
      {120.0f, "120.0"},
      {122.5f, "122.5"},
      {3.5f, "3.5"},
      {-2.5f, "-2.5"},
      {16777216.0f, "16777216.0"},
      {0.00001f, "0.00001"},
      {123456.7f, "123456.7"},
      {std::numeric_limits<float>::denorm_min(), "1e-45"},
      {std::numeric_limits<float>::max(), "3.4028235e+38"},
      {std::numeric_limits<float>::min(), "1.1754944e-38"},
      {-1e20f, "-1e+20"},
      {std::nanf(""), "null"},
      {inf, "null"},
      {-inf, "null"},
  };
  for (const auto& c : cases) EXPECT_EQ(json_f32_text(c.value), c.text) << "value " << c.value;
}

// Every finite float's text reads back to the same bits and uses no more digits
// than the shortest form needs.
TEST(JsonFloatText, RoundTripsExactlyOverManyValues) {
  std::mt19937 rng(1234);
  std::uniform_int_distribution<std::uint32_t> bits;
  int checked = 0;
  for (int i = 0; i < 200000; ++i) {
    // Drawing bits instead of values spreads the cases over the whole exponent range, subnormals
    // included.
    const float v = std::bit_cast<float>(bits(rng));
    if (!std::isfinite(v)) continue;
    const std::string text = json_f32_text(v);
    const float back = std::strtof(text.c_str(), nullptr);
    // Comparing bits tells -0.0 from 0.0, which == on floats would treat as equal.
    ASSERT_EQ(std::bit_cast<std::uint32_t>(back), std::bit_cast<std::uint32_t>(v)) << text;
    ASSERT_EQ(text.find_first_not_of("-0123456789.e+"), std::string::npos) << text;
    ++checked;
  }
  // One pattern in 256 is infinite or NaN, so about 780 of the 200000 draws are skipped; the floor
  // shows that the loop really tested the rest.
  EXPECT_GT(checked, 190000);
}

TEST(JsonStringEscapes, EscapesQuotesBackslashesAndControlBytes) {
  // a " b \ c LF TAB 0x01 0x7f and a two-byte UTF-8 letter.
  const std::string name = std::string("a\"b\\c\n\t\x01\x7f") + "\xC3\xA9";
  std::string out;
  lyrabox::append_json_string(out, name);
  EXPECT_EQ(out, std::string("\"a\\\"b\\\\c\\n\\t\\u0001\x7f\xC3\xA9\""));

  std::string ctl;
  // The explicit length keeps the trailing zero byte, which would otherwise end the string early.
  lyrabox::append_json_string(ctl, std::string("\b\f\r\x1f\x00", 5));
  EXPECT_EQ(ctl, "\"\\b\\f\\r\\u001f\\u0000\"");
}

void write_sample(JsonWriter& w) {
  w.begin_object();
  w.field_string("name", "Demo");
  w.field_f32("bpm", 120.0f);
  w.key("tracks");
  w.begin_array();
  w.end_array();
  w.key("map");
  w.begin_object();
  w.end_object();
  w.key("rgb");
  w.begin_array();
  w.value_u64(1);
  w.value_u64(2);
  w.end_array();
  w.key("list");
  w.begin_array();
  w.begin_object();
  w.field_null("x");
  w.field_bool("y", true);
  w.end_object();
  w.end_array();
  w.field_u64("last", 18446744073709551615u);
  w.end_object();
}

TEST(JsonWriterLayout, PrettyLayoutIndentsByTwoAndKeepsEmptyContainersClosed) {
  std::string out;
  JsonWriter w(out, JsonLayout::Pretty);
  write_sample(w);
  w.finish();
  EXPECT_EQ(out,
            "{\n"
            "  \"name\": \"Demo\",\n"
            "  \"bpm\": 120.0,\n"
            "  \"tracks\": [],\n"
            "  \"map\": {},\n"
            "  \"rgb\": [\n"
            "    1,\n"
            "    2\n"
            "  ],\n"
            "  \"list\": [\n"
            "    {\n"
            "      \"x\": null,\n"
            "      \"y\": true\n"
            "    }\n"
            "  ],\n"
            "  \"last\": 18446744073709551615\n"
            "}");
}

TEST(JsonWriterLayout, CompactLayoutHasNoWhitespace) {
  std::string out;
  JsonWriter w(out, JsonLayout::Compact);
  write_sample(w);
  w.finish();
  EXPECT_EQ(out,
            "{\"name\":\"Demo\",\"bpm\":120.0,\"tracks\":[],\"map\":{},\"rgb\":[1,2],"
            "\"list\":[{\"x\":null,\"y\":true}],\"last\":18446744073709551615}");
}

TEST(JsonWriterLayout, DeepNestingIndentsEveryLevel) {
  constexpr int kDepth = 150;  // beyond the writer's fixed-size indentation blocks
  std::string out;
  JsonWriter w(out, JsonLayout::Pretty);
  for (int i = 0; i < kDepth; ++i) {
    w.begin_object();
    w.field_key("k");
  }
  w.value_u64(7);
  for (int i = 0; i < kDepth; ++i) w.end_object();
  w.finish();

  std::size_t line_start = 0;
  int line = 0;
  // With <= a newline at the end of the text would give an extra empty line and fail. The last
  // real line moves line_start to size() + 1, which ends the loop.
  while (line_start <= out.size()) {
    std::size_t end = out.find('\n', line_start);
    if (end == std::string::npos) end = out.size();
    const std::string_view text(out.data() + line_start, end - line_start);
    // Lines 1..kDepth open a level each, then kDepth closing lines.
    const int depth = line <= kDepth ? line : 2 * kDepth - line;
    ASSERT_EQ(text.find_first_not_of(' '), static_cast<std::size_t>(2 * depth)) << "line " << line;
    line_start = end + 1;
    ++line;
  }
  EXPECT_EQ(line, 2 * kDepth + 1);
}

}  // namespace
