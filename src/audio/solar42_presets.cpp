// The Solar 42's factory presets. Each sets only the values it lists.
#include "audio/solar42_model.h"

namespace lyrabox {

// Entry i is the name of case i in load_preset, so the two must be reordered together.
const std::array<const char*, kSolar42PresetCount> kSolar42PresetNames = {
    "Deep Space Drone", "Soviet Polivoks Scream", "Cosmic Shimmer Cathedral", "Subharmonic Microtonal Glitch",
    "Solaris Ambient Atmosphere"};

// Because unlisted values stay as they were, the result depends on what was set before: loading 4
// and then 0 leaves filters_linked false and footage_a.wave at 1.
void Solar42Model::load_preset(std::uint8_t preset) {
    Solar42Effects& fx = effects;
    switch (preset) {
        case 0:  // Deep Space Drone
            fx.cartridge = std::uint8_t(Solar42Cartridge::CathedralReverb);
            fx.time = 0.85f;
            fx.feedback = 0.88f;
            fx.amount = 0.55f;
            filter_left.cutoff = 650.0f;
            filter_left.resonance = 0.35f;
            filter_right.cutoff = 680.0f;
            filter_right.resonance = 0.35f;
            break;
        case 1:  // Soviet Polivoks Scream
            fx.cartridge = std::uint8_t(Solar42Cartridge::TapeDelay);
            fx.time = 0.35f;
            fx.feedback = 0.75f;
            fx.amount = 0.45f;
            filter_left.cutoff = filter_right.cutoff = 1400.0f;
            // Solar42Filter turns 0.88 into a damping of 2 * (1 - 0.88) = 0.24, against 1.3 for
            // the 0.35 of case 0.
            filter_left.resonance = filter_right.resonance = 0.88f;
            footage_a.wave = 0;
            // In Solar42FootageOsc::step this drives the folding sine by 5 * 0.65 + 1 = 4.25 and
            // gives it 0.7 * 0.65 = 0.455 of the mix.
            footage_a.fold = 0.65f;
            footage_b.sub_level = 0.5f;
            break;
        case 2:  // Cosmic Shimmer Cathedral
            fx.cartridge = std::uint8_t(Solar42Cartridge::ShimmerReverb);
            fx.time = 0.92f;
            fx.feedback = 0.85f;
            fx.modulation = 0.65f;
            fx.amount = 0.65f;
            filter_left.cutoff = filter_right.cutoff = 2200.0f;
            filter_left.resonance = filter_right.resonance = 0.25f;
            break;
        case 3:  // Subharmonic Microtonal Glitch
            fx.cartridge = std::uint8_t(Solar42Cartridge::ResonantDroneCloud);
            fx.amount = 0.4f;
            filter_left.cutoff = 1800.0f;
            filter_left.resonance = 0.6f;
            drones[0].fast = true;
            drones[0].depth = 0.8f;
            // The sub changes sign every 4 saw cycles, so its period is 8 cycles, three octaves
            // below the saw; the divider of 8 below gives four octaves.
            drones[0].divider = 4;
            drones[1].divider = 8;
            step_rate = 6.5f;
            break;
        case 4:  // Solaris Ambient Atmosphere
            fx.cartridge = std::uint8_t(Solar42Cartridge::ChorusFlanger);
            fx.time = 0.3f;
            fx.feedback = 0.65f;
            fx.amount = 0.45f;
            filter_left.cutoff = 850.0f;
            filter_right.cutoff = 920.0f;
            filters_linked = false;
            footage_a.wave = 1;
            footage_a.blend = 0.4f;
            break;
        // A number of 5 or more changes nothing.
        default:
            break;
    }
}

}  // namespace lyrabox
