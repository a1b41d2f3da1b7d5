#pragma once
// The printing run's pictures: each file made the current source in turn and read through
// the processing chain with the defaults a new frame takes over the whole picture, at the
// size the print asks for.
#include <memory>

#include "print/printing/print_picture_source.h"

namespace vq {

[[nodiscard]] std::unique_ptr<PrintPictureSource> MakePrintPictureSource();

}  // namespace vq
