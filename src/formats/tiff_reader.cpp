#include "formats/tiff_reader.h"

#include <tiffio.h>

#include <algorithm>
#include <bit>
#include <cstdarg>
#include <cstring>
#include <mutex>

#include "formats/scanner_note.h"

namespace vq {
namespace {

// libtiff reports through handlers; each handle gets its own, so this only silences the
// process-wide defaults for messages raised before a handle exists.
void SilenceGlobalHandlers() {
  static std::once_flag once;
  std::call_once(once, [] {
    TIFFSetErrorHandler(nullptr);
    TIFFSetWarningHandler(nullptr);
  });
}

constexpr tmsize_t kMaxSingleAllocation = tmsize_t{256} << 20;
constexpr std::uint64_t kMaxTileBandBytes = std::uint64_t{256} << 20;
// Rows decoded ahead for several threads take at most this; beyond it they are read row by row.
constexpr std::uint64_t kMaxLoadedBytes = std::uint64_t{64} << 20;
// Small uncompressed strips are read this many bytes at a time.
constexpr std::uint64_t kStripReadBytes = std::uint64_t{2} << 20;

struct ClientStream {
  ByteSource* source = nullptr;
  std::uint64_t position = 0;
  bool failed = false;  // libtiff reported an error
};

tmsize_t StreamRead(thandle_t handle, void* buffer, tmsize_t size) {
  auto* stream = static_cast<ClientStream*>(handle);
  if (size <= 0) return 0;
  const std::size_t got = stream->source->ReadAt(
      stream->position,
      std::span(static_cast<std::uint8_t*>(buffer), static_cast<std::size_t>(size)));
  stream->position += got;
  return static_cast<tmsize_t>(got);
}

tmsize_t StreamWrite(thandle_t, void*, tmsize_t) { return 0; }

toff_t StreamSeek(thandle_t handle, toff_t offset, int whence) {
  auto* stream = static_cast<ClientStream*>(handle);
  std::uint64_t base = 0;
  if (whence == SEEK_CUR) base = stream->position;
  if (whence == SEEK_END) base = stream->source->Size();
  stream->position = base + offset;
  return stream->position;
}

int StreamClose(thandle_t) { return 0; }
toff_t StreamSize(thandle_t handle) { return static_cast<ClientStream*>(handle)->source->Size(); }
int StreamMap(thandle_t, void**, toff_t*) { return 0; }
void StreamUnmap(thandle_t, void*, toff_t) {}

int OnError(TIFF*, void* user, const char*, const char*, va_list) {
  static_cast<ClientStream*>(user)->failed = true;
  return 1;
}
int OnWarning(TIFF*, void*, const char*, const char*, va_list) { return 1; }

struct TiffCloser {
  void operator()(TIFF* tiff) const noexcept { TIFFClose(tiff); }
};

// Sample at index i of a packed row of `bits`-bit samples, most significant bit first.
std::uint32_t PackedSample(const std::uint8_t* row, std::uint64_t i, int bits) {
  if (bits == 8) return row[i];
  if (bits == 16) {
    std::uint16_t v;
    std::memcpy(&v, row + i * 2, 2);
    return v;
  }
  std::uint64_t bit = i * static_cast<std::uint64_t>(bits);
  std::uint32_t value = 0;
  for (int left = bits; left > 0;) {
    const std::uint8_t byte = row[bit >> 3];
    const int offset = static_cast<int>(bit & 7);
    const int take = std::min(left, 8 - offset);
    value = value << take | ((byte >> (8 - offset - take)) & ((1u << take) - 1));
    left -= take;
    bit += static_cast<std::uint64_t>(take);
  }
  return value;
}

// Whole 8- or 16-bit pixels of `step` samples, as they are stored (libtiff has put 16-bit
// samples into machine order), split into `kPlanes` planes of `width` samples in one pass
// over the row. The common case of every file, so it gets its own loops.
template <typename Sample, int kPlanes>
void SplitWholeSamples(const std::uint8_t* source, std::uint32_t step, std::uint32_t width,
                       std::uint16_t* out) {
  const std::size_t stride = std::size_t{step} * sizeof(Sample);
  std::uint16_t* planes[kPlanes];
  for (int p = 0; p < kPlanes; ++p) planes[p] = out + std::size_t{static_cast<unsigned>(p)} * width;
  for (std::uint32_t x = 0; x < width; ++x, source += stride) {
    for (int p = 0; p < kPlanes; ++p) {
      Sample sample;
      std::memcpy(&sample, source + p * sizeof(Sample), sizeof sample);
      planes[p][x] = sample;
    }
  }
}

template <typename Sample>
void SplitWholeSamples(const std::uint8_t* source, int planes, std::uint32_t step,
                       std::uint32_t width, std::uint16_t* out) {
  switch (planes) {
    case 3:
      SplitWholeSamples<Sample, 3>(source, step, width, out);
      return;
    case 4:
      SplitWholeSamples<Sample, 4>(source, step, width, out);
      return;
    default:
      SplitWholeSamples<Sample, 1>(source, step, width, out);
      return;
  }
}

// A libtiff handle reading through the stream, with the stream's own error flag.
TIFF* OpenClient(ClientStream& stream) {
  TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
  if (options == nullptr) return nullptr;
  TIFFOpenOptionsSetMaxSingleMemAlloc(options, kMaxSingleAllocation);
  TIFFOpenOptionsSetErrorHandlerExtR(options, OnError, &stream);
  TIFFOpenOptionsSetWarningHandlerExtR(options, OnWarning, &stream);
  TIFF* tiff = TIFFClientOpenExt("image", "rm", &stream, StreamRead, StreamWrite, StreamSeek,
                                 StreamClose, StreamSize, StreamMap, StreamUnmap, options);
  TIFFOpenOptionsFree(options);
  return tiff;
}

}  // namespace

struct TiffReader::State {
  ClientStream stream;
  std::unique_ptr<TIFF, TiffCloser> tiff;
  std::uint32_t width = 0, height = 0;
  int bits = 1;
  int samplesPerPixel = 1;
  int colourPlanes = 1;
  bool separate = false;
  bool tiled = false;
  bool minIsWhite = false;
  bool palette = false;
  std::vector<std::uint16_t> colourMap[3];
  std::uint32_t bandRows = 0;  // rows per band: the tile height, or whole strips
  std::uint32_t stripRows = 0;
  // Uncompressed strips of whole samples are read straight from the file, a band of them in
  // one read where they lie one after another.
  bool rawStrips = false;
  std::uint32_t tileWidth = 0;
  bool useBands = false;
  // Decoded band: for each stored plane (1 contiguous or samples per pixel separate),
  // bandRows rows of the packed row bytes.
  std::vector<std::vector<std::uint8_t>> band;
  std::int64_t bandIndex = -1;
  std::uint64_t rowBytes = 0;  // packed bytes of one stored row of one plane group
  // Planar strips read line by line: planes after the first have handles of their own, so
  // that each plane is decoded in sequence instead of restarting its strip on every line.
  std::vector<std::unique_ptr<ClientStream>> planeStreams;
  std::vector<std::unique_ptr<TIFF, TiffCloser>> planeHandles;

