// Stored frame records as they come from stores, job files, the clipboard and drops: one
// record, an older record, a frame set, or the frame list of a device store. What the
// sanitiser accepts must need no further repair, and must build the tone tables of a
// processing run; a frame list stored again must load with as many frames.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>

#include "core/resource_file.h"
#include "pipeline/chain_tables.h"
#include "pipeline/frame_list.h"
#include "pipeline/frame_sanitizer.h"
#include "pipeline/settings_sets.h"
#include "scratch_file.h"

namespace {

constexpr vq::FrameSanitizeContext kSource{.sourceWidth = 6.0, .sourceHeight = 4.0};

// With `deep`, also the gradation tables of a run (tens of milliseconds: so for single
// records only; a frame set holds the same records).
void UseAcceptedFrame(vq::FrameSettings& frame, bool deep) {
  if (vq::SanitizeFrameSettings(&frame, kSource)) std::abort();  // the first repair missed a value
  vq::FrameValidationContext validation;
  validation.sourceWidth = kSource.sourceWidth;
  validation.sourceHeight = kSource.sourceHeight;
  vq::ValidateFrame(&frame, validation);
  if (!deep) return;
  vq::ChainTables tables;
  (void)vq::BuildChainTables(&tables, frame, 3, true, 1.0, vq::ToneContext{});
  vq::FreeChainTables(&tables);
}

// The bytes as the first two records of a frame list in a device store.
void LoadFrameList(std::span<const std::uint8_t> bytes) {
  constexpr vq::FourCC kType = vq::MakeFourCC("FrmE");
  const vq::UniqueResourceFile store = vq::fuzz::OpenScratchStore("device.prf");
  const auto size = static_cast<std::uint32_t>(bytes.size());
  if (!vq::AddRecord(store.Get(), kType, vq::kFirstFrameRecordId, bytes.data(), size, "Frame") ||
      !vq::AddRecord(store.Get(), kType, vq::kFirstFrameRecordId + 1, bytes.data(), size,
                     "Frame")) {
    return;
  }
  vq::FrameValidationContext validation;
  validation.sourceWidth = kSource.sourceWidth;
  validation.sourceHeight = kSource.sourceHeight;
  const auto scanSettings = std::make_unique<vq::FrameSettings>();
  vq::FrameList list;
  if (!vq::LoadFrameList(store.Get(), kType, *scanSettings, "image.tif", validation, &list)) return;
  if (!vq::StoreFrameList(store.Get(), kType, list)) return;
  vq::FrameList again;
  (void)vq::LoadFrameList(store.Get(), kType, *scanSettings, "image.tif", validation, &again);
  if (again.CountFrames() != list.CountFrames()) std::abort();  // stored frames did not load back
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  auto frame = std::make_unique<vq::FrameSettings>();
  if (vq::AcceptStoredFrame(bytes, frame.get(), kSource)) UseAcceptedFrame(*frame, true);

  std::size_t consumed = 0;
  if (vq::UpgradeFrameRecord(bytes, kSource.descratchDefaults, frame.get(), &consumed) !=
      vq::UpgradeResult::Refused) {
    if (consumed > size) std::abort();
  }
  if (size == vq::kOldFrameRecordSize) (void)vq::ConvertOldFrameRecord(bytes, nullptr, frame.get());

  vq::FrameList frames;
  if (vq::ParseFrameSetData(bytes, &frames, kSource)) {
    for (vq::FrameSettings& f : frames) UseAcceptedFrame(f, false);
  }
  LoadFrameList(bytes);
  return 0;
}
