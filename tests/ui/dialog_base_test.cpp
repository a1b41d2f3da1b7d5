// Runs real dialogs on the display: the object that runs a dialog binds to it, places are
// remembered between runs, a handler that throws leaves its dialog working, and the links of
// the message dialog hover, open and recolour.
#include <doctest/doctest.h>

#include <windows.h>

#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <string>

#include "core/app_folders.h"
#include "core/error_log.h"
#include "core/settings_root.h"
#include "ui/dialog_base.h"
#include "ui/hyperlink_control.h"
#include "ui/resource_ids.h"
#include "ui/visual_styles.h"

using namespace vq;

namespace {

void CALLBACK PressOkOnTimer(HWND w, UINT, UINT_PTR id, DWORD) {
  KillTimer(w, id);
  PostMessageA(w, WM_COMMAND, IDOK, 0);
}

// Ends the dialog once the posted messages ran; when VQ_UI_HOLD_MS is set it stays that
// long first, so that the dialog can be looked at.
void EndSoon(HWND window) {
  const char* hold = std::getenv("VQ_UI_HOLD_MS");
  const UINT ms = hold ? static_cast<UINT>(std::atoi(hold)) : 1;
  SetTimer(window, 1, ms, PressOkOnTimer);
}

class ProbeDialog : public DialogBase {
 public:
  explicit ProbeDialog(std::function<void(ProbeDialog&)> onInit = {})
      : DialogBase(nullptr), onInit_(std::move(onInit)) {
    SetDialogId(IDD_DELETE_RECORDS);
  }
  bool OnInitDialog() override {
    DialogBase::OnInitDialog();
    seenWindow = WindowHandle();
    if (onInit_) onInit_(*this);
    EndSoon(WindowHandle());
    return true;
  }
  void UpdateControls() override {}
  HWND seenWindow = nullptr;

 private:
  std::function<void(ProbeDialog&)> onInit_;
};

class TestLinkDialog : public LinkMessageDialog {
 public:
  std::function<void(TestLinkDialog&)> check;
  bool OnInitDialog() override {
    LinkMessageDialog::OnInitDialog();
    if (check) check(*this);
    EndSoon(WindowHandle());
    return true;
  }
  HyperlinkControl& First() { return FirstLink(); }
  HyperlinkControl& Second() { return SecondLink(); }
};

}  // namespace

TEST_CASE("only the object that runs a dialog binds to it") {
  ProbeDialog idle;
  HWND idleSeen = reinterpret_cast<HWND>(1);
  ProbeDialog runner([&](ProbeDialog&) { idleSeen = idle.WindowHandle(); });
  CHECK(runner.RunModal() == 0);  // the base ends on any command with 0
  CHECK(runner.seenWindow != nullptr);
  CHECK(idleSeen == nullptr);
  CHECK(idle.seenWindow == nullptr);
  CHECK(runner.WindowHandle() == nullptr);  // forgotten at destruction
  ProbeDialog none;
  none.SetDialogId(0);
  CHECK(none.RunModal() == -1);
}

TEST_CASE("a handler that throws leaves its dialog working and a line in the error log") {
  constexpr WPARAM kThrowingCommand = 4242;
  class ThrowingDialog : public ProbeDialog {
   public:
    using ProbeDialog::ProbeDialog;
    int OnCommand(WPARAM item, WPARAM wParam, LPARAM lParam) override {
      if (LOWORD(item) == kThrowingCommand) throw std::runtime_error("handler broke");
      return ProbeDialog::OnCommand(item, wParam, lParam);
    }
  };
  test::SettingsRoot root;
  bool stayed = false;
  ThrowingDialog dialog([&](ProbeDialog& d) {
    SendMessageA(d.WindowHandle(), WM_COMMAND, kThrowingCommand, 0);
    stayed = IsWindow(d.WindowHandle()) != FALSE;
  });
  CHECK(dialog.RunModal() == 0);  // the later OK still ends it
  CHECK(stayed);
  std::string folder;
  REQUIRE(GetMakerDataFolder(folder));
  const std::string log = test::ReadText(folder + kErrorLogFileName);
  CHECK(log.find("Callback DialogBaseProc failed: handler broke") != std::string::npos);
}

