#pragma once
// The pictures of a print read from their files through the processing chain, with the
// settings a print gives them, at the size the print needs. The shell makes the source for
// a printing run; while it lives the chain's current picture is the run's, and the one
// current before comes back when it goes.
#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "core/status.h"
#include "print/printing/picture_pieces.h"

namespace vq {

struct PrintPictureRequest {
  std::string path;
  PictureFraction part;  // of the upright picture
  // The pixels the part is wanted at; the source's limits may give fewer.
  std::int32_t columns = 0, rows = 0;
};

// Told the rendered size first; false there (too large to hold) renders nothing.
using PrintPictureSize = std::function<bool(std::int32_t columns, std::int32_t rows)>;
// Receives the rendered rows in order, top first: `count` rows from `first`, each `columns`
// pixels of blue, green, red and an unused byte. False stops the rendering.
using PrintPictureRows =
    std::function<bool(std::int32_t first, std::int32_t count, std::span<const std::uint32_t>)>;

class PrintPictureSource {
 public:
  virtual ~PrintPictureSource() = default;
  // Renders the part of the picture file; a file that cannot be opened or read is
  // ReadFailed, a stop Cancelled.
  [[nodiscard]] virtual Status Render(const PrintPictureRequest& request,
                                      const PrintPictureSize& size,
                                      const PrintPictureRows& rows) = 0;
  // The resolution the pictures are rendered at, in dots per inch: from 360 to 500 (720
  // to 1,000 for line art); a device of less takes its own.
  [[nodiscard]] virtual int PrintResolution() const = 0;
  // The string id of the colour mode the pictures print in, for the progress text.
  [[nodiscard]] virtual int ColourModeNameId() const = 0;
  // Whether the pictures print as line art (black and white only, which a proof leaves be).
  [[nodiscard]] virtual bool PrintsLineArt() const { return false; }
};

}  // namespace vq