  // Bands decoded ahead for rows read on several threads: from `loadedBand` on, each band's
  // plane groups one after another.
  std::vector<std::vector<std::uint8_t>> loaded;
  std::int64_t loadedBand = 0;
  std::int64_t loadedBands = 0;

  [[nodiscard]] std::uint32_t Max() const { return (1u << bits) - 1; }
  [[nodiscard]] int UsedGroups() const { return separate ? colourPlanes : 1; }
  // The band from row `y` (a multiple of bandRows) of one plane group into `into`.
  [[nodiscard]] bool ReadBand(std::uint32_t y, int group, std::span<std::uint8_t> into);
  // The band of uncompressed strips from row `y` of one plane group into `into`.
  [[nodiscard]] bool ReadRawStrips(std::uint32_t y, int group, std::span<std::uint8_t> into) const;
  // One stored row, `rows` holding each plane group's packed bytes, as planes of samples.
  void SplitRow(const std::uint8_t* const* rows, std::span<std::uint16_t> planar) const;
};

TiffReader::TiffReader(std::unique_ptr<ByteSource> source, std::uint64_t maxBandBytes)
    : ImageReader(std::move(source)),
      state_(std::make_unique<State>()),
      maxBandBytes_(maxBandBytes) {}

TiffReader::~TiffReader() = default;

Status TiffReader::ParseHeader(ImageInfo& info) {
  SilenceGlobalHandlers();
  // The main directory as plain tags first: it names the missing or unusable field that
  // libtiff would only refuse the file for.
  const bool structured = exif_.ReadTiffStream(
      [this](std::uint64_t offset, std::span<std::uint8_t> dest) {
        return Source().ReadExact(offset, dest);
      },
      Source().Size());
  if (structured) {
    if (!exif_.Has(ExifDirectory::Main, TIFFTAG_IMAGEWIDTH) ||
        !exif_.Has(ExifDirectory::Main, TIFFTAG_IMAGELENGTH)) {
      return kMissingTiffInformation;
    }
    if (const auto unit = exif_.Number(ExifDirectory::Main, TIFFTAG_RESOLUTIONUNIT);
        unit && (*unit < RESUNIT_NONE || *unit > RESUNIT_CENTIMETER)) {
      return kUnsupportedResolutionUnit;
    }
  }
  State& s = *state_;
  s.stream.source = &Source();
  s.tiff.reset(OpenClient(s.stream));
  if (!s.tiff) return kGeneralDataError;
  TIFF* tif = s.tiff.get();

  if (!TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &s.width) ||
      !TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &s.height)) {
    return kMissingTiffInformation;
  }
  std::uint16_t bits = 1, spp = 1, photometric = 0, planar = PLANARCONFIG_CONTIG,
                format = SAMPLEFORMAT_UINT;
  std::uint16_t compression = COMPRESSION_NONE;
  TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bits);
  TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &spp);
  TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
  TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLEFORMAT, &format);
  TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
  if (!TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric)) {
    photometric = spp >= 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK;
  }
  if (bits < 1 || bits > 16 || format != SAMPLEFORMAT_UINT) return kUnsupportedBitsPerPixel;
  if (!TIFFIsCODECConfigured(compression)) return kGeneralDataError;
  std::uint16_t extraCount = 0;
  std::uint16_t* extra = nullptr;
  TIFFGetFieldDefaulted(tif, TIFFTAG_EXTRASAMPLES, &extraCount, &extra);
  const int colourSamples = spp - std::min<int>(extraCount, spp);

  s.bits = bits;
  s.samplesPerPixel = spp;
  s.separate = planar == PLANARCONFIG_SEPARATE && spp > 1;
  switch (photometric) {
    case PHOTOMETRIC_MINISWHITE:
    case PHOTOMETRIC_MINISBLACK:
      if (colourSamples < 1) return kGeneralDataError;
      s.minIsWhite = photometric == PHOTOMETRIC_MINISWHITE;
      s.colourPlanes = 1;
      info.model = PixelModel::Grey;
      break;
    case PHOTOMETRIC_YCBCR:
      if (compression != COMPRESSION_JPEG) return kGeneralDataError;
      TIFFSetField(tif, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
      [[fallthrough]];
    case PHOTOMETRIC_RGB:
      if (colourSamples < 3) return kGeneralDataError;
      s.colourPlanes = 3;
      info.model = PixelModel::Rgb;
      break;
    case PHOTOMETRIC_PALETTE: {
      if (spp != 1 || bits > 16) return kUnsupportedBitsPerPixel;
      std::uint16_t *red = nullptr, *green = nullptr, *blue = nullptr;
      if (!TIFFGetField(tif, TIFFTAG_COLORMAP, &red, &green, &blue)) return kMissingTiffInformation;
      const std::size_t entries = std::size_t{1} << bits;
      s.colourMap[0].assign(red, red + entries);
      s.colourMap[1].assign(green, green + entries);
      s.colourMap[2].assign(blue, blue + entries);
      s.palette = true;
      s.colourPlanes = 3;
      info.model = PixelModel::Rgb;
      break;
    }
    case PHOTOMETRIC_SEPARATED: {
      std::uint16_t inks = INKSET_CMYK;
      TIFFGetFieldDefaulted(tif, TIFFTAG_INKSET, &inks);
      if (inks != INKSET_CMYK || colourSamples < 4) return kGeneralDataError;
      s.colourPlanes = 4;
      info.model = PixelModel::Cmyk;
      break;
    }
    default:
      return kGeneralDataError;
  }
  if (!ImageSizeIsSane(s.width, s.height, static_cast<std::uint64_t>(s.colourPlanes))) {
    return kNotEnoughMemory;
  }
  info.width = s.width;
  info.height = s.height;
  info.planes = static_cast<std::uint16_t>(s.colourPlanes);
  info.bitsPerSample = s.palette ? 8 : (bits == 1 ? 1 : (bits <= 8 ? 8 : 16));
  SetSourceBits(s.palette ? 8 : bits);

  std::uint16_t unit = RESUNIT_INCH;
  TIFFGetFieldDefaulted(tif, TIFFTAG_RESOLUTIONUNIT, &unit);
  if (unit < RESUNIT_NONE || unit > RESUNIT_CENTIMETER) return kUnsupportedResolutionUnit;
  float xres = 0, yres = 0;
  const bool hasX = TIFFGetField(tif, TIFFTAG_XRESOLUTION, &xres) != 0;
  const bool hasY = TIFFGetField(tif, TIFFTAG_YRESOLUTION, &yres) != 0;
  const double factor = unit == RESUNIT_CENTIMETER ? 2.54 : 1.0;
  if (unit != RESUNIT_NONE) {
    info.xResolution = hasX ? ResolutionPerInch(xres, factor) : kDefaultResolution;
    info.yResolution = hasY ? ResolutionPerInch(yres, factor) : info.xResolution;
  }

  info.originGamma = ReadScanOriginGamma(exif_);

  std::uint32_t count = 0;
  void* data = nullptr;
  if (TIFFGetField(tif, TIFFTAG_ICCPROFILE, &count, &data) && data) {
    icc_.assign(static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + count);
  }
  if (TIFFGetField(tif, TIFFTAG_PHOTOSHOP, &count, &data) && data) {
    resources_.assign(static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + count);
  }
  if (const ExifEntry* iptc = exif_.Find(ExifDirectory::Main, TIFFTAG_RICHTIFFIPTC)) {
    // A byte stream, though often typed as 32-bit words: those were brought into machine
    // order and go back to the file's order, which is the stream's.
    iptc_ = iptc->data;
    const bool words = iptc->type == TiffFieldType::Long || iptc->type == TiffFieldType::SLong;
    if (words && exif_.SourceBigEndian() != (std::endian::native == std::endian::big)) {
      for (std::size_t at = 0; at + 4 <= iptc_.size(); at += 4)
        std::reverse(iptc_.begin() + static_cast<std::ptrdiff_t>(at),
                     iptc_.begin() + static_cast<std::ptrdiff_t>(at + 4));
    }
  }
  std::uint16_t *curve0 = nullptr, *curve1 = nullptr, *curve2 = nullptr;
  if (!s.palette && TIFFGetField(tif, TIFFTAG_TRANSFERFUNCTION, &curve0, &curve1, &curve2) &&
      curve0) {
    const std::size_t entries = std::size_t{1} << bits;
    const std::uint16_t* curves[] = {curve0, curve1, curve2};
    const int n = (s.samplesPerPixel - extraCount) > 1 && curve1 && curve2 ? 3 : 1;
    for (int c = 0; c < n; ++c)
      transferCurve_.insert(transferCurve_.end(), curves[c], curves[c] + entries);
  }
  if (s.stream.failed) return kGeneralDataError;
  return Status::Ok();
}

