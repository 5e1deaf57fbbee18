// KeyForge: note renders, cache rules, damper, pitch at two rates, and the callback staying light.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <filesystem>

#include "audio/engine_state.h"
#include "audio/studios/keyforge.h"
#include "audio/studios/studio_factory.h"
#include "audio/studios/render_probe.h"
#include "common/signal_analysis.h"

using lyrabox::KeyForge;
using lyrabox::KeyForgeTone;

// The playing key is a separate value from the MIDI velocity: at this Dynamic Range velocity 127
// gives key 93. Cached renders are looked up by note and playing key, so a shift in this mapping
// changes both the timbre and which entries are shared.
TEST(KeyForge, GainAndPlayingKeyFollowVelocityAndRange) {
    KeyForge k;  // Dynamic Range 0.6
    k.note_on(60, 127);
    EXPECT_FLOAT_EQ(k.voice(0).gain, 1.316f);
    EXPECT_EQ(k.voice(0).key, 93);
    EXPECT_EQ(k.playing_key(1), 12);  // clamp at 0.1 -> floor(12.7)
}

TEST(KeyForge, NoteLengthsAndPartialCounts) {
    KeyForgeTone t;
    t.sustain_length = 1.0f;
    // The length is (2.2 - note / 127) x Sustain Length in seconds, floored to whole samples at
    // 44100 Hz. Note 69 gives 2.2 - 0.5433 = 1.6567 s, or 73060 samples.
    EXPECT_EQ(lyrabox::keyforge_note_length(t, 69), std::size_t(std::floor(44100.0 * (2.2 - 69.0 / 127.0))));
    EXPECT_NEAR(double(lyrabox::keyforge_note_length(t, 69)) / 44100.0, 1.66, 0.005);
    t.sustain_length = 2.0f;
    // Both ends of the clamp: note 0 asks for 2.2 x 2 = 4.4 s and is held to 3.5 s (154350
    // samples). Below, note 127 asks for 1.2 x 0.3 = 0.36 s and is raised to 0.8 s (35280
    // samples).
    EXPECT_EQ(lyrabox::keyforge_note_length(t, 0), 154350u);
    t.sustain_length = 0.3f;
    EXPECT_EQ(lyrabox::keyforge_note_length(t, 127), 35280u);

    t.brightness = 0.0f;
    // The count is floor(18 x (0.5 + m)) clamped to 4..26, where m is (0.9 x key / 127 + 0.55) x
    // Brightness. Zero Brightness makes m zero and leaves 9; full Brightness at key 127 gives
    // 35.1, held to 26.
    EXPECT_EQ(lyrabox::keyforge_partial_count(t, 40, 64), 9u);
    t.brightness = 1.0f;
    EXPECT_EQ(lyrabox::keyforge_partial_count(t, 40, 127), 26u);
    // 2093 Hz (note 96): the ninth partial passes 18522 Hz.
    EXPECT_EQ(lyrabox::keyforge_partial_count(t, 96, 127), 8u);
}

TEST(KeyForge, RenderIsNormalisedByLoudness) {
    KeyForgeTone t;
    std::vector<float> buf(lyrabox::kKeyForgeMaxLength);
    for (int key : {20, 127}) {
        const std::size_t n = lyrabox::render_keyforge_note(t, 60, std::uint8_t(key), buf.data(), buf.size());
        float peak = 0.0f;
        for (std::size_t i = 0; i < n; ++i) peak = std::max(peak, std::fabs(buf[i]));
        // The peak depends on the key alone, not on how the partials happen to add up: key 127
        // must reach 1.2 x 0.72 = 0.864 and key 20 about 0.439.
        EXPECT_NEAR(peak, (0.7f * key / 127.0f + 0.5f) * 0.72f, 1e-5f);
    }
}

