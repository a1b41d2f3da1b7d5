// Runs under scripts/with-print-spooler: two queues, the A4 one the default.
#include "print/printing/printer_device.h"

#include <doctest/doctest.h>

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <sstream>
#include <string>
#include <thread>

#include "core/file_handle.h"
#include "core/scratch_folder.h"

using namespace vq;

namespace {

struct Queues {
  std::string a4, letter;
};

Queues SpoolerQueues() {
  const char* list = std::getenv("VQ_PRINT_QUEUES");
  REQUIRE_MESSAGE(list != nullptr, "run under scripts/with-print-spooler");
  std::istringstream in(list);
  Queues q;
  in >> q.a4 >> q.letter;
  return q;
}

struct Store {
  test::ScratchFolder folder;
  UniqueResourceFile file{OpenOrCreateFile(folder.File("prefs.dat").c_str()), StoreKind::Own};
  ResourceFile Get() const { return file.Get(); }
};

void CheckPaper(const PrinterDevice& device, std::int32_t width, std::int32_t height) {
  CHECK(device.Page().width == width);
  CHECK(device.Page().height == height);
  const PrintableArea area = device.PrintableRect();
  CHECK(area.left >= 0);
  CHECK(area.right <= width);
  CHECK(area.right > area.left);
  CHECK(device.MarginRect() == area);
}

// Enumeration: the first visible dialog window into the HWND at `found`.
BOOL CALLBACK TakeVisibleDialog(HWND window, LPARAM found) {
  char name[16] = {};
  GetClassNameA(window, name, sizeof name);
  if (std::string(name) != "#32770" || !IsWindowVisible(window)) return TRUE;
  *reinterpret_cast<HWND*>(found) = window;
  return FALSE;
}

// Chooses `printer` in the print dialog that the thread `owner` opens, and presses OK.
void AnswerPrintDialog(DWORD owner, std::string printer, std::atomic<bool>* answered) {
  for (int tries = 0; tries < 200 && !*answered; ++tries) {
    Sleep(50);
    HWND dialog = nullptr;
    EnumThreadWindows(owner, TakeVisibleDialog, reinterpret_cast<LPARAM>(&dialog));
    if (dialog == nullptr) continue;
    constexpr int kPrinterList = 0x0473;
    const HWND list = GetDlgItem(dialog, kPrinterList);
    if (list == nullptr) continue;
    SendMessageA(list, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                 reinterpret_cast<LPARAM>(printer.c_str()));
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kPrinterList, CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(list));
    PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    *answered = true;
  }
}

}  // namespace

TEST_CASE("without a setup the paper is A4 with 5 mm margins") {
  const PrinterDevice device(ResourceFile{}, nullptr);
  CheckPaper(device, 210, 297);
  CHECK(device.PrintableRect() == PrintableArea{5, 5, 205, 292});
  CHECK(device.DeviceName().empty());
  CHECK_FALSE(device.DescribePaper());
  CHECK_FALSE(device.SetupCopy());
}

TEST_CASE("the printers are listed and the default one is taken at first") {
  const Queues q = SpoolerQueues();
  const auto printers = ListPrinters();
  CHECK(std::ranges::count(printers, q.a4) == 1);
  CHECK(std::ranges::count(printers, q.letter) == 1);

  Store store;
  PrinterDevice device(store.Get(), nullptr);
  REQUIRE(device.LoadSetup());
  CHECK(device.DeviceName() == q.a4);
  CHECK(device.InfoContext() != nullptr);
  CheckPaper(device, 210, 297);
  const auto copy = device.SetupCopy();
  REQUIRE(copy);
  CHECK(std::string(reinterpret_cast<const char*>(copy->data() + 12)).size() > 0);

  CHECK_FALSE(device.SelectPrinter("no such printer"));
  CHECK(device.DeviceName() == q.a4);
}

TEST_CASE("a printer chosen changes the paper, and the setup is kept for the next opening") {
  const Queues q = SpoolerQueues();
  Store store;
  {
    PrinterDevice device(store.Get(), nullptr);
    REQUIRE(device.LoadSetup());
    REQUIRE(device.SelectPrinter(q.letter));
    CHECK(device.DeviceName() == q.letter);
    CheckPaper(device, 216, 279);
    const auto text = device.DescribePaper();
    REQUIRE(text);
    CHECK(text->find("Letter") != std::string::npos);
    CHECK(text->find("Portrait") != std::string::npos);
  }
  PrinterDevice again(store.Get(), nullptr);
  REQUIRE(again.LoadSetup());
  CHECK(again.DeviceName() == q.letter);
  CheckPaper(again, 216, 279);
}

TEST_CASE("a stored setup that no longer fits its printer gives way to the default printer") {
  const Queues q = SpoolerQueues();
  struct Case {
    const char* what;
    std::int32_t id;
    std::size_t cut;  // bytes cut from the record's end; with 0 its offsets are damaged
  } cases[] = {
      {"a mode of another size", kPrinterModeRecordId, 4},
      {"names whose offsets point outside", kPrinterNamesRecordId, 0},
  };
  for (const Case& c : cases) {
    CAPTURE(c.what);
    Store store;
    {
      PrinterDevice device(store.Get(), nullptr);
      REQUIRE(device.LoadSetup());
      REQUIRE(device.SelectPrinter(q.letter));
    }
    std::uint32_t size = 0;
    REQUIRE(GetRecordSize(store.Get(), kPrinterSetupRecordType, c.id, &size));
    std::vector<std::uint8_t> bytes(size);
    REQUIRE(ReadRecord(store.Get(), kPrinterSetupRecordType, c.id, bytes.data(), size));
    if (c.cut != 0) {
      bytes.resize(bytes.size() - c.cut);
    } else {
      bytes[2] = 0xff;
      bytes[3] = 0x7f;
    }
    REQUIRE(AddRecord(store.Get(), kPrinterSetupRecordType, c.id, bytes.data(),
                      static_cast<std::uint32_t>(bytes.size()), ""));
    PrinterDevice device(store.Get(), nullptr);
    REQUIRE(device.LoadSetup());
    CHECK(device.DeviceName() == q.a4);
    CheckPaper(device, 210, 297);
  }
}

TEST_CASE("a printer chosen in the print dialog becomes the layout's, with its paper") {
  const Queues q = SpoolerQueues();
  Store store;
  PrinterDevice device(store.Get(), nullptr);
  REQUIRE(device.LoadSetup());
  CheckPaper(device, 210, 297);

  std::atomic<bool> answered = false;
  std::thread answer(AnswerPrintDialog, GetCurrentThreadId(), q.letter, &answered);
  const auto choice = device.RunPrintDialog(3);
  answer.join();
  REQUIRE(answered);
  REQUIRE(choice);
  CHECK(choice->context);
  CHECK(choice->firstPage == 1);
  CHECK(choice->lastPage == 3);
  CHECK(device.DeviceName() == q.letter);
  CheckPaper(device, 216, 279);
}
