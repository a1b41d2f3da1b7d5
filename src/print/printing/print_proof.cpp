/*
 * Shows a print's pictures through the press proof and, when copies are wanted, writes each
 * picture as a CMYK TIFF. ProofedPictureSource wraps another source: it sets the picture's
 * profile, converts each batch of rows and passes them on. A copy is gathered on the way if the
 * render matches the one ExpectCopy announced; otherwise WriteCopy renders the picture for it
 * alone. Either way the inks go upright into a scratch file, and FinishCopy writes them out turned
 * and mirrored. The set of handled paths keeps a picture from being copied twice, and
 * PrepareCopies has to come before any copy because it sets the folder.
 */
#include "print/printing/print_proof.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "color/proof_profile_manager.h"
#include "formats/image_reader_factory.h"
#include "formats/image_writer.h"
#include "print/resource_ids.h"

namespace vq {
namespace {

namespace fs = std::filesystem;

// One byte for each of the four inks.
constexpr std::uint32_t kInkBytes = 4;
constexpr char kCopySuffix[] = " CMYK.tif";

constexpr Status kCopyFailed{StatusCode::WriteFailed, IDS_PRINT_PROOF_COPY_FAILED};
constexpr Status kFolderFailed{StatusCode::WriteFailed, IDS_PRINT_PROOF_FOLDER_FAILED};

// A scratch file of its own in the system's temporary folder, deleted when it goes.
class ScratchFile {
 public:
  // Does not throw when the temporary folder is unknown or no file opens: the stream just stays
  // closed, which CopyRows::Open reports.
  ScratchFile() {
    static std::atomic<unsigned> counter{0};
    std::error_code error;
    const fs::path folder = fs::temp_directory_path(error);
    if (error) return;
    for (int attempt = 0; attempt < 100 && !stream_.is_open(); ++attempt) {
      path_ = folder / ("vq-proof-" + std::to_string(reinterpret_cast<std::uintptr_t>(this)) + "-" +
                        std::to_string(counter++) + ".cmyk");
      if (fs::exists(path_, error)) continue;
      // Open for both directions, as the inks are written first and read back later. The
      // truncating flag is also what lets a stream opened for reading create a new file.
      stream_.open(path_, std::ios::binary | std::ios::in | std::ios::out | std::ios::trunc);
    }
  }
  ~ScratchFile() {
    // Closed before the removal, since Windows does not delete a file this stream still holds
    // open.
    stream_.close();
    std::error_code error;
    if (!path_.empty()) fs::remove(path_, error);
  }
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;
  [[nodiscard]] std::fstream& Stream() { return stream_; }

 private:
  fs::path path_;
  std::fstream stream_;
};

// The upright CMYK rows of the scratch file handed to the writer turned and mirrored as
// placed: each band of rows reads the part of the file it comes from.
class OrientedInkRows final : public ImageRowSource {
 public:
  // Keeps only a reference to the file, so the stream must stay open for as long as rows are read.
  OrientedInkRows(std::fstream& file, std::int32_t width, std::int32_t height,
                  PictureOrientation orientation)
      : file_(file), width_(width), height_(height), orientation_(orientation) {
    orientation_.turns = ((orientation_.turns % 4) + 4) % 4;
    const bool swap = orientation_.turns % 2 != 0;
    outWidth_ = swap ? height : width;
    outHeight_ = swap ? width : height;
  }
  [[nodiscard]] std::uint32_t Width() const { return static_cast<std::uint32_t>(outWidth_); }
  [[nodiscard]] std::uint32_t Height() const { return static_cast<std::uint32_t>(outHeight_); }

