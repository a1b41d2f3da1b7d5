// The retouching records over damaged bytes: stored regions, the cloning strokes ('PCLF') and
// the cloning work file's head. What unpacks must pack again and unpack to the same counts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "retouch/clone_strokes.h"
#include "retouch/clone_work_file.h"
#include "retouch/region_record.h"

namespace {

void CheckRegion(std::span<const std::uint8_t> bytes) {
  const auto stored = vq::DecodeRegionRecord(bytes);
  if (!stored) return;
  const auto again =
      vq::DecodeRegionRecord(vq::EncodeRegionRecord(stored->region, stored->reference));
  if (!again) std::abort();
}

void CheckStrokes(std::span<const std::uint8_t> bytes) {
  const auto list = vq::UnpackCloneStrokes(bytes);
  if (!list) return;
  const auto again = vq::UnpackCloneStrokes(vq::PackCloneStrokes(*list));
  if (!again || again->strokes.size() != list->strokes.size()) std::abort();
  vq::CloneStrokeList moved = *list;
  vq::MoveCloneStrokesToArea(moved, {0.5, 0.25, 4.0, 6.0});
}

void CheckWorkFile(std::span<const std::uint8_t> bytes) {
  const auto head = vq::ReadCloneWorkFileHead(bytes);
  if (!head) return;
  (void)vq::CloneWorkFileShows(*head, bytes.size(), head->picture);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  CheckRegion(bytes);
  CheckStrokes(bytes);
  CheckWorkFile(bytes);
  return 0;
}
