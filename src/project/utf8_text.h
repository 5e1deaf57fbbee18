// UTF-8 text helpers for matching names: full Unicode lower-casing and case-insensitive tests.
#pragma once

#include <string>
#include <string_view>

namespace lyrabox {

// The full Unicode lower-case form of a UTF-8 text, independent of the user's locale: multi-letter
// mappings included (U+0130 'İ' becomes "i" + U+0307), a capital sigma at the end of a word becomes
// the final sigma. Bytes that are not well-formed UTF-8 are copied unchanged, so a broken name still
// matches itself byte for byte. ASCII text is lower-cased without leaving this function's fast path.
std::string utf8_lower(std::string_view text);

// The text with every ill-formed UTF-8 sequence replaced by U+FFFD, for showing bytes from a file.
std::string utf8_lossy(std::string_view text);

// Equal when only the ASCII letters A-Z and a-z differ in case; every other byte must be equal.
bool equal_ignoring_ascii_case(std::string_view a, std::string_view b);

// Whether the lower-case form of `text` contains the lower-case form of `wanted` (an empty `wanted`
// is contained in every text).
bool contains_ignoring_case(std::string_view text, std::string_view wanted);

}  // namespace lyrabox
