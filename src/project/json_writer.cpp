/*
 * Turns a caller's sequence of structure and value calls into JSON text, written straight into the
 * caller's string. The put_ helpers format through raw pointers and check no bounds, so each
 * caller first reserves the worst-case size, then moves the end back to the bytes really written.
 * In the writer, a value call first settles the separator and line break through before_value(),
 * while a key writes them itself and sets after_key_ so that its value adds none. The nesting
 * stack has_items_ drives both commas and indentation. The order of calls is not checked: inside
 * an object, each value needs a key before it.
 */
#include "project/json_writer.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <cmath>
#include <cstdlib>

namespace lyrabox {

namespace {

constexpr char kHex[] = "0123456789abcdef";

// Bytes that a JSON string must escape.
struct EscapeTable {
  // Indexed by unsigned byte value. Bytes from 0x80 up stay unmarked, so UTF-8 sequences are
  // copied as they are, without validation.
  bool needs[256] = {};
  constexpr EscapeTable() {
    for (int i = 0; i < 32; ++i) needs[i] = true;
    needs[static_cast<unsigned char>('"')] = true;
    needs[static_cast<unsigned char>('\\')] = true;
  }
};
constexpr EscapeTable kEscape;

// Worst case of a string's JSON text: every byte as \u00xx, and the quotes.
constexpr std::size_t max_string_text(std::size_t n) { return 6 * n + 2; }

// Writes the quoted, escaped string at p; returns the end.
char* put_json_string(char* p, std::string_view s) {
  *p++ = '"';
  const auto* b = reinterpret_cast<const unsigned char*>(s.data());
  const auto* e = b + s.size();
  while (b < e) {
    // Tested again after each escape, on the bytes still left, so a long string ends in the plain
    // loop.
    if (e - b < 64) {
      // Short texts (names, ids): a plain byte loop beats a copy call.
      while (b < e && !kEscape.needs[*b]) *p++ = static_cast<char>(*b++);
    } else {
      const auto* run = b;
      while (b < e && !kEscape.needs[*b]) ++b;
      std::memcpy(p, run, static_cast<std::size_t>(b - run));
      p += b - run;
    }
    if (b == e) break;
    const unsigned char c = *b++;
    *p++ = '\\';
    switch (c) {
      case '"': *p++ = '"'; break;
      case '\\': *p++ = '\\'; break;
      case '\b': *p++ = 'b'; break;
      case '\t': *p++ = 't'; break;
      case '\n': *p++ = 'n'; break;
      case '\f': *p++ = 'f'; break;
      case '\r': *p++ = 'r'; break;
      default:
        *p++ = 'u';
        *p++ = '0';
        *p++ = '0';
        *p++ = kHex[c >> 4];
        *p++ = kHex[c & 0xf];
    }
  }
  *p++ = '"';
  return p;
}

constexpr std::size_t kMaxF32Text = 24;  // "-1.2345678e-38" and the like, with margin

char* put_zeros(char* p, int n) {
  std::memset(p, '0', static_cast<std::size_t>(n));
  return p + n;
}

// Writes the float text at p (at most kMaxF32Text bytes); returns the end.
char* put_json_f32(char* p, float v) {
  if (!std::isfinite(v)) {
    std::memcpy(p, "null", 4);
    return p + 4;
  }
  // Handled apart to keep the sign of minus zero, which compares equal to 0.0f.
  if (v == 0.0f) {
    if (std::signbit(v)) *p++ = '-';
    std::memcpy(p, "0.0", 3);
    return p + 3;
  }
  // Shortest round-trip digits in scientific form: "-d.ddde-XX".
  char buf[32];
  auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
  const char* q = buf;
  if (*q == '-') {
    *p++ = '-';
    ++q;
  }
  // Shortest round-trip digits of a 32-bit float number at most 9, so 16 is enough.
  char digits[16];
  int n = 0;
  while (q < res.ptr && *q != 'e') {
    if (*q != '.') digits[n++] = *q;
    ++q;
  }
  int exp = 0;
  // q is at the 'e'. from_chars accepts a minus sign but no plus, so a plus is stepped over.
  std::from_chars(q + 1 + (q[1] == '+' ? 1 : 0), res.ptr, exp);

  // Plain notation covers exponents -6 to 12: 1e12 is written as 1000000000000.0 and 1e13 as
  // 1e+13; 0.000001 stays plain and 1e-7 does not.
  if (exp >= 0 && exp <= 12) {
    // No digit falls after the point, so zeros fill up to the units place and ".0" is added.
    if (n <= exp + 1) {
      std::memcpy(p, digits, static_cast<std::size_t>(n));
      p = put_zeros(p + n, exp + 1 - n);
      *p++ = '.';
      *p++ = '0';
    } else {
      std::memcpy(p, digits, static_cast<std::size_t>(exp + 1));
      p += exp + 1;
      *p++ = '.';
      std::memcpy(p, digits + exp + 1, static_cast<std::size_t>(n - exp - 1));
      p += n - exp - 1;
    }
  } else if (exp >= -6 && exp < 0) {
    *p++ = '0';
    *p++ = '.';
    // For 0.001, exp is -3, so two zeros go between the point and the digit.
    p = put_zeros(p, -exp - 1);
    std::memcpy(p, digits, static_cast<std::size_t>(n));
    p += n;
  } else {
    *p++ = digits[0];
    if (n > 1) {
      *p++ = '.';
      std::memcpy(p, digits + 1, static_cast<std::size_t>(n - 1));
      p += n - 1;
    }
    *p++ = 'e';
    *p++ = exp < 0 ? '-' : '+';
    // Written without padding, so 1e-07 from to_chars becomes 1e-7.
    p = std::to_chars(p, p + 4, std::abs(exp)).ptr;
  }
  return p;
}

// Needs 20 bytes at p, the length of the largest 64-bit value, 18446744073709551615.
char* put_u64(char* p, std::uint64_t v) { return std::to_chars(p, p + 20, v).ptr; }

// A line break and up to 128 levels of indentation in one copy.
constexpr std::size_t kIndentLevels = 128;
// Indents up to this many levels are copied as one fixed-size block.
constexpr std::size_t kShortIndent = 63;
struct IndentText {
  char text[1 + 2 * kIndentLevels];
  constexpr IndentText() : text() {
    text[0] = '\n';
    for (std::size_t i = 1; i < sizeof text; ++i) text[i] = ' ';
  }
};
constexpr IndentText kIndent;

}  // namespace

void append_json_string(std::string& out, std::string_view s) {
  const std::size_t at = out.size();
  // Reserves the worst case once, so the string can't move while put_json_string holds a pointer
  // into it; the second resize drops the unused tail.
  out.resize(at + max_string_text(s.size()));
  char* end = put_json_string(out.data() + at, s);
  out.resize(static_cast<std::size_t>(end - out.data()));
}

void append_json_f32(std::string& out, float v) {
  char buf[kMaxF32Text];
  out.append(buf, put_json_f32(buf, v));
}

std::string json_f32_text(float v) {
  std::string s;
  append_json_f32(s, v);
  return s;
}

void append_json_u64(std::string& out, std::uint64_t v) {
  char buf[24];
  out.append(buf, put_u64(buf, v));
}

// Text already in `out` is kept and writing starts after it. Until finish(), the string's size
// includes filler past pos_, so its size doesn't tell where the text ends.
JsonWriter::JsonWriter(std::string& out, JsonLayout layout)
    : out_(out), pos_(out.size()), layout_(layout) {
  has_items_.reserve(16);
  // Work in the buffer's whole capacity; finish() cuts it back.
  out_.resize(std::max(out_.capacity(), pos_ + 256));
}

void JsonWriter::grow(std::size_t n) {
  // At least doubles, so that repeated appends stay cheap. The buffer may move: a pointer from an
  // earlier room() call is invalid afterwards.
  out_.resize(std::max(out_.size() * 2, pos_ + n + 4096));
}

void JsonWriter::put(std::string_view s) {
  std::memcpy(room(s.size()), s.data(), s.size());
  pos_ += s.size();
}

void JsonWriter::newline_indent() {
  if (layout_ == JsonLayout::Compact) return;
  std::size_t levels = has_items_.size();
  // True up to 31 levels, which need 63 of the 64 bytes copied. pos_ advances only over the wanted
  // part and later writes replace the extra spaces, but room() must cover the whole block.
  if (levels <= kShortIndent / 2) {
    std::memcpy(room(kShortIndent + 1), kIndent.text, kShortIndent + 1);
    pos_ += 1 + 2 * levels;
    return;
  }
  std::size_t first = std::min(levels, kIndentLevels);
  put(std::string_view(kIndent.text, 1 + 2 * first));
  for (levels -= first; levels > 0; --levels) put("  ");
}

void JsonWriter::before_value() {
  // The key has already written the comma and indentation for this value.
  if (after_key_) {
    after_key_ = false;
    return;
  }
  if (has_items_.empty()) return;  // the top-level value
  if (has_items_.back()) put(',');
  has_items_.back() = true;
  newline_indent();
}

void JsonWriter::key(std::string_view name) {
  if (!has_items_.empty()) {
    if (has_items_.back()) put(',');
    has_items_.back() = true;
  }
  newline_indent();
  char* p = room(max_string_text(name.size()) + 2);
  p = put_json_string(p, name);
  *p++ = ':';
  if (layout_ == JsonLayout::Pretty) *p++ = ' ';
  pos_ = static_cast<std::size_t>(p - out_.data());
  after_key_ = true;
}

void JsonWriter::field_key(std::string_view name) {
  const std::size_t levels = has_items_.size();
  // The fast path needs an open container to flag, an indent that fits the fixed block, and a name
  // within the 64 bytes reserved below; key() handles the rest.
  if (levels == 0 || levels > kShortIndent / 2 || name.size() > 64) {
    key(name);
    return;
  }
  // Separator, indentation, the quoted name and ": " in one go.
  char* p = room(1 + (kShortIndent + 1) + (64 + 2) + 2);
  auto& has = has_items_.back();
  if (has) *p++ = ',';
  has = 1;
  if (layout_ == JsonLayout::Pretty) {
    std::memcpy(p, kIndent.text, kShortIndent + 1);
    p += 1 + 2 * levels;
  }
  *p++ = '"';
  std::memcpy(p, name.data(), name.size());
  p += name.size();
  *p++ = '"';
  *p++ = ':';
  if (layout_ == JsonLayout::Pretty) *p++ = ' ';
  pos_ = static_cast<std::size_t>(p - out_.data());
  after_key_ = true;
}

void JsonWriter::begin_object() {
  // Must run before the push, so that the comma and indentation are those of the enclosing
  // container.
  before_value();
  put('{');
  has_items_.push_back(false);
}

void JsonWriter::begin_array() {
  before_value();
  put('[');
  has_items_.push_back(false);
}

// Needs an open container. The pop comes before the line break so that the bracket lines up with
// the parent's level; an empty container gets no break and stays "{}" or "[]".
void JsonWriter::close(char bracket) {
  const bool had_items = has_items_.back();
  has_items_.pop_back();
  if (had_items) newline_indent();
  put(bracket);
}

void JsonWriter::end_object() { close('}'); }
void JsonWriter::end_array() { close(']'); }

void JsonWriter::value_string(std::string_view s) {
  before_value();
  char* p = put_json_string(room(max_string_text(s.size())), s);
  pos_ = static_cast<std::size_t>(p - out_.data());
}

void JsonWriter::value_bool(bool b) {
  before_value();
  put(b ? std::string_view("true") : std::string_view("false"));
}

void JsonWriter::value_u64(std::uint64_t v) {
  before_value();
  char* p = put_u64(room(20), v);
  pos_ = static_cast<std::size_t>(p - out_.data());
}

void JsonWriter::value_f32(float v) {
  before_value();
  char* p = put_json_f32(room(kMaxF32Text), v);
  pos_ = static_cast<std::size_t>(p - out_.data());
}

void JsonWriter::value_null() {
  before_value();
  put("null");
}

}  // namespace lyrabox
