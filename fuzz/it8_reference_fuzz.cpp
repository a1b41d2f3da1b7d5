// IT8 reference files (CGATS text) over damaged bytes: parsed as a film target and as a
// camera target, imported into a target record of each kind's rows and columns, and the
// first line taken as a barcode to name the target and its folder.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "color/it8_calibration.h"
#include "color/it8_reference.h"

namespace {

void Import(const vq::It8Reference& reference, std::int16_t rows, std::int16_t columns) {
  vq::It8TargetData target;
  target.rows = rows;
  target.columns = columns;
  vq::ImportIt8Reference(reference, &target);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const bool camera : {false, true}) {
    vq::It8Reference reference;
    if (!vq::ParseIt8Reference(text, camera, &reference)) continue;
    Import(reference, vq::kIt8Rows, vq::kIt8Columns);
    Import(reference, vq::kCameraTargetRows, vq::kCameraTargetColumns);
  }
  const std::string_view barcode = text.substr(0, text.find('\n'));
  (void)vq::It8TargetName(barcode);
  (void)vq::It8ReferenceSubFolder(barcode);
  return 0;
}