  // Finds the rectangle of the upright file that the wanted rows come from, reads it into part_,
  // then picks the pixels out in placed order. A request for no rows or for rows past the last one
  // fails with nothing delivered.
  Status ReadBand(std::uint32_t firstRow, std::uint32_t rowCount, std::span<std::uint8_t> rows,
                  std::uint32_t& delivered) override {
    delivered = 0;
    const auto first = static_cast<std::int32_t>(firstRow);
    const auto last = static_cast<std::int32_t>(firstRow + rowCount) - 1;
    if (rowCount == 0 || last >= outHeight_) return kRowSourceFailed;
    // The file's part of these rows: the corners' sources bound it.
    std::int32_t x0 = width_, y0 = height_, x1 = -1, y1 = -1;
    // Turns and mirrors keep rectangles rectangular, so the corners are enough. For a file 4 wide
    // and 3 high turned once, placed row 0 comes from column 0, rows 2 up to 0, so the part is 1
    // wide and 3 high.
    for (const std::int32_t oy : {first, last}) {
      for (const std::int32_t ox : {0, outWidth_ - 1}) {
        const Point p = SourceOf(ox, oy);
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
      }
    }
    const std::size_t partWidth = static_cast<std::size_t>(x1 - x0 + 1);
    part_.resize(partWidth * static_cast<std::size_t>(y1 - y0 + 1) * kInkBytes);
    for (std::int32_t y = y0; y <= y1; ++y) {
      // Reckoned in 64 bits, because the byte offset in a large picture can pass what 32 bits
      // hold.
      const std::uint64_t at = (static_cast<std::uint64_t>(y) * static_cast<std::uint64_t>(width_) +
                                static_cast<std::uint64_t>(x0)) *
                               kInkBytes;
      // The part may be narrower than the file's rows, so each row is sought on its own. A short
      // read sets the stream's fail state and ends the band.
      file_.seekg(static_cast<std::streamoff>(at));
      file_.read(reinterpret_cast<char*>(part_.data() + (y - y0) * partWidth * kInkBytes),
                 static_cast<std::streamsize>(partWidth * kInkBytes));
      if (!file_) return kRowSourceFailed;
    }
    const std::size_t rowBytes = static_cast<std::size_t>(outWidth_) * kInkBytes;
    for (std::int32_t oy = first; oy <= last; ++oy) {
      std::uint8_t* out = rows.data() + static_cast<std::size_t>(oy - first) * rowBytes;
      for (std::int32_t ox = 0; ox < outWidth_; ++ox, out += kInkBytes) {
        const Point p = SourceOf(ox, oy);
        std::copy_n(part_.data() +
                        ((p.y - y0) * partWidth + static_cast<std::size_t>(p.x - x0)) * kInkBytes,
                    kInkBytes, out);
      }
    }
    delivered = rowCount;
    return Status::Ok();
  }

 private:
  struct Point {
    std::int32_t x, y;
  };
  // Where placed pixel (ox, oy) lies in the upright picture: back through the mirror, then
  // back through the clockwise turn.
  [[nodiscard]] Point SourceOf(std::int32_t ox, std::int32_t oy) const {
    const std::int32_t ux = orientation_.flipH ? outWidth_ - 1 - ox : ox;
    const std::int32_t uy = orientation_.flipV ? outHeight_ - 1 - oy : oy;
    // The exact inverse of OrientPixels: with one turn that function sends (x, y) to (height - 1 -
    // y, x), so x is the placed row and y is height - 1 less the placed column.
    switch (orientation_.turns) {
      case 1:
        return {uy, height_ - 1 - ux};
      case 2:
        return {width_ - 1 - ux, height_ - 1 - uy};
      case 3:
        return {width_ - 1 - uy, ux};
      default:
        return {ux, uy};
    }
  }

