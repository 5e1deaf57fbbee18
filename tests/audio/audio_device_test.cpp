// The real output path: RtAudio on a JACK server with the dummy driver, and the
// engine without any output device.
#include <gtest/gtest.h>

#include <signal.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <RtAudio.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "audio/audio_engine.h"

extern char** environ;

namespace lyrabox {
namespace {

// Sets environment variables for the life of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    ::setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (old_) ::setenv(name_, old_->c_str(), 1);
    else ::unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

std::string unique_server_name(const char* what) {
  return std::string("lyrabox_") + what + "_" + std::to_string(::getpid());
}

bool jack_has_output_device() {
  try {
    RtAudio probe(RtAudio::UNIX_JACK);
    probe.showWarnings(false);
    return probe.getDeviceCount() > 0;
  } catch (const RtAudioError&) {
    return false;
  }
}

// A jackd with the dummy driver under its own server name, stopped by its pid.
class DummyJack {
 public:
  explicit DummyJack(const std::string& server) {
    const std::string path = "/usr/bin/jackd";
    if (::access(path.c_str(), X_OK) != 0) return;
    std::string n = server;
    const char* argv[] = {"jackd", "-n", n.c_str(), "--no-realtime", "-d", "dummy", "-r", "48000", "-p", "256", nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, path.c_str(), &actions, nullptr, const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc == 0) pid_ = pid;
  }
  ~DummyJack() { stop(); }
  // Ends the server (as when it is killed or crashes while clients play).
  void stop(int sig = SIGTERM) {
    if (pid_ > 0) {
      ::kill(pid_, sig);
      int status = 0;
      ::waitpid(pid_, &status, 0);
      pid_ = -1;
    }
  }
  bool started() const { return pid_ > 0; }
  void signal(int sig) const {
    if (pid_ > 0) ::kill(pid_, sig);
  }

  // Waits until a client sees the server's output ports.
  bool wait_ready(std::chrono::milliseconds limit) const {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) return false;  // jackd exited
      if (jack_has_output_device()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

 private:
  pid_t pid_ = -1;
};

TEST(AudioDevice, RealStreamOnJackDummyRendersFramesAndFillsTheScope) {
  const std::string server = unique_server_name("jack");
  ScopedEnv name("JACK_DEFAULT_SERVER", server);
  ScopedEnv no_start("JACK_NO_START_SERVER", "1");
  DummyJack jack(server);
  if (!jack.started()) GTEST_SKIP() << "jackd is not installed";
  ASSERT_TRUE(jack.wait_ready(std::chrono::seconds(10))) << "jackd did not come up";

  AudioEngineHandle handle = start_audio_engine();
  ASSERT_TRUE(handle.has_stream());
  EXPECT_FLOAT_EQ(handle.sample_rate, 48000.0f);
  EXPECT_EQ(handle.channels(), 2u);
  EXPECT_TRUE(handle.commands.connected());

  // Clicks keep the scope busy for the half second.
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
  while (std::chrono::steady_clock::now() < end) {
    handle.commands.send(cmd::MetronomeClick{1.0f, true});
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  const std::uint64_t frames = handle.frames_rendered();
  EXPECT_GT(frames, 48000u / 4) << "the callback rendered " << frames << " frames";
  const auto ring = handle.scope->snapshot();
  float peak = 0.0f;
  for (float v : ring) peak = std::max(peak, std::fabs(v));
  EXPECT_GT(peak, 0.05f);

  // Dropping the handle stops the stream; the sender then drops commands.
  CommandSender kept = handle.commands;
  handle = AudioEngineHandle();
  EXPECT_FALSE(kept.connected());
  kept.send(cmd::MetronomeClick{1.0f, false});
}

// The audio server goes away while the stream plays: the handle says so, once the server has
// closed the stream or no sound has been asked for in two seconds; when a server is back, a new
// engine plays again.
TEST(AudioDevice, AServerThatGoesAwayIsReportedAndANewStreamPlaysOnceItIsBack) {
  // The program ignores SIGPIPE (a write to the dead server's socket); so does this test.
  ::signal(SIGPIPE, SIG_IGN);
  const std::string server = unique_server_name("lost");
  ScopedEnv name("JACK_DEFAULT_SERVER", server);
  ScopedEnv no_start("JACK_NO_START_SERVER", "1");
  // jackd 0.126 keeps its metadata in the "default" server's folder; it must exist.
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path("/dev/shm") / ("jack-" + std::to_string(::getuid())) / "default", ec);
  auto jack = std::make_unique<DummyJack>(server);
  if (!jack->started()) GTEST_SKIP() << "jackd is not installed";
  ASSERT_TRUE(jack->wait_ready(std::chrono::seconds(10))) << "jackd did not come up";

  AudioEngineHandle handle = start_audio_engine();
  ASSERT_TRUE(handle.has_stream());
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(handle.lost_reason(), std::nullopt);
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }

