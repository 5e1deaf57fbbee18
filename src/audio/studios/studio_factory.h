// The studio engines by kind: the constructor of each kind's engine and its
// static parameter and preset tables. Zororu and ZororuExo share one table.
#pragma once

#include <memory>
#include <span>

#include "audio/studios/studio_engine.h"
#include "project/enums.h"

namespace lyrabox {

// The static tables of one kind.
struct StudioKindTables {
  std::span<const ParamSpec> params;
  std::span<const StudioPreset> presets;
};

// A new engine of `kind` in its default state. Call it off the audio thread.
std::unique_ptr<StudioEngine> new_studio_engine(StudioKind kind);

// The static tables of `kind`; safe from any thread.
StudioKindTables studio_kind_tables(StudioKind kind);

}  // namespace lyrabox
