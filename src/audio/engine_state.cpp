/*
 * Builds the engine's state and its studio engines, and reports through the command channel
 * whether the receiving end exists. The constructor fills the sections for one sample rate, then
 * moves in the engines, gains and active flags from new_studio_engines.
 */
#include "audio/engine_state.h"

#include "audio/studios/studio_factory.h"

namespace lyrabox {

StudioBlock new_studio_engines() {
  StudioBlock block;
  for (StudioKind kind : kAllStudioKinds) {
    const auto k = static_cast<std::size_t>(kind);
    block.engines[k] = new_studio_engine(kind);
    block.engines[k]->start_workers();  // the running engines own the helper threads
    block.active[k] = true;
    switch (kind) {
      case StudioKind::Waveloom:
      case StudioKind::KeyForge:
      case StudioKind::Sazra:
        block.gains[k] = 0.8f;
        break;
      case StudioKind::Riffer:
        block.gains[k] = 0.7f;
        break;
      default:
        block.gains[k] = 0.9f;
        break;
    }
  }
  return block;
}

// The initialisers read the parameter rate, since the member sample_rate is declared after the
// sections and is set later.
EngineState::EngineState(float rate, std::size_t channel_count, std::shared_ptr<CommandChannel> channel,
                         std::shared_ptr<ScopeBuffer> scope_buffer)
    : commands(std::move(channel)),
      piano(rate),
      darbuka(rate),
      solar42(rate),
      clarinet(rate),
      flute(rate),
      reverb(new_reverb(rate)),
      global_fx{std::nullopt, new_effect_state(rate)},
      scope(std::move(scope_buffer)),
      resonator_coefficients(body_resonator_coefficients(rate)),
      sample_rate(rate),
      channels(channel_count == 0 ? 1 : channel_count) {
  StudioBlock studios = new_studio_engines();
  studio_engines = std::move(studios.engines);
  studio_gains = studios.gains;
  studio_active = studios.active;
  reverb_set_room(reverb, 0.75f);
  reverb.wet = 0.28f;
  // Raised last, when the state is complete; a null channel is allowed and skipped.
  if (commands) commands->set_receiver_alive(true);
}

EngineState::~EngineState() {
  // Cleared before the members are destroyed.
  if (commands) commands->set_receiver_alive(false);
}

}  // namespace lyrabox
