#pragma once
// The light table's stored settings: the 400-byte layout record (kept at teardown and as
// named presets), the saved selection of the overview, the undo action record, and the
// rules that match the window's state against the presets. Stored records keep their bytes;
// the code reads them through the clamps and enums below.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/four_cc.h"
#include "core/resource_file.h"
#include "core/status.h"

namespace vq {

inline constexpr FourCC kLayoutRecordType = MakeFourCC("LTDl");
inline constexpr FourCC kPresetRecordType = MakeFourCC("LTPr");
inline constexpr FourCC kSelectionRecordType = MakeFourCC("LTFS");
inline constexpr FourCC kUndoRecordType = MakeFourCC("LTUR");
inline constexpr FourCC kImportRecordType = MakeFourCC("LTAI");
inline constexpr FourCC kLastFolderRecordType = MakeFourCC("LTUP");
inline constexpr FourCC kLosslessNoticeRecordType = MakeFourCC("LTLJ");
inline constexpr FourCC kAlbumFlagRecordType = MakeFourCC("Albm");
// The navigator's favourite folders: one record each, named for the folder, its data the
// folder's shell item-id list; ids from 128 up.
inline constexpr FourCC kFavouriteRecordType = MakeFourCC("LTFa");
inline constexpr std::int32_t kFirstFavouriteRecordId = 128;
inline constexpr std::int32_t kLightTableRecordId = 128;
inline constexpr std::int32_t kAlbumFlagRecordId = 1;
inline constexpr std::int32_t kUndoLayoutId = 1001;

inline constexpr std::size_t kFolderTextBytes = 256;
inline constexpr std::size_t kAlbumNameBytes = 64;
inline constexpr std::size_t kSelectionSlotBytes = 256;

enum class PreviewMode : std::int32_t { Off = 1, InOverview = 2, InAlbum = 3 };
enum class PreviewBackground : std::int32_t { White = 1, Black = 2, MiddleGrey = 3, Custom = 4 };
enum class FullScreenSize : std::int16_t { Small = 1, FitToScreen = 2, FullSize = 3 };
enum class LightTableTab : std::int16_t { Navigator = 1, Albums = 2, Presets = 3 };
enum class ExportScope : std::int32_t { All = 1, Marked = 2, Processed = 3, Selected = 4 };

// The layout record as stored, little-endian. Texts are zero-terminated within their field.
struct LayoutRecord {
  std::int32_t width;
  std::int32_t height;
  char folder[kFolderTextBytes];
  std::int32_t overviewSize;
  std::int32_t reserved268;
  std::int32_t sortOrder;
  float splitterPosition;
  std::int32_t albumSize;
  std::int32_t infoKind;
  char albumName[kAlbumNameBytes];
  std::uint8_t overviewVisible;
  std::uint8_t albumVisible;
  std::uint8_t reserved354[2];
  std::int32_t exportScope;
  std::int16_t activeTab;
  std::uint8_t reserved362[2];
  std::int32_t previewMode;
  std::int32_t previewBackground;
  std::int32_t customColour;
  std::uint8_t reserved376[8];
  std::int16_t fullScreenSize;
  std::uint8_t reserved386[2];
  std::int32_t overviewScroll;
  std::int32_t albumScroll;
  std::int16_t albumScrollX;
  std::uint8_t maximized;
  std::uint8_t reserved399;
};
static_assert(sizeof(LayoutRecord) == 400);
static_assert(
    offsetof(LayoutRecord, folder) == 8 && offsetof(LayoutRecord, overviewSize) == 264 &&
    offsetof(LayoutRecord, sortOrder) == 272 && offsetof(LayoutRecord, splitterPosition) == 276 &&
    offsetof(LayoutRecord, albumSize) == 280 && offsetof(LayoutRecord, infoKind) == 284 &&
    offsetof(LayoutRecord, albumName) == 288 && offsetof(LayoutRecord, overviewVisible) == 352 &&
    offsetof(LayoutRecord, albumVisible) == 353 && offsetof(LayoutRecord, exportScope) == 356 &&
    offsetof(LayoutRecord, activeTab) == 360 && offsetof(LayoutRecord, previewMode) == 364 &&
    offsetof(LayoutRecord, previewBackground) == 368 &&
    offsetof(LayoutRecord, customColour) == 372 && offsetof(LayoutRecord, fullScreenSize) == 384 &&
    offsetof(LayoutRecord, overviewScroll) == 388 && offsetof(LayoutRecord, albumScroll) == 392 &&
    offsetof(LayoutRecord, albumScrollX) == 396 && offsetof(LayoutRecord, maximized) == 398);

// A record read from the store: exactly 400 bytes, else none.
[[nodiscard]] std::optional<LayoutRecord> DecodeLayoutRecord(std::span<const std::uint8_t> bytes);

// The record of (type, id) in the store; none when it is missing or not 400 bytes.
[[nodiscard]] std::optional<LayoutRecord> ReadLayoutRecord(ResourceFile store, FourCC type,
                                                           std::int32_t id);
// Replaces the record in one step: when the write fails the old record is kept.
Status WriteLayoutRecord(ResourceFile store, FourCC type, std::int32_t id,
                         const LayoutRecord& record, const std::string& name);

// The values a record restores, clamped where the record may hold anything.
[[nodiscard]] FullScreenSize ClampedFullScreenSize(std::int32_t stored);
[[nodiscard]] std::int32_t ClampedInfoKind(std::int32_t stored);
[[nodiscard]] PreviewMode PreviewModeOf(std::int32_t stored);
[[nodiscard]] PreviewBackground PreviewBackgroundOf(std::int32_t stored);
[[nodiscard]] LightTableTab TabOf(std::int32_t stored);
// The stored folder: a full path ending within its field, else empty (never cut).
[[nodiscard]] std::string StoredFolder(const LayoutRecord& record);
// The stored album name when it could name a folder of the albums folder, else empty.
[[nodiscard]] std::string StoredAlbumName(const LayoutRecord& record);
// The text of a field up to its terminator; none when the field holds no terminator.
[[nodiscard]] std::optional<std::string> TerminatedText(std::span<const char> field);
// Copies `text` into a field; false, the field emptied, when it does not fit whole.
bool SetTextField(std::span<char> field, std::string_view text);

// A name that the user typed or a record holds, safe to join to a folder: not empty,
// no separators, no drive colon, not "." or "..", no control characters.
[[nodiscard]] bool IsSafeLeafName(std::string_view name);

// The overview's saved selection: slots of 256 bytes, each a file name with extension.
// Names that are not safe leaf names or do not fit a slot are left out.
[[nodiscard]] std::vector<std::uint8_t> EncodeSelection(const std::vector<std::string>& names);
[[nodiscard]] std::vector<std::string> DecodeSelection(std::span<const std::uint8_t> bytes);

// The undo action of record 'LTUR' 128: 1 (nothing) unless the record is exactly 284 bytes.
inline constexpr std::size_t kUndoActionBytes = 284;
[[nodiscard]] std::int32_t UndoActionOf(std::span<const std::uint8_t> bytes);

// The part of the state that decides which preset the Presets tab marks.
struct LayoutMatchState {
  PreviewMode previewMode = PreviewMode::Off;
  bool overviewVisible = true;
  bool albumVisible = true;
  float splitterPosition = 0.5F;
  std::int32_t overviewSize = 2;
  std::int32_t albumSize = 3;
  std::int32_t infoKind = 7;
  std::int32_t background = 1;
  std::int32_t fullScreenSize = 2;
  friend bool operator==(const LayoutMatchState&, const LayoutMatchState&) = default;
};
[[nodiscard]] LayoutMatchState MatchStateOf(const LayoutRecord& record);

// The six built-in layouts, 1-based as listed on the Presets tab; the sixth, Custom, sets
// nothing and is what the tab shows when no other layout matches.
inline constexpr int kBuiltInLayoutCount = 6;
inline constexpr int kCustomLayout = 6;
struct BuiltInLayout {
  bool overviewVisible;
  bool albumVisible;
  PreviewMode previewMode;
};
[[nodiscard]] BuiltInLayout BuiltInLayoutOf(int index);
// Sizes, kinds and colours that every built-in layout but Custom sets.
inline constexpr std::int32_t kBuiltInOverviewSize = 2;
inline constexpr std::int32_t kBuiltInAlbumSize = 3;
inline constexpr std::int32_t kBuiltInInfoKind = 7;

// Which entry the Presets tab marks: the index among `stored` of the first that matches,
// else the last built-in that matches (as -index), else Custom (-6).
[[nodiscard]] int MatchPreset(const LayoutMatchState& current,
                              std::span<const LayoutMatchState> stored);

// "Untitled-" with the smallest number 1..99 that `taken` refuses; 99 when all are taken.
[[nodiscard]] std::string UntitledName(std::string_view prefix,
                                       const std::function<bool(const std::string&)>& taken);

}  // namespace vq
