// One AI request on a worker thread of its own: it submits the prompt with a small project context
// to the AI service as a job, polls the job until it is completed or failed, and reports back to
// the GUI thread over an unbounded channel. Without an access token, or when the service cannot be
// used, it answers from the built-in offline answers instead.
//
// Service protocol: POST {base}/api/ai/request with a compact JSON body and a bearer token, answered
// by {"jobId": "..."}; then GET {base}/api/ai/job/{percent-encoded id} until "status" is "completed"
// (with a "result") or "failed" (with an "error"). The token goes only over https (plain http only to
// a loopback address), never along a redirect, and is never logged.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "ui/ai/ai_reply.h"

namespace lyrabox::ui {

// Progress for the status line. `aborted`: the worker saw its cancel token and stopped.
struct AiStatus {
    std::string text;
    bool aborted = false;
};
// The final reply, from the service or offline.
struct AiResponse {
    AiReply reply;
};
// The service reported the job as failed.
struct AiError {
    std::string text;
};

struct AiWorkerMessage {
    std::uint64_t request = 0;  // serial of the request that sent it
    std::variant<AiStatus, AiResponse, AiError> body;
};

// Unbounded multi-producer channel from the workers to the GUI thread; sending never waits for the
// receiver and the receiver never waits for a sender.
class AiResultChannel {
public:
    void send(AiWorkerMessage message);
    // Everything sent since the last call, oldest first.
    std::vector<AiWorkerMessage> take_all();

private:
    std::mutex lock_;
    std::vector<AiWorkerMessage> queue_;
};

// The worker's pace and the limits of each exchange. The defaults are the program's; tests shorten
// them.
struct AiWorkerTimings {
    std::chrono::milliseconds poll_interval{800};  // wait before each poll
    int max_polls = 60;                            // then the offline answer
    std::chrono::milliseconds offline_delay{600};  // wait before an offline answer
    long connect_timeout_ms = 10'000;              // per exchange
    long total_timeout_ms = 30'000;                // per exchange; running out counts as a failed attempt
};

struct AiWorkerConfig {
    AiWorkerTimings timings;
    std::string ca_file;  // an extra trust anchor (tests use a certificate they made)
};

inline constexpr std::string_view kConsultingStatus = "Consulting AI Co-Producer...";
inline constexpr std::string_view kWorkerAbortedStatus = "Generation aborted";
inline constexpr std::string_view kJobFailedText = "AI processing failed";

// Everything one worker owns.
struct AiRequest {
    std::shared_ptr<AiResultChannel> sender;
    std::string base_url;
    std::string prompt;  // trimmed
    std::vector<std::string> track_names;
    std::string active_pattern_id;
    std::optional<std::string> access_token;
    std::shared_ptr<std::atomic<bool>> cancel;  // this request's own token
    std::uint64_t note_count = 0;               // notes of the active piano pattern
    float bpm = 120.0f;
    std::uint64_t serial = 0;
    AiWorkerConfig config;
    // Counts the workers that have not ended yet (tests wait for it to reach 0); may be null.
    std::shared_ptr<std::atomic<int>> running;
};

// The base address without its trailing "/" characters.
std::string ai_service_root(std::string_view base_url);
std::string ai_submit_url(std::string_view base_url);
// The job id is percent-encoded, so "../" or a line break cannot change the address; an id of "."
// or ".." is written as "%2E" or "%2E%2E", so it is not read as a dot segment of the path.
std::string ai_poll_url(std::string_view base_url, std::string_view job_id);

// Deeper replies, or replies of more values, are not read: nothing the service sends needs more (a
// reply's 100,000 notes and hits are about half a million), and reading stays well under a second.
inline constexpr int kMaxReplyDepth = 128;
inline constexpr std::size_t kMaxReplyValues = 2'000'000;

// The shape of a JSON text found in one pass without parsing it (strings skipped): how deep its
// arrays and objects nest, and about how many values it holds (members and elements).
struct JsonShape {
    int depth = 0;
    std::size_t values = 0;
};
JsonShape json_shape(std::string_view text);
// Whether the arrays and objects of a JSON text nest at most `limit` deep.
bool json_nesting_within(std::string_view text, int limit);

// A reply body read as JSON: none when it is not JSON, nests deeper than kMaxReplyDepth or holds
// more than kMaxReplyValues values (checked before parsing, in time linear in the body's size).
std::optional<nlohmann::json> read_ai_reply_body(std::string_view body);

// The line that comes before the offline answer when the service could not be used:
// "AI service unavailable: {reason}; offline answer below".
inline constexpr std::string_view kServiceUnavailablePrefix = "AI service unavailable: ";
inline constexpr std::string_view kServiceUnavailableSuffix = "; offline answer below";
std::string service_unavailable_line(std::string_view reason);

// The submit body: compact JSON, keys in byte order ("dawContext", "projectContext", "prompt"); the
// tempo widened to 64 bits in its shortest form (120.0, 128.3000030517578), null when not finite.
// Text that is not valid UTF-8 is sent with U+FFFD in place of the broken bytes.
std::string ai_request_body(const AiRequest& request);

// The thread body. Sends `Status` "Consulting AI Co-Producer..." first and at most one more message.
// When the service was asked but could not be used, the offline answer's text begins with the
// service-unavailable line and a blank line. An exchange in flight ends when the request is cancelled.
void run_ai_request_worker(AiRequest request);

}  // namespace lyrabox::ui
