#pragma once
// The records exchanged with the companion dialog library: the state of its Basic dialog and
// of its printer wizard, the library's requests and the messages the system sends.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <type_traits>

#include "core/companion_message.h"

namespace vq {

inline constexpr std::size_t kCompanionTextBytes = 256;

enum class CompanionCode : std::int32_t {
  CloseBasicDialog = 0,
  QuarterTurns = 5,
  CancelLabel = 7,
  BasicModeState = 8,
  FrameScale = 9,
  PrescanStarts = 10,
  PrescanEnded = 11,
};

#pragma pack(push, 4)

// Name and code of one entry of the Basic dialog's lists.
struct CompanionListEntry {
  char name[kCompanionTextBytes];
  std::int32_t code;
};

inline constexpr int kCompanionListCapacity = 25;

struct CompanionList {
  std::int32_t count;
  std::int32_t selectedCode;
  CompanionListEntry entries[kCompanionListCapacity];
};

struct BasicModeRecord {
  CompanionEntry callback;
  std::int32_t scanWindowLeft;
  std::int32_t scanWindowTop;
  std::int32_t kind;  // 8
  char title[kCompanionTextBytes];
  char prescanLabel[kCompanionTextBytes];
  char processLabel[kCompanionTextBytes];
  char cancelLabel[kCompanionTextBytes];
  CompanionList filters;
  CompanionList resolutions;
  CompanionList originals;
  std::uint8_t scaleEditable;  // 1
  std::uint8_t reserved1[3];
  std::int32_t fixedFive;  // 5
  std::int32_t reserved2;
  double smallestScale;  // 25
  double largestScale;   // 400
  double currentScale;   // percent
  double frameSize[2];   // width and height of the frame's area
  std::int16_t quarterTurns;
  char firstUnitName[kCompanionTextBytes];
  char secondUnitName[kCompanionTextBytes];
  std::int16_t reserved3;
  std::int32_t firstUnitCode;   // 7
  std::int32_t secondUnitCode;  // 8
  std::int32_t currentUnit;     // 0 inch, 1 cm, 2 pixel
  std::int32_t zero;
  std::int32_t reserved4;
};

struct PrinterWizardRecord {
  CompanionEntry callback;
  std::int32_t kind;  // 8
  char title[kCompanionTextBytes];
};

// What the library passes to the message entry.
struct LibraryRequest {
  std::int32_t code;
  std::int32_t reserved;
  std::uint8_t value[8];  // a double for the scale, a 32-bit word for the target measurement
};

#pragma pack(pop)

static_assert(sizeof(CompanionListEntry) == 260);
static_assert(offsetof(BasicModeRecord, scanWindowLeft) == 4 + kAddressGrowth);
static_assert(offsetof(BasicModeRecord, title) == 16 + kAddressGrowth);
static_assert(offsetof(BasicModeRecord, cancelLabel) == 784 + kAddressGrowth);
static_assert(offsetof(BasicModeRecord, filters) == 1040 + kAddressGrowth);
static_assert(offsetof(BasicModeRecord, filters.entries) == 1048 + kAddressGrowth);
static_assert(offsetof(BasicModeRecord, resolutions) == 7548 + kAddressGrowth);
static_assert(offsetof(BasicModeRecord, originals) == 14056 + kAddressGrowth);
static_assert(offsetof(BasicModeRecord, scaleEditable) == 20564 + kAddressGrowth);
static_assert(offsetof(BasicModeRecord, fixedFive) == 20568 + kAddressGrowth);
static_assert(offsetof(BasicModeRecord, smallestScale) == 20576 + kAddressGrowth);
static_assert(offsetof(BasicModeRecord, frameSize) == 20600 + kAddressGrowth);
static_assert(offsetof(BasicModeRecord, quarterTurns) == 20616 + kAddressGrowth);
static_assert(offsetof(BasicModeRecord, firstUnitName) == 20618 + kAddressGrowth);
static_assert(offsetof(BasicModeRecord, secondUnitName) == 20874 + kAddressGrowth);
static_assert(offsetof(BasicModeRecord, firstUnitCode) == 21132 + kAddressGrowth);
static_assert(offsetof(BasicModeRecord, currentUnit) == 21140 + kAddressGrowth);
static_assert(sizeof(BasicModeRecord) == 21152 + kAddressGrowth);
static_assert(offsetof(PrinterWizardRecord, title) == 8 + kAddressGrowth);
static_assert(sizeof(PrinterWizardRecord) == 264 + kAddressGrowth);
static_assert(std::is_trivially_copyable_v<BasicModeRecord>);

// A zeroed message of the code, with its payload: nothing, a 16-bit value, a double, a text
// (cut to 255 characters and terminated) or a 32-bit value.
[[nodiscard]] CompanionMessage MakeCompanionSignal(std::int32_t code);
[[nodiscard]] CompanionMessage MakeCompanionShort(std::int32_t code, std::int16_t value);
[[nodiscard]] CompanionMessage MakeCompanionDouble(std::int32_t code, double value);
[[nodiscard]] CompanionMessage MakeCompanionText(std::int32_t code, std::string_view text);
[[nodiscard]] CompanionMessage MakeCompanionWord(std::int32_t code, std::uint32_t value);

// The output resolution the Basic dialog offers for `resolution`: 72, 150 or 300 dpi, and the
// preset code 4, 5 or 6.
struct ResolutionPreset {
  double resolution;
  std::int32_t code;
};
[[nodiscard]] ResolutionPreset SnapBasicResolution(double resolution);

// The library's request 15: patch columns, rows and count of the target to measure.
struct TargetLayout {
  int columns;
  int rows;
  int patches;
};
[[nodiscard]] TargetLayout DecodeTargetLayout(std::uint32_t word);

}  // namespace vq
