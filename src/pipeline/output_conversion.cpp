/*
 * Converts bands of planar RGB rows in place into the output's colours. Prepare checks that the
 * wanted output can be made and takes the Lab tables if needed; Convert then handles any number of
 * bands, and Release or the destructor gives the tables back. Convert splits a band into row
 * ranges, and each row goes through ConvertRow8 or ConvertRow16. Three-plane rows are converted
 * directly over themselves, while four-plane rows are copied first because the inks overwrite the
 * RGB being read.
 */
#include "pipeline/output_conversion.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>

#include "color/colour_space_math.h"
#include "color/colour_state.h"
#include "color/output_luts.h"
#include "color/separation_tables.h"
#include "core/row_ranges.h"
#include "prefs/options_record.h"

namespace vq {
namespace {

// TableCmyk needs the tables as well, since it turns RGB into Lab before looking up the inks.
bool NeedsLabTables(OutputColourMode mode) {
  return mode == OutputColourMode::Lab || mode == OutputColourMode::TableCmyk;
}

// The band's samples are left as they are: grey, line art and unprocessed output.
bool PassesUnchanged(const OutputConversionSetup& setup) {
  return setup.unprocessed || setup.depth == 1 || setup.planes == 1 || setup.colourChannels != 3;
}

// Three planes stay as they are unless they become Lab or go through the printer's own RGB
// profile: such bands are not shared out among the workers for nothing.
bool KeepsRgb(const OutputConversionSetup& setup) {
  // A three-plane band in Separation or TableCmyk mode also counts as RGB to keep, since those
  // modes make ink only in four planes.
  return setup.planes == 3 && setup.mode != OutputColourMode::Lab &&
         !(setup.mode == OutputColourMode::ColourMatching && setup.toPrinter != nullptr);
}

// Asked only for four-plane bands. Modes that make no ink, such as Rgb and Lab, end in
// NoConversion.
OutputConversionError CheckCmyk(const OutputConversionSetup& setup) {
  switch (setup.mode) {
    case OutputColourMode::ColourMatching:
      return setup.toPrinter != nullptr ? OutputConversionError::None
                                        : OutputConversionError::NoPrinterTransform;
    case OutputColourMode::TableCmyk:
      return !CurrentOutputLuts().forward.empty() ? OutputConversionError::None
                                                  : OutputConversionError::NoOutputTables;
    case OutputColourMode::Separation:
      // ConvertRow16 has no separation branch, so a 16-bit band has to be refused here.
      if (setup.depth != 8) return OutputConversionError::NoConversion;
      return setup.separationOn && SeparationTablesReady() ? OutputConversionError::None
                                                           : OutputConversionError::NoSeparation;
    default:
      return OutputConversionError::NoConversion;
  }
}

// The printer transform of the colour state as it is now.
TransformHandle CurrentPrinterTransform() {
  // The handle is borrowed from the colour state and is good only while the state keeps that
  // transform. An inactive slot gives null even if it still holds one.
  const ColourState& state = GlobalColourState();
  constexpr int kToPrinter = static_cast<int>(StateTransform::InternalToPrinter);
  return state.active[kToPrinter] ? state.transforms[kToPrinter].get() : nullptr;
}

}  // namespace

OutputColourModel OutputModelOf(const OptionsRecord& options) {
  // Lab is tested first, so the RGB model option has no effect in Lab mode.
  if (OutputModeOf(options) == OutputColourMode::Lab) return OutputColourModel::Lab;
  return options.General_Colour_Model_RGBModel != 0 ? OutputColourModel::Rgb
                                                    : OutputColourModel::Cmyk;
}

OutputConversionSetup OutputConversionFor(const OptionsRecord& options, int depth, int planes,
                                          int colourChannels, bool unprocessed) {
  OutputConversionSetup setup;
  setup.mode = OutputModeOf(options);
  setup.separationOn = options.CMS_Separation_On != 0;
  setup.depth = depth;
  setup.planes = planes;
  setup.colourChannels = colourChannels;
  setup.unprocessed = unprocessed;
  // A gamma of zero or less leaves the setup's default in place.
  if (options.WorkingSpaceGamma > 0) setup.workingGamma = options.WorkingSpaceGamma;
  setup.toPrinter = CurrentPrinterTransform();
  return setup;
}

OutputConversion::~OutputConversion() { Release(); }

OutputConversionError OutputConversion::Prepare(const OutputConversionSetup& setup) {
  // Tables from an earlier Prepare are given back first, so an object never holds more than one
  // acquisition.
  Release();
  setup_ = setup;
  if (PassesUnchanged(setup)) return OutputConversionError::None;
  if (setup.planes == 4) {
    // Convert does not repeat these checks, so it may be called only after Prepare has returned
    // None. Three-plane bands skip them because they can stay RGB.
    const OutputConversionError error = CheckCmyk(setup);
    if (error != OutputConversionError::None) return error;
  }
  // Taken after the checks, so a refused setup holds no tables.
  if (NeedsLabTables(setup.mode)) {
    AcquireLabTables(setup.workingGamma);
    labTables_ = true;
  }
  return OutputConversionError::None;
}

void OutputConversion::Release() {
  // The flag pairs each acquisition with one release and makes repeated calls harmless.
  if (labTables_) ReleaseLabTables();
  labTables_ = false;
}

bool OutputConversion::Convert(const BandView& band, RowWorkers* workers) const {
  if (PassesUnchanged(setup_) || KeepsRgb(setup_)) return true;
  // The transform is looked up for every band: a colour state released or rebuilt since
  // Prepare fails the band, rather than leave RGB standing as ink or use a transform gone.
  TransformHandle toPrinter = nullptr;
  if (setup_.mode == OutputColourMode::ColourMatching && setup_.toPrinter != nullptr) {
    toPrinter = CurrentPrinterTransform();
    if (toPrinter == nullptr) return false;
  }
  const std::int32_t rows = band.rect.Height();
  if (workers == nullptr) return ConvertRows(band, 0, rows, toPrinter);
  // Ranges of some sixteen thousand samples: exact colour matching costs far more per pixel
  // than sharing a few rows.
  constexpr std::int64_t kSamplesPerRange = 16384;
  // At least 1, so the division below is defined for an empty row. A plane row of 1000 gives
  // ranges of 16 rows; one of 100 would give 163 and is held to 64; one of 20000 gives 0 and is
  // raised to 1.
  const std::int64_t samples = std::max<std::int64_t>(band.planeRowBytes, 1);
  const auto minimumRows =
      static_cast<std::int32_t>(std::clamp<std::int64_t>(kSamplesPerRange / samples, 1, 64));
  return ForEachRowRange(workers, rows, minimumRows, [&](std::int32_t first, std::int32_t count) {
    return ConvertRows(band, first, count, toPrinter);
  });
}

bool OutputConversion::ConvertRows(const BandView& band, std::int32_t first, std::int32_t count,
                                   TransformHandle toPrinter) const {
  // planeRowBytes counts bytes: 2000 of them are 2000 columns at 8 bits and 1000 at 16.
  const std::int32_t columns =
      static_cast<std::int32_t>(band.planeRowBytes / (setup_.depth == 16 ? 2 : 1));
  // Local to the range, so threads share no buffers, and reused from row to row, so memory is
  // normally allocated only for the first.
  RowBuffers buffers;
  for (std::int32_t r = first; r < first + count; ++r) {
    std::uint8_t* row = band.samples.data() + r * band.rowBytes;
    const bool converted =
        setup_.depth == 16 ? ConvertRow16(reinterpret_cast<std::uint16_t*>(row), columns, buffers)
                           : ConvertRow8(row, columns, toPrinter, buffers);
    if (!converted) return false;
  }
  return true;
}

bool OutputConversion::ConvertRow8(std::uint8_t* row, std::int32_t columns,
                                   TransformHandle toPrinter, RowBuffers& buffers) const {
  const std::size_t n = static_cast<std::size_t>(columns);
  if (setup_.planes == 3) {
    if (setup_.mode == OutputColourMode::Lab) {
      ConvertRgbToLabPlanar8(row, 1, columns, false);
    } else if (toPrinter != nullptr) {
      return TransformRowInternalOutput(row, row, columns, false, false, false, false, false,
                                        toPrinter);
    }
    return true;
  }
  try {
    // The output planes lie over the R, G and B planes, so the source is copied before an ink is
    // written.
    buffers.spare.assign(row, row + 3 * n);
    if (setup_.mode == OutputColourMode::TableCmyk) buffers.lab.resize(3 * n);
  } catch (const std::bad_alloc&) {
    // Running out of memory becomes a plain false, so the exception does not leave the row
    // function on a worker thread.
    return false;
  }
  const std::uint8_t* red = buffers.spare.data();
  switch (setup_.mode) {
    case OutputColourMode::Separation: {
      // With 100 columns the ink planes start at samples 0, 100, 200 and 300 of the row.
      std::uint8_t* const inks[4] = {row, row + n, row + 2 * n, row + 3 * n};
      SeparateRowsPlanar(red, red + n, red + 2 * n, inks, columns);
      break;
    }
    case OutputColourMode::ColourMatching:
      return TransformRowInternalOutput(red, row, columns, false, true, false, false, false,
                                        toPrinter);
    case OutputColourMode::TableCmyk:
      // The Lab buffer is interleaved, with 3 from pixel to pixel and 1 between components. The
      // band is planar, with 1 from pixel to pixel and the column count between planes. The two
      // calls pass these steps in opposite order.
      ConvertRgbRowToLab(red, buffers.lab.data(), columns, 1, columns, 3, 1);
      SeparateRowsThroughLut(buffers.lab.data(), row, columns, 3, 1, 1, columns);
      break;
    default:
      break;
  }
  return true;
}

bool OutputConversion::ConvertRow16(std::uint16_t* row, std::int32_t columns,
                                    RowBuffers& buffers) const {
  const std::size_t n = static_cast<std::size_t>(columns);
  if (setup_.planes == 3) {
    if (setup_.mode == OutputColourMode::Lab) {
      ConvertWorkingRow16(row, row, columns, 1, columns, 1, columns, false);
    } else if (setup_.mode == OutputColourMode::ColourMatching && setup_.toPrinter != nullptr) {
      return TransformRowToOutput(row, row, columns, false);
    }
    return true;
  }
  try {
    // The buffer is counted in bytes: 100 columns of three 16-bit planes take 600.
    buffers.spare.resize(3 * n * sizeof(std::uint16_t));
    if (setup_.mode == OutputColourMode::TableCmyk) buffers.lab.resize(3 * n);
  } catch (const std::bad_alloc&) {
    return false;
  }
  std::memcpy(buffers.spare.data(), row, buffers.spare.size());
  const auto* rgb = reinterpret_cast<const std::uint16_t*>(buffers.spare.data());
  // No handle is passed here; Convert has already returned false if the colour state had no
  // printer transform left.
  if (setup_.mode == OutputColourMode::ColourMatching) {
    return TransformRowToOutput(rgb, row, columns, true);
  } else if (setup_.mode == OutputColourMode::TableCmyk) {
    ConvertWorkingRow16(rgb, buffers.lab.data(), columns, 1, columns, 3, 1, false);
    SeparateRows16ThroughLut(buffers.lab.data(), row, columns, 3, 1, 1, columns);
  }
  return true;
}

}  // namespace vq
