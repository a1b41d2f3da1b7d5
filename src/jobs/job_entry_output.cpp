/*
 * Picks the writer for a job's picture and builds the name of a cache copy, both from their
 * arguments alone.
 */
#include "jobs/job_entry_output.h"

#include <cstdio>

#include "jobs/job_entry.h"

namespace vq {

std::optional<WriterType> JobWriterType(OutputFormat format, const Status& check) {
  switch (format) {
    case OutputFormat::Jpeg2000:
    case OutputFormat::Pdf:
      return std::nullopt;
    case OutputFormat::Dcs:
    case OutputFormat::Eps:
      // A refused format does not fail the entry; its picture goes out as TIFF instead.
      return check ? WriterType::EpsOrDcs : WriterType::Tiff;
    case OutputFormat::Jpeg:
      return check ? WriterType::Jpeg : WriterType::Tiff;
    case OutputFormat::Tiff:
      break;
  }
  return WriterType::Tiff;
}

std::string CacheCopyName(const LocalTime& written, const std::string& cacheName,
                          std::size_t capacity) {
  const std::size_t open = cacheName.find('(');
  if (open == std::string::npos) return {};
  std::string base = cacheName.substr(0, open);
  if (!base.empty() && base.back() == ' ') base.pop_back();
  char stamp[64];
  std::snprintf(stamp, sizeof stamp, "%04d%02d%02d%02d%02d%02d%02d%03d ", written.year,
                written.month, written.dayOfWeek, written.day, written.hour, written.minute,
                written.second, written.millisecond);
  // The cut counts the 19 digits and the blank of the stamp too: a capacity of 24 leaves four
  // characters of the cache name.
  std::string name = (stamp + base).substr(0, capacity);
  return IsPlainFileName(name) ? name : std::string();
}

}  // namespace vq
