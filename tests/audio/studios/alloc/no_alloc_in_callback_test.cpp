// Counts heap allocations made on the calling thread while studio engines take notes and render.
#include <gtest/gtest.h>

#include "audio/studios/keyforge.h"
#include "audio/studios/studio_factory.h"
#include "common/alloc_counter.h"

using lyrabox::StudioKind;

// Three rounds per studio, each with another preset, run the note, pedal, parameter and render
// calls inside one counted region.
TEST(StudioCallbackAllocations, NotesParamsPresetsAndFramesAllocateNothing) {
    for (auto kind : {StudioKind::Zororu, StudioKind::ZororuExo, StudioKind::Waveloom, StudioKind::KeyForge,
                      StudioKind::Slicebox, StudioKind::Sazra, StudioKind::Riffer}) {
        SCOPED_TRACE(int(kind));
        auto e = lyrabox::new_studio_engine(kind);
        // Whatever the first frame sets up stays outside the count.
        e->render_frame(48000.0f);
        const auto counts = lyrabox::test::count_allocations([&] {
            for (int round = 0; round < 3; ++round) {
                e->set_sustain(true);
                // Notes 28 to 97 at velocities 20 to 112, released below while the pedal still
                // holds them.
                for (int n = 0; n < 24; ++n) e->note_on(std::uint8_t(28 + 3 * n), std::uint8_t(20 + 4 * n));
                for (int n = 0; n < 24; ++n) e->note_off(std::uint8_t(28 + 3 * n));
                for (int i = 0; i < 256; ++i) e->render_frame(48000.0f);
                e->set_sustain(false);
                // Writes back the value just read, so the setter runs without a new setting.
                e->set_param(1, e->params()[1]);
                e->set_param(0, e->params()[0]);
                for (int i = 0; i < 256; ++i) e->render_frame(44100.0f);
                e->all_notes_off();
                e->load_preset(std::size_t(round + 1));
                e->render_frame(48000.0f);
            }
        });
        EXPECT_EQ(counts.events(), 0u);
        // The cast is null for the other studios. KeyForge's pending renders finish here, outside
        // the count and before the engine is destroyed.
        if (auto* k = dynamic_cast<lyrabox::KeyForge*>(e.get())) k->wait_for_renders();
    }
}
