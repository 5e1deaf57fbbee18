// The synth studios' audio-thread operations neither allocate nor free: notes past the voice
// limit, sustain with many recorded note-offs, parameter changes, presets, all-notes-off and
// rendering. Global operator new and delete count while a flag is set on this thread.
#include <gtest/gtest.h>

#include <memory>

#include "audio/studios/biotox.h"
#include "audio/studios/fluxa.h"
#include "audio/studios/harmia.h"
#include "audio/studios/phazor.h"
#include "audio/studios/savor.h"
#include "audio/studios/sygnus.h"
#include "common/alloc_counter.h"

namespace lyrabox {
namespace {

TEST(SynthAllocationHooks, SeeAnAllocation) {
    const auto counts = test::count_allocations([] {
        auto* p = new int(3);
        delete p;
    });
    EXPECT_EQ(counts.events(), 2u);
}

template <class E>
class SynthAllocation : public ::testing::Test {};

using Engines = ::testing::Types<Fluxa, Sygnus, Harmia, Savor, Phazor, Biotox>;
TYPED_TEST_SUITE(SynthAllocation, Engines);

TYPED_TEST(SynthAllocation, AudioThreadOperationsNeitherAllocateNorFree) {
    auto e = std::make_unique<TypeParam>();  // built outside the counted region
    float sink = 0.0f;
    const auto counts = test::count_allocations([&] {
        for (std::size_t p = 0; p < e->preset_count(); ++p) {
            e->load_preset(p);
            e->set_param(0, 1.0f);
            e->set_sustain(true);
            for (int n = 0; n < 300; ++n) {  // past the voice limit and the pending list's size
                e->note_on(std::uint8_t(36 + n % 48), std::uint8_t(n % 128));
                e->note_off(std::uint8_t(36 + (n * 7) % 48));
                for (int i = 0; i < 8; ++i) sink += e->render_frame(48000.0f).left;
            }
            e->set_sustain(false);
            for (int i = 0; i < 256; ++i) sink += e->render_frame(44100.0f).right;
            sink += e->activity_level() + e->macro_knobs().view()[0].value;
            e->all_notes_off();
            sink += e->render_frame(48000.0f).left;
        }
    });
    EXPECT_EQ(counts.events(), 0u);
    EXPECT_TRUE(sink == sink);
}

}  // namespace
}  // namespace lyrabox
