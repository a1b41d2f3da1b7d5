#pragma once
// Geometry of frames turned about their centre on the preview: hit tests against a turned
// rectangle, the rotation handles, anchoring and fitting turned rectangles, the angle
// normalisation and turned bounding boxes. A point is turned by a about c as
// (cx + cos a (x - cx) - sin a (y - cy), cy + sin a (x - cx) + cos a (y - cy)), clockwise on
// the screen for a positive a.
#include <cstdint>

#include "core/short_rect.h"
#include "pipeline/frame_geometry.h"
#include "pipeline/orientation.h"
#include "pipeline/preview_coordinates.h"

namespace vq {

// The cursor that the rotation handles show.
inline constexpr std::int16_t kRotateFrameCursorId = 615;
// How near (in pixels, each axis) the cursor must come to a rotation handle.
inline constexpr std::int32_t kRotationHandleReach = 8;

enum class RotationHandle : int { None = 0, Top = 1, Right = 2, Bottom = 3, Left = 4 };

// The angle with its sign changed once per reversed axis of the preview.
[[nodiscard]] double DisplayAngle(double angle, const OrientationSwitches& preview);
// How a frame's rotation angle (counter-clockwise on the unmirrored preview) is drawn.
[[nodiscard]] double FrameDisplayAngle(float rotationAngle, const OrientationSwitches& preview);

// P turned by -a about C, rounded; P itself when a is 0.
[[nodiscard]] PixelPoint TurnPointBack(PixelPoint point, PixelPoint centre, float angle);
[[nodiscard]] PointD TurnPoint(double x, double y, double cx, double cy, double angle);
// The integer centre of R.
[[nodiscard]] PixelPoint RectCentre(const IntRect& rect);

// Edges included.
[[nodiscard]] bool PointInRotatedRect(const IntRect& rect, float angle, PixelPoint point);
[[nodiscard]] FrameHandle HitResizeHandle(const IntRect& rect, float angle, PixelPoint point,
                                          const HandleLocks& locks = {});
// The middle of an edge moved three pixels inwards, turned with the rectangle.
[[nodiscard]] PixelPoint RotationHandlePosition(const IntRect& rect, float angle,
                                                RotationHandle handle);
// kRotateFrameCursorId when the point is near a handle and the frame can be turned, else 0.
[[nodiscard]] std::int16_t HitRotationHandle(const IntRect& rect, float angle, PixelPoint point,
                                             bool frameTurnable);
// Whether a frame may be turned: neither line art nor carrying an infrared channel.
[[nodiscard]] bool FrameTurnable(const FrameSettings& frame);

// R moved, at its size, so that the corner (handle 1, 3, 5 or 7), turned by -a about R's
// centre, lies on P.
[[nodiscard]] IntRect AnchorRectAtPoint(const IntRect& rect, PixelPoint point, FrameHandle corner,
                                        double angle);
[[nodiscard]] RectD MoveRectCornerToPoint(const RectD& rect, double x, double y, FrameHandle corner,
                                          double angle);

// The greatest width of a rectangle of height h with its top-left corner at (x0, y0) and
// turned by a that stays left of xMax and between yMin and yMax.
[[nodiscard]] double MaxRotatedWidth(double x0, double y0, double height, double angle, double yMin,
                                     double xMax, double yMax);
// The greatest height of a rectangle of the given width in the same sense, with the axes'
// roles exchanged: it stays between xMin and xMax and above yMax.
[[nodiscard]] double MaxRotatedWidthMirrored(double x0, double y0, double width, double angle,
                                             double xMin, double yMax, double xMax);
// The largest width and height, not above the given ones, of a rectangle with its top-left
// corner at (a, b) and its edges turned by minus the angle that fits inside the bounds.
void FitRotatedSize(double a, double b, double* width, double* height, double angle,
                    const RectD& bounds);

// Brings the angle into -pi/4 .. pi/4; a quarter turn taken out exchanges the rectangle's
// width and height about its centre.
void NormaliseFrameAngle(RectD* rect, float* angle);

[[nodiscard]] ShortRect RotatedShortRectBounds(const ShortRect& rect, double angle);
// A rectangle that, turned by -a, stays inside the limit: R when it already does, else the
// largest one kept at one of R's turned corners (R again when no corner lies inside).
[[nodiscard]] ShortRect FitRotatedFrame(const PreviewSpace& space, const ShortRect& rect,
                                        double angle, const ShortRect& limit);

}  // namespace vq
