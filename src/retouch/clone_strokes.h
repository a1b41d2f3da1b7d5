#pragma once
// The pixel-cloning strokes of a frame: in memory while painted and replayed, and their
// stored 'PCLF' record (a 90-byte head, then each stroke's 26-byte head and its points).
// Positions and brush sizes of stored strokes are work units of 1/1200 inch, measured from
// the frame's top-left corner in the display image's orientation.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "core/four_cc.h"
#include "core/resource_file.h"

namespace vq {

inline constexpr FourCC kCloneRecordType = MakeFourCC("PCLF");
inline constexpr std::int32_t kCloneUnitsPerInch = 1200;
// Record ids of stored strokes: [first, end).
inline constexpr std::int32_t kFirstCloneRecordId = 128;
inline constexpr std::int32_t kEndCloneRecordId = 32767;
inline constexpr char kCloneRecordNameFormat[] = "PixelCloning_%ld";

#pragma pack(push, 1)
// One dab: where it goes, where it takes its pixels from, and the "Auto color" offsets.
struct ClonePoint {
  std::int32_t destX = 0;
  std::int32_t destY = 0;
  std::int32_t sourceX = 0;
  std::int32_t sourceY = 0;
  std::int16_t redOffset = 0;
  std::int16_t greenOffset = 0;
  std::int16_t blueOffset = 0;
  std::uint16_t reserved = 0;
};

// The record's head: the frame's area when the strokes were made and the tool's brush.
struct CloneRecordHead {
  std::int32_t strokeCount;
  double area[4];  // left, top, width, height in inches, as the frame keeps them
  std::uint8_t reserved[16];
  double prescanWidth;  // inches
  double prescanHeight;
  std::int32_t unitsPerInch;
  std::uint16_t brushHeight;  // preview pixels
  std::uint16_t brushWidth;
  std::uint8_t autoColor;
  std::uint8_t autoTexture;
  std::uint8_t opacity;   // 0..100
  std::uint8_t hardness;  // 0..100
  std::uint16_t shape;    // 1..15
  float brushWidthInches;
  float brushHeightInches;
};

struct CloneStrokeHead {
  std::uint16_t brushHeight;  // work units
  std::uint16_t brushWidth;
  std::uint8_t autoColor;
  std::uint8_t autoTexture;
  std::uint8_t opacity;
  std::uint8_t hardness;
  std::uint8_t shape;
  std::uint8_t padding;
  std::int32_t pointCount;
  std::int32_t pointCapacity;  // ignored when read
  std::uint8_t reserved[8];
};
#pragma pack(pop)

static_assert(sizeof(ClonePoint) == 24);
static_assert(offsetof(ClonePoint, sourceX) == 8);
static_assert(offsetof(ClonePoint, redOffset) == 16);
static_assert(offsetof(ClonePoint, blueOffset) == 20);
static_assert(sizeof(CloneRecordHead) == 90);
static_assert(offsetof(CloneRecordHead, area) == 4);
static_assert(offsetof(CloneRecordHead, prescanWidth) == 52);
static_assert(offsetof(CloneRecordHead, prescanHeight) == 60);
static_assert(offsetof(CloneRecordHead, unitsPerInch) == 68);
static_assert(offsetof(CloneRecordHead, brushHeight) == 72);
static_assert(offsetof(CloneRecordHead, autoColor) == 76);
static_assert(offsetof(CloneRecordHead, hardness) == 79);
static_assert(offsetof(CloneRecordHead, shape) == 80);
static_assert(offsetof(CloneRecordHead, brushWidthInches) == 82);
static_assert(offsetof(CloneRecordHead, brushHeightInches) == 86);
static_assert(sizeof(CloneStrokeHead) == 26);
static_assert(offsetof(CloneStrokeHead, shape) == 8);
static_assert(offsetof(CloneStrokeHead, pointCount) == 10);
static_assert(offsetof(CloneStrokeHead, pointCapacity) == 14);
static_assert(offsetof(CloneStrokeHead, reserved) == 18);

// The brush a stroke was painted with.
struct CloneBrush {
  std::uint16_t height = 0;  // preview pixels while painted, work units once kept
  std::uint16_t width = 0;
  bool autoColor = false;
  bool autoTexture = false;
  std::uint8_t opacity = 100;  // 0..100
  std::uint8_t hardness = 24;  // 0..100
  std::uint8_t shape = 3;      // 1..15
  friend bool operator==(const CloneBrush&, const CloneBrush&) = default;
};

struct PixelCloneStroke {
  CloneBrush brush;
  std::vector<ClonePoint> points;
};

// A frame's strokes with the values its record keeps beside them.
struct CloneStrokeList {
  std::vector<PixelCloneStroke> strokes;
  CloneRecordHead head{};
};

// The stored form of the list; the head's stroke count and units are taken from the list.
[[nodiscard]] std::vector<std::uint8_t> PackCloneStrokes(const CloneStrokeList& list);

// The list of a stored record, read by its counts alone (later bytes are ignored). None when
// the head, a stroke or a point count does not fit the data, or the units are not positive.
[[nodiscard]] std::optional<CloneStrokeList> UnpackCloneStrokes(std::span<const std::uint8_t> data);

// The strokes measured from the corner of the frame's `area` (left, top, width, height in
// inches) instead of the one they were painted on: a frame moved or resized since keeps its
// dabs on the same pixels of the picture.
void MoveCloneStrokesToArea(CloneStrokeList& list, const std::array<double, 4>& area);

// The strokes of record `id` in the store; none for an id outside the stored range, a
// missing record or one that does not unpack.
[[nodiscard]] std::optional<CloneStrokeList> ReadCloneStrokes(ResourceFile store, std::int32_t id);

}  // namespace vq
