/*
 * Runs HTTP transfers through libcurl in three forms: a response held in memory, a download to a
 * file and a stream passed to callbacks. Each entry point first checks the address with
 * url_scheme_allowed, then starts libcurl, fills a Request and a Sink, and lets configure set the
 * options they share. During the transfer libcurl calls back into on_header, on_data and
 * on_progress, which work on the Sink and note there why they stopped. Afterwards transfer_error,
 * and for in-memory responses failure_of, turn those notes and the libcurl code into a result.
 */
#include "platform/http_client.h"

#include <curl/curl.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>

namespace lyrabox::platform {
namespace {

// curl_global_init is not thread-safe in every libcurl build, so the first transfer on any thread
// runs it and later ones pass through.
void global_init() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::string lower(std::string s) {
    // The cast matters: std::tolower is undefined for negative values, which a plain char holds
    // for bytes above 127.
    for (auto& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Host part of an absolute URL ("scheme://[user@]host[:port]/..."), lower-cased.
std::string url_host(const std::string& url) {
    auto p = url.find("://");
    if (p == std::string::npos) return {};
    std::string rest = url.substr(p + 3);
    rest = rest.substr(0, rest.find_first_of("/?#"));
    if (auto at = rest.rfind('@'); at != std::string::npos) rest = rest.substr(at + 1);
    // An IPv6 literal has colons of its own, so it is cut at the closing bracket and keeps both
    // brackets: "[::1]:80" gives "[::1]", the form is_loopback_host compares with.
    if (!rest.empty() && rest[0] == '[') return lower(rest.substr(0, rest.find(']') + 1));
    return lower(rest.substr(0, rest.find(':')));
}

// Expects the lower-cased host from url_host. The prefix "127." alone is not enough:
// "127.0.0.1.example.org" starts that way but is an ordinary DNS name, and its first letter makes
// the loop return false.
bool is_loopback_host(const std::string& host) {
    if (host == "localhost" || host == "[::1]") return true;
    if (host.rfind("127.", 0) != 0) return false;
    for (char c : host)
        if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.')) return false;
    return true;
}

// Hosts never reached through a proxy: those $no_proxy (or $NO_PROXY) names, and loopback.
std::string no_proxy_list() {
    const char* env = std::getenv("no_proxy");
    if (!env || !*env) env = std::getenv("NO_PROXY");
    const std::string named = env ? env : "";
    // libcurl takes "*" as "no proxy for any host" only when it stands alone, so nothing may be
    // appended to it.
    if (named == "*") return named;
    const std::string loopback = "localhost,127.0.0.0/8,::1";
    return named.empty() ? loopback : named + "," + loopback;
}

// What one transfer shares with its callbacks. The pointers are borrowed and must outlive the
// transfer; body, file and stream are the possible destinations, and a null one is skipped. The
// flags record why a callback stopped, since libcurl's own code only says that it did.
struct Sink {
    std::string* body = nullptr;
    FILE* file = nullptr;
    uint64_t received = 0;
    uint64_t cap = 0;
    bool over_cap = false;
    bool aborted = false;
    const DownloadProgress* progress = nullptr;
    const StreamHandlers* stream = nullptr;
    const std::function<bool()>* cancelled = nullptr;
    bool cancelled_seen = false;
    curl_off_t total = 0;
};

bool cancel_asked(Sink* s) {
    if (!s->cancelled || !*s->cancelled || !(*s->cancelled)()) return false;
    s->cancelled_seen = true;
    return true;
}

// libcurl calls this also while no data arrives, so a stalled transfer can still be cancelled. A
// non-zero return ends the transfer.
int on_progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return cancel_asked(static_cast<Sink*>(user)) ? 1 : 0;
}

// Returning anything other than len makes libcurl fail the transfer, so each early exit here ends
// it.
size_t on_data(char* p, size_t size, size_t n, void* user) {
    auto* s = static_cast<Sink*>(user);
    const size_t len = size * n;
    if (cancel_asked(s)) return 0;
    // The check comes before anything is stored, so a chunk that would pass the cap is dropped
    // whole. With cap 1000 and 900 received, 100 more bytes are accepted and 200 are not.
    if (s->received + len > s->cap) {
        s->over_cap = true;
        return 0;
    }
    s->received += len;
    if (s->body) s->body->append(p, len);
    if (s->file && std::fwrite(p, 1, len, s->file) != len) return 0;
    if (s->stream && s->stream->on_data && !s->stream->on_data(p, len)) {
        s->aborted = true;
        return 0;
    }
    // The count already includes this chunk. A total of 0 tells the callback that no length was
    // announced.
    if (s->progress && *s->progress && !(*s->progress)(s->received, uint64_t(s->total > 0 ? s->total : 0))) {
        s->aborted = true;
        return 0;
    }
    return len;
}

size_t on_header(char* p, size_t size, size_t n, void* user) {
    auto* s = static_cast<Sink*>(user);
    // libcurl hands over one header line without a terminating NUL; the copy supplies the one
    // strtoull needs below.
    std::string line(p, size * n);
    if (s->stream && s->stream->on_header) {
        std::string trimmed = line;
        while (!trimmed.empty() && (trimmed.back() == '\n' || trimmed.back() == '\r')) trimmed.pop_back();
        // Status lines and the empty line that closes the headers come through here too, and with
        // redirects followed, those of each response on the way.
        s->stream->on_header(trimmed);
    }
    auto l = lower(line);
    if (l.rfind("content-length:", 0) == 0) {
        // A redirect's own length is replaced by the final response's.
        s->total = curl_off_t(std::strtoull(line.c_str() + 15, nullptr, 10));
    }
    return size * n;
}

// Owns the handle and the header list. libcurl keeps only pointers to the list and to err, so the
// object must stay in place until the transfer is over.
struct Request {
    CURL* h = nullptr;
    curl_slist* headers = nullptr;
    char err[CURL_ERROR_SIZE] = {0};
    ~Request() {
        if (headers) curl_slist_free_all(headers);
        if (h) curl_easy_cleanup(h);
    }
};

// Sets what all transfers have in common. The header list is only built here: callers may add to
// it and must then set CURLOPT_HTTPHEADER themselves. url is copied by libcurl, but opt and sink
// must live until the transfer ends.
void configure(Request& r, const std::string& url, const HttpOptions& opt, Sink& sink) {
    CURL* h = r.h;
    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, r.err);
    // Keeps libcurl from using signals for its timeouts, which would be unsafe with several
    // threads.
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    // Proxies as the environment names them, except for loopback addresses (also after a redirect).
    if (is_loopback_host(url_host(url))) curl_easy_setopt(h, CURLOPT_PROXY, "");
    // This option replaces the environment's own list inside libcurl, which is why no_proxy_list
    // carries those names along.
    curl_easy_setopt(h, CURLOPT_NOPROXY, no_proxy_list().c_str());
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, opt.connect_timeout_ms);
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, opt.total_timeout_ms);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    // Trust anchors as the system's tools take them: $SSL_CERT_FILE replaces the default bundle and
    // $SSL_CERT_DIR adds a hashed folder (several, ':'-separated); a file the caller names wins.
    const char* env_file = std::getenv("SSL_CERT_FILE");
    const char* env_dir = std::getenv("SSL_CERT_DIR");
    if (!opt.ca_file.empty()) curl_easy_setopt(h, CURLOPT_CAINFO, opt.ca_file.c_str());
    else if (env_file && *env_file) curl_easy_setopt(h, CURLOPT_CAINFO, env_file);
    if (env_dir && *env_dir) curl_easy_setopt(h, CURLOPT_CAPATH, env_dir);
    // Plain http is needed for loopback addresses, the only ones url_scheme_allowed accepts it
    // for. Redirects are held to https below, so even a loopback server cannot redirect to an http
    // address.
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, opt.follow_redirects ? 1L : 0L);
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    // Stops early when the announced length is too large; on_data catches bodies that announce
    // none.
    if (opt.max_body_bytes > 0) curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(opt.max_body_bytes));
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, on_data);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, on_header);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, &sink);
    if (opt.cancelled) {
        sink.cancelled = &opt.cancelled;
        curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, on_progress);
        curl_easy_setopt(h, CURLOPT_XFERINFODATA, &sink);
        // Without this libcurl never calls the progress function.
        curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    }
    for (const auto& hd : opt.headers) r.headers = curl_slist_append(r.headers, hd.c_str());
    if (!opt.bearer_token.empty())
        r.headers = curl_slist_append(r.headers, ("Authorization: Bearer " + opt.bearer_token).c_str());
}

