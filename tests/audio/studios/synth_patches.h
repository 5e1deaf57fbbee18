// Small test patches for the six synth studios: a held note with a quick release, and a clean tone
// whose fundamental is the note's pitch.
#pragma once

#include <memory>

#include "audio/studios/biotox.h"
#include "audio/studios/fluxa.h"
#include "audio/studios/harmia.h"
#include "audio/studios/phazor.h"
#include "audio/studios/savor.h"
#include "audio/studios/sygnus.h"

namespace synth_test {

// Declared without a body, so using an engine that has no specialisation below is a compile error.
template <class E>
struct Patches;

template <>
struct Patches<lyrabox::Fluxa> {
    using E = lyrabox::Fluxa;
    // Sets the envelope only; everything else keeps the values the engine already has. Callers
    // count on the 10 ms release (480 frames at 48 kHz) when they choose how long to render after
    // a note-off, and on the sustain above zero for notes that last.
    static void held(E& e) {
        e.set_param(E::AmpAttack, 0.001f);
        e.set_param(E::AmpDecay, 0.05f);
        e.set_param(E::AmpSustain, 0.8f);
        e.set_param(E::AmpRelease, 0.01f);
    }
    static void tone(E& e) {
        // The tone shares the held envelope, so after the 50 ms decay its level is steady and can
        // be measured.
        held(e);
        e.set_param(E::Osc1Wave, 3);
        // No octave shift: the pitch test expects the note's own frequency.
        e.set_param(E::Osc1Octave, 0);
        e.set_param(E::Osc1Level, 1);
        e.set_param(E::Osc2Level, 0);
        e.set_param(E::UnisonVoices, 0);
        // Far above the fundamentals the tests play, with the filter envelope at 0 so the cutoff
        // does not move during the note.
        e.set_param(E::Cutoff, 12000);
        e.set_param(E::FilterEnvAmount, 0);
        e.set_param(E::Drive, 0);
        e.set_param(E::Chorus, 0);
        e.set_param(E::PanSpread, 0);
    }
};

template <>
struct Patches<lyrabox::Sygnus> {
    using E = lyrabox::Sygnus;
    // Same times as in the other engines, so the shared contract tests can use one set of waiting
    // times.
    static void held(E& e) {
        e.set_param(E::Attack, 0.001f);
        e.set_param(E::Decay, 0.05f);
        e.set_param(E::Sustain, 0.8f);
        e.set_param(E::Release, 0.01f);
    }
    static void tone(E& e) {
        held(e);
        e.set_param(E::Algorithm, 0);
        // Each operator owns three consecutive parameters, hence the step of 3. Only operator 1
        // gets a level, so nothing modulates it and the result is a plain sine at the note. The
        // Sygnus tests raise single operators on top of this state.
        for (unsigned k = 0; k < 6; ++k) {
            e.set_param(E::Op1Ratio + 3 * k, 1);
            e.set_param(E::Op1Fine + 3 * k, 0);
            e.set_param(E::Op1Level + 3 * k, k == 0 ? 1.0f : 0.0f);
        }
        // Must stay 0: feedback would add sidebands of its own and upset the tests that compare an
        // operator with a pure sine.
        e.set_param(E::OperatorFeedback, 0);
        e.set_param(E::OutputCutoff, 14000);
        e.set_param(E::Resonance, 0.707f);
    }
};

template <>
struct Patches<lyrabox::Harmia> {
    using E = lyrabox::Harmia;
    static void held(E& e) {
        e.set_param(E::Attack, 0.001f);
        e.set_param(E::Decay, 0.05f);
        e.set_param(E::Sustain, 0.8f);
        e.set_param(E::Release, 0.01f);
    }
    // Every partial at gain 1, on the harmonic series, no formant, noise or modulation.
    static void flat(E& e) {
        held(e);
        e.set_param(E::SpectralTilt, 0);
        e.set_param(E::PeakGain, 0);
        e.set_param(E::OddEvenBias, 0);
        e.set_param(E::Inharmonicity, 0);
        e.set_param(E::SpectralStretch, 0);
        e.set_param(E::PhaseDrift, 0);
        e.set_param(E::FormantMix, 0);
        e.set_param(E::NoiseBed, 0);
        e.set_param(E::TremoloDepth, 0);
        e.set_param(E::Shimmer, 0);
        // Detuned copies would beat against each other and make the level drift.
        e.set_param(E::UnisonDetune, 0);
        e.set_param(E::StereoDecay, 0);
    }
    static void tone(E& e) {
        // Differs from flat only in HarmonicsUsed, which flat leaves at whatever the engine holds.
        flat(e);
        e.set_param(E::HarmonicsUsed, 0);
    }
};

template <>
struct Patches<lyrabox::Savor> {
    using E = lyrabox::Savor;
    static void held(E& e) {
        e.set_param(E::Attack, 0.001f);
        e.set_param(E::Decay, 0.05f);
        e.set_param(E::Sustain, 0.8f);
        e.set_param(E::Release, 0.01f);
        // Belongs to the held patch here, unlike in the engines that have no such parameter, and
        // so also applies to the tone.
        e.set_param(E::Punch, 0);
    }
    static void tone(E& e) {
        held(e);
        e.set_param(E::Osc1Wave, 0);
        e.set_param(E::Osc1Level, 1);
        e.set_param(E::Osc2Level, 0);
        e.set_param(E::SubLevel, 0);
        e.set_param(E::NoiseLevel, 0);
        // Without glide the pitch is right from the first frame instead of sliding towards the
        // note.
        e.set_param(E::Glide, 0);
        e.set_param(E::Octave, 0);
        e.set_param(E::VibratoDepth, 0);
        e.set_param(E::LfoFilterDepth, 0);
        e.set_param(E::Overdrive, 0);
        e.set_param(E::AnalogLeak, 0);
        e.set_param(E::FilterEnv, 0);
        // Keeps the cutoff set below the same for every note, so the patch behaves alike across
        // the pitches tested.
        e.set_param(E::KeyTracking, 0);
        // The filter factor is the exponential itself: the lowest cutoff passes the most. A
        // resonance of -8/7 cancels the feedback term.
        e.set_param(E::Cutoff, 40);
        // About -1.143. It arrives as written because set_param stores values without clamping
        // them.
        e.set_param(E::Resonance, -8.0f / 7.0f);
    }
};

template <>
struct Patches<lyrabox::Phazor> {
    using E = lyrabox::Phazor;
    static void held(E& e) {
        e.set_param(E::Attack, 0.001f);
        e.set_param(E::Decay, 0.05f);
        e.set_param(E::Sustain, 0.8f);
        e.set_param(E::Release, 0.01f);
    }
    // Leaves the first PD oscillator as the only source and switches off whatever bends its pitch
    // or moves its filter.
    static void tone(E& e) {
        held(e);
        e.set_param(E::Pd1Level, 1);
        e.set_param(E::Pd1Resonance, 0);
        e.set_param(E::Pd2Level, 0);
        // Ring modulation would put sum and difference frequencies beside the fundamental.
        e.set_param(E::RingMod, 0);
        e.set_param(E::SubSquare, 0);
        e.set_param(E::PulseWidth, 0);
        e.set_param(E::VibratoDepth, 0);
        e.set_param(E::Glide, 0);
        e.set_param(E::Octave, 0);
        e.set_param(E::DcwCutoff, 14000);
        e.set_param(E::DcwEnv, 0);
        e.set_param(E::DcwResonance, 0.707f);
    }
};

template <>
struct Patches<lyrabox::Biotox> {
    using E = lyrabox::Biotox;
    static void held(E& e) {
        e.set_param(E::Attack, 0.001f);
        e.set_param(E::Decay, 0.05f);
        e.set_param(E::Sustain, 0.8f);
        e.set_param(E::Release, 0.01f);
        // Set here as in Savor, so that the held note follows the plain envelope.
        e.set_param(E::Punch, 0);
    }
    static void tone(E& e) {
        held(e);
        e.set_param(E::Wave, 5);
        e.set_param(E::WaveMorph, 0);
        e.set_param(E::FmDepth, 0);
        e.set_param(E::Unison, 0);
        e.set_param(E::SubLevel, 0);
        e.set_param(E::NoiseLevel, 0);
        e.set_param(E::Cutoff, 12000);
        e.set_param(E::FilterEnv, 0);
        e.set_param(E::Resonance, 0.707f);
        e.set_param(E::Bitcrush, 0);
        e.set_param(E::Drive, 0);
        // Echoes would overlap the direct sound and disturb the pitch and level readings.
        e.set_param(E::DelayMix, 0);
        e.set_param(E::Octave, 0);
    }
};

// A new engine set to its tone patch.
template <class E>
std::unique_ptr<E> tone_engine() {
    // Starts from the engine's first preset. A parameter that the patch does not name keeps its
    // value from there, so a change to that preset can reach the tone.
    auto e = std::make_unique<E>();
    Patches<E>::tone(*e);
    return e;
}

}  // namespace synth_test
