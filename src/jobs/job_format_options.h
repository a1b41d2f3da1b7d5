#pragma once
// A job keeps its output format's option record (DCS, JPEG, JPEG 2000) in its 20 option
// bytes. While its output is chosen or it runs, that record stands in for the application's
// own 'QZOp' record of the format, which comes back afterwards.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/resource_file.h"
#include "formats/output_format.h"
#include "formats/output_options.h"
#include "jobs/job_output_options.h"

namespace vq {

using FormatOptionBytes = std::array<std::uint8_t, 20>;

// The record within a job's options, and a record put there.
[[nodiscard]] FormatOptionBytes FormatBytesOf(const JobOutputOptions& options);
void SetFormatBytes(JobOutputOptions& options, const FormatOptionBytes& bytes);

// Whether the format has an option record at all.
[[nodiscard]] bool HasFormatOptions(OutputFormat format);
// The store's record of the format as the job keeps it; zero for a format without one.
[[nodiscard]] FormatOptionBytes StoredFormatOptions(ResourceFile store, OutputFormat format);

// Puts the job's record in place of the store's for its format, when the job holds one of
// the current version (a job that never chose options keeps the application's); the
// store's three records come back as they were when this goes, absent ones absent.
class BorrowedFormatOptions {
 public:
  BorrowedFormatOptions(ResourceFile store, OutputFormat format, const FormatOptionBytes& job);
  ~BorrowedFormatOptions();
  BorrowedFormatOptions(const BorrowedFormatOptions&) = delete;
  BorrowedFormatOptions& operator=(const BorrowedFormatOptions&) = delete;

 private:
  ResourceFile store_;
  std::array<std::optional<std::vector<std::uint8_t>>, 3> kept_;
};

// The text that names the format with its options ("JPEG, Baseline (Standard), Quality:80");
// `text` gives the words by string id. Empty for PDF.
[[nodiscard]] std::string FormatDescription(OutputFormat format, const FormatOptionBytes& options,
                                            std::string (*text)(int id));

}  // namespace vq
