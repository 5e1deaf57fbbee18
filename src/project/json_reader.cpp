/*
 * Pull parser for JSON: the caller asks for the value it expects, and the grammar is checked as
 * bytes are consumed, without building a tree. Containers are opened with begin_object or
 * begin_array, then walked with next_key or next_element until false, with one value read or
 * skipped after each true. Input is a text in memory or a stdio stream seen through a window that
 * refill slides and grows, where keep_ marks a token that must survive the slide. Views point into
 * that window or scratch_, so use them before the next read. The first error sticks and stops
 * further reading.
 */
#include "project/json_reader.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace lyrabox::json {

namespace {

// Bytes that a string's fast path copies unchanged: printable ASCII except '"' and '\\'.
struct PlainTable {
    bool plain[256] = {};
    // Usable at compile time. Bytes left false stop the fast loop of scan_string: the quote and
    // the backslash for their own handling, controls below 0x20 to be refused, and bytes from 0x80
    // to be checked as UTF-8.
    constexpr PlainTable() {
        for (int c = 0x20; c < 0x80; ++c) plain[c] = c != '"' && c != '\\';
    }
};
constexpr PlainTable kPlain;

// Gives -1 for a character that is no hex digit, which scan_escape turns into a syntax error.
int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Uses the shortest form for the code point: 0x20AC falls in the three-byte branch and becomes E2
// 82 AC. Expects at most 0x10FFFF and no surrogate, which scan_escape has ensured before it calls.
void append_utf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

std::string_view kind_noun(ValueKind k) {
    switch (k) {
        case ValueKind::Object: return "map";
        case ValueKind::Array: return "sequence";
        case ValueKind::String: return "string";
        case ValueKind::Number: return "number";
        case ValueKind::True: return "boolean `true`";
        case ValueKind::False: return "boolean `false`";
        case ValueKind::Null: return "null";
        case ValueKind::End:
        case ValueKind::Invalid: break;
    }
    return "value";
}

// Line feeds in [p, e), eight bytes at a time.
std::size_t count_newlines(const char* p, const char* e) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    constexpr std::uint64_t kLow7 = 0x7f7f7f7f7f7f7f7full;
    std::size_t n = 0;
    for (; e - p >= 8; p += 8) {
        std::uint64_t w;
        std::memcpy(&w, p, 8);
        const std::uint64_t x = w ^ (kOnes * '\n');  // zero bytes where the line feeds are
        // Adding 0x7f to the low seven bits of a byte sets its top bit unless they are all zero.
        // The sum is at most 0xfe, so no carry reaches the next byte. After the inversion a byte
        // is 0x80 where a line feed was and 0 elsewhere.
        const std::uint64_t zero = ~(((x & kLow7) + kLow7) | x | kLow7);
        // The multiplication adds all eight flags into the top byte, so three line feeds give 3;
        // the largest sum is 8, which fits.
        n += static_cast<std::size_t>(((zero >> 7) * kOnes) >> 56);  // sum of the byte flags
    }
    for (; p < e; ++p) n += *p == '\n';
    return n;
}

}  // namespace

std::string_view error_kind_name(ErrorKind kind) {
    switch (kind) {
        case ErrorKind::UnexpectedEnd: return "unexpected end";
        case ErrorKind::Syntax: return "syntax";
        case ErrorKind::TrailingComma: return "trailing comma";
        case ErrorKind::TrailingCharacters: return "trailing characters";
        case ErrorKind::NestingLimit: return "nesting limit";
        case ErrorKind::InvalidType: return "invalid type";
        case ErrorKind::InvalidValue: return "invalid value";
        case ErrorKind::InvalidLength: return "invalid length";
        case ErrorKind::UnknownVariant: return "unknown variant";
        case ErrorKind::MissingField: return "missing field";
        case ErrorKind::DuplicateField: return "duplicate field";
        case ErrorKind::Input: return "input";
    }
    return "error";
}

std::string ReadError::message() const {
    std::string m = detail.empty() ? std::string(error_kind_name(kind)) : detail;
    m += " at line " + std::to_string(line) + " column " + std::to_string(column);
    return m;
}

