#pragma once
// The temporary image written while it is read back: the chain's rows go into the file as
// the reader comes to them, so that rows no correction touches are handed on at once; only
// the rows a correction reads wait for it, and it runs once all of them are in.
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "core/file_handle.h"
#include "dust/dust_mask.h"
#include "formats/image_writer.h"

namespace vq {

class RowWorkers;
struct CorrectionSchedule;

// A correction that reads and writes only rows [first, end) and, within them, only columns
// [left, right) (of each plane): of the file (`correct`), or of the rows held in memory
// (`paint`, given row `first`, the rows the fill's row bytes apart). Where it gives the
// rectangles it paints (and reads) and those it only reads, corrections wait for each other
// only where these meet.
struct TouchedRows {
  std::int32_t first = 0;
  std::int32_t end = 0;
  std::function<bool()> correct;
  std::int32_t left = 0;
  std::int32_t right = std::numeric_limits<std::int32_t>::max();
  std::function<bool(std::uint8_t* rows)> paint;
  std::vector<MaskRect> paints;
  std::vector<MaskRect> reads;
};

// The rows a fill of corrections that paint in memory holds at most, ready or waiting: what
// it allocates once.
[[nodiscard]] std::int32_t HeldCorrectionRows(const std::vector<TouchedRows>& spans,
                                              std::int32_t height, std::uint32_t rowBytes);

// Told on the calling thread after corrections it ran: corrections done and their number.
using CorrectionProgress = std::function<void(std::size_t done, std::size_t total)>;

// Runs the corrections of an image whose rows are all in, as a fill would (see below).
// False when one fails.
[[nodiscard]] bool RunCorrections(std::vector<TouchedRows> spans, std::int32_t height,
                                  RowWorkers* workers, const CorrectionProgress& progress = {});

class TempImageFill {
 public:
  // `spans` in the order their corrections would run one after another; they may meet.
  // A correction runs once its rows are in and every earlier one whose rows and columns
  // meet its own is done, so the file ends as with that order. With `workers`, corrections
  // that do not wait for each other run at once among them (they must be safe to). Spans
  // that paint keep the rows they touch in memory until they are final; a fill takes spans
  // of one kind. `file` stays open while this lives.
  TempImageFill(std::unique_ptr<ImageRowSource> rows, FileHandle file, std::int32_t height,
                std::uint32_t rowBytes, std::vector<TouchedRows> spans,
                RowWorkers* workers = nullptr);
  ~TempImageFill();
  TempImageFill(const TempImageFill&) = delete;
  TempImageFill& operator=(const TempImageFill&) = delete;

  // Makes rows [0, end) final. False, now and from then on, when a row cannot be read or
  // written or a correction fails.
  [[nodiscard]] bool FillTo(std::int32_t end);

  // Rows [first, first + count) once final, `rowBytes` each, from the file or from memory
  // where the fill holds them: it hands them on and keeps them no longer, so they are read
  // in order. False as for FillTo.
  [[nodiscard]] bool ReadFinal(std::int32_t first, std::int32_t count, std::uint8_t* rows);

 private:
  [[nodiscard]] bool WriteBand();
  [[nodiscard]] bool WriteRows(std::int32_t first, std::int32_t count, const std::uint8_t* rows);
  // Room in the store for rows [first, first + count) after the rows held.
  [[nodiscard]] std::uint8_t* StoreRows(std::int32_t first, std::int32_t count);
  [[nodiscard]] bool WriteHeldRows(std::int32_t end);
  [[nodiscard]] std::int32_t FinalRows() const;
  [[nodiscard]] std::uint8_t* HeldRow(std::int32_t row) const;
  [[nodiscard]] std::size_t RowOffset(std::int32_t row) const;

  std::unique_ptr<ImageRowSource> rows_;
  FileHandle file_;
  std::int32_t height_;
  std::uint32_t rowBytes_;
  std::unique_ptr<CorrectionSchedule> schedule_;
  std::int32_t written_ = 0;
  bool failed_ = false;
  std::vector<std::uint8_t> band_;
  // Rows [heldFirst_, written_) are in memory, not in the file, row `storeFirst_` at the
  // store's start.
  bool paints_ = false;
  std::int32_t heldFirst_ = 0;
  std::int32_t storeFirst_ = 0;
  std::int32_t storeRows_ = 0;
  std::unique_ptr<std::uint8_t[]> store_;
};

}  // namespace vq
