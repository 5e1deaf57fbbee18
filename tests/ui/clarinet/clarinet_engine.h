// The clarinet commands an editor sent, played into a real offline engine, so tests can ask what
// the engine then does.
#pragma once

#include <vector>

#include "audio/apply_command.h"
#include "audio/render.h"

namespace clarinettest {

struct Engine {
    lyrabox::OfflineEngine e = lyrabox::make_offline_engine(44100.0f);
    void apply(const std::vector<lyrabox::AudioCommand>& sent) {
        for (const lyrabox::AudioCommand& c : sent) lyrabox::apply_command(*e.state, c);
    }
    const lyrabox::ClarinetSettings& settings() const { return e.state->clarinet.settings(); }
    const lyrabox::ClarinetModel& model() const { return e.state->clarinet; }
};

}  // namespace clarinettest