Status TiffReader::BeginRows() {
  State& s = *state_;
  TIFF* tif = s.tiff.get();
  if (tif == nullptr) return kGeneralDataError;
  s.tiled = TIFFIsTiled(tif) != 0;
  const int groups = s.separate ? s.samplesPerPixel : 1;
  const std::uint64_t samplesPerRow = std::uint64_t{s.width} * (s.separate ? 1 : s.samplesPerPixel);
  s.rowBytes = (samplesPerRow * static_cast<std::uint64_t>(s.bits) + 7) / 8;
  if (s.tiled) {
    std::uint32_t tw = 0, th = 0;
    if (!TIFFGetField(tif, TIFFTAG_TILEWIDTH, &tw) || !TIFFGetField(tif, TIFFTAG_TILELENGTH, &th) ||
        tw == 0 || th == 0) {
      return kMissingTiffInformation;
    }
    s.tileWidth = tw;
    s.bandRows = th;
    // A band spans whole tiles, so its rows are as wide as the tiles across.
    const std::uint64_t tilesAcross = (s.width + tw - 1) / tw;
    s.rowBytes = (tilesAcross * tw * (s.separate ? 1 : s.samplesPerPixel) *
                      static_cast<std::uint64_t>(s.bits) +
                  7) /
                 8;
    s.useBands = true;
  } else {
    std::uint32_t rows = s.height;
    TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &rows);
    s.stripRows = std::clamp<std::uint32_t>(rows, 1, s.height);
    s.bandRows = s.stripRows;
    const std::uint64_t stripBytes = s.rowBytes * s.stripRows * static_cast<std::uint64_t>(groups);
    s.useBands = stripBytes <= maxBandBytes_;
    std::uint16_t compression = COMPRESSION_NONE, fillOrder = FILLORDER_MSB2LSB;
    TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
    TIFFGetFieldDefaulted(tif, TIFFTAG_FILLORDER, &fillOrder);
    s.rawStrips = s.useBands && compression == COMPRESSION_NONE && fillOrder == FILLORDER_MSB2LSB &&
                  (s.bits == 8 || s.bits == 16);
    if (s.rawStrips) {
      const std::uint64_t strips = std::max<std::uint64_t>(kStripReadBytes / stripBytes, 1);
      s.bandRows = static_cast<std::uint32_t>(
          std::min<std::uint64_t>(std::uint64_t{s.stripRows} * strips, s.height));
    }
  }
  const std::uint64_t bandBytes = s.rowBytes * s.bandRows;
  if (s.useBands && bandBytes * static_cast<std::uint64_t>(groups) > kMaxTileBandBytes) {
    return kNotEnoughMemory;  // tiles far larger than any real file has
  }
  s.band.assign(static_cast<std::size_t>(groups), {});
  s.bandIndex = -1;
  // A band's buffers are had when rows are first read one by one: rows decoded ahead have
  // buffers of their own.
  if (!s.useBands) {
    const tmsize_t size = TIFFScanlineSize(tif);
    if (size <= 0) return kGeneralDataError;
    for (auto& plane : s.band) plane.resize(static_cast<std::size_t>(size));
    for (int g = 1; s.separate && g < s.colourPlanes; ++g) {
      s.planeStreams.push_back(std::make_unique<ClientStream>());
      s.planeStreams.back()->source = &Source();
      s.planeHandles.emplace_back(OpenClient(*s.planeStreams.back()));
      if (!s.planeHandles.back()) return kGeneralDataError;
    }
  }
  return Status::Ok();
}

