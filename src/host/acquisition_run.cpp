/*
 * Makes the acquisition object on first use and keeps it through an owning raw pointer in the
 * state block until it is freed.
 */
#include "host/acquisition_run.h"

#include <utility>

#include "host/plugin_state_block.h"
#include "pipeline/band_source.h"
#include "pipeline/chain_services.h"

namespace vq {

AcquisitionRun& Acquisition() {
  PluginStateBlock& state = PluginState();
  if (state.acquisition == nullptr) state.acquisition = new AcquisitionRun;
  return *state.acquisition;
}

AcquisitionRun* CurrentAcquisition() { return PluginState().acquisition; }

void FreeAcquisition() {
  PluginStateBlock& state = PluginState();
  if (state.acquisition == nullptr) return;
  SetFinalImageSource({});
  SetChainServices({});
  // The block's pointer is already null while the destructors run.
  delete std::exchange(state.acquisition, nullptr);
}

}  // namespace vq
