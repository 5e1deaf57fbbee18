#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "services/discord_rpc.h"
#include "services/fake_discord.h"

using namespace lyrabox::ui;
using testkit::FakeDiscord;
using testkit::HandshakeReply;
using testkit::IpcFrame;

namespace {

struct ClientRig {
    std::shared_ptr<PresenceChannel> updates = std::make_shared<PresenceChannel>();
    std::shared_ptr<std::atomic<bool>> enabled = std::make_shared<std::atomic<bool>>(true);
    std::shared_ptr<SharedPresenceStatus> status = std::make_shared<SharedPresenceStatus>();
    PresenceClient client;

    ClientRig() : client(updates, enabled, status, quick_config()) {}

    static PresenceConfig quick_config() {
        PresenceConfig c;  // the folder comes from $XDG_RUNTIME_DIR, as in the program
        c.reply_timeout_ms = 200;
        c.write_timeout_ms = 200;
        return c;
    }
    PresenceStatus snapshot() {
        std::lock_guard<std::mutex> g(status->lock);
        return status->value;
    }
};

std::size_t count_cmd(const std::vector<IpcFrame>& frames, std::uint32_t opcode) {
    std::size_t n = 0;
    for (const IpcFrame& f : frames) n += f.opcode == opcode;
    return n;
}

PresenceUpdate update(const std::string& details, const std::string& state) { return {details, state, 1766300000}; }

}  // namespace

TEST(DiscordRpc, FramesAreLittleEndianOpcodeLengthAndCompactSortedJson) {
    const auto f = encode_ipc_frame(1, "{}");
    ASSERT_EQ(f.size(), 10u);
    EXPECT_EQ(std::vector<std::uint8_t>(f.begin(), f.begin() + 8), (std::vector<std::uint8_t>{1, 0, 0, 0, 2, 0, 0, 0}));
    EXPECT_EQ(handshake_payload("1318934077150253056"), R"({"client_id":"1318934077150253056","v":1})");
    EXPECT_EQ(clear_payload(42), R"({"args":{"activity":null,"pid":42},"cmd":"SET_ACTIVITY","nonce":"clear"})");
    PresenceConfig c;
    c.large_image = "https://x/l.png";
    c.small_text = "s";
    // Outside text (a project name) goes in as data, quotes and all.
    EXPECT_EQ(activity_payload(c, {"Arranging \"x\"", "120 BPM", 7}, 99, 1234),
              R"({"args":{"activity":{"assets":{"large_image":"https://x/l.png","large_text":"Quorvane Studio 2026",)"
              R"("small_image":"play","small_text":"s"},"details":"Arranging \"x\"","state":"120 BPM",)"
              R"("timestamps":{"start":7}},"pid":99},"cmd":"SET_ACTIVITY","nonce":"1234"})");
}

TEST(DiscordRpc, SocketFolderFollowsTheEnvironment) {
    const char* xdg = std::getenv("XDG_RUNTIME_DIR");
    const char* tmp = std::getenv("TMPDIR");
    const std::string old_xdg = xdg ? xdg : "", old_tmp = tmp ? tmp : "";
    ::setenv("XDG_RUNTIME_DIR", "/run/user/7", 1);
    ::setenv("TMPDIR", "/var/tmp/t", 1);
    EXPECT_EQ(discord_ipc_folder(), "/run/user/7");
    ::unsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(discord_ipc_folder(), "/var/tmp/t");
    ::setenv("TMPDIR", "", 1);
    EXPECT_EQ(discord_ipc_folder(), "/tmp");
    if (xdg) ::setenv("XDG_RUNTIME_DIR", old_xdg.c_str(), 1);
    if (tmp) ::setenv("TMPDIR", old_tmp.c_str(), 1); else ::unsetenv("TMPDIR");
}

TEST(DiscordRpc, ClientIdAndImageSettingsFromTheEnvironmentAreChecked) {
    ::setenv("LYRABOX_DISCORD_CLIENT_ID", "12345678901234567890", 1);
    ::setenv("LYRABOX_DISCORD_LARGE_IMAGE", "https://example.org/a.png", 1);
    PresenceConfig c = presence_config_from_environment();
    EXPECT_EQ(c.client_id, "12345678901234567890");
    EXPECT_EQ(c.large_image, "https://example.org/a.png");
    ::setenv("LYRABOX_DISCORD_CLIENT_ID", "12\",\"v\":2", 1);
    ::setenv("LYRABOX_DISCORD_LARGE_IMAGE", "file:///etc/passwd", 1);
    c = presence_config_from_environment();
    EXPECT_EQ(c.client_id, kDefaultDiscordClientId);
    EXPECT_EQ(c.large_image, kDefaultPresenceImage);
    ::unsetenv("LYRABOX_DISCORD_CLIENT_ID");
    ::unsetenv("LYRABOX_DISCORD_LARGE_IMAGE");
}

