// The co-producer's built-in answers, picked by keywords of the prompt when the AI service cannot be
// used, and the quick prompts of the sidebar.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ui/ai/ai_reply.h"

namespace lyrabox::ui {

inline constexpr std::uint32_t kOfflineTokens = 180;

// The first rule that the lower-cased prompt meets: a question about the musical direction ("help",
// "vibe", "style", or exactly "produce" / "make music"), the rave arrangement ("hardcore", "rave",
// "gabber"), the anthem arrangement ("brenvik", "full", "song", "complete", "minute", "min",
// "anthem"), a darbuka groove ("darbuka", "drum", "percussion", "anatolian"), a chord progression
// ("chord", "harmony"), a reverb sweep clip ("fx", "reverb", "sweep", "ambient"), the anthem for
// "beat" or "track", else a short lead melody. Keywords match whole words (a plural "s" allowed), so
// "minor" is not "min". 180 tokens; the text is final (not cleaned).
AiReply offline_answer(std::string_view prompt);

// A button of the quick-prompt row: its caption after the icon, its hover text and the prompt text it
// puts into the prompt box.
struct QuickPrompt {
    char32_t glyph;
    std::string_view caption;  // begins with a space, follows the glyph
    std::string_view hover;
    std::string_view prompt;
};

inline constexpr std::array<QuickPrompt, 5> kQuickPrompts = {{
    {0xE564, " Full Song", "Complete 4-track arrangement",
     "Compose a full song with Zororu lead, KeyForge chords, Biotox sub bass, and Darbuka percussion"},
    {0xE33C, " Lead", "Suggest 4-bar lead theme", "Generate a melodic lead theme in A minor"},
    {0xE450, " Darbuka", "Turkish drum groove", "Create an authentic Turkish Darbuka percussion groove"},
    {0xE9C8, " Chords", "Harmonic chords", "Generate a warm chord progression in A minor"},
    {0xE432, " FX", "Reverb/Filter FX clip", "Add a 4-bar reverb and filter FX sweep clip to the track"},
}};

}  // namespace lyrabox::ui
