/*
 * Checks how a section's controls and the stored IPTC fields exchange data, without opening the
 * real dialog. A bare hidden window serves as the page and carries the control ids that the
 * section functions look up. LoadSection fills the controls from the fields, ReadSection takes the
 * typed text back, and BuildStream turns the result into bytes that can be examined. Each test
 * makes its own page and fields, so nothing passes between them.
 */
#include <doctest/doctest.h>

#include <windows.h>

#include <string>

#include "host/answered_alerts.h"
#include "jobs/iptc/iptc_field_dialog.h"
#include "jobs/resource_ids.h"

namespace vq {
namespace {

// A page with the controls of the origin and categories sections.
class Page {
 public:
  Page() {
    window_ = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr,
                              GetModuleHandleA(nullptr), nullptr);
    for (int id : {IDC_IPTC_OBJECT_NAME, IDC_IPTC_DATE_CREATED, IDC_IPTC_CITY, IDC_IPTC_CATEGORY}) {
      Child("EDIT", id, ES_AUTOHSCROLL);
    }
    Child("LISTBOX", IDC_IPTC_SUPPLEMENTAL, 0);
    Child("COMBOBOX", IDC_IPTC_URGENCY, CBS_DROPDOWNLIST);
    // The order counts, not the words: a stored urgency "1" selects index 2, "High", behind "None"
    // and the blank item.
    for (const char* item : {"None", "", "High", "2", "3", "4", "Normal", "6", "7", "Low"}) {
      SendDlgItemMessageA(window_, IDC_IPTC_URGENCY, CB_ADDSTRING, 0,
                          reinterpret_cast<LPARAM>(item));
    }
  }
  // Destroying the page also destroys its child controls, so their handles need no cleanup.
  ~Page() { DestroyWindow(window_); }
  Page(const Page&) = delete;
  Page& operator=(const Page&) = delete;
  [[nodiscard]] HWND Get() const { return window_; }
  [[nodiscard]] std::string Text(int id) const {
    char text[256] = {};
    GetDlgItemTextA(window_, id, text, sizeof text);
    return text;
  }

 private:
  // For a child window the menu argument carries the control id; without it the lookups by id
  // would find nothing.
  void Child(const char* kind, int id, DWORD style) {
    CreateWindowExA(0, kind, "", WS_CHILD | style, 0, 0, 100, 20, window_,
                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleA(nullptr),
                    nullptr);
  }
  HWND window_;
};

// All datasets go into record 2. Listing a number twice gives two occurrences, as with the
// supplemental categories "sea" and "boats".
IptcStream Stream(std::initializer_list<std::pair<std::uint8_t, std::string>> datasets) {
  IptcStream stream;
  for (const auto& [dataset, value] : datasets) {
    AppendIptcDataset(stream, 2, dataset,
                      {reinterpret_cast<const std::uint8_t*>(value.data()), value.size()});
  }
  return stream;
}

TEST_CASE("a section page shows its fields and gives back what was typed") {
  Page page;
  IptcTextField fields;
  fields.BuildFromStream(
      Stream({{5, "Harbour"}, {55, "20050105"}, {20, "sea"}, {20, "boats"}, {10, "1"}}));
  LoadSection(page.Get(), fields, IptcSection::Origin);
  LoadSection(page.Get(), fields, IptcSection::Categories);
  CHECK(page.Text(IDC_IPTC_OBJECT_NAME) == "Harbour");
  CHECK(page.Text(IDC_IPTC_DATE_CREATED) == "05.01.2005");
  CHECK(SendDlgItemMessageA(page.Get(), IDC_IPTC_SUPPLEMENTAL, LB_GETCOUNT, 0, 0) == 2);
  CHECK(SendDlgItemMessageA(page.Get(), IDC_IPTC_URGENCY, CB_GETCURSEL, 0, 0) == 2);

  SetDlgItemTextA(page.Get(), IDC_IPTC_CITY, "Kiel");
  // A short form on purpose: "7.8.99" must come back padded and with its century, as 19990807.
  SetDlgItemTextA(page.Get(), IDC_IPTC_DATE_CREATED, "7.8.99");
  REQUIRE(ReadSection(page.Get(), fields, IptcSection::Origin));
  IptcCursor city{2, 90, 1, {}};
  const IptcStream built = fields.BuildStream();
  REQUIRE(FindDataset(built, city));
  IptcCursor date{2, 55, 1, {}};
  REQUIRE(FindDataset(built, date));
  CHECK(std::string(built.begin() + static_cast<std::ptrdiff_t>(date.found->valueStart),
                    built.begin() + static_cast<std::ptrdiff_t>(date.found->valueStart + 8)) ==
        "19990807");

  // A wrong date keeps the page, says why, and leaves the stored date.
  const testing::AnsweredAlerts alerts;
  SetDlgItemTextA(page.Get(), IDC_IPTC_DATE_CREATED, "x");
  CHECK_FALSE(ReadSection(page.Get(), fields, IptcSection::Origin));
  REQUIRE(alerts.texts.size() == 1);
  CHECK(alerts.texts[0].starts_with("The date is incorrect."));
  // The date is the one stored by the earlier successful read, not the "20050105" the stream began
  // with.
  CHECK(fields.FindField(IptcSection::Origin, IDC_IPTC_DATE_CREATED)->EditText() == "07.08.1999");
}

TEST_CASE("typing is refused once the field is full, unless a selection is replaced") {
  Page page;
  IptcTextField fields;
  fields.BuildFromStream({});
  // Set in the control only and never read into the fields, so the limit is measured against the
  // text on screen.
  SetDlgItemTextA(page.Get(), IDC_IPTC_CATEGORY, "abc");  // a category holds three
  const HWND edit = GetDlgItem(page.Get(), IDC_IPTC_CATEGORY);
  // Caret at the end, nothing selected: 3 + 1 = 4 is over the limit of 3.
  SendMessageA(edit, EM_SETSEL, 3, 3);
  CHECK_FALSE(FitsInField(page.Get(), fields, IptcSection::Categories, IDC_IPTC_CATEGORY, 1));
  // With "b" selected the count is 3 - 1 + 1 = 3, which fits.
  SendMessageA(edit, EM_SETSEL, 1, 2);
  CHECK(FitsInField(page.Get(), fields, IptcSection::Categories, IDC_IPTC_CATEGORY, 1));
  // The city is not a field of this section, so no limit applies and even 99 characters pass.
  CHECK(FitsInField(page.Get(), fields, IptcSection::Categories, IDC_IPTC_CITY, 99));
}

}  // namespace
}  // namespace vq
