/*
 * Turns settings text into AppSettings and back, and looks after the file that holds it. Loading
 * clears stale temporary files, then reads and parses the file, and falls back to the defaults on
 * a fault. Before the defaults are written, an unreadable file is renamed aside or, failing that,
 * held so that this load writes nothing. Two lookups give the AI client its address and token,
 * combining the settings with the environment.
 */
#include "services/settings.h"

#include <cstdio>
#include <cstdlib>
#include <span>
#include <utility>
#include <fstream>
#include <sstream>
#include <system_error>

#include "project/file_io.h"
#include "project/json_reader.h"
#include "project/json_record.h"
#include "project/json_writer.h"
#include "project/project_json.h"
#include "project/project_store.h"
#include "services/updater.h"

namespace lyrabox::ui {
namespace {

// Both forms, "Neon" and {"Neon": null}, end in the same case-sensitive lookup. The index found
// becomes the enumerator's value, so kThemeNames must keep the order of Theme; `out` keeps its
// value when no name matches.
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
        // next_key returns false both at the closing brace and on an error. r.ok() tells the two
        // apart, so an earlier error is not replaced by the empty-object one.
        if (!r.next_key(key)) return r.ok() && r.fail(json::ErrorKind::InvalidValue, "empty enum object");
        // Copied because `key` is only a view and the name is needed after the reader has moved on
        // to the value.
        const std::string name(key);
        if (!r.read_null("unit variant") || !from_name(name)) return false;
        if (r.next_key(key)) return r.fail(json::ErrorKind::InvalidValue, "enum object with more than one key");
        return r.ok();
    }
    return r.fail_invalid_type("enum Theme");
}

// A settings file that holds the access token is made readable by its owner only (a hand-written one
// may have come with wider rights); standard error says so when that cannot be done.
void keep_to_owner(const std::filesystem::path& file) {
    namespace fs = std::filesystem;
    constexpr fs::perms kOthers = fs::perms::group_all | fs::perms::others_all;
    std::error_code ec;
    const fs::perms now = fs::status(file, ec).permissions();
    // Mode 0400 or 0700 stays as it is, since group and others have no rights there; 0644 goes on
    // to become 0600.
    if (!ec && (now & kOthers) == fs::perms::none) return;
    // A failed status call skips the change, and its error is what the message below prints.
    if (!ec) fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace, ec);
    if (ec)
        std::fprintf(stderr, "[Settings] %s holds the access token but cannot be made readable by you only: %s\n",
                     file.string().c_str(), ec.message().c_str());
}

}  // namespace

SettingsParse parse_settings(std::string_view text) {
    static constexpr std::string_view kFields[] = {"theme", "discord_rpc_enabled", "ai_service_base",
                                                   "ai_access_token"};
    // The array form holds the first two values only.
    static constexpr json::RecordShape kShape{"struct AppSettings", kFields, 0};
    static constexpr json::RecordShape kArrayShape{"struct AppSettings", std::span(kFields, 2), 0};
    SettingsParse out;
    json::Reader r(text);
    auto read_text = [&](std::optional<std::string>& slot) {
        std::string value;
        if (!r.read_string(value)) return false;
        if (value.empty()) slot.reset();
        else slot = std::move(value);
        return true;
    };
    const bool as_array = r.peek() == json::ValueKind::Array;
    // The index passed in is the field's place in kFields, so the cases and the names must change
    // together.
    const bool ok = json::read_record(r, as_array ? kArrayShape : kShape, [&](std::size_t i) {
        switch (i) {
        case 0: return read_theme(r, out.settings.theme);
        case 1: return r.read_bool(out.settings.discord_rpc_enabled);
        case 2: return read_text(out.settings.ai_service_base);
        default: return read_text(out.settings.ai_access_token);
        }
    });
    // All or nothing: a fault after a valid "Neon" still gives back the default theme. The error
    // text must not be empty, because ok() tests nothing else.
    if (!ok || !r.finish()) {
        out.settings = AppSettings{};
        out.error = r.failed() ? r.error().message() : std::string("unreadable settings");
    }
    return out;
}