TEST(DiscordRpc, WithoutClientsNothingIsFoundOrWritten) {
    testkit::RuntimeFolder dir;
    std::ofstream(dir.path() / "discord-ipc-0") << "not a socket";
    ClientRig rig;
    rig.updates->send(update("a", "b"));
    rig.client.cycle(0.0);
    const PresenceStatus s = rig.snapshot();
    EXPECT_FALSE(s.detected);
    EXPECT_EQ(s.pipes_found, 0);
    EXPECT_EQ(s.pipes_connected, 0);
    EXPECT_TRUE(s.client_labels.empty());
    EXPECT_EQ(rig.client.connection_count(), 0u);
}

TEST(DiscordRpc, ScanLabelsClientsAndHandshakesEachBeforeAnyActivity) {
    testkit::RuntimeFolder dir;
    FakeDiscord stable(dir.path(), 0), ptb(dir.path(), 1), canary(dir.path(), 2), other(dir.path(), 5);
    ClientRig rig;
    rig.client.cycle(0.0);
    const PresenceStatus s = rig.snapshot();
    EXPECT_TRUE(s.detected);
    EXPECT_EQ(s.pipes_found, 4);
    EXPECT_EQ(s.pipes_connected, 4);
    EXPECT_EQ(s.client_labels, (std::vector<std::string>{"Discord Stable", "Discord PTB", "Discord Canary",
                                                         "Discord Client #5"}));
    rig.client.cycle(0.5);  // no update yet: only the handshake reaches a client
    for (FakeDiscord* d : {&stable, &ptb, &canary, &other}) {
        ASSERT_TRUE(d->wait_for([](auto& f) { return !f.empty(); }));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const auto frames = d->frames();
        ASSERT_EQ(frames.size(), 1u);
        EXPECT_EQ(frames[0].opcode, 0u);
        EXPECT_EQ(frames[0].body, nlohmann::json({{"client_id", std::string(kDefaultDiscordClientId)}, {"v", 1}}));
        EXPECT_TRUE(d->errors().empty());
    }
}

TEST(DiscordRpc, OnlyTheLatestUpdateIsSentAndRepeatedEveryCycleWithAFreshNonce) {
    testkit::RuntimeFolder dir;
    FakeDiscord discord(dir.path(), 0);
    ClientRig rig;
    rig.updates->send(update("first", "one"));
    rig.updates->send(update("second", "two"));
    rig.client.cycle(0.0);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    rig.client.cycle(0.5);
    ASSERT_TRUE(discord.wait_for([](auto& f) { return count_cmd(f, 1) == 2; }));
    const auto frames = discord.frames();
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[0].opcode, 0u);
    for (int i : {1, 2}) {
        const nlohmann::json& b = frames[i].body;
        EXPECT_EQ(b["cmd"], "SET_ACTIVITY");
        EXPECT_EQ(b["args"]["pid"], ::getpid());
        const auto& a = b["args"]["activity"];
        EXPECT_EQ(a["details"], "second");
        EXPECT_EQ(a["state"], "two");
        EXPECT_EQ(a["timestamps"]["start"], 1766300000u);
        EXPECT_EQ(a["assets"]["large_text"], "Quorvane Studio 2026");
        EXPECT_EQ(a["assets"]["small_image"], "play");
        const std::string nonce = b["nonce"];
        EXPECT_FALSE(nonce.empty());
        EXPECT_EQ(nonce.find_first_not_of("0123456789"), std::string::npos) << nonce;
    }
    EXPECT_NE(frames[1].body["nonce"], frames[2].body["nonce"]);
    EXPECT_TRUE(discord.errors().empty());
}

// Replies the client must survive: none, noise, a length far over the cap, a hang-up. Each keeps
// the cycle short and leaves the client connected (a hang-up is noticed at the next write).
TEST(DiscordRpc, OddHandshakeRepliesNeitherHangNorCrash) {
    struct Case { HandshakeReply reply; const char* name; };
    for (const Case& c : {Case{HandshakeReply::Silent, "silent"}, Case{HandshakeReply::Garbage, "garbage"},
                          Case{HandshakeReply::Oversized, "oversized"}, Case{HandshakeReply::HangUp, "hang-up"}}) {
        SCOPED_TRACE(c.name);
        testkit::RuntimeFolder dir;
        FakeDiscord discord(dir.path(), 3, c.reply);
        ClientRig rig;
        rig.updates->send(update("d", "s"));
        const auto t0 = std::chrono::steady_clock::now();
        rig.client.cycle(0.0);
        EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(1));
        EXPECT_EQ(rig.snapshot().client_labels, std::vector<std::string>{"Discord Client #3"});
        for (int i = 1; i < 4; ++i) rig.client.cycle(0.5 * i);
        if (c.reply == HandshakeReply::HangUp) {
            EXPECT_EQ(rig.client.connection_count(), 0u);
            EXPECT_EQ(rig.snapshot().pipes_connected, 0);
        } else {
            EXPECT_EQ(rig.client.connection_count(), 1u);
            EXPECT_TRUE(discord.wait_for([](auto& f) { return count_cmd(f, 1) >= 3; }));
        }
    }
}

