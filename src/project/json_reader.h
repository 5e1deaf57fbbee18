// Strict JSON pull reader for the files that have strict reading rules (the project file and its
// snapshots, the preset cache, the settings file, the update manifest).
//
// One reader reads one document, from a text in memory or from an open file, token by token; the
// caller drives it with the typed steps below and builds its records directly, without a DOM.
// Syntax is RFC 8259, strictly: no comments, no trailing commas, no byte-order mark, white space
// is exactly space, tab, line feed and carriage return, strings must be valid UTF-8 without raw
// control bytes, \u escapes pair their surrogates.
//
// Errors are sticky: the first failure is recorded (kind, what it names, line and column) and
// every later step returns false at once, so a record reader can simply return on false.
//
// Nesting: every object or array opened with begin_object/begin_array takes one level while it
// is open; the document's outermost value is level 1, and opening a level equal to the limit
// (128 by default) fails, so at most 127 levels are open. A value skipped with skip_value does
// not count against the limit; skipping is iterative, so no input can overflow the stack.
//
// Typical use, an object whose fields are read by name:
//
//     json::Reader r(text);
//     if (!r.begin_object("struct Settings")) return r.take_error();
//     std::string_view key;
//     while (r.next_key(key)) {
//         if (key == "theme") { if (!r.read_string(theme)) break; }
//         else if (!r.skip_value()) break;
//     }
//     if (!r.finish()) return r.take_error();   // also reports errors of the loop above
//
// For records with the object and array forms, required fields and duplicate checks, see
// json_record.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace lyrabox::json {

enum class ErrorKind : std::uint8_t {
    UnexpectedEnd,       // input ends inside a value
    Syntax,              // malformed JSON
    TrailingComma,       // a comma right before a closing bracket or brace
    TrailingCharacters,  // text after the document, or too many elements in a record's array form
    NestingLimit,        // too many levels open
    InvalidType,         // a value of another JSON kind than expected
    InvalidValue,        // an integer outside the field's width (or a value a field cannot hold)
    InvalidLength,       // an array form or fixed array ends before a required element
    UnknownVariant,      // a tagged union names no variant of its type
    MissingField,        // a required field of a record was not given
    DuplicateField,      // a field given twice
    Input,               // reading the file failed
};

std::string_view error_kind_name(ErrorKind kind);

struct ReadError {
    ErrorKind kind = ErrorKind::Syntax;
    // What the kind names: the key, the value found and the expected text, the count, the
    // variant names, or the operating system's error.
    std::string detail;
    std::size_t line = 1;    // from 1
    std::size_t column = 1;  // from 1, in bytes
    std::string message() const;  // "<kind>: <detail> at line L column C"
};

// A value or a reading error.
template <class T>
class ReadResult {
public:
    ReadResult(T value) : v_(std::in_place_index<0>, std::move(value)) {}
    ReadResult(ReadError error) : v_(std::in_place_index<1>, std::move(error)) {}

    bool ok() const { return v_.index() == 0; }
    explicit operator bool() const { return ok(); }
    T& value() { return std::get<0>(v_); }
    const T& value() const { return std::get<0>(v_); }
    T take() { return std::move(std::get<0>(v_)); }
    const ReadError& error() const { return std::get<1>(v_); }

private:
    std::variant<T, ReadError> v_;
};

// The kind of the next value, as its first byte tells it.
enum class ValueKind : std::uint8_t { End, Object, Array, String, Number, True, False, Null, Invalid };

class Reader {
public:
    static constexpr int kDefaultNestingLimit = 128;
    static constexpr std::size_t kDefaultFileWindow = 64 * 1024;

    // Reads from a text in memory; the text must outlive the reader.
    explicit Reader(std::string_view text, int nesting_limit = kDefaultNestingLimit);
    // Reads from an open file positioned at the document's start; the caller closes it. The file
    // is read in chunks of `window` bytes (a token longer than that grows the window).
    explicit Reader(std::FILE* file, int nesting_limit = kDefaultNestingLimit,
                    std::size_t window = kDefaultFileWindow);
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    bool ok() const { return !failed_; }
    bool failed() const { return failed_; }
    const ReadError& error() const { return error_; }
    ReadError take_error() { return std::move(error_); }