// The text is not copied, so it must outlive the reader and the views taken from it. With eof_ set
// from the start, refill returns at once and the window never moves.
Reader::Reader(std::string_view text, int nesting_limit)
    : buf_(text.data()), cur_(text.data()), end_(text.data() + text.size()), eof_(true),
      limit_(nesting_limit) {}

// The window starts empty, so the first read goes through refill. A size of zero is raised to 1
// because refill grows the storage by doubling, which would leave zero at zero.
Reader::Reader(std::FILE* file, int nesting_limit, std::size_t window)
    : file_(file), limit_(nesting_limit) {
    storage_.resize(window > 0 ? window : 1);
    buf_ = cur_ = end_ = storage_.data();
}

// Gets more input: the bytes from keep_, or from cur_ when no token is held, slide to the front of
// storage_ and the stream fills the room behind them. False means end of input or a read error,
// and failed_ tells which. Only the member pointers are rebased, so other pointers into the window
// are stale afterwards.
bool Reader::refill() {
    if (eof_ || failed_) return false;
    const char* from = keep_ ? keep_ : cur_;
    // Drop what is behind `from`, keeping the line count of the dropped bytes.
    const auto dropped = static_cast<std::size_t>(from - buf_);
    // Error positions refer to the whole input, so line feeds about to be dropped are added to the
    // base count. The start of the current line is stored as an offset in the input, since a
    // pointer would not survive the slide.
    if (dropped > 0) {
        base_line_ += count_newlines(buf_, from);
        if (const void* nl = ::memrchr(buf_, '\n', dropped)) {
            base_line_start_ = base_offset_ + static_cast<std::size_t>(static_cast<const char*>(nl) - buf_) + 1;
        }
    }
    base_offset_ += static_cast<std::size_t>(from - buf_);
    const std::size_t kept = static_cast<std::size_t>(end_ - from);
    const std::size_t cur_off = static_cast<std::size_t>(cur_ - from);
    const std::size_t keep_off = keep_ ? static_cast<std::size_t>(keep_ - from) : 0;
    char* base = storage_.data();
    if (kept > 0 && from != base) std::memmove(base, from, kept);
    // With no free room, fread would be asked for zero bytes and return 0, which the code below
    // would take for the end of the input.
    if (kept == storage_.size()) {
        storage_.resize(storage_.size() * 2);  // a token longer than the window
        base = storage_.data();
    }
    const std::size_t got = std::fread(base + kept, 1, storage_.size() - kept, file_);
    // The pointers are rebased before any call to fail, because position_of walks from buf_ to
    // cur_.
    buf_ = base;
    cur_ = base + cur_off;
    end_ = base + kept + got;
    if (keep_) keep_ = base + keep_off;
    if (got == 0) {
        eof_ = true;
        if (std::ferror(file_)) {
            int err = errno;
            fail(ErrorKind::Input, std::string("cannot read the file: ") + std::strerror(err ? err : EIO));
        }
        return false;
    }
    return true;
}

// Counts from the start of the window; the base members stand for everything dropped before it.
// The column starts at 1 and counts bytes, not characters: after a line feed at offset 1, the byte
// at offset 4 is in column 4 - 2 + 1 = 3.
void Reader::position_of(const char* p, std::size_t& line, std::size_t& column) const {
    line = base_line_;
    std::size_t line_start = base_line_start_;
    for (const char* q = buf_; q < p; ++q) {
        if (*q == '\n') {
            ++line;
            line_start = base_offset_ + static_cast<std::size_t>(q - buf_) + 1;
        }
    }
    column = base_offset_ + static_cast<std::size_t>(p - buf_) - line_start + 1;
}

// Keeps the first error and ignores later ones. The result is always false, so callers can return
// it directly. The position recorded is that of cur_, which therefore has to stand at the
// offending byte when this is called.
bool Reader::fail(ErrorKind kind, std::string detail) {
    if (failed_) return false;
    failed_ = true;
    error_.kind = kind;
    error_.detail = std::move(detail);
    position_of(cur_, error_.line, error_.column);
    return false;
}

