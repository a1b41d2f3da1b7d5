#pragma once
// Output file names of save-to-file: the base name or naming pattern the user chose, the
// frame's own name, the image number of a batch and the extension of the format.
#include <cstdint>
#include <string>
#include <string_view>

#include "formats/output_format.h"
#include "prefs/options_record.h"

namespace vq {

// The naming options of the options record.
struct OutputNamingOptions {
  std::int16_t startIndex = 0;  // the next running number minus 1
  bool zeroPadding = false;
  bool appendImageNumber = false;  // batch files carry the image's number
  bool ignoreFrameNames = false;
};
[[nodiscard]] OutputNamingOptions NamingOptionsOf(const OptionsRecord& options);

// The file extension, with its dot, of a format.
[[nodiscard]] std::string_view OutputExtension(OutputFormat format);

// Plates of a separation written as several files: the composite and one file per ink.
inline constexpr int kCompositePlate = 0;
inline constexpr int kPlateCount = 5;

// Builds the file name from `path` (a folder and a base name, a naming pattern or a whole
// file name; an output extension on it is dropped): a naming pattern expands with the next
// running number, a frame's own name replaces the base name unless frame names are ignored,
// and a frame of a batch of several images gets its number, so that the frames never
// overwrite each other. `frameName` is empty for a frame without a name.
void BuildOutputFileName(OutputFormat format, std::string& path, int plate,
                         std::string_view frameName, std::int32_t imageNumber,
                         std::int32_t imageCount, const OutputNamingOptions& naming);

}  // namespace vq