std::string settings_to_json(const AppSettings& s) {
    std::string text = "{\n  \"theme\": \"";
    text += kThemeNames[static_cast<std::size_t>(s.theme)];
    text += "\",\n  \"discord_rpc_enabled\": ";
    text += s.discord_rpc_enabled ? "true" : "false";
    for (const auto& [key, value] : {std::pair{"ai_service_base", &s.ai_service_base},
                                     std::pair{"ai_access_token", &s.ai_access_token}}) {
        if (!*value) continue;
        text += ",\n  \"";
        text += key;
        text += "\": ";
        std::string quoted;
        {
            // Only the values need escaping; the keys are plain constants. The block ends the
            // writer's life before `quoted` is used.
            JsonWriter w(quoted, JsonLayout::Compact);
            w.value_string(**value);
        }
        text += quoted;
    }
    text += "\n}";
    return text;
}

SaveResult save_settings(const AppSettings& settings, const std::filesystem::path& file) {
    SaveResult r = write_file_atomically(file, settings_to_json(settings));
    if (r.ok() && settings.ai_access_token) {
        std::error_code ec;
        std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::replace, ec);
    }
    return r;
}

// A stored address wins over LYRABOX_SERVICE_BASE, which is consulted only inside
// default_service_base. The token works the other way round: there the environment wins over the
// settings.
std::string ai_base_url_setting(const AppSettings& settings) {
    return settings.ai_service_base ? *settings.ai_service_base : default_service_base();
}

std::optional<std::string> ai_access_token_setting(const AppSettings& settings) {
    if (const char* e = std::getenv(kAiTokenVariable); e && *e) return std::string(e);
    return settings.ai_access_token;
}

SettingsLoad load_settings(const std::filesystem::path& file, const WallClock& clock) {
    SettingsLoad out;
    remove_stale_temp_files(file);
    // A settings file is two keys; anything this large is not one.
    const FileText text = read_regular_file(file, 1u << 20);
    // Holds the read error at first and the parse error once the text was readable, so the
    // messages below name the actual cause.
    std::string why = text.error;
    if (text.state == FileState::Readable) {
        SettingsParse parsed = parse_settings(text.text);
        if (parsed.ok()) {
            out.settings = parsed.settings;
            out.from_file = true;
            // Looks at the token in the file itself; one that comes from the environment is not in
            // these settings and does not trigger the change.
            if (out.settings.ai_access_token) keep_to_owner(file);
            return out;
        }
        why = parsed.error;
    }
    // A missing file leaves nothing to preserve. Text that was read but did not parse does come
    // through here, and must be moved away before the save below takes its name.
    if (text.state != FileState::Missing) {
        KeptFile kept = keep_unreadable_file(file, clock());
        if (!kept.ok()) {
            // Keep what the user had; run on the defaults, and write nothing over it later.
            std::fprintf(stderr, "[Settings] %s could not be read (%s) and was left in place: %s\n",
                         file.string().c_str(), why.c_str(), kept.error.c_str());
            hold_unreadable_file(file, {"Settings", why, clock});
            // Nothing was written, yet `save` carries the refusal so that the caller can see why;
            // returning here skips the save of the defaults.
            out.save = {held_file_refusal(file, why, kept.error)};
            return out;
        }
        out.kept_as = kept.path;
        std::fprintf(stderr, "[Settings] %s could not be read (%s); it was kept as %s\n", file.string().c_str(),
                     why.c_str(), kept.path.string().c_str());
    }
    // Only a successful parse assigns out.settings, so what is written here is the defaults.
    out.save = save_settings(out.settings, file);
    if (!out.save.ok()) std::fprintf(stderr, "[Settings] Cannot write the settings: %s\n", out.save.error.c_str());
    return out;
}

}  // namespace lyrabox::ui
