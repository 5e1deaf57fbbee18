/*
 * Asks the update service for a manifest, downloads the program it names beside the running one,
 * swaps the two and starts the new one. UpdaterState drives this: run_check stores the manifest,
 * and start_install passes copies of what is needed to a detached thread. That thread reports back
 * through the shared progress, the installing flag and the pending relaunch path, which
 * poll_relaunch picks up. The old program keeps a second name after the swap, until a later
 * clean-up or download removes it.
 */
#include "services/updater.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include <openssl/evp.h>

#include "platform/process.h"

namespace fs = std::filesystem;

namespace lyrabox::ui {
namespace {

constexpr size_t kWriteChunk = 64 * 1024;

// The program path with its extension replaced by `ext` ("lyrabox" -> "lyrabox.exe.old").
fs::path with_extension(const fs::path& exe, const char* ext) {
    fs::path p = exe;
    p.replace_extension(ext);
    return p;
}

// "content-length" value: digits only, one leading '+' allowed.
std::optional<double> parse_content_length(const std::string& v) {
    size_t i = 0;
    while (i < v.size() && v[i] == ' ') ++i;
    size_t end = v.size();
    while (end > i && (v[end - 1] == ' ' || v[end - 1] == '\t')) --end;
    if (i < end && v[i] == '+') ++i;
    if (i >= end) return std::nullopt;
    // Summing in a double means a long run of digits cannot wrap around; the value only feeds the
    // progress fraction, so lost precision does no harm. "+1024" gives 1024, while "12a" gives no
    // length at all.
    double n = 0;
    for (size_t k = i; k < end; ++k) {
        if (!std::isdigit(static_cast<unsigned char>(v[k]))) return std::nullopt;
        n = n * 10.0 + (v[k] - '0');
    }
    return n;
}

// Used for header names and hex digests, where case carries no meaning. The casts matter because
// tolower is undefined for negative char values.
bool iequals(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// SHA-256 over data that arrives in pieces. hex() finishes the context, so it is called once,
// after the last update().
struct Digest {
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    Digest() { EVP_DigestInit_ex(ctx, EVP_sha256(), nullptr); }
    ~Digest() { EVP_MD_CTX_free(ctx); }
    void update(const char* p, size_t n) { EVP_DigestUpdate(ctx, p, n); }
    std::string hex() {
        unsigned char md[EVP_MAX_MD_SIZE];
        unsigned len = 0;
        EVP_DigestFinal_ex(ctx, md, &len);
        static const char* h = "0123456789abcdef";
        std::string s;
        for (unsigned i = 0; i < len; ++i) {
            // High half first, so the byte 0xA7 becomes "a7".
            s += h[md[i] >> 4];
            s += h[md[i] & 15];
        }
        return s;
    }
};

// Body of the install thread. Its arguments are its own copies, and the shared pointers keep
// progress, flag and relaunch path alive even if the UpdaterState goes first. Each failure clears
// `installing`; success leaves it set, for poll_relaunch to clear if the relaunch fails.
void run_update_install(std::string url, std::optional<std::string> sha256, std::optional<uint64_t> size,
                        std::string exe_path, platform::HttpOptions opt, std::shared_ptr<SharedProgress> progress,
                        std::shared_ptr<std::atomic<bool>> installing, std::shared_ptr<PendingRelaunch> relaunch) {
    auto report = [progress](const InstallProgress& v) { store_install_progress(*progress, v); };
    if (exe_path.empty()) {
        auto own = platform::current_exe_path();
        if (!own.error.empty()) {
            std::fprintf(stderr, "[AutoUpdater] Update error: Cannot get current exe: %s\n", own.error.c_str());
            installing->store(false);
            return;
        }
        exe_path = own.path;
    }
    auto out = download_and_replace(exe_path, url, sha256, size, report, opt);
    if (!out.ok()) {
        std::fprintf(stderr, "[AutoUpdater] Update error: %s\n", out.error().c_str());
        installing->store(false);
        return;
    }
    // Published last, so whoever takes the path finds the new program already in place.
    std::lock_guard<std::mutex> g(relaunch->lock);
    relaunch->path = out.value();
}

}  // namespace

std::string default_service_base() {
    if (const char* e = std::getenv("LYRABOX_SERVICE_BASE"); e && *e) return e;
    return "https://updates.lyrabox.app";
}

std::optional<std::string> UpdateCheckResponse::download_address() const {
    // The first address present wins; with neither, start_install does nothing.
    if (download_url) return download_url;
    if (r2_url) return r2_url;
    return std::nullopt;
}

platform::HttpOptions update_check_options() {
    platform::HttpOptions o;
    o.connect_timeout_ms = 10'000;
    o.total_timeout_ms = 30'000;
    o.max_body_bytes = 16u * 1024 * 1024;
    return o;
}

platform::HttpOptions update_download_options() {
    platform::HttpOptions o;
    o.connect_timeout_ms = 10'000;
    o.total_timeout_ms = 10 * 60 * 1000;
    o.max_body_bytes = MAX_UPDATE_BYTES;
    return o;
}

Outcome<UpdateCheckResponse> check_for_update(const std::string& base, const platform::HttpOptions& opt) {
    // With the trailing slashes gone, "base" and "base//" lead to the same URL.
    std::string b = base;
    while (!b.empty() && b.back() == '/') b.pop_back();
    const std::string url = b + "/api/updates/check?version=" + platform::url_encode(CLIENT_VERSION) +
                            "&platform=" + UPDATE_PLATFORM;
    auto res = platform::http_get(url, opt);
    if (!res.ok) return Failure{"Network request failed: " + res.error};
    // res.ok says only that a reply came, so a 404 gets this far and must be stopped before its
    // body is parsed as a manifest.
    if (res.status < 200 || res.status > 299) return Failure{"Network request failed: http status: " + std::to_string(res.status)};
    auto manifest = read_update_manifest(res.body);
    if (!manifest.ok()) return Failure{"Failed to parse update manifest: " + manifest.error()};
    return manifest;
}

Outcome<std::string> download_and_replace(const std::string& exe_path, const std::string& url,
                                          const std::optional<std::string>& sha256,
                                          const std::optional<uint64_t>& size, const ProgressCallback& progress,
                                          const platform::HttpOptions& opt) {
    const fs::path exe(exe_path);
    if (!exe.has_parent_path()) return Failure{"Cannot get exe directory"};
    const fs::path dir = exe.parent_path();
    // Placed in the program's own folder so that the final step can be a plain rename, which does
    // not work across file systems.
    const fs::path tmp = dir / UPDATE_TEMP_NAME;
    const fs::path old = with_extension(exe, "exe.old");
    std::error_code ec;
    // Errors are ignored here, as these files are normally absent; removing them frees both names
    // for this run.
    fs::remove(tmp, ec);
    fs::remove(old, ec);

    // The announced size is held against the cap before a file is created or a connection opened;
    // the bytes really received are compared with it after the download.
    if (size && *size > opt.max_body_bytes)
        return Failure{"Update is larger than " + std::to_string(opt.max_body_bytes) + " bytes"};

    FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) return Failure{"Cannot create temp file: " + std::string(std::strerror(errno))};
    // From here on a failure takes the partial download with it, so up to the size cap never
    // waits on disk for the next start.
    auto fail = [&](std::string text) {
        std::error_code rm;
        fs::remove(tmp, rm);
        return Failure{std::move(text)};
    };

