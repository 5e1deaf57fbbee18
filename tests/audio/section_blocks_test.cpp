// The clarinet, the flute and the Solar 42 render a block of frames with their voices (or
// oscillators) side by side: over a few seconds of a busy passage (every voice, notes stolen and
// released, register, bend and blast changes, every style; every unit, switch and preset), the
// blocks give exactly the samples of the one-frame path.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <type_traits>
#include <vector>

#include "audio/clarinet_model.h"
#include "audio/flute_model.h"
#include "audio/solar42_model.h"

namespace {

constexpr float kRate = 48000.0f;
constexpr std::size_t kSeconds = 3;

// One event of the passage, at a frame that is a multiple of 64 so both renders see it at once.
template <class Model>
struct Event {
    std::size_t frame;
    std::function<void(Model&)> apply;
};

// The Solar 42 adds a stereo frame; the mono passage below compares both sides interleaved.
struct Solar42Mono {
    lyrabox::Solar42Model model{kRate};
    bool right = false;
    float pending = 0.0f;
    float render_frame() {
        if (right) {
            right = false;
            return pending;
        }
        float l = 0.0f, r = 0.0f;
        model.render_frame(l, r);
        pending = r;
        right = true;
        return l;
    }
    void render_block(float* out, std::size_t n) {
        // n counts samples, two per frame; the passage asks for whole frames.
        float l[64] = {}, r[64] = {};
        model.render_block(l, r, n / 2);
        for (std::size_t i = 0; i < n / 2; ++i) out[2 * i] = l[i], out[2 * i + 1] = r[i];
    }
};

// Renders the passage frame by frame and in blocks whose sizes cycle through odd lengths (each
// 64-frame span cut into 1 + 7 + 56 or taken whole), and returns the first frame that differs.
template <class Model>
std::size_t first_difference(Model& by_frame, Model& by_block, const std::vector<Event<Model>>& events) {
    const std::size_t total = kSeconds * std::size_t(kRate);
    std::vector<float> a(total), b(total);
    std::size_t next = 0;
    for (std::size_t start = 0; start < total; start += 64) {
        for (; next < events.size() && events[next].frame <= start; ++next) {
            events[next].apply(by_frame);
            events[next].apply(by_block);
        }
        for (std::size_t i = start; i < start + 64; ++i) a[i] = by_frame.render_frame();
        if constexpr (std::is_same_v<Model, Solar42Mono>) {
            by_block.render_block(&b[start], 2);
            by_block.render_block(&b[start + 2], 14);
            by_block.render_block(&b[start + 16], 48);
        } else if ((start / 64) % 3 == 0) {
            by_block.render_block(&b[start], 1);
            by_block.render_block(&b[start + 1], 7);
            by_block.render_block(&b[start + 8], 56);
        } else {
            by_block.render_block(&b[start], 64);
        }
    }
    for (std::size_t i = 0; i < total; ++i)
        if (!(a[i] == b[i])) return i;  // NaN never equals: it would count as a difference
    return total;
}

constexpr std::size_t at(double seconds) { return std::size_t(seconds * kRate) / 64 * 64; }

TEST(SectionBlocks, ClarinetBlocksGiveTheSamplesOfItsFrames) {
    using lyrabox::ClarinetModel;
    for (std::uint8_t style = 0; style < 4; ++style) {
        SCOPED_TRACE(testing::Message() << "style " << int(style));
        std::vector<Event<ClarinetModel>> events = {
            {0, [style](ClarinetModel& m) {
                 m.set_style(style);
                 m.set_instrument(std::uint8_t(2 + style * 2));
                 m.breath(0.9f, true);
                 for (int k = 0; k < 8; ++k) m.note_on(std::uint8_t(46 + 4 * k), std::uint8_t(50 + 10 * k));
             }},
            {at(0.4), [](ClarinetModel& m) { m.note_on(80, 110); }},  // steals the oldest voice
            {at(0.7), [](ClarinetModel& m) { m.register_key(true); }},
            {at(1.0), [](ClarinetModel& m) { m.pitch_bend(0.6f); }},
            {at(1.2), [](ClarinetModel& m) { m.set_nasal_formant(4.0f); }},
            {at(1.4), [](ClarinetModel& m) {
                 for (int k = 0; k < 8; k += 2) m.note_off(std::uint8_t(46 + 4 * k));
             }},
            {at(1.6), [](ClarinetModel& m) { m.set_key_system(1); }},
            {at(2.0), [](ClarinetModel& m) { m.breath(0.3f, false); }},
            {at(2.2), [](ClarinetModel& m) { m.note_on(60, 90); }},
        };
        ClarinetModel by_frame(kRate), by_block(kRate);
        EXPECT_EQ(first_difference(by_frame, by_block, events), kSeconds * std::size_t(kRate));
    }
}

TEST(SectionBlocks, FluteBlocksGiveTheSamplesOfItsFrames) {
    using lyrabox::FluteModel;
    struct Case {
        std::uint8_t style, type, material;
        bool flutter;
    };
    // Every style, the pan flute's boost, the ocarina's body, the membrane's buzz and flutter.
    const Case cases[] = {{0, 2, 0, false}, {1, lyrabox::kFlutePanFlute, lyrabox::kFluteDimoMembrane, true},
                          {2, 12, 3, false}, {3, 15, 4, false}, {4, 14, 1, false},
                          {5, lyrabox::kFluteOcarina, 2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "style " << int(c.style) << " type " << int(c.type));
        std::vector<Event<FluteModel>> events = {
            {0, [c](FluteModel& m) {
                 m.set_style(c.style);
                 m.set_type(c.type);
                 m.set_material(c.material);
                 m.flutter_tongue(c.flutter);
                 for (int k = 0; k < 8; ++k) m.note_on(std::uint8_t(58 + 3 * k), std::uint8_t(50 + 10 * k));
             }},
            {at(0.3), [](FluteModel& m) { m.note_on(84, 110); }},  // steals the oldest voice
            {at(0.6), [](FluteModel& m) { m.overblow(true); }},
            {at(0.9), [](FluteModel& m) { m.wind_blast(); }},
            {at(1.1), [](FluteModel& m) { m.set_jet(0.01f, 0.4f); }},
            {at(1.3), [](FluteModel& m) { m.set_embouchure_resonance(2.0f); }},
            {at(1.5), [](FluteModel& m) {
                 for (int k = 0; k < 8; k += 2) m.note_off(std::uint8_t(58 + 3 * k));
             }},
            {at(1.8), [](FluteModel& m) { m.overblow(false); }},
            {at(2.0), [](FluteModel& m) { m.air_stream(0.5f, true); }},
            {at(2.3), [](FluteModel& m) { m.note_on(67, 90); }},
        };
        FluteModel by_frame(kRate), by_block(kRate);
        EXPECT_EQ(first_difference(by_frame, by_block, events), kSeconds * std::size_t(kRate));
    }
}

TEST(SectionBlocks, Solar42BlocksGiveTheSamplesOfItsFrames) {
    for (std::uint8_t preset = 0; preset < lyrabox::kSolar42PresetCount; ++preset) {
        SCOPED_TRACE(testing::Message() << "preset " << int(preset));
        std::vector<Event<Solar42Mono>> events = {
            {0, [preset](Solar42Mono& m) {
                 m.model.load_preset(preset);
                 for (std::size_t u = 0; u < lyrabox::kSolar42UnitCount; ++u) m.model.toggle_latch(u);
                 m.model.note_on(57, 100);
             }},
            {at(0.5), [](Solar42Mono& m) { m.model.set_switches(1, 0, 1); }},  // unit 0 moves unit 2's pitch
            {at(0.8), [](Solar42Mono& m) { m.model.set_joystick(0.7f, -0.4f); }},
            {at(1.0), [](Solar42Mono& m) { m.model.toggle_latch(1); }},  // a unit falls silent
            {at(1.3), [](Solar42Mono& m) { m.model.plate_on(5, 0.8f); }},
            {at(1.6), [](Solar42Mono& m) { m.model.set_switches(0, 1, 0); }},
            {at(2.0), [](Solar42Mono& m) { m.model.all_notes_off(); }},
        };
        Solar42Mono by_frame, by_block;
        EXPECT_EQ(first_difference(by_frame, by_block, events), kSeconds * std::size_t(kRate));
    }
}

// Each sound unit in turn gated on and off and falling silent, with the filters unlinked in each
// pair of modes: the block's unit envelopes, bank sums and filter pair stay those of the frames.
TEST(SectionBlocks, Solar42UnitsAndFiltersGiveTheSamplesOfItsFrames) {
    struct Case {
        std::size_t unit;
        std::size_t left_mode, right_mode;
        std::uint8_t cartridge;
    };
    const Case cases[] = {{0, 0, 1, 0}, {1, 1, 2, 1}, {2, 2, 0, 2}, {3, 1, 1, 3}, {4, 2, 2, 4}, {5, 0, 2, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "unit " << c.unit << ", modes " << c.left_mode << "/" << c.right_mode);
        std::vector<Event<Solar42Mono>> events = {
            {0, [c](Solar42Mono& m) {
                 m.model.effects.cartridge = c.cartridge;
                 m.model.filters_linked = false;
                 m.model.set_filters(c.left_mode, c.right_mode);
                 for (std::size_t u = 0; u < lyrabox::kSolar42UnitCount; ++u)
                     if (u != c.unit) m.model.toggle_latch(u);
                 m.model.note_on(50, 90);
             }},
            {at(0.2), [c](Solar42Mono& m) { m.model.gate_on(c.unit); }},
            {at(0.7), [c](Solar42Mono& m) { m.model.gate_off(c.unit); }},
            {at(0.9), [](Solar42Mono& m) { m.model.plate_on(3, 0.6f); }},
            {at(1.1), [c](Solar42Mono& m) { m.model.toggle_latch((c.unit + 1) % lyrabox::kSolar42UnitCount); }},
            {at(1.4), [](Solar42Mono& m) { m.model.set_joystick(-0.8f, 0.9f); }},
            {at(1.8), [](Solar42Mono& m) { m.model.plate_off(3); }},
            {at(2.2), [c](Solar42Mono& m) { m.model.gate_on(c.unit); }},
        };
        Solar42Mono by_frame, by_block;
        EXPECT_EQ(first_difference(by_frame, by_block, events), kSeconds * std::size_t(kRate));
    }
}

// Blocks longer than the model's inner chunks, and oscillators whose drift angle wraps inside a
// block (in some banks, in all, or while a bank fades out): the frames' samples still.
TEST(SectionBlocks, Solar42LongBlocksAndDriftWrapsGiveTheSamplesOfItsFrames) {
    struct Case {
        std::size_t block;     // frames a block
        std::size_t wrap_at;   // frames until the first wrapped oscillator's angle wraps
        bool every_bank;       // one oscillator in each bank wraps, else only in bank 1
        bool fade;             // bank 3 unlatched: it falls silent during the passage
    };
    const Case cases[] = {{1000, 700, true, false}, {65, 130, false, true}, {200, 3, true, true},
                          {137, 2500, false, false}, {1, 40, true, false}, {64, 64, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "blocks of " << c.block << ", wrap at " << c.wrap_at);
        lyrabox::Solar42Model by_frame(kRate), by_block(kRate);
        for (lyrabox::Solar42Model* m : {&by_frame, &by_block}) {
            for (std::size_t u = 0; u < lyrabox::kSolar42UnitCount; ++u) m->toggle_latch(u);
            m->note_on(62, 100);
            m->banks[3].release = 0.01f;  // silent within a tenth of a second once let go
            for (std::size_t b = 0; b < lyrabox::kSolar42BankCount; ++b) {
                if (!c.every_bank && b != 1) continue;
                // Oscillator b of bank b: its angle reaches a turn after wrap_at steps (and b more).
                lyrabox::Solar42DriftOsc& o = m->banks[b].oscs[b];
                o.drift_angle = 6.28318530717958647692f - float(c.wrap_at + b) * o.angle_step;
                o.resync();
            }
        }
        const std::size_t total = std::size_t(kRate) / 2;
        std::vector<float> al(total, 0.0f), ar(total, 0.0f), bl(total, 0.0f), br(total, 0.0f);
        for (std::size_t start = 0; start < total; start += c.block) {
            const std::size_t n = std::min(c.block, total - start);
            if (c.fade && start <= total / 4 && total / 4 < start + n)
                for (lyrabox::Solar42Model* m : {&by_frame, &by_block}) m->toggle_latch(3);
            for (std::size_t i = start; i < start + n; ++i) by_frame.render_frame(al[i], ar[i]);
            by_block.render_block(&bl[start], &br[start], n);
        }
        std::size_t first = total;
        for (std::size_t i = 0; i < total && first == total; ++i)
            if (!(al[i] == bl[i] && ar[i] == br[i])) first = i;
        EXPECT_EQ(first, total);
        for (std::size_t b = 0; b < lyrabox::kSolar42BankCount; ++b)
            for (std::size_t k = 0; k < 5; ++k) {
                EXPECT_EQ(by_frame.banks[b].oscs[k].drift_angle, by_block.banks[b].oscs[k].drift_angle);
                EXPECT_EQ(by_frame.banks[b].oscs[k].s1, by_block.banks[b].oscs[k].s1);
            }
    }
}

}  // namespace
