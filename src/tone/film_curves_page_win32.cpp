// The film palette's curve page: the film's curves at its exposure, and the editing of a
// working copy of the film (points moved, added and removed, smoothing, reverting) that is
// saved as the user's own film. While the page holds the copy, the preview is converted
// through it.
#include <windows.h>
#include <windowsx.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "core/module_instance.h"
#include "core/resource_ids.h"
#include "core/win32_callbacks.h"
#include "core/win32_handles.h"
#include "tone/curve_points.h"
#include "tone/film_curve_editing.h"
#include "tone/negative_pages.h"
#include "tone/resource_ids.h"
#include "ui/accelerator_ids.h"
#include "ui/alerts.h"
#include "ui/dialog_items.h"
#include "ui/message_ids.h"
#include "ui/tooltips.h"

namespace vq {
namespace {

// Counts the two end points as well; InsertPoint refuses to go beyond it.
constexpr int kMaxPoints = 22;
// RemovePoint asks for one point more than this, so a removal leaves both ends and at least one
// interior point.
constexpr int kMinPoints = 3;
constexpr int kDot = 5;
// Indexed by the number of a FilmChannel, with the master first and then red, green and blue.
constexpr COLORREF kChannelColours[4] = {RGB(0, 0, 0), RGB(220, 0, 0), RGB(0, 170, 0),
                                         RGB(0, 0, 230)};
// Keeps the order of FilmChannel, because Command turns a button's position in this array into the
// channel.
constexpr int kChannelButtons[4] = {IDC_FILM_CURVES_ALL, IDC_FILM_CURVES_RED, IDC_FILM_CURVES_GREEN,
                                    IDC_FILM_CURVES_BLUE};

// Gives null until WM_INITDIALOG has stored the pointer. ToggleCurveMeasureDisplay uses it on the
// palette window too, so that window has to keep the same pointer in the same slot.
NegativePaletteState* StateOf(HWND page) {
  return reinterpret_cast<NegativePaletteState*>(GetWindowLongPtrA(page, DWLP_USER));
}

FilmCurves* Curves(const NegativePaletteState& s) {
  return s.host.curves ? s.host.curves() : nullptr;
}

// The graph inside item 1332 in page coordinates.
RECT GraphRect(HWND page) {
  RECT r = ItemRectInParent(page, IDC_FILM_CURVES_CURVE);
  r.left += 3;
  r.top += 3;
  r.right -= 4;
  r.bottom -= 4;
  return r;
}

// The rectangle the curves are drawn into: the graph, zoomed and panned.
RECT ZoomedRect(CurvesPageState& c) {
  const RECT g = GraphRect(c.window);
  const FilmGraphRect graph{g.left, g.top, g.right, g.bottom};
  // A graph that moved or changed size drops the zoom and pan. The first call takes this path as
  // well, because a new view starts with an empty graph. Painting and mouse handling fetch the
  // rectangle here, so they agree on where the points are.
  if (c.view.graph.left != graph.left || c.view.graph.top != graph.top ||
      c.view.graph.right != graph.right || c.view.graph.bottom != graph.bottom) {
    c.view = UnzoomedFilmGraph(graph);
  }
  return {c.view.zoomed.left, c.view.zoomed.top, c.view.zoomed.right, c.view.zoomed.bottom};
}

// The chain converts through the working copy while the page holds one.
void ShareWorkingCopy(NegativePaletteState& s) {
  // SetWorkingCopy takes the profile by value, so this has to be called again after each change to
  // the working copy or its exposure. An empty working copy is passed on as well and ends the
  // sharing.
  if (FilmCurves* const curves = Curves(s))
    curves->SetWorkingCopy(s.curves.working, s.curves.exposure);
}

void Redraw(NegativePaletteState& s) {
  // The background needs no erasing because PaintGraph copies a finished picture over the whole
  // item.
  InvalidateRect(GetDlgItem(s.curves.window, IDC_FILM_CURVES_CURVE), nullptr, FALSE);
}

// Compares contents instead of keeping a flag, so undoing back to the starting curves disables the
// save buttons again.
bool Changed(const CurvesPageState& c) { return c.editing && c.working != c.editStart; }

bool ButtonEnabled(const CurvesPageState& c, int id) {
  switch (id) {
    case IDC_FILM_CURVES_EDIT:
      return c.working.has_value();
    case IDC_FILM_CURVES_SMOOTH:
    case IDC_FILM_CURVES_ALL:
    case IDC_FILM_CURVES_RED:
    case IDC_FILM_CURVES_GREEN:
    case IDC_FILM_CURVES_BLUE:
      return c.editing;
    case IDC_FILM_CURVES_REVERT:
    case IDC_FILM_CURVES_SAVE_NEW:
      return Changed(c);
    case IDC_FILM_CURVES_SAVE:
      // A built-in film can be saved only as a new one.
      return Changed(c) && !IsProtectedFilmId(c.filmId);
    default:
      return false;
  }
}

// The point's place in the graph for the channel (the master at the mean of the three).
POINT ScreenPoint(const FilmCurve& curve, int index, FilmChannel channel, const RECT& r) {
  double x = 0, y = 0;
  const int first = channel == FilmChannel::Master ? 0 : int(channel) - 1;
  const int last = channel == FilmChannel::Master ? 2 : first;
  for (int c = first; c <= last; ++c) {
    const FilmPointFraction f = PointFraction(curve, index, c);
    x += f.x;
    // Heights are drawn as square roots, so a fraction of 0.25 appears at half height. The master
    // takes the mean of the roots: 0.04, 0.16 and 0.36 give 0.2, 0.4 and 0.6, hence 0.4.
    y += std::sqrt(std::max(0.0, f.y));
  }
  x /= (last - first + 1);
  y /= (last - first + 1);
  return {r.left + static_cast<LONG>(std::lround((r.right - r.left) * x)),
          r.bottom - static_cast<LONG>(std::lround((r.bottom - r.top) * y))};
}

// The sample's colour channels: a line from its place on the film's input up to the value
// it is converted to, on the display gamma of 2.
void PaintSampleLines(const CurvesPageState& c, HDC dc, const RECT& r) {
  if (!c.sampleShown || !c.sampleNow) return;
  for (int channel = 0; channel < kFilmColourChannels; ++channel) {
    const auto at = std::size_t(channel);
    const int x =
        r.left + static_cast<int>(std::lround((r.right - r.left) * c.sampleNow->place[at]));
    const int y =
        r.bottom - static_cast<int>(std::lround(
                       (r.bottom - r.top) * std::sqrt(std::max(0.0, c.sampleNow->converted[at]))));
    const GdiObject<HPEN> line(CreatePen(PS_SOLID, 1, kChannelColours[channel + 1]));
    const UniqueSelection pen = SelectInto(dc, line.Get());
    MoveToEx(dc, x, r.bottom, nullptr);
    LineTo(dc, x, y);
  }
}

void PaintGraph(NegativePaletteState& s, const DRAWITEMSTRUCT& draw) {
  const RECT item = draw.rcItem;
  const int width = item.right - item.left;
  const int height = item.bottom - item.top;
  // The picture is built off screen and copied in one step to avoid flicker. The order of these
  // declarations matters: they are destroyed in reverse, so the selection ends before the bitmap
  // goes, and the bitmap goes before the device context.
  const UniqueCreatedDc dc(CreateCompatibleDC(draw.hDC));
  const GdiObject<HBITMAP> bitmap(CreateCompatibleBitmap(draw.hDC, width, height));
  const UniqueSelection selectedBitmap = SelectInto(dc.Get(), bitmap.Get());
  const RECT all{0, 0, width, height};
  FillRect(dc.Get(), &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  const RECT page = GraphRect(s.curves.window);
  const RECT zoomed = ZoomedRect(s.curves);
  const RECT inItem = ItemRectInParent(s.curves.window, IDC_FILM_CURVES_CURVE);
  // The bitmap starts at the item's corner, so page coordinates are shifted by the item's
  // position.
  const RECT r{zoomed.left - inItem.left, zoomed.top - inItem.top, zoomed.right - inItem.left,
               zoomed.bottom - inItem.top};
  // Drawing stays inside the graph however far it is zoomed.
  IntersectClipRect(dc.Get(), page.left - inItem.left, page.top - inItem.top,
                    page.right - inItem.left + 1, page.bottom - inItem.top + 1);
  {
    const GdiObject<HPEN> grid(CreatePen(PS_SOLID, 1, RGB(221, 221, 221)));
    const UniqueSelection pen = SelectInto(dc.Get(), grid.Get());
    for (int i = 0; i <= 10; ++i) {
      const int x = r.left + (r.right - r.left) * i / 10;
      const int y = r.top + (r.bottom - r.top) * i / 10;
      MoveToEx(dc.Get(), x, r.top, nullptr);
      LineTo(dc.Get(), x, r.bottom + 1);
      MoveToEx(dc.Get(), r.left, y, nullptr);
      LineTo(dc.Get(), r.right + 1, y);
    }
  }
  FilmCurves* const curves = Curves(s);
  const int w = r.right - r.left;
  const int h = r.bottom - r.top;
  if (curves != nullptr && s.curves.working && w > 0 && h > 0) {
    // One height per pixel column, with both edges included.
    std::vector<std::uint16_t> heights(std::size_t(w) + 1);
    const int selected = static_cast<int>(s.curves.channel);
    // With red (1) selected the steps draw channels 0, 2 and 3 and then 1.
    for (int step = 0; step < 4; ++step) {
      // The selected channel last, over the others.
      const int channel = step == 3 ? selected : (step >= selected ? step + 1 : step);
      // BuildFilmCurves leaves the table alone when it has no profile, so without this the heights
      // of the previous channel would be drawn again.
      std::fill(heights.begin(), heights.end(), std::uint16_t{0});
      // With a null frame only the working copy can supply the profile. The range maps columns 0
      // to w onto heights 0 to h, and gamma 2 matches the square root in ScreenPoint, so that the
      // dots lie on the line.
      curves->BuildFilmCurves(heights, {0, double(w), 0, double(h)}, FilmChannel(channel), nullptr,
                              2);
      const GdiObject<HPEN> line(CreatePen(PS_SOLID, 1, kChannelColours[channel]));
      const UniqueSelection pen = SelectInto(dc.Get(), line.Get());
      MoveToEx(dc.Get(), r.left, r.bottom - heights[0], nullptr);
      for (int x = 1; x <= w; ++x) LineTo(dc.Get(), r.left + x, r.bottom - heights[std::size_t(x)]);
    }
    const FilmCurve* const curve = WorkingCurve(*s.curves.working, s.curves.exposure);
    if (s.curves.editing && curve != nullptr) {
      const GdiObject<HBRUSH> dot(CreateSolidBrush(kChannelColours[selected]));
      // The end points get no dot because they cannot be dragged.
      for (int i = 1; i + 1 < int(curve->points.size()); ++i) {
        const POINT p = ScreenPoint(*curve, i, s.curves.channel, r);
        // FillRect leaves out the right and bottom edges, so the mark runs from 2 pixels before
        // the point to 2 after it.
        const RECT mark{p.x - kDot / 2, p.y - kDot / 2, p.x + kDot / 2 + 1, p.y + kDot / 2 + 1};
        FillRect(dc.Get(), &mark, dot.Get());
      }
    }
    PaintSampleLines(s.curves, dc.Get(), r);
  }
  // The frame lies on the item's border, outside the graph, and would be cut off by the clip
  // region.
  SelectClipRgn(dc.Get(), nullptr);
  FrameRect(dc.Get(), &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  BitBlt(draw.hDC, item.left, item.top, width, height, dc.Get(), 0, 0, SRCCOPY);
}

void ShowSample(NegativePaletteState& s);

void Refresh(NegativePaletteState& s) {
  const HWND page = s.curves.window;
  if (page == nullptr) return;
  for (int id : {IDC_FILM_CURVES_EDIT, IDC_FILM_CURVES_SMOOTH, IDC_FILM_CURVES_REVERT,
                 IDC_FILM_CURVES_SAVE, IDC_FILM_CURVES_SAVE_NEW, IDC_FILM_CURVES_ALL,
                 IDC_FILM_CURVES_RED, IDC_FILM_CURVES_GREEN, IDC_FILM_CURVES_BLUE}) {
    EnableItem(page, id, ButtonEnabled(s.curves, id));
  }
  CheckDlgButton(page, IDC_FILM_CURVES_EDIT, s.curves.editing ? BST_CHECKED : BST_UNCHECKED);
  // During a drag the field holds the colour the user is asking for, and ShowSample would replace
  // it with the measured one.
  if (s.curves.sampleShown && s.curves.sampleDrag < 0) ShowSample(s);
  for (int c = 0; c < 4; ++c) {
    // Keeps the selected channel's button looking pressed while editing.
    SendDlgItemMessageA(page, kChannelButtons[c], BM_SETSTATE,
                        s.curves.editing && int(s.curves.channel) == c ? TRUE : FALSE, 0);
  }
  Redraw(s);
}

// There is one level of undo, so this is called once per user action, before the working copy
// changes.
void Snapshot(CurvesPageState& c) { c.undo = c.working; }

// --- the sample to match -----------------------------------------------------------------

constexpr int kSampleItems[] = {IDC_FILM_CURVES_SAMPLE, IDC_FILM_CURVES_SAMPLE_BAR,
                                IDC_FILM_CURVES_UP, IDC_FILM_CURVES_DOWN};
constexpr int kMatchRounds = 10;

void MeasureSample(NegativePaletteState& s) {
  CurvesPageState& c = s.curves;
  c.sampleNow = s.host.filmSample ? s.host.filmSample(c.sampleX, c.sampleY) : std::nullopt;
}

// The field shows the sample's colour as the film converts it now.
void ShowSample(NegativePaletteState& s) {
  CurvesPageState& c = s.curves;
  // Runs for a hidden sample too, as this is also how HideSample takes the items off the page.
  for (int item : kSampleItems)
    ShowWindow(GetDlgItem(c.window, item), c.sampleShown ? SW_SHOW : SW_HIDE);
  if (!c.sampleShown) return;
  MeasureSample(s);
  if (c.sampleNow) {
    const auto& v = c.sampleNow->converted;
    c.sample.SetColour(v[0], v[1], v[2]);
    c.sample.Refresh(true);
  }
}

void HideSample(NegativePaletteState& s) {
  s.curves.sampleShown = false;
  s.curves.sampleDrag = -1;
  ShowSample(s);
}

// Ten rounds of bending the film toward the field's colour: each measures the sample as now
// converted and moves its curves near the exposure through one point per colour channel.
void MatchSample(NegativePaletteState& s) {
  CurvesPageState& c = s.curves;
  if (!c.working) return;
  std::array<double, 3> target{};
  // The wanted colour is read once and stays the goal for the rounds below, while the measured
  // colour moves toward it.
  c.sample.GetColour(&target[0], &target[1], &target[2]);
  FilmCorrectionTables tables;
  for (int round = 0; round < kMatchRounds; ++round) {
    MeasureSample(s);
    if (!c.sampleNow) return;
    for (int channel = 0; channel < kFilmColourChannels; ++channel) {
      auto& table = tables[std::size_t(channel)];
      table.resize(65536);
      // Each round starts again from the identity, because the profile already contains the
      // corrections of earlier rounds.
      for (std::size_t i = 0; i < table.size(); ++i) table[i] = static_cast<std::uint16_t>(i);
      CurvePointSet set(1);
      CurvePoint point;
      // Points and `how` number the colour channels from 1, while the sample and the tables count
      // from 0.
      point.source[channel + 1] = c.sampleNow->converted[std::size_t(channel)];
      point.target[channel + 1] = target[std::size_t(channel)];
      CurveApplication how;
      how.lo = 0;
      how.hi = 65535;
      how.outputMaximum = 65535;
      how.channel = channel + 1;
      // If the point is refused the table stays the identity, and the bend leaves this channel
      // where it is.
      if (set.AddPoint(point)) (void)set.ApplyToCurve(std::span<std::uint16_t>(table), 65536, how);
    }
    BendFilmCurves(*c.working, c.exposure, tables);
    // Has to happen inside the loop: the next measurement converts through the shared copy and
    // would otherwise not see this round's bend.
    ShareWorkingCopy(s);
  }
  // The last bend came after the last measurement, so the lines in the graph need a fresh one.
  MeasureSample(s);
}

bool PressSample(NegativePaletteState& s, POINT at) {
  CurvesPageState& c = s.curves;
  if (!c.sampleShown || !c.editing || !c.working) return false;
  constexpr int kPressable[] = {IDC_FILM_CURVES_SAMPLE, IDC_FILM_CURVES_SAMPLE_BAR};
  const int item = PageItemAt(c.window, kPressable, at);
  if (item < 0) return false;
  // Taken at the press and not while dragging, so one undo takes back the whole drag.
  Snapshot(c);
  // Remembers whether the field or the bar was pressed, so the drag stays with that item when the
  // pointer leaves it. A value of 0 or more also sends mouse moves to DragSample.
  c.sampleDrag = item;
  SetCapture(c.window);
  return true;
}

void DragSample(NegativePaletteState& s, POINT at) {
  CurvesPageState& c = s.curves;
  TrackColourField(c.sample, c.window, IDC_FILM_CURVES_SAMPLE, c.sampleDrag, at);
  MatchSample(s);
  Redraw(s);
  c.renderPending = true;
  // Setting the same timer again restarts it, so the preview is converted once the pointer rests,
  // or at the release if that comes first.
  SetTimer(c.window, kSettleTimer, kSettleMs, nullptr);
}

void LoadStored(NegativePaletteState& s) {
  FilmCurves* const curves = Curves(s);
  if (curves == nullptr) return;
  // The slot is emptied when nothing can be loaded, and sharing it afterwards then withdraws the
  // old copy.
  curves->LoadFilmProfile(s.curves.working, s.curves.filmId);
  ShareWorkingCopy(s);
}

// Also runs after a successful save. The film id is already the saved one by then, so the reload
// brings back what was written.
void EndEditing(NegativePaletteState& s) {
  CurvesPageState& c = s.curves;
  c.editing = false;
  c.undo.reset();
  c.editStart.reset();
  HideSample(s);
  LoadStored(s);  // what was not saved is lost
  s.Changed(false);
}

// --- mouse ---------------------------------------------------------------------------------

int PointAt(const NegativePaletteState& s, POINT at, const RECT& r) {
  if (!s.curves.working) return -1;
  // WorkingCurve takes a profile it may change, hence the cast; the curve is only read here.
  const FilmCurve* const curve =
      WorkingCurve(const_cast<FilmProfile&>(*s.curves.working), s.curves.exposure);
  if (curve == nullptr) return -1;
  for (int i = 1; i + 1 < int(curve->points.size()); ++i) {
    const POINT p = ScreenPoint(*curve, i, s.curves.channel, r);
    // The target reaches one pixel past the dot on the right and below. Where dots overlap, the
    // point with the lower index is taken.
    if (at.x >= p.x - 2 && at.x <= p.x + 3 && at.y >= p.y - 2 && at.y <= p.y + 3) return i;
  }
  return -1;
}

// Adds a point on the selected channel's curve at the click to every curve; its index.
int InsertPoint(NegativePaletteState& s, POINT at, const RECT& r) {
  FilmProfile& profile = *s.curves.working;
  FilmCurve* const curve = WorkingCurve(profile, s.curves.exposure);
  if (curve == nullptr || curve->points.size() >= std::size_t(kMaxPoints)) return -1;
  const double fx = double(at.x - r.left) / std::max<LONG>(1, r.right - r.left);
  // Becomes the left end of the segment under the click. The bound in the loop keeps point a + 1
  // on the curve, so a click beyond the last interior point lands in the last segment.
  int a = 0;
  const auto fractionX = [&](int i) {
    return double(ScreenPoint(*curve, i, s.curves.channel, r).x - r.left) /
           std::max<LONG>(1, r.right - r.left);
  };
  while (a + 2 < int(curve->points.size()) && fractionX(a + 1) <= fx) ++a;
  const POINT pa = ScreenPoint(*curve, a, s.curves.channel, r);
  const POINT pb = ScreenPoint(*curve, a + 1, s.curves.channel, r);
  // The click's place within the segment, across and in height separately, as other channels and
  // curves have their points elsewhere. A segment with no width or no height counts as 0.
  const double b = pb.x == pa.x ? 0 : std::clamp(double(at.x - pa.x) / (pb.x - pa.x), 0.0, 1.0);
  const double cy = pb.y == pa.y ? 0 : std::clamp(double(at.y - pa.y) / (pb.y - pa.y), 0.0, 1.0);
  FilmProfile next;
  for (FilmCurve& each : profile.curves) {
    std::array<double, kFilmColourChannels> xs{}, ys{};
    for (int c = 0; c < kFilmColourChannels; ++c) {
      const FilmPointFraction fa = PointFraction(each, std::min(a, int(each.points.size()) - 1), c);
      const FilmPointFraction fb =
          PointFraction(each, std::min(a + 1, int(each.points.size()) - 1), c);
      xs[std::size_t(c)] = (1 - b) * fa.x + b * fb.x;
      // Interpolates the drawn heights and squares the result back: fractions 0.04 and 0.36 at cy
      // = 0.5 give 0.2 and 0.6, then 0.4, and 0.16 is stored.
      const double y =
          (1 - cy) * std::sqrt(std::max(0.0, fa.y)) + cy * std::sqrt(std::max(0.0, fb.y));
      ys[std::size_t(c)] = y * y;
    }
    auto added = AddFilmCurvePoint(each, xs, ys);
    // A curve that cannot take the point goes over unchanged, so the number and order of the
    // curves stay.
    next.curves.push_back(added ? *added : each);
  }
  // `curve` points into the profile that is replaced here and must not be used after this.
  profile = std::move(next);
  return a + 1;
}

void RemovePoint(NegativePaletteState& s, int index) {
  FilmProfile& profile = *s.curves.working;
  const FilmCurve* const curve = WorkingCurve(profile, s.curves.exposure);
  if (curve == nullptr || curve->points.size() < std::size_t(kMinPoints + 1)) return;
  // The point goes from each curve at the same index, as InsertPoint adds it to each, not just to
  // the curve on show.
  for (FilmCurve& each : profile.curves) {
    if (auto removed = RemoveFilmCurvePoint(each, index)) each = *removed;
  }
}

// Whether the point lies on the selected channel's drawn curve.
bool OnCurve(NegativePaletteState& s, POINT at, const RECT& r) {
  FilmCurves* const curves = Curves(s);
  const int w = r.right - r.left;
  const int h = r.bottom - r.top;
  if (curves == nullptr || w <= 0 || h <= 0 || at.x < r.left || at.x > r.right) return false;
  std::vector<std::uint16_t> heights(std::size_t(w) + 1);
  // Asks for the same table as PaintGraph, so the test follows the line as it is drawn.
  curves->BuildFilmCurves(heights, {0, double(w), 0, double(h)}, s.curves.channel, nullptr, 2);
  const int y = r.bottom - heights[std::size_t(at.x - r.left)];
  return at.y - y >= -2 && at.y - y <= 3;
}

void Press(NegativePaletteState& s, POINT at) {
  CurvesPageState& c = s.curves;
  // A press has to fall inside the visible graph, but points are located in the zoomed rectangle,
  // which can reach beyond it.
  const RECT graph = GraphRect(c.window);
  if (!PtInRect(&graph, at) || !c.working) return;
  const RECT r = ZoomedRect(c);
  const bool alt = GetKeyState(VK_MENU) < 0;
  const bool shift = GetKeyState(VK_SHIFT) < 0;
  // Outside editing no point is ever hit, so a click can only pan or zoom.
  int index = c.editing ? PointAt(s, at, r) : -1;
  if (index > 0 && alt && shift) {
    Snapshot(c);
    RemovePoint(s, index);
    ShareWorkingCopy(s);
    s.Changed(false);
    Refresh(s);
    return;
  }
  // Alt on the curve adds a point and then goes on below, so the new point can be dragged with the
  // same press.
  if (index < 0 && alt && c.editing && OnCurve(s, at, r)) {
    Snapshot(c);
    index = InsertPoint(s, at, r);
    ShareWorkingCopy(s);
  }
  // At zoom 1 there is nothing to pan, so Shift then zooms like a plain click.
  if (index < 0 && shift && c.view.zoom > 1) {
    c.panning = true;
    c.press = at;
    SetCapture(c.window);
    return;
  }
  if (index < 0) {
    // Zoom in around the click, or out with Alt.
    if (ZoomFilmGraph(c.view, at.x, at.y, !alt)) Redraw(s);
    return;
  }
  if (index == 0) return;
  // An inserted point had its snapshot taken before the insertion. Another one here would make
  // undo stop at the curve with the point already in it.
  if (!alt) Snapshot(c);
  // Moves are worked out from this copy, so the path of the mouse in between has no effect on the
  // result.
  c.dragStart = *WorkingCurve(*c.working, c.exposure);
  c.dragIndex = index;
  c.press = at;
  // Holding Ctrl at the press moves the point alone. The choice holds for the whole drag.
  c.proportional = GetKeyState(VK_CONTROL) >= 0;
  SetCapture(c.window);
  Refresh(s);
}

void Move(NegativePaletteState& s, POINT at) {
  CurvesPageState& c = s.curves;
  if (c.panning) {
    PanFilmGraph(c.view, at.x - c.press.x, at.y - c.press.y);
    // Panning works in steps from the last position, unlike a point drag, which keeps its press
    // position.
    c.press = at;
    Redraw(s);
    return;
  }
  if (!c.dragStart || !c.working) return;
  FilmCurve* const curve = WorkingCurve(*c.working, c.exposure);
  if (curve == nullptr) return;
  const RECT r = ZoomedRect(c);
  double x0 = 0, y0 = 0;
  const int first = c.channel == FilmChannel::Master ? 0 : int(c.channel) - 1;
  const int last = c.channel == FilmChannel::Master ? 2 : first;
  for (int k = first; k <= last; ++k) {
    x0 += PointFraction(*c.dragStart, c.dragIndex, k).x;
    y0 += PointFraction(*c.dragStart, c.dragIndex, k).y;
  }
  x0 /= (last - first + 1);
  y0 /= (last - first + 1);
  // Uses the distance from the press and not the pointer's own position, so a point grabbed
  // slightly off centre does not jump.
  const double x = x0 + double(at.x - c.press.x) / std::max<LONG>(1, r.right - r.left);
  // Vertical movement is added to the drawn height: y0 = 0.25 is drawn at 0.5, and 20 pixels up in
  // a rectangle 200 high gives 0.6, which is passed on squared as 0.36.
  const double root =
      std::sqrt(std::max(0.0, y0)) + double(c.press.y - at.y) / std::max<LONG>(1, r.bottom - r.top);
  const double y = std::clamp(root, 0.0, 1.0);
  const FilmCurve before = *curve;
  DragFilmPoint(*c.dragStart, *curve, c.dragIndex, c.channel, x, y * y, c.proportional);
  // Without a change, for instance at a limit, no conversion of the preview is started.
  if (*curve == before) return;
  ShareWorkingCopy(s);
  Redraw(s);
  c.renderPending = true;
  SetTimer(c.window, kSettleTimer, kSettleMs, nullptr);
}

// Called for a button release and for lost capture. ReleaseCapture itself sends WM_CAPTURECHANGED,
// which enters here again, so the drag state is cleared before that call and the inner one returns
// early.
void Release(NegativePaletteState& s) {
  CurvesPageState& c = s.curves;
  if (c.panning) {
    c.panning = false;
    ReleaseCapture();
    return;
  }
  if (!c.dragStart && c.sampleDrag < 0) return;
  c.dragStart.reset();
  c.sampleDrag = -1;
  ReleaseCapture();
  KillTimer(c.window, kSettleTimer);
  // Does at once what the stopped timer would have done. If the timer already ran, the flag is
  // clear and the preview is not converted twice.
  if (c.renderPending) {
    c.renderPending = false;
    s.Changed(false);
  }
  Refresh(s);
}

// --- saving --------------------------------------------------------------------------------

// The id the working copy is saved under (0: nothing to save); asks for a name for a new film.
std::int32_t SaveTarget(NegativePaletteState& s, bool overwrite, std::string* name) {
  const ResourceFile store =
      s.host.sets && s.host.sets() ? s.host.sets()->ActiveFilmProfileStore() : ResourceFile{};
  char current[kRecordNameFieldBytes] = {};
  const bool named = GetRecordName(store, kFilmProfileRecordType, s.curves.filmId, current);
  // If the current film has no name in the store, overwriting is not possible and the name is
  // asked for as with a new film.
  if (overwrite && named) {
    if (IsProtectedFilmId(s.curves.filmId)) {
      (void)ShowAlert(ModuleInstance(), IDS_WARNING_CAPTION, IDS_PROTECTED_FILM, false,
                      s.curves.window);
      return 0;
    }
    *name = current;
    return s.curves.filmId;
  }
  char typed[256] = {};
  std::snprintf(typed, sizeof typed, "%s", named ? current : "untitled");
  if (!PromptForName(typed, s.curves.window, IDS_FILM_NAME_PROMPT)) return 0;
  *name = typed;
  std::int32_t existing = 0;
  // A name that is taken leads to that film's id, so a confirmed save replaces it instead of
  // adding a second film of the same name.
  if (FindRecordByName(store, kFilmProfileRecordType, typed, &existing)) {
    if (ShowAlert(ModuleInstance(), IDS_WARNING_CAPTION, IDS_NAME_TAKEN_REPLACE, true,
                  s.curves.window) != IDYES) {
      return 0;
    }
    if (IsProtectedFilmId(existing)) {
      (void)ShowAlert(ModuleInstance(), IDS_WARNING_CAPTION, IDS_PROTECTED_FILM, false,
                      s.curves.window);
      return 0;
    }
    return existing;
  }
  return -1;  // a new film
}

void Save(NegativePaletteState& s, bool overwrite) {
  CurvesPageState& c = s.curves;
  // With nothing changed, saving just ends the edit.
  if (!Changed(c)) {
    EndEditing(s);
    return;
  }
  std::string name;
  const std::int32_t target = SaveTarget(s, overwrite, &name);
  // The user declined or the film is protected; the edit stays open with its changes.
  if (target == 0) return;
  const ResourceFile store = s.host.sets()->ActiveFilmProfileStore();
  // SaveTarget's -1 for a new film becomes 0, which WriteUserFilm takes as the request to pick an
  // id.
  const std::int32_t id = WriteUserFilm(store, *c.working, name, target < 0 ? 0 : target);
  if (id == 0) {
    MessageBeep(0);
    return;
  }
  // Must be set before EndEditing, which reloads the film by this id. The frame and the defaults
  // are switched to it as well, where they exist.
  c.filmId = static_cast<std::int16_t>(id);
  s.pendingFilmId = static_cast<std::int16_t>(id);
  if (FrameSettings* const frame = s.Frame()) frame->filmProfile = c.filmId;
  if (FrameSettings* const defaults = s.Defaults()) defaults->filmProfile = c.filmId;
  EndEditing(s);
}

void Command(NegativePaletteState& s, WORD id) {
  CurvesPageState& c = s.curves;
  switch (id) {
    case IDC_FILM_CURVES_EDIT:
      if (c.editing) {
        EndEditing(s);
      } else if (c.working) {
        c.editing = true;
        // The reference for Changed, which decides whether there is something to save.
        c.editStart = c.working;
        c.undo.reset();
      }
      break;
    case IDC_FILM_CURVES_ALL:
    case IDC_FILM_CURVES_RED:
    case IDC_FILM_CURVES_GREEN:
    case IDC_FILM_CURVES_BLUE:
      if (c.editing) {
        c.channel = static_cast<FilmChannel>(
            std::find(std::begin(kChannelButtons), std::end(kChannelButtons), id) -
            std::begin(kChannelButtons));
      }
      break;
    case IDC_FILM_CURVES_SMOOTH:
      if (c.editing && c.working) {
        Snapshot(c);
        // Smooths only the curve at the current exposure, unlike adding or removing a point. A
        // curve that does not qualify is left alone and the preview is not converted again.
        if (FilmCurve* const curve = WorkingCurve(*c.working, c.exposure);
            curve && SmoothFilmCurve(*curve)) {
          ShareWorkingCopy(s);
          s.Changed(false);
        }
      }
      break;
    case IDC_FILM_CURVES_REVERT:
      if (c.editing) {
        // Makes reverting undoable, since the edited copy is kept before the stored film replaces
        // it.
        Snapshot(c);
        LoadStored(s);
        s.Changed(false);
      }
      break;
    case IDC_FILM_CURVES_SAVE:
    case IDC_FILM_CURVES_SAVE_NEW:
      if (c.editing) Save(s, id == IDC_FILM_CURVES_SAVE);
      break;
    case IDM_ACCEL_UNDO:
      UndoCurveEdit(s);
      // UndoCurveEdit refreshes the page itself when it has done something.
      return;
    case IDC_FILM_CURVES_UP:
      // The field's view centres on the sample's reference colour, then zooms in; the colour
      // wanted stays.
      if (c.sampleShown) {
        MeasureSample(s);
        if (c.sampleNow) {
          const auto& r = c.sampleNow->reference;
          c.sample.CentreOn(r[0], r[1], r[2]);
        }
        c.sample.ZoomIn();
        c.sample.Refresh(true);
      }
      // Leaves without Refresh, which would call ShowSample and put the measured colour in place
      // of the wanted one.
      return;
    case IDC_FILM_CURVES_DOWN:
      if (c.sampleShown) {
        c.sample.ZoomOut();
        c.sample.Refresh(true);
      }
      return;
    default:
      return;
  }
  Refresh(s);
}

INT_PTR PageMessage(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* s = reinterpret_cast<NegativePaletteState*>(lParam);
    // The messages handled below find the palette's state through this pointer; those that arrive
    // before it is set are left to the default handling.
    SetWindowLongPtrA(page, DWLP_USER, lParam);
    s->curves.window = page;
    // WM_DESTROY ends the forwarding for the same three items.
    ForwardItemMouse(page, IDC_FILM_CURVES_CURVE);
    ForwardItemMouse(page, IDC_FILM_CURVES_SAMPLE);
    ForwardItemMouse(page, IDC_FILM_CURVES_SAMPLE_BAR);
    s->curves.sample.Attach(page, IDC_FILM_CURVES_SAMPLE, IDC_FILM_CURVES_SAMPLE_BAR, 1.0, false,
                            false);
    AddDialogTooltips(IDD_NEGATIVE_CURVES, page);
    // FALSE tells the dialog manager not to set the focus itself.
    return FALSE;
  }
  NegativePaletteState* const s = StateOf(page);
  if (s == nullptr) return FALSE;
  switch (message) {
    case WM_COMMAND:
      // Buttons, and the accelerators (code 1) the palette's key filter sends here.
      if (HIWORD(wParam) == BN_CLICKED || HIWORD(wParam) == 1) Command(*s, LOWORD(wParam));
      return TRUE;
    case WM_DRAWITEM: {
      const auto* draw = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (draw->CtlID == IDC_FILM_CURVES_CURVE) PaintGraph(*s, *draw);
      if (draw->CtlID == IDC_FILM_CURVES_SAMPLE) s->curves.sample.RepaintField(draw->hDC);
      if (draw->CtlID == IDC_FILM_CURVES_SAMPLE_BAR) s->curves.sample.RepaintBar(draw->hDC);
      return TRUE;
    }
    case WM_LBUTTONDOWN: {
      const POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      // The sample is tried first. A press on it already counts as the first step of the drag, so
      // a click without movement picks a colour too.
      if (PressSample(*s, at)) {
        DragSample(*s, at);
      } else {
        Press(*s, at);
      }
      return TRUE;
    }
    case WM_MOUSEMOVE:
      if (s->curves.sampleDrag >= 0) {
        DragSample(*s, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      } else {
        Move(*s, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      }
      return TRUE;
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED:
      Release(*s);
      return TRUE;
    case WM_TIMER:
      if (wParam == kSettleTimer) {
        // A Windows timer repeats until it is killed, and this one should fire once.
        KillTimer(page, kSettleTimer);
        if (s->curves.renderPending) {
          s->curves.renderPending = false;
          s->Changed(false);
        }
      }
      return TRUE;
    case WM_NOTIFY:
      SupplyTooltipText(IDD_NEGATIVE_CURVES, page, reinterpret_cast<NMHDR*>(lParam));
      return FALSE;
    case WM_DESTROY:
      KillTimer(page, kSettleTimer);
      StopForwardingItemMouse(page, IDC_FILM_CURVES_CURVE);
      StopForwardingItemMouse(page, IDC_FILM_CURVES_SAMPLE);
      StopForwardingItemMouse(page, IDC_FILM_CURVES_SAMPLE_BAR);
      RemoveDialogTooltips(IDD_NEGATIVE_CURVES, page);
      return FALSE;
    default:
      return FALSE;
  }
}

}  // namespace

// The page keeps a pointer to `state`, so the state has to outlive the window.
HWND CreateCurvesPage(NegativePaletteState& state) {
  return CreateDialogParamA(ModuleInstance(), MAKEINTRESOURCEA(IDD_NEGATIVE_CURVES), state.window,
                            DialogProc<"FilmCurvesPageProc", PageMessage>,
                            reinterpret_cast<LPARAM>(&state));
}

void RefreshCurvesPage(NegativePaletteState& state) { Refresh(state); }

void ReloadCurvePage(NegativePaletteState& s, bool force) {
  const FrameSettings* const frame = s.Frame() != nullptr ? s.Frame() : s.Defaults();
  if (frame == nullptr || s.curves.window == nullptr) return;
  // Film 0 becomes 1 here, as in LoadFilmProfile, so that filmId names the record that is asked
  // for.
  const auto id = static_cast<std::int16_t>(frame->filmProfile == 0 ? 1 : frame->filmProfile);
  if (id == s.curves.filmId && !force && s.curves.working) return;
  // This holds even with `force`, since a reload would discard unsaved changes.
  if (s.curves.editing) return;  // the edit keeps its copy until it ends
  s.curves.filmId = id;
  s.curves.exposure = frame->filmProfileParameter;
  LoadStored(s);
  Refresh(s);
}

// Works during an edit too: the new exposure can make another curve of the same copy the one being
// edited, and nothing is reloaded.
void SelectWorkingCurveFromExposure(NegativePaletteState& s) {
  const FrameSettings* const frame = s.Frame() != nullptr ? s.Frame() : s.Defaults();
  if (frame == nullptr || frame->filmProfileParameter == s.curves.exposure) return;
  s.curves.exposure = frame->filmProfileParameter;
  ShareWorkingCopy(s);
  Redraw(s);
}

void ToggleCurveMeasureDisplay(HWND palette, double x, double y) {
  NegativePaletteState* const s = palette != nullptr ? StateOf(palette) : nullptr;
  if (s == nullptr || !s->curves.editing || s->curves.window == nullptr) return;
  CurvesPageState& c = s->curves;
  c.sampleShown = !c.sampleShown;
  if (c.sampleShown) {
    c.sampleX = x;
    c.sampleY = y;
    MeasureSample(*s);
    // With no colour to be had at this place the sample stays hidden, and the beep says so.
    if (!c.sampleNow) {
      c.sampleShown = false;
      MessageBeep(0);
    }
  }
  ShowSample(*s);
  // The field is centred only when the sample is turned on, so later refreshes keep the view the
  // user has zoomed to.
  if (c.sampleShown && c.sampleNow) {
    const auto& r = c.sampleNow->reference;
    c.sample.CentreOn(r[0], r[1], r[2]);
    c.sample.Refresh(true);
  }
  Redraw(*s);
}

void UndoCurveEdit(NegativePaletteState& s) {
  CurvesPageState& c = s.curves;
  // A second undo redoes: the copies only change places.
  if (!c.editing || !c.working || !c.undo) return;
  std::swap(c.working, c.undo);
  ShareWorkingCopy(s);
  s.Changed(false);
  Refresh(s);
}

void ReleaseCurvePage(NegativePaletteState& s) {
  // Without a working copy, FilmCurves goes back to loading the film each frame names.
  if (FilmCurves* const curves = Curves(s)) curves->SetWorkingCopy(std::nullopt, 0);
  s.curves.working.reset();
}

}  // namespace vq