    std::optional<double> expected;  // the reply's content length
    uint64_t received = 0;
    Digest digest;
    std::string write_error;
    platform::StreamHandlers h;
    h.on_header = [&](const std::string& line) {
        if (line.rfind("HTTP/", 0) == 0) {
            expected.reset();  // a new response (after a redirect) starts
            return;
        }
        auto colon = line.find(':');
        if (colon == std::string::npos) return;
        if (iequals(line.substr(0, colon), "content-length")) {
            expected = parse_content_length(line.substr(colon + 1));
        }
    };
    h.on_data = [&](const char* p, size_t n) {
        // Pieces of at most 64 KiB keep progress moving during a large delivery: 150000 bytes are
        // written as 65536, 65536 and 18928 when each write completes.
        while (n > 0) {
            size_t part = std::min(n, kWriteChunk);
            size_t w = std::fwrite(p, 1, part, f);
            // A short write is not an error: digest, count and pointer advance by what was
            // written, and the loop tries the rest. Only a write of nothing stops the download.
            if (w == 0) {
                write_error = std::strerror(errno);
                return false;
            }
            digest.update(p, w);
            received += w;
            p += w;
            n -= w;
            if (progress) {
                // 512 of 2048 bytes gives 0.25, and the cap holds the fraction at 1 if more
                // arrives than was announced. Without a known length it stays empty and the
                // display falls back to a byte count.
                InstallProgress p{received, std::nullopt};
                // A length of 0 makes every report whole.
                if (expected) p.fraction = *expected > 0.0 ? std::min(1.0f, float(double(received) / *expected)) : 1.0f;
                progress(p);
            }
        }
        return true;
    };
    std::string err = platform::http_stream(url, opt, h);
    // fclose writes out what is still buffered, so a full disk may show only here. The file must
    // also be closed before it is removed or renamed below.
    const bool closed = std::fclose(f) == 0;
    // Tested before `err`, because on_data returning false ends the stream too, and the disk error
    // is the real cause.
    if (!write_error.empty()) return fail("Failed writing update: " + write_error);
    if (!err.empty()) {
        if (err == "cancelled") return fail("Download stream error: " + err);
        return fail("Failed to download update: " + err);
    }
    if (!closed) return fail("Failed writing update: " + std::string(std::strerror(errno)));

