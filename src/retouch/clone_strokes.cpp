/*
 * Converts strokes between their list and the stored bytes, shifts them when the frame's area
 * changes, and loads them from a resource store. A record is its head followed by each stroke's
 * head and points with no gaps, so packing and unpacking must walk it in the same order. The
 * packed structs are copied byte for byte, which ties the record to their exact layout and to the
 * machine's byte order. ReadCloneStrokes fetches the bytes and leaves checking their content to
 * UnpackCloneStrokes.
 */
#include "retouch/clone_strokes.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace vq {
namespace {

// Copies the value's raw bytes, so T must be trivially copyable and hold no pointers.
template <class T>
void Append(std::vector<std::uint8_t>& out, const T& value) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(&value);
  out.insert(out.end(), bytes, bytes + sizeof value);
}

// Reads a T at `at` when it lies wholly inside `data`.
template <class T>
bool Take(std::span<const std::uint8_t> data, std::size_t& at, T* value) {
  // `at` never passes the end, so the subtraction cannot wrap. The bytes are copied out because a
  // T in the record need not be aligned.
  if (data.size() - at < sizeof(T)) return false;
  std::memcpy(value, data.data() + at, sizeof(T));
  at += sizeof(T);
  return true;
}

CloneStrokeHead StoredHead(const PixelCloneStroke& stroke) {
  // Zeroed first, so that the padding and reserved bytes are stored as zeros.
  CloneStrokeHead head{};
  head.brushHeight = stroke.brush.height;
  head.brushWidth = stroke.brush.width;
  head.autoColor = stroke.brush.autoColor ? 1 : 0;
  head.autoTexture = stroke.brush.autoTexture ? 1 : 0;
  head.opacity = stroke.brush.opacity;
  head.hardness = stroke.brush.hardness;
  head.shape = stroke.brush.shape;
  head.pointCount = static_cast<std::int32_t>(stroke.points.size());
  head.pointCapacity = head.pointCount;
  return head;
}

CloneBrush BrushOf(const CloneStrokeHead& head) {
  CloneBrush brush;
  brush.height = head.brushHeight;
  brush.width = head.brushWidth;
  // Any non-zero byte counts as set; StoredHead writes it back as 1.
  brush.autoColor = head.autoColor != 0;
  brush.autoTexture = head.autoTexture != 0;
  brush.opacity = head.opacity;
  brush.hardness = head.hardness;
  brush.shape = head.shape;
  return brush;
}

}  // namespace

std::vector<std::uint8_t> PackCloneStrokes(const CloneStrokeList& list) {
  // A copy, so the caller's list keeps its own head; the stored count comes from the vector.
  CloneRecordHead head = list.head;
  head.strokeCount = static_cast<std::int32_t>(list.strokes.size());
  head.unitsPerInch = kCloneUnitsPerInch;
  std::memset(head.reserved, 0, sizeof head.reserved);
  std::vector<std::uint8_t> out;
  // One stroke of three points takes 90 + 26 + 3 * 24 = 188 bytes.
  std::size_t size = sizeof head;
  for (const PixelCloneStroke& stroke : list.strokes)
    size += sizeof(CloneStrokeHead) + stroke.points.size() * sizeof(ClonePoint);
  out.reserve(size);
  Append(out, head);
  for (const PixelCloneStroke& stroke : list.strokes) {
    Append(out, StoredHead(stroke));
    // Taken by value so that clearing the reserved field does not alter the list.
    for (ClonePoint point : stroke.points) {
      point.reserved = 0;
      Append(out, point);
    }
  }
  return out;
}

