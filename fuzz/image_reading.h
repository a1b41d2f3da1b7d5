#pragma once
// Drives an image reader through everything a caller may ask of it: the information and
// metadata, every line of every plane at both delivered depths, a tone table, and a small
// thumbnail. Failures are the reader's answer and end the run quietly.
#include <memory>

#include "formats/image_reader.h"

namespace vq::fuzz {

void ReadWholeImage(std::unique_ptr<ImageReader> reader);

}  // namespace vq::fuzz
