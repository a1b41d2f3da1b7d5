#pragma once
// The output colour conversion of the final image: RGB bands in the working space become the
// output's colours (the printer profile's RGB or CMYK, CIE Lab, or CMYK through the separation
// or the output tables). The host delivery and the file writers run it on the same bands, so
// both receive the same samples.
#include <cstdint>
#include <vector>

#include "color/colour_service.h"
#include "ui/output_colour_mode.h"
#include "pipeline/band_source.h"
#include "pipeline/output_size.h"

namespace vq {

struct OptionsRecord;
class RowWorkers;

struct OutputConversionSetup {
  OutputColourMode mode = OutputColourMode::Rgb;
  bool separationOn = false;  // the separation profile is switched on
  int depth = 8;              // 8 or 16 (1-bit bands pass unchanged)
  int planes = 3;             // of the band: 1, 3, or 4 for CMYK
  int colourChannels = 3;     // the run makes 1 or 3
  bool unprocessed = false;   // 16-bit output without any processing
  double workingGamma = 1.8;  // of the working space, for the Lab conversion
  // The working space to the printer profile (RGB or CMYK), null when there is none.
  TransformHandle toPrinter = nullptr;
};

// What a setup lacks; None when the conversion can make the output asked for.
enum class OutputConversionError {
  None,
  NoPrinterTransform,
  NoSeparation,
  NoOutputTables,
  NoConversion
};

// The colours of the output: Lab for the Lab mode, CMYK when the output profile is not RGB.
[[nodiscard]] OutputColourModel OutputModelOf(const OptionsRecord& options);

// The setup the options and the colour state give for a band format.
[[nodiscard]] OutputConversionSetup OutputConversionFor(const OptionsRecord& options, int depth,
                                                        int planes, int colourChannels,
                                                        bool unprocessed);

class OutputConversion {
 public:
  OutputConversion() = default;
  ~OutputConversion();
  OutputConversion(const OutputConversion&) = delete;
  OutputConversion& operator=(const OutputConversion&) = delete;

  // Checks that the output can be made (a CMYK band without any conversion would hand over
  // its RGB samples as ink) and takes the Lab tables when the mode needs them.
  [[nodiscard]] OutputConversionError Prepare(const OutputConversionSetup& setup);
  // Converts a band of planar rows in place: R, G, B in the first three planes in, the output's
  // planes out (CMYK as ink, Lab with a and b offset to the middle of their range). The rows
  // are shared among `workers` when there are some. False when memory is short or the colour
  // state's printer transform has gone since Prepare.
  [[nodiscard]] bool Convert(const BandView& band, RowWorkers* workers = nullptr) const;
  void Release();

 private:
  // What one thread's rows need besides the band: a copy of the row being converted and its
  // Lab values.
  struct RowBuffers {
    std::vector<std::uint8_t> spare;
    std::vector<std::uint16_t> lab;
  };
  [[nodiscard]] bool ConvertRows(const BandView& band, std::int32_t first, std::int32_t count,
                                 TransformHandle toPrinter) const;
  [[nodiscard]] bool ConvertRow8(std::uint8_t* row, std::int32_t columns, TransformHandle toPrinter,
                                 RowBuffers& buffers) const;
  [[nodiscard]] bool ConvertRow16(std::uint16_t* row, std::int32_t columns,
                                  RowBuffers& buffers) const;

  OutputConversionSetup setup_;
  bool labTables_ = false;
};

}  // namespace vq
