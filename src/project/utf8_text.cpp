#include "project/utf8_text.h"

#include <unicode/bytestream.h>
#include <unicode/casemap.h>
#include <unicode/stringpiece.h>
#include <unicode/unistr.h>

#include <algorithm>

namespace lyrabox {

namespace {

bool is_ascii(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

}  // namespace

std::string utf8_lower(std::string_view text) {
    if (is_ascii(text)) {
        std::string out(text);
        for (char& c : out) c = ascii_lower(c);
        return out;
    }
    // ICU's case mapping over UTF-8 with the root locale (no Turkish or Lithuanian tailoring); it
    // copies ill-formed sequences through unchanged.
    std::string out;
    out.reserve(text.size() + text.size() / 4);
    icu::StringByteSink<std::string> sink(&out);
    UErrorCode status = U_ZERO_ERROR;
    icu::CaseMap::utf8ToLower("", 0, icu::StringPiece(text.data(), static_cast<int32_t>(text.size())), sink,
                              nullptr, status);
    if (U_FAILURE(status)) {
        // Only on running out of memory or a text over 2 GiB: fall back to ASCII folding.
        out.assign(text);
        for (char& c : out) c = ascii_lower(c);
    }
    return out;
}

bool equal_ignoring_ascii_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
    return true;
}

bool contains_ignoring_case(std::string_view text, std::string_view wanted) {
    if (wanted.empty()) return true;
    return utf8_lower(text).find(utf8_lower(wanted)) != std::string::npos;
}

std::string utf8_lossy(std::string_view text) {
    if (is_ascii(text)) return std::string(text);
    std::string out;
    icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), std::int32_t(text.size()))).toUTF8String(out);
    return out;
}

}  // namespace lyrabox
