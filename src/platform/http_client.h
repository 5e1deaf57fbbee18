// Blocking HTTP(S) client over libcurl for the update and AI services.
// Rules: https only (plain http only for loopback hosts), TLS verification always on, a connect
// and a total timeout on every request, bodies and downloads capped, redirects only to https.
// Proxies come from the environment as the system's tools read them (https_proxy / HTTPS_PROXY,
// http_proxy, all_proxy, no_proxy); a loopback address is never reached through a proxy.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace lyrabox::platform {

struct HttpOptions {
    long connect_timeout_ms = 10'000;
    long total_timeout_ms = 30'000;
    uint64_t max_body_bytes = 16u * 1024 * 1024;
    // The trust anchors' file instead of $SSL_CERT_FILE or the system bundle (tests use a
    // self-signed certificate); $SSL_CERT_DIR is honoured either way.
    std::string ca_file;
    std::string bearer_token;   // sent as "Authorization: Bearer ..."; never logged
    bool follow_redirects = true;  // false: a redirect is returned as it is (its 3xx status)
    std::vector<std::string> headers;
    // Asked while a transfer runs (at least about once a second, also while nothing arrives);
    // true ends it as failed with HttpFailure::Cancelled.
    std::function<bool()> cancelled;
};

// Why a request failed before a reply came.
enum class HttpFailure {
    None,
    Refused,    // the address is not allowed (plain http to another host, another scheme)
    Connect,    // the host or its proxy could not be resolved or reached
    Timeout,    // the connect or the total time ran out
    Tls,        // the secure connection could not be made or verified
    TooLarge,   // the body passed its cap
    Cancelled,  // `cancelled` said so
    Other,
};

struct HttpResponse {
    bool ok = false;            // transport succeeded (any HTTP status)
    long status = 0;
    std::string body;
    std::string error;          // transport or policy error text when !ok
    HttpFailure failure = HttpFailure::None;
};

// True for https URLs, and for http URLs whose host is a loopback address or "localhost".
bool url_scheme_allowed(const std::string& url);
// True when the URL's host is "localhost", an address in 127.0.0.0/8 or [::1].
bool url_host_is_loopback(const std::string& url);

HttpResponse http_get(const std::string& url, const HttpOptions& opt = {});
HttpResponse http_post_json(const std::string& url, const std::string& json_body, const HttpOptions& opt = {});

// Streams the body of `url` into `path`. `progress(received, total)` is called as data arrives
// (total 0 when unknown); returning false aborts. Returns an empty string on success, else the
// error text. The file is removed on failure.
using DownloadProgress = std::function<bool(uint64_t received, uint64_t total)>;
std::string http_download(const std::string& url, const std::string& path, const HttpOptions& opt,
                          const DownloadProgress& progress);

// Streams the body of `url` to `on_data` (returning false aborts). `on_header` sees every header
// line as received (status lines too, so a redirect's headers can be told from the final ones).
// Returns an empty string on success, else the error text; a final status outside 200..299 is
// the error "http status: N".
struct StreamHandlers {
    std::function<void(const std::string& line)> on_header;
    std::function<bool(const char* data, size_t len)> on_data;
};
std::string http_stream(const std::string& url, const HttpOptions& opt, const StreamHandlers& handlers);

// URL-encodes a query component.
std::string url_encode(const std::string& s);

}  // namespace lyrabox::platform