// The sink's flags are looked at before the code, because a stop from on_data reaches here as a
// mere write error.
HttpFailure failure_of(CURLcode rc, const Sink& sink) {
    if (sink.over_cap || rc == CURLE_FILESIZE_EXCEEDED) return HttpFailure::TooLarge;
    if (sink.cancelled_seen) return HttpFailure::Cancelled;
    switch (rc) {
    case CURLE_UNSUPPORTED_PROTOCOL: return HttpFailure::Refused;
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_GOT_NOTHING: return HttpFailure::Connect;
    case CURLE_OPERATION_TIMEDOUT: return HttpFailure::Timeout;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE: return HttpFailure::Tls;
    default: return HttpFailure::Other;
    }
}

std::string transfer_error(CURLcode rc, const Request& r, const Sink& sink, uint64_t cap) {
    if (sink.over_cap || rc == CURLE_FILESIZE_EXCEEDED) return "response larger than " + std::to_string(cap) + " bytes";
    if (sink.aborted || sink.cancelled_seen) return "cancelled";
    if (rc == CURLE_UNSUPPORTED_PROTOCOL) return "redirect to a non-https address refused";
    // The error buffer has the more detailed text but may stay empty, in which case the generic
    // text for the code is used.
    std::string msg = r.err[0] ? r.err : curl_easy_strerror(rc);
    return msg;
}