    // Skips white space and tells the kind of the next value without consuming it.
    ValueKind peek();

    // Objects. begin_object consumes "{" (anything else fails with an invalid type naming
    // `expecting`) and takes one nesting level. next_key then returns true with the next member
    // name and its colon consumed, or false at the closing brace (the level is given back) or on
    // failure. `key` stays valid until the next call on the reader.
    bool begin_object(std::string_view expecting);
    bool next_key(std::string_view& key);

    // Arrays. begin_array consumes "[" and takes one level; next_element returns true when an
    // element follows (its separator consumed), false at "]" (level given back) or on failure.
    bool begin_array(std::string_view expecting);
    bool next_element();

    // Skips one well-formed value of any kind; it takes no nesting level.
    bool skip_value();

    // Scalars; each skips white space first and fails with an invalid type on another kind.
    bool read_null(std::string_view expecting);
    bool try_null();  // consumes a null and returns true, or leaves any other value
    bool read_bool(bool& out);
    bool read_string(std::string& out);
    bool read_string_view(std::string_view& out);  // valid until the next call on the reader
    // Unsigned integers: a number without fraction or exponent within the width; a negative
    // number (minus zero too) or one beyond the width fails with an invalid value, a number with
    // a fraction or exponent, or one beyond the 64-bit range, with an invalid type.
    bool read_u8(std::uint8_t& out);
    bool read_u16(std::uint16_t& out);
    bool read_u32(std::uint32_t& out);
    bool read_u64(std::uint64_t& out);
    // Floats: any number. f64: a number beyond the 64-bit float range fails (syntax). f32: the
    // value rounded to 32 bits; beyond the 32-bit range it becomes the largest finite float of
    // its sign, so every value read can be written back as a number.
    bool read_f64(double& out);
    bool read_f32(float& out);

    // Requires that only white space follows up to the end of the input.
    bool finish();

    // Raise an error at the current position (always returns false). fail_invalid_type describes
    // the next value as the one found.
    bool fail(ErrorKind kind, std::string detail);
    bool fail_invalid_type(std::string_view expecting);

    int depth() const { return depth_; }
    int nesting_limit() const { return limit_; }

private:
    struct Number {
        const char* begin = nullptr;
        const char* end = nullptr;
        bool negative = false;
        bool integer = true;    // no fraction, no exponent
        bool overflow = false;  // magnitude beyond 64 bits
        std::uint64_t magnitude = 0;
    };

    bool at_end() { return cur_ == end_ && !refill(); }
    void skip_ws();
    bool refill();                      // keeps [keep_, end_) and reads more; false at end
    bool take_level(std::string_view expecting);
    bool scan_string(std::string_view& out);  // cur_ at the opening quote
    bool scan_escape(std::string& out);
    bool scan_utf8(unsigned char lead);  // cur_ after the lead byte
    bool scan_number(Number& n);
    bool scan_literal(std::string_view word);
    bool read_unsigned(std::uint64_t max, std::string_view expecting, std::uint64_t& out);
    bool number_to_f64(const Number& n, double& out);
    std::string describe_number(const Number& n) const;
    void position_of(const char* p, std::size_t& line, std::size_t& column) const;

    // Input window: [buf_, end_) holds bytes not yet dropped; cur_ is the next byte.
    const char* buf_ = nullptr;
    const char* cur_ = nullptr;
    const char* end_ = nullptr;
    const char* keep_ = nullptr;  // start of the token in progress, kept across a refill
    std::FILE* file_ = nullptr;
    std::vector<char> storage_;   // file window
    bool eof_ = false;
    // Position of buf_ in the whole input, for line and column.
    std::size_t base_offset_ = 0;
    std::size_t base_line_ = 1;
    std::size_t base_line_start_ = 0;  // absolute offset where the line containing buf_ starts

    int depth_ = 0;
    int limit_ = kDefaultNestingLimit;
    bool first_ = false;  // right after "{" or "[" of the container being iterated
    bool failed_ = false;
    ReadError error_;
    std::string scratch_;          // unescaped strings
    std::vector<char> skip_stack_; // container kinds while skipping
};

}  // namespace lyrabox::json
