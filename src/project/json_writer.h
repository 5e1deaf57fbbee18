// The project's JSON writer: one writer, two layouts. Pretty: two-space indent,
// one member or element per line, "{}"/"[]" for empty containers, no final line
// break. Compact: no white space outside strings. Keys come in the order the
// caller writes them; floats are 32-bit with their shortest round-trip digits.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lyrabox {

enum class JsonLayout : std::uint8_t { Pretty, Compact };

// Appends `s` as a JSON string with quotes: '"' and '\\' escaped, \b \t \n \f \r,
// other bytes below 32 as \u00xx (lowercase hex); all other bytes unchanged.
void append_json_string(std::string& out, std::string_view s);

// Appends a finite float by the plain/exponent rules (120.0, 0.45, 1e-7, 1e+13,
// -0.0); a non-finite value as null.
void append_json_f32(std::string& out, float v);

// The text append_json_f32 gives.
std::string json_f32_text(float v);

void append_json_u64(std::string& out, std::uint64_t v);

// Appends to `out`. The writer works on out's buffer directly: the text is
// complete in `out` after finish() or when the writer is destroyed.
class JsonWriter {
 public:
  explicit JsonWriter(std::string& out, JsonLayout layout = JsonLayout::Pretty);
  ~JsonWriter() {
    if (!finished_) finish();
  }
  JsonWriter(const JsonWriter&) = delete;
  JsonWriter& operator=(const JsonWriter&) = delete;

  JsonLayout layout() const { return layout_; }

  // Cuts `out` to the text written so far; writing may go on afterwards.
  void finish() {
    out_.resize(pos_);
    finished_ = true;
  }

  void begin_object();
  void end_object();
  void begin_array();
  void end_array();

  // Inside an object: writes the separator, indentation, the name and ": " (or
  // ":"), so that the next value call writes the member's value.
  void key(std::string_view name);

  void value_string(std::string_view s);
  void value_bool(bool b);
  void value_u64(std::uint64_t v);
  void value_f32(float v);
  void value_null();

  // key() for a record's field name: plain ASCII that needs no escaping.
  void field_key(std::string_view name);

  // field_key + value shorthands.
  void field_string(std::string_view k, std::string_view v) { field_key(k); value_string(v); }
  void field_bool(std::string_view k, bool v) { field_key(k); value_bool(v); }
  void field_u64(std::string_view k, std::uint64_t v) { field_key(k); value_u64(v); }
  void field_f32(std::string_view k, float v) { field_key(k); value_f32(v); }
  void field_null(std::string_view k) { field_key(k); value_null(); }

 private:
  void before_value();
  void newline_indent();
  void close(char bracket);
  // Room for n more bytes at pos_.
  [[gnu::always_inline]] char* room(std::size_t n) {
    finished_ = false;
    if (out_.size() - pos_ < n) grow(n);
    return out_.data() + pos_;
  }
  [[gnu::noinline]] void grow(std::size_t n);
  void put(char c) { *room(1) = c; ++pos_; }
  void put(std::string_view s);

  std::string& out_;
  std::size_t pos_;
  JsonLayout layout_;
  // One entry per open container: whether it has a member or element yet.
  std::vector<std::uint8_t> has_items_;
  bool after_key_ = false;
  bool finished_ = false;
};

}  // namespace lyrabox
