/*
 * Checks an HTTP client's rules on URLs, trust, limits, proxies and cancelling, together with the
 * SHA-256 helpers, mostly against a local test server. A JSON string of routes tells that server
 * what to answer, and its request log shows what the client sent. In the fixture, start() launches
 * the server and puts its certificate into opt_, so it has to run before a request that uses
 * either. Tests then change opt_ step by step, and a setting stays in force for the requests after
 * it.
 */
#include <gtest/gtest.h>

#include "common/local_server.h"
#include "common/scoped_env.h"
#include "platform/http_client.h"
#include "platform/sha256.h"

#include <filesystem>
#include <fstream>
#include <atomic>
#include <chrono>
#include <thread>

using namespace lyrabox::platform;

TEST(UrlPolicy, HttpsEverywhereAndPlainHttpOnlyOnLoopback) {
    struct Case { const char* url; bool allowed; };
    const Case cases[] = {
        {"https://updates.example.org/api", true},
        {"HTTPS://Example.org", true},
        {"http://127.0.0.1:8080/x", true},
        {"http://127.4.5.6/x", true},
        {"http://localhost:9/x", true},
        {"http://[::1]:80/", true},
        {"http://example.org/x", false},
        {"http://127.0.0.1.evil.org/x", false},
        {"http://user@127.0.0.1.evil.org/", false},
        {"ftp://127.0.0.1/x", false},
        {"file:///etc/passwd", false},
        {"https://", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(url_scheme_allowed(c.url), c.allowed) << c.url;
    auto r = http_get("http://example.org/x");
    EXPECT_FALSE(r.ok);
    // The text is checked too, since a failed lookup or connection would also leave ok false.
    EXPECT_NE(r.error.find("non-https"), std::string::npos);
}

TEST(Sha256, KnownVectorsAndFiles) {
    const std::string abc = "abc";
    EXPECT_EQ(sha256_hex({reinterpret_cast<const unsigned char*>(abc.data()), abc.size()}),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    auto p = std::filesystem::temp_directory_path() / "lyrabox_sha_test.bin";
    // The temporary stream creates an empty file and closes it at the end of the statement, before
    // the hash is taken.
    std::ofstream(p, std::ios::binary) << "";
    EXPECT_EQ(sha256_file_hex(p.string()).value_or(""),
              "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    std::filesystem::remove(p);
    // A file that can't be read gives no value, which keeps it apart from an empty file and its
    // valid hash.
    EXPECT_FALSE(sha256_file_hex("/nonexistent/file").has_value());
}

class HttpsServer : public ::testing::Test {
protected:
    void start(const std::string& routes) {
        server_ = std::make_unique<testkit::LocalServer>(routes, true);
        ASSERT_TRUE(server_->ok()) << "test server did not start";
        opt_.ca_file = server_->cert();
    }
    std::string server_dir_file(const std::string& name, const std::string& content) {
        // The process id keeps test runs going on at the same time from writing over each other's
        // payloads.
        auto p = std::filesystem::temp_directory_path() / ("lyrabox_payload_" + std::to_string(::getpid()) + name);
        std::ofstream(p, std::ios::binary) << content;
        files_.push_back(p);
        return p.string();
    }
    void TearDown() override {
        // remove_all, because files_ can also hold a folder with contents, as the certificate test
        // adds. This runs after a failed ASSERT as well.
        for (auto& f : files_) std::filesystem::remove_all(f);
    }
    std::unique_ptr<testkit::LocalServer> server_;
    HttpOptions opt_;
    std::vector<std::filesystem::path> files_;
};

TEST_F(HttpsServer, VerifiedGetPostAndBearerToken) {
    start(R"({"/ping": {"body": "{\"ok\":true}"}, "/post": {"status": 201, "body": "made"}})");
    auto r = http_get(server_->base(true) + "/ping", opt_);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, "{\"ok\":true}");

    // Set only now, so the token in the log can come from the POST alone.
    opt_.bearer_token = "s3cret";
    auto p = http_post_json(server_->base(true) + "/post", R"({"a":1})", opt_);
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_EQ(p.status, 201);
    auto log = server_->request_log();
    EXPECT_NE(log.find("Bearer s3cret"), std::string::npos);
    // The log holds the body as an escaped JSON string, so {"a":1} is looked for with a backslash
    // before each quote.
    EXPECT_NE(log.find("{\\\"a\\\":1}"), std::string::npos);

    HttpOptions no_ca;  // the self-signed certificate is not trusted without the test's CA file
    auto bad = http_get(server_->base(true) + "/ping", no_ca);
    EXPECT_FALSE(bad.ok);
    EXPECT_FALSE(bad.error.empty());
}

// The trust anchors can be named as for the system's tools: SSL_CERT_FILE, or a hashed SSL_CERT_DIR.
TEST_F(HttpsServer, TrustAnchorsFromTheEnvironment) {
    start(R"({"/ping": {"body": "pong"}})");
    const std::string url = server_->base(true) + "/ping";
    // Clears both variables on every way out, also when an ASSERT returns early, so that later
    // tests in this process don't inherit them.
    struct Restore {
        ~Restore() {
            ::unsetenv("SSL_CERT_FILE");
            ::unsetenv("SSL_CERT_DIR");
        }
    } restore;
    // No ca_file here: only the environment can supply the anchor. The request has to fail first,
    // or the successes below would prove nothing.
    const HttpOptions plain;
    EXPECT_FALSE(http_get(url, plain).ok);

    ::setenv("SSL_CERT_FILE", server_->cert().c_str(), 1);
    auto r = http_get(url, plain);
    EXPECT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.body, "pong");
    ::unsetenv("SSL_CERT_FILE");

    // A folder of certificates named by their subject hash, as c_rehash leaves it.
    const auto dir = std::filesystem::temp_directory_path() / ("lyrabox_certs_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // Listed before the ASSERTs below, so the folder is removed even if the openssl step fails.
    files_.push_back(dir);
    FILE* p = ::popen(("openssl x509 -hash -noout -in '" + server_->cert() + "'").c_str(), "r");
    ASSERT_NE(p, nullptr);
    char hash[32] = {0};
    // popen succeeds once a shell starts, so a missing openssl shows up only here, as no output.
    ASSERT_NE(std::fgets(hash, sizeof hash, p), nullptr);
    ::pclose(p);
    // The line break has to go before the hash becomes a file name: output "1a2b3c4d\n" gives
    // 1a2b3c4d.0, where .0 marks the first certificate with that hash.
    std::string h = hash;
    while (!h.empty() && (h.back() == '\n' || h.back() == '\r')) h.pop_back();
    std::filesystem::copy_file(server_->cert(), dir / (h + ".0"));
    ::setenv("SSL_CERT_DIR", ("/nonexistent:" + dir.string()).c_str(), 1);
    // SSL_CERT_FILE is unset by now, so trust can come only from the folder, the second in a
    // colon-separated list whose first entry doesn't exist.
    r = http_get(url, plain);
    EXPECT_TRUE(r.ok) << r.error;
}

TEST_F(HttpsServer, OversizedSlowAndRedirectedRepliesFail) {
    start(R"({"/big": {"body": ")" + std::string(5000, 'x') + R"("},
              "/slow": {"delay": 3, "body": "late"},
              "/redir": {"redirect": "http://127.0.0.1:1/plain"}})");
    opt_.max_body_bytes = 1000;
    auto big = http_get(server_->base(true) + "/big", opt_);
    EXPECT_FALSE(big.ok);
    EXPECT_NE(big.error.find("larger"), std::string::npos) << big.error;

    // Raised well above the reply's size, so that only the 500 ms limit can end the next request.
    opt_.max_body_bytes = 1 << 20;
    opt_.total_timeout_ms = 500;
    auto slow = http_get(server_->base(true) + "/slow", opt_);
    EXPECT_FALSE(slow.ok);

    opt_.total_timeout_ms = 5000;
    // The target is on loopback, where the URL policy allows plain http, so the error must name
    // the redirect itself.
    auto redir = http_get(server_->base(true) + "/redir", opt_);
    EXPECT_FALSE(redir.ok);
    EXPECT_NE(redir.error.find("redirect"), std::string::npos) << redir.error;
}

TEST_F(HttpsServer, DownloadStreamsWithProgressAndRemovesPartialFiles) {
    // Written before start(), because its path goes into the routes.
    auto payload = server_dir_file("payload.bin", std::string(200000, 'z'));
    start(R"({"/file": {"body_file": ")" + payload + R"("},
              "/cut": {"body_file": ")" + payload + R"(", "truncate": 1000}})");
    auto out = (server_->dir() / "out.bin").string();
    uint64_t last = 0, total = 0;
    auto err = http_download(server_->base(true) + "/file", out, opt_, [&](uint64_t got, uint64_t all) {
        last = got;
        total = all;
        return true;
    });
    ASSERT_EQ(err, "");
    EXPECT_EQ(last, 200000u);
    EXPECT_EQ(total, 200000u);
    EXPECT_EQ(std::filesystem::file_size(out), 200000u);

    // out still holds the 200000 bytes of the first download; its absence afterwards shows that a
    // failed run leaves neither the old file nor a partial one.
    err = http_download(server_->base(true) + "/cut", out, opt_, {});
    EXPECT_NE(err, "");
    EXPECT_FALSE(std::filesystem::exists(out));

    // A progress callback that returns false stops the download, and the error is then exactly
    // "cancelled".
    err = http_download(server_->base(true) + "/file", out, opt_, [](uint64_t, uint64_t) { return false; });
    EXPECT_EQ(err, "cancelled");
    EXPECT_FALSE(std::filesystem::exists(out));
}

