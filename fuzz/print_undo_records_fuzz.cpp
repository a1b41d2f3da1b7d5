// The print layout's undo records ('PDUR') over damaged bytes: the layout snapshot with its
// 34,968-byte item images and the page list's grid and guides, read alone and through a
// store whose record area is the input. What reads must write and read again to as many
// items and guides.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "print/layout_undo_record.h"
#include "print/layout_undo_store.h"
#include "scratch_file.h"

namespace {

void CheckSnapshot(std::span<const std::uint8_t> bytes) {
  const auto snapshot = vq::ReadLayoutSnapshot(bytes);
  if (!snapshot) return;
  (void)vq::CanUndoTo(*snapshot, snapshot->versionText);
  const auto written = vq::WriteLayoutSnapshot(*snapshot);
  if (!written) std::abort();  // it was read, so its items fit the record's count
  const auto again = vq::ReadLayoutSnapshot(*written);
  if (!again || again->items.size() != snapshot->items.size()) std::abort();
}

void CheckPageList(std::span<const std::uint8_t> bytes) {
  const auto pages = vq::ReadPageListSnapshot(bytes);
  if (!pages) return;
  const auto again = vq::ReadPageListSnapshot(vq::WritePageListSnapshot(*pages));
  if (!again || again->guides.size() != pages->guides.size()) std::abort();
}

void CheckStore(std::span<const std::uint8_t> bytes) {
  const vq::UniqueResourceFile store =
      vq::fuzz::OpenScratchStore("undo.prf", vq::fuzz::StoreFileOfInput(bytes));
  if (!store) return;
  const std::string version = "1.0";
  const auto restored = vq::RestoreLayoutSnapshot(store.Get(), version, nullptr);
  if (restored) {
    const vq::LayoutState state{restored->layout, restored->pages.value_or(vq::PageListSnapshot{})};
    (void)vq::SaveLayoutSnapshot(store.Get(), state, true);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  CheckSnapshot(bytes);
  CheckPageList(bytes);
  CheckStore(bytes);
  return 0;
}
