// The state records of the Basic dialog and of the printer wizard, and opening the dialog.
#include <windows.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <string>

#include "core/callback_guard.h"
#include "core/file_system.h"
#include "core/in_place_text.h"
#include "host/companion_bridge.h"
#include "host/device_entry.h"
#include "host/module_version.h"
#include "host/own_windows.h"
#include "host/plugin_state_block.h"
#include "host/resource_ids.h"
#include "host/scan_window_options.h"
#include "host/scan_window_state.h"
#include "host/scan_window_view.h"
#include "host/settings_stores.h"
#include "ui/dialog_items.h"
#include "ui/units.h"

namespace vq {

namespace {

constexpr char kProductTitle[] = "Vornaquill";
constexpr std::int32_t kRecordKind = 8;
constexpr std::int32_t kScaleConstant = 5;
constexpr double kSmallestScale = 25.0;
constexpr double kLargestScale = 400.0;

// Texts of the Basic dialog's lists.
enum BasicDialogString : unsigned {
  kStringFilterNone = 10,
  kStringDescreening = 12,
  kStringIntenseDescreening = 43201,
  kStringFirstUnit = 650,
  kStringSecondUnit = 651,
};
// The automatic-sharpening levels the Basic dialog offers beside "None".
constexpr std::array<unsigned, 7> kSharpeningStrings = {44, 43, 37, 38, 39, 45, 46};
constexpr std::array<unsigned, 3> kPresetStrings = {2601, 2604, 2606};
constexpr std::int32_t kFirstPresetCode = 4;
constexpr std::int32_t kFirstUnitCode = 7;
constexpr std::int32_t kSecondUnitCode = 8;
constexpr std::int32_t kFilterCodeBase = 199;

enum OriginalCode : std::int32_t {
  kPositivePrint = 100,
  kPositiveTransparency = 101,
  kNegative = 102
};
enum BasicUnit : std::int32_t { kBasicInch = 0, kBasicCentimetre = 1, kBasicPixel = 2 };

void CopyText(char (&field)[kCompanionTextBytes], const std::string& text) {
  const std::size_t length = std::min(text.size(), kCompanionTextBytes - 1);
  std::memcpy(field, text.data(), length);
  field[length] = '\0';
}

void AddEntry(CompanionList& list, const std::string& name, std::int32_t code) {
  if (list.count >= kCompanionListCapacity) return;
  CompanionListEntry& entry = list.entries[list.count++];
  CopyText(entry.name, name);
  entry.code = code;
}

[[nodiscard]] std::string ItemText(HWND window, int id) {
  char text[kItemTextCapacity] = {};
  if (window) (void)GetItemText(window, id, text);
  return text;
}

// The negative entry of the positive/negative list: the third when there are more than two.
[[nodiscard]] int NegativePosition(int count) { return count > 2 ? 3 : 2; }

void FillWindowFields(BasicModeRecord& record) {
  HWND window = ScanWindowHandle();
  if (!window) return;
  RECT rect{};
  GetWindowRect(window, &rect);
  record.scanWindowLeft = rect.left;
  record.scanWindowTop = rect.top;
  CopyText(record.prescanLabel, ItemText(window, IDC_SCAN_PRESCAN));
  CopyText(record.cancelLabel, ItemText(window, IDC_SCAN_CANCEL));
  CopyText(record.processLabel, ModuleString(IDS_BUTTON_PROCESS));
}

void FillResolutionPresets(BasicModeRecord& record) {
  for (std::size_t i = 0; i < kPresetStrings.size(); ++i) {
    AddEntry(record.resolutions, ModuleString(kPresetStrings[i]),
             kFirstPresetCode + static_cast<std::int32_t>(i));
  }
}

void SnapResolution(BasicModeRecord& record, FrameSettings& frame) {
  const ResolutionPreset preset = SnapBasicResolution(frame.outputResolution);
  record.resolutions.selectedCode = preset.code;
  frame.outputResolution = static_cast<std::int16_t>(preset.resolution);
  if (HWND page = ScanWindowFramePage()) {
    SetDlgItemInt(page, IDC_FRAME_RESOLUTION, static_cast<UINT>(preset.resolution), FALSE);
    PostMessageA(page, WM_COMMAND, IDC_FRAME_RESOLUTION, 0);
  }
}

void FillScaleRange(BasicModeRecord& record) {
  record.scaleEditable = 1;
  record.fixedFive = kScaleConstant;
  record.smallestScale = kSmallestScale;
  record.largestScale = kLargestScale;
}

void SnapScale(BasicModeRecord& record, FrameSettings& frame) {
  const double mean = (static_cast<double>(frame.scaleX) + frame.scaleY) / 2;
  frame.lockPixelDimension = 0;
  const double scale = std::clamp(mean, kSmallestScale, kLargestScale);
  frame.scaleX = frame.scaleY = static_cast<float>(scale);
  record.currentScale = scale;
}

void FillOriginals(BasicModeRecord& record) {
  HWND page = ScanWindowGeneralPage();
  if (!page) return;
  // A source with transparencies lists more than one original.
  const bool offersTransparencies = ComboGetCount(page, IDC_GENERAL_ORIGINAL) > 1;
  const int count = ComboGetCount(page, IDC_GENERAL_POS_NEG);
  if (!offersTransparencies || count < 2) return;
  char text[kItemTextCapacity];
  (void)ComboGetItemText(page, IDC_GENERAL_POS_NEG, 1, text);
  AddEntry(record.originals, text, kPositivePrint);
  const int negative = NegativePosition(count);
  (void)ComboGetItemText(page, IDC_GENERAL_POS_NEG, negative, text);
  AddEntry(record.originals, text, kNegative);
  std::int32_t selected = kPositivePrint;
  if (ComboGetSelection(page, IDC_GENERAL_POS_NEG) == negative) {
    selected = kNegative;
  } else if (ComboGetSelection(page, IDC_GENERAL_ORIGINAL) > 1) {
    selected = kPositiveTransparency;
  }
  record.originals.selectedCode = selected;
  SelectPosNegEntry(ScanWindowGeneralPage(), selected - kPositivePrint, nullptr);
}

[[nodiscard]] bool IsBasicFilterText(const std::string& text) {
  if (text == ModuleString(kStringFilterNone)) return true;
  return std::any_of(kSharpeningStrings.begin(), kSharpeningStrings.end(),
                     [&](unsigned id) { return text == ModuleString(id); });
}

void FillFilters(BasicModeRecord& record, const FrameSettings& frame) {
  HWND page = ScanWindowFramePage();
  if (page) {
    const int count = ComboGetCount(page, IDC_FRAME_FILTER);
    const std::string intense = ModuleString(kStringIntenseDescreening);
    for (int position = 1; position <= count; ++position) {
      char text[kItemTextCapacity];
      (void)ComboGetItemText(page, IDC_FRAME_FILTER, position, text);
      if (IsBasicFilterText(text)) {
        AddEntry(record.filters, text, kFilterCodeBase + position);
      } else if (!intense.empty() && intense == text) {
        AddEntry(record.filters, ModuleString(kStringDescreening), kFilterCodeBase + position);
      }
    }
  }
  const int position = ScanWindowFilterPosition(frame.filterType);
  record.filters.selectedCode = std::max(kFilterCodeBase + position, kFilterCodeBase + 1);
}

void FillUnits(BasicModeRecord& record) {
  CopyText(record.firstUnitName, ModuleString(kStringFirstUnit));
  CopyText(record.secondUnitName, ModuleString(kStringSecondUnit));
  record.firstUnitCode = kFirstUnitCode;
  record.secondUnitCode = kSecondUnitCode;
  OptionsRecord& options = ScanOptions();
  const auto unit = static_cast<MeasureUnit>(ClampUnitIndex(options.General_Measure_Units));
  if (unit == MeasureUnit::Inch)
    record.currentUnit = kBasicInch;
  else if (unit == MeasureUnit::Centimetre)
    record.currentUnit = kBasicCentimetre;
  else if (unit == MeasureUnit::Pixel)
    record.currentUnit = kBasicPixel;
  else {
    // Pica and point are not offered: the page moves on from pixel to inch.
    options.General_Measure_Units = static_cast<std::int8_t>(MeasureUnit::Pixel);
    if (HWND page = ScanWindowFramePage())
      PostMessageA(page, WM_COMMAND, IDC_FRAME_LENGTH_UNIT_SECOND, 0);
    record.currentUnit = kBasicInch;
  }
}

}  // namespace

std::string BuildCompanionTitle() {
  std::string title = kProductTitle;
  if (const DeviceEntry* source = SelectedDeviceEntry()) {
    std::string name = DeviceDisplayName(*source);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    if (!name.empty()) title += " " + name;
  }
  const std::string version = GetModuleVersionNumber();
  if (!version.empty()) title += " v" + version;
  return title;
}

void BuildBasicModeRecord(BasicModeRecord& record, FrameSettings* frame) {
  record = BasicModeRecord{};
  record.callback = &CompanionCallback;
  record.kind = kRecordKind;
  CopyText(record.title, BuildCompanionTitle());
  FillWindowFields(record);
  ScanOptions().SaveFile_Batch = 0;
  FillResolutionPresets(record);
  FillScaleRange(record);
  if (frame != nullptr) {
    frame->qFactor = 1.0;
    record.frameSize[0] = frame->areaWidth;
    record.frameSize[1] = frame->areaHeight;
    record.quarterTurns = frame->quarterTurns;
    SnapResolution(record, *frame);
    SnapScale(record, *frame);
    FillFilters(record, *frame);
  }
  FillOriginals(record);
  FillUnits(record);
}

void SendBasicModeRecord() {
  auto record = std::make_unique<BasicModeRecord>();
  BuildBasicModeRecord(*record, CurrentScanFrame());
  SendCompanionPointer(CompanionCode::BasicModeState, record.get());
}

void OpenBasicDialog() {
  CompanionEntryPoints& binding = PluginState().companion;
  if (!binding.createVVXQD || !binding.initVVXQD) return;
  if (CurrentOwnWindows().floatingDensitometer && ScanWindowHandle()) {
    SendMessageA(ScanWindowHandle(), WM_COMMAND, IDM_DENSITO_DOCK_OR_FLOAT, 0);
  }
  auto record = std::make_unique<BasicModeRecord>();
  BuildBasicModeRecord(*record, CurrentScanFrame());
  binding.createVVXQD(record.get());
  binding.initVVXQD(0);
  binding.basicDialogOpen = 1;
}

void OpenBasicDialogGuarded() { GuardCallback("CompanionLibrary::createVVXQD", OpenBasicDialog); }

void BuildPrinterWizardRecord(PrinterWizardRecord& record) {
  record = PrinterWizardRecord{};
  record.callback = &CompanionCallback;
  record.kind = kRecordKind;
  char caption[kCompanionTextBytes] = {};
  HWND window = ScanWindowHandle();
  if (window) GetWindowTextA(window, caption, sizeof caption);
  CopyText(record.title, window ? std::string(caption) : std::string(kProductTitle));
}

}  // namespace vq