    // The digest is mandatory, while a missing size merely skips the size check below.
    if (!sha256 || sha256->empty()) return fail("Update manifest has no sha256 digest; nothing was replaced");
    const std::string got = digest.hex();
    if (!iequals(got, *sha256)) return fail("SHA-256 mismatch: expected " + *sha256 + ", downloaded " + got);
    if (size && received != *size)
        return fail("Size mismatch: expected " + std::to_string(*size) + " bytes, downloaded " +
                    std::to_string(received));

    // The new program keeps the old one's permissions (exec bit included).
    auto perms = fs::status(exe, ec).permissions();
    // When the current rights cannot be read, the new program gets 0755.
    if (ec) perms = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read |
                    fs::perms::others_exec;
    fs::permissions(tmp, perms, ec);

    // The running program is moved away, not overwritten, which keeps a copy to go back to. If
    // this rename fails, the program is still where it was; if the next one fails, the old program
    // is moved back.
    fs::rename(exe, old, ec);
    if (ec) return fail("Could not rename current exe to old: " + ec.message());
    fs::rename(tmp, exe, ec);
    if (ec) {
        // A separate code for the way back, so that `ec` still holds the reason reported below.
        std::error_code ec2;
        fs::rename(old, exe, ec2);
        return fail("Could not place new binary into executable path: " + ec.message());
    }
    return exe_path;
}

Outcome<std::string> download_and_replace_exe(const std::string& url, const std::optional<std::string>& sha256,
                                              const std::optional<uint64_t>& size, const ProgressCallback& progress) {
    auto own = platform::current_exe_path();
    if (!own.error.empty()) return Failure{"Cannot get current exe: " + own.error};
    return download_and_replace(own.path, url, sha256, size, progress);
}

// Returns only when the new process could not be started; otherwise this process ends here, so
// anything worth keeping must be saved before the call. The first argument is dropped because it
// is the program's own name, and the path is passed separately.
std::string relaunch_new_binary(const std::string& path) {
    auto args = platform::process_arguments();
    if (!args.empty()) args.erase(args.begin());
    if (auto err = platform::spawn_detached(path, args)) return "Failed to relaunch new binary: " + *err;
    platform::exit_now(0);
}

void remove_update_leftovers_of(const std::string& exe_path) {
    const fs::path exe(exe_path);
    std::error_code ec;
    for (const fs::path& p : {with_extension(exe, "exe.old"), with_extension(exe, "tmp"),
                              exe.parent_path() / UPDATE_TEMP_NAME}) {
        // symlink_status looks at the link itself, so a link whose target is gone is removed as
        // well.
        if (fs::exists(fs::symlink_status(p, ec))) fs::remove(p, ec);
    }
}

void remove_update_leftovers() {
    auto own = platform::current_exe_path();
    if (own.error.empty()) remove_update_leftovers_of(own.path);
}

// 1023 gives "1023 B" and 1536 gives "1.5 KB". MB is the largest unit, so 5 GiB reads "5120.0 MB".
std::string format_bytes(uint64_t bytes) {
    char buf[32];
    if (bytes < 1024) {
        std::snprintf(buf, sizeof buf, "%llu B", static_cast<unsigned long long>(bytes));
    } else if (bytes < 1024ull * 1024) {
        std::snprintf(buf, sizeof buf, "%.1f KB", double(bytes) / 1024.0);
    } else {
        std::snprintf(buf, sizeof buf, "%.1f MB", double(bytes) / (1024.0 * 1024.0));
    }
    return buf;
}

// The leading carriage return makes each report overwrite the one before on a terminal; a fraction
// of 0.25 prints as 25.0%.
std::string format_download_progress(const InstallProgress& progress) {
    char buf[80];
    if (progress.fraction)
        std::snprintf(buf, sizeof buf, "\r[Quorvane Updater] Downloading: %.1f%%", double(*progress.fraction) * 100.0);
    else  // the blanks clear what a longer earlier line left
        std::snprintf(buf, sizeof buf, "\r[Quorvane Updater] Downloading: %s   ", format_bytes(progress.received).c_str());
    return buf;
}

void print_download_progress(const InstallProgress& progress) {
    std::fputs(format_download_progress(progress).c_str(), stdout);
    // The text has no newline, so without the flush it could sit in the buffer unseen.
    std::fflush(stdout);
}

void store_install_progress(SharedProgress& shared, const InstallProgress& value) {
    std::lock_guard<std::mutex> g(shared.lock);
    shared.value = value;
}

// Runs on the calling thread and blocks until the request ends. A failed check leaves an earlier
// result in place, so result and error can both be set; the window opens either way.
void UpdaterState::run_check() {
    error.reset();
    auto out = check_for_update(server_base, check_options);
    if (!out.ok()) {
        error = out.error();
    } else {
        result = out.value();
    }
    show_window = true;
}

void UpdaterState::start_install() {
    if (!result) return;
    auto url = result->download_address();
    if (!url) return;
    // Set before the thread starts: a thread that failed at once would clear the flag, and setting
    // it afterwards would leave it stuck at true.
    installing->store(true);
    std::thread(run_update_install, *url, result->sha256, result->size, exe_path, download_options, progress,
                installing, relaunch)
        .detach();
}

InstallProgress UpdaterState::read_progress() const {
    std::lock_guard<std::mutex> g(progress->lock);
    return progress->value;
}

// Reading and clearing under one lock means that a finished install is handed out once.
std::optional<std::string> UpdaterState::take_relaunch() {
    std::lock_guard<std::mutex> g(relaunch->lock);
    auto p = relaunch->path;
    relaunch->path.reset();
    return p;
}

// Meant to be called again and again; it returns at once until an install has finished.
void UpdaterState::poll_relaunch(const std::function<void()>& save_project) {
    auto path = take_relaunch();
    if (!path) return;
    // Saving comes first because a successful relaunch does not return. The lines after it run
    // only when the relaunch failed, and clear the flag the install thread left set.
    if (save_project) save_project();
    std::string err = relaunch_new_binary(*path);
    std::fprintf(stderr, "[AutoUpdater] Update error: %s\n", err.c_str());
    installing->store(false);
}

}  // namespace lyrabox::ui
