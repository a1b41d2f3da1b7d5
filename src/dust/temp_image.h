#pragma once
// The temporary image of the whole-image filter scan: the frame rendered through the chain
// into a headerless file of planar rows, corrected by the whole-image filters and then read
// back band by band for the host or a writer. Also the infrared copy and its note.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "core/file_handle.h"
#include "core/row_ranges.h"
#include "dust/temp_image_fill.h"
#include "formats/infrared_plane.h"
#include "ui/frame_settings.h"

namespace vq {

inline constexpr std::string_view kTempImageName = "QZ_Descratch_Temp.raw";
inline constexpr std::string_view kInfraredTempImageName = "QZ_DescratchIR_Temp.raw";
inline constexpr std::string_view kInfraredCopyName = "QZ_DescratchIR.IRI";
inline constexpr std::string_view kInfraredInfoName = "QZ_DescratchIR_Temp info.txt";
// The longest path the output location record holds.
inline constexpr std::size_t kTempPathCapacity = 255;

// The temporary image in use: its geometry, its path and, while it is read, its file; with a
// fill, the file is written while it is read, its corrections shared among the workers.
struct TempImageInfo {
  UniqueFileHandle file;
  std::unique_ptr<RowWorkers> workers;
  std::unique_ptr<TempImageFill> fill;
  std::uint16_t width = 0;
  std::uint16_t height = 0;
  std::uint32_t rowBytes = 0;
  std::uint8_t bits = 8;
  FrameColorMode colourMode = FrameColorMode::Color;
  std::filesystem::path path;
};

// Bits and colour mode from the frame, the size from the host's image, and no path; an
// open file stays as it is.
void SetTempImageInfo(TempImageInfo& info, const FrameSettings& frame, std::int32_t columns,
                      std::int32_t rows);

// Whether the frame's output fits the temporary image: each side at most 65,535 pixels and
// at most 2,990,000,000 bytes.
[[nodiscard]] bool TempImageSizeAllowed(const FrameSettings& frame);

// `name` in `folder`; none when the name holds a separator or the path would pass the
// capacity of the output location.
[[nodiscard]] std::optional<std::filesystem::path> TempImagePath(
    const std::filesystem::path& folder, std::string_view name);

enum class TempBand { More, Finished, Failed };

// Reads rows [firstRow, firstRow + rowCount) (cut at the image's end) into `buffer`, rows
// `rowBytes` apart, once the fill, if any, has made them final. More while rows follow; at the end,
// on `abort` or when the rows cannot be read whole, the file is closed and deleted: Finished after
// the last rows, Failed otherwise, so that a cut-off picture is never taken as complete.
[[nodiscard]] TempBand ReadTempFileBand(TempImageInfo& info, bool abort,
                                        std::span<std::uint8_t> buffer, std::int32_t firstRow,
                                        std::int32_t rowCount, std::int32_t* rowsRead);

// Closes and deletes the temporary image; nothing when there is none.
void DiscardTempImage(TempImageInfo& info);

// Copies the plane's 16-bit samples behind `header` into a new file, in Motorola byte order
// (the samples of a file that does not start with 'M' are swapped). False when the plane
// does not lie inside the source or a read or write fails; no file is left then.
[[nodiscard]] bool CopyInfraredPlane(const std::filesystem::path& source,
                                     const std::filesystem::path& copy, const InfraredPlane& plane,
                                     std::span<const std::uint8_t> header);

// The note of the infrared temporary image: columns, lines, planes and bits, one a line.
[[nodiscard]] bool WriteInfraredInfo(const std::filesystem::path& path, std::int32_t columns,
                                     std::int32_t lines, std::int32_t planes, std::int32_t bits);

}  // namespace vq