// Sorts out why the wanted kind was not found: end of input, a byte that starts no value, or a
// value of another kind. Scanning a correctly spelt literal moves cur_, so for true, false and
// null the reported position is just behind the word, and for other kinds at their first byte.
bool Reader::fail_invalid_type(std::string_view expecting) {
    ValueKind k = peek();
    if (failed_) return false;
    if (k == ValueKind::End) return fail(ErrorKind::UnexpectedEnd, "EOF while parsing a value");
    if (k == ValueKind::Invalid) return fail(ErrorKind::Syntax, "expected value");
    // A misspelt literal is a syntax error, not a value of another kind.
    if (k == ValueKind::True && !scan_literal("true")) return false;
    if (k == ValueKind::False && !scan_literal("false")) return false;
    if (k == ValueKind::Null && !scan_literal("null")) return false;
    std::string d = "invalid type: ";
    d += kind_noun(k);
    d += ", expected ";
    d += expecting;
    return fail(ErrorKind::InvalidType, std::move(d));
}

// Returns with cur_ at a byte that is not blank, or with cur_ equal to end_ when refill has
// nothing more, so callers must test for the end before they read a byte.
void Reader::skip_ws() {
    for (;;) {
        // A local cursor: stores through char pointers could alias the member.
        const char* p = cur_;
        const char* const e = end_;
        while (p < e) {
            // Indentation of the pretty layout: eight spaces at a time.
            constexpr std::uint64_t kSpaces = 0x2020202020202020ull;
            std::uint64_t word;
            // The length test keeps the eight-byte load inside the window, and memcpy allows it at
            // any alignment. A mixed run of blanks falls through to the byte test.
            if (e - p >= 8 && (std::memcpy(&word, p, 8), word == kSpaces)) {
                p += 8;
                continue;
            }
            const char c = *p;
            if (c == ' ' || c == '\n' || c == '\r' || c == '\t') {
                ++p;
            } else {
                cur_ = p;
                return;
            }
        }
        cur_ = p;
        if (!refill()) return;
    }
}

// Clearing keep_ gives up the previous token, so a refill in skip_ws may overwrite a view handed
// out earlier. Apart from blanks nothing is consumed, and repeated calls give the same answer. The
// kind rests on the first byte alone: the value may still prove malformed when scanned.
ValueKind Reader::peek() {
    if (failed_) return ValueKind::Invalid;
    keep_ = nullptr;
    skip_ws();
    if (cur_ == end_) return failed_ ? ValueKind::Invalid : ValueKind::End;
    switch (*cur_) {
        case '{': return ValueKind::Object;
        case '[': return ValueKind::Array;
        case '"': return ValueKind::String;
        case 't': return ValueKind::True;
        case 'f': return ValueKind::False;
        case 'n': return ValueKind::Null;
        case '-':
        case '0': case '1': case '2': case '3': case '4':
        case '5': case '6': case '7': case '8': case '9': return ValueKind::Number;
        default: return ValueKind::Invalid;
    }
}

bool Reader::take_level(std::string_view expecting) {
    (void)expecting;
    // With limit_ 4, containers open at depths 0, 1 and 2, and the next one fails because 3 + 1 >=
    // 4. That makes three levels, the limit_ - 1 of the message.
    if (depth_ + 1 >= limit_) {
        return fail(ErrorKind::NestingLimit,
                    "recursion limit exceeded (" + std::to_string(limit_ - 1) + " levels)");
    }
    ++cur_;
    ++depth_;
    // One flag serves all levels: opening a container sets it and closing one clears it, because
    // the enclosing container then has an element and must show a comma before the next.
    first_ = true;
    return true;
}

bool Reader::begin_object(std::string_view expecting) {
    if (peek() != ValueKind::Object) return fail_invalid_type(expecting);
    return take_level(expecting);
}

bool Reader::begin_array(std::string_view expecting) {
    if (peek() != ValueKind::Array) return fail_invalid_type(expecting);
    return take_level(expecting);
}

