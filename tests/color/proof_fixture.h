#pragma once
// Proof material made up for the tests: a CMYK press profile of a simple ink model (each ink
// takes away part of its complement of sRGB, black part of all three, so that the press
// cannot reach saturated colours or deep black) and a wedge of CMYK patches.
#include <lcms2.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "color/proof_profile_manager.h"

namespace vq::test {

inline constexpr double kInkStrength = 0.7;
inline constexpr double kBlackStrength = 0.85;

struct PressModel {
  cmsHTRANSFORM toLab = nullptr;
  cmsHTRANSFORM fromLab = nullptr;
};

inline cmsInt32Number SamplePressToLab(const cmsUInt16Number in[], cmsUInt16Number out[],
                                       void* cargo) {
  const auto* model = static_cast<const PressModel*>(cargo);
  const double k = in[3] / 65535.0;
  double rgb[3];
  for (int c = 0; c < 3; ++c)
    rgb[c] = (1 - kInkStrength * in[c] / 65535.0) * (1 - kBlackStrength * k);
  cmsCIELab lab;
  cmsDoTransform(model->toLab, rgb, &lab, 1);
  cmsFloat2LabEncoded(out, &lab);
  return 1;
}

inline cmsInt32Number SampleLabToPress(const cmsUInt16Number in[], cmsUInt16Number out[],
                                       void* cargo) {
  const auto* model = static_cast<const PressModel*>(cargo);
  cmsCIELab lab;
  cmsLabEncoded2Float(&lab, in);
  double rgb[3];
  cmsDoTransform(model->fromLab, &lab, rgb, 1);
  for (double& v : rgb) v = std::clamp(v, 0.0, 1.0);
  // Half the grey component goes to black.
  const double k = 0.5 * (1 - std::max({rgb[0], rgb[1], rgb[2]}));
  const double paper = 1 - kBlackStrength * k;
  for (int c = 0; c < 3; ++c) {
    const double ink = std::clamp((1 - rgb[c] / paper) / kInkStrength, 0.0, 1.0);
    out[c] = static_cast<cmsUInt16Number>(65535 * ink + 0.5);
  }
  out[3] = static_cast<cmsUInt16Number>(65535 * k + 0.5);
  return 1;
}

// Identity curves around a grid sampled from `sampler`: the shape a lookup element takes.
inline cmsPipeline* SampledPipeline(int inputs, int outputs, int grid, cmsSAMPLER16 sampler,
                                    PressModel* model) {
  cmsPipeline* pipeline = cmsPipelineAlloc(nullptr, inputs, outputs);
  cmsStage* table = cmsStageAllocCLut16bit(nullptr, grid, inputs, outputs, nullptr);
  cmsStageSampleCLut16bit(table, sampler, model, 0);
  cmsPipelineInsertStage(pipeline, cmsAT_END, cmsStageAllocToneCurves(nullptr, inputs, nullptr));
  cmsPipelineInsertStage(pipeline, cmsAT_END, table);
  cmsPipelineInsertStage(pipeline, cmsAT_END, cmsStageAllocToneCurves(nullptr, outputs, nullptr));
  return pipeline;
}

// An output-class CMYK profile with Lab connection, as a file's bytes; its luts are stored
// with 16-bit tables in a profile of an older version.
inline std::vector<std::uint8_t> PressProfileBytes(double version = 4.3) {
  cmsHPROFILE srgb = cmsCreate_sRGBProfile();
  cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
  PressModel model;
  model.toLab =
      cmsCreateTransform(srgb, TYPE_RGB_DBL, lab, TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC, 0);
  model.fromLab =
      cmsCreateTransform(lab, TYPE_Lab_DBL, srgb, TYPE_RGB_DBL, INTENT_RELATIVE_COLORIMETRIC, 0);
  cmsHPROFILE press = cmsCreateProfilePlaceholder(nullptr);
  cmsSetProfileVersion(press, version);
  cmsSetDeviceClass(press, cmsSigOutputClass);
  cmsSetColorSpace(press, cmsSigCmykData);
  cmsSetPCS(press, cmsSigLabData);
  cmsWriteTag(press, cmsSigMediaWhitePointTag, cmsD50_XYZ());
  cmsMLU* description = cmsMLUalloc(nullptr, 1);
  cmsMLUsetASCII(description, "en", "US", "Test press");
  cmsWriteTag(press, cmsSigProfileDescriptionTag, description);
  cmsMLUfree(description);

  cmsPipeline* toLab = SampledPipeline(4, 3, 9, SamplePressToLab, &model);
  cmsPipeline* fromLab = SampledPipeline(3, 4, 17, SampleLabToPress, &model);
  for (cmsTagSignature tag : {cmsSigAToB0Tag, cmsSigAToB1Tag, cmsSigAToB2Tag}) {
    cmsWriteTag(press, tag, toLab);
  }
  for (cmsTagSignature tag : {cmsSigBToA0Tag, cmsSigBToA1Tag, cmsSigBToA2Tag}) {
    cmsWriteTag(press, tag, fromLab);
  }
  cmsPipelineFree(toLab);
  cmsPipelineFree(fromLab);
  cmsDeleteTransform(model.toLab);
  cmsDeleteTransform(model.fromLab);
  cmsCloseProfile(srgb);
  cmsCloseProfile(lab);

  cmsUInt32Number size = 0;
  std::vector<std::uint8_t> bytes;
  if (cmsSaveProfileToMem(press, nullptr, &size)) {
    bytes.resize(size);
    if (!cmsSaveProfileToMem(press, bytes.data(), &size)) bytes.clear();
  }
  cmsCloseProfile(press);
  return bytes;
}

// A wedge of 8 x 2 patches of 6 x 6 pixels at 72 pixels per inch: ink steps of each channel.
inline ProofWedge TestWedge() {
  ProofWedge wedge;
  wedge.xResolution = wedge.yResolution = 72;
  wedge.width = 48;
  wedge.height = 12;
  wedge.pixels.resize(48 * 12 * 4);
  for (int y = 0; y < 12; ++y) {
    for (int x = 0; x < 48; ++x) {
      const int patch = (y / 6) * 8 + x / 6;
      std::uint8_t* p = &wedge.pixels[static_cast<std::size_t>((y * 48 + x) * 4)];
      p[patch % 4] = static_cast<std::uint8_t>(64 + 48 * (patch / 4));
    }
  }
  return wedge;
}

}  // namespace vq::test
