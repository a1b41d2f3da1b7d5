#pragma once
// What a printing run needs of the plug-in's state outside the application (a preferences
// store in a folder of the test's own, the built-in options, a current source), and the
// pictures the print tests write; kept apart from the print headers.
#include <cstdint>
#include <filesystem>
#include <memory>

namespace vq {

class PrintHostSetup {
 public:
  PrintHostSetup();
  ~PrintHostSetup();
  PrintHostSetup(const PrintHostSetup&) = delete;
  PrintHostSetup& operator=(const PrintHostSetup&) = delete;

  [[nodiscard]] const std::filesystem::path& Folder() const;
  // Vertical stripes two pixels wide, black and white, as a TIFF file.
  static void WriteStripes(const std::filesystem::path& path, std::uint32_t width,
                           std::uint32_t height);
  // A grey JPEG whose EXIF names its camera's maker.
  static void WriteMakerJpeg(const std::filesystem::path& path, const char* maker);

 private:
  struct Fixture;
  std::unique_ptr<Fixture> fixture_;
};

}  // namespace vq