// The cache makes a render in parts (side by side on its workers); the parts give exactly the
// samples of one whole render, for short and long notes alike.
TEST(KeyForge, ARenderMadeInPartsEqualsTheWholeRender) {
    for (bool workers : {false, true}) {
        // With no workers nothing runs in the background, so wait_idle must still leave the render
        // finished, as the ready check below demands.
        lyrabox::KeyForgeCache cache(workers ? 4 : 0);
        KeyForgeTone tone;
        // Full hammer noise makes this strict: the noise comes from a sequential generator, so a
        // part that took it up at the wrong draw would give different samples.
        tone.hammer_noise = 1.0f;
        // The three notes cover the length clamp: the 3.5 s ceiling, an unclamped note of about
        // 1.73 s, and the 0.8 s floor.
        const struct { std::uint8_t note, key; float sustain; } notes[] = {{0, 127, 2.0f}, {60, 64, 1.0f}, {127, 10, 0.3f}};
        for (const auto& n : notes) {
            tone.sustain_length = n.sustain;
            // A lookup takes only note and key, not the tone, so entries made with the previous
            // Sustain Length are dropped before the tone changes hands.
            cache.clear();
            const int slot = cache.acquire(n.note, n.key, tone);
            ASSERT_NE(slot, lyrabox::KeyForgeCache::none);
            cache.wait_idle();
            ASSERT_TRUE(cache.ready(slot));
            std::vector<float> whole(lyrabox::kKeyForgeMaxLength);
            const std::size_t length = lyrabox::render_keyforge_note(tone, n.note, n.key, whole.data(), whole.size());
            // Fatal on purpose: the comparison below reads this many samples from the cache's
            // buffer.
            ASSERT_EQ(cache.length(slot), length);
            EXPECT_TRUE(std::equal(whole.begin(), whole.begin() + long(length), cache.samples(slot)))
                << int(n.note) << (workers ? " with workers" : "");
        }
    }
}

// The note render against a sample-by-sample evaluation of the partial and hammer formulas.
TEST(KeyForge, RenderMatchesTheDirectFormula) {
    KeyForgeTone t;
    t.sustain_length = 0.4f;
    t.brightness = 0.9f;
    t.inharmonicity = 0.8f;
    t.hammer_noise = 0.7f;
    const std::uint8_t note = 64, key = 100;
    std::vector<float> got(lyrabox::kKeyForgeMaxLength);
    const std::size_t n = lyrabox::render_keyforge_note(t, note, key, got.data(), got.size());
    // Here the formula gives (2.2 - 0.504) x 0.4 = 0.68 s, so the note sits on the 0.8 s floor and
    // has 35280 samples.
    ASSERT_EQ(n, std::size_t(std::floor(44100.0 * std::clamp((2.2 - note / 127.0) * 0.4, 0.8, 3.5))));

    // The seed depends only on note and key (here 62528 + 3100 + 13 = 65641), so the same note
    // always renders the same phases and noise. The unsigned arithmetic wraps modulo 2^32, which
    // the generator relies on.
    std::uint32_t s = note * 977u + key * 31u + 13u;
    auto next = [&] {
        s = s * 1664525u + 1013904223u;
        // The top 16 bits are scaled to -1 up to just below 1.
        return double(s >> 16) / 32768.0 - 1.0;
    };
    const double w = std::exp2((note - 69.0) / 12.0), e = 1.0 + 0.0008 * t.string_stretch, tk = key / 127.0;
    const double m = (0.9 * tk + 0.55) * t.brightness, b = 0.00004 * t.inharmonicity;
    // With these settings m is about 1.133, so 18 x 1.633 = 29.4 is held to 26 partials.
    const int kmax = int(std::floor(std::clamp(18.0 * (0.5 + m), 4.0, 26.0)));
    std::vector<double> ref(n, 0.0);
    for (int k = 1; k <= kmax; ++k) {
        const double f = (1.0 + 0.002 * e * (k - 1)) * 440.0 * w * k * (1.0 + b * k * k);
        // The limit is tested before the phase is drawn. Partials above it use no random numbers,
        // and moving the test would shift each later draw, including the whole hammer noise.
        if (f > 18522.0) break;
        // A brighter tone lowers the exponent, so high partials are divided by less. Here it is
        // 1.1 - 1.2 x 0.133 = 0.94, a slope slightly gentler than 1 / k.
        const double level = std::pow(double(k), 1.1 + 1.2 * (1.0 - m));
        const double phi = M_PI * next();
        const double dl = t.decay_length;
        // Higher partials die sooner because k is in the denominator. With a decay length of 1,
        // for example, partial 1 gets 5.36 s, held to 4.5 s, while partial 26 gets about 1.46 s.
        const double tau = std::clamp(6.0 * dl / (0.06 * k * (dl + 1.0) + 1.0), 0.15, 4.5);
        for (std::size_t i = 0; i < n; ++i) {
            const double u = double(i) / 44100.0;
            // The first factor is zero at the first sample and rises with a 12 ms time constant,
            // so a partial starts without a click whatever its random phase.
            ref[i] += std::sin(2.0 * M_PI * f * u + phi) * (1.0 - std::exp(-u / 0.012)) * std::exp(-u / tau) / level;
        }
    }
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0, a = 0;
    // The hammer lasts 1323 samples, 30 ms at 44100 Hz. Its draws carry on from the generator
    // state the partial phases left, so this loop must come after theirs.
    for (std::size_t i = 0; i < 1323; ++i) {
        const double x = next();
        // The feed-forward weights sum to zero within rounding, so the filter blocks DC and acts
        // as a highpass on the noise.
        const double y = 0.91254264 * x - 1.8250853 * x1 + 0.91254264 * x2 + 1.8175625 * y1 - 0.8326081 * y2;
        x2 = x1, x1 = x, y2 = y1, y1 = y;
        // The gain uses a before it is updated. a runs 0, 1, 0.1, 0.91, ..., so the gain runs 1,
        // 0.5, 0.95, 0.545 and settles near 0.74.
        ref[i] += (1.0 - 0.5 * a) * (0.4 + tk) * 0.14 * t.hammer_noise * y;
        a = 1.0 - 0.9 * a;
    }
    // The peak is taken over partials and hammer together, since the scaling to the key's loudness
    // (about 0.757 here) applies to the finished sum.
    double peak = 0.0;
    for (double v : ref) peak = std::max(peak, std::fabs(v));
    double worst = 0.0;
    for (std::size_t i = 0; i < n; ++i)
        worst = std::max(worst, std::fabs(got[i] - ref[i] * (0.7 * tk + 0.5) * 0.72 / peak));
    EXPECT_LT(worst, 2e-5);
}

