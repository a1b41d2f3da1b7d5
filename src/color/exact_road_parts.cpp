/*
 * Supplies what a directly computed curve and matrix conversion needs, and what it takes to
 * compare it with lcms2. The profile gives the matrix, and a curve becomes a table indexed by the
 * 16-bit sample. The lattice gives the pixels to run through both the computation and the
 * reference transform.
 */
#include "color/exact_road_parts.h"

namespace vq {

cmsHTRANSFORM MakeExactEngineTransform(cmsHPROFILE source, cmsHPROFILE destination,
                                       cmsUInt32Number sourceIntent,
                                       cmsUInt32Number destinationIntent,
                                       cmsUInt32Number outputFormat) {
  cmsHPROFILE chain[2] = {source, destination};
  cmsBool bpc[2] = {FALSE, FALSE};
  cmsUInt32Number intents[2] = {sourceIntent, destinationIntent};
  cmsFloat64Number adaptation[2] = {1.0, 1.0};
  // The caller owns the handle. The flag keeps lcms2 from replacing the stages with a precomputed
  // approximation.
  return cmsCreateExtendedTransform(cmsGetProfileContextID(source), 2, chain, bpc, intents,
                                    adaptation, nullptr, 0, TYPE_RGB_16, outputFormat,
                                    cmsFLAGS_NOOPTIMIZE);
}

bool ReadColorants(cmsHPROFILE profile, double m[3][3]) {
  const cmsTagSignature tags[3] = {cmsSigRedColorantTag, cmsSigGreenColorantTag,
                                   cmsSigBlueColorantTag};
  for (int c = 0; c < 3; ++c) {
    const auto* xyz = static_cast<const cmsCIEXYZ*>(cmsReadTag(profile, tags[c]));
    // Columns read before a missing tag stay written, so m is complete only on true.
    if (xyz == nullptr) return false;
    m[0][c] = xyz->X;
    m[1][c] = xyz->Y;
    m[2][c] = xyz->Z;
  }
  return true;
}

std::vector<float> LinearValues(const cmsToneCurve& curve) {
  std::vector<float> table(65536);
  for (std::uint32_t w = 0; w < 65536; ++w) {
    table[w] = cmsEvalToneCurveFloat(&curve, static_cast<float>(w) / 65535.0f);
  }
  return table;
}

std::vector<std::uint16_t> CheckLattice() {
  std::vector<std::uint16_t> levels = {1,  2,   3,   5,   8,   13,  21,   34,  55,
                                       89, 144, 233, 377, 610, 987, 1597, 2584};
  // Steps of 65535 / 15 add 16 even levels to the 17 shadow ones: 33 cubed is 35937 pixels. A
  // 16-bit v would wrap and never end the loop.
  for (std::uint32_t v = 0; v <= 65535; v += 4369) levels.push_back(static_cast<std::uint16_t>(v));
  std::vector<std::uint16_t> lattice;
  lattice.reserve(levels.size() * levels.size() * levels.size() * 3);
  for (std::uint16_t r : levels)
    for (std::uint16_t g : levels)
      for (std::uint16_t b : levels) lattice.insert(lattice.end(), {r, g, b});
  return lattice;
}

}  // namespace vq
