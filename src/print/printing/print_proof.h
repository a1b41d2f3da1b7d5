#pragma once
// The proof of a print: while proof printing is on, each printed picture is seen through the
// proof (from its own profile, or the working space, into the press's reference profile and
// on to the proof printer's) and, when the user keeps CMYK copies, each picture is also
// written in the press's inks as a TIFF file in the proof folder, turned as it is placed.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "core/status.h"
#include "print/printing/print_picture_source.h"

namespace vq {

class ProofProfileManager;

// How a placed picture is turned clockwise and then mirrored.
struct PictureOrientation {
  int turns = 0;
  bool flipH = false, flipV = false;
};

class PrintProof {
 public:
  // The proof of one run on `manager`, whose transforms must be built.
  explicit PrintProof(ProofProfileManager& manager);
  // The manager lets go of the pictures' profiles and builds its transforms again.
  ~PrintProof();
  PrintProof(const PrintProof&) = delete;
  PrintProof& operator=(const PrintProof&) = delete;

  // Once the user confirmed the print: with CMYK copies wanted, the proof folder made and
  // emptied of its files and the proof printer's profile read. Copies stay off when that
  // fails (and the failure is returned).
  [[nodiscard]] Status PrepareCopies();
  [[nodiscard]] bool MakesCopies() const { return !printerProfile_.empty(); }
  // The proof folder, ending in a separator; empty before PrepareCopies.
  [[nodiscard]] const std::string& Folder() const { return folder_; }

  // The picture file's own profile (the working space's when it has none, or when its own
  // cannot be used) becomes the proof's source.
  void UsePictureProfile(const std::string& path);
  // `pixels` (rows of `width` pixels of blue, green, red and an unused byte) seen through the
  // proof in place; `cmyk` (4 bytes a pixel, cyan first) receives the press's inks when given.
  // False (the pixels untouched) when the proof's transforms are missing.
  [[nodiscard]] bool Convert(std::span<std::uint32_t> pixels, std::int32_t width,
                             std::uint8_t* cmyk);

  // The CMYK copy of the picture file `path`: rendered whole through `source` at `columns`
  // x `rows` pixels, written as "<file name> CMYK.tif" in the proof folder at `dpi` (less when
  // the source gives fewer pixels, so that it keeps its printed size), turned
  // and mirrored as placed, with the file's EXIF directories. A file of that name is replaced
  // only once the copy is whole; a picture copied before in this run is not copied again.
  // `stop` is asked between the rows; true cancels.
  [[nodiscard]] Status WriteCopy(PrintPictureSource& source, const std::string& path,
                                 std::int32_t columns, std::int32_t rows, double dpi,
                                 PictureOrientation orientation, const std::function<bool()>& stop);
  // The copy WriteCopy would make, made on the way instead when the picture is next rendered
  // whole at that size through a ProofedPictureSource (a picture drawn whole is then
  // rendered once). Until ExpectNoCopy.
  void ExpectCopy(const std::string& path, std::int32_t columns, std::int32_t rows, double dpi,
                  PictureOrientation orientation);
  void ExpectNoCopy() { expected_.reset(); }
  [[nodiscard]] std::size_t CopiesWritten() const { return written_.size(); }
  // Whether a copy could not be written.
  [[nodiscard]] bool CopyFailed() const { return copyFailed_; }
  // The copies this run wrote are deleted (a cancelled print leaves none).
  void RemoveCopies();

  // Whether a picture was printed without the proof (its transforms were missing).
  [[nodiscard]] bool Unproofed() const { return unproofed_; }

 private:
  friend class ProofedPictureSource;
  struct CopyRequest {
    std::string path;
    std::int32_t columns = 0, rows = 0;
    double dpi = 0;
    PictureOrientation orientation;
  };
  class CopyRows;
  // The expected copy, when `request` renders it.
  [[nodiscard]] std::unique_ptr<CopyRows> TakeExpectedCopy(const PrintPictureRequest& request);
  // The gathered inks written as the copy; the picture is not copied again either way.
  [[nodiscard]] Status FinishCopy(CopyRows& copy);
  [[nodiscard]] Status CopyFailure();

  ProofProfileManager& manager_;
  std::string folder_;
  std::vector<std::uint8_t> printerProfile_;  // read whole: the copies are made while held
  std::string currentPicture_;
  bool pictureProfileSet_ = false;
  std::set<std::string> copied_;
  std::optional<CopyRequest> expected_;
  std::vector<std::string> written_;
  std::vector<std::uint8_t> triplets_;
  bool unproofed_ = false;
  bool copyFailed_ = false;
};

// The pictures of a proof print: each seen through the proof as its rows are rendered.
class ProofedPictureSource final : public PrintPictureSource {
 public:
  ProofedPictureSource(PrintPictureSource& inner, PrintProof& proof)
      : inner_(inner), proof_(proof) {}
  [[nodiscard]] Status Render(const PrintPictureRequest& request, const PrintPictureSize& size,
                              const PrintPictureRows& rows) override;
  [[nodiscard]] int PrintResolution() const override { return inner_.PrintResolution(); }
  [[nodiscard]] int ColourModeNameId() const override { return inner_.ColourModeNameId(); }
  [[nodiscard]] bool PrintsLineArt() const override { return inner_.PrintsLineArt(); }

 private:
  PrintPictureSource& inner_;
  PrintProof& proof_;
  std::vector<std::uint32_t> band_;
  std::vector<std::uint8_t> inks_;
};

}  // namespace vq
