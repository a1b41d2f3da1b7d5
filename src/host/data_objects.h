#pragma once
// The data objects that frames, images and files travel in by drag and drop: one frame's
// settings (also as a bitmap), a general object with one primary format and entries set by
// others, and the format enumerator both hand out.
#include <windows.h>
#include <objidl.h>

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "pipeline/frame_sanitizer.h"
#include "ui/frame_settings.h"

namespace vq {

// Each returns a new object with one reference, or null without memory.
[[nodiscard]] IDataObject* CreateFrameDataObject(const FrameSettings& frame);
// `data` stays the caller's and must outlive the object.
[[nodiscard]] IDataObject* CreateDataObject(CLIPFORMAT format, const void* data, std::size_t size);
[[nodiscard]] IEnumFORMATETC* CreateFormatEnumerator(std::span<const FORMATETC> formats);

// True when the object lists a format of that id that also passes QueryGetData.
[[nodiscard]] bool FindDataObjectFormat(IDataObject* data, CLIPFORMAT format);

// The paths of dropped files, in order; empty when the object carries none.
[[nodiscard]] std::vector<std::string> DroppedFilePaths(IDataObject* data);

// The frame settings the object carries as "QZ_ScanParameters". Any program can offer the
// format: only a whole record of the current version is taken, brought into range.
[[nodiscard]] std::optional<FrameSettings> DroppedFrameSettings(
    IDataObject* data, const FrameSanitizeContext& context);

// True when the dropped paths hold a folder or a readable image file, taken in order;
// `singleFolder` is set when the one path dropped is a folder.
[[nodiscard]] bool QueryDroppedFiles(IDataObject* data, bool* singleFolder);

}  // namespace vq
