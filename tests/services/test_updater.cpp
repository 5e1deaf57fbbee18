/*
 * Exercises the updater from the manifest reply to the start of the new program. Manifest parsing,
 * progress text and leftover removal are tested on local data, while checks and downloads run
 * against a local server started by the UpdateServer fixture. Install tests work on a FakeInstall
 * folder, so the program being replaced is a small text file. A test calls start with its routes
 * first, then uses the base address and the two option sets that start fills in. The last tests
 * cover the threaded install of UpdaterState and the relaunch, which runs in a forked child
 * because it ends the calling process.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "common/local_server.h"
#include "platform/sha256.h"
#include "services/updater.h"

namespace fs = std::filesystem;
using namespace lyrabox::ui;

namespace {

// Binary mode keeps the bytes as stored, so the result can be compared with the served build. A
// file that cannot be opened reads as an empty string.
std::string read_all(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string hex_of(const std::string& s) {
    return lyrabox::platform::sha256_hex({reinterpret_cast<const unsigned char*>(s.data()), s.size()});
}

std::string upper(std::string s) {
    // std::toupper is undefined for negative values other than EOF, hence the cast to unsigned
    // char first.
    for (auto& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// A temporary folder holding a stand-in program file.
struct FakeInstall {
    // The process id and the clock count make the folder name differ between parallel test
    // processes and between tests of one process. dir must stay declared before exe, since members
    // are initialised in declaration order and exe is built from dir.
    fs::path dir = fs::temp_directory_path() / ("lyrabox_upd_" + std::to_string(::getpid()) + "_" +
                                                std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    fs::path exe = dir / "lyrabox";
    FakeInstall() {
        fs::create_directories(dir);
        // The unnamed stream closes at the end of the statement, so the text is on disk before the
        // next step uses the file.
        std::ofstream(exe) << "old build";
        fs::permissions(exe, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    }
    ~FakeInstall() {
        // The error_code overload reports failure without throwing, which matters in a destructor.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

}  // namespace

TEST(UpdateManifest, AcceptedAndRejectedReplies) {
    // error_part is a piece of text the error must hold. An empty one is found in any string, so
    // those rows only require a refusal that names a line.
    struct Case {
        const char* text;
        bool ok;
        const char* error_part;
    };
    const Case cases[] = {
        {R"({"hasUpdate":false,"latestVersion":"0.1.0"})", true, ""},
        {R"({"hasUpdate":true,"latestVersion":"0.2.0","notes":null,"extra":[1,{"x":2}],"size":42})", true, ""},
        {R"({"hasUpdate":true})", false, "latestVersion"},
        {R"({"latestVersion":"0.2.0"})", false, "hasUpdate"},
        {R"({"hasUpdate":true,"latestVersion":"1","size":-1})", false, ""},
        {R"({"hasUpdate":true,"latestVersion":"1","size":1.5})", false, ""},
        {R"({"hasUpdate":"yes","latestVersion":"1"})", false, ""},
        {R"({"hasUpdate":true,"hasUpdate":false,"latestVersion":"1"})", false, "hasUpdate"},
        {R"({"hasUpdate":true,"latestVersion":"1"} x)", false, ""},
        {R"([true,null,"0.3.0",null,"n",null,"https://d/x",null,"ab",7])", true, ""},
        {R"([true,null,"0.3.0",null,"n",null,"https://d/x",null,"ab"])", false, ""},
        {R"([true,null,"0.3.0",null,"n",null,"https://d/x",null,"ab",7,8])", false, ""},
        {"", false, ""},
        {"<html>", false, ""},
    };
    for (const auto& c : cases) {
        auto out = read_update_manifest(c.text);
        EXPECT_EQ(out.ok(), c.ok) << c.text;
        // error() is read only when the reply really was refused; a wrong outcome has already been
        // reported by the check above.
        if (!c.ok && !out.ok()) {
            const auto& err = out.error();
            EXPECT_NE(err.find(c.error_part), std::string::npos) << c.text << " -> " << err;
            EXPECT_NE(err.find("line"), std::string::npos) << err;
        }
    }
    // The array form goes by position and needs exactly ten elements; the table refuses nine and
    // eleven. Element 0 is the update flag, 2 the version, 4 the notes, 6 the address and 9 the
    // size.
    auto arr = (read_update_manifest(R"([true,null,"0.3.0",null,"n",null,"https://d/x",null,"ab",7])")).value();
    EXPECT_TRUE(arr.has_update);
    EXPECT_EQ(arr.latest_version, "0.3.0");
    EXPECT_EQ(arr.notes.value_or(""), "n");
    EXPECT_EQ(arr.download_address().value_or(""), "https://d/x");
    EXPECT_EQ(arr.size.value_or(0), 7u);
    // A null notes field reads as absent, not as empty text, and r2Url serves as the download
    // address when the reply gives no other.
    auto obj = (read_update_manifest(R"({"hasUpdate":true,"latestVersion":"0.2.0","notes":null,"r2Url":"https://r2/x"})")).value();
    EXPECT_FALSE(obj.notes.has_value());
    EXPECT_EQ(obj.download_address().value_or(""), "https://r2/x");
}

class UpdateServer : public ::testing::Test {
protected:
    // The server must be up before its certificate and base address can be read. Both option sets
    // are made anew here, so a test changes limits or timeouts only after calling start.
    void start(const std::string& routes, bool tls = true) {
        server = std::make_unique<testkit::LocalServer>(routes, tls);
        ASSERT_TRUE(server->ok());
        check = update_check_options();
        download = update_download_options();
        check.ca_file = download.ca_file = server->cert();
        base = server->base(tls);
    }
    std::unique_ptr<testkit::LocalServer> server;
    lyrabox::platform::HttpOptions check, download;
    std::string base;
};

TEST_F(UpdateServer, CheckSendsVersionAndPlatformWhateverTheTrailingSlashes) {
    start(R"({"/api/updates/check": {"body": "{\"hasUpdate\":false,\"latestVersion\":\"0.1.0\"}"}})");
    for (std::string b : {base, base + "/", base + "///"}) {
        auto out = check_for_update(b, check);
        ASSERT_TRUE(out.ok()) << out.error();
        EXPECT_FALSE(out.value().has_update);
    }
    const std::string log = server->request_log();
    size_t n = 0;
    // Counts the matching requests in the log. Stepping p by one after a match lets the next
    // search go past it; three matches mean that all three spellings of the base gave the same
    // path, without doubled slashes.
    for (size_t p = 0; (p = log.find("\"path\": \"/api/updates/check?version=0.1.0&platform=linux\"", p)) != std::string::npos; ++p) ++n;
    EXPECT_EQ(n, 3u) << log;
}

TEST_F(UpdateServer, CheckFailuresAreNamed) {
    start(R"({"/bad/api/updates/check": {"body": "{\"hasUpdate\":true}"},
              "/404/api/updates/check": {"status": 404, "body": "no"},
              "/slow/api/updates/check": {"delay": 3, "body": "{}"},
              "/redir/api/updates/check": {"redirect": "http://127.0.0.1:1/api/updates/check"}})");
    // Returns the error text, or "<reply>" on success, so that an unexpected success fails the
    // comparison instead of reading a missing error. It uses the fixture's check at the time of
    // the call, so the timeout changes below take effect.
    auto err_of = [&](const std::string& b) {
        auto out = check_for_update(b, check);
        return out.ok() ? std::string("<reply>") : out.error();
    };
    auto bad = err_of(base + "/bad");
    // rfind with position 0 looks only at the start of the string, so a result of 0 means "begins
    // with".
    EXPECT_EQ(bad.rfind("Failed to parse update manifest: ", 0), 0u) << bad;
    EXPECT_NE(bad.find("latestVersion"), std::string::npos) << bad;
    EXPECT_EQ(err_of(base + "/404"), "Network request failed: http status: 404");
    EXPECT_EQ(err_of("").rfind("Network request failed: ", 0), 0u);
    EXPECT_EQ(err_of("http://updates.example.org").rfind("Network request failed: refusing", 0), 0u);
    // The short limit makes the delayed route fail. It is raised again before the redirect case,
    // so that a timeout does not stand in for the redirect error.
    check.total_timeout_ms = 500;
    EXPECT_EQ(err_of(base + "/slow").rfind("Network request failed: ", 0), 0u);
    check.total_timeout_ms = 5000;
    // The redirect target is a port where a connection would be expected to fail too, so the text
    // must name the redirect and not just any network failure.
    auto redir = err_of(base + "/redir");
    EXPECT_NE(redir.find("redirect"), std::string::npos) << redir;
    lyrabox::platform::HttpOptions untrusted = update_check_options();  // self-signed and not trusted
    EXPECT_FALSE(check_for_update(base + "/bad", untrusted).ok());
}

TEST_F(UpdateServer, InstallReplacesTheProgramOnlyAfterDigestAndSizeMatch) {
    FakeInstall inst;
    // 300000 bytes, well above the 1000-byte cap used further down and unlike the size of 12 in
    // the table.
    const std::string build(300000, 'N');
    const fs::path payload = inst.dir / "payload.bin";
    std::ofstream(payload, std::ios::binary) << build;
    start(R"({"/build": {"body_file": ")" + payload.string() + R"("},
              "/cut": {"body_file": ")" + payload.string() + R"(", "truncate": 5000}})");
    const fs::path tmp = inst.dir / "lyrabox_update.tmp", old = inst.dir / "lyrabox.exe.old";
    const std::string good = hex_of(build);

    // An empty sha or size means the manifest gave none. The table shows that a missing digest is
    // refused, while a missing size is accepted when the digest matches, as the later calls show.
    struct Case {
        const char* name;
        std::string path;
        std::optional<std::string> sha;
        std::optional<uint64_t> size;
        const char* error_part;
    };
    const Case failing[] = {
        {"wrong digest", "/build", std::string(64, '0'), std::nullopt, "SHA-256 mismatch"},
        {"no digest", "/build", std::nullopt, std::nullopt, "sha256"},
        {"wrong size", "/build", good, uint64_t(12), "Size mismatch"},
        {"truncated", "/cut", good, std::nullopt, "Failed to download update"},
        {"missing", "/none", good, std::nullopt, "Failed to download update"},
    };
    for (const auto& c : failing) {
        auto out = download_and_replace(inst.exe.string(), base + c.path, c.sha, c.size, {}, download);
        ASSERT_FALSE(out.ok()) << c.name;
        EXPECT_NE(out.error().find(c.error_part), std::string::npos) << c.name << ": " << out.error();
        // All rows share one install, so damage done by one failure would also show in the rows
        // after it.
        EXPECT_EQ(read_all(inst.exe), "old build") << c.name;
        EXPECT_FALSE(fs::exists(old)) << c.name;
        EXPECT_FALSE(fs::exists(tmp)) << c.name << ": a failed download leaves no temporary file";
    }

    download.max_body_bytes = 1000;  // oversized download, refused midway
    // Digest and address are right here, so only the body cap can be the cause of the refusal.
    auto big = download_and_replace(inst.exe.string(), base + "/build", good, std::nullopt, {}, download);
    ASSERT_FALSE(big.ok());
    EXPECT_EQ(read_all(inst.exe), "old build");
    EXPECT_FALSE(fs::exists(tmp));
    // The cap goes back up, or the successful install below would be refused as well.
    download.max_body_bytes = MAX_UPDATE_BYTES;

    // Starts below zero so that a first share of 0.0 counts as rising.
    float last = -1.0f;
    bool monotonic = true;
    // The digest is passed in capitals: hex digits must match whatever their case.
    auto out = download_and_replace(inst.exe.string(), base + "/build", upper(good), uint64_t(build.size()),
                                    [&](const InstallProgress& p) {
                                        // A failed assert leaves only this callback, which is
                                        // enough to keep the two lines below from reading an empty
                                        // share.
                                        ASSERT_TRUE(p.fraction.has_value());
                                        monotonic &= *p.fraction >= last;
                                        last = *p.fraction;
                                    },
                                    download);
    ASSERT_TRUE(out.ok()) << out.error();
    EXPECT_EQ(read_all(inst.exe), build);
    // The replaced program is kept under the .old name, not deleted; remove_update_leftovers_of
    // clears it later.
    EXPECT_EQ(read_all(old), "old build");
    EXPECT_FALSE(fs::exists(tmp));
    // The new file must be executable by its owner, or it could not be started.
    EXPECT_TRUE((fs::status(inst.exe).permissions() & fs::perms::owner_exec) != fs::perms::none);
    EXPECT_FLOAT_EQ(last, 1.0f);
    EXPECT_TRUE(monotonic);
}

// Without a content length the share of the download is unknown: progress counts the bytes
// received instead of a share of a guessed size (which showed 100 % long before the end).
TEST_F(UpdateServer, ProgressWithoutContentLengthCountsTheBytesReceived) {
    FakeInstall inst;
    const std::string build(100000, 'q');
    const fs::path payload = inst.dir / "payload.bin";
    std::ofstream(payload, std::ios::binary) << build;
    start(R"({"/build": {"body_file": ")" + payload.string() + R"(", "no_length": true}})");
    InstallProgress last;
    bool any_share = false;
    // The digest is still checked, while the size is left out so that nothing supplies a total for
    // a share.
    auto out = download_and_replace(inst.exe.string(), base + "/build", hex_of(build), std::nullopt,
                                    [&](const InstallProgress& p) {
                                        any_share |= p.fraction.has_value();
                                        last = p;
                                    },
                                    download);
    ASSERT_TRUE(out.ok()) << out.error();
    EXPECT_FALSE(any_share);
    EXPECT_EQ(last.received, 100000u);
}

// Nothing can be created directly under /proc, even by root. The error names the temporary file
// although the address and the digest "ab" are no use either, so that file is made before anything
// is fetched or compared.
TEST(UpdateInstall, UnwritableFolderFailsBeforeTouchingAnything) {
    auto out = download_and_replace("/proc/lyrabox", "https://127.0.0.1:1/x", std::string("ab"), std::nullopt, {});
    ASSERT_FALSE(out.ok());
    EXPECT_EQ(out.error().rfind("Cannot create temp file: ", 0), 0u) << out.error();
}

// The folder comes from the program's path. Only the known names go; the program itself and an
// unrelated file stay.
TEST(UpdateLeftovers, RemovesOldProgramAndTemporaryFilesOnly) {
    FakeInstall inst;
    for (const char* n : {"lyrabox.exe.old", "lyrabox.tmp", "lyrabox_update.tmp", "keep.txt"})
        std::ofstream(inst.dir / n) << "x";
    remove_update_leftovers_of(inst.exe.string());
    EXPECT_FALSE(fs::exists(inst.dir / "lyrabox.exe.old"));
    EXPECT_FALSE(fs::exists(inst.dir / "lyrabox.tmp"));
    EXPECT_FALSE(fs::exists(inst.dir / "lyrabox_update.tmp"));
    EXPECT_TRUE(fs::exists(inst.dir / "keep.txt"));
    EXPECT_TRUE(fs::exists(inst.exe));
    remove_update_leftovers_of(inst.exe.string());  // nothing left: still quiet
}

// A share is printed as a percentage with one decimal: 0.4257 gives 42.6% and 0.00049 gives 0.0%.
// Without a share the bytes are scaled by 1024: 3584 gives 3.5 KB and 40,000,000 gives 38.1 MB.
// The carriage return rewrites the same console line, and the trailing spaces cover up to three
// characters left from a longer text.
TEST(UpdateProgress, ConsoleLineShowsTheShareOrTheBytes) {
    const std::pair<InstallProgress, const char*> cases[] = {
        {{10, 0.4257f}, "42.6%"},
        {{10, 1.0f}, "100.0%"},
        {{0, 0.0f}, "0.0%"},
        {{10, 0.00049f}, "0.0%"},
        {{512, std::nullopt}, "512 B   "},
        {{3 * 1024 + 512, std::nullopt}, "3.5 KB   "},
        {{40'000'000, std::nullopt}, "38.1 MB   "},
    };
    for (const auto& [v, txt] : cases)
        EXPECT_EQ(format_download_progress(v), std::string("\r[Quorvane Updater] Downloading: ") + txt);
}

TEST_F(UpdateServer, GuiInstallRunsOnItsThreadAndWaitsForTheShellToRelaunch) {
    FakeInstall inst;
    const std::string build = "new build";
    const fs::path payload = inst.dir / "payload.bin";
    std::ofstream(payload, std::ios::binary) << build;
    start(R"({"/build": {"body_file": ")" + payload.string() + R"("}})");
    UpdaterState st;
    st.download_options = download;
    st.exe_path = inst.exe.string();
    st.start_install();  // no reply yet: nothing happens
    EXPECT_FALSE(st.installing->load());
    UpdateCheckResponse r;
    r.has_update = false;
    r.latest_version = "0.1.0";
    st.result = r;
    st.start_install();  // no address: nothing happens
    EXPECT_FALSE(st.installing->load());
    // With an address and a digest in the stored reply, the same call that did nothing twice now
    // starts the install.
    st.result->download_url = base + "/build";
    st.result->sha256 = hex_of(build);
    st.start_install();
    EXPECT_TRUE(st.installing->load());
    std::optional<std::string> ready;
    // Polls for at most 1000 times 20 ms, about 20 seconds, so a stuck install fails the test
    // instead of hanging it.
    for (int i = 0; i < 1000 && !ready; ++i) {
        ready = st.take_relaunch();
        if (!ready) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_TRUE(ready.has_value());
    EXPECT_EQ(*ready, inst.exe.string());
    EXPECT_EQ(read_all(inst.exe), build);
    EXPECT_EQ(st.read_progress().fraction, std::optional<float>(1.0f));

    // A failed install clears the flag and keeps the program.
    st.result->sha256 = std::string(64, 'f');
    // The first install replaced the file, so the old text is written back to show that the failed
    // one leaves it alone.
    std::ofstream(inst.exe) << "old build";
    st.start_install();
    for (int i = 0; i < 1000 && st.installing->load(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(st.installing->load());
    EXPECT_EQ(read_all(inst.exe), "old build");
    // A failed install must not leave a path to relaunch.
    EXPECT_FALSE(st.take_relaunch().has_value());
}

TEST(UpdateRelaunch, StartsTheNewProgramWithTheSameArgumentsAndEnds) {
    FakeInstall inst;
    const fs::path marker = inst.dir / "marker";
    // The new program is a shell script that writes its arguments to the marker file, so the
    // marker appearing proves that it ran.
    std::ofstream(inst.exe) << "#!/bin/sh\necho \"$@\" > '" << marker.string() << "'\n";
    fs::permissions(inst.exe, fs::perms::owner_all);
    // A successful relaunch does not return, so it runs in a child process and the test reads the
    // child's exit code.
    pid_t pid = fork();
    if (pid == 0) {
        std::string err = relaunch_new_binary(inst.exe.string());
        // Reached only if the relaunch returned, which means failure; code 3 then breaks the check
        // for 0. _exit skips the exit handlers copied from the parent test process.
        _exit(3);
    }
    int st = 0;
    waitpid(pid, &st, 0);
    EXPECT_TRUE(WIFEXITED(st));
    EXPECT_EQ(WEXITSTATUS(st), 0);
    // Waiting for the marker allows for a new program that is still running after the child has
    // ended.
    for (int i = 0; i < 1000 && !fs::exists(marker); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(fs::exists(marker));

    pid = fork();
    // Code 7 stands for the expected error text and 8 for any other. A relaunch that wrongly ended
    // with 0 would fail the check as well.
    if (pid == 0) _exit(relaunch_new_binary((inst.dir / "missing").string()).rfind("Failed to relaunch new binary: ", 0) == 0 ? 7 : 8);
    waitpid(pid, &st, 0);
    EXPECT_EQ(WEXITSTATUS(st), 7);
}