  std::fstream& file_;
  std::int32_t width_, height_;
  std::int32_t outWidth_ = 0, outHeight_ = 0;
  PictureOrientation orientation_;
  std::vector<std::uint8_t> part_;
};

}  // namespace

PrintProof::PrintProof(ProofProfileManager& manager) : manager_(manager) {}

// The manager is borrowed and must outlive this object. The last picture's profile is taken out of
// it here, or it would stay the source profile after the run.
PrintProof::~PrintProof() {
  manager_.FreeSourceProfileData();
  (void)manager_.RefreshProofLut(true);
}

// Succeeds without doing anything when copies are switched off. Otherwise it empties the output
// folder and reads the printer profile; the two members are set only at the end, so a failure
// leaves them as they were.
Status PrintProof::PrepareCopies() {
  if (!manager_.GetSaveCmykImages()) return Status::Ok();
  std::string folder;
  if (!manager_.MakeCmykOutputFolder(&folder)) return kFolderFailed;
  // Only files go; a folder the user keeps in there stays.
  std::error_code error;
  // A failed step also ends the loop, so the error is looked at afterwards to tell an emptied
  // folder from one that could not be listed. A single file that cannot be removed does not count
  // as a failure.
  for (fs::directory_iterator entry(folder, error), end; !error && entry != end;
       entry.increment(error)) {
    std::error_code kind;
    if (entry->is_regular_file(kind)) {
      std::error_code removed;
      fs::remove(entry->path(), removed);
    }
  }
  if (error) return kFolderFailed;
  std::ifstream profile(fs::path(manager_.GetPrinterProfilePath()), std::ios::binary);
  std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(profile),
                                  std::istreambuf_iterator<char>()};
  // A missing, unreadable or empty profile all end up here as no bytes.
  if (bytes.empty()) return kFolderFailed;
  folder_ = folder;
  printerProfile_ = std::move(bytes);
  return Status::Ok();
}

void PrintProof::UsePictureProfile(const std::string& path) {
  // Rendering in bands asks for the same path again and again; this saves reading the profile and
  // refreshing the proof each time. The flag tells "nothing set yet" from an empty path.
  if (pictureProfileSet_ && path == currentPicture_) return;
  currentPicture_ = path;
  pictureProfileSet_ = true;
  const std::vector<std::uint8_t> own = EmbeddedProfileOf(path);
  if (!own.empty()) {
    manager_.SetSourceProfileData(own.data(), static_cast<std::uint32_t>(own.size()));
    (void)manager_.RefreshProofLut(true);
    // An embedded profile that yields no transforms is dropped below, and the proof falls back to
    // having no source profile.
    if (manager_.HasProofTransforms()) return;
  }
  manager_.FreeSourceProfileData();
  (void)manager_.RefreshProofLut(true);
}

// Converts whole rows in place and, when `cmyk` is given, also stores the inks there, packed
// without padding; it must hold four bytes a pixel. A failed translation is remembered in
// unproofed_, beyond the return value.
bool PrintProof::Convert(std::span<std::uint32_t> pixels, std::int32_t width, std::uint8_t* cmyk) {
  // The width is tested first, which keeps the remainder from dividing by zero.
  if (width <= 0 || pixels.size() % static_cast<std::size_t>(width) != 0) return false;
  const auto w = static_cast<std::size_t>(width);
  triplets_.resize(w * 3);
  for (std::size_t row = 0; row < pixels.size() / w; ++row) {
    std::span<std::uint32_t> line = pixels.subspan(row * w, w);
    for (std::size_t x = 0; x < w; ++x) {
      // The lowest byte comes first: 0x00112233 becomes 0x33, 0x22, 0x11, that is blue, green,
      // red.
      triplets_[x * 3] = static_cast<std::uint8_t>(line[x]);
      triplets_[x * 3 + 1] = static_cast<std::uint8_t>(line[x] >> 8);
      triplets_[x * 3 + 2] = static_cast<std::uint8_t>(line[x] >> 16);
    }
    std::uint8_t* inks = cmyk != nullptr ? cmyk + row * w * kInkBytes : nullptr;
    const auto stride = static_cast<std::uint32_t>(w * 3);
    if (!manager_.TranslateProofRows(triplets_.data(), triplets_.data(),
                                     static_cast<std::uint32_t>(w), 1, stride, stride, inks,
                                     static_cast<std::uint32_t>(w * kInkBytes))) {
      unproofed_ = true;
      return false;
    }
    for (std::size_t x = 0; x < w; ++x) {
      // Packed back in the same order; the unused top byte becomes 0.
      line[x] = std::uint32_t{triplets_[x * 3]} | std::uint32_t{triplets_[x * 3 + 1]} << 8 |
                std::uint32_t{triplets_[x * 3 + 2]} << 16;
    }
  }
  return true;
}

