/*
 * Builds the preview's colour table by sending an identity grid through a simulated output and
 * back, in place. BuildOutputPreviewLut picks one route from the settings: proof transforms,
 * output profile, output tables or bare RGB plates. Each route puts output samples into a shared
 * scratch buffer, blanks the plates not selected and then writes RGB over the grid. Where fewer
 * than two plates remain, the grid gets a grey picture in place of colours. Running short of
 * memory after the table itself exists yields the identity grid.
 */
#include "colorcorrect/output_preview_lut.h"

#include <algorithm>
#include <new>
#include <vector>

#include "color/colour_space_math.h"
#include "color/colour_state.h"
#include "color/output_luts.h"
#include "colorcorrect/twelve_sector_set.h"

namespace vq {
namespace {

constexpr std::int32_t kGridColours = kLutGridPoints * kLutGridPoints * kLutGridPoints;
// Four bytes a colour hold the widest case, C, M, Y, K quads; triplets use the first three
// quarters.
constexpr std::size_t kScratchBytes = std::size_t{kGridColours} * 4;

// Quads of C, M, Y, K (or triplets) back to RGB, or one plate as a grey picture.
void ShowPlates(std::uint8_t* grid, std::uint8_t* scratch, std::int16_t selection, int channels,
                bool inkIsDark, TransformHandle back) {
  int kept = channels;
  if (selection != kAllPlates) {
    kept = channels == 4
               ? ClearQuadChannels(scratch, kGridColours, static_cast<std::uint16_t>(selection))
               : ClearTripletChannels(scratch, kGridColours, static_cast<std::uint16_t>(selection));
  }
  // The back transform reads all channels, so plates not selected have been cleared in the scratch
  // first; a lone plate skips it and is shown by its amounts.
  if (kept >= 2) {
    TransformRowInternalOutput(scratch, grid, kGridColours, true, false, channels == 4, false, true,
                               back);
    return;
  }
  // The plate is read in steps of `channels`: selection 4 has bit 2 set, so reading starts at byte
  // 2 of each colour.
  const std::uint8_t* plate = scratch + PlatePosition(selection);
  // Ink samples darken as they grow and RGB samples lighten, hence the inversion for ink.
  if (inkIsDark) {
    InvertedGreyToRgbRow8(plate, grid, kGridColours, channels, 3, 1);
  } else {
    GreyToRgbRow8(plate, grid, kGridColours, channels, 3, 1);
  }
}

void ProfileOutput(std::uint8_t* grid, std::uint8_t* scratch, const OutputPreviewSettings& s) {
  TransformRowInternalOutput(grid, scratch, kGridColours, true, s.outputCmyk, false, false, false,
                             s.toOutput);
  if (s.outputCmyk) {
    ShowPlates(grid, scratch, s.cmykPlates, 4, true, s.fromOutput);
  } else {
    ShowPlates(grid, scratch, s.rgbPlates, 3, false, s.fromOutput);
  }
}

// Each ink's complement is scaled by what the black leaves, rounded to nearest: ink 100 under
// black 55 gives (155 x 200 + 127) / 255 = 122. Full black gives 0 whatever the inks.
void InksAsComplements(const std::uint8_t* inks, std::uint8_t* grid) {
  constexpr int kFull = 255;
  for (std::int32_t k = 0; k < kGridColours; ++k) {
    const std::uint8_t* ink = inks + std::size_t(k) * 4;
    const int paper = kFull - ink[3];
    for (int c = 0; c < 3; ++c) {
      grid[std::size_t(k) * 3 + std::size_t(c)] =
          static_cast<std::uint8_t>(((kFull - ink[c]) * paper + kFull / 2) / kFull);
    }
  }
}

void TableOutput(std::uint8_t* grid, std::uint8_t* scratch, const OutputPreviewSettings& s) {
  std::vector<std::uint16_t> lab16(std::size_t{kGridColours} * 3);
  std::vector<std::uint8_t> lab8(std::size_t{kGridColours} * 3);
  AcquireLabTables(s.conversionGamma);
  ConvertRgbRowToLab(grid, lab16.data(), kGridColours, 3, 1, 3, 1);
  SeparateRowsThroughLut(lab16.data(), scratch, kGridColours, 3, 1, 4, 1);
  int kept = 4;
  if (s.cmykPlates != kAllPlates) {
    kept = ClearQuadChannels(scratch, kGridColours, static_cast<std::uint16_t>(s.cmykPlates));
  }
  if (kept >= 2 && CurrentOutputLuts().reverse.empty()) {
    // A file with the forward table alone tells no printed colour: the inks are shown as
    // their plain complements, darkened by the black.
    InksAsComplements(scratch, grid);
  } else if (kept >= 2) {
    // The reverse table's colour part and black part, multiplied.
    ReverseRowsThroughLut(scratch, lab16.data(), lab8.data(), kGridColours, 4, 1, 3, 1);
    ConvertLab16RowToRgb8(lab16.data(), grid, kGridColours, 3, 1, 3, 1);
    std::vector<std::uint8_t> black(std::size_t{kGridColours} * 3);
    ConvertLabRowToRgb8(lab8.data(), black.data(), kGridColours, 3, 1, 3, 1);
    for (std::int32_t k = 0; k < kGridColours; ++k) {
      std::uint8_t* p = grid + std::size_t(k) * 3;
      MultiplyRowChannels(p, black.data() + std::size_t(k) * 3, p, 1, 3, 1);
    }
  } else {
    InvertedGreyToRgbRow8(scratch + PlatePosition(s.cmykPlates), grid, kGridColours, 4, 3, 1);
  }
  ReleaseLabTables();
}

// RGB output without a profile: the working space's own channels are the plates. Two or more
// keep their colours with the others at 0; one is shown as a grey picture of itself.
void WorkingSpacePlates(std::uint8_t* grid, std::uint8_t* scratch, std::int16_t selection) {
  const std::size_t bytes = std::size_t{kGridColours} * 3;
  std::copy(grid, grid + bytes, scratch);
  if (ClearTripletChannels(scratch, kGridColours, static_cast<std::uint16_t>(selection)) >= 2) {
    std::copy(scratch, scratch + bytes, grid);
  } else {
    GreyToRgbRow8(scratch + PlatePosition(selection), grid, kGridColours, 3, 3, 1);
  }
}

}  // namespace

// Bits 0 to 7 are looked at: 12 (bits 2 and 3) gives 2, and kAllPlates gives 0.
int PlatePosition(std::int16_t selection) {
  const auto bits = static_cast<std::uint16_t>(selection);
  for (int k = 0; k < 8; ++k) {
    if ((bits >> k) & 1u) return k;
  }
  return 0;
}

std::unique_ptr<ColourLut3D> BuildOutputPreviewLut(const OutputPreviewSettings& s) {
  std::unique_ptr<ColourLut3D> table(new (std::nothrow) ColourLut3D);
  if (!table) return nullptr;
  FillIdentityGrid8(table.get());
  std::vector<std::uint8_t> scratch;
  try {
    scratch.resize(kScratchBytes);
  } catch (const std::bad_alloc&) {
    return table;
  }
  std::uint8_t* grid = table->values.data();
  try {
    // An active proof wins over the output mode. A case whose transforms are missing falls
    // through, and when no case applies the grid stays the identity.
    if (s.proofActive && s.toReference != nullptr && s.fromReference != nullptr) {
      TransformRowInternalOutput(grid, scratch.data(), kGridColours, true, true, false, false,
                                 false, s.toReference);
      ShowPlates(grid, scratch.data(), s.cmykPlates, 4, true, s.fromReference);
    } else if (s.mode == OutputColourMode::ColourMatching && s.colourManagement &&
               s.toOutput != nullptr) {
      ProfileOutput(grid, scratch.data(), s);
    } else if (s.mode == OutputColourMode::TableCmyk) {
      TableOutput(grid, scratch.data(), s);
    } else if (s.mode == OutputColourMode::Rgb && s.rgbPlates != kAllPlates) {
      WorkingSpacePlates(grid, scratch.data(), s.rgbPlates);
    }
  } catch (const std::bad_alloc&) {
    // The failed route may already have overwritten part of the grid, so it is filled anew.
    FillIdentityGrid8(table.get());
  }
  return table;
}

}  // namespace vq
