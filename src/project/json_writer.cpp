#include "project/json_writer.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace lyrabox {

void append_json_string(std::string& out, std::string_view s) {
  static constexpr char kHex[] = "0123456789abcdef";
  out.push_back('"');
  std::size_t run = 0;  // start of the pending run of unescaped bytes
  for (std::size_t i = 0; i < s.size(); ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c >= 0x20 && c != '"' && c != '\\') continue;
    out.append(s.data() + run, i - run);
    run = i + 1;
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\f': out += "\\f"; break;
      case '\r': out += "\\r"; break;
      default:
        out += "\\u00";
        out.push_back(kHex[c >> 4]);
        out.push_back(kHex[c & 0xf]);
    }
  }
  out.append(s.data() + run, s.size() - run);
  out.push_back('"');
}

void append_json_f32(std::string& out, float v) {
  if (!std::isfinite(v)) {
    out += "null";
    return;
  }
  if (v == 0.0f) {
    out += std::signbit(v) ? "-0.0" : "0.0";
    return;
  }
  // Shortest round-trip digits in scientific form: "-d.ddde-XX".
  char buf[32];
  auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
  const char* p = buf;
  if (*p == '-') {
    out.push_back('-');
    ++p;
  }
  char digits[16];
  int n = 0;
  while (p < res.ptr && *p != 'e') {
    if (*p != '.') digits[n++] = *p;
    ++p;
  }
  int exp = 0;
  std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), res.ptr, exp);

  if (exp >= 0 && exp <= 12) {
    if (n <= exp + 1) {
      out.append(digits, n);
      out.append(static_cast<std::size_t>(exp + 1 - n), '0');
      out += ".0";
    } else {
      out.append(digits, exp + 1);
      out.push_back('.');
      out.append(digits + exp + 1, n - exp - 1);
    }
  } else if (exp >= -6 && exp < 0) {
    out += "0.";
    out.append(static_cast<std::size_t>(-exp - 1), '0');
    out.append(digits, n);
  } else {
    out.push_back(digits[0]);
    if (n > 1) {
      out.push_back('.');
      out.append(digits + 1, n - 1);
    }
    out.push_back('e');
    out.push_back(exp < 0 ? '-' : '+');
    char eb[8];
    auto er = std::to_chars(eb, eb + sizeof eb, std::abs(exp));
    out.append(eb, er.ptr);
  }
}

std::string json_f32_text(float v) {
  std::string s;
  append_json_f32(s, v);
  return s;
}

void append_json_u64(std::string& out, std::uint64_t v) {
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, r.ptr);
}

JsonWriter::JsonWriter(std::string& out, JsonLayout layout) : out_(out), layout_(layout) {
  has_items_.reserve(16);
}

void JsonWriter::newline_indent() {
  if (layout_ == JsonLayout::Compact) return;
  out_.push_back('\n');
  out_.append(2 * has_items_.size(), ' ');
}

void JsonWriter::before_value() {
  if (after_key_) {
    after_key_ = false;
    return;
  }
  if (has_items_.empty()) return;  // the top-level value
  if (has_items_.back()) out_.push_back(',');
  has_items_.back() = true;
  newline_indent();
}

void JsonWriter::key(std::string_view name) {
  if (!has_items_.empty()) {
    if (has_items_.back()) out_.push_back(',');
    has_items_.back() = true;
  }
  newline_indent();
  append_json_string(out_, name);
  out_ += layout_ == JsonLayout::Pretty ? ": " : ":";
  after_key_ = true;
}

void JsonWriter::begin_object() {
  before_value();
  out_.push_back('{');
  has_items_.push_back(false);
}

void JsonWriter::begin_array() {
  before_value();
  out_.push_back('[');
  has_items_.push_back(false);
}

void JsonWriter::close(char bracket) {
  const bool had_items = has_items_.back();
  has_items_.pop_back();
  if (had_items) newline_indent();
  out_.push_back(bracket);
}

void JsonWriter::end_object() { close('}'); }
void JsonWriter::end_array() { close(']'); }

void JsonWriter::value_string(std::string_view s) {
  before_value();
  append_json_string(out_, s);
}

void JsonWriter::value_bool(bool b) {
  before_value();
  out_ += b ? "true" : "false";
}

void JsonWriter::value_u64(std::uint64_t v) {
  before_value();
  append_json_u64(out_, v);
}

void JsonWriter::value_f32(float v) {
  before_value();
  append_json_f32(out_, v);
}

void JsonWriter::value_null() {
  before_value();
  out_ += "null";
}

}  // namespace lyrabox