// One picture's CMYK copy while its rows come: the press's inks gathered aside, upright.
class PrintProof::CopyRows {
 public:
  explicit CopyRows(CopyRequest request) : request_(std::move(request)) {}
  [[nodiscard]] bool Open() { return scratch_.Stream().is_open(); }
  // Called when the source announces its real size, which can be smaller than the size requested.
  void SetSize(std::int32_t width, std::int32_t height) {
    width_ = width;
    height_ = height;
  }
  // Rows are only appended, so they must come top first and without gaps for the offsets in
  // OrientedInkRows to hold.
  [[nodiscard]] bool Add(std::span<const std::uint8_t> inks) {
    scratch_.Stream().write(reinterpret_cast<const char*>(inks.data()),
                            static_cast<std::streamsize>(inks.size()));
    return scratch_.Stream().good();
  }
  [[nodiscard]] const CopyRequest& Request() const { return request_; }
  [[nodiscard]] std::fstream& Stream() { return scratch_.Stream(); }
  [[nodiscard]] std::int32_t Width() const { return width_; }
  [[nodiscard]] std::int32_t Height() const { return height_; }

 private:
  CopyRequest request_;
  ScratchFile scratch_;
  std::int32_t width_ = 0, height_ = 0;
};

// The flag outlasts the returned status, which matters because ProofedPictureSource::Render
// discards what FinishCopy returns.
Status PrintProof::CopyFailure() {
  copyFailed_ = true;
  return kCopyFailed;
}

// Holds one expected copy at a time: a later call replaces the one before. A picture already
// handled is passed over.
void PrintProof::ExpectCopy(const std::string& path, std::int32_t columns, std::int32_t rows,
                            double dpi, PictureOrientation orientation) {
  if (!MakesCopies() || copied_.count(path) != 0) return;
  expected_ = CopyRequest{path, columns, rows, dpi, orientation};
}

std::unique_ptr<PrintProof::CopyRows> PrintProof::TakeExpectedCopy(
    const PrintPictureRequest& request) {
  // Only a render of the whole picture at exactly the announced size will do; a band's part would
  // leave the copy incomplete.
  if (!expected_ || expected_->path != request.path || expected_->columns != request.columns ||
      expected_->rows != request.rows || request.part != PictureFraction{} ||
      copied_.count(request.path) != 0) {
    return nullptr;
  }
  auto copy = std::make_unique<CopyRows>(*expected_);
  // Used up by the first match, so a second render of the same picture does not start another
  // copy.
  expected_.reset();
  return copy->Open() ? std::move(copy) : nullptr;
}

// Renders the picture just for its copy. The pixels are converted here, so the source must hand
// them over unproofed. A failure marks the path as handled and is not tried again; a cancelled
// copy is left unmarked.
Status PrintProof::WriteCopy(PrintPictureSource& source, const std::string& path,
                             std::int32_t columns, std::int32_t rows, double dpi,
                             PictureOrientation orientation, const std::function<bool()>& stop) {
  if (!MakesCopies() || copied_.count(path) != 0) return Status::Ok();
  CopyRows copy({path, columns, rows, dpi, orientation});
  if (!copy.Open()) {
    copied_.insert(path);
    return CopyFailure();
  }
  UsePictureProfile(path);
  std::vector<std::uint32_t> band;
  std::vector<std::uint8_t> inks;
  bool stopped = false;
  PrintPictureRequest request;
  request.path = path;
  request.columns = columns;
  request.rows = rows;
  const PrintPictureSize size = [&](std::int32_t w, std::int32_t h) {
    copy.SetSize(w, h);
    return w > 0 && h > 0;
  };
  const PrintPictureRows take = [&](std::int32_t, std::int32_t count,
                                    std::span<const std::uint32_t> pixels) {
    const std::int32_t width = copy.Width();
    // Convert works in place and the source's rows are read-only, hence the duplicate. Only the
    // inks are kept.
    band.assign(pixels.begin(), pixels.end());
    inks.resize(band.size() * kInkBytes);
    if (width <= 0 || band.size() != static_cast<std::size_t>(count) * width ||
        !Convert(band, width, inks.data()) || !copy.Add(inks)) {
      return false;
    }
    // Asked after each batch of rows. Returning false stops the source for a cancel and for a
    // failure alike, so the flag records which it was.
    stopped = stop && stop();
    return !stopped;
  };
  const Status rendered = source.Render(request, size, take);
  // Must come before the test of the render's status, or a cancel would be reported as a failed
  // copy.
  if (stopped) return Status(StatusCode::Cancelled);
  if (!rendered.IsOk()) {
    copied_.insert(path);
    return CopyFailure();
  }
  return FinishCopy(copy);
}

