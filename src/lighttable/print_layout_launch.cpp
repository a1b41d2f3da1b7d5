// The installed opener of the print layout and the notices of changed files posted to it.
#include "lighttable/print_layout_launch.h"

#include <memory>
#include <mutex>
#include <set>
#include <utility>

namespace vq {

namespace {

inline constexpr WPARAM kFileChangedCommand = 0xfff7;

struct Installed {
  PrintLayoutOpener opener;
  PrintLayoutPanelQuery panel;
  ContactSheetPrinter contactSheet;
};

Installed& Current() {
  static Installed installed;
  return installed;
}

// The notices posted and not yet taken: only these blocks are ever freed by the receiver.
struct PendingNotices {
  std::mutex lock;
  std::set<std::string*> blocks;
};

PendingNotices& Pending() {
  static PendingNotices pending;
  return pending;
}

}  // namespace

void SetPrintLayoutOpener(PrintLayoutOpener opener, PrintLayoutPanelQuery panel) {
  Current().opener = std::move(opener);
  Current().panel = std::move(panel);
}

void SetContactSheetPrinter(ContactSheetPrinter printer) {
  Current().contactSheet = std::move(printer);
}

bool ContactSheetPrinterInstalled() { return static_cast<bool>(Current().contactSheet); }

bool PrintContactSheetOf(HWND owner, const ThumbnailItem* first, ContactSheetPane pane) {
  if (!Current().contactSheet) return false;
  Current().contactSheet(owner, first, pane);
  return true;
}

bool PrintLayoutOpenerInstalled() { return static_cast<bool>(Current().opener); }

bool OpenPrintLayout(HWND parent, const PrintSourceCallbacks& sources) {
  if (!Current().opener) return false;
  Current().opener(parent, sources);
  return true;
}

bool PostPrintLayoutFileNotice(const std::string& path) {
  const HWND panel = Current().panel ? Current().panel() : nullptr;
  if (panel == nullptr) return false;
  auto block = std::make_unique<std::string>(path);
  PendingNotices& pending = Pending();
  {
    const std::scoped_lock guard(pending.lock);
    pending.blocks.insert(block.get());
  }
  if (!PostMessageA(panel, WM_COMMAND, kFileChangedCommand,
                    reinterpret_cast<LPARAM>(block.get()))) {
    const std::scoped_lock guard(pending.lock);
    pending.blocks.erase(block.get());
    return false;
  }
  block.release();
  return true;
}

std::optional<std::string> TakePrintLayoutFileNotice(LPARAM notice) {
  auto* block = reinterpret_cast<std::string*>(notice);
  PendingNotices& pending = Pending();
  {
    const std::scoped_lock guard(pending.lock);
    if (pending.blocks.erase(block) == 0) return std::nullopt;
  }
  const std::unique_ptr<std::string> owned(block);
  return *owned;
}

}  // namespace vq