// On true the colon is consumed too, so the caller must read or skip one value before the next
// call. False means either that the closing brace was consumed or that an error occurred; failed_
// tells them apart. Repeated keys are handed out as they come.
bool Reader::next_key(std::string_view& key) {
    if (failed_) return false;
    keep_ = nullptr;
    skip_ws();
    if (at_end()) return fail(ErrorKind::UnexpectedEnd, "EOF while parsing an object");
    char c = *cur_;
    if (c == '}') {
        first_ = false;
        ++cur_;
        --depth_;
        return false;
    }
    if (!first_) {
        if (c != ',') return fail(ErrorKind::Syntax, "expected `,` or `}`");
        ++cur_;
        skip_ws();
        if (at_end()) return fail(ErrorKind::UnexpectedEnd, "EOF while parsing an object");
        c = *cur_;
        if (c == '}') return fail(ErrorKind::TrailingComma, "trailing comma");
    }
    first_ = false;
    if (c != '"') return fail(ErrorKind::Syntax, "key must be a string");
    if (!scan_string(key)) return false;
    // The key may point into the input window; keep its offset across a refill.
    const bool in_window = !key.empty() && key.data() != scratch_.data();
    const std::size_t off = in_window ? static_cast<std::size_t>(key.data() - keep_) : 0;
    skip_ws();
    if (at_end()) return fail(ErrorKind::UnexpectedEnd, "EOF while parsing an object");
    if (*cur_ != ':') return fail(ErrorKind::Syntax, "expected `:`");
    ++cur_;
    // For a key without escapes, keep_ marks its first byte and is rebased by refill, so the view
    // is rebuilt from it. A key with escapes lives in scratch_, which a refill does not move.
    if (in_window) key = std::string_view(keep_ + off, key.size());
    return true;
}

// The array counterpart of next_key, with the same two meanings of false. On true cur_ stands at
// the first byte of the element, which is not checked here: in "[,1]" the comma is refused by the
// value read that follows.
bool Reader::next_element() {
    if (failed_) return false;
    keep_ = nullptr;
    skip_ws();
    if (at_end()) return fail(ErrorKind::UnexpectedEnd, "EOF while parsing a list");
    char c = *cur_;
    if (c == ']') {
        first_ = false;
        ++cur_;
        --depth_;
        return false;
    }
    if (!first_) {
        if (c != ',') return fail(ErrorKind::Syntax, "expected `,` or `]`");
        ++cur_;
        skip_ws();
        if (at_end()) return fail(ErrorKind::UnexpectedEnd, "EOF while parsing a list");
        if (*cur_ == ']') return fail(ErrorKind::TrailingComma, "trailing comma");
    }
    first_ = false;
    return true;
}

// Expects the lead byte to be consumed already. Leads 0x80 to 0xC1 and those above 0xF4 can't
// start a valid sequence and end in the last branch.
bool Reader::scan_utf8(unsigned char lead) {
    int more;
    unsigned char lo = 0x80, hi = 0xBF;  // range of the first continuation byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        more = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        more = 2;
        // After E0 a byte below A0, and after F0 one below 90, would encode a code point in more
        // bytes than it needs; after F4 a byte above 8F would pass 0x10FFFF.
        if (lead == 0xE0) lo = 0xA0;
        if (lead == 0xED) hi = 0x9F;  // no UTF-16 surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        more = 3;
        if (lead == 0xF0) lo = 0x90;
        if (lead == 0xF4) hi = 0x8F;
    } else {
        // Steps back so that the error position is the lead byte, not the one behind it.
        --cur_;
        return fail(ErrorKind::Syntax, "invalid UTF-8 in string");
    }
    for (int i = 0; i < more; ++i) {
        if (at_end()) return fail(ErrorKind::UnexpectedEnd, "EOF while parsing a string");
        auto b = static_cast<unsigned char>(*cur_);
        if (b < lo || b > hi) return fail(ErrorKind::Syntax, "invalid UTF-8 in string");
        // Only the first continuation byte has a narrowed range; the rest take the full 0x80 to
        // 0xBF.
        lo = 0x80;
        hi = 0xBF;
        ++cur_;
    }
    return true;
}

