#pragma once
// Automatic descreening of the whole-image scan's temporary file for the current frame: the
// frame was switched to the descreen geometry before the scan; the file is descreened,
// brought back to the frame's output size, and the frame's geometry is restored.
#include <cstdint>
#include <functional>
#include <optional>

#include "filters/temp_image_descreen.h"
#include "ui/frame_settings.h"

namespace vq {

class RowWorkers;

// The frame's geometry saved before it was switched to the descreen geometry, with the
// output size its own geometry gives.
struct SavedDescreenGeometry {
  double qFactor = 1.0;               // +912
  std::int16_t screenRuling = 0;      // +920
  std::int16_t outputResolution = 0;  // +922
  float scaleX = 100.0f;              // +1580
  float scaleY = 100.0f;              // +1584
  std::int16_t quarterTurns = 0;      // +1482
  std::uint16_t outputWidth = 0;      // +872 of the unchanged frame
  std::uint16_t outputHeight = 0;     // +874
};

// What the descreening needs of the other filters and of the shell; the shell fills it in.
// While an entry is missing the descreening reports a failure.
struct AutomaticDescreenServices {
  std::function<FrameSettings*()> currentFrame;
  std::function<std::optional<SavedDescreenGeometry>()> savedGeometry;
  std::function<std::int32_t()> lastScreenRuling;
  // Sets the frame's screen ratio from a ruling in lines per inch.
  std::function<void(FrameSettings& frame, double ruling)> setScreenRatio;
  std::function<bool(const PlanarRowImage& image, const DoubleMatrix& kernel, std::int32_t size)>
      classicFilter;
  // The out-of-memory message box.
  std::function<void()> showOutOfMemory;
  // After a completed run: marks automatic descreening done, hands the frame to the band
  // delivery and describes the image of the new size to the host.
  std::function<void(const FrameSettings& frame, std::int32_t width, std::int32_t height)>
      describeDescreened;
  ImageOpProgress progress;
  bool processorHasSse = false;
  RowWorkers* workers = nullptr;  // the run's row workers, when it has them
};

// Installs the table; an empty table removes it.
void SetAutomaticDescreenServices(AutomaticDescreenServices services);

// Descreens the file and updates the sizes to those it holds at the end. False when the file
// cannot be used, memory runs out, a stage fails or the user cancels; the file then keeps
// the undescreened image and the sizes stay. The frame's geometry is restored either way.
[[nodiscard]] bool DescreenAutomatic(const char* path, std::uint16_t& width, std::uint16_t& height,
                                     std::uint32_t& rowBytes, std::uint8_t bits);

// The same with the services given.
[[nodiscard]] bool DescreenAutomatic(const AutomaticDescreenServices& services, const char* path,
                                     std::uint16_t& width, std::uint16_t& height,
                                     std::uint32_t& rowBytes, std::uint8_t bits);

}  // namespace vq