bool TiffReader::State::ReadRawStrips(std::uint32_t y, int group,
                                      std::span<std::uint8_t> into) const {
  TIFF* tif = tiff.get();
  const std::uint32_t end = std::min(y + bandRows, height);
  // Runs of strips that follow one another in the file each take a single read.
  std::uint64_t runOffset = 0, runBytes = 0, runAt = 0;
  const auto readRun = [&] {
    return runBytes == 0 ||
           stream.source->ReadExact(runOffset, into.subspan(static_cast<std::size_t>(runAt),
                                                            static_cast<std::size_t>(runBytes)));
  };
  for (std::uint32_t row = y; row < end; row += stripRows) {
    const tstrip_t strip = TIFFComputeStrip(tif, row, static_cast<std::uint16_t>(group));
    const std::uint64_t bytes = rowBytes * std::min(stripRows, height - row);
    const std::uint64_t offset = TIFFGetStrileOffset(tif, strip);
    if (TIFFGetStrileByteCount(tif, strip) < bytes) return false;  // a strip cut short
    if (runBytes == 0 || offset != runOffset + runBytes) {
      if (!readRun()) return false;
      runOffset = offset;
      runAt = std::uint64_t{row - y} * rowBytes;
      runBytes = 0;
    }
    runBytes += bytes;
  }
  if (!readRun()) return false;
  if (bits == 16 && TIFFIsByteSwapped(tif)) {
    TIFFSwabArrayOfShort(reinterpret_cast<std::uint16_t*>(into.data()),
                         static_cast<tmsize_t>(std::uint64_t{end - y} * rowBytes / 2));
  }
  return true;
}

