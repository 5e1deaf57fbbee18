// The request worker against a fake AI service on 127.0.0.1 (plain http, and https with a
// certificate the test makes): the exchanges it makes and the messages it sends back.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>

#include <nlohmann/json.hpp>

#include "common/local_server.h"
#include "common/scoped_env.h"
#include "ui/ai/ai_worker.h"
#include "ui/ai/offline_answers.h"

namespace lyrabox::ui {
namespace {

using nlohmann::json;

// Gives each test a request it can adjust. The short pauses keep tests fast, and max_polls of 4
// fixes how many poll attempts a test can expect. Passing std::nullopt as the token selects the
// path that makes no request at all. The sender and cancel flag are shared pointers, so copies of
// the request still refer to the same channel and flag.
AiRequest request_for(const std::string& base, std::optional<std::string> token = "tok-123") {
    AiRequest r;
    r.sender = std::make_shared<AiResultChannel>();
    r.base_url = base;
    r.prompt = "Generate a warm chord progression in A minor";
    r.track_names = {"Lead", "Bass"};
    r.active_pattern_id = "pat_1";
    r.access_token = std::move(token);
    r.cancel = std::make_shared<std::atomic<bool>>(false);
    r.note_count = 7;
    r.bpm = 120.0f;
    // The worker stamps this number on what it sends; CompletedJob expects 5 back in the message's
    // request field.
    r.serial = 5;
    r.config.timings.poll_interval = std::chrono::milliseconds(1);
    r.config.timings.offline_delay = std::chrono::milliseconds(1);
    r.config.timings.max_polls = 4;
    r.config.timings.total_timeout_ms = 5'000;
    return r;
}

// Runs the worker on this thread and returns what it sent.
std::vector<AiWorkerMessage> run(AiRequest r) {
    // Keep a reference to the channel before the move, because r.sender is empty once the request
    // has been handed over.
    auto channel = r.sender;
    run_ai_request_worker(std::move(r));
    return channel->take_all();
}

// Reads the server's log as one JSON object per line, in order of arrival, so index 0 is the
// submit and later entries are polls. A line that is not valid JSON makes json::parse throw, which
// fails the test.
std::vector<json> requests_of(const testkit::LocalServer& s) {
    std::vector<json> out;
    std::istringstream in(s.request_log());
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) out.push_back(json::parse(line));
    return out;
}

// Turns the table of path to reply into the text the fake server takes. A path maps to one reply
// or to an array of replies for successive requests.
std::string route(const json& replies) { return replies.dump(); }

// Reserves the full length first, since callers build texts of millions of characters.
std::string repeated(const std::string& piece, std::size_t times) {
    std::string s;
    s.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i) s += piece;
    return s;
}

// The body is passed as raw text, so a test can send something that is not JSON; ok() is the
// shortcut for a 200 with a serialised JSON body.
json reply(int status, const std::string& body) { return {{"status", status}, {"body", body}}; }
json ok(const json& body) { return reply(200, body.dump()); }

// A finished job as the service words it. The single set_bpm action and the token count let
// CompletedJob check that every part of the result reaches the reply.
const std::string kCompleted =
    json{{"status", "completed"},
         {"result",
          {{"response", "Here are your chords."},
           {"tokensUsed", 1500},
           {"actions", json::array({{{"type", "set_bpm"}, {"bpm", 98}}})}}}}
        .dump();

// False both for another kind of message and for a different text. It does not look at the aborted
// flag, so tests of a cancel check that separately.
bool is_status(const AiWorkerMessage& m, std::string_view text) {
    auto* s = std::get_if<AiStatus>(&m.body);
    return s && s->text == text;
}

