// Small window services: the info pop-up beside an anchor, numbers read from edit fields,
// cursors, the scratch folder, exact writes and the end-of-batch notice.
#include <doctest/doctest.h>

#include <windows.h>

#include <fstream>
#include <string>

#include "core/win32_handles.h"
#include "ui/batch_notice.h"
#include "ui/dialog_number_field.h"
#include "ui/exact_io.h"
#include "ui/info_popup.h"
#include "ui/message_ids.h"
#include "ui/resource_ids.h"
#include "ui/small_records.h"
#include "ui/test_store.h"
#include "ui/work_folders.h"

using namespace vq;

TEST_CASE("the info pop-up sits right of its anchor, or left of it near the screen's edge") {
  RECT work;
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  CHECK(ShowInfoPopup(nullptr, 0, RECT{}) == nullptr);
  const RECT anchor{100, 120, 180, 140};
  HWND popup = ShowInfoPopup(nullptr, IDS_RECORD_PROTECTED, anchor);
  REQUIRE(popup != nullptr);
  RECT r;
  GetWindowRect(popup, &r);
  CHECK(r.left == anchor.right);
  CHECK(r.top == anchor.top);
  CHECK(IsWindowVisible(popup));
  char text[256] = {};
  GetDlgItemTextA(popup, IDC_INFO_POPUP_TEXT, text, sizeof text);
  CHECK(std::string(text).find("can not be deleted") != std::string::npos);
  DestroyWindowIfAny(popup);
  DestroyWindowIfAny(nullptr);

  const RECT nearEdge{work.right - 30, 120, work.right - 10, 140};
  popup = ShowInfoPopup(nullptr, IDS_RECORD_PROTECTED, nearEdge);
  REQUIRE(popup != nullptr);
  GetWindowRect(popup, &r);
  CHECK(r.right == nearEdge.left);
  DestroyWindowIfAny(popup);
}

TEST_CASE("numbers typed into an edit field") {
  HWND window = CreateWindowExA(0, "Static", "", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr,
                                nullptr, nullptr);
  constexpr int kEdit = 50;
  CreateWindowExA(0, "Edit", "", WS_CHILD, 0, 0, 80, 20, window, reinterpret_cast<HMENU>(kEdit),
                  nullptr, nullptr);
  struct Case {
    const char* text;
    double value;
    bool invalid;
    bool empty;
  };
  const Case cases[] = {{"+1,5", 1.5, false, false},
                        {"-", 9.0, true, false},
                        {"1-2", 9.0, true, false},
                        {"", 9.0, false, true},
                        {"12.25", 12.25, false, false}};
  for (const Case& c : cases) {
    CAPTURE(c.text);
    SetDlgItemTextA(window, kEdit, c.text);
    bool invalid = !c.invalid;
    bool empty = !c.empty;
    CHECK(ReadNumberField(window, kEdit, 9.0, &invalid, &empty) == doctest::Approx(c.value));
    CHECK(invalid == c.invalid);
    CHECK(empty == c.empty);
  }
  SetDlgItemTextA(window, kEdit, "1-2");
  CHECK(ReadNumberField(window, kEdit, 9.0, nullptr, nullptr) ==
        doctest::Approx(1.0));  // unchecked
  DestroyWindow(window);
}

TEST_CASE("cursors, the scratch folder and exact writes") {
  CHECK(SetCursorResource(32648));
  CHECK_FALSE(SetCursorResource(31999));

  test::ScratchFolder folder;
  char scratch[256] = {};
  lstrcpynA(scratch, folder.Folder().c_str(), sizeof scratch);
  CHECK(EnsureTempFolder(scratch, sizeof scratch));
  CHECK(std::string(scratch) == folder.Folder());
  const std::string file = folder.File("not a folder.txt");
  std::ofstream(file) << "x";
  lstrcpynA(scratch, file.c_str(), sizeof scratch);
  CHECK_FALSE(EnsureTempFolder(scratch, sizeof scratch));
  CHECK(std::string(scratch) != file);
  CHECK((GetFileAttributesA(scratch) & FILE_ATTRIBUTE_DIRECTORY) != 0);

  {
    const KernelHandle written(CreateFileA(folder.File("out.bin").c_str(), GENERIC_WRITE, 0,
                                           nullptr, CREATE_ALWAYS, 0, nullptr));
    REQUIRE(written);
    CHECK(WriteExact(written.Get(), "abcd", 4));
  }
  const KernelHandle read(CreateFileA(folder.File("out.bin").c_str(), GENERIC_READ, 0, nullptr,
                                      OPEN_EXISTING, 0, nullptr));
  CHECK_FALSE(WriteExact(read.Get(), "abcd", 4));  // opened for reading only
}

namespace {

// Clears the sound box of the batch-end notice and confirms it.
void CALLBACK AnswerNotice(HWND, UINT, UINT_PTR timer, DWORD) {
  HWND notice = GetActiveWindow();
  if (notice == nullptr || GetDlgItem(notice, IDC_BATCH_END_OK) == nullptr) return;
  KillTimer(nullptr, timer);
  CheckDlgButton(notice, IDC_BATCH_END_SOUND, BST_UNCHECKED);
  PostMessageA(notice, WM_COMMAND, IDC_BATCH_END_OK, 0);
}

}  // namespace

TEST_CASE("the end of a batch removes its markers and remembers the sound choice") {
  test::TestStore preferences;
  test::TestStore device;
  REQUIRE(SetBatchMarker(preferences.store));
  device.Add("FCNT", 128, "");
  SetTimer(nullptr, 0, 20, AnswerNotice);
  NotifyBatchFinished(nullptr, preferences.store, device.store);
  CHECK_FALSE(HasBatchMarker(preferences.store));
  CHECK(CountRecords(device.store, MakeFourCC("FCNT")) == 0);
  CHECK(BatchSoundOff(preferences.store));
}
