// The AI client's two settings: stored in the settings file, the token also from the environment.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>

#include "services/settings.h"
#include "services/updater.h"
#include "ui/app_harness.h"

using namespace uitest;

namespace {

// Sets or clears LYRABOX_AI_TOKEN for one test and puts back what was there.
class TokenVariable {
public:
    // The old value is copied into a string before anything is set, because the pointer from
    // getenv may no longer hold after setenv.
    explicit TokenVariable(const char* value) {
        if (const char* old = std::getenv(kAiTokenVariable)) old_ = old;
        if (value) ::setenv(kAiTokenVariable, value, 1);
        else ::unsetenv(kAiTokenVariable);
    }
    // An empty old_ means that the variable was not set at all, which differs from being set to
    // "": the first is unset again, the second is put back as an empty value.
    ~TokenVariable() {
        if (old_) ::setenv(kAiTokenVariable, old_->c_str(), 1);
        else ::unsetenv(kAiTokenVariable);
    }

private:
    std::optional<std::string> old_;
};

TEST(AiSettings, ReadFromTheSettingsObjectOnly) {
    struct Case {
        const char* text;
        bool ok;
        std::optional<std::string> base, token;
    };
    // Empty strings count as not set and are no error. A wrong type or a repeated key fails the
    // parse, and then neither setting is taken. The list form is accepted with two entries and
    // refused with a third, so the AI settings can only come from the object form.
    const Case cases[] = {
        {R"({"theme":"Neon","ai_service_base":"https://ai.example","ai_access_token":"t-1"})", true, "https://ai.example",
         "t-1"},
        {R"({"ai_access_token":"","ai_service_base":""})", true, std::nullopt, std::nullopt},
        {R"({"ai_access_token":42})", false, std::nullopt, std::nullopt},
        {R"({"ai_access_token":"a","ai_access_token":"b"})", false, std::nullopt, std::nullopt},
        {R"(["Neon", true, "https://ai.example"])", false, std::nullopt, std::nullopt},
        {R"(["Neon", true])", true, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        const SettingsParse p = parse_settings(c.text);
        EXPECT_EQ(p.ok(), c.ok) << c.text;
        EXPECT_EQ(p.settings.ai_service_base, c.base) << c.text;
        EXPECT_EQ(p.settings.ai_access_token, c.token) << c.text;
    }
}

TEST(AiSettings, WrittenOnlyWhenSetAndTheTokenFileIsTheOwnersAlone) {
    TempDir dir;
    const fs::path file = dir.path / "quorvane_settings.json";
    AppSettings s(Theme::Cutie, false);
    ASSERT_TRUE(save_settings(s, file).ok());
    // An unset value leaves its key out altogether, so not even an empty "ai_" entry reaches the
    // file.
    EXPECT_EQ(read_file(file).find("ai_"), std::string::npos);

    s.ai_service_base = "https://ai.example/";
    // The quotes inside the token need escaping in the file; the comparison after reading back
    // fails if that goes wrong.
    s.ai_access_token = "tok \"quoted\"";
    ASSERT_TRUE(save_settings(s, file).ok());
    EXPECT_EQ(parse_settings(read_file(file)).settings, s);
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    // The mask drops the file type bits that st_mode also carries, leaving the rights alone.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(AiSettings, AHandWrittenFileWithATokenIsMadeTheOwnersAloneAtStart) {
    TempDir dir;
    const fs::path file = dir.path / "quorvane_settings.json";
    auto mode = [&] {
        struct stat st {};
        EXPECT_EQ(::stat(file.c_str(), &st), 0);
        return st.st_mode & 0777;
    };
    const std::string with_token = R"({"theme":"Neon","ai_access_token":"hand-written"})";
    // 0640 and 0604 each open the file to one class of other users only, so a check of just the
    // group or just the others would miss one of them.
    for (mode_t before : {0644u, 0666u, 0640u, 0604u}) {
        write_file(file, with_token);
        // The starting rights are set explicitly, as they would otherwise depend on the umask or
        // on the round before, which ended with 0600.
        ASSERT_EQ(::chmod(file.c_str(), before), 0);
        const SettingsLoad loaded = load_settings(file);
        EXPECT_TRUE(loaded.from_file);
        EXPECT_EQ(loaded.settings.ai_access_token, std::optional<std::string>("hand-written"));
        EXPECT_EQ(mode(), 0600u) << std::oct << before;
        EXPECT_EQ(read_file(file), with_token);  // the text itself is left as written
    }
    // Without a token the file keeps the rights it has.
    write_file(file, R"({"theme":"Neon"})");
    // The loop left the file at 0600, so it is opened up again first; that 0644 then survives
    // loading shows that the token is what triggers the change.
    ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
    load_settings(file);
    EXPECT_EQ(mode(), 0644u);
}

TEST(AiSettings, TheEnvironmentTokenComesFirstAndTheBaseDefaultsToTheUpdaters) {
    AppSettings s;
    {
        // Clearing the variable first keeps a token in the environment of whoever runs the tests
        // from deciding the result. The block ends before the next guard is made, so the guards
        // never overlap.
        TokenVariable none(nullptr);
        EXPECT_EQ(ai_access_token_setting(s), std::nullopt);
        EXPECT_EQ(ai_base_url_setting(s), default_service_base());
        s.ai_access_token = "from-file";
        s.ai_service_base = "https://ai.example";
        EXPECT_EQ(ai_access_token_setting(s), std::optional<std::string>("from-file"));
        EXPECT_EQ(ai_base_url_setting(s), "https://ai.example");
    }
    {
        // A variable that is set but empty counts as absent, and the token from the file still
        // applies.
        TokenVariable empty("");
        EXPECT_EQ(ai_access_token_setting(s), std::optional<std::string>("from-file"));
    }
    TokenVariable env("from-env");
    EXPECT_EQ(ai_access_token_setting(s), std::optional<std::string>("from-env"));
}

TEST(AiSettings, StartUpTakesThemAndAnEnvironmentTokenIsNeverWrittenBack) {
    // The variable has to be set before the harness starts the application, which picks the token
    // up at start. Being declared first, it is also restored last, after the application is gone.
    TokenVariable env("env-secret");
    TempDir dir;
    write_file(dir.path / "quorvane_settings.json", R"({"theme":"Default","ai_service_base":"https://ai.example"})");
    AppHarness h({.folder = dir.path});
    EXPECT_EQ(h.app->ai_server_base, "https://ai.example");
    EXPECT_EQ(h.app->ai_access_token, std::optional<std::string>("env-secret"));
    // One configured base serves both the co-producer and the updater.
    EXPECT_EQ(h.app->updater.server_base, "https://ai.example");
    // Saving the settings (as the settings window does) keeps the token out of the file.
    ASSERT_TRUE(save_settings(h.app->settings, dir.path / "quorvane_settings.json").ok());
    // The token in use is held in ai_access_token of the application, apart from its settings
    // object; copying it into the settings would make this save write it out.
    EXPECT_EQ(read_file(dir.path / "quorvane_settings.json").find("env-secret"), std::string::npos);
}

}  // namespace