void TiffReader::EndRows() {
  state_->loaded.clear();
  state_->loadedBand = state_->loadedBands = 0;
  state_->planeHandles.clear();
  state_->planeStreams.clear();
  state_->band.clear();
  state_->bandIndex = -1;
}

bool TiffReader::State::ReadBand(std::uint32_t y, int group, std::span<std::uint8_t> into) {
  TIFF* tif = tiff.get();
  if (tiled) {
    const tmsize_t tileBytes = TIFFTileSize(tif);
    std::vector<std::uint8_t> tile(static_cast<std::size_t>(std::max<tmsize_t>(tileBytes, 0)));
    const std::uint64_t tileRowBytes =
        (std::uint64_t{tileWidth} * (separate ? 1 : samplesPerPixel) *
             static_cast<std::uint64_t>(bits) +
         7) /
        8;
    if (tileBytes <= 0 || static_cast<std::uint64_t>(tileBytes) < tileRowBytes * bandRows) {
      return false;
    }
    std::uint32_t column = 0;
    for (std::uint32_t x = 0; x < width; x += tileWidth, ++column) {
      const ttile_t index = TIFFComputeTile(tif, x, y, 0, static_cast<std::uint16_t>(group));
      if (TIFFReadEncodedTile(tif, index, tile.data(), tileBytes) < 0) return false;
      for (std::uint32_t r = 0; r < bandRows; ++r) {
        std::memcpy(into.data() + r * rowBytes + column * tileRowBytes,
                    tile.data() + r * tileRowBytes, static_cast<std::size_t>(tileRowBytes));
      }
    }
    return true;
  }
  if (rawStrips) return ReadRawStrips(y, group, into);
  const tstrip_t strip = TIFFComputeStrip(tif, y, static_cast<std::uint16_t>(group));
  const std::uint32_t rowsHere = std::min(bandRows, height - y);
  const tmsize_t want = static_cast<tmsize_t>(rowBytes * rowsHere);
  return TIFFReadEncodedStrip(tif, strip, into.data(), want) >= want;
}

