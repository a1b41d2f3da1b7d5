/*
 * Decides whether stored bytes form a current frame record and repairs the record's values field
 * by field. AcceptStoredFrame checks size and version, copies the bytes and hands the record to
 * SanitizeFrameSettings, which repairs names, geometry, sampling, tone blocks, corrections and
 * grey balance in that order. The helpers write through a Repair object, whose changed flag
 * collects whether something was altered and becomes the return value. The order counts, because
 * later steps read values that earlier ones have already made valid.
 */
#include "pipeline/frame_sanitizer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "colorcorrect/correction_layers.h"
#include "dust/descratch_params.h"
#include "pipeline/frame_init.h"

namespace vq {
namespace {

constexpr double kMaxAngle = 6.3;
constexpr std::int16_t kDefaultScreen = 152;
constexpr int kLayerSlots = 4;

class Repair {
 public:
  bool changed = false;

  // The value is converted to T first so that both sides have the same size, then compared as
  // bytes. Writing what is already there leaves changed alone, while replacing a NaN or turning
  // -0.0 into 0.0 counts as a change.
  template <typename T, typename U>
  void Set(T& field, U value) {
    const T v = static_cast<T>(value);
    if (std::memcmp(&field, &v, sizeof v) != 0) {
      field = v;
      changed = true;
    }
  }
  template <typename T>
  void Clamp(T& field, T low, T high) {
    if (field < low) Set(field, low);
    if (field > high) Set(field, high);
  }
  template <typename T>
  void Finite(T& field, T fallback) {
    if (!std::isfinite(field)) Set(field, fallback);
  }
  // The last byte is given up only when no terminator lies within the capacity: a full field of 32
  // bytes would keep its first 31 characters.
  void Terminate(char* text, std::size_t capacity) {
    if (std::memchr(text, '\0', capacity) == nullptr) Set(text[capacity - 1], '\0');
  }
  void Flag(std::uint8_t& field) {
    if (field > 1) Set(field, 1);
  }
};

void CopyAreaIntoRects(FrameSettings* f) {
  const double area[4] = {f->areaLeft, f->areaTop, f->areaWidth, f->areaHeight};
  std::memcpy(f->unrotatedRect, area, sizeof area);
  std::memcpy(f->areaCopy, area, sizeof area);
}

// An unusable area falls back to the whole source, or to 1 by 1 when the context gives no source
// size. A bad area, angle or rectangle also resets the angle to 0 and rebuilds both rectangles
// from the area, so that they agree with each other again.
void RepairGeometry(FrameSettings* f, const FrameSanitizeContext& c, Repair* r) {
  const double w = c.sourceWidth > 0.0 ? c.sourceWidth : 1.0;
  const double h = c.sourceHeight > 0.0 ? c.sourceHeight : 1.0;
  const bool areaBad = !std::isfinite(f->areaLeft) || !std::isfinite(f->areaTop) ||
                       !std::isfinite(f->areaWidth) || !std::isfinite(f->areaHeight) ||
                       f->areaWidth <= 0.0 || f->areaHeight <= 0.0;
  if (areaBad) {
    r->Set(f->areaLeft, 0.0);
    r->Set(f->areaTop, 0.0);
    r->Set(f->areaWidth, w);
    r->Set(f->areaHeight, h);
  }
  bool rectsBad =
      areaBad || !std::isfinite(f->rotationAngle) || std::fabs(f->rotationAngle) > kMaxAngle;
  for (int i = 0; i < 4; ++i) {
    rectsBad = rectsBad || !std::isfinite(f->unrotatedRect[i]) || !std::isfinite(f->areaCopy[i]);
  }
  if (rectsBad) {
    r->Set(f->rotationAngle, 0.0f);
    // CopyAreaIntoRects writes without Repair::Set, so the old contents are kept here to find out
    // whether it altered anything.
    double before[8];
    std::memcpy(before, f->unrotatedRect, sizeof f->unrotatedRect);
    std::memcpy(before + 4, f->areaCopy, sizeof f->areaCopy);
    CopyAreaIntoRects(f);
    if (std::memcmp(before, f->unrotatedRect, sizeof f->unrotatedRect) != 0 ||
        std::memcmp(before + 4, f->areaCopy, sizeof f->areaCopy) != 0) {
      r->changed = true;
    }
  }
}

void RepairSampling(FrameSettings* f, Repair* r) {
  if (!std::isfinite(f->qFactor) || f->qFactor <= 0.0) r->Set(f->qFactor, 1.0);
  if (f->screenRuling <= 0) r->Set(f->screenRuling, kDefaultScreen);
  // Factor and ruling are valid by now and can supply the resolution: 1.5 times 152 gives 228. A
  // product above 32767, such as 2 times 20000, falls back to 152.
  if (f->outputResolution <= 0) {
    const long wanted = std::lround(f->qFactor * f->screenRuling);
    r->Set(f->outputResolution, wanted > 0 && wanted <= 32767 ? wanted : kDefaultScreen);
  }
  if (f->inputScreen <= 0) r->Set(f->inputScreen, f->screenRuling);
  if (f->bitsPerSample != 1 && f->bitsPerSample != 8 && f->bitsPerSample != 16) {
    r->Set(f->bitsPerSample, 8);
  }
  if (f->colorMode != FrameColorMode::Grey && f->colorMode != FrameColorMode::Color) {
    r->Set(f->colorMode, FrameColorMode::Color);
  }
  // Old records kept the scales as integer percentages.
  if (f->scaleX == 0.0f) r->Set(f->scaleX, static_cast<float>(f->legacyScaleX));
  if (f->scaleY == 0.0f) r->Set(f->scaleY, static_cast<float>(f->legacyScaleY));
  // Comes after the legacy values are taken over, so a legacy percentage of 0 or below ends as 100
  // too.
  if (!std::isfinite(f->scaleX) || f->scaleX <= 0.0f) r->Set(f->scaleX, 100.0f);
  if (!std::isfinite(f->scaleY) || f->scaleY <= 0.0f) r->Set(f->scaleY, 100.0f);
  r->Flag(f->flipHorizontal);
  r->Flag(f->flipVertical);
  // Masking keeps the equivalent turn: 5 becomes 1 and -1 becomes 3.
  if (f->quarterTurns < 0 || f->quarterTurns > 3) r->Set(f->quarterTurns, f->quarterTurns & 3);
}

void RepairToneBlock(ToneBlock* b, Repair* r) {
  for (int i = 0; i < kToneBasePoints; ++i) {
    r->Clamp<std::int16_t>(b->inputPoints[i], 0, 255);
    r->Clamp<std::int16_t>(b->outputPoints[i], 0, 255);
  }
  r->Clamp<std::int16_t>(b->shadow, 0, 255);
  r->Clamp<std::int16_t>(b->highlight, 0, 255);
  // Both limits are already within 0..255, so swapping them cannot leave the range: 200 and 30
  // become 30 and 200.
  if (b->shadow > b->highlight) {
    // Crossed limits would index the tables backwards; keep the pair, in order.
    const std::int16_t low = b->highlight;
    r->Set(b->highlight, b->shadow);
    r->Set(b->shadow, low);
  }
  r->Clamp<std::int16_t>(b->outputMinimum, 0, 255);
  r->Clamp<std::int16_t>(b->outputMaximum, 0, 255);
  r->Clamp<std::int16_t>(b->compressionLow, 0, 255);
  r->Clamp<std::int16_t>(b->compressionHigh, 0, 255);
  if (!std::isfinite(b->gamma) || b->gamma <= 0.0) r->Set(b->gamma, 1.0);
}

void RepairCorrections(FrameSettings* f, const FrameSanitizeContext& c, Repair* r) {
  if (f->descratchSetCount < 1 || f->descratchSetCount > kDescratchSets ||
      f->descratchSetCurrent < 1 || f->descratchSetCurrent > kDescratchSets ||
      f->descratchSetCurrent > f->descratchSetCount) {
    ResetDescratchSets(f, c.descratchDefaults);
    r->changed = true;
  }
  if (SanitizeFrameDescratchSets(f)) r->changed = true;
  std::int16_t layerCount = 0;
  std::int16_t layerCurrent = 0;
  // The count sits in the first two bytes of the field and the current layer, counted from 1, in
  // the next two. If either is out of range the whole list is reset, before it is copied out below
  // for the check of its layers.
  std::memcpy(&layerCount, f->correctionLayers, 2);
  std::memcpy(&layerCurrent, f->correctionLayers + 2, 2);
  if (layerCount < 1 || layerCount > kLayerSlots || layerCurrent < 1 || layerCurrent > layerCount) {
    ResetCorrectionLayers(f);
    r->changed = true;
  }
  // The layers' mask names end inside their fields.
  CorrectionLayerList layers;
  static_assert(sizeof layers == sizeof f->correctionLayers);
  std::memcpy(&layers, f->correctionLayers, sizeof layers);
  if (SanitizeCorrectionLayers(&layers)) {
    std::memcpy(f->correctionLayers, &layers, sizeof layers);
    r->changed = true;
  }
  // Non-finite entries become 0 before they are tested, so a table of NaNs counts as all zero and
  // gets (0, 1) in every pair. One nonzero entry is enough to keep the table, including its other
  // zero pairs.
  bool pairsZero = true;
  for (auto& pair : f->negativePairs) {
    for (float& v : pair) {
      r->Finite(v, 0.0f);
      pairsZero = pairsZero && v == 0.0f;
    }
  }
  if (pairsZero) {
    for (auto& pair : f->negativePairs) {
      pair[0] = 0.0f;
      pair[1] = 1.0f;
    }
    r->changed = true;
  }
  for (float& factor : f->channelBalance) {
    if (!std::isfinite(factor) || factor <= 0.0f) r->Set(factor, 1.0f);
  }
  for (auto& point : f->greyPoints) {
    for (double& v : point) r->Finite(v, 0.0);
  }
  for (double& v : f->focusPoint) r->Finite(v, 0.0);
  for (auto& point : f->it8Outline) {
    for (double& v : point) r->Finite(v, 0.0);
  }
  r->Finite(f->filmProfileParameter, 0.5f);
  r->Finite(f->filterParameter, 0.0);
  r->Finite(f->hardwareScaleUnroundedX, 100.0);
  r->Finite(f->hardwareScaleUnroundedY, 100.0);
  r->Finite(f->autoDescreenSensitivity, 50.0f);
  r->Finite(f->autoDescreenAdaptation, 50.0f);
  r->Clamp<std::uint8_t>(f->maskParameterA, 0, 100);
  r->Clamp<std::uint8_t>(f->maskParameterB, 0, 100);
  r->Clamp<std::int8_t>(f->rawSaturation, -50, 50);
}

}  // namespace

// A point is unset only when both coordinates are exactly 0. SanitizeFrameSettings calls this
// after RepairCorrections, which has turned NaN coordinates into 0, so a point of two NaNs counts
// as unset and its values go to 0 in every tone block.
bool RepairGreyBalancePairs(FrameSettings* frame) {
  Repair r;
  for (ToneBlock& block : frame->tone) {
    for (int i = 0; i < kGreyPoints; ++i) {
      const bool unset = frame->greyPoints[i][0] == 0.0 && frame->greyPoints[i][1] == 0.0;
      for (std::int16_t& v : block.greyBalance[i]) {
        if (unset) {
          r.Set(v, 0);
        } else {
          r.Clamp<std::int16_t>(v, 0, 255);
        }
      }
    }
  }
  return r.changed;
}

bool SanitizeFrameSettings(FrameSettings* frame, const FrameSanitizeContext& context) {
  Repair r;
  r.Set(frame->globalBlockLength, kFrameGlobalBlockLength);
  r.Terminate(frame->name, sizeof frame->name);
  r.Terminate(frame->maskName, sizeof frame->maskName);
  r.Terminate(frame->regionName, sizeof frame->regionName);
  r.Flag(frame->hasName);
  if (frame->hasName != 0 && frame->name[0] == '\0') r.Set(frame->hasName, 0);
  RepairGeometry(frame, context, &r);
  RepairSampling(frame, &r);
  for (ToneBlock& block : frame->tone) RepairToneBlock(&block, &r);
  RepairCorrections(frame, context, &r);
  if (RepairGreyBalancePairs(frame)) r.changed = true;
  return r.changed;
}

bool AcceptStoredFrame(std::span<const std::uint8_t> bytes, FrameSettings* frame,
                       const FrameSanitizeContext& context) {
  // Both checks come before the copy, which is what leaves the caller's frame untouched on
  // refusal. A true result says that the record was accepted, not whether it needed repair.
  if (bytes.size() != kFrameSettingsSize) return false;
  std::int32_t version = 0;
  std::memcpy(&version, bytes.data(), sizeof version);
  if (version != kFrameSettingsVersion) return false;
  std::memcpy(frame, bytes.data(), kFrameSettingsSize);
  SanitizeFrameSettings(frame, context);
  return true;
}

}  // namespace vq
