#include "testhost/image_file.h"

#include <windows.h>

#include <fstream>
#include <system_error>
#include <vector>

namespace vq::testhost {
namespace {

const char* TupleType(const AcquiredImage& image) {
  if (image.depth == 1) {
    return "BLACKANDWHITE";
  }
  switch (image.mode) {
    case HostImageMode::Grayscale:
    case HostImageMode::Gray16:
    case HostImageMode::Duotone:
      return image.planes == 2 ? "GRAYSCALE_ALPHA" : "GRAYSCALE";
    case HostImageMode::RGB:
    case HostImageMode::RGB48:
      return image.planes == 4 ? "RGB_ALPHA" : "RGB";
    case HostImageMode::CMYK:
    case HostImageMode::CMYK64:
      return "CMYK";
    case HostImageMode::Lab:
    case HostImageMode::Lab48:
      return "LAB";
    default:
      return "MULTICHANNEL";
  }
}

// PAM samples: one byte up to 255, two bytes most significant first above. Black is 0 in
// BLACKANDWHITE, where the host's 1 means black.
std::vector<char> PamSamples(const AcquiredImage& image) {
  std::vector<char> out(image.samples.size());
  if (image.depth == 1) {
    for (std::size_t i = 0; i < out.size(); ++i) {
      out[i] = static_cast<char>(image.samples[i] != 0 ? 0 : 1);
    }
  } else if (image.depth == 16) {
    for (std::size_t i = 0; i + 1 < out.size(); i += 2) {
      out[i] = static_cast<char>(image.samples[i + 1]);
      out[i + 1] = static_cast<char>(image.samples[i]);
    }
  } else {
    for (std::size_t i = 0; i < out.size(); ++i) {
      out[i] = static_cast<char>(image.samples[i]);
    }
  }
  return out;
}

}  // namespace

bool SavePam(const AcquiredImage& image, const std::filesystem::path& path, std::string* error) {
  const int maxValue = image.depth == 1 ? 1 : image.depth == 16 ? 65535 : 255;
  std::filesystem::path aside = path;
  aside += ".part";
  {
    std::ofstream file(aside, std::ios::binary | std::ios::trunc);
    file << "P7\nWIDTH " << image.columns << "\nHEIGHT " << image.rows << "\nDEPTH " << image.planes
         << "\nMAXVAL " << maxValue << "\nTUPLTYPE " << TupleType(image) << "\nENDHDR\n";
    const std::vector<char> samples = PamSamples(image);
    file.write(samples.data(), static_cast<std::streamsize>(samples.size()));
    file.close();
    if (!file) {
      std::error_code ignored;
      std::filesystem::remove(aside, ignored);
      *error = "cannot write " + aside.string();
      return false;
    }
  }
  if (MoveFileExW(aside.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING) == 0) {
    std::error_code ignored;
    std::filesystem::remove(aside, ignored);
    *error = "cannot rename " + aside.string() + " to " + path.string();
    return false;
  }
  return true;
}

std::filesystem::path UnusedImagePath(const std::filesystem::path& folder,
                                      const std::string& stem) {
  for (int n = 1;; ++n) {
    std::filesystem::path candidate = folder / (stem + "-" + std::to_string(n) + ".pam");
    std::error_code ignored;
    if (!std::filesystem::exists(candidate, ignored)) {
      return candidate;
    }
  }
}

}  // namespace vq::testhost