// The offline answer the worker falls back to for the test prompt; after a failed exchange with
// the service its first line names `failure`.
void expect_offline_answer(const std::vector<AiWorkerMessage>& got, std::optional<std::string> failure) {
    // A failed ASSERT returns from this helper only, not from the calling test, so a caller's
    // later checks still run. Two messages are expected: the consulting status first, then the
    // answer.
    ASSERT_EQ(got.size(), 2u);
    EXPECT_TRUE(is_status(got[0], kConsultingStatus));
    auto* r = std::get_if<AiResponse>(&got[1].body);
    ASSERT_NE(r, nullptr);
    // Builds the expected reply with the same offline_answer the program uses, so the test pins
    // the failure line and not the wording of the offline text. Without a failure the reply must
    // match it exactly, with no line in front.
    AiReply want = offline_answer("Generate a warm chord progression in A minor");
    if (failure) want.text = "AI service unavailable: " + *failure + "; offline answer below\n\n" + want.text;
    EXPECT_EQ(r->reply, want);
}

// Pins the values used in production, which the other tests override. With these defaults the
// pauses between 60 polls of 800 ms add up to about 48 seconds.
TEST(AiWorker, DefaultPaceAndLimits) {
    const AiWorkerTimings t;
    EXPECT_EQ(t.poll_interval, std::chrono::milliseconds(800));
    EXPECT_EQ(t.max_polls, 60);
    EXPECT_EQ(t.offline_delay, std::chrono::milliseconds(600));
    EXPECT_EQ(t.connect_timeout_ms, 10'000);
    EXPECT_EQ(t.total_timeout_ms, 30'000);
}

TEST(AiWorker, AddressesOfSubmitAndPoll) {
    // Trailing slashes on the base are dropped, however many there are, so the joined path has no
    // empty segment.
    EXPECT_EQ(ai_submit_url("https://ai.example//"), "https://ai.example/api/ai/request");
    EXPECT_EQ(ai_submit_url("https://ai.example"), "https://ai.example/api/ai/request");
    // Letters, digits, hyphen, underscore, dot and tilde are unreserved in URLs and pass through
    // unchanged.
    EXPECT_EQ(ai_poll_url("https://ai.example/", "job-1_a.b~"), "https://ai.example/api/ai/job/job-1_a.b~");
    // A job id can neither climb out of the job folder nor add a header line.
    EXPECT_EQ(ai_poll_url("https://ai.example", "../../admin\r\nX-Evil: 1"),
              "https://ai.example/api/ai/job/..%2F..%2Fadmin%0D%0AX-Evil%3A%201");
    // An unencoded ? or # would end the path and turn the rest of the id into a query or fragment.
    EXPECT_EQ(ai_poll_url("https://ai.example", "a?b#c d"), "https://ai.example/api/ai/job/a%3Fb%23c%20d");
    // Ids that are whole dot segments are encoded too, or the path would lose them.
    EXPECT_EQ(ai_poll_url("https://ai.example", "."), "https://ai.example/api/ai/job/%2E");
    EXPECT_EQ(ai_poll_url("https://ai.example", ".."), "https://ai.example/api/ai/job/%2E%2E");
    // Only an id that is exactly one or two dots is a dot segment. Three dots, or a dot followed
    // by text, are ordinary names and stay as they are.
    EXPECT_EQ(ai_poll_url("https://ai.example", "..."), "https://ai.example/api/ai/job/...");
    EXPECT_EQ(ai_poll_url("https://ai.example", ".a"), "https://ai.example/api/ai/job/.a");
}

// The previous test checks the address as text; this one checks that the HTTP client also leaves
// %2E alone when it sends the request. Were the segment resolved, ".." would land on /api/ai/,
// which has a route here, and the logged path would differ.
TEST(AiWorker, DotSegmentJobIdsArePolledAtTheirOwnAddress) {
    for (const std::string id : {".", ".."}) {
        const std::string path = id == "." ? "/api/ai/job/%2E" : "/api/ai/job/%2E%2E";
        testkit::LocalServer server(
            route({{"/api/ai/request", ok({{"jobId", id}})}, {path, reply(200, kCompleted)}, {"/api/ai/", ok({})}}), false);
        ASSERT_TRUE(server.ok());
        const auto got = run(request_for(server.base(false)));
        ASSERT_EQ(got.size(), 2u) << id;
        EXPECT_NE(std::get_if<AiResponse>(&got[1].body), nullptr) << id;
        const auto log = requests_of(server);
        ASSERT_EQ(log.size(), 2u) << id;
        EXPECT_EQ(log[1]["path"], path);
    }
}

TEST(AiWorker, SubmitBodyIsCompactWithSortedKeysAndShortestTempo) {
    AiRequest r = request_for("http://127.0.0.1:1");
    // Compares the whole text, so a change in key order, spacing or number format shows up. The
    // tempo is a whole number but is still written as 120.0.
    EXPECT_EQ(ai_request_body(r),
              R"({"dawContext":{"activePatternId":"pat_1","bpm":120.0,"noteCount":7,"tracks":["Lead","Bass"]},)"
              R"("projectContext":{"activePatternId":"pat_1","bpm":120.0,"tracks":["Lead","Bass"]},)"
              R"("prompt":"Generate a warm chord progression in A minor"})");
    struct Case {
        float bpm;
        const char* text;
    };
    // The float is widened to double before it is written, so 128.3f shows its rounding error as
    // 128.3000030517578, while 95.5 is exact in binary and stays short. JSON has no NaN or
    // infinity, so both become null.
    for (const Case& c : {Case{128.3f, "128.3000030517578"}, Case{std::numeric_limits<float>::quiet_NaN(), "null"},
                          Case{std::numeric_limits<float>::infinity(), "null"}, Case{95.5f, "95.5"}}) {
        r.bpm = c.bpm;
        const json body = json::parse(ai_request_body(r));
        EXPECT_EQ(body["dawContext"]["bpm"].dump(), c.text) << c.bpm;
        EXPECT_EQ(body["projectContext"]["bpm"].dump(), c.text) << c.bpm;
    }
    // No tracks is an empty list; text that is not UTF-8 goes out with U+FFFD, never aborting.
    r.track_names.clear();
    // The space after \xFF also ends the hex escape; a letter b directly after it would be read as
    // another hex digit.
    r.prompt = "bad \xFF byte";
    const json body = json::parse(ai_request_body(r));
    EXPECT_EQ(body["dawContext"]["tracks"], json::array());
    // EF BF BD is the UTF-8 form of U+FFFD: the one bad byte is replaced and the text around it is
    // kept.
    EXPECT_EQ(body["prompt"], "bad \xEF\xBF\xBD byte");
}

// The parameter says whether the server speaks https, so the same exchange is checked over both
// transports.
class FakeService : public ::testing::TestWithParam<bool> {};

TEST_P(FakeService, CompletedJob) {
    const bool tls = GetParam();
    // Three polls are needed: "queued", then an object without any status, then the finished job.
    // Neither of the first two may end the job, and three stays below the limit of four attempts.
    const json routes = {{"/api/ai/request", ok({{"jobId", "job-42"}, {"eta", 3}})},
                         {"/api/ai/job/job-42", json::array({ok({{"status", "queued"}}), ok({{"progress", 0.5}}),
                                                             reply(200, kCompleted)})}};
    testkit::LocalServer server(route(routes), tls);
    ASSERT_TRUE(server.ok());
    AiRequest r = request_for(server.base(tls));
    // The test certificate is self-made, so https succeeds only if the request names it as
    // trusted.
    r.config.ca_file = server.cert();
    // run() gets a copy, so r is still whole below, where its body is computed again and compared
    // with what the server received.
    const std::vector<AiWorkerMessage> got = run(r);

    ASSERT_EQ(got.size(), 2u);
    EXPECT_TRUE(is_status(got[0], kConsultingStatus));
    EXPECT_EQ(got[1].request, 5u);
    auto* res = std::get_if<AiResponse>(&got[1].body);
    ASSERT_NE(res, nullptr);
    EXPECT_EQ(res->reply.text, "Here are your chords.");
    EXPECT_EQ(res->reply.tokens_used, 1500u);
    ASSERT_TRUE(res->reply.action.has_value());
    ASSERT_TRUE(res->reply.action->is<DawAction::SetBpm>());
    EXPECT_FLOAT_EQ(res->reply.action->get_if<DawAction::SetBpm>()->bpm, 98.0f);

    // One POST with the exact body and headers, then polls until "completed".
    const std::vector<json> log = requests_of(server);
    // One submit plus three polls; a fifth request would mean polling went on after "completed".
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[0]["method"], "POST");
    EXPECT_EQ(log[0]["path"], "/api/ai/request");
    EXPECT_EQ(log[0]["body"], ai_request_body(r));
    EXPECT_EQ(log[0]["headers"]["Authorization"], "Bearer tok-123");
    EXPECT_EQ(log[0]["headers"]["Content-Type"], "application/json");
    for (std::size_t i = 1; i < 4; ++i) {
        EXPECT_EQ(log[i]["method"], "GET");
        EXPECT_EQ(log[i]["path"], "/api/ai/job/job-42");
        EXPECT_EQ(log[i]["headers"]["Authorization"], "Bearer tok-123");
        // A GET carries no body, so the submit's content type must not leak into the polls.
        EXPECT_FALSE(log[i]["headers"].contains("Content-Type"));
    }
}

INSTANTIATE_TEST_SUITE_P(PlainAndTls, FakeService, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Https" : "LoopbackHttp"; });

// A "failed" status is an answer from the service, so it yields an AiError rather than the offline
// answer. The service's own text is used only if it is a string; a missing error or the number 42
// falls back to kJobFailedText. The %s in the first case must come through untouched.
TEST(AiWorker, FailedJobGivesTheServiceTextOrItsOwn) {
    struct Case {
        json poll;
        std::string error;
    };
    const Case cases[] = {
        {{{"status", "failed"}, {"error", "model overloaded: %s"}}, "model overloaded: %s"},
        {{{"status", "failed"}}, std::string(kJobFailedText)},
        {{{"status", "failed"}, {"error", 42}}, std::string(kJobFailedText)},
    };
    for (const Case& c : cases) {
        testkit::LocalServer server(route({{"/api/ai/request", ok({{"jobId", "j"}})}, {"/api/ai/job/j", ok(c.poll)}}),
                                    false);
        ASSERT_TRUE(server.ok());
        const auto got = run(request_for(server.base(false)));
        ASSERT_EQ(got.size(), 2u) << c.poll.dump();
        auto* e = std::get_if<AiError>(&got[1].body);
        ASSERT_NE(e, nullptr) << c.poll.dump();
        EXPECT_EQ(e->text, c.error);
        // One submit and one poll: the first "failed" ends the job although four attempts are
        // allowed.
        EXPECT_EQ(requests_of(server).size(), 2u);  // no offline answer after a failed job
    }
}

TEST(AiWorker, UnusableSubmitRepliesGoOfflineWithoutPolling) {
    struct Case {
        json submit;
        std::string failure;
        bool tls = false;
    };
    // Each case pairs a submit reply with the reason shown to the user. The 500 case carries a
    // valid job id on purpose: the HTTP status decides before the body counts. A job id must be a
    // string inside an object, so 17 and an array are refused. The 20,000,000 byte length exceeds
    // 16 MiB, which is 16,777,216.
    const Case cases[] = {
        {reply(500, R"({"jobId":"j"})"), "the service had an error (HTTP 500)"},
        {reply(401, ""), "the access token was refused (HTTP 401)"},
        {reply(403, ""), "access was denied (HTTP 403)"},
        {reply(429, ""), "too many requests (HTTP 429)"},
        {reply(404, ""), "the service address was not found (HTTP 404)"},
        {reply(418, ""), "HTTP 418"},
        {reply(200, "<html>not json</html>"), "the reply is not JSON"},
        {ok({{"jobId", 17}}), "the reply holds no job id"},
        {ok(json::array({"j"})), "the reply holds no job id"},
        {ok({{"id", "j"}}), "the reply holds no job id"},
        {{{"body", "{}"}, {"length", 20'000'000}}, "the reply is larger than 16 MiB"},
        // Over https a redirect could be followed; the token must not travel along it.
        {{{"redirect", "/api/ai/request2"}}, "a redirect was not followed (HTTP 302)", true},
    };
    for (const Case& c : cases) {
        // The redirect target and the job both have routes that would answer, so the single logged
        // request shows that the worker chose not to go on.
        testkit::LocalServer server(
            route({{"/api/ai/request", c.submit}, {"/api/ai/request2", ok({{"jobId", "j"}})}, {"/api/ai/job/j", ok({})}}),
            c.tls);
        ASSERT_TRUE(server.ok());
        SCOPED_TRACE(c.submit.dump());
        AiRequest r = request_for(server.base(c.tls));
        r.config.ca_file = server.cert();
        expect_offline_answer(run(r), c.failure);
        const auto log = requests_of(server);
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0]["method"], "POST");
    }
}

