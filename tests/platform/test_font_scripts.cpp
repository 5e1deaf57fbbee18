// Names in the scripts DejaVu Sans has are drawn in every text face; a character no font has
// shows as a box, not "?"; emoji (no colour glyphs in this build) take no room.
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <cfloat>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/fonts.h"

using namespace lyrabox::platform;

namespace {

struct Atlas {
    ImGuiContext* ctx = ImGui::CreateContext();
    FontSet fonts;
    std::vector<ImFont*> faces;  // regular 10 and 14, bold 13, italic 13
    Atlas() {
        ImGui::GetIO().IniFilename = nullptr;
        const float regular[] = {10.0f, 14.0f}, bold[] = {13.0f}, italic[] = {13.0f};
        fonts.build(regular);
        fonts.build_face(FontFace::Bold, bold);
        fonts.build_face(FontFace::Italic, italic);
        unsigned char* px = nullptr;
        int w = 0, h = 0;
        ImGui::GetIO().Fonts->GetTexDataAsRGBA32(&px, &w, &h);
        faces = {fonts.get(10.0f), fonts.get(14.0f), fonts.get(13.0f, FontFace::Bold),
                 fonts.get(13.0f, FontFace::Italic)};
    }
    ~Atlas() { ImGui::DestroyContext(ctx); }
};

std::vector<unsigned int> code_points(const std::string& s) {
    std::vector<unsigned int> out;
    for (const char* p = s.c_str(); *p;) {
        unsigned int c = 0;
        p += ImTextCharFromUtf8(&c, p, nullptr);
        out.push_back(c);
    }
    return out;
}

float width(ImFont* f, const std::string& s) {
    return f->CalcTextSizeA(f->FontSize, FLT_MAX, 0.0f, s.c_str(), s.c_str() + s.size()).x;
}

const char* face_name(std::size_t i) {
    static const char* kNames[] = {"regular 10", "regular 14", "bold 13", "italic 13"};
    return kNames[i];
}

}  // namespace

TEST(FontScripts, NamesInEveryScriptTheTextFontHasAreDrawnInEveryFace) {
    if (!std::filesystem::exists(font_file(FontFace::Regular))) GTEST_SKIP() << "no DejaVu Sans";
    Atlas a;
    const std::string names[] = {
        "Caf\xC3\xA9 \xC5\x81\xC3\xB3" "d\xC5\xBA \xC3\x86sir",                  // Latin-1 and Extended-A
        "\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0 \xD2\x92",              // Москва Ғ (Cyrillic)
        "\xCE\x95\xCE\xBB\xCE\xBB\xCE\xAC\xCE\xB4\xCE\xB1",                      // Ελλάδα
        "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D",                                      // שלום
        "\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85 \xD9\xA1\xD9\xA2",                      // سلام ١٢
        "\xD4\xB5\xD6\x80\xD6\x87\xD5\xA1\xD5\xB6",                              // Երևան
        "\xE1\x83\x97\xE1\x83\x91\xE1\x83\x98\xE1\x83\x9A\xE1\x83\x98\xE1\x83\xA1\xE1\x83\x98",  // თბილისი
        "Ti\xE1\xBA\xBFng Vi\xE1\xBB\x87t",                                      // Tiếng Việt
        "e\xCC\x81 a\xCC\x88 n\xCC\x83",                                          // combining marks
    };
    for (std::size_t i = 0; i < a.faces.size(); ++i) {
        ImFont* f = a.faces[i];
        ASSERT_NE(f, nullptr);
        for (const std::string& name : names)
            for (unsigned int c : code_points(name))
                EXPECT_NE(f->FindGlyphNoFallback(ImWchar(c)), nullptr)
                    << face_name(i) << ": U+" << std::hex << c << " of " << name;
    }
    // A combining mark sits on its letter: it takes no room of its own.
    EXPECT_FLOAT_EQ(width(a.faces[1], "e\xCC\x81"), width(a.faces[1], "e"));
}

TEST(FontScripts, WhatNoFontHasShowsAsABox) {
    if (!std::filesystem::exists(font_file(FontFace::Regular))) GTEST_SKIP() << "no DejaVu Sans";
    Atlas a;
    EXPECT_EQ(missing_glyph_character(), 0x25AF);
    for (std::size_t i = 0; i < a.faces.size(); ++i) {
        ImFont* f = a.faces[i];
        const ImFontGlyph* box = f->FindGlyphNoFallback(missing_glyph_character());
        ASSERT_NE(box, nullptr) << face_name(i);
        EXPECT_GT(box->AdvanceX, 0.0f);
        // Japanese and Chinese, Devanagari, Thai: none of the bundled fonts has them.
        for (unsigned int c : code_points("\xE6\x97\xA5\xE6\x9C\xAC\xE3\x81\xB2\xE3\x82\x89\xE0\xA4\xB9\xE0\xB8\x81"))
            EXPECT_EQ(f->FindGlyph(ImWchar(c)), box) << face_name(i) << ": U+" << std::hex << c;
        EXPECT_NE(f->FindGlyph(ImWchar('?')), box);
        EXPECT_FLOAT_EQ(width(f, "\xE6\x97\xA5\xE6\x9C\xAC"), 2.0f * box->AdvanceX);
    }
}

TEST(FontScripts, EmojiTakeNoRoom) {
    if (!std::filesystem::exists(font_file(FontFace::Regular))) GTEST_SKIP() << "no DejaVu Sans";
    Atlas a;
    struct Case {
        std::string emoji, shown;  // what is left of it
    };
    const Case cases[] = {
        {"\xF0\x9F\x8E\xB9", ""},                                  // 🎹 (past U+FFFF: one U+FFFD to the toolkit)
        {"\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD", ""},                  // 👍🏽 with a skin tone
        {"\xF0\x9F\x87\xAF\xF0\x9F\x87\xB5", ""},                  // 🇯🇵 a flag
        {"\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x8E\xA4", ""},      // 👩‍🎤 joined
        {"\xE2\x98\x95", ""},                                      // ☕ an emoji of the BMP
        {"\xE2\xAD\x90\xE2\x9C\xA8\xE2\x9D\x8C\xE2\x9C\x85", ""},  // ⭐✨❌✅
        {"\xE2\x9D\xA4\xEF\xB8\x8F", "\xE2\x9D\xA4"},              // ❤️: the text heart stays, the selector goes
        {"1\xEF\xB8\x8F\xE2\x83\xA3", "1"},                         // 1️⃣: the digit of a keycap
    };
    for (std::size_t i = 0; i < a.faces.size(); ++i) {
        ImFont* f = a.faces[i];
        for (const Case& c : cases)
            EXPECT_FLOAT_EQ(width(f, "Drums " + c.emoji + " Take"), width(f, "Drums " + c.shown + " Take"))
                << face_name(i) << ": " << c.emoji;
        // Symbols that are text by default keep their glyphs: the note, the flat, the heart.
        for (unsigned int c : code_points("\xE2\x99\xAA\xE2\x99\xAD\xE2\x9D\xA4"))
            EXPECT_GT(f->FindGlyph(ImWchar(c))->AdvanceX, 0.0f) << face_name(i) << ": U+" << std::hex << c;
    }
}
