/*
 * Keeps the application's services for the runs and derives the grey conversion from them.
 * SetChainServices replaces the table, and the other functions read it at each call, so a change
 * takes effect with the next one.
 */
#include "pipeline/chain_services.h"

#include <memory>

namespace vq {
namespace {

// The record holds plain pointers and owns only the adapter around the grey layer; the services
// themselves must outlive their stay here.
struct ChainServiceState {
  ChainServices services;
  std::unique_ptr<GreyLayerServices> greyServices;
};

// The services table the shell installs at the application's start: one per process, like
// the toolkit's services tables.
ChainServiceState& State() {
  static ChainServiceState state;
  return state;
}

}  // namespace

// The adapter is rebuilt on every call, even for the same layer, so a pointer taken earlier from
// ChainGreyServices must not be used afterwards.
void SetChainServices(const ChainServices& services) {
  ChainServiceState& state = State();
  state.services = services;
  state.greyServices =
      services.grey != nullptr ? std::make_unique<GreyLayerServices>(services.grey) : nullptr;
}

const ChainServices& CurrentChainServices() { return State().services; }

// The result points into the correction state itself and follows its lifetime.
const SectorRecordSet* NegativeSectorSet(bool negativeOriginal) {
  const ColourCorrectionState* correction = State().services.correction;
  return negativeOriginal && correction != nullptr ? &correction->defaultSectorSet : nullptr;
}

GreyConversionSettings GreyConversionOf(const GreyConversionLayer* layer) {
  GreyConversionSettings settings;
  if (layer == nullptr || !layer->IsActive()) return settings;
  const GreyLightnessDefaults& stored = layer->Settings();
  settings.on = true;
  // The stored version number selects the kind of conversion by a plain cast, so the two
  // numberings must stay in step.
  settings.kind = static_cast<GreyConversionKind>(stored.version);
  settings.weightRed = stored.redWeight;
  settings.weightGreen = stored.greenWeight;
  settings.weightBlue = stored.blueWeight;
  return settings;
}

GreyConversionSettings ChainGreySettings() { return GreyConversionOf(State().services.grey); }

GreyMatrixServices* ChainGreyServices() { return State().greyServices.get(); }

int ChainGreyFromRgb8(int red, int green, int blue) {
  return GreyFromRgb8(static_cast<std::uint8_t>(red), static_cast<std::uint8_t>(green),
                      static_cast<std::uint8_t>(blue), ChainGreySettings(), ChainGreyServices());
}

}  // namespace vq