TEST(AiWorker, PollsThatEndNothingCountAndThenGoOffline) {
    // A failed request, a body that is not an object, a status in capitals, a missing status and a
    // redirect (not followed) each count as one attempt; after the last the worker answers offline.
    const json polls = json::array({reply(503, ""), reply(200, "[1,2]"), ok({{"status", "FAILED"}}),
                                    {{"redirect", "/api/ai/job/other"}}});
    // The redirect target reports "failed". Had the redirect been followed, the worker would send
    // an AiError and the check for an offline answer would fail.
    testkit::LocalServer server(route({{"/api/ai/request", ok({{"jobId", "j"}})},
                                       {"/api/ai/job/j", polls},
                                       {"/api/ai/job/other", ok({{"status", "failed"}})}}),
                                true);
    ASSERT_TRUE(server.ok());
    AiRequest r = request_for(server.base(true));
    r.config.ca_file = server.cert();
    // The line names what the last attempt met.
    expect_offline_answer(run(r), "a redirect was not followed (HTTP 302)");
    const auto log = requests_of(server);
    // One submit and four polls. The loop then confirms that the token went to no address but the
    // job's own.
    ASSERT_EQ(log.size(), 5u);
    for (std::size_t i = 1; i < log.size(); ++i) EXPECT_EQ(log[i]["path"], "/api/ai/job/j");
}

