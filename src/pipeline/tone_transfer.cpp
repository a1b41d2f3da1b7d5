/*
 * Turns 16-bit samples into output samples through lookup tables. SetUp builds tables per plane
 * through the ToneProvider, and Apply16 and Apply8 then run lines through them. Without colour, a
 * sample goes straight through the curve table; with useColour_ set, it passes the encoding table,
 * then the colour transform if one is kept, then the curve. SetUp must have succeeded first, and
 * the provider and the colour transform are held as plain pointers that must outlive their use.
 * The GammaLut functions at the end work on their own table and share no state with this.
 */
#include "pipeline/tone_transfer.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "core/fixed_point.h"
#include "tone/tone_curves.h"
#include "tone/tone_tables.h"

namespace vq {
namespace {

// Computes the index of the farthest sample and tests it against the buffer size. For 2 lines of
// 10 pixels in 3 planes with strides 30, 1 and 10 it is 30 + 9 + 20 = 59, so 60 samples are
// enough. Negative values are refused first because the casts to unsigned would turn them into
// huge ones.
bool StridesReach(std::size_t size, std::int32_t lines, std::int32_t width, int planes,
                  const SampleStrides& s) {
  if (lines < 1 || width < 1 || planes < 1 || s.line < 0 || s.pixel < 0 || s.plane < 0) {
    return false;
  }
  const auto last = static_cast<std::uint64_t>(lines - 1) * static_cast<std::uint64_t>(s.line) +
                    static_cast<std::uint64_t>(width - 1) * static_cast<std::uint64_t>(s.pixel) +
                    static_cast<std::uint64_t>(planes - 1) * static_cast<std::uint64_t>(s.plane);
  return last < size;
}

// An empty order means that planes keep their places. Duplicates are accepted: with {0, 0, 1}
// plane 1 overwrites what plane 0 wrote. Entries beyond the plane count are ignored.
bool OrderValid(std::span<const int> order, int planes) {
  if (order.empty()) {
    return true;
  }
  if (order.size() < static_cast<std::size_t>(planes)) {
    return false;
  }
  return std::all_of(order.begin(), order.begin() + planes,
                     [planes](int k) { return k >= 0 && k < planes; });
}

// All checks come before the first write, so a false result leaves the destination as it was.
template <typename T>
bool ApplyTables(std::span<const std::span<const T>> tables, std::span<const std::uint16_t> source,
                 std::span<T> destination, std::int32_t lines, std::int32_t width, int planes,
                 const SampleStrides& ss, const SampleStrides& ds, std::span<const int> order) {
  if (planes < 1 || tables.size() < static_cast<std::size_t>(planes) ||
      !StridesReach(source.size(), lines, width, planes, ss) ||
      !StridesReach(destination.size(), lines, width, planes, ds) || !OrderValid(order, planes)) {
    return false;
  }
  for (int k = 0; k < planes; ++k) {
    // The loop below indexes with unchecked 16-bit samples, so a table needs an entry for every
    // value up to 65535. This also refuses the empty tables left by a failed SetUp.
    if (tables[static_cast<std::size_t>(k)].size() < 65536) {
      return false;
    }
  }
  for (std::int32_t y = 0; y < lines; ++y) {
    for (int k = 0; k < planes; ++k) {
      const T* table = tables[static_cast<std::size_t>(k)].data();
      // The table belongs to the source plane; order changes just where the result lands. With {2,
      // 1, 0}, plane 0 goes through table 0 into destination plane 2.
      const int to = order.empty() ? k : order[static_cast<std::size_t>(k)];
      const std::uint16_t* in = source.data() + y * ss.line + k * ss.plane;
      T* out = destination.data() + y * ds.line + to * ds.plane;
      for (std::int32_t x = 0; x < width; ++x) {
        out[x * ds.pixel] = table[in[x * ss.pixel]];
      }
    }
  }
  return true;
}

}  // namespace

bool FrameSettingsAccess::CopyOut(FrameSettings* out) const {
  if (out == nullptr) {
    return false;
  }
  *out = frame_;
  return true;
}

int FrameSettingsAccess::Planes() const {
  return frame_.colorMode == FrameColorMode::Color ? 3 : 1;
}

bool FrameSettingsAccess::IsRawOutput() const {
  return frame_.bitsPerSample == 16 && frame_.highDynamicRange != 0;
}

bool ToneProvider::TransformRows(ToneColourTransform* colour, std::span<std::uint16_t> rows,
                                 std::int32_t width, std::int32_t lines, int planes,
                                 const SampleStrides& strides) {
  // A missing transform counts as failure, not as a pass-through, so callers must decide
  // beforehand whether a transform applies.
  if (colour == nullptr || planes != 3 || !colour->HasTransform()) {
    return false;
  }
  return colour->TransformRows(rows, width, lines, strides);
}

bool ToneProvider::ComposeInverse8(std::span<std::uint8_t> table,
                                   std::span<const std::uint16_t> curve, std::int32_t range) {
  if (table.size() < 2 || curve.size() < 2) {
    return false;
  }
  ComposeThroughInverse8(table, curve, range);
  return true;
}

bool ToneProvider::ComposeInverse16(std::span<std::uint16_t> table,
                                    std::span<const std::uint16_t> curve) {
  if (table.size() < 2 || curve.size() < 2) {
    return false;
  }
  // The range is taken from the curve's own length, while the 8-bit variant leaves it to the
  // caller.
  ComposeThroughInverse16(table, curve, static_cast<std::int32_t>(curve.size()));
  return true;
}

bool ToneProvider::GammaTable(std::span<std::uint16_t> table, std::int32_t range, double gammaIn,
                              double gammaOut) {
  // Written as negated comparisons so that NaN is refused along with zero and negative gammas.
  if (table.empty() || !(gammaIn > 0.0) || !(gammaOut > 0.0)) {
    return false;
  }
  BuildGammaTable(table, range, gammaOut / gammaIn, context_.gammaToe);
  return true;
}

// Works on a copy, so one provider can serve positive and negative frames in turn without keeping
// either setting.
ToneContext ToneProvider::ContextFor(bool negative, double workingGamma) const {
  ToneContext c = context_;
  c.internalNegative = negative;
  c.workingGamma = workingGamma;
  return c;
}

bool ToneProvider::GradationLut8(std::span<std::uint8_t> table, int channelIndex,
                                 const FrameSettingsAccess& frame, bool negative,
                                 double sourceGamma, double workingGamma) {
  const FrameSettings& f = frame.Frame();
  // Tone entry 0 serves single-plane frames, and colour planes 0, 1 and 2 use entries 1, 2 and 3;
  // the clamp bounds the index by kToneChannels.
  const int channel = std::clamp(frame.Planes() == 3 ? channelIndex + 1 : 0, 0, kToneChannels - 1);
  BuildGradationLut8(table, f.tone[channel], channel, 1, f, sourceGamma,
                     ContextFor(negative, workingGamma));
  return true;
}

bool ToneProvider::GradationCurve16(std::span<std::uint16_t> table, std::int32_t workingSize,
                                    int channelIndex, const FrameSettingsAccess& frame,
                                    bool negative, double sourceGamma, double workingGamma) {
  const FrameSettings& f = frame.Frame();
  // Must select the same entry as GradationLut8, or the 8-bit and 16-bit results of a plane would
  // follow different settings.
  const int channel = std::clamp(frame.Planes() == 3 ? channelIndex + 1 : 0, 0, kToneChannels - 1);
  BuildGradationCurve16(table, f.tone[channel], workingSize, channel, 1, f, sourceGamma,
                        ContextFor(negative, workingGamma));
  return true;
}

bool ToneProvider::IdentityLut8(std::span<std::uint8_t> table) {
  IdentityByteTable(table);
  return true;
}

bool ToneProvider::IdentityCurve16(std::span<std::uint16_t> table, std::int32_t range) {
  IdentityTable16(table, range);
  return true;
}

// Chooses between three table sets: plain curves, curves behind an encoding step, and identity
// curves behind an encoding step for raw output. On failure all tables are emptied, so a later
// Apply16 or Apply8 returns false.
bool ToneTransfer::SetUp(const FrameSettingsAccess& frame, bool negative, double gammaIn,
                         double gammaOut, ToneColourTransform* colour) {
  const bool raw = frame.IsRawOutput();
  planes_ = frame.Planes();
  // Raw output drops the transform even for colour frames, so useColour_ can be true while colour_
  // is null.
  colour_ = planes_ == 3 && !raw ? colour : nullptr;
  for (int k = 0; k < 3; ++k) {
    encode_[static_cast<std::size_t>(k)] = {};
    curve16_[static_cast<std::size_t>(k)] = {};
    lut8_[static_cast<std::size_t>(k)] = {};
  }
  useColour_ = false;
  curvesWithColour_ = true;
  // Raw output takes the encoding path for its gamma change alone; clearing negative keeps it out
  // of the branch that builds negative curves.
  if (raw) {
    negative = false;
    useColour_ = true;
    curvesWithColour_ = false;
  }
  if (colour_ != nullptr && colour_->HasTransform()) {
    useColour_ = true;
  }
  const std::size_t size = kToneTransferSize;
  try {
    for (int k = 0; k < planes_; ++k) {
      // The encoding tables stay empty when there is no encoding step; Encode then returns an
      // empty span.
      if (useColour_) {
        encode_[static_cast<std::size_t>(k)].assign(size, 0);
      }
      curve16_[static_cast<std::size_t>(k)].assign(size, 0);
      lut8_[static_cast<std::size_t>(k)].assign(size, 0);
    }
  } catch (const std::bad_alloc&) {
    encode_ = {};
    curve16_ = {};
    lut8_ = {};
    return false;
  }
  // The gamma of the samples that reach the curves. Going from 1.0 to 2.2 with colour, the
  // encoding has already brought them to 2.2; without colour they still arrive at 1.0.
  const double g = useColour_ ? gammaOut : gammaIn;
  for (int k = 0; k < planes_; ++k) {
    auto& encode = encode_[static_cast<std::size_t>(k)];
    auto& curve = curve16_[static_cast<std::size_t>(k)];
    auto& lut = lut8_[static_cast<std::size_t>(k)];
    bool ok = true;
    if (useColour_) {
      ok = provider_->GammaTable(encode, kToneTransferSize, gammaIn, g);
    }
    // Negative curves are built for samples at gammaIn, but on this path they receive encoded
    // ones. Composing them through the inverse of the same gamma table makes up for the encoding.
    // The order matters: the composing calls rewrite curve and lut in place, so both must be
    // filled first, and gamma must be built before it is used.
    if (ok && negative && useColour_) {
      std::vector<std::uint16_t> gamma(size);
      ok = provider_->GradationCurve16(curve, kToneTransferSize, k, frame, negative, gammaIn,
                                       gammaOut) &&
           provider_->GradationLut8(lut, k, frame, negative, gammaIn, gammaOut) &&
           provider_->GammaTable(gamma, kToneTransferSize, gammaIn, g) &&
           provider_->ComposeInverse16(curve, gamma) &&
           provider_->ComposeInverse8(lut, gamma, kToneTransferSize);
    } else if (ok && useColour_ && !curvesWithColour_) {
      // The encoding table has done the whole conversion for raw output, so the curves must not
      // change the samples again.
      ok = provider_->IdentityCurve16(curve, kToneTransferSize) && provider_->IdentityLut8(lut);
    } else if (ok) {
      // Covers frames without colour, negative or not, and positive frames with it; g carries the
      // difference between the two.
      ok = provider_->GradationCurve16(curve, kToneTransferSize, k, frame, negative, g, gammaOut) &&
           provider_->GradationLut8(lut, k, frame, negative, g, gammaOut);
    }
    if (!ok) {
      encode_ = {};
      curve16_ = {};
      lut8_ = {};
      return false;
    }
  }
  return true;
}

// Shared by the 16-bit and 8-bit outputs, which differ in the final tables alone. On the colour
// path the destination is not touched until the last step, so a failed encoding or transform
// leaves it unchanged.
template <typename T>
bool ToneTransfer::Apply(std::span<const std::uint16_t> source, std::span<T> destination,
                         std::int32_t lines, std::int32_t width, int planes,
                         const SampleStrides& ss, const SampleStrides& ds,
                         std::span<const int> order, const std::array<std::vector<T>, 3>& tables) {
  // planes_ is 0 until SetUp has run, so any call before it is refused. Fewer planes than the
  // frame has are accepted here, but a kept colour transform still needs three.
  if (planes < 1 || planes > planes_) {
    return false;
  }
  std::array<std::span<const T>, 3> views;
  for (int k = 0; k < planes; ++k) {
    views[static_cast<std::size_t>(k)] = tables[static_cast<std::size_t>(k)];
  }
  const std::span<const std::span<const T>> tableSpan(views.data(),
                                                      static_cast<std::size_t>(planes));
  if (!useColour_) {
    return ApplyTables<T>(tableSpan, source, destination, lines, width, planes, ss, ds, order);
  }
  // Encode into a work buffer of lines interleaved by plane, convert it, then apply the curves.
  const SampleStrides ws{static_cast<std::ptrdiff_t>(width) * planes, 1, width};
  std::vector<std::uint16_t> work;
  try {
    work.assign(static_cast<std::size_t>(lines) * static_cast<std::size_t>(planes) *
                    static_cast<std::size_t>(std::max(width, 0)),
                0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  std::array<std::span<const std::uint16_t>, 3> encodeViews;
  for (int k = 0; k < planes; ++k) {
    encodeViews[static_cast<std::size_t>(k)] = encode_[static_cast<std::size_t>(k)];
  }
  // Destination and order are tested here already, so bad arguments are refused before the
  // transform runs. The encoding gets no order because the transform needs the planes in their
  // source places; reordering waits for the last step.
  if (!StridesReach(destination.size(), lines, width, planes, ds) || !OrderValid(order, planes) ||
      !ApplyTables<std::uint16_t>(std::span(encodeViews.data(), static_cast<std::size_t>(planes)),
                                  source, work, lines, width, planes, ss, ws, {})) {
    return false;
  }
  // With colour_ null, as for raw output, the encoded samples go on to the curves unchanged.
  if (colour_ != nullptr && !provider_->TransformRows(colour_, work, width, lines, planes, ws)) {
    return false;
  }
  return ApplyTables<T>(tableSpan, work, destination, lines, width, planes, ws, ds, order);
}

bool ToneTransfer::Apply16(std::span<const std::uint16_t> source,
                           std::span<std::uint16_t> destination, std::int32_t lines,
                           std::int32_t width, int planes, const SampleStrides& sourceStrides,
                           const SampleStrides& destinationStrides, std::span<const int> order) {
  return Apply<std::uint16_t>(source, destination, lines, width, planes, sourceStrides,
                              destinationStrides, order, curve16_);
}

bool ToneTransfer::Apply8(std::span<const std::uint16_t> source,
                          std::span<std::uint8_t> destination, std::int32_t lines,
                          std::int32_t width, int planes, const SampleStrides& sourceStrides,
                          const SampleStrides& destinationStrides, std::span<const int> order) {
  return Apply<std::uint8_t>(source, destination, lines, width, planes, sourceStrides,
                             destinationStrides, order, lut8_);
}

// From 12 to 8 bits this gives 4096 entries built with range 256. The toe is switched off here,
// whereas ToneProvider takes it from its context.
std::optional<GammaLut> CreateGammaLut(int inBits, int outBits, double gamma) {
  // These limits also keep the later shifts by 16 minus the bit count from going negative.
  if (inBits < 1 || inBits > 16 || outBits < 1 || outBits > 16) {
    return std::nullopt;
  }
  GammaLut lut;
  lut.inBits = inBits;
  lut.outBits = outBits;
  try {
    lut.table.assign(std::size_t{1} << inBits, 0);
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
  BuildGammaTable(lut.table, 1 << outBits, gamma, false);
  return lut;
}

bool ApplyLutToLines16(const GammaLut& lut, std::span<const std::uint16_t> source,
                       std::span<std::uint16_t> destination, std::int32_t lines, std::int32_t width,
                       int planes, const SampleStrides& ss, const SampleStrides& ds,
                       bool swapRedGreen) {
  // The shifted sample serves as an unchecked index, so the table must have exactly the size that
  // inBits promises.
  if (lut.table.size() != (std::size_t{1} << lut.inBits) ||
      !StridesReach(source.size(), lines, width, planes, ss) ||
      !StridesReach(destination.size(), lines, width, planes, ds)) {
    return false;
  }
  // With 12 bits in and 8 out, sample 4660 becomes index 291, and an entry of 18 is written as 18
  // x 256 = 4608. The low bits stay zero, so the highest entry, 255, gives 65280 and not 65535.
  const int down = 16 - lut.inBits;
  const int up = 16 - lut.outBits;
  for (std::int32_t y = 0; y < lines; ++y) {
    for (int k = 0; k < planes; ++k) {
      // Planes 0 and 1 trade places and plane 2 stays; with another plane count the flag has no
      // effect.
      const int to = swapRedGreen && planes == 3 && k < 2 ? 1 - k : k;
      const std::uint16_t* in = source.data() + y * ss.line + k * ss.plane;
      std::uint16_t* out = destination.data() + y * ds.line + to * ds.plane;
      for (std::int32_t x = 0; x < width; ++x) {
        out[x * ds.pixel] = static_cast<std::uint16_t>(lut.table[in[x * ss.pixel] >> down] << up);
      }
    }
  }
  return true;
}

bool LookupLineToDouble(const GammaLut& lut, std::span<const std::uint16_t> source,
                        std::span<double> destination) {
  if (lut.table.size() != (std::size_t{1} << lut.inBits) || destination.size() < source.size()) {
    return false;
  }
  // Scales by the largest output code, so an 8-bit entry of 51 becomes 51 / 255 = 0.2 and a full
  // entry exactly 1.0.
  const double top = (1 << lut.outBits) - 1.0;
  for (std::size_t i = 0; i < source.size(); ++i) {
    destination[i] = lut.table[source[i] >> (16 - lut.inBits)] / top;
  }
  return true;
}

// The reverse direction of LookupLineToDouble, with interpolation because a double can fall
// between two entries. A destination longer than the source keeps its remaining samples.
bool LookupDoubleToLine16(const GammaLut& lut, std::span<const double> source,
                          std::span<std::uint16_t> destination) {
  if (lut.table.size() != (std::size_t{1} << lut.inBits) || destination.size() < source.size()) {
    return false;
  }
  const double last = static_cast<double>(lut.table.size() - 1);
  const double scale = 1 << (16 - lut.outBits);
  for (std::size_t i = 0; i < source.size(); ++i) {
    // NaN and both infinities are treated as 0 and get the first entry, so positive infinity does
    // not end up at the top.
    const double p = std::isfinite(source[i]) ? source[i] * last : 0.0;
    double v = 0.0;
    // Values of 1.0 and above take the last entry. This also protects the interpolation: below
    // last, k + 1 is still a valid index.
    if (p >= last) {
      v = lut.table.back() * scale;
    } else if (p > 0.0) {
      const auto k = static_cast<std::size_t>(p);
      const double f = p - static_cast<double>(k);
      // With 256 entries, 0.5 gives p = 127.5, halfway between entries 127 and 128. If these hold
      // 127 and 128 at 8 output bits, the result is 127.5 x 256 = 32640.
      v = (lut.table[k] * (1.0 - f) + lut.table[k + 1] * f) * scale;
    } else {
      v = lut.table[0] * scale;
    }
    // The clamp must come before the narrowing cast, which would otherwise wrap a value of 65536
    // to 0.
    destination[i] = static_cast<std::uint16_t>(std::clamp(AddHalfAndTruncate(v), 0, 65535));
  }
  return true;
}

}  // namespace vq
