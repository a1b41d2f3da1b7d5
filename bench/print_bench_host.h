#pragma once
// What the printing benchmark needs of the plug-in outside the application: a preferences
// store in a folder of its own and the built-in options, and the pictures read through the
// processing chain with them. Kept apart from the print headers.
#include <filesystem>
#include <memory>

#include "print/printing/print_picture_source.h"

namespace vq {

class BenchPrintHost {
 public:
  explicit BenchPrintHost(const std::filesystem::path& folder);
  ~BenchPrintHost();
  BenchPrintHost(const BenchPrintHost&) = delete;
  BenchPrintHost& operator=(const BenchPrintHost&) = delete;

  [[nodiscard]] PrintPictureSource& Pictures();

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

}  // namespace vq
