/*
 * Reads and writes the application settings as a small JSON file and holds the display data of the
 * themes. Loading parses the file and falls back to the defaults when it is missing or unusable;
 * an unusable file is set aside before a fresh one is written, and the load result tells which of
 * these happened. Parsing never hands out half-read settings.
 */
#include "ui/settings.h"

#include <cstdio>

#include "project/file_io.h"
#include "project/json_reader.h"
#include "project/json_record.h"
#include "project/project_json.h"
#include "project/project_store.h"

namespace lyrabox::ui {
namespace {

// Indexed by the numeric value of Theme, so the rows must stay in the order of the enum.
constexpr std::array<ThemeInfo, 3> kThemeInfo = {{
    {"Default (Obsidian Studio)",
     "Classic DAW aesthetic with deep charcoal chassis, cyan accents, and golden highlights.",
     {0, 200, 255},
     {{{18, 20, 24}, {32, 38, 48}, {0, 200, 255}, {255, 180, 50}}}},
    {"Neon (Cyberpunk Matrix)",
     "Ultra-futuristic high-contrast void black, vibrant electric cyan, hot magenta, and neon lime.",
     {0, 255, 255},
     {{{5, 8, 14}, {15, 23, 42}, {0, 255, 255}, {255, 20, 147}}}},
    {"Cutie (Anime Pastel Plum)",
     "Aesthetic soft anime girl design featuring deep plum velvet, lavender lilac, and bubblegum pink.",
     {255, 115, 195},
     {{{24, 16, 32}, {45, 25, 60}, {255, 115, 195}, {186, 133, 255}}}},
}};

// Accepts the theme as a plain string or as an object with that name as its single key and null as
// its value. An unknown name fails the reader, and out is written only on a match.
bool read_theme(json::Reader& r, Theme& out) {
    auto from_name = [&](std::string_view name) {
        for (std::size_t i = 0; i < kThemeNames.size(); ++i) {
            if (kThemeNames[i] == name) {
                out = static_cast<Theme>(i);
                return true;
            }
        }
        return r.fail(json::ErrorKind::UnknownVariant, "unknown variant `" + std::string(name) + "`");
    };
    const json::ValueKind kind = r.peek();
    if (kind == json::ValueKind::String) {
        std::string name;
        return r.read_string(name) && from_name(name);
    }
    if (kind == json::ValueKind::Object) {
        if (!r.begin_object("enum Theme")) return false;
        std::string_view key;
        // next_key returns false both at the end of the object and on a syntax error; r.ok() tells
        // them apart, so an earlier error is not replaced.
        if (!r.next_key(key)) return r.ok() && r.fail(json::ErrorKind::InvalidValue, "empty enum object");
        const std::string name(key);
        if (!r.read_null("unit variant") || !from_name(name)) return false;
        if (r.next_key(key)) return r.fail(json::ErrorKind::InvalidValue, "enum object with more than one key");
        return r.ok();
    }
    return r.fail_invalid_type("enum Theme");
}

}  // namespace

const ThemeInfo& theme_info(Theme theme) { return kThemeInfo[static_cast<std::size_t>(theme)]; }

SettingsParse parse_settings(std::string_view text) {
    static constexpr std::string_view kFields[] = {"theme", "discord_rpc_enabled"};
    static constexpr json::RecordShape kShape{"struct AppSettings", kFields, 0};
    SettingsParse out;
    json::Reader r(text);
    // The index is the field's place in kFields, so reordering that array means changing this
    // choice as well.
    const bool ok = json::read_record(r, kShape, [&](std::size_t i) {
        return i == 0 ? read_theme(r, out.settings.theme) : r.read_bool(out.settings.discord_rpc_enabled);
    });
    // A good theme followed by a bad flag has already changed out.settings, hence the reset to
    // defaults.
    if (!ok || !r.finish()) {
        out.settings = AppSettings{};
        out.error = r.failed() ? r.error().message() : std::string("unreadable settings");
    }
    return out;
}

// The names are inserted without JSON escaping, so kThemeNames must not contain quotes or
// backslashes.
std::string settings_to_json(const AppSettings& s) {
    std::string text = "{\n  \"theme\": \"";
    text += kThemeNames[static_cast<std::size_t>(s.theme)];
    text += "\",\n  \"discord_rpc_enabled\": ";
    text += s.discord_rpc_enabled ? "true" : "false";
    text += "\n}";
    return text;
}

SaveResult save_settings(const AppSettings& settings, const std::filesystem::path& file) {
    return write_file_atomically(file, settings_to_json(settings));
}

SettingsLoad load_settings(const std::filesystem::path& file, const WallClock& clock) {
    SettingsLoad out;
    remove_stale_temp_files(file);
    // A settings file is two keys; anything this large is not one.
    const FileText text = read_regular_file(file, 1u << 20);
    if (text.state == FileState::Readable) {
        SettingsParse parsed = parse_settings(text.text);
        if (parsed.ok()) {
            out.settings = parsed.settings;
            out.from_file = true;
            return out;
        }
    }
    // Text that was read but did not parse also arrives here; a missing file has nothing to keep
    // and goes straight to the save.
    if (text.state != FileState::Missing) {
        KeptFile kept = keep_unreadable_file(file, clock());
        if (!kept.ok()) {
            // Keep what the user had; run on the defaults.
            std::fprintf(stderr, "[Settings] %s is unreadable and was left in place: %s\n", file.string().c_str(),
                         kept.error.c_str());
            return out;
        }
        out.kept_as = kept.path;
        std::fprintf(stderr, "[Settings] Unreadable settings file kept as %s\n", kept.path.string().c_str());
    }
    // out.settings still holds the defaults here. A failed write is reported, but the caller can
    // run on them all the same.
    out.save = save_settings(out.settings, file);
    if (!out.save.ok()) std::fprintf(stderr, "[Settings] Cannot write the settings: %s\n", out.save.error.c_str());
    return out;
}

}  // namespace lyrabox::ui