  testing::internal::CaptureStderr();
  jack->stop(SIGKILL);
  std::optional<std::string> reason;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!reason && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    reason = handle.lost_reason();
  }
  handle = AudioEngineHandle();
  testing::internal::GetCapturedStderr();
  ASSERT_TRUE(reason.has_value()) << "the lost server went unnoticed";
  EXPECT_EQ(*reason, "the audio server closed the stream");

  jack = std::make_unique<DummyJack>(server);
  ASSERT_TRUE(jack->wait_ready(std::chrono::seconds(10))) << "jackd did not come back";
  AudioEngineHandle again = start_audio_engine();
  ASSERT_TRUE(again.has_stream());
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_GT(again.frames_rendered(), 0u);
  EXPECT_EQ(again.lost_reason(), std::nullopt);
}

// A server that stops asking for sound without closing the stream (here: paused) is reported
// after two seconds of silence from it.
TEST(AudioDevice, AStreamThatAsksForNoSoundForTwoSecondsIsReported) {
  ::signal(SIGPIPE, SIG_IGN);
  const std::string server = unique_server_name("stall");
  ScopedEnv name("JACK_DEFAULT_SERVER", server);
  ScopedEnv no_start("JACK_NO_START_SERVER", "1");
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path("/dev/shm") / ("jack-" + std::to_string(::getuid())) / "default", ec);
  DummyJack jack(server);
  if (!jack.started()) GTEST_SKIP() << "jackd is not installed";
  ASSERT_TRUE(jack.wait_ready(std::chrono::seconds(10))) << "jackd did not come up";
  AudioEngineHandle handle = start_audio_engine();
  ASSERT_TRUE(handle.has_stream());
  EXPECT_EQ(handle.lost_reason(), std::nullopt);

  jack.signal(SIGSTOP);
  const auto stopped = std::chrono::steady_clock::now();
  std::optional<std::string> reason;
  while (!reason && std::chrono::steady_clock::now() - stopped < std::chrono::seconds(6)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    reason = handle.lost_reason();
  }
  const auto after = std::chrono::steady_clock::now() - stopped;
  jack.signal(SIGCONT);
  testing::internal::CaptureStderr();
  handle = AudioEngineHandle();
  testing::internal::GetCapturedStderr();
  ASSERT_TRUE(reason.has_value());
  EXPECT_EQ(*reason, "the audio device has asked for no sound in 2 s");
  EXPECT_GE(after, std::chrono::seconds(2));
}

TEST(AudioDevice, WithoutADeviceTheEngineRunsSilentAt44100) {
  // A JACK server name nobody runs, no autostart; this machine has no sound card.
  ScopedEnv name("JACK_DEFAULT_SERVER", unique_server_name("none"));
  ScopedEnv no_start("JACK_NO_START_SERVER", "1");
  ScopedEnv pulse("PULSE_SERVER", "unix:/nonexistent/lyrabox-test");
  testing::internal::CaptureStderr();
  AudioEngineHandle handle = start_audio_engine();
  const std::string err = testing::internal::GetCapturedStderr();
  if (handle.has_stream()) GTEST_SKIP() << "this machine has an output device";

  const std::string line = "No default audio output device found.\n";
  const auto first = err.find(line);
  ASSERT_NE(first, std::string::npos) << err;
  EXPECT_EQ(err.find(line, first + 1), std::string::npos) << "written once";
  EXPECT_FLOAT_EQ(handle.sample_rate, 44100.0f);
  EXPECT_FALSE(handle.commands.connected());
  for (int i = 0; i < 10000; ++i) handle.commands.send(cmd::MetronomeClick{1.0f, false});
  handle.commands.send_track_fx(2, TrackFxInstance{});
  AudioCommand c;
  EXPECT_FALSE(handle.commands.channel()->try_receive(c));  // dropped, not queued
  EXPECT_EQ(handle.frames_rendered(), 0u);
  for (float v : handle.scope->snapshot()) ASSERT_EQ(v, 0.0f);
}

}  // namespace
}  // namespace lyrabox
