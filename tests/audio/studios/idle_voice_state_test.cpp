// A voice that is not sounding keeps its state untouched while the others sound, whether it has
// never played or stopped part way through a block (its filters' memories carry into its next
// note, so steps it took while silent would change how that note starts).
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "audio/studios/biotox.h"
#include "audio/studios/savor.h"
#include "audio/studios/zororu.h"

namespace lyrabox {
namespace {

struct Case {
    const char* name;
    std::function<std::unique_ptr<StudioEngine>()> make;
    unsigned release_param;  // set to its shortest so the first note stops within a few blocks
    // The bytes of voice i, and whether it sounds.
    std::function<std::vector<unsigned char>(const StudioEngine&, std::size_t)> bytes;
    std::function<bool(const StudioEngine&, std::size_t)> active;
};

template <class E>
Case make_case(const char* name, unsigned release_param, std::function<std::unique_ptr<E>()> make) {
    return {name, [make] { return std::unique_ptr<StudioEngine>(make()); }, release_param,
            [](const StudioEngine& e, std::size_t i) {
                const auto& v = static_cast<const E&>(e).voice(i);
                std::vector<unsigned char> b(sizeof v);
                std::memcpy(b.data(), &v, sizeof v);
                return b;
            },
            [](const StudioEngine& e, std::size_t i) { return static_cast<const E&>(e).voice(i).active; }};
}

TEST(IdleVoiceState, SilentVoicesKeepTheirStateWhileOthersSound) {
    const Case cases[] = {
            make_case<Zororu>("Zororu", Zororu::AmpRelease, [] { return std::make_unique<Zororu>(false); }),
            make_case<Zororu>("ZororuExo", Zororu::AmpRelease, [] { return std::make_unique<Zororu>(true); }),
            make_case<Biotox>("Biotox", Biotox::Release, [] { return std::make_unique<Biotox>(); }),
            make_case<Savor>("Savor", Savor::Release, [] { return std::make_unique<Savor>(); }),
    };
    static const std::size_t sizes[] = {64, 37, 1, 130, 64, 9};
    for (const Case& c : cases) {
        for (std::size_t preset = 0; preset < c.make()->preset_count(); ++preset) {
            SCOPED_TRACE(testing::Message() << c.name << " preset " << preset);
            auto e = c.make();
            e->load_preset(preset);
            const auto range = e->param_specs()[c.release_param];
            e->set_param(c.release_param, range.min);
            // Voices 0..4 sound; 5..7 never do.
            for (std::uint8_t n : {48, 60, 64, 67, 72}) e->note_on(n, 100);
            std::vector<std::vector<unsigned char>> never;
            for (std::size_t i = 5; i < 8; ++i) never.push_back(c.bytes(*e, i));
            float left[130], right[130];
            std::vector<unsigned char> stopped;
            bool others_sounded = false;
            for (int block = 0; block < 120; ++block) {
                if (block == 4) e->note_off(48);
                const std::size_t n = sizes[block % 6];
                for (std::size_t done = 0; done < n;) done += e->render_block(48000.0f, left + done, right + done, n - done);
                for (std::size_t k = 0; k < n; ++k) others_sounded = others_sounded || left[k] != 0.0f;
                if (!c.active(*e, 0)) {
                    if (stopped.empty()) stopped = c.bytes(*e, 0);
                    else ASSERT_EQ(stopped, c.bytes(*e, 0)) << "block " << block;
                }
            }
            EXPECT_FALSE(stopped.empty()) << "the released note never stopped";
            for (std::size_t i = 1; i < 5; ++i) EXPECT_TRUE(c.active(*e, i)) << "voice " << i;
            for (std::size_t i = 5; i < 8; ++i) EXPECT_EQ(never[i - 5], c.bytes(*e, i)) << "voice " << i;
            EXPECT_TRUE(others_sounded);
        }
    }
}

}  // namespace
}  // namespace lyrabox
