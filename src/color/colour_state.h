#pragma once
// The colour transforms of a processing run: input (reflective, transparency, grey) to the
// internal space, internal to and from the printer profile, and internal to and from the
// in-memory Lab profile; and the row and bitmap functions that run image data through them.
// Profiles are open only while the set is built. Planar rows are translated where they lie and
// may be shared among threads; interleaved rows of TransformRowInternalOutput go through a row
// buffer of the call's own.
#include <array>
#include <cstdint>
#include <string>

#include "color/colour_service.h"

namespace vq {

enum class StateTransform : int {
  ReflectiveToInternal = 0,
  TransparencyToInternal = 1,
  GreyToInternal = 2,
  InternalToPrinter = 3,
  PrinterToInternal = 4,
  InternalToLab = 5,
  LabToInternal = 6,
};
inline constexpr int kStateTransformCount = 7;

// What the set-up reads from the colour options (file names; empty = none).
struct ColourStateSettings {
  std::string scannerReflective;
  std::string scannerTransparency;  // the film profile when its switch is on, else the scanner's
  std::string internal;
  std::string grey;
  std::string printer;
  std::string outputFile;       // the selected table-driven output's path ("" = none)
  std::string outputExtension;  // its lower-case extension with the dot
};

struct ColourState {
  bool available = false;
  std::array<UniqueTransform, kStateTransformCount> transforms{};
  std::array<bool, kStateTransformCount> active{};
};
[[nodiscard]] ColourState& GlobalColourState();

// Ok, the service's failure, or kLabProfileFailed when the Lab profile cannot be built;
// nothing is left behind on failure. `onBuilt` runs after a successful build (the camera-raw matrix
// refresh).
inline constexpr Status kLabProfileFailed{StatusCode::Failed};
[[nodiscard]] Status SetupColourState(const ColourStateSettings& settings,
                                      void (*onBuilt)() = nullptr);
bool ReleaseColourState();
// Whether the input transform of the original type is made: the state holds both types', so
// it follows the type in force now, not the one of the set-up.
[[nodiscard]] bool IsInputMatchingActive(bool transparency);

// Rows: steps count samples of the row's sample size.
[[nodiscard]] bool TransformImageRows(TransformHandle transform, const void* source,
                                      void* destination, std::int32_t width, std::int32_t rows,
                                      bool sixteenBit, std::int32_t rowStep, std::int32_t pixelStep,
                                      std::int32_t planeStep);
[[nodiscard]] bool TransformRow16ToLab(TransformHandle transform, const std::uint16_t* source,
                                       std::uint16_t* destination, std::int32_t width,
                                       std::int32_t sourcePixelStep, std::int32_t sourcePlaneStep,
                                       std::int32_t destinationPixelStep,
                                       std::int32_t destinationPlaneStep);
// Three 16-bit planes (red first) to grey.
[[nodiscard]] bool TransformRgb16RowsToGrey(TransformHandle transform, const std::uint16_t* source,
                                            std::uint16_t* destination, std::int32_t width,
                                            std::int32_t rows, std::int32_t sourceRowStep,
                                            std::int32_t sourcePixelStep,
                                            std::int32_t sourcePlaneStep,
                                            std::int32_t destinationRowStep,
                                            std::int32_t destinationPixelStep);
// Grey to three 16-bit planes (red first).
[[nodiscard]] bool TransformGrey16RowsToRgb(TransformHandle transform, const std::uint16_t* source,
                                            std::uint16_t* destination, std::int32_t width,
                                            std::int32_t rows, std::int32_t sourceRowStep,
                                            std::int32_t sourcePixelStep,
                                            std::int32_t destinationRowStep,
                                            std::int32_t destinationPixelStep,
                                            std::int32_t destinationPlaneStep);
[[nodiscard]] bool TransformGreyRowsToDisplay(TransformHandle transform, const std::uint8_t* source,
                                              std::uint8_t* destination, std::int32_t width,
                                              std::int32_t rows, std::int32_t sourceRowStep,
                                              std::int32_t sourcePixelStep,
                                              std::int32_t destinationRowStep,
                                              std::int32_t destinationPixelStep,
                                              std::int32_t destinationPlaneStep);

// Without a transform given, the input transform of the original type.
void TransformRowToInternal(const std::uint8_t* source, std::uint8_t* destination,
                            std::uint16_t count, int channels, BitmapFormat format,
                            std::uint8_t* workBuffer, TransformHandle transform, bool transparency);
// These two leave the destination as it was when there is no transform or it fails, and then
// return false; callers that only want the translation may ignore the result.
bool TransformRowInternalOutput(const std::uint8_t* source, std::uint8_t* destination,
                                std::int32_t count, bool interleaved, bool destinationCmyk,
                                bool sourceCmyk, bool dibOrder, bool reverse,
                                TransformHandle transform);
bool TransformRowToOutput(const std::uint16_t* planarRgb, std::uint16_t* destination,
                          std::int32_t count, bool cmyk);

// 8-bit pixel packers; planes lie n apart.
void PackTripletsToQuads(const std::uint8_t* in, std::uint8_t* out, std::int32_t n);
void UnpackQuadsToTriplets(const std::uint8_t* in, std::uint8_t* out, std::int32_t n);

}  // namespace vq