// A NaN Body Resonance (arriving with a Body Frequency change, before the filter is first made) is
// ignored, so a later good value and the notes after it still sound.
TEST(KeyForge, ANonFiniteBodyResonanceNeverSilencesTheEngine) {
    for (float bad : {std::nanf(""), INFINITY}) {
        KeyForge k;
        k.set_param(KeyForge::BodyFrequency, 200.0f);
        k.set_param(KeyForge::BodyResonance, bad);
        // These few frames make the body filter while the bad value is the latest one set.
        probe::render(k, 64, 48000.0f);
        k.set_param(KeyForge::BodyResonance, 0.35f);
        k.note_on(60, 100);
        k.wait_for_renders();
        const auto m = probe::mono(probe::render(k, 4800, 48000.0f));
        // If a NaN had reached the filter's memory the level would be NaN too, and a comparison
        // with NaN is false, so this also fails on that.
        EXPECT_GT(testkit::rms(m), 0.01) << bad;
    }
}

TEST(KeyForge, PitchHoldsAtBothRates) {
    for (float sr : {44100.0f, 48000.0f}) {
        for (int note : {57, 69}) {
            KeyForge k;
            // Inharmonicity, stretch, body and hall are taken out so that the strongest peak is
            // the plain first partial at 440 x 2^((note - 69) / 12).
            k.set_param(KeyForge::Inharmonicity, 0.0f);
            k.set_param(KeyForge::StringStretch, 0.0f);
            k.set_param(KeyForge::BodyResonance, 0.0f);
            k.set_param(KeyForge::HallSend, 0.0f);
            k.note_on(std::uint8_t(note), 100);
            k.wait_for_renders();
            const auto m = probe::mono(probe::render(k, std::size_t(0.6f * sr), sr));
            const double expect = 440.0 * std::exp2((note - 69) / 12.0);
            // The first 0.1 s is skipped to miss the attack. The search spans 10 % each way, so a
            // voice stepping one 44100 Hz sample per 48000 Hz frame, 8.8 % sharp, would be found
            // and rejected.
            const double f = testkit::spectrum(m, sr, std::size_t(0.1f * sr)).peak_hz(expect * 0.9, expect * 1.1);
            EXPECT_NEAR(f / expect, 1.0, 0.002) << sr << " " << note;
        }
    }
}

