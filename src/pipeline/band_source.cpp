#include "pipeline/band_source.h"

namespace vq {
namespace {

FinalImageSource finalImage;

}  // namespace

void SetFinalImageSource(const FinalImageSource& source) { finalImage = source; }
const FinalImageSource& CurrentFinalImageSource() { return finalImage; }

}  // namespace vq
