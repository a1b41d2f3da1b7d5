// Presets in combo boxes and the "Delete Resources" dialog, over a store of their own.
#include <doctest/doctest.h>

#include <windows.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/owner_drawn_combos.h"
#include "ui/record_lists.h"
#include "ui/resource_ids.h"
#include "ui/run_objects_fixture.h"
#include "ui/silent_alerts.h"
#include "ui/test_store.h"
#include "ui/visual_styles.h"
#include "ui/window_state_store.h"

using namespace vq;

namespace {

constexpr int kComboId = 300;
const FourCC kType = MakeFourCC("TPre");

struct ComboFixture {
  HWND window = CreateWindowExA(0, "Static", "", WS_POPUP, 0, 0, 300, 300, nullptr, nullptr,
                                nullptr, nullptr);
  HWND combo =
      CreateWindowExA(0, "ComboBox", "", WS_CHILD | CBS_DROPDOWNLIST, 0, 0, 200, 200, window,
                      reinterpret_cast<HMENU>(static_cast<INT_PTR>(kComboId)), nullptr, nullptr);
  ~ComboFixture() { DestroyWindow(window); }
  void Add(const char* text) {
    SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    const int n = static_cast<int>(SendMessageA(combo, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
      char text[256] = {};
      SendMessageA(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
      texts.push_back(text);
    }
    return texts;
  }
  LRESULT Data(int i) const { return SendMessageA(combo, CB_GETITEMDATA, i, 0); }
};

using Texts = std::vector<std::string>;

StringList* List(std::initializer_list<const char*> texts) {
  StringList* head = nullptr;
  for (const char* t : texts) head = AppendStringListNode(head, t);
  return head;
}

}  // namespace

TEST_CASE("a combo keeps its head and tail entries around the sorted presets") {
  test::TestStore s;
  s.Add("TPre", 130, "Portrait");
  s.Add("TPre", 128, "Landscape");
  s.Add("TPre", 129, "night");
  s.Add("Othr", 128, "Other type");
  ComboFixture f;
  f.Add("(current)");
  f.Add("old preset");
  f.Add("Delete...");

  RecordComboFill fill;
  fill.type = kType;
  fill.sorted = true;
  FillComboWithRecords(f.window, kComboId, 1, 1, s.store, fill);
  CHECK(f.Texts() == Texts{"(current)", "Landscape", "Portrait", "night", "Delete..."});
  CHECK(f.Data(1) == 128);
  CHECK(f.Data(2) == 130);

  fill.sorted = false;
  fill.lowestId = 129;
  FillComboWithRecords(f.window, kComboId, 1, 1, s.store, fill);
  CHECK(f.Texts() == Texts{"(current)", "Portrait", "night", "Delete..."});
}

TEST_CASE("a split id puts a separator before the second group only when it has members") {
  test::TestStore s;
  s.Add("TPre", 1001, "b user");
  s.Add("TPre", 128, "z built in");
  s.Add("TPre", 1000, "a user");
  s.Add("TPre", 129, "y built in");
  ComboFixture f;
  RecordComboFill fill;
  fill.type = kType;
  fill.sorted = true;
  fill.splitId = 1000;
  FillComboWithRecords(f.window, kComboId, 0, 0, s.store, fill);
  CHECK(f.Texts() == Texts{"y built in", "z built in", "", "a user", "b user"});
  CHECK(static_cast<std::uint32_t>(f.Data(2)) == kSeparatorItemData);

  fill.splitId = 5000;
  FillComboWithRecords(f.window, kComboId, 0, 0, s.store, fill);
  CHECK(f.Texts().size() == 4);  // no separator
}

TEST_CASE("prefixes select and shorten names, exclusions and sizes leave records out") {
  test::TestStore s;
  s.Add("TPre", 128, "Film:Kodak");
  s.Add("TPre", 129, "Film:Old:Agfa");
  s.Add("TPre", 130, "Paper:Matt");
  s.Add("TPre", 131, "Film:");
  s.Add("TPre", 132, "Film:Wide", 8);
  StringListPtr prefixes(List({"Film:"}));
  StringListPtr excluded(List({"Film:Old"}));
  ComboFixture f;
  RecordComboFill fill;
  fill.type = kType;
  fill.size = 4;
  fill.prefixes = prefixes.get();
  fill.excluded = excluded.get();
  FillComboWithRecords(f.window, kComboId, 0, 0, s.store, fill);
  CHECK(f.Texts() == Texts{"Kodak", "Film:"});  // a name no longer than its prefix stays whole
}

TEST_CASE("names fill a combo in order or sorted, with separators") {
  ComboFixture f;
  StringListPtr names(List({"beta", "-", "alpha"}));
  FillComboWithNames(f.window, kComboId, 0, 0, names.get(), false);
  CHECK(f.Texts() == Texts{"beta", "", "alpha"});
  CHECK(static_cast<std::uint32_t>(f.Data(1)) == kSeparatorItemData);
  StringListPtr plain(List({"gamma", "alpha", "beta"}));
  FillComboWithNames(f.window, kComboId, 0, 0, plain.get(), true);
  CHECK(f.Texts() == Texts{"alpha", "beta", "gamma"});
}

namespace {

// Runs `step` on the dialog once it is up, then closes it.
std::function<void(HWND)> g_step;

void CALLBACK CloseDialog(HWND dialog, UINT, UINT_PTR timer, DWORD) {
  KillTimer(dialog, timer);
  PostMessageA(dialog, WM_COMMAND, IDC_DELETE_RECORDS_CLOSE, 0);
}

void CALLBACK DriveDialog(HWND, UINT, UINT_PTR timer, DWORD) {
  HWND dialog = FindWindowA(nullptr, "Delete Resources");
  if (dialog == nullptr || !IsWindowVisible(dialog)) return;
  KillTimer(nullptr, timer);
  g_step(dialog);
  // With VQ_UI_HOLD_MS set the dialog stays up that long, so that it can be looked at.
  const char* hold = std::getenv("VQ_UI_HOLD_MS");
  SetTimer(dialog, 1, hold ? static_cast<UINT>(std::atoi(hold)) : 1, CloseDialog);
}

void RunWith(const DeleteRecordsRequest& request, std::function<void(HWND)> step) {
  g_step = std::move(step);
  SetTimer(nullptr, 0, 20, DriveDialog);
  RunDeleteRecordsDialog(nullptr, request);
}

void SelectEntry(HWND dialog, int index) {
  SendDlgItemMessageA(dialog, IDC_DELETE_RECORDS_LIST, LB_SETSEL, TRUE, index);
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_DELETE_RECORDS_LIST, LBN_SELCHANGE), 0);
}

bool DeleteEnabled(HWND dialog) {
  return IsWindowEnabled(GetDlgItem(dialog, IDC_DELETE_RECORDS_DELETE)) != FALSE;
}

LRESULT EntryCount(HWND dialog) {
  return SendDlgItemMessageA(dialog, IDC_DELETE_RECORDS_LIST, LB_GETCOUNT, 0, 0);
}

}  // namespace