std::optional<CloneStrokeList> UnpackCloneStrokes(std::span<const std::uint8_t> data) {
  CloneStrokeList list;
  std::size_t at = 0;
  if (!Take(data, at, &list.head) || list.head.strokeCount < 0 || list.head.unitsPerInch <= 0)
    return std::nullopt;
  // Every stroke takes at least its head: a count beyond that is refused before allocating.
  const std::size_t strokes = static_cast<std::size_t>(list.head.strokeCount);
  // Dividing avoids a product that could overflow. With 52 bytes left after the head, at most two
  // strokes pass; points use up space too, so each stroke is checked again below.
  if (strokes > (data.size() - at) / sizeof(CloneStrokeHead)) return std::nullopt;
  list.strokes.resize(strokes);
  for (PixelCloneStroke& stroke : list.strokes) {
    CloneStrokeHead head{};
    if (!Take(data, at, &head) || head.pointCount < 0) return std::nullopt;
    const std::size_t points = static_cast<std::size_t>(head.pointCount);
    // Checked before the resize, so a damaged count cannot ask for more points than the data
    // holds.
    if (points > (data.size() - at) / sizeof(ClonePoint)) return std::nullopt;
    stroke.brush = BrushOf(head);
    stroke.points.resize(points);
    // An empty vector may give a null pointer, which memcpy must not receive even for zero bytes.
    if (points > 0)
      std::memcpy(stroke.points.data(), data.data() + at, points * sizeof(ClonePoint));
    at += points * sizeof(ClonePoint);
  }
  return list;
}

void MoveCloneStrokesToArea(CloneStrokeList& list, const std::array<double, 4>& area) {
  const double units = list.head.unitsPerInch > 0 ? list.head.unitsPerInch : kCloneUnitsPerInch;
  const double from[4] = {list.head.area[0], list.head.area[1], list.head.area[2],
                          list.head.area[3]};
  // A damaged record may hold any corner and any coordinates: the shift and the moved
  // points are kept within the coordinates' range.
  constexpr double kLimit = std::numeric_limits<std::int32_t>::max();
  const auto shiftOf = [&](double delta) {
    // Clamped before rounding because llround has no defined result outside its range; a NaN or
    // infinite difference means no shift.
    return std::isfinite(delta) ? std::llround(std::clamp(delta * units, -kLimit, kLimit))
                                : std::int64_t{0};
  };
  // Old corner minus new: a left edge moved from 1.0 to 1.5 inches at 1200 units shifts by -600,
  // so a dab at x 1000 goes to 400 and stays on the same pixels.
  const std::int64_t dx = shiftOf(from[0] - area[0]);
  const std::int64_t dy = shiftOf(from[1] - area[1]);
  const auto moved = [](std::int32_t value, std::int64_t shift) {
    return static_cast<std::int32_t>(
        std::clamp<std::int64_t>(value + shift, std::numeric_limits<std::int32_t>::min(),
                                 std::numeric_limits<std::int32_t>::max()));
  };
  for (PixelCloneStroke& stroke : list.strokes)
    for (ClonePoint& p : stroke.points) {
      // Source and destination take the same shift, which keeps their distance unless the range's
      // limit cuts one of them.
      p.destX = moved(p.destX, dx);
      p.sourceX = moved(p.sourceX, dx);
      p.destY = moved(p.destY, dy);
      p.sourceY = moved(p.sourceY, dy);
    }
  // With the new area recorded, a second call with the same finite area shifts nothing.
  for (int i = 0; i < 4; ++i) list.head.area[i] = area[i];
}

std::optional<CloneStrokeList> ReadCloneStrokes(ResourceFile store, std::int32_t id) {
  if (store.IsNull() || id < kFirstCloneRecordId || id >= kEndCloneRecordId) return std::nullopt;
  std::uint32_t size = 0;
  if (!GetRecordSize(store, kCloneRecordType, id, &size)) return std::nullopt;
  std::vector<std::uint8_t> data(size);
  // An empty record gets no further than UnpackCloneStrokes, which finds no head in it.
  if (!ReadRecord(store, kCloneRecordType, id, data.data(), size)) return std::nullopt;
  return UnpackCloneStrokes(data);
}

}  // namespace vq
