// The interface every studio engine implements, with the static descriptor and
// preset records the engines, the studio panel and the scheduler read.
//
// Threads: a running engine belongs to the audio thread (the engine state calls it
// from the render callback only). The GUI thread may build a separate default
// engine to read `param_specs` / `params`, and reads the static tables freely.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "audio/stereo_frame.h"

namespace lyrabox {

// What one parameter's value means. The numbers are stored, never renumber them.
enum class ParamKind : std::uint8_t {
  Steps = 0,      // whole number of steps; engines round the stored float
  Unit = 1,       // amount 0..1
  Frequency = 2,  // hertz
  Time = 3,       // seconds
  Reserved = 4,   // no table uses it
  Bipolar = 5,    // signed offset around 0
  Ratio = 6,      // positive ratio or quality factor
  Choice = 7,     // index into `options`, stored as a float; min 0, max options-1
};

// One static parameter descriptor. `options` is only filled for `Choice`.
struct ParamSpec {
  ParamKind kind = ParamKind::Unit;
  std::string_view name;  // shown on the faceplate, unique within one table
  float min = 0.0f;
  float max = 1.0f;
  std::span<const std::string_view> options{};
};

// Largest parameter table of any engine, with room to spare.
inline constexpr std::size_t kMaxStudioParams = 32;

// One static factory preset: one value per row of its engine's parameter table,
// in table order; the rows past the engine's parameter count are unused.
// Values may lie outside a descriptor's range and are used unchanged.
struct StudioPreset {
  std::string_view name;
  std::string_view category;
  std::array<float, kMaxStudioParams> values{};
};

struct MacroKnob {
  std::string_view label;
  float value = 0.0f;
};

// The three or four knobs that summarise a sound on the faceplate.
struct MacroKnobs {
  std::array<MacroKnob, 4> knobs{};
  std::size_t count = 0;

  std::span<const MacroKnob> view() const { return {knobs.data(), count}; }
};

// A studio's sound engine. Operations in their fixed order; none reports an error.
// Out-of-range indices are ignored or answered with empty values. Nothing a running
// engine does on the audio thread may lock, allocate or free.
class StudioEngine {
 public:
  virtual ~StudioEngine() = default;

  // 1. The static parameter table.
  virtual std::span<const ParamSpec> param_specs() const = 0;
  // 2. Current values, one per table row.
  virtual std::span<const float> params() const = 0;
  // 3. Stores `value` unclamped when `index` is below the parameter count and the value is
  //    finite; a NaN or an infinity is ignored.
  virtual void set_param(std::size_t index, float value) = 0;
  // 4.
  virtual std::size_t preset_count() const = 0;
  // 5. Empty when out of range.
  virtual std::string preset_name(std::size_t index) const = 0;
  // 6. Empty when out of range.
  virtual std::string_view preset_category(std::size_t index) const = 0;
  // 7. Copies the preset's values, stops every voice at once, empties the pending
  //    note-offs; sustain keeps its state. Out of range: nothing changes.
  virtual void load_preset(std::size_t index) = 0;
  // 8.
  virtual std::size_t current_preset() const = 0;
  // 9. GUI side only (allocates).
  virtual std::optional<std::vector<float>> preset_values(std::size_t index) const = 0;
  // 10. GUI side only (allocates): the values of preset 0.
  virtual std::vector<float> default_values() const = 0;
  // 11. Velocity 0 is a soft note, never a note-off.
  virtual void note_on(std::uint8_t note, std::uint8_t velocity) = 0;
  // 12. Recorded while sustain is on, else releases every active voice on `note`.
  virtual void note_off(std::uint8_t note) = 0;
  // 13. Stops every voice at once and empties the pending note-offs.
  virtual void all_notes_off() = 0;
  // 14. Turning it off replays the recorded note-offs in arrival order.
  virtual void set_sustain(bool on) = 0;
  // 15. No effect in any engine.
  virtual void aux_control(float value) { (void)value; }
  // 16. No effect in any engine; nothing calls it.
  virtual void aux_reserved() {}
  // 17. Advances one output frame at `sample_rate` and returns it.
  virtual StereoFrame render_frame(float sample_rate) = 0;
  // 18. The smoothed output peak, at most 1.
  virtual float activity_level() const = 0;
  // 19.
  virtual MacroKnobs macro_knobs() const = 0;

  // Beyond the nineteen operations: `frames` frames at once into left[0..frames) and right[0..frames),
  // the same samples as as many render_frame calls. It stops after the first frame that is not
  // finite, so the caller can reset the engine there, and returns the frames written. Engines whose
  // frame loop is the cost render their voices here, a block at a time; the default asks
  // render_frame for each frame.
  virtual std::size_t render_block(float sample_rate, float* left, float* right, std::size_t frames) {
    for (std::size_t i = 0; i < frames; ++i) {
      const StereoFrame f = render_frame(sample_rate);
      left[i] = f.left;
      right[i] = f.right;
      if (!((f.left - f.left) + (f.right - f.right) == 0.0f)) return i + 1;
    }
    return frames;
  }

  // For engines that prepare notes outside the callback (KeyForge's whole-note renders); the others
  // have nothing to do here. Neither is called on the audio thread.
  // The audio engine's running instance calls start_workers once, so only it owns helper threads
  // (the GUI's short-lived engines never do).
  virtual void start_workers() {}
  // Blocks until the work for every note already started is done, so that an offline render
  // sounds the same every run.
  virtual void finish_pending_work() {}
};

// Note-offs that arrived while the sustain pedal was held, in arrival order, in a
// fixed array so that recording one never allocates on the audio thread.
// A note already waiting is not recorded twice: replaying a second note-off for
// the same note finds its voices already released, so the result is the same and
// the list can never hold more than 128 entries.
class PendingNoteOffs {
 public:
  void push(std::uint8_t note) {
    if (note >= 128 || waiting_[note]) return;
    waiting_[note] = true;
    notes_[count_++] = note;
  }
  void clear() {
    for (std::size_t i = 0; i < count_; ++i) waiting_[notes_[i]] = false;
    count_ = 0;
  }
  bool empty() const { return count_ == 0; }
  std::size_t size() const { return count_; }
  std::span<const std::uint8_t> notes() const { return {notes_.data(), count_}; }

  // Empties the list, calling release(note) for each note in arrival order.
  template <class Release>
  void drain(Release&& release) {
    const std::size_t n = count_;
    std::array<std::uint8_t, 128> taken = notes_;
    clear();
    for (std::size_t i = 0; i < n; ++i) release(taken[i]);
  }

 private:
  std::array<std::uint8_t, 128> notes_{};
  std::array<bool, 128> waiting_{};
  std::size_t count_ = 0;
};

// Activity meter step shared by the engines: a NaN side gives way to the other.
inline float next_activity_meter(float meter, StereoFrame frame) {
  float l = frame.left < 0 ? -frame.left : frame.left;
  float r = frame.right < 0 ? -frame.right : frame.right;
  float peak;
  if (l != l) peak = (r != r) ? 0.0f : r;
  else if (r != r) peak = l;
  else peak = l > r ? l : r;
  return 0.85f * meter + 0.15f * peak;
}

}  // namespace lyrabox
