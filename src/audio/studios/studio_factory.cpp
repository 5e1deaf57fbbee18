/*
 * Maps a StudioKind to a newly built engine or to the static tables that describe it. The two
 * lookups are separate switches that share no state, so a kind's engine and its tables agree only
 * while both switches are edited together. Building an engine allocates and hands ownership to the
 * caller, while the table lookup only returns views of static arrays. A kind that matches no case
 * gets a silent engine from one and empty tables from the other.
 */
#include "audio/studios/studio_factory.h"

#include "audio/studios/silent_studio_engine.h"

// Each studio's engine header is included here when its engine exists.
#include "audio/studios/biotox.h"
#include "audio/studios/fluxa.h"
#include "audio/studios/harmia.h"
#include "audio/studios/keyforge.h"
#include "audio/studios/phazor.h"
#include "audio/studios/riffer.h"
#include "audio/studios/savor.h"
#include "audio/studios/sazra.h"
#include "audio/studios/slicebox.h"
#include "audio/studios/sygnus.h"
#include "audio/studios/waveloom.h"
#include "audio/studios/zororu.h"

namespace lyrabox {

namespace {

// Stands in when no case matches, so callers get an engine object and not a null pointer.
std::unique_ptr<StudioEngine> silent_engine() { return std::make_unique<SilentStudioEngine>(); }

}  // namespace

// One case per kind; an engine replaces the line under its own case.
std::unique_ptr<StudioEngine> new_studio_engine(StudioKind kind) {
  // There is no default label, so a compiler that checks enum switches can report an enumerator
  // left without a case.
  switch (kind) {
    case StudioKind::Fluxa:
      return std::make_unique<Fluxa>();

    case StudioKind::Sygnus:
      return std::make_unique<Sygnus>();

    case StudioKind::Harmia:
      return std::make_unique<Harmia>();

    case StudioKind::Savor:
      return std::make_unique<Savor>();

    case StudioKind::Phazor:
      return std::make_unique<Phazor>();

    case StudioKind::Biotox:
      return std::make_unique<Biotox>();

    case StudioKind::Zororu:
      return std::make_unique<Zororu>(false);

    // Same class as Zororu; only the constructor flag differs.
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
  // Reached only when no case returned, for example for a number cast to StudioKind that names no
  // enumerator.
  return silent_engine();
}

// One case per kind; an engine replaces the line under its own case.
StudioKindTables studio_kind_tables(StudioKind kind) {
  // The arrays convert to spans, so nothing is copied, and the views stay valid after the return
  // because the arrays are static.
  switch (kind) {
    case StudioKind::Fluxa:
      return {kFluxaParamSpecs, kFluxaPresets};

    case StudioKind::Sygnus:
      return {kSygnusParamSpecs, kSygnusPresets};

    case StudioKind::Harmia:
      return {kHarmiaParamSpecs, kHarmiaPresets};

    case StudioKind::Savor:
      return {kSavorParamSpecs, kSavorPresets};

    case StudioKind::Phazor:
      return {kPhazorParamSpecs, kPhazorPresets};

    case StudioKind::Biotox:
      return {kBiotoxParamSpecs, kBiotoxPresets};

    case StudioKind::Zororu:
      return {kZororuParamSpecs, kZororuPresets};

    // Same tables as Zororu, so a parameter or preset index means the same row for both kinds.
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
  // Both spans are empty here, so a loop over them does nothing, but indexing without a size check
  // would be out of range.
  return {};
}

}  // namespace lyrabox
