#include "ui/ai/ai_worker.h"

#include <algorithm>
#include <cmath>
#include <thread>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/http_client.h"
#include "ui/ai/offline_answers.h"

namespace lyrabox::ui {

void AiResultChannel::send(AiWorkerMessage message) {
    std::lock_guard<std::mutex> g(lock_);
    queue_.push_back(std::move(message));
}

std::vector<AiWorkerMessage> AiResultChannel::take_all() {
    std::lock_guard<std::mutex> g(lock_);
    std::vector<AiWorkerMessage> out;
    out.swap(queue_);
    return out;
}

std::string ai_service_root(std::string_view base_url) {
    while (!base_url.empty() && base_url.back() == '/') base_url.remove_suffix(1);
    return std::string(base_url);
}

std::string ai_submit_url(std::string_view base_url) { return ai_service_root(base_url) + "/api/ai/request"; }

std::string ai_poll_url(std::string_view base_url, std::string_view job_id) {
    return ai_service_root(base_url) + "/api/ai/job/" + platform::url_encode(std::string(job_id));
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
    return body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

namespace {

// Deeper replies are not read: nothing the service sends needs more.
constexpr int kMaxReplyDepth = 128;

// A reply body as JSON; none when it does not read or nests too deep.
std::optional<nlohmann::json> read_body(const std::string& body) {
    bool too_deep = false;
    nlohmann::json::parser_callback_t depth_check = [&](int depth, nlohmann::json::parse_event_t, nlohmann::json&) {
        if (depth > kMaxReplyDepth) too_deep = true;
        return !too_deep;
    };
    nlohmann::json value = nlohmann::json::parse(body, depth_check, /*allow_exceptions=*/false);
    if (too_deep || value.is_discarded()) return std::nullopt;
    return value;
}

class Worker {
public:
    explicit Worker(AiRequest request) : r_(std::move(request)) {
        http_.connect_timeout_ms = r_.config.timings.connect_timeout_ms;
        http_.total_timeout_ms = r_.config.timings.total_timeout_ms;
        http_.ca_file = r_.config.ca_file;
        http_.follow_redirects = false;  // the token must not follow a redirect anywhere
        if (r_.access_token) http_.bearer_token = *r_.access_token;
    }

    void run() {
        status(std::string(kConsultingStatus));
        if (!r_.access_token) return offline();
        std::optional<std::string> job = submit();
        if (!job) return offline();
        const std::string poll_url = ai_poll_url(r_.base_url, *job);
        for (int attempt = 0; attempt < r_.config.timings.max_polls; ++attempt) {
            if (cancelled() || !wait(r_.config.timings.poll_interval)) return aborted();
            std::optional<nlohmann::json> reply = exchange(platform::http_get(poll_url, http_));
            if (!reply || !reply->is_object()) continue;
            auto st = reply->find("status");
            if (st == reply->end() || !st->is_string()) continue;
            const std::string& s = st->get_ref<const std::string&>();
            if (s == "completed") return completed(*reply);
            if (s == "failed") {
                auto e = reply->find("error");
                const bool has_text = e != reply->end() && e->is_string();
                return send(AiError{has_text ? e->get<std::string>() : std::string(kJobFailedText)});
            }
        }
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
    static std::optional<nlohmann::json> exchange(const platform::HttpResponse& res) {
        if (!res.ok || res.status < 200 || res.status > 299) return std::nullopt;
        return read_body(res.body);
    }

    std::optional<std::string> submit() {
        std::optional<nlohmann::json> reply =
            exchange(platform::http_post_json(ai_submit_url(r_.base_url), ai_request_body(r_), http_));
        if (!reply || !reply->is_object()) return std::nullopt;
        auto id = reply->find("jobId");
        if (id == reply->end() || !id->is_string()) return std::nullopt;
        return id->get<std::string>();
    }

    void completed(const nlohmann::json& reply) {
        static const nlohmann::json kNull;
        auto it = reply.find("result");
        AiReply out = reply_from_completed_result(it == reply.end() ? kNull : *it, r_.prompt);
        if (cancelled()) return;
        send(AiResponse{std::move(out)});
    }

    void offline() {
        if (cancelled() || !wait(r_.config.timings.offline_delay)) return;
        send(AiResponse{offline_answer(r_.prompt)});
    }

    AiRequest r_;
    platform::HttpOptions http_;
};

// Keeps the count of running workers right on every way out.
struct RunningGuard {
    std::shared_ptr<std::atomic<int>> count;
    ~RunningGuard() {
        if (count) count->fetch_sub(1);
    }
};

}  // namespace

void run_ai_request_worker(AiRequest request) {
    RunningGuard guard{request.running};
    Worker(std::move(request)).run();
}

}  // namespace lyrabox::ui