Status TiffReader::DecodeRow(std::uint32_t row, std::span<std::uint16_t> planar) {
  State& s = *state_;
  const std::uint8_t* rows[kMaxPlanes] = {};
  const int usedGroups = s.UsedGroups();

  if (s.useBands) {
    const std::int64_t band = row / s.bandRows;
    if (band != s.bandIndex) {
      s.bandIndex = -1;
      const std::uint32_t y = static_cast<std::uint32_t>(band) * s.bandRows;
      for (int g = 0; g < usedGroups; ++g) {
        auto& buffer = s.band[static_cast<std::size_t>(g)];
        buffer.resize(static_cast<std::size_t>(s.rowBytes * s.bandRows));
        if (!s.ReadBand(y, g, buffer)) return kGeneralDataError;
      }
      if (s.stream.failed) return kGeneralDataError;
      s.bandIndex = band;
    }
    const std::uint64_t offset =
        (row - static_cast<std::uint64_t>(s.bandIndex) * s.bandRows) * s.rowBytes;
    for (int g = 0; g < usedGroups; ++g)
      rows[g] = s.band[static_cast<std::size_t>(g)].data() + offset;
  } else {
    // One strip larger than any band: decode scanline by scanline (sequential reads are
    // cheap; libtiff restarts a strip when asked for an earlier row or another plane).
    for (int g = 0; g < usedGroups; ++g) {
      auto& buffer = s.band[static_cast<std::size_t>(g)];
      TIFF* handle = g == 0 ? s.tiff.get() : s.planeHandles[static_cast<std::size_t>(g - 1)].get();
      const ClientStream& stream =
          g == 0 ? s.stream : *s.planeStreams[static_cast<std::size_t>(g - 1)];
      if (TIFFReadScanline(handle, buffer.data(), row, static_cast<std::uint16_t>(g)) < 0 ||
          stream.failed) {
        return kGeneralDataError;
      }
      rows[g] = buffer.data();
    }
  }
  s.SplitRow(rows, planar);
  return Status::Ok();
}

