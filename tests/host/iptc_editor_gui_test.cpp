// The IPTC editor opened from the main window, driven with real input: its pages, a wrong
// date, a template saved and loaded again, and the frame's record after OK.
#include <doctest/doctest.h>
#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/file_handle.h"
#include "core/win32_handles.h"
#include "core/resource_file.h"
#include "host/screen_capture.h"
#include "host/resource_ids.h"
#include "jobs/iptc/iptc_storage.h"
#include "jobs/iptc/iptc_text_field.h"
#include "jobs/iptc/iptc_template.h"
#include "jobs/resource_ids.h"
#include "pipeline/sample_image.h"
#include "testhost/driver.h"

namespace {

namespace fs = std::filesystem;
using vq::testhost::Driver;
using namespace std::chrono_literals;

// The class alone is not enough: the window may exist before it is shown, and input needs it
// visible.
bool IsMainWindow(HWND w) { return Driver::ClassName(w) == "QZDialog" && IsWindowVisible(w); }

// Holds each page on screen for a look when asked.
void Linger() {
  // Without the variable there is no pause at all.
  if (const char* pause = std::getenv("VQ_IPTC_PAGE_PAUSE_MS")) Sleep(std::atoi(pause));
}

// The page shown inside the section frame: the editor's one child dialog.
HWND SectionPage(HWND editor) {
  // Looks at direct children alone. "#32770" is the system's class for dialogs, and a hidden page
  // is passed over. Null when no page is showing.
  for (HWND child = GetWindow(editor, GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT)) {
    if (Driver::ClassName(child) == "#32770" && IsWindowVisible(child)) return child;
  }
  return nullptr;
}

// Shared edges count as inside, so a control may touch its parent's border.
bool Inside(const RECT& inner, const RECT& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

// Every visible control of `parent` lies inside `bounds` (screen) and a label or button's
// text fits its control.
void CheckNothingClipped(HWND parent, const RECT& bounds) {
  // Goes one level deep. The controls of a page are reached by a call with the page itself as the
  // parent.
  for (HWND child = GetWindow(parent, GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT)) {
    if (!IsWindowVisible(child)) continue;
    RECT r{};
    GetWindowRect(child, &r);
    // Puts the control's number and text into the report if a check below fails.
    CAPTURE(GetDlgCtrlID(child));
    CAPTURE(Driver::Text(child));
    CHECK(Inside(r, bounds));
    const std::string cls = Driver::ClassName(child);
    const std::string text = Driver::Text(child);
    if ((cls != "Static" && cls != "Button") || text.empty()) continue;
    const LONG style = GetWindowLongA(child, GWL_STYLE);
    // A group box carries its text in its border line, so measuring it as wrapped text would say
    // nothing.
    if (cls == "Button" && (style & BS_TYPEMASK) == BS_GROUPBOX) continue;
    // The width starts as the control's own. With word break, DrawText keeps that width and grows
    // the height, and widens the rectangle only for a word that is too long. So the first check
    // below catches a long word and the second too many lines: two lines of 13 pixels need 26 and
    // fail in a control 20 high.
    RECT needed{0, 0, r.right - r.left, 0};
    {
      // A window's device context does not start with the control's font, so it has to be selected
      // or the measure would be of other letters. The inner scope ends the selection first and
      // then gives back the context.
      const vq::UniqueWindowDc dc = vq::TakeWindowDc(child);
      const vq::UniqueSelection font = vq::SelectInto(
          dc.Get().dc, reinterpret_cast<HFONT>(SendMessageA(child, WM_GETFONT, 0, 0)));
      DrawTextA(dc.Get().dc, text.c_str(), -1, &needed, DT_CALCRECT | DT_WORDBREAK);
    }
    CHECK(needed.right <= r.right - r.left);
    CHECK(needed.bottom <= r.bottom - r.top);
  }
}

// Checks three nestings in turn: the page in its frame, the page's controls in the page, and the
// editor's own controls in its client area.
void CheckPage(HWND editor) {
  HWND page = SectionPage(editor);
  REQUIRE(page != nullptr);
  RECT frame{}, pageRect{}, client{};
  GetWindowRect(GetDlgItem(editor, IDC_IPTC_SECTION_FRAME), &frame);
  GetWindowRect(page, &pageRect);
  CHECK(Inside(pageRect, frame));
  CheckNothingClipped(page, pageRect);
  GetClientRect(editor, &client);
  // The client rectangle starts at 0, 0, while the control rectangles are in screen coordinates.
  // Both corners are mapped, hence the count of 2.
  MapWindowPoints(editor, nullptr, reinterpret_cast<POINT*>(&client), 2);
  CheckNothingClipped(editor, client);
  Linger();
}

std::string SectionText(HWND editor) { return Driver::Text(GetDlgItem(editor, IDC_IPTC_SECTION)); }

// Finds the dialog by its title, which loading and saving share. The test ends here if none
// appears within ten seconds.
HWND WaitForFileDialog(Driver& driver) {
  HWND box = driver.WaitForWindow(
      [](HWND w) {
        return Driver::Text(w) == "Select file name for IPTC parameters" && IsWindowVisible(w);
      },
      10s);
  REQUIRE_MESSAGE(box != nullptr, driver.Failure());
  return box;
}

// The file dialog's name field: its first visible edit.
HWND NameField(HWND box) {
  HWND found = nullptr;
  // Visits nested children as well, and returning FALSE stops at the first match. The callback
  // can't capture, so the result travels through the LPARAM; it stays null when nothing matches.
  EnumChildWindows(
      box,
      [](HWND w, LPARAM out) CALLBACK -> BOOL {
        if (Driver::ClassName(w) != "Edit" || !IsWindowVisible(w)) return TRUE;
        *reinterpret_cast<HWND*>(out) = w;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

// Types the path into the file dialog's name field and confirms it.
void ChooseFile(Driver& driver, HWND box, const fs::path& file) {
  HWND name = nullptr;
  // The dialog can be on screen before its name field is, so the lookup is repeated until it
  // succeeds.
  REQUIRE(driver.WaitUntil([&] { return (name = NameField(box)) != nullptr; }));
  REQUIRE(driver.ReplaceText(name, file.string()));
  REQUIRE(driver.PressKey(VK_RETURN));
  // Waits for the dialog to go, so that the next input does not land in it. A hidden window counts
  // as gone.
  REQUIRE(driver.WaitUntil([&] { return IsWindow(box) == FALSE || !IsWindowVisible(box); }));
}

vq::IptcStream Value(const std::string& text) { return {text.begin(), text.end()}; }

// Text of the n-th occurrence of a dataset in record 2, counted from 1. A missing dataset and an
// empty one both give an empty string.
std::string DatasetText(const vq::IptcStream& stream, std::uint8_t dataset, std::int16_t n = 1) {
  vq::IptcCursor cursor{2, dataset, n, {}};
  if (!vq::FindDataset(stream, cursor)) return {};
  const auto at = stream.begin() + static_cast<std::ptrdiff_t>(cursor.found->valueStart);
  return {at, at + static_cast<std::ptrdiff_t>(cursor.found->valueLength)};
}

}  // namespace

TEST_CASE(
    "the IPTC editor keeps a caption and keywords for the frame; a wrong date holds its page") {
  Driver driver;
  const fs::path product = driver.SettingsRoot() / "User" / "Morvellan Imaging" / "Vornaquill";
  fs::create_directories(product / "Prefs");
  const fs::path image = product / vq::kSampleImageFileName;
  // The image and its folder must be there before the program starts.
  REQUIRE(vq::WriteSampleImage(image) == vq::Status::Ok());
  const fs::path templateFile = driver.SettingsRoot() / "harbour.ipt";

  REQUIRE_MESSAGE(driver.Start(), driver.Failure());
  HWND main = driver.WaitForWindow(IsMainWindow);
  REQUIRE_MESSAGE(main != nullptr, driver.Failure());
  REQUIRE_MESSAGE(driver.WaitUntilIdle(), driver.Failure());

  REQUIRE(driver.Click(Driver::Control(main, IDC_MAIN_IPTC)));
  HWND editor = driver.WaitForWindow(
      [](HWND w) { return Driver::Text(w) == "IPTC parameters" && IsWindowVisible(w); }, 5s);
  REQUIRE_MESSAGE(editor != nullptr, driver.Failure());
  // One image: neither the image group nor the buttons for all images.
  CHECK_FALSE(IsWindowVisible(GetDlgItem(editor, IDC_IPTC_ADD_TO_ALL)));
  CHECK_FALSE(IsWindowVisible(GetDlgItem(editor, IDC_IPTC_IMAGE_SPIN)));

  // The body runs again from the top for each subcase, with a new driver and this flag reset. It
  // tells the shared ending which result to expect.
  bool confirmed = false;
  SUBCASE("every page fits the frame; Next and Prev wrap between the last and the first") {
    // Six sections and then the first again: the sixth Next must wrap. The seventh click, on the
    // repeated Caption, leads to Keywords.
    for (const char* section :
         {"Caption", "Keywords", "Categories", "Credits", "Origin", "Copyright", "Caption"}) {
      CAPTURE(section);
      // Clicks are real input and take effect later, so the page change is waited for before
      // anything is measured.
      REQUIRE(driver.WaitUntil([&] { return SectionText(editor) == section; }));
      CheckPage(editor);
      vq::test::SaveScreen(("iptc_" + std::string(section)).c_str());
      REQUIRE(driver.Click(GetDlgItem(editor, IDC_IPTC_NEXT)));
    }
    // The last Next went on to the second section.
    for (const char* section : {"Caption", "Copyright"}) {
      REQUIRE(driver.Click(GetDlgItem(editor, IDC_IPTC_PREV)));
      CHECK(driver.WaitUntil([&] { return SectionText(editor) == section; }));
    }
    REQUIRE(driver.Click(GetDlgItem(editor, IDC_IPTC_CANCEL)));
  }

  SUBCASE("caption and keyword after OK; a date that is none stays on its page") {
    REQUIRE(SectionText(editor) == "Caption");
    REQUIRE(
        driver.ReplaceText(Driver::VisibleDescendant(editor, IDC_IPTC_CAPTION), "Harbour at dawn"));
    // Control with a digit picks a section by its position: 2 is Keywords and 5, further down, is
    // Origin.
    REQUIRE(driver.PressKey('2', {VK_CONTROL}));
    REQUIRE(driver.WaitUntil([&] { return SectionText(editor) == "Keywords"; }));
    REQUIRE(driver.ReplaceText(Driver::VisibleDescendant(editor, IDC_IPTC_KEYWORD_EDIT), "boats"));
    REQUIRE(driver.Click(Driver::VisibleDescendant(editor, IDC_IPTC_KEYWORD_ADD)));
    // Waits for the keyword to reach the list; typing it alone does not add it.
    REQUIRE(driver.WaitUntil([&] {
      return SendMessageA(Driver::VisibleDescendant(editor, IDC_IPTC_KEYWORDS), LB_GETCOUNT, 0,
                          0) == 1;
    }));

    REQUIRE(driver.PressKey('5', {VK_CONTROL}));
    REQUIRE(driver.WaitUntil([&] { return SectionText(editor) == "Origin"; }));
    REQUIRE(driver.ReplaceText(Driver::VisibleDescendant(editor, IDC_IPTC_DATE_CREATED), "x"));
    REQUIRE(driver.Click(GetDlgItem(editor, IDC_IPTC_NEXT)));
    const std::optional<std::string> alert = driver.WaitForMessageBox(5s);
    REQUIRE(alert.has_value());
    CHECK(alert->find("The date is incorrect") != std::string::npos);
    CHECK(SectionText(editor) == "Origin");
    // Once the alert has gone, Today puts a real date in the field's place.
    HWND date = Driver::VisibleDescendant(editor, IDC_IPTC_DATE_CREATED);
    // A click made while the alert is still closing can be lost, so it is repeated until the field
    // holds the 10 characters of a full date. The rejected "x" has one.
    REQUIRE(driver.WaitUntil([&] {
      if (Driver::Text(date).size() == 10) return true;
      (void)driver.Click(Driver::VisibleDescendant(editor, IDC_IPTC_TODAY));
      return false;
    }));

    // The template holds what the pages hold.
    REQUIRE(driver.Click(GetDlgItem(editor, IDC_IPTC_SAVE)));
    ChooseFile(driver, WaitForFileDialog(driver), templateFile);
    vq::IptcStream saved;
    // The file can exist before its content is complete, so it is loaded again until it yields
    // something.
    REQUIRE(driver.WaitUntil(
        [&] { return !(saved = vq::LoadIptcTemplate(templateFile.string())).empty(); }));
    // In record 2, 120 is the caption and 25 a keyword; 55, used at the end, is the date created.
    CHECK(DatasetText(saved, 120) == "Harbour at dawn");
    CHECK(DatasetText(saved, 25) == "boats");

    REQUIRE(driver.Click(GetDlgItem(editor, IDC_IPTC_OK)));
    REQUIRE(driver.WaitUntil([&] { return IsWindow(editor) == FALSE; }));
    confirmed = true;
  }

  // Both subcases end here. The store is opened after the program has ended, when its writing is
  // done.
  REQUIRE(driver.Command(main, IDCANCEL));
  REQUIRE_MESSAGE(driver.WaitForEnd(), driver.Failure());
  const fs::path store = product / "Prefs" / "QZ (Quibo QZ_CalImage.jpg).prf";
  const vq::UniqueFileHandle file(vq::OpenExistingFile(store.string().c_str()));
  REQUIRE(file);
  const vq::IptcStream kept =
      vq::ReadIptcFromStore({file.Get(), vq::StoreKind::Own}, vq::kFirstIptcStoreId);
  if (confirmed) {
    CHECK(DatasetText(kept, 120) == "Harbour at dawn");
    CHECK(DatasetText(kept, 25) == "boats");
    // Stored as 8 digits for year, month and day, without the two separators of the field's 10
    // characters.
    CHECK(DatasetText(kept, 55).size() == 8);  // today's date
  } else {
    // The store file itself must exist in this case too; it just holds no IPTC data.
    CHECK(kept.empty());  // Cancel keeps nothing
  }
}

TEST_CASE("a template loaded after edits asks first, and No keeps the edits") {
  Driver driver;
  const fs::path product = driver.SettingsRoot() / "User" / "Morvellan Imaging" / "Vornaquill";
  fs::create_directories(product / "Prefs");
  REQUIRE(vq::WriteSampleImage(product / vq::kSampleImageFileName) == vq::Status::Ok());
  const fs::path templateFile = driver.SettingsRoot() / "credits.ipt";
  vq::IptcStream stream;
  vq::AppendIptcDataset(stream, 2, 120, Value("From the template"));
  // Written directly, without the editor, so that loading is tested apart from saving.
  REQUIRE(vq::SaveIptcTemplate(templateFile.string(), stream) == vq::Status::Ok());

  REQUIRE_MESSAGE(driver.Start(), driver.Failure());
  HWND main = driver.WaitForWindow(IsMainWindow);
  REQUIRE_MESSAGE(main != nullptr, driver.Failure());
  REQUIRE_MESSAGE(driver.WaitUntilIdle(), driver.Failure());
  REQUIRE(driver.Click(Driver::Control(main, IDC_MAIN_IPTC)));
  HWND editor = driver.WaitForWindow(
      [](HWND w) { return Driver::Text(w) == "IPTC parameters" && IsWindowVisible(w); }, 5s);
  REQUIRE_MESSAGE(editor != nullptr, driver.Failure());
  HWND caption = Driver::VisibleDescendant(editor, IDC_IPTC_CAPTION);
  // This edit is what makes the first Load ask; the question is about unsaved changes.
  REQUIRE(driver.ReplaceText(caption, "Typed"));

  REQUIRE(driver.Click(GetDlgItem(editor, IDC_IPTC_LOAD)));
  // Waits for the box and answers it with No.
  const std::optional<std::string> question = driver.WaitForMessageBox(5s, IDNO);
  REQUIRE(question.has_value());
  CHECK(question->find("unsaved changes") != std::string::npos);
  CHECK(Driver::Text(caption) == "Typed");

  // The edit is still unsaved after No, so the same question comes again. Yes goes on to the file
  // dialog.
  REQUIRE(driver.Click(GetDlgItem(editor, IDC_IPTC_LOAD)));
  REQUIRE(driver.WaitForMessageBox(5s, IDYES).has_value());
  ChooseFile(driver, WaitForFileDialog(driver), templateFile);
  REQUIRE(driver.WaitUntil([&] {
    // Looks the field up anew, so the check does not rely on the old handle surviving the load.
    return Driver::Text(Driver::VisibleDescendant(editor, IDC_IPTC_CAPTION)) == "From the template";
  }));
  REQUIRE(driver.Click(GetDlgItem(editor, IDC_IPTC_CANCEL)));
  // No message box is answered here: Cancel has to close the editor without another question.
  REQUIRE(driver.WaitUntil([&] { return IsWindow(editor) == FALSE; }));
  REQUIRE(driver.Command(main, IDCANCEL));
  REQUIRE_MESSAGE(driver.WaitForEnd(), driver.Failure());
}
