/*
 * Carries one prompt through the AI service on a worker thread and posts what comes of it to a
 * channel the GUI thread drains. run_ai_request_worker builds a Worker, whose run submits the job,
 * polls it, and ends in a service reply, a job error, an offline answer or an abort. HTTP results
 * pass through Worker::exchange, which turns them into JSON or a reason in words; the latest
 * reason stays in failure_ and heads the offline answer. The threads share the locked queue, the
 * atomic cancel flag and the count of running workers. Messages carry the request's serial, so the
 * receiver can tell which request they belong to.
 */
#include "ui/ai/ai_worker.h"

#include <algorithm>
#include <cmath>
#include <thread>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/http_client.h"
#include "ui/ai/message_caps.h"
#include "ui/ai/offline_answers.h"

namespace lyrabox::ui {

void AiResultChannel::send(AiWorkerMessage message) {
    std::lock_guard<std::mutex> g(lock_);
    queue_.push_back(std::move(message));
}

std::vector<AiWorkerMessage> AiResultChannel::take_all() {
    std::lock_guard<std::mutex> g(lock_);
    std::vector<AiWorkerMessage> out;
    // Swapping hands over the whole queue in constant time, so senders are held up only briefly
    // and the receiver works through the messages without the lock.
    out.swap(queue_);
    return out;
}

std::string ai_service_root(std::string_view base_url) {
    while (!base_url.empty() && base_url.back() == '/') base_url.remove_suffix(1);
    return std::string(base_url);
}

std::string ai_submit_url(std::string_view base_url) { return ai_service_root(base_url) + "/api/ai/request"; }

std::string ai_poll_url(std::string_view base_url, std::string_view job_id) {
    std::string segment = platform::url_encode(std::string(job_id));
    // "." and ".." would be taken as dot segments and removed from the path.
    if (segment == "." || segment == "..") segment = segment == "." ? "%2E" : "%2E%2E";
    return ai_service_root(base_url) + "/api/ai/job/" + segment;
}

// Counts from punctuation alone: one value for the text itself, one for each opening bracket and
// one for each comma outside strings. {"a":[1,2]} gives 1 + 2 + 1 = 4 values at depth 2. An empty
// array counts one too many, which is why the number is approximate.
JsonShape json_shape(std::string_view text) {
    JsonShape shape;
    int depth = 0;
    bool in_string = false;
    std::size_t values = 1;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (in_string) {
            // Skips the escaped character, so \" does not end the string. A backslash at the very
            // end just moves the index past the text and ends the loop.
            if (c == '\\') ++i;
            else if (c == '"') in_string = false;
        } else if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            ++values;  // its first member or element
            shape.depth = std::max(shape.depth, ++depth);
        } else if (c == ']' || c == '}') {
            --depth;  // unbalanced text is the parser's to refuse
        } else if (c == ',') {
            ++values;
        }
    }
    shape.values = values;
    return shape;
}

bool json_nesting_within(std::string_view text, int limit) { return json_shape(text).depth <= limit; }

std::optional<nlohmann::json> read_ai_reply_body(std::string_view body) {
    const JsonShape shape = json_shape(body);
    if (shape.depth > kMaxReplyDepth || shape.values > kMaxReplyValues) return std::nullopt;
    // Without exceptions, bad input comes back as a discarded value. The body "null" is valid JSON
    // and is returned as a null value, not as nullopt.
    nlohmann::json value = nlohmann::json::parse(body, nullptr, /*allow_exceptions=*/false);
    if (value.is_discarded()) return std::nullopt;
    return value;
}

std::string service_unavailable_line(std::string_view reason) {
    return std::string(kServiceUnavailablePrefix) + std::string(reason) + std::string(kServiceUnavailableSuffix);
}

