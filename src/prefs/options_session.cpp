/*
 * Holds back a set of option edits until they are committed, and can put the old values back. The
 * session edits the caller's record in place and measures it against two whole copies, one from
 * construction and one renewed by Apply and Reset. The monitor mode is edited beside the record
 * and enters it only through Apply or Accept, so each comparison has to look at it separately. The
 * free functions work on records passed in: they limit typed numbers, list profiles that are
 * needed but empty, and tell whether two records differ in colour or prescan settings.
 */
#include "prefs/options_session.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "core/plain_text.h"
#include "ui/number_field.h"

namespace vq {
namespace {

// Compares raw bytes up to the run-time part, so a change in run-time state never counts as an
// edit. Text fields count with their full arrays, including bytes behind the terminator.
bool SameValues(const OptionsRecord& a, const OptionsRecord& b) {
  return std::memcmp(&a, &b, kOptionsRunStateOffset) == 0;
}

}  // namespace

void RestoreOptionValues(OptionsRecord& live, const OptionsRecord& from) {
  std::memcpy(&live, &from, kOptionsRunStateOffset);
}

// The session keeps a reference, so the record must outlive it. Both copies start equal to the
// record, hence ApplyEnabled and ResetEnabled are false at first.
OptionsSession::OptionsSession(OptionsRecord& live)
    : live_(live), open_(live), applied_(live), pendingMonitor_(MonitorModeOf(live)) {}

bool OptionsSession::ApplyEnabled() const {
  return !(SameValues(live_, applied_) && pendingMonitor_ == MonitorModeOf(applied_));
}

bool OptionsSession::ResetEnabled() const {
  return !(SameValues(live_, open_) && pendingMonitor_ == MonitorModeOf(open_));
}

void OptionsSession::Apply() {
  // The mode goes in before the copy is taken; the other way round applied_ would keep the old
  // mode and ApplyEnabled would stay true.
  SetMonitorMode(live_, pendingMonitor_);
  applied_ = live_;
}

void OptionsSession::Accept() { SetMonitorMode(live_, pendingMonitor_); }

bool OptionsSession::RestoreOpenCopy() {
  // Compared before the copy: afterwards the two are always equal.
  const bool reshade = live_.General_Preview_Light != open_.General_Preview_Light;
  RestoreOptionValues(live_, open_);
  // Drops a monitor choice that was not yet committed, which the record copy alone would not undo.
  pendingMonitor_ = MonitorModeOf(live_);
  return reshade;
}

bool OptionsSession::Cancel() { return RestoreOpenCopy(); }

void OptionsSession::SaveUndoCopy() {
  undo_ = live_;
  undoHeld_ = true;
}

void OptionsSession::SwapUndoCopy() {
  // Without a saved copy the call changes nothing.
  if (!undoHeld_) return;
  // With A saved and B live, the first swap gives live A and copy B, the second gives live B
  // again.
  const auto current = std::make_unique<OptionsRecord>(live_);
  RestoreOptionValues(live_, undo_);
  undo_ = *current;
}

bool OptionsSession::Reset() {
  // Must come before the restore, or the undo copy would hold the opening values instead of the
  // edits.
  SaveUndoCopy();
  const bool reshade = RestoreOpenCopy();
  applied_ = live_;
  return reshade;
}

void OptionsSession::Undo() {
  SwapUndoCopy();
  // applied_ is left alone, so undoing a Reset can enable Apply again.
  pendingMonitor_ = MonitorModeOf(live_);
}

void PendingCorrection::Note(bool corrected, std::int16_t itemId, std::int32_t pageIndex,
                             std::uint32_t now) {
  // A new correction replaces the pending one and restarts the delay. A valid entry in some other
  // item leaves the pending one waiting.
  if (corrected && itemId != kNoItem) {
    item = itemId;
    page = pageIndex;
    // The sum may wrap: now 4294967040 gives dueTick 1744, and Due stays false until the counter
    // has wrapped and reached 1744.
    dueTick = now + kDelayMs;
  } else if (itemId == item || itemId == kNoItem) {
    Clear();
  }
}

bool PendingCorrection::Due(std::uint32_t now) const {
  // Tick counts wrap; the difference says whether the due time has passed.
  return Pending() && static_cast<std::int32_t>(now - dueTick) >= 0;
}

LimitedEntry LimitTypedValue(const std::string& text, double current, double low, double high,
                             int decimals) {
  const NumberFieldResult typed = ParseNumberField(text, current, true);
  bool corrected = typed.invalid || typed.empty || !std::isfinite(typed.value);
  // A value that is not finite falls back to the current one, which still passes through the
  // limits below.
  double value = std::isfinite(typed.value) ? typed.value : current;
  // Cutting comes before limiting: 12.7 in a field of 0 to 10 becomes 12, then 10.
  if (decimals == 0 && value != std::trunc(value)) {  // whole numbers only
    value = std::trunc(value);
    corrected = true;
  }
  if (value < low) {
    value = low;
    corrected = true;
  }
  if (value > high) {
    value = high;
    corrected = true;
  }
  return {value, corrected};
}

std::vector<int> MissingColourProfiles(const ColourCheckInput& in) {
  enum Label : int {
    ScannerReflective = 1263,
    ScannerTransparency = 1269,
    Internal = 1265,
    Printer = 1267,
    Calibration = 1238,
    SeparationTable = 1231
  };
  const OptionsRecord& o = *in.options;
  std::vector<int> missing;
  // Adds a label once, however many modes need the profile: with embedded input, a monitor profile
  // and colour matching all needing an empty internal profile, 1265 is listed a single time.
  auto need = [&missing](const char* text, int label) {
    if (text[0] == '\0' && std::find(missing.begin(), missing.end(), label) == missing.end())
      missing.push_back(label);
  };
  switch (InputModeOf(o)) {
    case InputColourMode::InputProfile:
      if (in.transparencyMode)
        need(o.CMS_Profile_Scan_T, ScannerTransparency);
      else
        need(o.CMS_Profile_Scan_R, ScannerReflective);
      break;
    case InputColourMode::Calibration:
      need(o.CMS_Individual_Profile, Calibration);
      break;
    case InputColourMode::EmbeddedProfile:
      need(o.CMS_Profile_Internal, Internal);
      break;
    default:
      break;
  }
  if (in.monitorMode == MonitorColourMode::MonitorProfile && in.frameProfileSource != 1)
    need(o.CMS_Profile_Internal, Internal);
  if (OutputModeOf(o) == OutputColourMode::ColourMatching) {
    need(o.CMS_Profile_Internal, Internal);
    need(o.CMS_Profile_Printer, Printer);
  } else if (OutputModeOf(o) == OutputColourMode::TableCmyk) {
    need(o.CMS_Table_CMYK, SeparationTable);
  }
  return missing;
}

// Profile names are compared without regard to case here, whereas PrescanOptionsDiffer compares
// them exactly.
bool ColourSettingsChanged(const OptionsRecord& a, const OptionsRecord& b) {
  return a.CMS_Input_to_Internal != b.CMS_Input_to_Internal ||
         a.CMS_Rendering_Intent != b.CMS_Rendering_Intent ||
         a.Special_cmPolicies_askMissing != b.Special_cmPolicies_askMissing ||
         a.Special_cmPolicies_askMismatch != b.Special_cmPolicies_askMismatch ||
         !EqualIgnoringCase(a.CMS_Profile_Scan_R, b.CMS_Profile_Scan_R) ||
         !EqualIgnoringCase(a.CMS_Profile_Scan_T, b.CMS_Profile_Scan_T) ||
         !EqualIgnoringCase(a.CMS_Profile_Internal, b.CMS_Profile_Internal);
}

bool PrescanOptionsDiffer(const OptionsRecord& x, const OptionsRecord& y,
                          const PrescanCheckInput& in) {
  // Camera mode takes precedence over transparency mode; a gamma that is not in use does not count
  // as a difference.
  auto workingGamma = [&in](const OptionsRecord& o) {
    if (in.cameraMode) return o.General_Gamma_DC;
    return in.transparencyMode ? o.General_Gamma_T : o.General_Gamma_R;
  };
  if (workingGamma(x) != workingGamma(y) || x.General_Gamma_48Bit != y.General_Gamma_48Bit)
    return true;
  using enum InputColourMode;
  const InputColourMode a = InputModeOf(x), b = InputModeOf(y);
  // A switch to or from InputProfile alone matters only if the device allows input matching;
  // Calibration or EmbeddedProfile on either side always matters. With equal modes, only the
  // profiles that mode uses are compared.
  if (a != b) {
    if (((a == InputProfile || b == InputProfile) && in.deviceAllowsInputMatching) ||
        a == Calibration || b == Calibration || a == EmbeddedProfile || b == EmbeddedProfile)
      return true;
  } else if (a == InputProfile && in.deviceAllowsInputMatching) {
    const char* sx = in.transparencyMode ? x.CMS_Profile_Scan_T : x.CMS_Profile_Scan_R;
    const char* sy = in.transparencyMode ? y.CMS_Profile_Scan_T : y.CMS_Profile_Scan_R;
    if (std::strcmp(sx, sy) != 0 ||
        std::strcmp(x.CMS_Profile_Internal, y.CMS_Profile_Internal) != 0 ||
        x.CMS_Rendering_Intent != y.CMS_Rendering_Intent)
      return true;
  } else if (a == Calibration) {
    if (std::strcmp(x.CMS_Individual_Profile, y.CMS_Individual_Profile) != 0) return true;
  } else if (a == EmbeddedProfile) {
    if (std::strcmp(x.CMS_Profile_Internal, y.CMS_Profile_Internal) != 0) return true;
  }
  return x.Special_Lamp_Lighness_Main != y.Special_Lamp_Lighness_Main ||
         x.Special_Lamp_Lighness_Red != y.Special_Lamp_Lighness_Red ||
         x.Special_Lamp_Lighness_Green != y.Special_Lamp_Lighness_Green ||
         x.Special_Lamp_Lighness_Blue != y.Special_Lamp_Lighness_Blue ||
         x.Special_Fast_Prescan != y.Special_Fast_Prescan ||
         x.Special_Prescan_Monochrome != y.Special_Prescan_Monochrome ||
         x.Special_Limit_Gammaslope != y.Special_Limit_Gammaslope;
}

}  // namespace vq