TEST(KeyForge, HeldNotePlaysToItsEndAndDamperFadesReleasedNotes) {
    for (float sr : {44100.0f, 48000.0f}) {
        KeyForge k;
        k.set_param(KeyForge::SustainLength, 0.3f);  // note 127: 0.8 s
        k.note_on(127, 100);
        k.wait_for_renders();
        // The two renders bracket the 0.8 s end: still active at 0.795 s, stopped by 0.805 s, in
        // output time at either rate.
        probe::render(k, std::size_t(0.795f * sr), sr);
        EXPECT_TRUE(k.voice(0).active);
        probe::render(k, std::size_t(0.01f * sr), sr);
        EXPECT_FALSE(k.voice(0).active) << sr;
    }
    // The damper falls (2 - Damper Feel) x 0.088 per second at any output rate (about 7.1 s to
    // silence with Damper Feel 0.4), only once the note is released.
    for (float sr : {44100.0f, 48000.0f}) {
        KeyForge k;
        k.set_param(KeyForge::DamperFeel, 0.0f);
        // Note 30 now lasts the full 3.5 s, well past the roughly 1.6 s rendered here, so the
        // voice cannot run out before the damper is read.
        k.set_param(KeyForge::SustainLength, 2.0f);
        k.note_on(30, 100);
        k.wait_for_renders();
        probe::render(k, std::size_t(0.5f * sr), sr);
        // Exact equality: a held note's damper must not have moved at all.
        EXPECT_EQ(k.voice(0).damper, 1.0f);
        const double before = testkit::rms(probe::mono(probe::render(k, 2000, sr)));
        k.note_off(30);
        EXPECT_TRUE(k.voice(0).released);
        probe::render(k, std::size_t(sr), sr);
        // Damper Feel 0 gives 2 x 0.088 = 0.176 per second, so one second after the release 0.824
        // is left.
        EXPECT_NEAR(k.voice(0).damper, 1.0f - 0.176f, 2e-3f) << sr;
        const double after = testkit::rms(probe::mono(probe::render(k, 2000, sr)));
        EXPECT_LT(after, before);
    }
}

TEST(KeyForge, SeventeenthEntryEvictsTheFirstCreatedThatNoVoicePlays) {
    KeyForge k;
    for (int n = 0; n < 16; ++n) {
        k.note_on(std::uint8_t(40 + n), 100);
        // Releasing the voices leaves these entries without a player, so each of them may be
        // evicted.
        k.all_notes_off();
    }
    k.wait_for_renders();
    EXPECT_EQ(k.cache().entry_count(), 16u);
    const std::uint8_t key = k.playing_key(100);
    EXPECT_NE(k.cache().find(40, key), lyrabox::KeyForgeCache::none);
    // The cache is full at 16, so this note needs a place: note 40, created first, goes and note
    // 41 stays.
    k.note_on(70, 100);
    EXPECT_EQ(k.cache().entry_count(), 16u);
    EXPECT_EQ(k.cache().find(40, key), lyrabox::KeyForgeCache::none);
    EXPECT_NE(k.cache().find(41, key), lyrabox::KeyForgeCache::none);
}

TEST(KeyForge, ACachedRenderAVoicePlaysIsNeverEvicted) {
    KeyForge k;
    k.note_on(40, 100);  // the oldest entry, and it keeps sounding
    k.wait_for_renders();
    for (int n = 1; n < 30; ++n) {
        k.note_on(std::uint8_t(40 + n), 100);
        k.wait_for_renders();
        probe::render(k, 10, 48000.0f);
    }
    // Thirty notes through ten voices: note 40's voice was stolen only if it was the oldest.
    const std::uint8_t key = k.playing_key(100);
    bool sounding = false;
    for (std::size_t i = 0; i < KeyForge::voice_count; ++i) sounding |= k.voice(i).active && k.voice(i).note == 40;
    if (sounding) {
        EXPECT_NE(k.cache().find(40, key), lyrabox::KeyForgeCache::none);
    }

    // At the cache itself: the oldest entry is in use, so the second oldest goes instead.
    lyrabox::KeyForgeCache cache(1);
    const KeyForgeTone tone;
    const int first = cache.acquire(20, 64, tone);
    // Marks the entry as being played, which shields it from eviction until the matching
    // remove_user.
    cache.add_user(first);
    // Notes 21 to 35 fill the cache to 16, so the next acquire has to evict.
    for (int n = 1; n < 16; ++n) cache.acquire(std::uint8_t(20 + n), 64, tone);
    cache.wait_idle();
    cache.acquire(60, 64, tone);
    EXPECT_EQ(cache.find(20, 64), first);
    EXPECT_TRUE(cache.ready(first));
    EXPECT_EQ(cache.find(21, 64), lyrabox::KeyForgeCache::none);
    EXPECT_EQ(cache.entry_count(), 16u);
    cache.remove_user(first);
    cache.wait_idle();
    EXPECT_LE(k.cache().entry_count(), 16u);
    // The rule for the engine as a whole: whichever voices were stolen, each one still active
    // finds its own note and key in the cache.
    for (std::size_t i = 0; i < KeyForge::voice_count; ++i) {
        const auto& v = k.voice(i);
        if (v.active) {
            EXPECT_NE(k.cache().find(v.note, v.key), lyrabox::KeyForgeCache::none) << int(v.note);
        }
    }

    // A tone change retires the cache, but the sounding voices play on from their renders.
    KeyForge t;
    t.note_on(60, 100);
    t.wait_for_renders();
    probe::render(t, 2000, 48000.0f);
    t.set_param(KeyForge::MasterTune, 0.5f);
    // The count drops at once while the voice keeps sounding, so its samples must outlive their
    // cache entry.
    EXPECT_EQ(t.cache().entry_count(), 0u);
    EXPECT_TRUE(t.voice(0).active);
    EXPECT_GT(testkit::rms(probe::mono(probe::render(t, 2000, 48000.0f))), 1e-3);
}

