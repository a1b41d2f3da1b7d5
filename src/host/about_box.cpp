#include "host/about_box.h"

#include <cstdio>
#include <memory>
#include <string>

#include "core/app_folders.h"
#include "core/module_instance.h"
#include "core/win32_callbacks.h"
#include "core/win32_handles.h"
#include "host/module_version.h"
#include "host/own_windows.h"
#include "host/plugin_state_block.h"
#include "host/resource_ids.h"
#include "host/web_services.h"
#include "host/welcome_dialog.h"
#include "ui/dialog_items.h"
#include "ui/gdi_handles.h"
#include "ui/module_resources.h"
#include "ui/shell_services.h"

namespace vq {

namespace {

// What an open box keeps, reached through its DWLP_USER: whether it runs modal and the
// picture it shows.
struct AboutBox {
  bool modal = false;
  GdiObject<HBITMAP> picture;
};

AboutBox* AboutBoxOf(HWND window) {
  return reinterpret_cast<AboutBox*>(GetWindowLongPtrA(window, DWLP_USER));
}

constexpr RECT kSplashTextRect = {160, 336, 400, 350};
constexpr int kCustomSplashWidth = 552;
constexpr int kCustomSplashHeight = 355;
constexpr char kVersionFormat[] = "V %s  ---  Windows";

// A splash picture that the product folder may carry instead of the built-in one.
HBITMAP LoadAboutPicture() {
  std::string folder;
  if (GetProductDataFolder(folder, FolderBase::Module)) {
    const std::string path = folder + "Customize\\Splash_Quibo.bmp";
    if (auto* custom =
            static_cast<HBITMAP>(LoadImageA(nullptr, path.c_str(), IMAGE_BITMAP, kCustomSplashWidth,
                                            kCustomSplashHeight, LR_LOADFROMFILE))) {
      return custom;
    }
  }
  return static_cast<HBITMAP>(
      LoadImageA(ModuleInstance(), MAKEINTRESOURCEA(IDB_ABOUT_PICTURE), IMAGE_BITMAP, 0, 0, 0));
}

void InitAboutBox(HWND window, bool modal) {
  (void)CenterOnDesktop(window);
  auto box = std::make_unique<AboutBox>();
  box->modal = modal;
  box->picture = GdiObject<HBITMAP>(LoadAboutPicture());
  SendDlgItemMessageA(window, IDC_ABOUT_PICTURE, STM_SETIMAGE, IMAGE_BITMAP,
                      reinterpret_cast<LPARAM>(box->picture.Get()));
  SetWindowLongPtrA(window, DWLP_USER, reinterpret_cast<LONG_PTR>(box.release()));
  char text[kResourceTextCapacity];
  std::snprintf(text, sizeof text, kVersionFormat, GetModuleVersionNumber().c_str());
  SetDlgItemTextA(window, IDC_ABOUT_VERSION, text);
}

// Ends the modal box, or destroys the splash.
void CloseAboutBox(HWND window) {
  if (const AboutBox* box = AboutBoxOf(window); box == nullptr || box->modal) {
    EndDialog(window, IDOK);
  } else {
    (void)DestroySplash();
  }
}

INT_PTR AboutBoxMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      InitAboutBox(window, lParam != 0);  // 1 when modal
      return TRUE;
    case WM_COMMAND: {
      const int item = LOWORD(wParam);
      if (item != IDC_ABOUT_WEB_UPDATE && item != IDC_ABOUT_PRODUCT_INFO && item != IDOK &&
          item != IDCANCEL)
        break;
      CloseAboutBox(window);
      if (item == IDC_ABOUT_WEB_UPDATE) RunUpdateCheck();
      if (item == IDC_ABOUT_PRODUCT_INFO) ShowWelcome(true);
      return TRUE;
    }
    case WM_LBUTTONDOWN:
      CloseAboutBox(window);
      return TRUE;
    case WM_NCDESTROY:
      // The picture goes with the box, after the control that showed it.
      delete AboutBoxOf(window);
      SetWindowLongPtrA(window, DWLP_USER, 0);
      return FALSE;
    default:
      break;
  }
  return FALSE;
}

constexpr auto AboutBoxProc = DialogProc<"AboutBoxProc", AboutBoxMessage>;

// The splash: the modeless box of this thread. Only that one is the splash, since
// destroying a modal box from outside would leave its dialog loop running.
HWND FindSplash() {
  return FindThreadDialog(AboutBoxProc, [](HWND window) {
    const AboutBox* box = AboutBoxOf(window);
    return box != nullptr && !box->modal;
  });
}

// The text's place at the foot of the picture. Dialog units come out smaller with some
// fonts, and the picture with them; the line then moves up so that it stays inside it.
RECT SplashTextRect(HWND splashWindow) {
  RECT rect = kSplashTextRect;
  RECT picture{};
  GetWindowRect(GetDlgItem(splashWindow, IDC_ABOUT_PICTURE), &picture);
  MapWindowPoints(nullptr, splashWindow, reinterpret_cast<POINT*>(&picture), 2);
  const LONG margin = kCustomSplashHeight - kSplashTextRect.bottom;
  if (picture.bottom - margin < rect.bottom)
    OffsetRect(&rect, 0, picture.bottom - margin - rect.bottom);
  return rect;
}

}  // namespace

std::int16_t ShowAboutBox(bool modeless, HWND owner, bool) {
  (void)DestroySplash();
  if (modeless) {
    if (PluginState().hostIsMXAp) return 0;
    HWND window =
        CreateDialogParamA(ModuleInstance(), MAKEINTRESOURCEA(IDD_ABOUT), owner, AboutBoxProc, 0);
    if (window) {
      ShowWindow(window, SW_SHOW);
      UpdateWindow(window);
    }
    return 0;
  }
  const OwnWindowsDisabled disabled;
  (void)DialogBoxParamA(ModuleInstance(), MAKEINTRESOURCEA(IDD_ABOUT), owner, AboutBoxProc, 1);
  return 0;
}

void SetSplashText(int stringId) {
  const HWND splashWindow = FindSplash();
  if (!splashWindow) return;
  const std::string text = LoadModuleString(stringId);
  const WindowDc dc(splashWindow, nullptr);
  if (!dc) return;
  RECT rect = SplashTextRect(splashWindow);
  FillRect(dc.Get(), &rect, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  const auto font = reinterpret_cast<HFONT>(SendMessageA(splashWindow, WM_GETFONT, 0, 0));
  const UniqueSelection selection = SelectInto(dc.Get(), font);
  SetTextColor(dc.Get(), RGB(0, 0, 0));
  SetBkMode(dc.Get(), TRANSPARENT);
  DrawTextA(dc.Get(), text.c_str(), -1, &rect,
            DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

bool DestroySplash() {
  const HWND window = FindSplash();
  if (!window) return false;
  DestroyWindow(window);
  return true;
}

}  // namespace vq
