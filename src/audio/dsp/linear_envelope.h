// Linear attack-decay-sustain-release envelope stepped once per frame.
#pragma once

#include <algorithm>
#include <cstdint>

namespace lyrabox::dsp {

// A straight-line ADSR: attack rises by dt / attack to 1, decay falls by dt / decay to the sustain
// level, release falls by dt / release to 0 and goes idle. Times are seconds; the caller applies
// its own minimums when a note starts. No allocation, no virtuals.
class LinearEnvelope {
public:
    enum Stage : std::uint8_t { Idle = 0, Attack = 1, Decay = 2, Sustain = 3, Release = 4 };

    float attack = 0.01f;
    float decay = 0.1f;
    float sustain = 0.7f;
    float release = 0.15f;
    float level = 0.0f;
    std::uint8_t stage = Idle;

    // Enters the attack stage with new times; the level is kept so a retriggered voice starts
    // from where it was.
    void start(float attack_s, float decay_s, float sustain_level, float release_s) {
        attack = attack_s;
        decay = decay_s;
        sustain = sustain_level;
        release = release_s;
        stage = Attack;
    }

    // Moves a running envelope to its release stage; an idle one stays idle.
    void note_off() {
        if (stage != Idle) stage = Release;
    }

    // Stops at once, with no release phase.
    void silence() {
        stage = Idle;
        level = 0.0f;
    }

    // Advances one frame of dt seconds and returns the new level.
    float step(float dt) {
        switch (stage) {
        case Attack:
            level += dt / attack;
            if (level >= 1.0f) {
                level = 1.0f;
                stage = Decay;
            }
            break;
        case Decay:
            level -= dt / decay;
            if (level <= sustain) {
                level = sustain;
                stage = Sustain;
            }
            break;
        case Sustain:
            level = sustain;
            break;
        case Release:
            level -= dt / release;
            if (level <= 0.0f) {
                level = 0.0f;
                stage = Idle;
            }
            break;
        default:
            level = 0.0f;
            break;
        }
        return level;
    }
};

}  // namespace lyrabox::dsp