bool Reader::scan_escape(std::string& out) {
    // cur_ is just behind the backslash.
    auto hex4 = [this](std::uint32_t& v) {
        v = 0;
        for (int i = 0; i < 4; ++i) {
            if (at_end()) return fail(ErrorKind::UnexpectedEnd, "EOF while parsing a string");
            int h = hex_value(*cur_);
            if (h < 0) return fail(ErrorKind::Syntax, "invalid \\u escape");
            v = v * 16 + static_cast<std::uint32_t>(h);
            ++cur_;
        }
        return true;
    };
    if (at_end()) return fail(ErrorKind::UnexpectedEnd, "EOF while parsing a string");
    char c = *cur_;
    switch (c) {
        case '"': out.push_back('"'); break;
        case '\\': out.push_back('\\'); break;
        case '/': out.push_back('/'); break;
        case 'b': out.push_back('\b'); break;
        case 'f': out.push_back('\f'); break;
        case 'n': out.push_back('\n'); break;
        case 'r': out.push_back('\r'); break;
        case 't': out.push_back('\t'); break;
        case 'u': {
            // The four digits may cross the end of the window, so they are taken one at a time.
            ++cur_;
            std::uint32_t cp;
            if (!hex4(cp)) return false;
            if (cp >= 0xDC00 && cp <= 0xDFFF) {
                return fail(ErrorKind::Syntax, "lone trailing surrogate in \\u escape");
            }
            if (cp >= 0xD800 && cp <= 0xDBFF) {
                for (char want : {'\\', 'u'}) {
                    if (at_end()) return fail(ErrorKind::UnexpectedEnd, "EOF while parsing a string");
                    if (*cur_ != want) {
                        return fail(ErrorKind::Syntax, "lone leading surrogate in \\u escape");
                    }
                    ++cur_;
                }
                std::uint32_t low;
                if (!hex4(low)) return false;
                if (low < 0xDC00 || low > 0xDFFF) {
                    return fail(ErrorKind::Syntax, "lone leading surrogate in \\u escape");
                }
                cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
            }
            append_utf8(out, cp);
            // hex4 has already passed the last digit, so this returns without the shared step over
            // a one-letter escape below.
            return true;
        }
        default: return fail(ErrorKind::Syntax, "invalid escape");
    }
    ++cur_;
    return true;
}

// A string without escapes is returned as a view of the window, with no copy. The first backslash
// switches to scratch_, where plain runs and decoded escapes are joined. The view has no quotes
// and lasts until the window or scratch_ is next changed.
bool Reader::scan_string(std::string_view& out) {
    // cur_ is at the opening quote.
    ++cur_;
    keep_ = cur_;
    bool escaped = false;
    for (;;) {
        {
            const char* p = cur_;
            const char* const e = end_;
            while (p < e && kPlain.plain[static_cast<unsigned char>(*p)]) ++p;
            cur_ = p;
        }
        if (cur_ == end_) {
            // keep_ is set, so the part already scanned stays in the window, which grows if the
            // string outruns it.
            if (!refill()) return fail(ErrorKind::UnexpectedEnd, "EOF while parsing a string");
            continue;
        }
        auto c = static_cast<unsigned char>(*cur_);
        if (c == '"') {
            if (escaped) {
                scratch_.append(keep_, cur_);
                out = scratch_;
            } else {
                out = std::string_view(keep_, static_cast<std::size_t>(cur_ - keep_));
            }
            ++cur_;
            return true;
        }
        if (c == '\\') {
            if (!escaped) {
                scratch_.clear();
                escaped = true;
            }
            // Saves the run before the backslash; keep_ then restarts behind the escape. For
            // "a\nb" that is "a", the line feed, and "b" at the closing quote.
            scratch_.append(keep_, cur_);
            ++cur_;
            if (!scan_escape(scratch_)) return false;
            keep_ = cur_;
            continue;
        }
        if (c < 0x20) return fail(ErrorKind::Syntax, "control character in string");
        ++cur_;
        if (!scan_utf8(c)) return false;
    }
}

// Does not look at what follows the word: in "truex" the x is left for the next structural read or
// finish to refuse.
bool Reader::scan_literal(std::string_view word) {
    for (char want : word) {
        if (at_end()) return fail(ErrorKind::UnexpectedEnd, "EOF while parsing a value");
        if (*cur_ != want) return fail(ErrorKind::Syntax, "expected value");
        ++cur_;
    }
    return true;
}

