#pragma once
// What a job entry's run writes: the writer for the job's output format, and the names of
// the preview cache copies kept in the job's folder.
#include <cstddef>
#include <optional>
#include <string>

#include "core/status.h"
#include "formats/image_file_writing.h"
#include "formats/output_format.h"

namespace vq {

// The writer of an entry's picture: TIFF for TIFF and for a format that refused the entry's
// data (`check`), DCS or EPSF and JPEG as named; none for JPEG 2000 and PDF, which jobs do
// not write, and the entry fails.
[[nodiscard]] std::optional<WriterType> JobWriterType(OutputFormat format, const Status& check);

// A local time as the platform gives it, the day of the week included.
struct LocalTime {
  int year = 0;
  int month = 0;
  int dayOfWeek = 0;
  int day = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;
  int millisecond = 0;
};

// The name of a cache file's copy: its last-write time, the day of the week between month
// and day, a blank and the cache name up to the blank before its "(" (the device part is
// dropped), cut to `capacity` characters. Empty when the cache name has no "(" or the result
// would not be a plain file name.
[[nodiscard]] std::string CacheCopyName(const LocalTime& written, const std::string& cacheName,
                                        std::size_t capacity);

}  // namespace vq
