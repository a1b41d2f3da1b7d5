// The tables and curve files that the colour engines read: calibration files, separation
// and output tables, film profiles and film resources, camera profile texts, old gradation
// presets and the cache files of decoded raw images and prescans, the large one cropped as
// a zoom crops it. The first byte picks the reader; what a reader accepts must write and read
// back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "color/it8_calibration.h"
#include "color/output_luts.h"
#include "color/separation_tables.h"
#include "pipeline/large_preview_cache.h"
#include "pipeline/prescan_cache.h"
#include "tone/tone_curves.h"
#include "raw/camera_profile_files.h"
#include "raw/raw_cache_file.h"
#include "scratch_file.h"
#include "tone/film_profile.h"
#include "tone/film_profile_sets.h"

namespace {

// Each input makes one pass through one reader: the entry point reduces the first byte modulo
// Count to a Table value, and Read hands on the remaining bytes. Readers that take a span get them
// directly; those that open a path get them through a scratch file written just before. Only the
// film profile path compares results and aborts, while the other cases discard what they read.
// Byte 13 gives 13 % 10 = 3, FilmProfile, so adding or moving an enumerator changes which reader
// an existing input reaches.
enum class Table : std::uint8_t {
  Calibration,
  OutputTables,
  SeparationGrid,
  FilmProfile,
  FilmResource,
  CameraProfile,
  GradPreset,
  RawCache,
  PrescanCache,
  LargePrescanCache,
  Count,
};

void ReadFilmProfile(std::span<const std::uint8_t> bytes) {
  const auto profile = vq::ParseFilmProfile(bytes);
  if (!profile) return;
  const std::vector<std::uint8_t> written = vq::SerializeFilmProfile(*profile);
  const auto again = vq::ParseFilmProfile(written);
  // Compares parsed values, not bytes, so a profile may serialise differently from the input as
  // long as it parses back equal.
  if (!again || !(*again == *profile)) std::abort();  // a stored film would not read back
}

void ReadCameraProfile(std::span<const std::uint8_t> bytes) {
  const auto profile = vq::ParseCameraProfile(std::string(bytes.begin(), bytes.end()));
  if (!profile) return;
  (void)vq::CameraProfileFileName(*profile);
  (void)vq::ParseCameraProfile(vq::FormatCameraProfile(*profile));
}

void ReadPrescanCaches(std::span<const std::uint8_t> bytes) {
  const auto path = vq::fuzz::WriteScratchFile("prescan.cache", bytes);
  // The same file is tried at both depths, because the flag goes into the header check and also
  // decides whether rows or samples are read.
  for (const bool eightBit : {false, true}) {
    const auto header = vq::ReadPrescanCacheHeader(path, vq::SourceFileTime{}, eightBit, false);
    if (!header) continue;
    std::vector<std::uint16_t> samples;
    std::vector<std::uint8_t> rows;
    (void)(eightBit ? vq::ReadPrescanCacheRows(path, *header, false, &rows)
                    : vq::ReadPrescanCacheSamples(path, *header, &samples));
  }
}

// The whole cache and its middle, each at a small size.
void CropLargeCache(std::span<const std::uint8_t> bytes) {
  const auto path = vq::fuzz::WriteScratchFile("large.cache", bytes);
  const auto header = vq::ReadLargeCacheHeader(path);
  if (!header) return;
  const vq::RectD& area = header->area;
  // Cuts a quarter off each side: an area at x 0 with width 400 gives a middle from 100 to 300.
  const vq::RectD middle{area.x + area.width / 4, area.y + area.height / 4, area.width / 2,
                         area.height / 2};
  std::vector<std::uint16_t> samples;
  for (const vq::RectD& shown : {area, middle}) {
    (void)vq::ReadLargeCacheCrop(path, *header, vq::CropOfArea(*header, shown), 7, 5, &samples);
  }
}

void Read(Table table, std::span<const std::uint8_t> bytes) {
  switch (table) {
    case Table::Calibration: {
      vq::It8CalibrationData data;
      (void)vq::ParseCalibrationFile(bytes, &data);
      break;
    }
    case Table::OutputTables: {
      vq::OutputLutSet set;
      (void)vq::ReadAstFile(vq::fuzz::WriteScratchFile("table.ast", bytes).string(), set);
      break;
    }
    case Table::SeparationGrid: {
      // A function-local static, so the tables are built once per process and the outcome is kept;
      // after a failed build, every later input for this entry returns at once.
      static const bool built = vq::InitSeparationTables() == 0;
      if (!built) return;
      const std::string path = vq::fuzz::WriteScratchFile("grid.sep", bytes).string();
      (void)vq::ReadSeparationTables(path.c_str(), nullptr);
      break;
    }
    case Table::FilmProfile:
      ReadFilmProfile(bytes);
      break;
    case Table::FilmResource:
      // The converted film's blob goes through the same round trip as a plain profile; film stays
      // alive until that call returns.
      if (const auto film = vq::ConvertFilmResource(bytes)) ReadFilmProfile(film->blob);
      break;
    case Table::CameraProfile:
      ReadCameraProfile(bytes);
      break;
    case Table::GradPreset: {
      std::array<vq::ToneBlock, vq::kToneChannels> blocks;
      (void)vq::ConvertGradRecord(bytes, &blocks);
      break;
    }
    case Table::RawCache: {
      vq::RawImage image;
      (void)vq::ReadRawCacheFile(vq::fuzz::WriteScratchFile("raw.cache", bytes), image);
      break;
    }
    case Table::PrescanCache:
      ReadPrescanCaches(bytes);
      break;
    case Table::LargePrescanCache:
      (void)vq::DecodeLargeCacheHeader(bytes, bytes.size());
      CropLargeCache(bytes);
      break;
    // The modulo in the entry point keeps this value from arriving.
    case Table::Count:
      break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Must come before data[0] and size - 1, which would wrap for an empty input. A single byte is
  // fine and gives its reader an empty span.
  if (size == 0) return 0;
  Read(static_cast<Table>(data[0] % static_cast<std::uint8_t>(Table::Count)), {data + 1, size - 1});
  return 0;
}
