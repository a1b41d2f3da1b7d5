// Stored frame records as they come from stores, job files, the clipboard and drops: one
// record, an older record, or a frame set. What the sanitiser accepts must need no further
// repair, and must build the tone tables of a processing run.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>

#include "pipeline/chain_tables.h"
#include "pipeline/frame_list.h"
#include "pipeline/frame_sanitizer.h"
#include "pipeline/settings_sets.h"

namespace {

constexpr vq::FrameSanitizeContext kSource{.sourceWidth = 6.0, .sourceHeight = 4.0};

void UseAcceptedFrame(vq::FrameSettings& frame) {
  if (vq::SanitizeFrameSettings(&frame, kSource)) std::abort();  // the first repair missed a value
  vq::FrameValidationContext validation;
  validation.sourceWidth = kSource.sourceWidth;
  validation.sourceHeight = kSource.sourceHeight;
  vq::ValidateFrame(&frame, validation);
  for (const int planes : {1, 3}) {
    vq::ChainTables tables;
    (void)vq::BuildChainTables(&tables, frame, planes, planes == 3, 1.0, vq::ToneContext{});
    vq::FreeChainTables(&tables);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  auto frame = std::make_unique<vq::FrameSettings>();
  if (vq::AcceptStoredFrame(bytes, frame.get(), kSource)) UseAcceptedFrame(*frame);

  std::size_t consumed = 0;
  if (vq::UpgradeFrameRecord(bytes, kSource.descratchDefaults, frame.get(), &consumed) !=
      vq::UpgradeResult::Refused) {
    if (consumed > size) std::abort();
  }
  if (size == vq::kOldFrameRecordSize) (void)vq::ConvertOldFrameRecord(bytes, nullptr, frame.get());

  vq::FrameList frames;
  if (vq::ParseFrameSetData(bytes, &frames, kSource)) {
    for (vq::FrameSettings& f : frames) UseAcceptedFrame(f);
  }
  return 0;
}
