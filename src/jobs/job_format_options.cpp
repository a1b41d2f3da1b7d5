#include "jobs/job_format_options.h"

#include <cstring>
#include <initializer_list>

#include "core/status.h"
#include "jobs/resource_ids.h"

namespace vq {
namespace {

constexpr std::int32_t kRecordIds[] = {kDcsOptionsId, kJpegOptionsId, kJpeg2000OptionsId};

std::optional<std::int32_t> RecordIdOf(OutputFormat format) {
  switch (format) {
    case OutputFormat::Dcs:
      return kDcsOptionsId;
    case OutputFormat::Jpeg:
      return kJpegOptionsId;
    case OutputFormat::Jpeg2000:
      return kJpeg2000OptionsId;
    default:
      return std::nullopt;
  }
}

template <typename Record>
FormatOptionBytes BytesOf(const Record& record) {
  static_assert(sizeof(Record) <= sizeof(FormatOptionBytes));
  FormatOptionBytes bytes{};
  std::memcpy(bytes.data(), &record, sizeof record);
  return bytes;
}

template <typename Record>
Record RecordOf(const FormatOptionBytes& bytes) {
  Record record;
  std::memcpy(&record, bytes.data(), sizeof record);
  return record;
}

std::optional<std::vector<std::uint8_t>> ReadRaw(ResourceFile store, std::int32_t id) {
  std::uint32_t size = 0;
  if (!GetRecordSize(store, kOutputOptionsType, id, &size) || size > 256) return std::nullopt;
  std::vector<std::uint8_t> bytes(size);
  if (!ReadRecord(store, kOutputOptionsType, id, bytes.data(), size)) return std::nullopt;
  return bytes;
}

std::string Joined(std::initializer_list<std::string> parts) {
  std::string text;
  for (const std::string& part : parts) {
    if (!part.empty()) text += (text.empty() ? "" : ", ") + part;
  }
  return text;
}

}  // namespace

FormatOptionBytes FormatBytesOf(const JobOutputOptions& options) {
  FormatOptionBytes bytes{};
  static_assert(sizeof bytes == sizeof options.formatOptions);
  std::memcpy(bytes.data(), options.formatOptions, bytes.size());
  return bytes;
}

void SetFormatBytes(JobOutputOptions& options, const FormatOptionBytes& bytes) {
  std::memcpy(options.formatOptions, bytes.data(), bytes.size());
}

bool HasFormatOptions(OutputFormat format) { return RecordIdOf(format).has_value(); }

FormatOptionBytes StoredFormatOptions(ResourceFile store, OutputFormat format) {
  switch (format) {
    case OutputFormat::Dcs:
      return BytesOf(LoadDcsOptions(store));
    case OutputFormat::Jpeg:
      return BytesOf(LoadJpegOptions(store));
    case OutputFormat::Jpeg2000:
      return BytesOf(LoadJpeg2000Options(store));
    default:
      return {};
  }
}

BorrowedFormatOptions::BorrowedFormatOptions(ResourceFile store, OutputFormat format,
                                             const FormatOptionBytes& job)
    : store_(store) {
  for (std::size_t i = 0; i < kept_.size(); ++i) kept_[i] = ReadRaw(store, kRecordIds[i]);
  std::int16_t version = 0;
  std::memcpy(&version, job.data(), sizeof version);
  if (version != kOutputOptionsVersion) return;
  switch (format) {
    case OutputFormat::Dcs:
      (void)SaveDcsOptions(store, RecordOf<DcsOptions>(job));
      break;
    case OutputFormat::Jpeg:
      (void)SaveJpegOptions(store, RecordOf<JpegOptions>(job));
      break;
    case OutputFormat::Jpeg2000:
      (void)SaveJpeg2000Options(store, RecordOf<Jpeg2000Options>(job));
      break;
    default:
      break;
  }
}

BorrowedFormatOptions::~BorrowedFormatOptions() {
  for (std::size_t i = 0; i < kept_.size(); ++i) {
    (void)DeleteRecord(store_, kOutputOptionsType, kRecordIds[i]);
    if (const auto& bytes = kept_[i]) {
      (void)AddRecord(store_, kOutputOptionsType, kRecordIds[i], bytes->data(),
                      static_cast<std::uint32_t>(bytes->size()), "");
    }
  }
}

std::string FormatDescription(OutputFormat format, const FormatOptionBytes& options,
                              std::string (*text)(int id)) {
  switch (format) {
    case OutputFormat::Tiff:
      return "TIFF";
    case OutputFormat::Dcs:
      return RecordOf<DcsOptions>(options).multipleFiles != 0 ? "DCS, multiple files"
                                                              : "DCS, single file";
    case OutputFormat::Eps:
      return "EPSF";
    case OutputFormat::Jpeg: {
      const auto jpeg = RecordOf<JpegOptions>(options);
      const int kind = jpeg.baseline != 0      ? IDS_JOBS_JPEG_BASELINE
                       : jpeg.optimised != 0   ? IDS_JOBS_JPEG_OPTIMISED
                       : jpeg.progressive != 0 ? IDS_JOBS_JPEG_PROGRESSIVE
                                               : 0;
      return Joined({"JPEG", kind != 0 ? text(kind) : std::string(),
                     text(IDS_JOBS_QUALITY) + ":" + std::to_string(jpeg.quality)});
    }
    case OutputFormat::Jpeg2000: {
      const auto j2k = RecordOf<Jpeg2000Options>(options);
      if (j2k.lossless != 0) return Joined({"JPEG2000", text(IDS_JOBS_LOSSLESS)});
      std::string amount;
      switch (j2k.mode) {
        case Jpeg2000Mode::Ratio:
          amount = text(IDS_JOBS_COMPRESSION_RATIO) + " " + std::to_string(j2k.ratio) + " " +
                   text(IDS_JOBS_TO_ONE);
          break;
        case Jpeg2000Mode::FileSize:
          amount = text(IDS_JOBS_FILE_SIZE) + " " + std::to_string(j2k.fileSizeKb) + " kB";
          break;
        default:
          amount = text(IDS_JOBS_QUALITY) + " " + std::to_string(j2k.quality);
          break;
      }
      return Joined({"JPEG2000", text(IDS_JOBS_LOSSY), amount});
    }
    case OutputFormat::Pdf:
      break;
  }
  return {};
}

}  // namespace vq
