/*
 * Decodes JPEG images row by row through a decoder built for 8- or 12-bit samples. ParseHeader
 * comes first: it finds the precision and fills header_, and both steer the choice of decoder, the
 * scaled sizes and the conversion of samples. Rows run forwards only: DecodeRow pulls interleaved
 * rows from decoder_ until nextRow_ has passed the wanted one, and ToPlanes then splits the last
 * of them into planes. Going back means a new decoder from Restart. Thumbnails run on a decoder of
 * their own, so they leave the position of the main one alone.
 */
#include "formats/jpeg_reader.h"

#include "formats/exif_thumbnail.h"
#include "formats/icc_profile.h"
#include "formats/image_resources.h"

namespace vq {
namespace {

constexpr int kApp1 = 0xE1;
constexpr int kApp2 = 0xE2;
constexpr int kApp13 = 0xED;

// The three codes left out lie in the same range but start no frame: 0xC4 holds Huffman tables,
// 0xC8 is reserved and 0xCC sets up arithmetic coding.
bool IsFrameMarker(std::uint8_t m) {
  return m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC;
}

// The reductions offered, in eighths, smallest first: those that give sizes of their own among
// the library's quick ones (its other scales take longer than the whole size).
std::vector<int> ReducedEighths(const JpegHeader& header) {
  std::vector<int> eighths;
  ReducedSize last;
  for (const int e : {1, 2, 4}) {
    const ReducedSize size{JpegScaledSide(header.width, e), JpegScaledSide(header.height, e)};
    // A very small picture can come out the same size at two scales, or at its full size. Such
    // scales are dropped, so a position in this list does not stand for a fixed scale.
    if (size == last || (size.width == header.width && size.height == header.height)) continue;
    eighths.push_back(e);
    last = size;
  }
  return eighths;
}

}  // namespace

// Steps from segment to segment without decoding. The five bytes read at each are 0xFF, the
// marker, a two-byte length and the first byte of the content, which in a frame header is the
// sample precision.
int JpegFramePrecision(ByteSource& source) {
  std::uint8_t head[2];
  if (!source.ReadExact(0, head) || head[0] != 0xFF || head[1] != 0xD8) return 0;
  std::uint64_t at = 2;
  // The limit ends the walk on a file that is nothing but tiny segments or fill bytes; a fill byte
  // uses up one step too.
  for (int segments = 0; segments < 4096; ++segments) {
    std::uint8_t marker[5];
    if (!source.ReadExact(at, marker)) return 0;
    if (marker[0] != 0xFF) return 0;
    if (marker[1] == 0xFF) {  // fill byte
      ++at;
      continue;
    }
    if (IsFrameMarker(marker[1])) return marker[4];
    if (marker[1] == 0xD9 || marker[1] == 0xDA) return 0;
    const std::uint32_t length = std::uint32_t{marker[2]} << 8 | marker[3];
    if (length < 2) return 0;
    // The length counts its own two bytes but not the two of the marker: a length of 16 moves on
    // by 18.
    at += 2 + length;
  }
  return 0;
}

JpegReader::JpegReader(std::unique_ptr<ByteSource> source) : ImageReader(std::move(source)) {}

JpegReader::~JpegReader() = default;

// Starts again at row 0 with a fresh decoder at the scale in eighths_. The header goes into a
// local copy, so header_ stays as ParseHeader announced it and the output size can be checked
// against it.
Status JpegReader::Restart() {
  decoder_.reset();
  nextRow_ = 0;
  decoder_ = precision_ == 12 ? MakeJpegDecoder12(Source()) : MakeJpegDecoder8(Source());
  if (!decoder_) return kNotEnoughMemory;
  std::vector<JpegMarker> markers;
  JpegHeader header;
  if (const Status code = decoder_->ReadHeader(header, markers); !code.IsOk()) return code;
  if (const Status code = decoder_->Start(eighths_); !code.IsOk()) return code;
  // The rows must have the size the information promised.
  if (decoder_->OutputWidth() != JpegScaledSide(header_.width, eighths_) ||
      decoder_->OutputHeight() != JpegScaledSide(header_.height, eighths_)) {
    return kGeneralDataError;
  }
  interleaved_.resize(std::size_t{decoder_->OutputWidth()} *
                      static_cast<std::size_t>(header_.components));
  return Status::Ok();
}

std::vector<ReducedSize> JpegReader::ReducedSizes() const {
  std::vector<ReducedSize> sizes;
  for (const int e : ReducedEighths(header_))
    sizes.push_back({JpegScaledSide(header_.width, e), JpegScaledSide(header_.height, e)});
  return sizes;
}

// The index counts in the list that ReducedSizes gives, since both build it from the same header.
// The new scale takes effect at the next Restart; a bad index leaves the old one.
bool JpegReader::SelectReduction(std::size_t index) {
  const std::vector<int> eighths = ReducedEighths(header_);
  if (index >= eighths.size()) return false;
  eighths_ = eighths[index];
  return true;
}

Status JpegReader::ParseHeader(ImageInfo& info) {
  precision_ = JpegFramePrecision(Source());
  // Zero means that no frame header was found, so the data is at fault; any other depth is a real
  // one that neither decoder is made for.
  if (precision_ != 8 && precision_ != 12) {
    return precision_ == 0 ? kGeneralDataError : kUnsupportedBitsPerPixel;
  }
  auto decoder = precision_ == 12 ? MakeJpegDecoder12(Source()) : MakeJpegDecoder8(Source());
  if (!decoder) return kNotEnoughMemory;
  std::vector<JpegMarker> markers;
  if (const Status code = decoder->ReadHeader(header_, markers); !code.IsOk()) return code;
  if (!ImageSizeIsSane(header_.width, header_.height,
                       static_cast<std::uint64_t>(header_.components))) {
    return kNotEnoughMemory;
  }

  IccChunkAssembler icc;
  for (const JpegMarker& marker : markers) {
    // APP1 also carries other data such as XMP, so segments are tried until one has put something
    // into exif_.
    if (marker.code == kApp1 && exif_.Empty()) {
      (void)exif_.ReadExifSegment(marker.data);
      const std::span<const std::uint8_t> thumbnail = ExifThumbnailOfSegment(marker.data);
      embeddedThumbnail_.assign(thumbnail.begin(), thumbnail.end());
    } else if (marker.code == kApp2) {
      // A profile may be spread over several APP2 segments, so the chunks are only gathered here
      // and joined after the loop.
      icc.Add(marker.data);
    } else if (marker.code == kApp13 && resources_.empty()) {
      const auto block = ResourceBlockOfApp13(marker.data);
      resources_.assign(block.begin(), block.end());
    }
  }
  icc_ = icc.Profile();

  info.width = header_.width;
  info.height = header_.height;
  info.planes = static_cast<std::uint16_t>(header_.components);
  info.model = header_.colour == JpegColour::Grey   ? PixelModel::Grey
               : header_.colour == JpegColour::Cmyk ? PixelModel::Cmyk
                                                    : PixelModel::Rgb;
  // Twelve-bit samples are announced as 16 bits because ToPlanes stretches them to the full 16-bit
  // range.
  info.bitsPerSample = precision_ == 12 ? 16 : 8;
  SetSourceBits(precision_ == 12 ? 16 : 8);

  // Unit 1 is dots per inch and 2 dots per centimetre: 118 per centimetre is about 300 per inch.
  // Unit 0 gives only an aspect ratio, so the EXIF tags are asked instead.
  if (header_.densityUnit == 1 || header_.densityUnit == 2) {
    const double factor = header_.densityUnit == 2 ? 2.54 : 1.0;
    info.xResolution = ResolutionPerInch(header_.xDensity, factor);
    info.yResolution = ResolutionPerInch(header_.yDensity, factor);
  } else if (const auto x = exif_.Number(ExifDirectory::Main, kXResolutionTag)) {
    constexpr double kInch = 2, kCentimetre = 3;  // the tag's units
    const double unit = exif_.Number(ExifDirectory::Main, kResolutionUnitTag).value_or(kInch);
    if (unit == kInch || unit == kCentimetre) {
      const double factor = unit == kCentimetre ? 2.54 : 1.0;
      info.xResolution = ResolutionPerInch(*x, factor);
      info.yResolution = ResolutionPerInch(
          exif_.Number(ExifDirectory::Main, kYResolutionTag).value_or(*x), factor);
    }
  }
  return Status::Ok();
}

Status JpegReader::BeginRows() { return Restart(); }

Status JpegReader::DecodeRow(std::uint32_t row, std::span<std::uint16_t> planar) {
  // Asking for the same row twice also restarts: after row 5 nextRow_ is 6, so row 5 is decoded
  // again from row 0. Rows skipped on the way forward are decoded and dropped.
  if (!decoder_ || row < nextRow_) {
    if (const Status code = Restart(); !code.IsOk()) return code;
  }
  while (nextRow_ <= row) {
    if (const Status code = decoder_->ReadRow(interleaved_); !code.IsOk()) {
      // Without a decoder the next call restarts instead of reading on after the error.
      decoder_.reset();
      return code;
    }
    ++nextRow_;
  }
  ToPlanes(interleaved_, decoder_->OutputWidth(), planar);
  return Status::Ok();
}

void JpegReader::ToPlanes(std::span<const std::uint16_t> interleaved, std::size_t width,
                          std::span<std::uint16_t> planar) const {
  const auto components = static_cast<std::size_t>(header_.components);
  // Adobe's CMYK files store inverted ink.
  const bool invert = header_.colour == JpegColour::Cmyk && header_.adobeMarker;
  const auto scatter = [&](auto convert) {
    for (std::size_t c = 0; c < components; ++c) {
      // With three components and a width of 3, the sample of component 1 at x = 2 moves from
      // index 7 to index 5.
      std::uint16_t* out = planar.data() + width * c;
      const std::uint16_t* in = interleaved.data() + c;
      for (std::size_t x = 0; x < width; ++x) out[x] = convert(in[x * components]);
    }
  };
  if (precision_ == 12) {
    const std::uint32_t flip = invert ? 65535 : 0;
    // Scales 0..4095 to 0..65535 with rounding, so 2048 becomes 32776. Capping at 4095 keeps the
    // result in 16 bits, and the exclusive or with 65535 equals 65535 - v.
    scatter([flip](std::uint32_t v) {
      return static_cast<std::uint16_t>(flip ^
                                        ((std::min<std::uint32_t>(v, 4095) * 65535 + 2047) / 4095));
    });
  } else if (invert) {
    scatter([](std::uint32_t v) { return static_cast<std::uint16_t>(255 - v); });
  } else {
    scatter([](std::uint16_t v) { return v; });
  }
}

bool JpegReader::OpenThumbnailRows(std::uint32_t wantWidth, std::uint32_t wantHeight,
                                   ThumbnailRows& rows) {
  int eighths = 1;
  // Takes the smallest scale that covers both wanted sides. For 800 x 600 from 4000 x 3000, 1/8 is
  // too small with 500 x 375, so 2/8 with 1000 x 750 is used. If 4/8 is still too small, the base
  // class does the work.
  while (eighths < 8 && (JpegScaledSide(header_.width, eighths) < wantWidth ||
                         JpegScaledSide(header_.height, eighths) < wantHeight)) {
    eighths *= 2;
  }
  if (eighths == 8) return ImageReader::OpenThumbnailRows(wantWidth, wantHeight, rows);
  thumbnailDecoder_ = precision_ == 12 ? MakeJpegDecoder12(Source()) : MakeJpegDecoder8(Source());
  if (!thumbnailDecoder_) return false;
  JpegHeader header;
  std::vector<JpegMarker> markers;
  if (!thumbnailDecoder_->ReadHeader(header, markers).IsOk() ||
      !thumbnailDecoder_->Start(eighths).IsOk()) {
    return false;
  }
  rows.width = thumbnailDecoder_->OutputWidth();
  rows.height = thumbnailDecoder_->OutputHeight();
  const std::size_t width = rows.width;
  auto interleaved = std::make_shared<std::vector<std::uint16_t>>(
      width * static_cast<std::size_t>(header_.components));
  auto planar = std::make_shared<std::vector<std::uint16_t>>(interleaved->size());
  auto next = std::make_shared<std::uint32_t>(0);
  // The callback uses this reader and its thumbnailDecoder_, so the reader must outlive it, and
  // opening thumbnail rows again takes its decoder away. Buffers and counter are shared, so copies
  // of the callback go on from one position.
  rows.read = [this, width, interleaved, planar, next](std::uint32_t row,
                                                       std::span<std::uint8_t> planes) {
    while (*next <= row) {  // rows are asked in order
      if (!thumbnailDecoder_->ReadRow(*interleaved).IsOk()) return false;
      ++*next;
    }
    // Fails for a row already passed; unlike DecodeRow, nothing restarts here.
    if (*next != row + 1) return false;
    ToPlanes(*interleaved, width, *planar);
    for (int c = 0; c < header_.components; ++c) {
      DeliverSamples(std::span(*planar).subspan(width * static_cast<std::size_t>(c), width), c,
                     planes.data() + width * static_cast<std::size_t>(c));
    }
    return true;
  };
  return true;
}

}  // namespace vq
