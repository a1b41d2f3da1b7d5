/*
 * Reads and writes the option records of the DCS, JPEG and JPEG 2000 formats as raw copies of
 * their structs. Loading goes through LoadRecord, after which the two JPEG kinds have a value
 * tested. A load reports no failure but gives defaults, whereas a save returns false when the
 * store refuses.
 */
#include "formats/output_options.h"

#include <algorithm>

namespace vq {
namespace {

template <typename Record>
Record LoadRecord(ResourceFile store, std::int32_t id) {
  Record record;
  std::uint32_t size = 0;
  // The size must match exactly before the read fills the struct; on failure a fresh default is
  // returned, not the struct the read may have touched.
  if (!GetRecordSize(store, kOutputOptionsType, id, &size) || size != sizeof(Record) ||
      !ReadRecord(store, kOutputOptionsType, id, &record, sizeof(Record)))
    return Record{};
  return record;
}

template <typename Record>
bool SaveRecord(ResourceFile store, std::int32_t id, const Record& record) {
  return AddRecord(store, kOutputOptionsType, id, &record, sizeof(Record), "").IsOk();
}

}  // namespace

DcsOptions LoadDcsOptions(ResourceFile store) {
  return LoadRecord<DcsOptions>(store, kDcsOptionsId);
}

JpegOptions LoadJpegOptions(ResourceFile store) {
  const auto options = LoadRecord<JpegOptions>(store, kJpegOptionsId);
  // One bad quality, such as 0 or 101, discards the whole record, flags included.
  return options.quality >= 1 && options.quality <= 100 ? options : JpegOptions{};
}

Jpeg2000Options LoadJpeg2000Options(ResourceFile store) {
  const auto options = LoadRecord<Jpeg2000Options>(store, kJpeg2000OptionsId);
  const auto mode = static_cast<std::int32_t>(options.mode);
  return mode >= 1 && mode <= 3 ? options : Jpeg2000Options{};
}

bool SaveDcsOptions(ResourceFile store, const DcsOptions& options) {
  return SaveRecord(store, kDcsOptionsId, options);
}
bool SaveJpegOptions(ResourceFile store, const JpegOptions& options) {
  return SaveRecord(store, kJpegOptionsId, options);
}
bool SaveJpeg2000Options(ResourceFile store, const Jpeg2000Options& options) {
  return SaveRecord(store, kJpeg2000OptionsId, options);
}

JpegWriteOptions ToWriteOptions(const JpegOptions& options) {
  // The clamp covers records that did not come through LoadJpegOptions: 0 gives 1 and 250 gives
  // 100.
  return {.quality = std::clamp<int>(options.quality, 1, 100),
          .baseline = options.baseline != 0,
          .optimised = options.optimised != 0,
          .progressive = options.progressive != 0};
}

}  // namespace vq