bool TiffReader::LoadRowRange(std::uint32_t first, std::uint32_t count) {
  State& s = *state_;
  if (!s.useBands || count == 0) return false;
  const std::int64_t firstBand = first / s.bandRows;
  const std::int64_t bands = (first + count - 1) / s.bandRows - firstBand + 1;
  const std::uint64_t bandBytes = s.rowBytes * s.bandRows;
  const auto groups = static_cast<std::size_t>(s.UsedGroups());
  if (static_cast<std::uint64_t>(bands) * bandBytes * groups > kMaxLoadedBytes) return false;
  // Bands the last load already holds move to the front instead of being decoded again.
  const std::int64_t skipped = firstBand - s.loadedBand;
  const std::int64_t kept =
      skipped >= 0 ? std::clamp<std::int64_t>(s.loadedBands - skipped, 0, bands) : 0;
  if (kept > 0) {
    std::rotate(s.loaded.begin(), s.loaded.begin() + static_cast<std::ptrdiff_t>(skipped * groups),
                s.loaded.end());
  }
  s.loaded.resize(static_cast<std::size_t>(bands) * groups);
  s.loadedBand = firstBand;
  s.loadedBands = 0;
  for (std::int64_t b = kept; b < bands; ++b) {
    const auto y = static_cast<std::uint32_t>((firstBand + b) * s.bandRows);
    for (std::size_t g = 0; g < groups; ++g) {
      auto& buffer = s.loaded[static_cast<std::size_t>(b) * groups + g];
      buffer.resize(static_cast<std::size_t>(bandBytes));
      if (!s.ReadBand(y, static_cast<int>(g), buffer)) return false;
    }
  }
  if (s.stream.failed) return false;
  s.loadedBands = bands;
  return true;
}

Status TiffReader::DecodeLoadedRow(std::uint32_t row, std::span<std::uint16_t> planar) const {
  const State& s = *state_;
  const std::int64_t band = row / s.bandRows;
  if (band < s.loadedBand || band >= s.loadedBand + s.loadedBands) return kGeneralDataError;
  const std::uint64_t offset = (row - static_cast<std::uint64_t>(band) * s.bandRows) * s.rowBytes;
  const auto groups = static_cast<std::size_t>(s.UsedGroups());
  const std::uint8_t* rows[kMaxPlanes] = {};
  for (std::size_t g = 0; g < groups; ++g)
    rows[g] = s.loaded[static_cast<std::size_t>(band - s.loadedBand) * groups + g].data() + offset;
  s.SplitRow(rows, planar);
  return Status::Ok();
}

void TiffReader::State::SplitRow(const std::uint8_t* const* rows,
                                 std::span<std::uint16_t> planar) const {
  const std::uint32_t max = Max();
  const bool deep = bits > 8 && !palette;
  const std::uint32_t classMax = deep ? 65535 : 255;
  const bool storedAsIs = (bits == 8 || bits == 16) && !palette && !minIsWhite;
  if (storedAsIs) {
    // Contiguous pixels are split in one pass; separate planes one plane at a time.
    const int groups = UsedGroups();
    const int planesPerGroup = separate ? 1 : colourPlanes;
    const auto step = static_cast<std::uint32_t>(separate ? 1 : samplesPerPixel);
    for (int g = 0; g < groups; ++g) {
      std::uint16_t* out = planar.data() + std::size_t{static_cast<unsigned>(g)} * width;
      if (bits == 8) {
        SplitWholeSamples<std::uint8_t>(rows[g], planesPerGroup, step, width, out);
      } else {
        SplitWholeSamples<std::uint16_t>(rows[g], planesPerGroup, step, width, out);
      }
    }
    return;
  }
  for (int p = 0; p < colourPlanes; ++p) {
    std::uint16_t* out = planar.data() + std::size_t{static_cast<unsigned>(p)} * width;
    const std::uint8_t* source = rows[separate ? p : 0];
    for (std::uint32_t x = 0; x < width; ++x) {
      const std::uint64_t index =
          separate ? x : std::uint64_t{x} * samplesPerPixel + (palette ? 0 : p);
      std::uint32_t v = PackedSample(source, index, bits);
      if (palette) {
        out[x] = static_cast<std::uint16_t>((std::uint32_t{colourMap[p][v]} * 255 + 32767) / 65535);
        continue;
      }
      if (minIsWhite) v = max - v;
      out[x] = static_cast<std::uint16_t>(max == classMax ? v : (v * classMax + max / 2) / max);
    }
  }
}

}  // namespace vq
