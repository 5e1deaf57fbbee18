#include "audio/studios/studio_factory.h"

#include "audio/studios/silent_studio_engine.h"

// Each studio's engine header is included here when its engine exists.
#include "audio/studios/keyforge.h"
#include "audio/studios/riffer.h"
#include "audio/studios/sazra.h"
#include "audio/studios/slicebox.h"
#include "audio/studios/waveloom.h"
#include "audio/studios/zororu.h"

namespace lyrabox {

namespace {

std::unique_ptr<StudioEngine> silent_engine() { return std::make_unique<SilentStudioEngine>(); }

}  // namespace

// One case per kind; an engine replaces the line under its own case.
std::unique_ptr<StudioEngine> new_studio_engine(StudioKind kind) {
  switch (kind) {
    case StudioKind::Fluxa:
      return silent_engine();

    case StudioKind::Sygnus:
      return silent_engine();

    case StudioKind::Harmia:
      return silent_engine();

    case StudioKind::Savor:
      return silent_engine();

    case StudioKind::Phazor:
      return silent_engine();

    case StudioKind::Biotox:
      return silent_engine();

    case StudioKind::Zororu:
      return std::make_unique<Zororu>(false);

    case StudioKind::ZororuExo:
      return std::make_unique<Zororu>(true);

    case StudioKind::Waveloom:
      return std::make_unique<Waveloom>();

    case StudioKind::KeyForge:
      return std::make_unique<KeyForge>();

    case StudioKind::Slicebox:
      return std::make_unique<Slicebox>();

    case StudioKind::Sazra:
      return std::make_unique<Sazra>();

    case StudioKind::Riffer:
      return std::make_unique<Riffer>();
  }
  return silent_engine();
}

// One case per kind; an engine replaces the line under its own case.
StudioKindTables studio_kind_tables(StudioKind kind) {
  switch (kind) {
    case StudioKind::Fluxa:
      return {};

    case StudioKind::Sygnus:
      return {};

    case StudioKind::Harmia:
      return {};

    case StudioKind::Savor:
      return {};

    case StudioKind::Phazor:
      return {};

    case StudioKind::Biotox:
      return {};

    case StudioKind::Zororu:
      return {kZororuParamSpecs, kZororuPresets};

    case StudioKind::ZororuExo:
      return {kZororuParamSpecs, kZororuPresets};

    case StudioKind::Waveloom:
      return {kWaveloomParamSpecs, kWaveloomPresets};

    case StudioKind::KeyForge:
      return {kKeyForgeParamSpecs, kKeyForgePresets};

    case StudioKind::Slicebox:
      return {kSliceboxParamSpecs, kSliceboxPresets};

    case StudioKind::Sazra:
      return {kSazraParamSpecs, kSazraPresets};

    case StudioKind::Riffer:
      return {kRifferParamSpecs, kRifferPresets};
  }
  return {};
}

}  // namespace lyrabox
