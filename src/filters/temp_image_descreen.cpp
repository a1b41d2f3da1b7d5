/*
 * Descreens a raw image file of planar rows in place and brings it to the target size.
 * DescreenTempImage checks the file against the given sizes and picks the 8-bit or 16-bit
 * instance; DescreenFile then settles a screen ratio, by detection if asked, and runs the adaptive
 * or the classic filter with it. Each filter holds the whole image in memory and changes the file
 * only in its last step, so a stage that stops earlier leaves the pixels on disk as they were.
 * Stages report through a status, and DescreenFile and the filters stop at the first that is not
 * Done.
 */
#include "filters/temp_image_descreen.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "core/error_log.h"
#include "core/file_handle.h"
#include "filters/adaptive_descreen.h"
#include "filters/low_pass_fir.h"
#include "filters/padded_tile.h"
#include "filters/screen_detector.h"

namespace vq {

namespace {

constexpr std::int32_t kTileBorder = 12;
constexpr std::int32_t kBlockSize = 75;
// Lines per inch, used when neither the settings nor the detection give a usable ratio.
constexpr double kFallbackRuling = 133.0;

// Runs one stage; an exception becomes the stage's log line and a failure.
template <typename F>
TempImageDescreenStatus Guarded(const char* logLine, F&& stage) {
  // Only exceptions are logged here; a status that the stage returns passes through without a
  // line. When guards are nested, the inner one turns the exception into a status, so the outer
  // one does not log it again.
  try {
    return stage();
  } catch (const std::bad_alloc&) {
    WriteErrorLog(ErrorLogInstance(), logLine);
    return TempImageDescreenStatus::OutOfMemory;
  } catch (...) {
    WriteErrorLog(ErrorLogInstance(), logLine);
    return TempImageDescreenStatus::Failed;
  }
}

struct Geometry {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int32_t planes = 0;
  std::int32_t bits = 8;
  [[nodiscard]] std::uint64_t RowBytes() const {
    // The cast comes first so that the whole product is computed in 64 bits. A row of 1000 pixels
    // with 3 planes at 16 bits takes 6000 bytes.
    return static_cast<std::uint64_t>(width) * planes * (bits / 8);
  }
};

// The ratio at the descreen resolution; the frame's ruling stands in for a ratio that was
// never set (a cutoff of 0 would make the kernels empty).
double WorkingRatio(const TempImageDescreenSettings& settings) {
  // At least 1, because both ratios below divide by it.
  const float input = static_cast<float>(std::max(settings.inputResolution, 1));
  // The ratio scales with the resolution: 0.2 set at 600 dpi becomes 0.4 at 300 dpi.
  const float carried = static_cast<float>(settings.referenceResolution) / input *
                        static_cast<float>(settings.screenRatio);
  if (carried > 0.0f && carried < 1.0f) return carried;
  // A ruling of 133 at 300 dpi gives 133 / 300 / 1.25, about 0.355. Only values strictly between 0
  // and 1 are accepted, as with the carried ratio.
  const double fromRuling = settings.inputScreen / static_cast<double>(input) / 1.25;
  if (fromRuling > 0.0 && fromRuling < 1.0) return fromRuling;
  return kFallbackRuling / input / 1.25;
}

template <typename T>
TempImageDescreenStatus Detect(FileHandle file, const Geometry& g,
                               const TempImageDescreenSettings& settings,
                               const TempImageDescreenServices& services, double* ratio) {
  const bool deep = sizeof(T) == 2;
  services.progress.SetText(kDescreeningTextId);
  ScreenDetector<T> detector;
  // Allocation reports failure by its result and not by an exception, so this path writes its own
  // log line outside the guard.
  if (!detector.Image().Allocate(g.height, g.width, g.planes)) {
    WriteErrorLog(ErrorLogInstance(), deep ? "SharpDescreen Automatic Memalloc16 failed"
                                           : "SharpDescreen Automatic Memalloc8 failed");
    return TempImageDescreenStatus::OutOfMemory;
  }
  const TempImageDescreenStatus loaded =
      Guarded(deep ? "SharpDescreen AutomaticImgLoad16 failed"
                   : "QZ_SharpDescreen DescreenAutomatic failed",
              [&] {
                std::vector<T> row(static_cast<std::size_t>(g.width) * g.planes);
                // Counting against twice the height lets loading fill the first half of the
                // progress range and leaves the rest to the detection.
                for (std::int32_t y = 0; y < g.height; ++y) {
                  (void)services.progress.Update(y, 2 * g.height);
                  if (!ReadFileAt(file, g.RowBytes() * y, row.data(), g.RowBytes())) {
                    return TempImageDescreenStatus::CannotOpen;
                  }
                  for (std::int32_t p = 0; p < g.planes; ++p) {
                    // A file row holds its planes one after another, so plane p starts p widths
                    // into the row.
                    std::copy_n(row.begin() + static_cast<std::ptrdiff_t>(p) * g.width, g.width,
                                detector.Image().PlaneRow(y, p));
                  }
                }
                return TempImageDescreenStatus::Done;
              });
  if (loaded != TempImageDescreenStatus::Done) return loaded;
  return Guarded(deep ? "SharpDescreen AutomaticScreenDetect failed"
                      : "QZ_SharpDescreen DescreenAutomatic failed",
                 [&] {
                   detector.SetResolution(DetectionResolutionClass(settings.inputResolution));
                   detector.SetDefaults();
                   detector.SetProgress(&services.progress);
                   (void)services.progress.Update(deep ? 70 : 55, 100);
                   detector.AutomaticScreenDetect();
                   (void)services.progress.Update(deep ? 90 : 98, 100);
                   double result = detector.Result();
                   // A result of exactly 1.0 is not used as a ratio; the fallback ruling takes its
                   // place, through the service when there is one. The caller's ratio is written
                   // only after this, so a failed detection leaves it untouched.
                   if (result == 1.0) {
                     result = services.setScreenRatio
                                  ? services.setScreenRatio(kFallbackRuling)
                                  : kFallbackRuling / settings.inputResolution / 1.25;
                   }
                   *ratio = deep ? result / 1.1 : result;
                   return TempImageDescreenStatus::Done;
                 });
}

double LimitedRatio(const TempImageDescreenSettings& settings,
                    const TempImageDescreenServices& services, double ratio) {
  // The resolution after scaling: 300 dpi at 50 percent is 150. A ruling of 133 needs 1.2 x 133 =
  // 159.6, which is more, so the ratio is asked for at 150 / 1.2 = 125 instead. When r0 is 0 or
  // the service is absent, the ratio stays as given.
  const double r0 = settings.savedInputResolution * settings.savedHorizontalScale / 100.0;
  if (1.2 * settings.lastScreenRuling > r0 && r0 > 0.0) {
    return services.setScreenRatio ? services.setScreenRatio(r0 / 1.2) : ratio;
  }
  return ratio;
}

template <typename T>
TempImageDescreenStatus Adaptive(FileHandle file, const Geometry& g,
                                 const TempImageDescreenSettings& settings,
                                 const TempImageDescreenServices& services, double ratio) {
  const bool deep = sizeof(T) == 2;
  return Guarded(
      deep ? "QZ_SharpDescreen AdapDesc16 failed" : "QZ_SharpDescreen DescreenAutomatic failed",
      [&] {
        // Both tiles get the same size and border, and the second starts as a copy of the first,
        // so the filter needs room for two whole images.
        PaddedTile<T> tile, work;
        tile.Create(g.width, g.height, g.planes, kTileBorder);
        work.Create(g.width, g.height, g.planes, kTileBorder);
        if (!tile.LoadFromFile(g.height, file) || !work.CopyPixels(tile)) {
          return TempImageDescreenStatus::CannotOpen;
        }
        // Source over target, so values above 1 mean shrinking. From 3000 to 1000 pixels the
        // factor is 3, and a factor above 2 on either axis lowers the ratio by 1.2 before the
        // filter settings are built from it.
        const double fx = static_cast<double>(g.width) / settings.targetWidth;
        const double fy = static_cast<double>(g.height) / settings.targetHeight;
        if (fy > 2.0 || fx > 2.0) ratio /= 1.2;
        const AdaptiveDescreenSettings adaptive{settings.retainText, ratio, kBlockSize,
                                                settings.sensitivity, settings.adaptation};
        switch (DescreenAdap(tile, work, adaptive, services.progress, services.path,
                             services.workers)) {
          case DescreenOutcome::Cancelled:
            return TempImageDescreenStatus::Cancelled;
          case DescreenOutcome::Failed:
            return TempImageDescreenStatus::Failed;
          case DescreenOutcome::Done:
            break;
        }
        // The result is in the other tile, so this one goes before the resize needs memory of its
        // own.
        work.Free();
        (void)LimitedRatio(settings, services, ratio);
        return Guarded("QZ_SharpDescreen Descreen interpolation failed", [&] {
          services.progress.SetText(kInterpolationTextId);
          if (settings.targetWidth != g.width || settings.targetHeight != g.height) {
            // Rescale takes target over source, the inverse of the factors above, with the
            // vertical value first.
            tile.Rescale(1.0 / fy, 1.0 / fx, settings.targetHeight, settings.targetWidth);
          }
          const Geometry target{settings.targetWidth, settings.targetHeight, g.planes, g.bits};
          // The length is set before the rows are written, so a smaller result leaves no old rows
          // behind it. From this call on the source pixels in the file are no longer intact.
          if (!SetFileLength(file, target.RowBytes() * target.height) || !tile.WriteToFile(file)) {
            return TempImageDescreenStatus::Failed;
          }
          return TempImageDescreenStatus::Done;
        });
      });
}

template <typename T>
TempImageDescreenStatus Classic(FileHandle file, const Geometry& g,
                                const TempImageDescreenSettings& settings,
                                const TempImageDescreenServices& services, double ratio) {
  const bool deep = sizeof(T) == 2;
  std::vector<T> image;
  const TempImageDescreenStatus loaded =
      Guarded(deep ? "QZ_SharpDescreen DescreenAutomatic2ndAlloc16 failed"
                   : "QZ_SharpDescreen DescreenAutomatic failed",
              [&] {
                // The vector counts samples, not bytes, so the row size is divided by the sample
                // size; the read below multiplies it back.
                image.resize(static_cast<std::size_t>(g.RowBytes() / sizeof(T)) * g.height);
                if (!ReadFileAt(file, 0, image.data(), image.size() * sizeof(T))) {
                  return TempImageDescreenStatus::CannotOpen;
                }
                return TempImageDescreenStatus::Done;
              });
  if (loaded != TempImageDescreenStatus::Done) return loaded;
  LowPassFir fir;
  const TempImageDescreenStatus built = Guarded("QZ_SharpDescreen Filter creation failed", [&] {
    fir.SetCutoff(LimitedRatio(settings, services, ratio));
    // An even window is raised by one, 8 to 9, so that the kernel has a middle tap. Cutoff and
    // length are set before the taps are built, and the 2-D kernel comes last.
    fir.SetLength(settings.filterWindow % 2 == 0 ? settings.filterWindow + 1
                                                 : settings.filterWindow);
    fir.BuildTaps(static_cast<std::int32_t>(FirWindow::HannSinc));
    fir.Build2D();
    return TempImageDescreenStatus::Done;
  });
  if (built != TempImageDescreenStatus::Done) return built;
  const TempImageDescreenStatus filtered = Guarded("QZ_SharpDescreen Descreen apply failed", [&] {
    // Without a filter service the classic way cannot run and reports Failed, with no log line
    // because nothing was thrown.
    if (!services.classicFilter) return TempImageDescreenStatus::Failed;
    // The view covers the vector's own memory as bytes, with the bit depth beside it. The filter's
    // result is expected in the same place, since the next step goes on with that vector.
    const PlanarRowImage view{
        {reinterpret_cast<std::uint8_t*>(image.data()), image.size() * sizeof(T)},
        g.width,
        g.height,
        g.planes,
        g.bits};
    return services.classicFilter(view, fir.Kernel2D(), settings.filterWindow)
               ? TempImageDescreenStatus::Done
               : TempImageDescreenStatus::Cancelled;
  });
  if (filtered != TempImageDescreenStatus::Done) return filtered;
  return Guarded("QZ_SharpDescreen Descreen interpolation failed", [&] {
    const Geometry target{settings.targetWidth, settings.targetHeight, g.planes, g.bits};
    // Declared outside the branch because the span may point into it until the file has been
    // written. At an unchanged size the span stays on the filtered image and nothing is copied.
    std::vector<T> resized;
    std::span<const T> out = image;
    if (target.width != g.width || target.height != g.height) {
      resized.resize(static_cast<std::size_t>(target.RowBytes() / sizeof(T)) * target.height);
      ResizePlanarRows<T>(image, g.width, g.height, g.planes, resized, target.width, target.height);
      out = resized;
    }
    if (!SetFileLength(file, target.RowBytes() * target.height) ||
        !WriteFileAt(file, 0, out.data(), out.size() * sizeof(T))) {
      return TempImageDescreenStatus::Failed;
    }
    return TempImageDescreenStatus::Done;
  });
}

template <typename T>
TempImageDescreenStatus DescreenFile(FileHandle file, const Geometry& g,
                                     const TempImageDescreenSettings& settings,
                                     const TempImageDescreenServices& services) {
  // The ratio from the settings is the starting value, and a successful detection replaces it.
  double ratio = WorkingRatio(settings);
  if (settings.detectScreen) {
    const TempImageDescreenStatus detected = Detect<T>(file, g, settings, services, &ratio);
    if (detected != TempImageDescreenStatus::Done) return detected;
  }
  return settings.retainEdges ? Adaptive<T>(file, g, settings, services, ratio)
                              : Classic<T>(file, g, settings, services, ratio);
}

}  // namespace

std::int32_t DetectionResolutionClass(std::int32_t resolution) {
  // The test for 999 must come first, or the next line would give it 800. So 700 gives 600, 701 to
  // 998 give 800, and 1000 and above give 1200.
  if (resolution == 999 || resolution <= 700) return 600;
  return resolution < 1000 ? 800 : 1200;
}

template <typename T>
void ResizePlanarRows(std::span<const T> source, std::int32_t width, std::int32_t height,
                      std::int32_t planes, std::span<T> target, std::int32_t targetWidth,
                      std::int32_t targetHeight) {
  const double sx = static_cast<double>(width) / targetWidth;
  const double sy = static_cast<double>(height) / targetHeight;
  // Averaging is used unless both target sides are at most half the source. From 1000 x 1000 to
  // 500 x 500 single samples are picked; to 501 x 500 neighbours are averaged.
  const bool average = targetWidth > width / 2 || targetHeight > height / 2;
  const auto at = [&](std::int32_t row, std::int32_t plane, std::int32_t column) -> std::int32_t {
    // Planes alternate row by row: with 3 planes and a width of 4, row 2, plane 1, column 3 is
    // sample (2 x 3 + 1) x 4 + 3 = 31.
    return source[(static_cast<std::size_t>(row) * planes + plane) * width + column];
  };
  double y = 0.0;
  for (std::int32_t j = 0; j < targetHeight; ++j, y += sy) {
    // The position is a running sum of fractions, so the clamp keeps a rounding error from
    // reaching past the last row; the columns are held the same way.
    const std::int32_t row = std::min(static_cast<std::int32_t>(y), height - 1);
    const bool below = row + 1 < height;
    for (std::int32_t p = 0; p < planes; ++p) {
      T* out = target.data() + (static_cast<std::size_t>(j) * planes + p) * targetWidth;
      double x = 0.0;
      for (std::int32_t i = 0; i < targetWidth; ++i, x += sx) {
        const std::int32_t column = std::min(static_cast<std::int32_t>(x), width - 1);
        if (!average) {
          out[i] = static_cast<T>(at(row, p, column));
          continue;
        }
        // The last target column never takes a right neighbour. Samples 10, 20, 30 in a single row
        // reduced to two give 15, from the first pair, and then 20 alone.
        const bool right = i + 1 < targetWidth && column + 1 < width;
        std::int32_t sum = at(row, p, column);
        std::int32_t count = 1;
        if (right) {
          sum += at(row, p, column + 1);
          ++count;
        }
        if (below) {
          sum += at(row + 1, p, column);
          ++count;
          if (right) {
            sum += at(row + 1, p, column + 1);
            ++count;
          }
        }
        // The count is 4 inside, 2 along the right or bottom edge and 1 in the corner, and the
        // division drops the fraction. Four 16-bit samples fit easily in the 32-bit sum.
        out[i] = static_cast<T>(sum / count);
      }
    }
  }
}

// The template's body is in this source file, so other files can link only to the sample types
// instantiated here.
template void ResizePlanarRows(std::span<const std::uint8_t>, std::int32_t, std::int32_t,
                               std::int32_t, std::span<std::uint8_t>, std::int32_t, std::int32_t);
template void ResizePlanarRows(std::span<const std::uint16_t>, std::int32_t, std::int32_t,
                               std::int32_t, std::span<std::uint16_t>, std::int32_t, std::int32_t);

TempImageDescreenStatus DescreenTempImage(const std::string& path, TempImageSize& size,
                                          std::int32_t bits,
                                          const TempImageDescreenSettings& settings,
                                          const TempImageDescreenServices& services) {
  // These checks come before any division by the width or the target sizes.
  if ((bits != 8 && bits != 16) || size.width < 1 || size.height < 1 || settings.targetWidth < 1 ||
      settings.targetHeight < 1) {
    return TempImageDescreenStatus::CannotOpen;
  }
  Geometry g{size.width, size.height, 0, bits};
  // The plane count is derived from the row size: 3000 bytes for 1000 pixels at 8 bits give 3.
  g.planes = static_cast<std::int32_t>(static_cast<std::int64_t>(size.rowBytes) * 8 /
                                       (static_cast<std::int64_t>(size.width) * bits));
  std::uint64_t length = 0;
  UniqueFileHandle file(OpenExistingFile(path.c_str()));
  // The division above drops a remainder, so the row size is computed again and compared. Rows
  // with padding, such as 3002 bytes for 1000 pixels in 3 planes, are refused. A file longer than
  // the image needs is accepted.
  if (!file || g.planes < 1 || g.RowBytes() != static_cast<std::uint64_t>(size.rowBytes) ||
      !GetFileLength(file.Get(), &length) || length < g.RowBytes() * g.height) {
    return TempImageDescreenStatus::CannotOpen;
  }
  const TempImageDescreenStatus status =
      bits == 8 ? DescreenFile<std::uint8_t>(file.Get(), g, settings, services)
                : DescreenFile<std::uint16_t>(file.Get(), g, settings, services);
  // The caller's sizes change only on success, when the file holds the resized rows; the plane
  // count and bit depth stay the same.
  if (status == TempImageDescreenStatus::Done) {
    size.width = settings.targetWidth;
    size.height = settings.targetHeight;
    size.rowBytes = static_cast<std::int32_t>(
        Geometry{settings.targetWidth, settings.targetHeight, g.planes, bits}.RowBytes());
  }
  return status;
}

}  // namespace vq
