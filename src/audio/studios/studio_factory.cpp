#include "audio/studios/studio_factory.h"

#include "audio/studios/silent_studio_engine.h"

// Each studio's engine header is included here when its engine exists.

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
      return silent_engine();

    case StudioKind::ZororuExo:
      return silent_engine();

    case StudioKind::Waveloom:
      return silent_engine();

    case StudioKind::KeyForge:
      return silent_engine();

    case StudioKind::Slicebox:
      return silent_engine();

    case StudioKind::Sazra:
      return silent_engine();

    case StudioKind::Riffer:
      return silent_engine();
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
      return {};

    case StudioKind::ZororuExo:
      return {};

    case StudioKind::Waveloom:
      return {};

    case StudioKind::KeyForge:
      return {};

    case StudioKind::Slicebox:
      return {};

    case StudioKind::Sazra:
      return {};

    case StudioKind::Riffer:
      return {};
  }
  return {};
}

}  // namespace lyrabox
