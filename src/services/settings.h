// The user's preferences outside the project: the theme, whether rich presence is published, and
// the AI co-producer's service address and access token. Kept in "quorvane_settings.json" in the
// working folder.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "project/clock.h"
#include "project/project.h"

namespace lyrabox::ui {

inline constexpr std::string_view kSettingsFileName = "quorvane_settings.json";

enum class Theme : std::uint8_t { Default = 0, Neon = 1, Cutie = 2 };
inline constexpr std::array<std::string_view, 3> kThemeNames = {"Default", "Neon", "Cutie"};

struct AppSettings {
    AppSettings(Theme t = Theme::Default, bool rpc = true) : theme(t), discord_rpc_enabled(rpc) {}

    Theme theme = Theme::Default;
    bool discord_rpc_enabled = true;
    // The AI service's base address ("ai_service_base"); none: the address the updater uses.
    std::optional<std::string> ai_service_base;
    // The bearer token of the AI service ("ai_access_token"); none: every prompt is answered offline.
    // Never logged or shown; LYRABOX_AI_TOKEN, when set, takes its place without being written here.
    std::optional<std::string> ai_access_token;
    friend bool operator==(const AppSettings&, const AppSettings&) = default;
};

// Reads one settings value by the strict rules: an object with "theme", "discord_rpc_enabled" and
// the optional "ai_service_base" and "ai_access_token" strings (other keys skipped, a repeated key is
// an error, absent ones take their defaults; an empty AI string counts as absent) or an array of up
// to the first two values; the theme as its exact name or {"Name": null}; nothing but white space
// after it. An error text on any fault.
struct SettingsParse {
    AppSettings settings;
    std::string error;
    bool ok() const { return error.empty(); }
};
SettingsParse parse_settings(std::string_view text);

// Pretty JSON, two-space indent, no newline after the closing brace. The AI keys only when set.
std::string settings_to_json(const AppSettings& settings);

// Writes the file through a temporary file in the same folder, so it is never half-written. A file
// that holds an access token is readable by its owner only.
SaveResult save_settings(const AppSettings& settings, const std::filesystem::path& file = kSettingsFileName);

struct SettingsLoad {
    AppSettings settings;
    bool from_file = false;
    std::optional<std::filesystem::path> kept_as;  // an unreadable file renamed aside
    SaveResult save;                               // writing the defaults, when they were written
};

// Start-up: the settings read from `file`; when it is missing or unreadable the defaults, written
// back at once (a failed write says so on standard error). An unreadable file (also a FIFO, a
// device or a dangling link) is first renamed aside with one standard-error line that says why it
// could not be read; when it cannot be renamed, the defaults are used without writing, the line
// says why, `save` holds the refusal and the file is held: no later save writes over it before
// keeping it aside. Temporary files an interrupted save left are removed first.
// A file read with an access token in it is made readable by its owner only (standard error says
// so when it cannot be).
SettingsLoad load_settings(const std::filesystem::path& file = kSettingsFileName,
                           const WallClock& clock = system_clock_unix_ms);

inline constexpr const char* kAiTokenVariable = "LYRABOX_AI_TOKEN";

// The AI client's settings for this run: the base address (the updater's when none is set) and the
// token, from LYRABOX_AI_TOKEN when that is set and not empty, else from the settings.
std::string ai_base_url_setting(const AppSettings& settings);
std::optional<std::string> ai_access_token_setting(const AppSettings& settings);

}  // namespace lyrabox::ui
