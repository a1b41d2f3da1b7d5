#pragma once
// The drag record as OLE data: its registered format, the record read from a data object,
// and the light table's items that the item entries of its own drags name.
#include <windows.h>
#include <objidl.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "lighttable/drag_record.h"

namespace vq {

class ThumbnailItem;

inline constexpr char kMultiImageFormatName[] = "QZ_MultiImage";
// The format's id; the system keeps the table, so every call returns the same id.
[[nodiscard]] CLIPFORMAT MultiImageFormat();

// The entries the data object carries in the format (DecodeDragRecord's checks, over the
// size of the global block); nothing when it carries none or a damaged record.
[[nodiscard]] std::optional<std::vector<DraggedEntry>> ReadDragRecord(IDataObject* data);

// The item that an item entry names: only while the light table's own drag that issued the
// id runs, and only while the item lives; null otherwise.
[[nodiscard]] ThumbnailItem* ResolveDraggedItem(std::uint64_t itemId);

}  // namespace vq
