#pragma once
// The temporary image written while it is read back: the chain's rows go into the file as
// the reader comes to them, so that rows no correction touches are handed on at once; only
// the rows a correction reads wait for it, and it runs once all of them are in.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/file_handle.h"
#include "formats/image_writer.h"

namespace vq {

// A correction of the file that reads and writes only rows [first, end).
struct TouchedRows {
  std::int32_t first = 0;
  std::int32_t end = 0;
  std::function<bool()> correct;
};

class TempImageFill {
 public:
  // `spans` in ascending order without overlap; `file` stays open while this lives.
  TempImageFill(std::unique_ptr<ImageRowSource> rows, FileHandle file, std::int32_t height,
                std::uint32_t rowBytes, std::vector<TouchedRows> spans);

  // Makes rows [0, end) of the file final. False, now and from then on, when a row cannot be
  // read or written or a correction fails.
  [[nodiscard]] bool FillTo(std::int32_t end);

 private:
  [[nodiscard]] bool WriteTo(std::int32_t end);

  std::unique_ptr<ImageRowSource> rows_;
  FileHandle file_;
  std::int32_t height_;
  std::uint32_t rowBytes_;
  std::vector<TouchedRows> spans_;
  std::size_t nextSpan_ = 0;
  std::int32_t written_ = 0;
  bool failed_ = false;
  std::vector<std::uint8_t> band_;
};

}  // namespace vq
