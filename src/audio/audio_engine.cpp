#include "audio/audio_engine.h"

#include <RtAudio.h>
#include <alsa/asoundlib.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <mutex>
#include <string>

#include "audio/engine_state.h"
#include "audio/render.h"

namespace lyrabox {

namespace {

constexpr unsigned kBufferFrames = 512;
constexpr unsigned kMaxChannels = 2;  // the mix is stereo

int output_callback(void* output, void* /*input*/, unsigned frames, double /*stream_time*/,
                    RtAudioStreamStatus /*status*/, void* user_data) {
  render_audio(*static_cast<EngineState*>(user_data), static_cast<float*>(output), frames);
  return 0;
}

void quiet_alsa(const char*, int, const char*, int, const char*, ...) {}

// The device search of the audio library writes each backend's failure to standard error (ALSA
// without a card, a sound server that isn't running). Those lines say nothing the one message
// about a missing device doesn't, so the search runs with standard error pointed at /dev/null.
class QuietStderr {
public:
  QuietStderr() {
    std::fflush(stderr);
    saved_ = dup(2);
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && null >= 0) dup2(null, 2);
    if (null >= 0) close(null);
  }
  ~QuietStderr() {
    std::fflush(stderr);
    if (saved_ >= 0) {
      dup2(saved_, 2);
      close(saved_);
    }
  }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

private:
  int saved_ = -1;
};

// The last error the running stream reported (warnings aside). The library calls the error
// callback from its own threads: the slot is taken only when free, never waited on.
std::mutex g_stream_error_mutex;
std::string g_stream_error;
std::atomic<bool> g_stream_failed{false};

void stream_error(RtAudioError::Type type, const std::string& text) {
  std::fprintf(stderr, "Audio output stream error: %s\n", text.c_str());
  if (type == RtAudioError::WARNING || type == RtAudioError::DEBUG_WARNING) return;
  if (g_stream_error_mutex.try_lock()) {
    g_stream_error = text;
    g_stream_error_mutex.unlock();
  }
  g_stream_failed.store(true, std::memory_order_release);
}

constexpr auto kStallLimit = std::chrono::seconds(2);

}  // namespace

AudioEngineHandle::AudioEngineHandle() = default;
AudioEngineHandle::AudioEngineHandle(AudioEngineHandle&&) noexcept = default;

AudioEngineHandle& AudioEngineHandle::operator=(AudioEngineHandle&& other) noexcept {
  if (this != &other) {
    stop();
    commands = std::move(other.commands);
    scope = std::move(other.scope);
    sample_rate = other.sample_rate;
    engine_ = std::move(other.engine_);
    stream_ = std::move(other.stream_);
    channels_ = other.channels_;
    watched_frames_ = other.watched_frames_;
    watched_at_ = other.watched_at_;
    polled_at_ = other.polled_at_;
  }
  return *this;
}

AudioEngineHandle::~AudioEngineHandle() { stop(); }

void AudioEngineHandle::stop() {
  if (stream_) {
    try {
      if (stream_->isStreamRunning()) stream_->stopStream();
      if (stream_->isStreamOpen()) stream_->closeStream();
    } catch (const RtAudioError& e) {
      std::fprintf(stderr, "Audio output stream error: %s\n", e.getMessage().c_str());
    }
    stream_.reset();
  }
  engine_.reset();
  if (auto channel = commands.channel()) channel->free_returned();
}

std::uint64_t AudioEngineHandle::frames_rendered() const {
  return engine_ ? engine_->frames_rendered.load(std::memory_order_relaxed) : 0;
}

std::optional<std::string> AudioEngineHandle::lost_reason() {
  if (!stream_) return std::nullopt;
  if (g_stream_failed.exchange(false, std::memory_order_acq_rel)) {
    std::lock_guard<std::mutex> lock(g_stream_error_mutex);
    return g_stream_error.empty() ? std::string("the output stream failed") : g_stream_error;
  }
  // A server that shuts down closes the stream of its clients (JACK does so from its own thread).
  if (!stream_->isStreamOpen() || !stream_->isStreamRunning()) return std::string("the audio server closed the stream");
  const auto now = std::chrono::steady_clock::now();
  const std::uint64_t frames = frames_rendered();
  // A watcher that was itself held up (a machine waking from sleep) starts watching anew.
  const bool paused = now - polled_at_ > std::chrono::milliseconds(500);
  polled_at_ = now;
  if (frames != watched_frames_ || paused) {
    watched_frames_ = frames;
    watched_at_ = now;
    return std::nullopt;
  }
  if (now - watched_at_ >= kStallLimit) return std::string("the audio device has asked for no sound in 2 s");
  return std::nullopt;
}

AudioEngineHandle start_audio_engine() {
  AudioEngineHandle handle;
  auto channel = std::make_shared<CommandChannel>();
  handle.scope = std::make_shared<ScopeBuffer>();
  handle.commands = CommandSender(channel, 44100.0f);

  std::unique_ptr<RtAudio> audio;
  unsigned device = 0;
  RtAudio::DeviceInfo info;
  bool usable = false;
  snd_lib_error_set_handler(quiet_alsa);
  try {
    QuietStderr quiet;
    audio = std::make_unique<RtAudio>();
    audio->showWarnings(false);
    const unsigned count = audio->getDeviceCount();
    device = audio->getDefaultOutputDevice();
    if (count > 0 && device < count) {
      info = audio->getDeviceInfo(device);
      usable = info.probed && info.outputChannels > 0;
    }
  } catch (const RtAudioError&) {
    usable = false;
  }
  if (!usable) {
    std::fprintf(stderr, "No default audio output device found.\n");
    return handle;
  }
  // A device that names no rate gives no readable configuration.
  const unsigned rate = info.preferredSampleRate;
  if (rate == 0) return handle;

  const float sample_rate = float(rate);
  const unsigned channels = info.outputChannels < kMaxChannels ? info.outputChannels : kMaxChannels;
  handle.commands = CommandSender(channel, sample_rate);
  handle.sample_rate = sample_rate;
  auto engine = std::make_unique<EngineState>(sample_rate, channels, channel, handle.scope);

  if ((info.nativeFormats & RTAUDIO_FLOAT32) == 0)
    std::fprintf(stderr, "Unsupported sample format; trying f32 fallback\n");

  RtAudio::StreamParameters params;
  params.deviceId = device;
  params.nChannels = channels;
  params.firstChannel = 0;
  RtAudio::StreamOptions options;
  options.streamName = "Lyrabox";
  unsigned buffer_frames = kBufferFrames;
  try {
    audio->openStream(&params, nullptr, RTAUDIO_FLOAT32, rate, &buffer_frames, &output_callback,
                      engine.get(), &options, &stream_error);
    audio->startStream();
  } catch (const RtAudioError& e) {
    std::fprintf(stderr, "Could not build the audio output stream: %s\n", e.getMessage().c_str());
    try {
      if (audio->isStreamOpen()) audio->closeStream();
    } catch (const RtAudioError&) {
    }
    return handle;  // engine released here: the sender drops from now on
  }
  handle.engine_ = std::move(engine);
  handle.stream_ = std::move(audio);
  handle.channels_ = channels;
  g_stream_failed.store(false, std::memory_order_release);
  return handle;
}

}  // namespace lyrabox