// Checks the JSON number grammar and records sign, magnitude and extent, leaving conversion to the
// callers.
bool Reader::scan_number(Number& n) {
    keep_ = cur_;
    n = Number{};
    auto digit = [this] { return !at_end() && *cur_ >= '0' && *cur_ <= '9'; };
    if (*cur_ == '-') {
        n.negative = true;
        ++cur_;
        if (at_end()) return fail(ErrorKind::UnexpectedEnd, "EOF while parsing a number");
    }
    if (*cur_ == '0') {
        // A zero ends the integer part, so in "01" the 1 is left over and refused by whatever
        // reads next.
        ++cur_;
    } else if (*cur_ >= '1' && *cur_ <= '9') {
        constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
        std::uint64_t mag = 0;
        bool overflow = false;
        do {
            // Digits within the window on a local cursor; refill only at its end.
            const char* p = cur_;
            const char* const e = end_;
            while (p < e && *p >= '0' && *p <= '9') {
                auto d = static_cast<std::uint64_t>(*p - '0');
                // The test is mag * 10 + d > kMax rearranged so that it can't wrap. With mag
                // 1844674407370955161, a digit 5 gives exactly the largest 64-bit value and a 6
                // sets overflow. From then on the magnitude is meaningless, and readers must use
                // the text instead.
                if (mag > (kMax - d) / 10) {
                    overflow = true;
                } else {
                    mag = mag * 10 + d;
                }
                ++p;
            }
            cur_ = p;
        } while (digit());
        n.magnitude = mag;
        n.overflow = overflow;
    } else {
        return fail(ErrorKind::Syntax, "invalid number");
    }
    if (!at_end() && *cur_ == '.') {
        n.integer = false;
        ++cur_;
        if (at_end()) return fail(ErrorKind::UnexpectedEnd, "EOF while parsing a number");
        if (!digit()) return fail(ErrorKind::Syntax, "invalid number");
        while (digit()) ++cur_;
    }
    if (!at_end() && (*cur_ == 'e' || *cur_ == 'E')) {
        n.integer = false;
        ++cur_;
        if (at_end()) return fail(ErrorKind::UnexpectedEnd, "EOF while parsing a number");
        if (*cur_ == '+' || *cur_ == '-') ++cur_;
        if (at_end()) return fail(ErrorKind::UnexpectedEnd, "EOF while parsing a number");
        if (!digit()) return fail(ErrorKind::Syntax, "invalid number");
        while (digit()) ++cur_;
    }
    // A read error makes digit() false just as a closing byte does, so without this test a number
    // cut short would pass as complete.
    if (failed_) return false;
    // The extent is taken only now because a refill during the scan may have moved the bytes;
    // keep_ moved with them. Callers must use it before the next refill.
    n.begin = keep_;
    n.end = cur_;
    return true;
}

// Converts the text that scan_number accepted. A value too large for a double is an error, while
// one too small becomes zero with its sign kept.
bool Reader::number_to_f64(const Number& n, double& out) {
    auto [ptr, ec] = std::from_chars(n.begin, n.end, out);
    if (ec == std::errc::result_out_of_range) {
        // Tell overflow from underflow by the decimal exponent of the first significant digit.
        long exp10 = 0;
        bool seen_point = false, seen_digit = false;
        long lead = 0;
        const char* p = n.begin;
        if (*p == '-') ++p;
        for (; p < n.end && *p != 'e' && *p != 'E'; ++p) {
            if (*p == '.') {
                seen_point = true;
                continue;
            }
            if (!seen_digit) {
                if (*p != '0') {
                    seen_digit = true;
                } else if (seen_point) {
                    --lead;
                }
                if (!seen_digit) continue;
            }
            // lead counts the digits before the point from the first significant one, or goes down
            // by one for each zero between the point and that digit. "123e400" gives 3 + 400, an
            // overflow; "0.001e-400" gives -2 - 400, an underflow.
            if (!seen_point) ++lead;
        }
        if (p < n.end) {
            long e = 0;
            bool neg = false;
            ++p;
            if (*p == '+' || *p == '-') neg = *p++ == '-';
            // The bound stops the sum before it could overflow a long: e ends at 999999 at most,
            // which is ample to decide the sign of the total.
            for (; p < n.end && e < 100000; ++p) e = e * 10 + (*p - '0');
            exp10 = neg ? -e : e;
        }
        if (seen_digit && lead + exp10 > 0) {
            return fail(ErrorKind::Syntax, "number out of range");
        }
        out = n.negative ? -0.0 : 0.0;
        return true;
    }
    if (ec != std::errc() || ptr != n.end) return fail(ErrorKind::Syntax, "invalid number");
    return true;
}

std::string Reader::describe_number(const Number& n) const {
    return std::string(n.begin, static_cast<std::size_t>(n.end - n.begin));
}