TEST_CASE("a dialog opens again where the user left it") {
  ProbeDialog dialog([](ProbeDialog& d) {
    static bool moved = false;
    if (!moved) {
      SetWindowPos(d.WindowHandle(), nullptr, 230, 170, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
      moved = true;
    }
  });
  CHECK(dialog.RunModal() == 0);
  CHECK(dialog.GetStoredPosition().x == 230);
  CHECK(dialog.GetStoredPosition().y == 170);
  RECT opened{};
  ProbeDialog again([&](ProbeDialog& d) { GetWindowRect(d.WindowHandle(), &opened); });
  again.SetStoredPosition(dialog.GetStoredPosition());
  CHECK(again.RunModal() == 0);
  CHECK(opened.left == 230);
  CHECK(opened.top == 170);
}

TEST_CASE("the message dialog's links hover, open and end the dialog") {
  static std::string opened;
  const LinkOpener recorder = [](const char* target) {
    opened = target;
    return false;
  };
  for (bool styles : {false, true}) {
    CAPTURE(styles);
    VisualStyleScope* scope = styles ? new VisualStyleScope : nullptr;
    TestLinkDialog dialog;
    dialog.messageId = IDS_RECORD_PROTECTED;
    dialog.firstTarget = "Z:\\no such folder\\notes.txt";
    dialog.secondTarget = "Z:\\no such folder\\guide.txt";
    dialog.SetFirstCaptionId(IDS_HELP_GUIDED_FRAME);
    dialog.SetSecondCaptionId(IDS_HELP_GUIDED_FRAME);
    bool checked = false;
    dialog.check = [&](TestLinkDialog& d) {
      HWND window = d.WindowHandle();
      HWND first = GetDlgItem(window, IDC_LINK_MESSAGE_FIRST_LINK);
      CHECK(d.First().Attached());
      CHECK(d.Second().Attached());
      d.Second().SetOpener(recorder);
      // A command that is not OK or a link keeps the dialog open.
      SendMessageA(window, WM_COMMAND, 9999, 0);
      CHECK(IsWindow(window));
      HFONT normal = reinterpret_cast<HFONT>(SendMessageA(first, WM_GETFONT, 0, 0));
      SendMessageA(first, WM_MOUSEMOVE, 0, MAKELPARAM(2, 2));
      CHECK(d.First().Hovering());
      CHECK(GetCapture() == first);
      CHECK(reinterpret_cast<HFONT>(SendMessageA(first, WM_GETFONT, 0, 0)) != normal);
      SendMessageA(first, WM_MOUSEMOVE, 0, MAKELPARAM(4000, 2));  // outside: capture released
      CHECK_FALSE(d.First().Hovering());
      CHECK(reinterpret_cast<HFONT>(SendMessageA(first, WM_GETFONT, 0, 0)) == normal);
      CHECK_FALSE(d.Second().Visited());
      SendMessageA(GetDlgItem(window, IDC_LINK_MESSAGE_SECOND_LINK), WM_KEYUP, VK_SPACE, 0);
      CHECK(d.Second().Visited());  // visited even though opening failed
      CHECK(opened == d.secondTarget);
      char text[256] = {};
      GetDlgItemTextA(window, IDC_LINK_MESSAGE_FIRST_LINK, text, sizeof text);
      CHECK(std::string(text) == d.firstTarget);
      checked = true;
    };
    CHECK(dialog.RunModal() == 1);
    CHECK(checked);
    CHECK_FALSE(dialog.First().Attached());  // the statics' end ended the subclassing
    CHECK_FALSE(dialog.Second().Attached());
    delete scope;
  }
}
