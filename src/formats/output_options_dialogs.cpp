/*
 * Shows the two option dialogs and carries their settings between the preferences store and the
 * controls. Each dialog loads its record into options_ on initialisation, shows it through
 * UpdateControls, and on OK reads the controls back and saves. The loaded record is edited, not
 * built anew, so fields without a control are written back as they were loaded. Cancel leaves the
 * store untouched.
 */
#include "formats/output_options_dialogs.h"

#include <commctrl.h>

#include <algorithm>

#include "formats/output_options.h"
#include "formats/resource_ids.h"
#include "ui/dialog_base.h"

namespace vq {
namespace {

// Returned by OnCommand for commands that neither accept nor cancel; it has to differ from IDOK
// (1) and IDCANCEL (2).
constexpr int kNotEnded = -1;
constexpr int kLowestQuality = 1;
constexpr int kHighestQuality = 100;

class DcsOptionsDialog final : public DialogBase {
 public:
  DcsOptionsDialog(HWND owner, ResourceFile store) : DialogBase(owner), store_(store) {
    SetDialogId(IDD_DCS_OPTIONS);
  }
  bool OnInitDialog() override {
    options_ = LoadDcsOptions(store_);
    UpdateControls();
    return true;
  }
  void UpdateControls() override {
    SetItemChecked(IDC_DCS_SINGLE_FILE, options_.multipleFiles == 0);
    SetItemChecked(IDC_DCS_MULTIPLE_FILES, options_.multipleFiles != 0);
  }
  int OnCommand(WPARAM item, WPARAM, LPARAM) override {
    switch (LOWORD(item)) {
      case IDOK:
        options_.multipleFiles = IsItemChecked(IDC_DCS_MULTIPLE_FILES) ? 1 : 0;
        // A failed save ends as a cancel, so IDOK tells the caller that the record is stored.
        return SaveDcsOptions(store_, options_) ? IDOK : IDCANCEL;
      case IDCANCEL:
        return IDCANCEL;
      default:
        return kNotEnded;
    }
  }

 private:
  ResourceFile store_;
  DcsOptions options_;
};

// Quality shows in both an edit box and a slider, and options_.quality links them: a valid change
// in one is stored there and then shown in the other.
class JpegOptionsDialog final : public DialogBase {
 public:
  JpegOptionsDialog(HWND owner, ResourceFile store) : DialogBase(owner), store_(store) {
    SetDialogId(IDD_JPEG_OPTIONS);
  }
  bool OnInitDialog() override {
    options_ = LoadJpegOptions(store_);
    SendDlgItemMessageA(WindowHandle(), IDC_JPEG_QUALITY_SPIN, UDM_SETRANGE32, kLowestQuality,
                        kHighestQuality);
    SetTrackbarRange(IDC_JPEG_QUALITY_SLIDER, kLowestQuality, kHighestQuality);
    SendDlgItemMessageA(WindowHandle(), IDC_JPEG_QUALITY, EM_LIMITTEXT, 3, 0);
    UpdateControls();
    return true;
  }
  void UpdateControls() override {
    // Setting the edit box's text raises EN_CHANGE, which OnCommand must not take for typing.
    syncing_ = true;
    SetItemInteger(IDC_JPEG_QUALITY, options_.quality);
    SetTrackbarPos(IDC_JPEG_QUALITY_SLIDER, options_.quality);
    SetItemChecked(IDC_JPEG_BASELINE, options_.baseline != 0);
    SetItemChecked(IDC_JPEG_OPTIMISED, options_.optimised != 0);
    SetItemChecked(IDC_JPEG_PROGRESSIVE, options_.progressive != 0);
    syncing_ = false;
  }
  int OnCommand(WPARAM item, WPARAM wParam, LPARAM) override {
    const int id = LOWORD(item);
    if (id == IDC_JPEG_QUALITY_SLIDER) {
      options_.quality = static_cast<std::uint16_t>(
          SendDlgItemMessageA(WindowHandle(), IDC_JPEG_QUALITY_SLIDER, TBM_GETPOS, 0, 0));
      UpdateControls();
      return kNotEnded;
    }
    if (id == IDC_JPEG_QUALITY && HIWORD(wParam) == EN_CHANGE && !syncing_) {
      const int typed = ReadItemInteger(IDC_JPEG_QUALITY);
      // A value out of range, such as 150, leaves the slider and options_.quality at the last
      // valid one and the text as typed, so the user can go on editing.
      if (typed >= kLowestQuality && typed <= kHighestQuality) {
        options_.quality = static_cast<std::uint16_t>(typed);
        SetTrackbarPos(IDC_JPEG_QUALITY_SLIDER, typed);
      }
      return kNotEnded;
    }
    switch (id) {
      case IDOK:
        // The box may still hold a value that the EN_CHANGE branch ignored, so it is read again
        // and clamped: 150 is saved as 100.
        options_.quality = static_cast<std::uint16_t>(
            std::clamp(ReadItemInteger(IDC_JPEG_QUALITY), kLowestQuality, kHighestQuality));
        options_.baseline = IsItemChecked(IDC_JPEG_BASELINE) ? 1 : 0;
        options_.optimised = IsItemChecked(IDC_JPEG_OPTIMISED) ? 1 : 0;
        options_.progressive = IsItemChecked(IDC_JPEG_PROGRESSIVE) ? 1 : 0;
        return SaveJpegOptions(store_, options_) ? IDOK : IDCANCEL;
      case IDCANCEL:
        return IDCANCEL;
      default:
        return kNotEnded;
    }
  }

 private:
  ResourceFile store_;
  JpegOptions options_;
  bool syncing_ = false;
};

}  // namespace

int OpenDcsOptionsDialog(HWND owner, ResourceFile store) {
  DcsOptionsDialog dialog(owner, store);
  return static_cast<int>(dialog.RunModal());
}

int OpenJpegOptionsDialog(HWND owner, ResourceFile store) {
  JpegOptionsDialog dialog(owner, store);
  return static_cast<int>(dialog.RunModal());
}

}  // namespace vq