// The shared body of the unsigned readers, which pass their largest value and type name. `out` is
// written only on success.
bool Reader::read_unsigned(std::uint64_t max, std::string_view expecting, std::uint64_t& out) {
    if (peek() != ValueKind::Number) return fail_invalid_type(expecting);
    Number n;
    if (!scan_number(n)) return false;
    // "3.0" and integers beyond 64 bits count as floating point here. The conversion comes first
    // so that "1e999" is reported as out of range instead.
    if (!n.integer || n.overflow) {
        double d;
        if (!number_to_f64(n, d)) return false;
        return fail(ErrorKind::InvalidType, "invalid type: floating point `" + describe_number(n) +
                                                "`, expected " + std::string(expecting));
    }
    // A minus sign is refused even before zero, so "-0" is an invalid value. For a u8, 255 passes
    // and 256 fails.
    if (n.negative || n.magnitude > max) {
        return fail(ErrorKind::InvalidValue, "invalid value: integer `" + describe_number(n) +
                                                 "`, expected " + std::string(expecting));
    }
    out = n.magnitude;
    return true;
}

bool Reader::read_u8(std::uint8_t& out) {
    std::uint64_t v;
    if (!read_unsigned(0xFF, "u8", v)) return false;
    out = static_cast<std::uint8_t>(v);
    return true;
}

bool Reader::read_u16(std::uint16_t& out) {
    std::uint64_t v;
    if (!read_unsigned(0xFFFF, "u16", v)) return false;
    out = static_cast<std::uint16_t>(v);
    return true;
}

bool Reader::read_u32(std::uint32_t& out) {
    std::uint64_t v;
    if (!read_unsigned(0xFFFFFFFFu, "u32", v)) return false;
    out = static_cast<std::uint32_t>(v);
    return true;
}

bool Reader::read_u64(std::uint64_t& out) {
    return read_unsigned(std::numeric_limits<std::uint64_t>::max(), "u64", out);
}

bool Reader::read_f64(double& out) {
    if (peek() != ValueKind::Number) return fail_invalid_type("f64");
    Number n;
    if (!scan_number(n)) return false;
    return number_to_f64(n, out);
}

// Goes through a double only for fractions, exponents and integers beyond 64 bits; other integers
// avoid the second rounding.
bool Reader::read_f32(float& out) {
    if (peek() != ValueKind::Number) return fail_invalid_type("f32");
    Number n;
    if (!scan_number(n)) return false;
    float f;
    if (n.integer && !n.overflow) {
        // One rounding, straight from the integer.
        f = static_cast<float>(n.magnitude);
        // The sign is applied to the float, not the integer, so "-0" keeps its negative zero.
        if (n.negative) f = -f;
    } else {
        double d;
        if (!number_to_f64(n, d)) return false;
        f = static_cast<float>(d);
    }
    // A number that fits a double but not a float, such as 1e39, becomes the largest finite float
    // with its sign; 1e999 has already failed above.
    if (std::isinf(f)) f = std::copysign(std::numeric_limits<float>::max(), f);
    out = f;
    return true;
}

// `out` is set before the rest of the word is checked, so it counts only when the result is true.
bool Reader::read_bool(bool& out) {
    ValueKind k = peek();
    if (k == ValueKind::True) {
        out = true;
        return scan_literal("true");
    }
    if (k == ValueKind::False) {
        out = false;
        return scan_literal("false");
    }
    return fail_invalid_type("a boolean");
}

bool Reader::read_null(std::string_view expecting) {
    if (peek() != ValueKind::Null) return fail_invalid_type(expecting);
    return scan_literal("null");
}

// For optional values: consumes a null, and leaves anything else in place for the caller to read
// next. A misspelt null also gives false, but with the error set.
bool Reader::try_null() {
    if (peek() != ValueKind::Null) return false;
    return scan_literal("null");
}

// The view may be overwritten by the next read; read_string makes a copy that lasts.
bool Reader::read_string_view(std::string_view& out) {
    if (peek() != ValueKind::String) return fail_invalid_type("a string");
    return scan_string(out);
}

bool Reader::read_string(std::string& out) {
    std::string_view v;
    if (!read_string_view(v)) return false;
    out.assign(v.data(), v.size());
    return true;
}

