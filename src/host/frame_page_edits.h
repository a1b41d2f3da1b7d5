#pragma once
// Values typed into the Frame page, taken into the current frame: each is read in the
// page's unit, limited to the frame geometry and the source device, stored, and the values
// that depend on it are derived. The result says which fields to rewrite and whether the
// typed text had to be corrected; a correction is shown about two seconds later, so that
// the user's typing is not overwritten under the cursor.
#include <cstdint>
#include <functional>
#include <string_view>

#include "host/frame_page_fields.h"
#include "prefs/options_session.h"

namespace vq {

// Fields of the page, as bits of a set to rewrite.
enum class PageField : std::uint32_t {
  UnscaledWidth = 1u << 0,
  UnscaledHeight = 1u << 1,
  ScaleX = 1u << 2,
  ScaleY = 1u << 3,
  OutputWidth = 1u << 4,
  OutputHeight = 1u << 5,
  QFactor = 1u << 6,
  Screen = 1u << 7,
  Resolution = 1u << 8,
  FileSize = 1u << 9,
  Name = 1u << 10,
};
using PageFieldSet = std::uint32_t;
[[nodiscard]] constexpr PageFieldSet operator|(PageField a, PageField b) {
  return static_cast<PageFieldSet>(a) | static_cast<PageFieldSet>(b);
}
[[nodiscard]] constexpr PageFieldSet operator|(PageFieldSet a, PageField b) {
  return a | static_cast<PageFieldSet>(b);
}
[[nodiscard]] constexpr bool Contains(PageFieldSet set, PageField field) {
  return (set & static_cast<PageFieldSet>(field)) != 0;
}
[[nodiscard]] PageField UnscaledField(FrameAxis axis);
[[nodiscard]] PageField ScaleField(FrameAxis axis);
[[nodiscard]] PageField OutputField(FrameAxis axis);

struct EditResult {
  bool needsCorrection = false;  // the stored value differs from the typed text
  bool showUntitled = false;     // the name field shows "untitled frame" now
  PageFieldSet rewrite = 0;
};

// The smallest unscaled side, inches.
inline constexpr double kSmallestFrameSide = 0.1;
inline constexpr double kLargestQFactor = 2.5;
// Both frame texts are cut to this many characters.
inline constexpr std::size_t kFrameNameLength = 47;

// `outputText` is what the output field of the same axis shows; it keeps the output size
// when that is fixed.
[[nodiscard]] EditResult ApplyUnscaledSizeField(FrameSettings* frame,
                                                const FramePageContext& context, FrameAxis axis,
                                                std::string_view text, std::string_view outputText);
[[nodiscard]] EditResult ApplyScaleField(FrameSettings* frame, const FramePageContext& context,
                                         FrameAxis axis, std::string_view text);
[[nodiscard]] EditResult ApplyOutputSizeField(FrameSettings* frame, const FramePageContext& context,
                                              FrameAxis axis, std::string_view text);
// The output size of the frame's area (the bounding box of the turned frame) rather than of
// its own sides, as the Output Size dialog shows and edits it; the scale rules are the same.
[[nodiscard]] double ShownAreaOutputSize(const FrameSettings& frame,
                                         const FramePageContext& context, FrameAxis axis);
[[nodiscard]] EditResult ApplyAreaOutputField(FrameSettings* frame, const FramePageContext& context,
                                              FrameAxis axis, std::string_view text);
[[nodiscard]] EditResult ApplyQFactorField(FrameSettings* frame, const FramePageContext& context,
                                           std::string_view text);
[[nodiscard]] EditResult ApplyResolutionField(FrameSettings* frame, const FramePageContext& context,
                                              std::string_view text);
[[nodiscard]] EditResult ApplyScreenRulingField(FrameSettings* frame,
                                                const FramePageContext& context,
                                                std::string_view text);
// `nameTaken` tells whether another frame already carries the name.
[[nodiscard]] EditResult ApplyFrameNameField(
    FrameSettings* frame, std::string_view text,
    const std::function<bool(std::string_view)>& nameTaken);

// Brings both scales into the device range, keeping their ratio; with the native-resolution
// flag both follow the resolution (`resolution` 0: the source's). The set of scale fields
// that changed is returned.
PageFieldSet LimitScaleToDevice(FrameSettings* frame, const ScanDevice& device, double resolution);

// Which field a Frame-page control edits: rows follow the preview orientation.
enum class FramePageFieldKind { None, Unscaled, Scale, Output, QFactor, Screen, Resolution, Name };
struct FramePageControl {
  FramePageFieldKind kind = FramePageFieldKind::None;
  FrameAxis axis = FrameAxis::Horizontal;
};
[[nodiscard]] FramePageControl FramePageControlFor(int controlId, bool swapAxes);
// The control that shows a field, the inverse of the above.
[[nodiscard]] int FramePageControlId(PageField field, bool swapAxes);

}  // namespace vq