// A null post_body means GET. ok says that the exchange completed, not that the server agreed: a
// 404 gives ok with status 404 and its body.
HttpResponse perform(const std::string& url, const HttpOptions& opt, const std::string* post_body) {
    HttpResponse res;
    if (!url_scheme_allowed(url)) {
        res.error = "refusing non-https address: " + url_host(url);
        res.failure = HttpFailure::Refused;
        return res;
    }
    global_init();
    Request r;
    r.h = curl_easy_init();
    if (!r.h) {
        res.error = "cannot start HTTP client";
        res.failure = HttpFailure::Other;
        return res;
    }
    Sink sink;
    sink.body = &res.body;
    sink.cap = opt.max_body_bytes ? opt.max_body_bytes : UINT64_MAX;
    configure(r, url, opt, sink);
    if (post_body) {
        r.headers = curl_slist_append(r.headers, "Content-Type: application/json");
        curl_easy_setopt(r.h, CURLOPT_POST, 1L);
        // libcurl does not copy this data, so the body must outlive the transfer. The explicit
        // size lets it contain NUL bytes.
        curl_easy_setopt(r.h, CURLOPT_POSTFIELDS, post_body->data());
        curl_easy_setopt(r.h, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(post_body->size()));
    }
    if (r.headers) curl_easy_setopt(r.h, CURLOPT_HTTPHEADER, r.headers);
    CURLcode rc = curl_easy_perform(r.h);
    if (rc != CURLE_OK) {
        res.error = transfer_error(rc, r, sink, sink.cap);
        res.failure = failure_of(rc, sink);
        // Part of the body may have arrived before the failure; callers don't get to see it.
        res.body.clear();
        return res;
    }
    curl_easy_getinfo(r.h, CURLINFO_RESPONSE_CODE, &res.status);
    res.ok = true;
    return res;
}

}  // namespace

bool url_scheme_allowed(const std::string& url) {
    const std::string l = lower(url.substr(0, 8));
    if (l.rfind("https://", 0) == 0) return !url_host(url).empty();
    if (l.rfind("http://", 0) == 0) return is_loopback_host(url_host(url));
    return false;
}

bool url_host_is_loopback(const std::string& url) { return is_loopback_host(url_host(url)); }

HttpResponse http_get(const std::string& url, const HttpOptions& opt) { return perform(url, opt, nullptr); }

HttpResponse http_post_json(const std::string& url, const std::string& json_body, const HttpOptions& opt) {
    return perform(url, opt, &json_body);
}

// Returns an empty string on success. Opening with "wb" empties an existing file at path, and any
// later failure removes it, so no partial download remains.
std::string http_download(const std::string& url, const std::string& path, const HttpOptions& opt,
                          const DownloadProgress& progress) {
    if (!url_scheme_allowed(url)) return "refusing non-https address: " + url_host(url);
    global_init();
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return "cannot create " + path;
    Request r;
    r.h = curl_easy_init();
    Sink sink;
    sink.file = f;
    sink.cap = opt.max_body_bytes ? opt.max_body_bytes : UINT64_MAX;
    sink.progress = &progress;
    std::string err;
    if (!r.h) {
        err = "cannot start HTTP client";
    } else {
        configure(r, url, opt, sink);
        // Turns a status of 400 or above into an error, so that a server's error page is not kept
        // as the download.
        curl_easy_setopt(r.h, CURLOPT_FAILONERROR, 1L);
        if (r.headers) curl_easy_setopt(r.h, CURLOPT_HTTPHEADER, r.headers);
        CURLcode rc = curl_easy_perform(r.h);
        if (rc != CURLE_OK) err = transfer_error(rc, r, sink, sink.cap);
    }
    // Buffered bytes may be written only at the close, so its result counts too; an earlier error
    // keeps priority.
    if (std::fclose(f) != 0 && err.empty()) err = "cannot write " + path;
    if (!err.empty()) std::remove(path.c_str());
    return err;
}

std::string http_stream(const std::string& url, const HttpOptions& opt, const StreamHandlers& handlers) {
    if (!url_scheme_allowed(url)) return "refusing non-https address: " + url_host(url);
    global_init();
    Request r;
    r.h = curl_easy_init();
    if (!r.h) return "cannot start HTTP client";
    Sink sink;
    sink.cap = opt.max_body_bytes ? opt.max_body_bytes : UINT64_MAX;
    sink.stream = &handlers;
    configure(r, url, opt, sink);
    if (r.headers) curl_easy_setopt(r.h, CURLOPT_HTTPHEADER, r.headers);
    CURLcode rc = curl_easy_perform(r.h);
    if (rc != CURLE_OK) return transfer_error(rc, r, sink, sink.cap);
    long status = 0;
    curl_easy_getinfo(r.h, CURLINFO_RESPONSE_CODE, &status);
    // The status is judged only after the transfer, so the handlers have by then also received the
    // body of an error response.
    if (status < 200 || status > 299) return "http status: " + std::to_string(status);
    return {};
}

std::string url_encode(const std::string& s) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // Works on bytes, so UTF-8 is encoded byte by byte. The unsigned type keeps the table index in
    // range: '/' is 0x2F, giving 2 and 15, hence "%2F".
    for (unsigned char c : s) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += char(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

}  // namespace lyrabox::platform
