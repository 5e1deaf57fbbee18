// Straight-line attack-decay-sustain-release envelope stepped once per frame.
#pragma once

#include <cstdint>

namespace lyrabox::dsp {

// Attack rises by dt / attack to 1, decay falls by dt / decay to the sustain level, release falls
// by dt / release to 0 and goes idle. Times are seconds; callers apply their own minimums when a
// note starts. Starting again keeps the level, so a stolen voice attacks from where it was.
struct LinearAdsr {
    enum Stage : std::uint8_t { Idle = 0, Attack = 1, Decay = 2, Sustain = 3, Release = 4 };

    float attack = 0.01f, decay = 0.1f, sustain = 0.7f, release = 0.15f;
    float level = 0.0f;
    std::uint8_t stage = Idle;

    void start(float attack_s, float decay_s, float sustain_level, float release_s) {
        attack = attack_s;
        decay = decay_s;
        sustain = sustain_level;
        release = release_s;
        stage = Attack;
    }
    void note_off() {
        if (stage != Idle) stage = Release;
    }
    void silence() {
        stage = Idle;
        level = 0.0f;
    }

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
