// The Solar 42's parameter panels: the micro-oscillator matrix and its tuning presets, the
// ten-channel mixer, the two filters, the effect cartridge, the touch plates' glide and octave,
// and the quick controls under the faceplate. They edit the editor state; only the filter modes
// and the octave reach the engine (from the editor window, whichever panel changed them).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "ui/paint/shapes.h"
#include "ui/solar42/solar42_editor_state.h"

namespace lyrabox::ui {

struct Solar42TuningPreset {
    std::string_view name;
    std::string_view hover;
    std::array<float, 5> cents;  // oscillators 1 to 5 of every bank
};
extern const std::array<Solar42TuningPreset, 6> kSolar42TuningPresets;

inline constexpr std::array<std::string_view, 4> kSolar42BankNames = {
    "Bank 1 (Voice 1 / A2)", "Bank 2 (Voice 2 / E3)", "Bank 3 (Voice 6 / A3)", "Bank 4 (Voice 7 / E4)"};
inline constexpr std::array<std::string_view, kSolar42Channels> kSolar42ChannelNames = {
    "Ch 1: Drone 1", "Ch 2: Drone 2", "Ch 3: Noise 1", "Ch 4: Ext In", "Ch 5: VCO 1",
    "Ch 6: VCO 2",   "Ch 7: Preamp",  "Ch 8: Drone 3", "Ch 9: Drone 4", "Ch 10: Noise 2"};

// Writes a tuning preset's five offsets into all four banks. The ambient notes and their
// history are not touched.
void apply_solar42_tuning(Solar42EditorState& editor, const Solar42TuningPreset& preset);

// The octave rows' steps: one octave down or up within -3..3.
inline int octave_down(int octave) { return octave >= -2 ? octave - 1 : octave; }
inline int octave_up(int octave) { return octave <= 2 ? octave + 1 : octave; }
// "+0 OCT", "-2 OCT".
std::string octave_label(int octave);

void solar42_parameters_header(const ViewFonts& fonts);
void solar42_matrix_header(float& pitch_drift, const ViewFonts& fonts);
void solar42_oscillator_banks(std::array<float, kSolar42Oscillators>& offsets, const ViewFonts& fonts);
void solar42_oscillator_bank(int bank, std::string_view heading, std::array<float, kSolar42Oscillators>& offsets,
                             const ViewFonts& fonts);
void solar42_tuning_presets(Solar42EditorState& editor, const ViewFonts& fonts);
void solar42_mixer_header(float& level, float& mix, const ViewFonts& fonts);
void solar42_mixer_channels(std::array<float, kSolar42Channels>& levels, std::array<float, kSolar42Channels>& pans,
                            std::array<bool, kSolar42Channels>& mutes, std::array<bool, kSolar42Channels>& fx,
                            const ViewFonts& fonts);
void solar42_channel_buttons(int channel, std::array<bool, kSolar42Channels>& mutes,
                             std::array<bool, kSolar42Channels>& fx);

void solar42_filter_panel(std::array<float, 2>& cutoff, std::array<float, 2>& resonance, bool& link_cutoffs,
                          std::array<std::uint64_t, 2>& modes, float& op_amp_drive, float& vcf_fm_depth,
                          const ViewFonts& fonts);
void solar42_filter_mode_selector(std::uint64_t& mode, const char* id);
void solar42_cartridge_panel(std::uint8_t& cartridge, float& x, float& y, float& z, float& mix, const ViewFonts& fonts);
void solar42_plates_panel(int& octave, bool& joystick_return, float& portamento_ms, float& touch_sensitivity,
                          const ViewFonts& fonts);
void solar42_octave_row(int& octave, bool quick);
void solar42_quick_controls(Solar42EditorState& editor, const ViewFonts& fonts);

}  // namespace lyrabox::ui
