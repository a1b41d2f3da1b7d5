#pragma once
// Stored window state: the table of window positions, the main window's size per kind of
// original, the zoom state and the preview box, and the screen geometry of the last check.
// Records of the settings stores; all numbers little-endian, reserved bytes zero.
#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace vq {

struct PositionSlot {
  std::int32_t x = 10;
  std::int32_t y = 10;
  friend bool operator==(const PositionSlot&, const PositionSlot&) = default;
};

inline constexpr int kPositionSlotCount = 100;
// Moving a window to this slot centres it on the desktop; it holds no position.
inline constexpr int kCentreSlot = 99;

// Fixed slots of the tool windows.
enum class PositionSlotId : std::int16_t {
  MainWindow = 0,
  Expert = 1,
  Gradation = 2,
  Options = 3,
  Histogram = 4,
  OptionsSliderA = 5,
  OptionsSliderB = 6,
  GlobalColour = 7,
  SelectiveColour = 8,
  UnsharpMask = 10,
  Feeder = 11,
  JobManager = 17,
  GuideFirst = 19,
  GuideOutputSize = 20,
  ScanControl = 21,
  Densitometer = 22,
  GuideLast = 23,
  Motive = 25,
  FixedPipette = 27,
  Negative = 28,
  MultiJob = 29,
  DeleteResources = 30,
  ExpertMidtone = 31,
  PictureSettings = 32,
  DustRemoval = 33,
  RgbToGrey = 34,
  LightTable = 36,
  LightTableDialogA = 37,
  LightTableDialogB = 38,
  RedEye = 39,
  IptcEditor = 40,
  It8Calibration = 41,
  PrintFirst = 42,
  PixelCloning = 43,
  MoveAndRename = 44,
  Brim = 45,
  PrintSecond = 47,
  GridSettings = 48,
};

struct DialogPositionTable {
  std::array<PositionSlot, kPositionSlotCount> slots;
};
static_assert(sizeof(DialogPositionTable) == 800 &&
              std::is_trivially_copyable_v<DialogPositionTable>);

// The places used before any record is read. `companionBound`: the companion library's
// application entry is available, which moves the picture-settings window lower.
[[nodiscard]] DialogPositionTable BuiltInDialogPositions(bool companionBound);

struct WorkArea {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;
};
// Brings a stored point back onto the work area of its monitor: before the left or top
// edge it moves to 10 inside; at or past the right or bottom it becomes 10 (absolute).
[[nodiscard]] PositionSlot ClampPositionSlot(PositionSlot slot, const WorkArea& area);
// The top left that keeps a window of the size whole on the area: moved left and up as far
// as its right and bottom edges need, but never past the left and top edges, so a window
// larger than the area keeps its caption on screen.
[[nodiscard]] PositionSlot KeepWindowOnArea(PositionSlot topLeft, std::int32_t width,
                                            std::int32_t height, const WorkArea& area);

struct DialogSizeRecord {
  std::int32_t version;       // 1
  std::int32_t previewWidth;  // of the main window's preview item
  std::int32_t previewHeight;
  std::int16_t rightMargin;  // window right edge minus preview right edge
  std::int16_t bottomMargin;
};
static_assert(sizeof(DialogSizeRecord) == 16 && offsetof(DialogSizeRecord, previewWidth) == 4 &&
              offsetof(DialogSizeRecord, previewHeight) == 8 &&
              offsetof(DialogSizeRecord, rightMargin) == 12 &&
              offsetof(DialogSizeRecord, bottomMargin) == 14);

struct ZoomInfoRecord {
  std::int16_t version;  // 1
  std::uint8_t reserved[6];
  double area[4];             // zoomed area in the frame area's scan units
  std::int32_t previewWidth;  // preview item size when the zoom was stored
  std::int32_t previewHeight;
};
static_assert(sizeof(ZoomInfoRecord) == 48 && offsetof(ZoomInfoRecord, area) == 8 &&
              offsetof(ZoomInfoRecord, previewWidth) == 40 &&
              offsetof(ZoomInfoRecord, previewHeight) == 44);

struct PreviewBoxRecord {
  std::int32_t version;  // 1
  std::uint8_t reserved[4];
  double box[4];
  std::uint8_t boxSet;
  std::uint8_t reserved2[7];
};
static_assert(sizeof(PreviewBoxRecord) == 48 && offsetof(PreviewBoxRecord, box) == 8 &&
              offsetof(PreviewBoxRecord, boxSet) == 40);

struct ScreenGeometryRecord {
  std::int32_t left;
  std::int32_t top;
  std::int32_t right;
  std::int32_t bottom;
  friend bool operator==(const ScreenGeometryRecord&, const ScreenGeometryRecord&) = default;
};
static_assert(sizeof(ScreenGeometryRecord) == 16);

inline constexpr std::int32_t kDialogPositionsRecordId = 16000;
inline constexpr std::int32_t kScreenGeometryRecordId = 16000;
inline constexpr std::int32_t kRelativeZoomSizeRecordId = 128;
inline constexpr char kDialogPositionsRecordName[] = "Dialog Positions";
inline constexpr char kDialogSizeRecordName[] = "Dialog Size";
inline constexpr char kZoomInfoRecordName[] = "Zoom Info";
inline constexpr char kRelativeZoomSizeRecordName[] = "Relative Zoom Size";
inline constexpr char kPreviewBoxRecordName[] = "PreviewBox";
inline constexpr char kScreenGeometryRecordName[] = "Screen_Geometry";

// What the stored main-window size and preview box depend on.
struct OriginalSituation {
  bool holdersInUse = false;  // film holders in use and offered by the source
  std::int16_t holderFrame = 0;
  bool transparency = false;
  bool quarterTurn = false;  // the preview shows the image turned a quarter
  bool wideSource = false;   // the source area is wider than high
  bool negative = false;     // the original is a negative
};
[[nodiscard]] std::int32_t DialogSizeRecordId(const OriginalSituation& s, bool zoomed);
[[nodiscard]] std::int32_t ZoomInfoRecordId(bool quarterTurn);
[[nodiscard]] std::int32_t PreviewBoxRecordId(const OriginalSituation& s);

// Whether a stored preview size still fits the proportions of the source area (given as
// width and height): the stored height over the source's aspect, truncated, may differ
// from the stored width by 2 pixels at most.
[[nodiscard]] bool StoredSizeFitsSource(std::int32_t storedWidth, std::int32_t storedHeight,
                                        double sourceWidth, double sourceHeight, bool quarterTurn);

// The relative zoom size for a new preview size against the stored zoom's preview size.
[[nodiscard]] float RelativeZoomSize(std::int32_t width, std::int32_t height,
                                     const ZoomInfoRecord& stored);

}  // namespace vq