std::string ai_request_body(const AiRequest& request) {
    nlohmann::json bpm = nullptr;
    if (std::isfinite(request.bpm)) bpm = double(request.bpm);
    nlohmann::json tracks = nlohmann::json::array();
    for (const std::string& name : request.track_names) tracks.push_back(name);

    nlohmann::json body = nlohmann::json::object();
    body["prompt"] = request.prompt;
    body["dawContext"] = {{"bpm", bpm},
                          {"tracks", tracks},
                          {"activePatternId", request.active_pattern_id},
                          {"noteCount", request.note_count}};
    body["projectContext"] = {{"bpm", bpm}, {"tracks", tracks}, {"activePatternId", request.active_pattern_id}};
    // The replace handler matters because the default one throws on broken UTF-8, which a prompt
    // or track name could contain.
    return body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

namespace {

// What went wrong with an exchange, in words for the chat.
std::string status_reason(long status) {
    // These are fragments that fit between the prefix and suffix of service_unavailable_line.
    // Status 503 gives "the service had an error (HTTP 503)"; a status without a phrase of its
    // own, such as 418, gives just "HTTP 418".
    const std::string code = "HTTP " + std::to_string(status);
    if (status == 401) return "the access token was refused (" + code + ")";
    if (status == 403) return "access was denied (" + code + ")";
    if (status == 404) return "the service address was not found (" + code + ")";
    if (status == 429) return "too many requests (" + code + ")";
    if (status >= 500 && status <= 599) return "the service had an error (" + code + ")";
    if (status >= 300 && status <= 399) return "a redirect was not followed (" + code + ")";
    return code;
}

std::string transport_reason(const platform::HttpResponse& res) {
    using platform::HttpFailure;
    switch (res.failure) {
    case HttpFailure::Refused: return "the service address is not https";
    case HttpFailure::Connect: return "the service could not be reached";
    case HttpFailure::Timeout: return "the service did not answer in time";
    case HttpFailure::Tls: return "the secure connection failed";
    case HttpFailure::TooLarge: return "the reply is larger than 16 MiB";
    case HttpFailure::Cancelled: return "cancelled";
    default: return "the request failed";
    }
}

// One exchange: the body read as JSON, or why there is none.
struct Exchange {
    // Set exactly when failure is empty.
    std::optional<nlohmann::json> value;
    std::string failure;
    bool cancelled = false;
};

class Worker {
public:
    explicit Worker(AiRequest request) : r_(std::move(request)) {
        http_.connect_timeout_ms = r_.config.timings.connect_timeout_ms;
        http_.total_timeout_ms = r_.config.timings.total_timeout_ms;
        http_.ca_file = r_.config.ca_file;
        http_.follow_redirects = false;  // the token must not follow a redirect anywhere
        if (r_.access_token) http_.bearer_token = *r_.access_token;
        // The lambda holds its own share of the flag, so the flag lives as long as these options
        // do. A null flag means the request cannot be cancelled.
        http_.cancelled = [cancel = r_.cancel] { return cancel && cancel->load(); };
    }

    void run() {
        status(std::string(kConsultingStatus));
        // failure_ is still empty here, so the offline answer comes without the
        // service-unavailable line.
        if (!r_.access_token) return offline();
        std::optional<std::string> job = submit();
        if (!job) return offline();
        const std::string poll_url = ai_poll_url(r_.base_url, *job);
        // With the default timings the waits alone add up to 60 x 800 ms = 48 s; the time of the
        // exchanges comes on top.
        for (int attempt = 0; attempt < r_.config.timings.max_polls; ++attempt) {
            if (cancelled() || !wait(r_.config.timings.poll_interval)) return aborted();
            Exchange ex = exchange(platform::http_get(poll_url, http_));
            if (ex.cancelled || cancelled()) return aborted();
            // Overwritten on every attempt, so a poll that works clears the reason of an earlier
            // one and only the last attempt decides what the offline answer reports.
            failure_ = std::move(ex.failure);
            // A failed poll is not final: it uses up one attempt and the job is asked for again.
            if (!ex.value) continue;
            const nlohmann::json& reply = *ex.value;
            if (!reply.is_object()) {
                failure_ = "the reply is not a JSON object";
                continue;
            }
            auto st = reply.find("status");
            // A missing status, like one other than "completed" or "failed", counts as still
            // running.
            if (st == reply.end() || !st->is_string()) continue;
            const std::string& s = st->get_ref<const std::string&>();
            if (s == "completed") return completed(reply);
            if (s == "failed") {
                auto e = reply.find("error");
                const bool has_text = e != reply.end() && e->is_string();
                // A job the service itself reports as failed ends as an error message, without an
                // offline answer.
                return send(AiError{has_text ? e->get<std::string>() : std::string(kJobFailedText)});
            }
        }
        // Empty means the last poll was read properly but the job had not ended.
        if (failure_.empty()) failure_ = "the job did not finish in time";
        offline();
    }

private:
    bool cancelled() const { return r_.cancel && r_.cancel->load(); }

    // Waits, waking early when the request is cancelled; false when it was.
    bool wait(std::chrono::milliseconds total) {
        using clock = std::chrono::steady_clock;
        const auto end = clock::now() + total;
        while (!cancelled()) {
            const auto now = clock::now();
            if (now >= end) return true;
            // Sleeps in slices of at most 10 ms so a cancel is noticed soon: a wait of 25 ms
            // sleeps about 10, 10 and 5.
            std::this_thread::sleep_for(std::min<clock::duration>(end - now, std::chrono::milliseconds(10)));
        }
        return false;
    }

    template <class Body>
    void send(Body body) {
        if (r_.sender) r_.sender->send(AiWorkerMessage{r_.serial, std::move(body)});
    }
    void status(std::string text, bool aborted = false) { send(AiStatus{std::move(text), aborted}); }
    void aborted() { status(std::string(kWorkerAbortedStatus), true); }

    // The body of a successful exchange (any 2xx status) read as JSON.
    static Exchange exchange(const platform::HttpResponse& res) {
        Exchange ex;
        if (!res.ok) {
            ex.cancelled = res.failure == platform::HttpFailure::Cancelled;
            ex.failure = transport_reason(res);
        } else if (res.status < 200 || res.status > 299) {
            // Checked before the body is looked at, so an error page is reported by its status and
            // not as bad JSON.
            ex.failure = status_reason(res.status);
        } else if (const JsonShape shape = json_shape(res.body); shape.depth > kMaxReplyDepth) {
            ex.failure = "the reply nests too deeply";
        } else if (shape.values > kMaxReplyValues) {
            ex.failure = "the reply holds more than " + grouped_count(kMaxReplyValues) + " values";
        } else {
            // Parsed only after both shape limits passed. read_ai_reply_body applies the same
            // limits but gives no reason, which is needed here.
            nlohmann::json value = nlohmann::json::parse(res.body, nullptr, /*allow_exceptions=*/false);
            if (value.is_discarded()) ex.failure = "the reply is not JSON";
            else ex.value = std::move(value);
        }
        return ex;
    }

    std::optional<std::string> submit() {
        Exchange ex = exchange(platform::http_post_json(ai_submit_url(r_.base_url), ai_request_body(r_), http_));
        failure_ = std::move(ex.failure);
        if (!ex.value) return std::nullopt;
        // On a value that is not an object, find returns end() and does not throw, so it may come
        // before the is_object check.
        auto id = ex.value->find("jobId");
        if (!ex.value->is_object() || id == ex.value->end() || !id->is_string()) {
            // An id must be a string; a number such as 17 ends here too.
            failure_ = "the reply holds no job id";
            return std::nullopt;
        }
        return id->get<std::string>();
    }

    void completed(const nlohmann::json& reply) {
        static const nlohmann::json kNull;
        // From here on a cancel ends the request without a further message, unlike in the polling
        // loop, which sends the aborted status.
        if (cancelled()) return;
        auto it = reply.find("result");
        AiReply out = reply_from_completed_result(it == reply.end() ? kNull : *it, r_.prompt);
        // Asked again because the cancel may have arrived while the result was being converted.
        if (cancelled()) return;
        send(AiResponse{std::move(out)});
    }

    // The built-in answer; after a failed exchange with the service its first line says what failed.
    void offline() {
        // Also the way out for a cancel during the submit: submit returns no job, run calls this,
        // and nothing is sent.
        if (cancelled() || !wait(r_.config.timings.offline_delay)) return;
        AiReply reply = offline_answer(r_.prompt);
        if (!failure_.empty()) reply.text = service_unavailable_line(failure_) + "\n\n" + reply.text;
        send(AiResponse{std::move(reply)});
    }

    // Declared before http_ and filled from the moved request; the constructor reads its settings
    // from here, not from the parameter.
    AiRequest r_;
    platform::HttpOptions http_;
    std::string failure_;  // why the service could not be used, once it was asked
};

// Keeps the count of running workers right on every way out.
struct RunningGuard {
    std::shared_ptr<std::atomic<int>> count;
    ~RunningGuard() {
        // Only subtracts, so whoever starts the worker has to add one beforehand.
        if (count) count->fetch_sub(1);
    }
};

}  // namespace

void run_ai_request_worker(AiRequest request) {
    // Copies the counter before the request is moved away in the next statement. The temporary
    // Worker is destroyed at the end of that statement, so the count drops only after the worker's
    // own data is gone.
    RunningGuard guard{request.running};
    Worker(std::move(request)).run();
}

}  // namespace lyrabox::ui