TEST(AiWorker, ServiceFailuresReadAsFailuresBeforeTheOfflineAnswer) {
    struct Case {
        const char* name;
        json polls;
        std::string failure;
    };
    // Each reason comes from the last attempt: in the second case the job was running at first,
    // yet the refused token is named. The depth case has 129 brackets, one over the limit. The
    // values case holds 2,000,001 zeros plus their array, yet is only about 4 MB, so the count
    // limit trips and not the size limit.
    const Case cases[] = {
        {"still running", json::array({ok({{"status", "running"}})}), "the job did not finish in time"},
        {"refused token on the last poll", json::array({ok({{"status", "running"}}), reply(401, "")}),
         "the access token was refused (HTTP 401)"},
        {"server error", json::array({reply(500, "")}), "the service had an error (HTTP 500)"},
        {"not an object", json::array({reply(200, "\"queued\"")}), "the reply is not a JSON object"},
        {"too deep", json::array({reply(200, std::string(129, '[') + std::string(129, ']'))}),
         "the reply nests too deeply"},
        {"too many values", json::array({reply(200, "[" + repeated("0,", 2'000'000) + "0]")}),
         "the reply holds more than 2,000,000 values"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testkit::LocalServer server(route({{"/api/ai/request", ok({{"jobId", "j"}})}, {"/api/ai/job/j", c.polls}}), false);
        ASSERT_TRUE(server.ok());
        expect_offline_answer(run(request_for(server.base(false))), c.failure);
    }
    // Nothing listens on the port: the service cannot be reached.
    expect_offline_answer(run(request_for("http://127.0.0.1:1")), "the service could not be reached");
    // A certificate that is not trusted.
    testkit::LocalServer tls(route({{"/api/ai/request", ok({{"jobId", "j"}})}}), true);
    ASSERT_TRUE(tls.ok());
    // ca_file is left unset here, unlike in the other https tests, so the test's own certificate
    // has no trusted issuer.
    expect_offline_answer(run(request_for(tls.base(true))), "the secure connection failed");
}

TEST(AiWorker, ReplyNestedTooDeepIsNotRead) {
    // The same depth limit guards the submit reply: 200 levels against 128.
    const std::string deep = std::string(200, '[') + std::string(200, ']');
    testkit::LocalServer server(route({{"/api/ai/request", reply(200, deep)}}), false);
    ASSERT_TRUE(server.ok());
    expect_offline_answer(run(request_for(server.base(false))), "the reply nests too deeply");
}

TEST(AiReplyBody, NestingIsCountedOutsideStringsOnly) {
    struct Case {
        std::string text;
        bool within;
    };
    const std::string at_limit = std::string(128, '[') + std::string(128, ']');
    // True means only that the nesting stays within the limit, not that the text is valid JSON:
    // the empty string passes too. Wrapping the 128 brackets in an object makes 129 levels and
    // fails.
    const Case cases[] = {
        {at_limit, true},
        {"{\"a\":" + at_limit + "}", false},
        {std::string(129, '{'), false},
        {"\"" + std::string(500, '[') + "\"", true},                // brackets inside a string
        {"[\"\\\"" + std::string(500, '{') + "\"]", true},          // after an escaped quote, still inside
        {"[\"\\\\\"" + std::string(200, '[') + std::string(200, ']'), false},  // an escaped backslash ends nothing
        {"]]]]" + std::string(130, '['), true},  // unbalanced: left to the parser
        {"", true},
    };
    for (const Case& c : cases) EXPECT_EQ(json_nesting_within(c.text, kMaxReplyDepth), c.within) << c.text.substr(0, 40);
    // The brackets inside the string must not disturb the reading, and the parsed value must equal
    // what the JSON library gives by itself.
    EXPECT_EQ(read_ai_reply_body(R"({"a":[1,{"b":"[[["}]})"), json::parse(R"({"a":[1,{"b":"[[["}]})"));
    // Values are counted by their separators and openings, outside strings only.
    EXPECT_EQ(json_shape(R"({"a":[1,2,3],"b":"x,y,[z"})").values, 6u);
    EXPECT_EQ(json_shape(R"({"a":[1,2,3],"b":"x,y,[z"})").depth, 2);
    // The array counts as one value and the leading 0 as another, so kMaxReplyValues - 2 more
    // zeros reach the limit exactly. One further element goes over it and is refused.
    const std::string many = "[0" + repeated(",0", kMaxReplyValues - 2);  // the array and its elements
    EXPECT_EQ(json_shape(many + "]").values, kMaxReplyValues);
    EXPECT_TRUE(read_ai_reply_body(many + "]").has_value());
    EXPECT_FALSE(read_ai_reply_body(many + ",0]").has_value());
    // Dropping the first bracket leaves 127 openings and 128 closings: shallow enough for the
    // depth check, but still rejected by the parser.
    EXPECT_FALSE(read_ai_reply_body(at_limit.substr(1)).has_value());  // unbalanced
    EXPECT_FALSE(read_ai_reply_body("{\"a\":" + at_limit + "}").has_value());
}

TEST(AiWorker, ServerThatNeverAnswersTimesOutAsAnAttempt) {
    testkit::LocalServer server(route({{"/api/ai/request", ok({{"jobId", "slow"}})},
                                       {"/api/ai/job/slow", {{"delay", 3.0}, {"body", "{}"}}}}),
                                false);
    ASSERT_TRUE(server.ok());
    AiRequest r = request_for(server.base(false));
    // The server holds each poll reply for 3 seconds, so 150 ms runs out first. The same limit
    // applies to the submit, which is answered at once.
    r.config.timings.total_timeout_ms = 150;
    r.config.timings.max_polls = 2;
    const auto t0 = std::chrono::steady_clock::now();
    expect_offline_answer(run(r), "the service did not answer in time");
    // Two timed-out polls take about 0.3 seconds. The bound of 2 seconds is shorter than a single
    // 3 second delay, so waiting out even one reply would fail.
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(2));
    // One submit and two polls: a timeout uses up an attempt but does not stop the polling.
    EXPECT_EQ(requests_of(server).size(), 3u);
}

TEST(AiWorker, NoTokenMeansNoTrafficAtAll) {
    // The server is ready to accept a job, so an empty log can only come from the missing token,
    // not from a service that could not be reached.
    testkit::LocalServer server(route({{"/api/ai/request", ok({{"jobId", "j"}})}}), false);
    ASSERT_TRUE(server.ok());
    expect_offline_answer(run(request_for(server.base(false), std::nullopt)), std::nullopt);  // offline by choice
    EXPECT_TRUE(requests_of(server).empty());
}

TEST(AiWorker, TokenIsNotSentOverPlainHttpToAnotherHost) {
    // The address is refused before any connection; the user gets the offline answer.
    AiRequest r = request_for("http://ai.example.invalid");
    r.config.timings.connect_timeout_ms = 200;
    // The reason tells this apart from a failed connection, which would read "the service could
    // not be reached". Plain http remains allowed for loopback, as the other tests rely on.
    expect_offline_answer(run(r), "the service address is not https");
}

TEST(AiWorker, JobIdWithPathAndLineBreaksIsEncodedInThePoll) {
    const std::string id = "../x\r\nHost: evil";
    const std::string encoded = "/api/ai/job/..%2Fx%0D%0AHost%3A%20evil";
    // Only the encoded path has a job route, so receiving the finished answer already shows that
    // the id stayed one path segment.
    testkit::LocalServer server(route({{"/api/ai/request", ok({{"jobId", id}})}, {encoded, reply(200, kCompleted)}}),
                                false);
    ASSERT_TRUE(server.ok());
    const auto got = run(request_for(server.base(false)));
    ASSERT_EQ(got.size(), 2u);
    EXPECT_NE(std::get_if<AiResponse>(&got[1].body), nullptr);
    const auto log = requests_of(server);
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[1]["path"], encoded);
    EXPECT_FALSE(log[1]["headers"].contains("Host: evil"));
}

TEST(AiWorker, CancelWhilePollingEndsWithTheAbortNotice) {
    testkit::LocalServer server(
        route({{"/api/ai/request", ok({{"jobId", "j"}})}, {"/api/ai/job/j", ok({{"status", "running"}})}}), false);
    ASSERT_TRUE(server.ok());
    AiRequest r = request_for(server.base(false));
    r.config.timings.poll_interval = std::chrono::milliseconds(40);
    // A thousand polls at 40 ms would run for about 40 seconds, so the attempts cannot run out
    // before the cancel arrives.
    r.config.timings.max_polls = 1000;
    // Take the shared flag and channel before the request is moved into the thread.
    auto cancel = r.cancel;
    auto channel = r.sender;
    std::thread worker(run_ai_request_worker, std::move(r));
    // Cancel once the service has seen a poll.
    for (int i = 0; i < 400 && requests_of(server).size() < 2; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    cancel->store(true);
    worker.join();
    const auto got = channel->take_all();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_TRUE(is_status(got[0], kConsultingStatus));
    auto* s = std::get_if<AiStatus>(&got[1].body);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->text, kWorkerAbortedStatus);
    // The flag lets a receiver recognise an abort without comparing the text.
    EXPECT_TRUE(s->aborted);
}

TEST(AiWorker, CancelEndsAReplyThatIsStillArriving) {
    // A large poll reply sent slowly: 2 MiB, 64 KiB every quarter second (8 s in all).
    const std::string body = json{{"status", "completed"}, {"result", {{"response", std::string(2 << 20, 'x')}}}}.dump();
    testkit::LocalServer server(route({{"/api/ai/request", ok({{"jobId", "j"}})},
                                       {"/api/ai/job/j", {{"body", body}, {"trickle", {65536, 0.25}}}}}),
                                false);
    ASSERT_TRUE(server.ok());
    AiRequest r = request_for(server.base(false));
    // Far longer than the 8 second transfer, so only the cancel can end the reading early.
    r.config.timings.total_timeout_ms = 30'000;
    // The count starts at 1 for this worker, which lowers it on ending; that gives the test
    // something to watch with a time limit.
    r.running = std::make_shared<std::atomic<int>>(1);
    auto running = r.running;
    auto cancel = r.cancel;
    auto channel = r.sender;
    std::thread worker(run_ai_request_worker, std::move(r));
    for (int i = 0; i < 400 && requests_of(server).size() < 2; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the reply is arriving
    cancel->store(true);
    const auto t0 = std::chrono::steady_clock::now();
    // join() has no timeout, so the count is watched first. Four seconds is well below the more
    // than seven the transfer still needs, so reaching zero in time means the cancel cut the reply
    // short.
    while (running->load() > 0 && std::chrono::steady_clock::now() - t0 < std::chrono::seconds(4))
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(running->load(), 0) << "the worker went on reading after the cancel";
    worker.join();
    const auto got = channel->take_all();
    ASSERT_EQ(got.size(), 2u);
    auto* s = std::get_if<AiStatus>(&got[1].body);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->text, kWorkerAbortedStatus);
}

TEST(AiWorker, ProxyVariablesNeverTakeLoopbackTraffic) {
    // Every proxy variable names a port where nothing listens; the loopback service is reached directly.
    const auto proxies = testkit::proxies_set_to("http://127.0.0.1:1");
    for (bool tls : {false, true}) {
        const json routes = {{"/api/ai/request", ok({{"jobId", "job-42"}})}, {"/api/ai/job/job-42", reply(200, kCompleted)}};
        testkit::LocalServer server(route(routes), tls);
        ASSERT_TRUE(server.ok());
        // Both spellings of the local machine must bypass the proxy, over http and https alike.
        for (const std::string host : {"127.0.0.1", "localhost"}) {
            AiRequest r = request_for(std::string(tls ? "https://" : "http://") + host + ":" + std::to_string(server.port()));
            r.config.ca_file = server.cert();
            const auto got = run(r);
            ASSERT_EQ(got.size(), 2u) << host;
            auto* res = std::get_if<AiResponse>(&got[1].body);
            ASSERT_NE(res, nullptr) << host << (tls ? " https" : " http");
            EXPECT_EQ(res->reply.text, "Here are your chords.");
        }
    }
}

// Without a token there is no job to abort, so a cancel on this path leaves just the consulting
// status: neither the offline answer nor the abort notice follows.
TEST(AiWorker, CancelBeforeTheOfflineAnswerSendsNothingMore) {
    AiRequest r = request_for("https://unused.invalid", std::nullopt);
    r.cancel->store(true);
    const auto got = run(r);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_TRUE(is_status(got[0], kConsultingStatus));
}

TEST(AiWorker, RunningCountDropsWhenTheWorkerEnds) {
    AiRequest r = request_for("https://unused.invalid", std::nullopt);
    r.running = std::make_shared<std::atomic<int>>(1);
    auto running = r.running;
    // The copy passed to run() shares the same counter, so the worker's decrement is visible here.
    // The token is absent, so this covers the offline path; the cancelled transfer above covers a
    // worker ended while polling.
    run(r);
    EXPECT_EQ(running->load(), 0);
}

}  // namespace
}  // namespace lyrabox::ui
