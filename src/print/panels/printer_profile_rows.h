#pragma once
// The printer group's colour rows: the printer profile (the system's RGB printer profiles)
// and the rendering intent. The profile chosen matches the printed pages from the options'
// internal working profile to the printer.
#include <windows.h>

#include <optional>

#include "print/panels/print_layout_settings.h"
#include "print/panels/profile_combo_rows.h"
#include "print/printing/layout_print_run.h"

namespace vq {

class PrinterProfileRows {
 public:
  explicit PrinterProfileRows(PrintLayoutSettings& settings) : settings_(settings) {}

  // Fills both lists with the stored choices; without colour management both stay off.
  void Init(HWND panel);
  // The intent list is off while a proof print is active: the proof has its own intents.
  void ShowState();
  // A command of one of the two lists; false when it is not theirs.
  bool OnCommand(int id, int code);
  // The printed pages' colour match; nothing with no profile chosen, without colour
  // management or without an internal working profile.
  [[nodiscard]] std::optional<PrintColourMatch> Match() const;
  // The chosen printer profile's path; nothing with none chosen or without colour management.
  [[nodiscard]] std::optional<std::string> PrinterProfilePath() const;
  // A proof print ends in the printer profile chosen here (a proof keeps its own while none
  // is chosen); its transforms follow.
  void ShareWithProof() const;

 private:
  void WarnIfNoInternalProfile();

  PrintLayoutSettings& settings_;
  HWND panel_ = nullptr;
  ProfileComboRows profiles_;
  bool warned_ = false;  // the missing internal profile is said once an opening
};

}  // namespace vq