TEST(DiscordRpc, AClientThatGoesAwayIsDroppedAndANewOneConnectsAtTheNextScan) {
    testkit::RuntimeFolder dir;
    ClientRig rig;
    rig.updates->send(update("d", "s"));
    {
        FakeDiscord discord(dir.path(), 0);
        rig.client.cycle(0.0);
        ASSERT_EQ(rig.client.connection_count(), 1u);
    }  // the client quits mid-session
    rig.client.cycle(0.5);
    EXPECT_EQ(rig.client.connection_count(), 0u);
    EXPECT_EQ(rig.snapshot().pipes_connected, 0);
    FakeDiscord restarted(dir.path(), 0);
    rig.client.cycle(1.0);  // not yet time for a scan
    EXPECT_EQ(rig.client.connection_count(), 0u);
    rig.client.cycle(3.0);
    EXPECT_EQ(rig.client.connection_count(), 1u);
    EXPECT_TRUE(rig.snapshot().detected);
    EXPECT_TRUE(restarted.wait_for([](auto& f) { return count_cmd(f, 0) == 1 && count_cmd(f, 1) == 1; }));

    restarted.hang_up_all();  // the socket file stays, the connection is gone
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    rig.client.cycle(3.5);
    EXPECT_EQ(rig.client.connection_count(), 0u);
}

TEST(DiscordRpc, SwitchingOffClearsEachClientOnceThenSilenceAndOnAgainHandshakes) {
    testkit::RuntimeFolder dir;
    FakeDiscord a(dir.path(), 0), b(dir.path(), 1);
    ClientRig rig;
    rig.updates->send(update("d", "s"));
    rig.client.cycle(0.0);
    rig.enabled->store(false);
    rig.client.cycle(0.5);  // off is seen at the next scan
    EXPECT_EQ(rig.client.connection_count(), 2u);
    rig.client.cycle(3.0);
    EXPECT_EQ(rig.client.connection_count(), 0u);
    for (double t : {3.5, 6.0, 6.5, 9.0}) rig.client.cycle(t);
    const PresenceStatus s = rig.snapshot();
    EXPECT_TRUE(s.detected);  // scans go on while off
    EXPECT_EQ(s.pipes_found, 2);
    EXPECT_EQ(s.pipes_connected, 0);
    for (FakeDiscord* d : {&a, &b}) {
        ASSERT_TRUE(d->wait_for([](auto& f) { return count_cmd(f, 1) == 2; }));
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        const auto f = d->frames();
        ASSERT_EQ(f.size(), 3u);  // handshake, the activity at 0.0, clear (nothing is sent once off)
        EXPECT_EQ(f[2].body["nonce"], "clear");
        EXPECT_TRUE(f[2].body["args"]["activity"].is_null());
    }
    rig.enabled->store(true);
    rig.client.cycle(12.0);
    EXPECT_EQ(rig.client.connection_count(), 2u);
    EXPECT_TRUE(a.wait_for([](auto& f) { return count_cmd(f, 0) == 2; }));
    EXPECT_EQ(a.accepted(), 2);
}

TEST(DiscordRpc, ThreadRunsUntilStoppedAndPublishes) {
    testkit::RuntimeFolder dir;
    FakeDiscord discord(dir.path(), 0);
    auto updates = std::make_shared<PresenceChannel>();
    auto enabled = std::make_shared<std::atomic<bool>>(true);
    auto status = std::make_shared<SharedPresenceStatus>();
    auto stop = std::make_shared<std::atomic<bool>>(false);
    PresenceConfig c = ClientRig::quick_config();
    c.cycle_ms = 10;
    std::thread t(run_discord_presence, updates, enabled, status, c, stop);
    for (int i = 0; i < 20; ++i) {
        updates->send(update("frame " + std::to_string(i), "s"));
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_TRUE(discord.wait_for([](auto& f) {
        return !f.empty() && f.back().opcode == 1 && f.back().body["args"]["activity"]["details"] == "frame 19";
    }));
    stop->store(true);
    t.join();
    std::lock_guard<std::mutex> g(status->lock);
    EXPECT_EQ(status->value.pipes_connected, 1);
}