TEST_CASE("of two presets with one name, the one selected is deleted") {
  test::RunObjectsFixture run;
  for (const bool styles : {false, true}) {
    CAPTURE(styles);
    std::unique_ptr<VisualStyleScope> scope(styles ? new VisualStyleScope : nullptr);
    test::TestStore s;
    s.Add("TPre", 127, "A preset with a long name that fills the width of the list");
    s.Add("TPre", 128, "Same");
    s.Add("TPre", 129, "Same");
    DeleteRecordsRequest request;
    request.store = s.store;
    request.type = kType;
    SetSavedPosition(static_cast<int>(PositionSlotId::DeleteResources), 40 + styles * 100, 60);
    RunWith(request, [styles](HWND dialog) {
      RECT place;
      GetWindowRect(dialog, &place);
      CHECK(place.left == 40 + styles * 100);  // at its stored place
      CHECK(place.top == 60);
      REQUIRE(EntryCount(dialog) == 3);
      CHECK_FALSE(DeleteEnabled(dialog));
      SelectEntry(dialog, 2);
      CHECK(DeleteEnabled(dialog));
      SendMessageA(dialog, WM_COMMAND, IDC_DELETE_RECORDS_DELETE, 0);
      CHECK(EntryCount(dialog) == 2);
      CHECK_FALSE(DeleteEnabled(dialog));
      SelectEntry(dialog, 1);  // left selected to be looked at
      SetWindowPos(dialog, nullptr, 70, 80, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    });
    CHECK(run.Positions().slots[static_cast<int>(PositionSlotId::DeleteResources)] ==
          PositionSlot{70, 80});
    CHECK(ReadRecord(s.store, kType, 128, nullptr, 64));
    CHECK_FALSE(ReadRecord(s.store, kType, 129, nullptr, 64));
  }
}

TEST_CASE("the delete dialog sorts, maps names, keeps protected presets and selects all") {
  test::TestStore s;
  s.Add("TPre", 128, "banana");
  s.Add("TPre", 129, "Apple");
  s.Add("TPre", 130, "hidden");
  s.Add("TPre", 131, "cherry");
  const std::int32_t protectedIds[] = {131};
  DeleteRecordsRequest request;
  request.store = s.store;
  request.type = kType;
  request.sorted = true;
  request.protectedIds = protectedIds;
  request.protectedCount = 1;
  request.mapper = [](const char* source, char* target, bool toList, void*) {
    if (toList && std::string(source) == "hidden") return false;
    lstrcpynA(target, source, 256);
    return true;
  };
  {
    const test::SilentAlerts silent;
    RunWith(request, [](HWND dialog) {
      char first[64] = {};
      SendDlgItemMessageA(dialog, IDC_DELETE_RECORDS_LIST, LB_GETTEXT, 0,
                          reinterpret_cast<LPARAM>(first));
      CHECK(std::string(first) == "Apple");
      CHECK(EntryCount(dialog) == 3);
      SendMessageA(dialog, WM_COMMAND, 40008, 0);  // select all
      CHECK(DeleteEnabled(dialog));
      SendMessageA(dialog, WM_COMMAND, IDC_DELETE_RECORDS_DELETE, 0);
      CHECK(EntryCount(dialog) == 1);  // the protected one stays
    });
  }
  CHECK(ReadRecord(s.store, kType, 131, nullptr, 64));
  CHECK(ReadRecord(s.store, kType, 130, nullptr, 64));
  CHECK(CountRecords(s.store, kType) == 2);

  test::TestStore empty;
  request.store = empty.store;
  RunWith(request, [](HWND dialog) {
    SendMessageA(dialog, WM_COMMAND, 40008, 0);
    CHECK_FALSE(DeleteEnabled(dialog));
  });
}
