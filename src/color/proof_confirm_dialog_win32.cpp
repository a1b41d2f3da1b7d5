/*
 * Asks a Yes or No question in a dialog and returns the answer once the dialog has run. The answer
 * starts as No and only the Yes button changes it, so every other way out counts as a refusal.
 */
#include "color/proof_confirm_dialog.h"

#include "color/resource_ids.h"
#include "ui/modeless_dialog.h"

namespace vq {
namespace {

class ProofConfirmDialog final : public ModelessDialog {
 public:
  ProofConfirmDialog(HWND owner, std::uint8_t* dontAskAgain)
      : ModelessDialog(owner, IDD_PROOF_CONFIRM, true), dontAskAgain_(dontAskAgain) {}

  [[nodiscard]] bool IsPrintConfirmed() const { return confirmed_; }

 protected:
  bool OnInitDialog() override {
    const HWND box = GetDlgItem(Window(), IDC_PROOF_CONFIRM_DONT_ASK);
    if (dontAskAgain_ == nullptr) {
      ShowWindow(box, SW_HIDE);
    } else {
      CheckDlgButton(Window(), IDC_PROOF_CONFIRM_DONT_ASK,
                     *dontAskAgain_ != 0 ? BST_CHECKED : BST_UNCHECKED);
    }
    return true;
  }

  bool OnCommand(WPARAM idParam, WPARAM) override {
    switch (LOWORD(idParam)) {
      case IDC_PROOF_CONFIRM_DONT_ASK:
        // The caller's option is written at each click, not on closing, so a ticked box is kept
        // even when the answer is No.
        if (dontAskAgain_ != nullptr) {
          *dontAskAgain_ = IsDlgButtonChecked(Window(), IDC_PROOF_CONFIRM_DONT_ASK) == BST_CHECKED;
        }
        return true;
      case IDC_PROOF_CONFIRM_YES:
        confirmed_ = true;
        SetDone();
        return true;
      // Escape and the close box answer as No does: nothing is printed.
      case IDC_PROOF_CONFIRM_NO:
      case IDCANCEL:
        SetDone();
        return true;
      default:
        return false;
    }
  }

 private:
  // Borrowed from the caller and possibly null; it must stay valid while the dialog runs.
  std::uint8_t* dontAskAgain_;
  bool confirmed_ = false;
};

}  // namespace

bool RunProofConfirmDialog(HWND owner, std::uint8_t* dontAskAgain) {
  ProofConfirmDialog dialog(owner, dontAskAgain);
  dialog.RunModelessDialog();
  return dialog.IsPrintConfirmed();
}

}  // namespace vq