TEST(KeyForge, BodyAndHallKeepTheCacheToneParametersClearIt) {
    KeyForge k;
    k.note_on(60, 100);
    k.all_notes_off();
    k.wait_for_renders();
    k.set_param(KeyForge::BodyFrequency, 250.0f);
    k.set_param(KeyForge::HallSend, 0.9f);
    k.set_param(KeyForge::DamperFeel, 0.1f);
    EXPECT_EQ(k.cache().entry_count(), 1u);
    for (auto p : {KeyForge::Brightness, KeyForge::HammerNoise, KeyForge::Inharmonicity, KeyForge::DecayLength,
                   KeyForge::StringStretch, KeyForge::MasterTune, KeyForge::SustainLength}) {
        k.note_on(60, 100);
        k.all_notes_off();
        EXPECT_EQ(k.cache().entry_count(), 1u);
        // The value written is the one already set: writing a tone parameter clears the cache even
        // when nothing changes. The note is played again each time round because the previous
        // write emptied it.
        k.set_param(p, k.params()[p]);
        EXPECT_EQ(k.cache().entry_count(), 0u) << p;
    }
    k.note_on(60, 100);
    k.load_preset(1);
    EXPECT_EQ(k.cache().entry_count(), 0u);
}

TEST(KeyForge, ManyNoteOnsInOneBufferLeaveTheCallbackLight) {
    KeyForge k;
    // Any first-frame set-up is paid here, before the clock starts.
    k.render_frame(48000.0f);
    // CPU time of this thread only: the renders run on the workers, and the machine may be busy.
    auto cpu_ms = [] {
        timespec ts;
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) * 1e-6;
    };
    const double t0 = cpu_ms();
    // 24 notes exceed both the ten voices and the 16 cache entries, so voice stealing and eviction
    // are part of the measured time.
    for (int n = 0; n < 24; ++n) k.note_on(std::uint8_t(30 + 2 * n), std::uint8_t(40 + 3 * n));
    for (int i = 0; i < 256; ++i) k.render_frame(48000.0f);
    const double ms = cpu_ms() - t0;
#ifndef LYRABOX_SANITIZE
    // One whole-note render alone takes milliseconds; the buffer is 5.3 ms long.
    EXPECT_LT(ms, 1.5);
#else
    (void)ms;
#endif
    k.wait_for_renders();
    EXPECT_EQ(k.cache().entry_count(), 16u);
    EXPECT_GT(testkit::rms(probe::mono(probe::render(k, 4800, 48000.0f))), 1e-3);
}

namespace {
std::size_t thread_count() {
    std::size_t n = 0;
    // Linux lists one directory here for each thread of the process.
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) n += entry.is_directory() ? 1 : 0;
    return n;
}
}  // namespace

// Only the running engine's KeyForge owns render threads; a short-lived engine (the studio panel's
// default engine) starts none and still renders what it is asked for when waited on.
TEST(KeyForge, OnlyTheRunningEnginesInstanceOwnsRenderThreads) {
    const std::size_t before = thread_count();
    {
        auto e = lyrabox::new_studio_engine(lyrabox::StudioKind::KeyForge);
        e->note_on(60, 100);
        EXPECT_EQ(thread_count(), before);
        // No thread was started for the note, so the waiting render has to be completed by this
        // call.
        e->finish_pending_work();
        EXPECT_GT(testkit::rms(probe::mono(probe::render(*e, 4800, 48000.0f))), 1e-3);
    }
    {
        lyrabox::StudioBlock running = lyrabox::new_studio_engines();
        // Four threads for the whole set of engines: the KeyForge workers and nothing from the
        // others.
        EXPECT_EQ(thread_count(), before + 4);
    }
    // Destroying the engines must also end their threads before it returns.
    EXPECT_EQ(thread_count(), before);
}
