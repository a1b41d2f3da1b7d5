#include "jobs/job_clipboard.h"

#include <algorithm>

#include "core/win32_handles.h"

namespace vq {

namespace {

// The clipboard held open for the duration of a scope.
class OpenedClipboard {
 public:
  explicit OpenedClipboard(HWND owner) : open_(OpenClipboard(owner) != FALSE) {}
  OpenedClipboard(const OpenedClipboard&) = delete;
  OpenedClipboard& operator=(const OpenedClipboard&) = delete;
  ~OpenedClipboard() {
    if (open_) CloseClipboard();
  }
  explicit operator bool() const { return open_; }

 private:
  bool open_;
};

}  // namespace

bool PutJobClipboard(HWND owner, std::span<const std::uint8_t> block) {
  UniqueGlobal copy(GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, block.size()));
  if (!copy) return false;
  {
    const UniqueGlobalLock to = LockGlobal(copy.Get());
    if (!to) return false;
    std::ranges::copy(block, static_cast<std::uint8_t*>(to.Get().bytes));
  }
  const OpenedClipboard clipboard(owner);
  if (!clipboard || !EmptyClipboard()) return false;
  // The clipboard owns the block once it has taken it.
  if (SetClipboardData(kJobClipboardFormat, copy.Get()) == nullptr) return false;
  static_cast<void>(copy.Release());
  return true;
}

std::vector<std::uint8_t> TakeJobClipboard(HWND owner) {
  if (!IsClipboardFormatAvailable(kJobClipboardFormat)) return {};
  const OpenedClipboard clipboard(owner);
  if (!clipboard) return {};
  const HGLOBAL data = GetClipboardData(kJobClipboardFormat);
  if (data == nullptr) return {};
  const UniqueGlobalLock from = LockGlobal(data);
  if (!from) return {};
  const auto* bytes = static_cast<const std::uint8_t*>(from.Get().bytes);
  return {bytes, bytes + GlobalSize(data)};
}

}  // namespace vq