// A test server stands in for the proxy: it logs the CONNECT a client sends it and answers 404.
TEST(HttpProxy, TheEnvironmentsProxyCarriesOtherHostsButNeverLoopback) {
    testkit::LocalServer proxy("{}", false);
    ASSERT_TRUE(proxy.ok());
    const std::string proxy_url = proxy.base(false);
    HttpOptions opt;
    opt.connect_timeout_ms = 3000;
    opt.total_timeout_ms = 5000;
    // Counts over the whole log, which keeps growing: the one CONNECT of the first block is still
    // there later, so a count that stays at 1 means no new request reached the proxy.
    auto connects = [&] {
        std::size_t n = 0;
        for (std::size_t at = 0; (at = proxy.request_log().find("\"CONNECT\"", at)) != std::string::npos; ++at) ++n;
        return n;
    };
    {
        // env must have a name: a temporary would be destroyed at the end of this statement,
        // before the request.
        const auto env = testkit::proxies_set_to(proxy_url.c_str());
        const HttpResponse r = http_get("https://ai.example.invalid/api/x", opt);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(connects(), 1u);
        EXPECT_NE(proxy.request_log().find("ai.example.invalid:443"), std::string::npos);
    }
    {
        // A host that no_proxy names goes direct (and cannot be resolved here).
        const auto env = testkit::proxies_set_to(proxy_url.c_str(), "localhost,.example.invalid");
        EXPECT_FALSE(http_get("https://ai.example.invalid/api/x", opt).ok);
        EXPECT_EQ(connects(), 1u);
    }
    {
        // Loopback is reached directly whatever the variables say, also when no_proxy names nothing.
        testkit::LocalServer service(R"({"/x": {"body": "direct"}})", true);
        ASSERT_TRUE(service.ok());
        const auto env = testkit::proxies_set_to(proxy_url.c_str(), "");
        // Keeps the timeouts of opt and adds the certificate of this second server.
        HttpOptions tls = opt;
        tls.ca_file = service.cert();
        for (const std::string host : {"127.0.0.1", "localhost"}) {
            const HttpResponse r = http_get("https://" + host + ":" + std::to_string(service.port()) + "/x", tls);
            EXPECT_TRUE(r.ok) << host << ": " << r.error;
            EXPECT_EQ(r.body, "direct") << host;
        }
        EXPECT_EQ(connects(), 1u);
    }
}

TEST(HttpCancel, ATransferEndsWhenItsCancelHookSaysSo) {
    // 4000 bytes in pieces of 100, 0.1 s apart, make 40 pieces and about 4 s.
    testkit::LocalServer server(R"({"/slow": {"body": ")" + std::string(4000, 'x') + R"(", "trickle": [100, 0.1]}})", false);
    ASSERT_TRUE(server.ok());
    // Atomic, as the other thread sets it while the transfer's hook reads it.
    std::atomic<bool> stop{false};
    HttpOptions opt;
    opt.cancelled = [&] { return stop.load(); };
    std::thread later([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        stop = true;
    });
    const auto t0 = std::chrono::steady_clock::now();
    const HttpResponse r = http_get(server.base(false) + "/slow", opt);
    // Joined before the checks, since destroying a thread that is still joinable ends the program.
    later.join();
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.failure, HttpFailure::Cancelled);
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(3));  // not the 4 s of the whole body
}
