#include <gtest/gtest.h>

#include <string>

#include "project/utf8_text.h"

namespace lyrabox {
namespace {

struct LowerCase {
    const char* name;
    std::string in;
    std::string out;
};

TEST(Utf8Lower, FullUnicodeRulesAndBrokenBytesLeftAsTheyAre) {
    const LowerCase cases[] = {
        {"ascii", "Zororu RAVE Lead 303", "zororu rave lead 303"},
        {"empty", "", ""},
        // Dotted capital I has a two-letter lower case: i + combining dot above.
        {"turkish dotted I", "\xC4\xB0stanbul", "i\xCC\x87stanbul"},
        {"turkish dotless I and G-breve", "I\xC4\x9E" "DIR", "i\xC4\x9F" "dir"},
        {"bağlama", "BA\xC4\x9ELAMA", "ba\xC4\x9Flama"},
        {"german sharp s stays, capital sharp s lowers", "STRA\xC3\x9F" "E \xE1\xBA\x9E", "stra\xC3\x9F" "e \xC3\x9F"},
        // Capital sigma: final form at the end of a word, medial form elsewhere.
        {"greek final sigma", "\xCE\x9F\xCE\x94\xCE\x9F\xCE\xA3 \xCE\xA3\xCE\x91",
         "\xCE\xBF\xCE\xB4\xCE\xBF\xCF\x82 \xCF\x83\xCE\xB1"},
        {"cyrillic", "\xD0\x91\xD0\x90\xD0\xA1", "\xD0\xB1\xD0\xB0\xD1\x81"},
        {"stray continuation and truncated sequence", "AB\xFF\xC3(CD\xE2\x82", "ab\xFF\xC3(cd\xE2\x82"},
        {"overlong encoding", "\xC0\x80Z", "\xC0\x80z"},
        {"embedded zero byte", std::string("A\0B", 3), std::string("a\0b", 3)},
    };
    for (const auto& c : cases) EXPECT_EQ(utf8_lower(c.in), c.out) << c.name;
}

TEST(Utf8Lower, AsciiFoldingAndContainment) {
    EXPECT_TRUE(equal_ignoring_ascii_case("Lead Melody", "lEAD mELODY"));
    EXPECT_FALSE(equal_ignoring_ascii_case("Lead", "Leads"));
    // Only A-Z fold here: a non-ASCII capital does not match its small letter.
    EXPECT_FALSE(equal_ignoring_ascii_case("\xC4\x9E", "\xC4\x9F"));

    EXPECT_TRUE(contains_ignoring_case("Zororu Rave Lead", "rave"));
    EXPECT_TRUE(contains_ignoring_case("I\xC4\x9E" "DIR Bass", "\xC4\x9F" "dir"));
    EXPECT_TRUE(contains_ignoring_case("anything", ""));
    EXPECT_FALSE(contains_ignoring_case("Lead", "pad"));
    // A broken name still finds itself.
    EXPECT_TRUE(contains_ignoring_case("X\xFFY", "\xFFy"));
}

}  // namespace
}  // namespace lyrabox
