/*
 * Checks how a job's format options temporarily take the place of the application's in a
 * preferences store, and how a format and its options are put into words. Both cases pass option
 * records as FormatOptionBytes, made by Bytes from the typed structures. The first depends on
 * scope: BorrowedFormatOptions swaps the records when constructed and restores them when
 * destroyed, so the inner blocks mark the borrowed period. The second hands Word to
 * FormatDescription as its source of words.
 */
#include "jobs/job_format_options.h"

#include <doctest/doctest.h>

#include <cstring>
#include <string>

#include "core/file_handle.h"
#include "jobs/resource_ids.h"
#include "core/scratch_folder.h"

namespace vq {
namespace {

// The array starts zeroed, so the bytes behind a shorter record are defined and two arrays made
// from equal records compare equal. The record must be plain data no larger than the array, as its
// bytes are copied unchecked.
template <typename Record>
FormatOptionBytes Bytes(const Record& record) {
  FormatOptionBytes bytes{};
  std::memcpy(bytes.data(), &record, sizeof record);
  return bytes;
}

// An id without a word here gives "?", which then shows up in the description and fails the
// comparison.
std::string Word(int id) {
  switch (id) {
    case IDS_JOBS_JPEG_BASELINE:
      return "Baseline (Standard)";
    case IDS_JOBS_JPEG_PROGRESSIVE:
      return "progressive";
    case IDS_JOBS_QUALITY:
      return "Quality";
    case IDS_JOBS_LOSSLESS:
      return "Lossless";
    case IDS_JOBS_LOSSY:
      return "Lossy";
    case IDS_JOBS_COMPRESSION_RATIO:
      return "Compression ratio";
    case IDS_JOBS_TO_ONE:
      return "to 1";
    case IDS_JOBS_FILE_SIZE:
      return "File size";
    default:
      return "?";
  }
}

TEST_CASE("a job's format record stands in for the application's and the store comes back") {
  test::ScratchFolder folder;
  // Declared after the folder, the store is destroyed before it, so the file is released first.
  UniqueResourceFile store(OpenOrCreateFile(folder.File("prefs.prf").c_str()), StoreKind::Own);
  REQUIRE(store);
  JpegOptions own;
  own.quality = 80;
  REQUIRE(SaveJpegOptions(store.Get(), own));
  JpegOptions job;
  job.quality = 55;
  {
    const BorrowedFormatOptions borrowed(store.Get(), OutputFormat::Jpeg, Bytes(job));
    CHECK(LoadJpegOptions(store.Get()).quality == 55);
    CHECK(StoredFormatOptions(store.Get(), OutputFormat::Jpeg) == Bytes(job));
    // The dialog's Options may store another record meanwhile; it goes too.
    DcsOptions dcs;
    dcs.multipleFiles = 1;
    REQUIRE(SaveDcsOptions(store.Get(), dcs));
  }
  // The closing brace ran the destructor, which put 80 back over the job's 55.
  CHECK(LoadJpegOptions(store.Get()).quality == 80);
  std::uint32_t size = 0;
  // The store had no DCS record before the borrowing, so restoring means removing the one saved
  // meanwhile.
  CHECK_FALSE(GetRecordSize(store.Get(), kOutputOptionsType, kDcsOptionsId, &size));

  // A job that never chose its options leaves the application's in place.
  {
    const BorrowedFormatOptions borrowed(store.Get(), OutputFormat::Jpeg, FormatOptionBytes{});
    CHECK(LoadJpegOptions(store.Get()).quality == 80);
  }
  // A format without a stored record gives zeroed bytes.
  CHECK(StoredFormatOptions(store.Get(), OutputFormat::Tiff) == FormatOptionBytes{});
}

TEST_CASE("the format's description names its options") {
  JpegOptions baseline;
  baseline.quality = 55;
  JpegOptions progressive;
  // The baseline flag is cleared as well, so the record names one kind of JPEG and not two.
  progressive.baseline = 0;
  progressive.progressive = 1;
  progressive.quality = 90;
  DcsOptions plates;
  plates.multipleFiles = 1;
  Jpeg2000Options lossless;
  lossless.lossless = 1;
  Jpeg2000Options ratio;
  ratio.mode = Jpeg2000Mode::Ratio;
  ratio.ratio = 12;
  Jpeg2000Options fileSize;
  fileSize.mode = Jpeg2000Mode::FileSize;
  fileSize.fileSizeKb = 300;
  struct Case {
    OutputFormat format;
    FormatOptionBytes options;
    const char* text;
  };
  // JPEG writes its quality after a colon and JPEG2000 after a space. "multiple files" and "kB"
  // are not among the words of Word, so they come from FormatDescription itself. PDF gives an
  // empty text.
  const Case cases[] = {
      {OutputFormat::Tiff, {}, "TIFF"},
      {OutputFormat::Dcs, Bytes(plates), "DCS, multiple files"},
      {OutputFormat::Dcs, Bytes(DcsOptions{}), "DCS, single file"},
      {OutputFormat::Jpeg, Bytes(baseline), "JPEG, Baseline (Standard), Quality:55"},
      {OutputFormat::Jpeg, Bytes(progressive), "JPEG, progressive, Quality:90"},
      {OutputFormat::Jpeg2000, Bytes(lossless), "JPEG2000, Lossless"},
      {OutputFormat::Jpeg2000, Bytes(Jpeg2000Options{}), "JPEG2000, Lossy, Quality 80"},
      {OutputFormat::Jpeg2000, Bytes(ratio), "JPEG2000, Lossy, Compression ratio 12 to 1"},
      {OutputFormat::Jpeg2000, Bytes(fileSize), "JPEG2000, Lossy, File size 300 kB"},
      {OutputFormat::Pdf, {}, ""},
  };
  for (const Case& c : cases) CHECK(FormatDescription(c.format, c.options, Word) == c.text);
}

}  // namespace
}  // namespace vq