// Passes over one value of any kind with the same grammar checks as the readers. Open containers
// are held in skip_stack_, not in recursion or depth_, so limit_ does not apply. In [1,{"a":[]}]
// the outer bracket and the brace are pushed, the empty array is closed on the spot, and the two
// closers then empty the stack.
bool Reader::skip_value() {
    if (failed_) return false;
    keep_ = nullptr;
    skip_stack_.clear();
    std::string_view ignored;
    // Reads a member name and its colon inside a skipped object.
    auto member_name = [&]() -> bool {
        if (at_end()) return fail(ErrorKind::UnexpectedEnd, "EOF while parsing an object");
        if (*cur_ != '"') return fail(ErrorKind::Syntax, "key must be a string");
        if (!scan_string(ignored)) return false;
        // The skipped name is not needed any more, so the window may drop it instead of growing to
        // hold it.
        keep_ = nullptr;
        skip_ws();
        if (at_end()) return fail(ErrorKind::UnexpectedEnd, "EOF while parsing an object");
        if (*cur_ != ':') return fail(ErrorKind::Syntax, "expected `:`");
        ++cur_;
        return true;
    };
    for (;;) {
        // A value starts here.
        skip_ws();
        if (at_end()) return fail(ErrorKind::UnexpectedEnd, "EOF while parsing a value");
        switch (*cur_) {
            case '{':
                ++cur_;
                skip_ws();
                if (at_end()) return fail(ErrorKind::UnexpectedEnd, "EOF while parsing an object");
                if (*cur_ == '}') {
                    ++cur_;
                    break;
                }
                skip_stack_.push_back('{');
                if (!member_name()) return false;
                continue;
            case '[':
                ++cur_;
                skip_ws();
                if (at_end()) return fail(ErrorKind::UnexpectedEnd, "EOF while parsing a list");
                if (*cur_ == ']') {
                    ++cur_;
                    break;
                }
                skip_stack_.push_back('[');
                continue;
            case '"':
                if (!scan_string(ignored)) return false;
                keep_ = nullptr;
                break;
            case 't':
                if (!scan_literal("true")) return false;
                break;
            case 'f':
                if (!scan_literal("false")) return false;
                break;
            case 'n':
                if (!scan_literal("null")) return false;
                break;
            case '-':
            case '0': case '1': case '2': case '3': case '4':
            case '5': case '6': case '7': case '8': case '9': {
                Number n;
                if (!scan_number(n)) return false;
                keep_ = nullptr;
                // A number too large for a double is refused even when skipped, as it would be by
                // read_f64.
                if (!n.integer || n.overflow) {
                    double d;
                    if (!number_to_f64(n, d)) return false;
                }
                break;
            }
            default: return fail(ErrorKind::Syntax, "expected value");
        }
        // A value ended: close containers until one wants another element.
        for (;;) {
            // Tested before any blanks are skipped, so the call ends directly behind the value and
            // leaves the comma or closer after it to the caller.
            if (skip_stack_.empty()) return true;
            skip_ws();
            if (at_end()) return fail(ErrorKind::UnexpectedEnd, "EOF while parsing a value");
            const char open = skip_stack_.back();
            const char close = open == '{' ? '}' : ']';
            if (*cur_ == close) {
                ++cur_;
                skip_stack_.pop_back();
                continue;
            }
            if (*cur_ != ',') {
                return fail(ErrorKind::Syntax, open == '{' ? "expected `,` or `}`" : "expected `,` or `]`");
            }
            ++cur_;
            skip_ws();
            if (at_end()) return fail(ErrorKind::UnexpectedEnd, "EOF while parsing a value");
            if (*cur_ == close) return fail(ErrorKind::TrailingComma, "trailing comma");
            // Inside an object the next name and its colon are consumed here, so the outer loop
            // starts at a value in both kinds of container.
            if (open == '{' && !member_name()) return false;
            break;
        }
    }
}

// To be called after the top-level value: only blanks may remain.
bool Reader::finish() {
    if (failed_) return false;
    keep_ = nullptr;
    skip_ws();
    // A read error also leaves cur_ at end_, so without this second test it would pass for a clean
    // end of input.
    if (failed_) return false;
    if (cur_ != end_) return fail(ErrorKind::TrailingCharacters, "trailing characters");
    return true;
}

}  // namespace lyrabox::json