// Writes the gathered inks out as a TIFF. The resolution follows the width really rendered: 2000
// columns asked for at 400 dpi but 1000 received gives 200 dpi, still 5 inches wide.
Status PrintProof::FinishCopy(CopyRows& copy) {
  const CopyRequest& request = copy.Request();
  // Marked before anything can fail, so a copy that goes wrong here is not attempted again.
  copied_.insert(request.path);
  // Pushes out buffered inks, so that a write failing only now is caught by the test below.
  copy.Stream().flush();
  if (!copy.Stream().good() || copy.Width() <= 0 || copy.Height() <= 0) return CopyFailure();
  OrientedInkRows placed(copy.Stream(), copy.Width(), copy.Height(), request.orientation);
  OutputImage image;
  image.width = placed.Width();
  image.height = placed.Height();
  image.colour = OutputColour::Cmyk;
  image.bitsPerSample = 8;
  // The source's limits may have given fewer pixels than asked: the copy keeps the size
  // it prints at.
  image.xResolution = image.yResolution = request.dpi * copy.Width() / request.columns;
  // The picture's EXIF directories go with its copy.
  Result<std::unique_ptr<ImageReader>> reader = OpenImageFile(request.path);
  ImageInfo info;
  // The image gets a pointer to the reader's data, so the reader has to stay alive until the
  // writer is done. A picture that cannot be read is still copied, without EXIF.
  if (reader && (*reader)->ReadInfo(info).IsOk()) image.exif = &(*reader)->Exif();
  // The old extension stays in the name: a.jpg becomes "a.jpg CMYK.tif", apart from the copy of
  // a.tif.
  const fs::path target =
      fs::path(folder_) / (fs::path(request.path).filename().string() + kCopySuffix);
  if (!MakeTiffWriter()->Write(target, image, placed).IsOk()) return CopyFailure();
  written_.push_back(target.string());
  return Status::Ok();
}

// Deletes only copies that were written successfully. Their paths stay marked as handled, so this
// object does not make them again.
void PrintProof::RemoveCopies() {
  for (const std::string& path : written_) {
    std::error_code error;
    fs::remove(path, error);
  }
  written_.clear();
}

Status ProofedPictureSource::Render(const PrintPictureRequest& request,
                                    const PrintPictureSize& size, const PrintPictureRows& rows) {
  // Comes before the render, because Convert uses whatever profile the manager holds at that
  // moment.
  proof_.UsePictureProfile(request.path);
  // The picture rendered whole at its copy's size makes the copy on the way.
  std::unique_ptr<PrintProof::CopyRows> copy = proof_.TakeExpectedCopy(request);
  std::int32_t width = 0;
  const PrintPictureSize sized = [&](std::int32_t columns, std::int32_t count) {
    // The row callback is not told the width, so it is kept from here for Convert.
    width = columns;
    if (copy) copy->SetSize(columns, count);
    return size(columns, count);
  };
  const PrintPictureRows proofed = [&](std::int32_t first, std::int32_t count,
                                       std::span<const std::uint32_t> pixels) {
    band_.assign(pixels.begin(), pixels.end());
    if (copy) inks_.resize(band_.size() * kInkBytes);
    // A picture whose proof cannot be made prints as it is; the run says so.
    const bool converted = proof_.Convert(band_, width, copy ? inks_.data() : nullptr);
    // Drops the copy but lets the print go on. The path is not marked as handled, so WriteCopy can
    // still make it later.
    if (copy && (!converted || !copy->Add(inks_))) copy.reset();
    return rows(first, count, band_);
  };
  const Status rendered = inner_.Render(request, sized, proofed);
  // A render cut short leaves the copy to be made on its own.
  if (copy && rendered.IsOk()) (void)proof_.FinishCopy(*copy);
  return rendered;
}

}  // namespace vq
