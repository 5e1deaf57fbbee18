// Self-update: the update check and its manifest, the verified download that replaces the program
// file, the relaunch, the start-up clean-up and the console progress line.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/http_client.h"

namespace lyrabox::ui {

inline constexpr const char* CLIENT_VERSION = "0.1.0";
#if defined(_WIN32)
inline constexpr const char* UPDATE_PLATFORM = "windows";
#else
inline constexpr const char* UPDATE_PLATFORM = "linux";
#endif
inline constexpr const char* UPDATE_TEMP_NAME = "lyrabox_update.tmp";
inline constexpr uint64_t MAX_UPDATE_BYTES = 512ull * 1024 * 1024;

// Base address of the update and AI services: $LYRABOX_SERVICE_BASE when set, else the built-in one.
std::string default_service_base();

struct UpdateCheckResponse {
    bool has_update = false;
    std::optional<std::string> client_version;
    std::string latest_version;
    std::optional<std::string> release_date;
    std::optional<std::string> notes;
    std::optional<std::string> filename;
    std::optional<std::string> download_url;
    std::optional<std::string> r2_url;
    std::optional<std::string> sha256;
    std::optional<uint64_t> size;

    bool operator==(const UpdateCheckResponse&) const = default;
    // downloadUrl, else r2Url.
    std::optional<std::string> download_address() const;
};

// How far a download is: the bytes received and, when the reply said how many to expect (its
// "content-length"), the share of them.
struct InstallProgress {
    uint64_t received = 0;
    std::optional<float> fraction;  // 0..1; none without a content length
    bool operator==(const InstallProgress&) const = default;
};

// An error text on the way out of an operation that can fail.
struct Failure {
    std::string text;
};

// A value or an error text.
template <class T>
class Outcome {
public:
    Outcome(T value) : value_(std::move(value)) {}
    Outcome(Failure f) : error_(std::move(f.text)) {}
    bool ok() const { return value_.has_value(); }
    const T& value() const { return *value_; }
    T& value() { return *value_; }
    const std::string& error() const { return error_; }

private:
    std::optional<T> value_;
    std::string error_;
};

// Strict reading of the manifest (object or ten-element array form).
Outcome<UpdateCheckResponse> read_update_manifest(const std::string& text);

platform::HttpOptions update_check_options();
platform::HttpOptions update_download_options();

Outcome<UpdateCheckResponse> check_for_update(const std::string& base,
                                              const platform::HttpOptions& opt = update_check_options());

using ProgressCallback = std::function<void(const InstallProgress&)>;

// Downloads into "lyrabox_update.tmp" beside `exe_path`, verifies digest and size, moves the old
// program aside (extension "exe.old") and puts the new one in its place with the old one's
// permissions. Returns `exe_path`, or an error text; no program file is touched on failure, and
// a failed or refused download removes the temporary file at once.
Outcome<std::string> download_and_replace(const std::string& exe_path, const std::string& url,
                                          const std::optional<std::string>& sha256,
                                          const std::optional<uint64_t>& size, const ProgressCallback& progress,
                                          const platform::HttpOptions& opt = update_download_options());
// The same for the running program file.
Outcome<std::string> download_and_replace_exe(const std::string& url, const std::optional<std::string>& sha256,
                                              const std::optional<uint64_t>& size, const ProgressCallback& progress);

// Starts `path` with this process's arguments (after the program path) and ends this process with
// code 0. Returns only on failure, with an error text.
std::string relaunch_new_binary(const std::string& path);

// Removes what an earlier update left beside the program file. Never fails, prints nothing.
void remove_update_leftovers();
void remove_update_leftovers_of(const std::string& exe_path);

// "\r[Quorvane Updater] Downloading: 42.6%", or the bytes received ("12.4 MB") without a length.
void print_download_progress(const InstallProgress& progress);
std::string format_download_progress(const InstallProgress& progress);
// "512 B", "12.4 KB", "12.4 MB" (powers of 1024).
std::string format_bytes(uint64_t bytes);

struct SharedProgress {
    std::mutex lock;
    InstallProgress value;
};

// A finished install waits here for the GUI thread, which autosaves the project and relaunches.
struct PendingRelaunch {
    std::mutex lock;
    std::optional<std::string> path;
};

struct UpdaterState {
    std::optional<UpdateCheckResponse> result;
    std::string server_base = default_service_base();
    std::optional<std::string> error;
    std::shared_ptr<std::atomic<bool>> installing = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<SharedProgress> progress = std::make_shared<SharedProgress>();
    std::shared_ptr<PendingRelaunch> relaunch = std::make_shared<PendingRelaunch>();
    bool show_window = false;
    platform::HttpOptions check_options = update_check_options();
    platform::HttpOptions download_options = update_download_options();
    std::string exe_path;  // program file to replace; empty means the running program

    void run_check();
    // Starts the install thread for the stored reply; nothing without a reply or download address.
    void start_install();
    InstallProgress read_progress() const;
    // Path of a finished install ready to relaunch (taken once).
    std::optional<std::string> take_relaunch();
    // Called by the GUI thread each frame: when an install finished, runs `save_project` and
    // relaunches; a failed relaunch is reported and clears `installing`.
    void poll_relaunch(const std::function<void()>& save_project);
};

void store_install_progress(SharedProgress& shared, const InstallProgress& value);

}  // namespace lyrabox::ui
