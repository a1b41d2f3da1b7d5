#pragma once
// The film palette's state, shared by the palette and its two pages: the palette keeps it
// in its user data and hands it to the pages it creates.
#include <windows.h>

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "core/win32_handles.h"
#include "tone/expansion_values.h"
#include "tone/film_choices.h"
#include "tone/film_curve_editing.h"
#include "tone/film_exposure.h"
#include "tone/film_profile.h"
#include "tone/negative_palette.h"
#include "ui/slider_control.h"

namespace vq {

inline constexpr UINT_PTR kPaletteTimer = 5005;
inline constexpr UINT_PTR kSettleTimer = 5006;  // the preview after 200 ms of rest
inline constexpr UINT kPaletteTimerMs = 500;
inline constexpr UINT kPageTimerMs = 250;
inline constexpr UINT kSettleMs = 200;

struct ExpansionPageState {
  HWND window = nullptr;
  std::array<std::array<std::uint32_t, 256>, 4> histograms{};  // master, red, green, blue
  bool histogramStale = true;
  // A handle drag: the strip's channel, which end, where it was pressed.
  int dragChannel = -1;
  bool dragHigh = false;
  int pressX = 0;
  int pressLevel = 0;
  ExpansionValues16 pressValues{};
  bool renderPending = false;
  // The two colour fields: the darkest and brightest colours of the negative as the range
  // converts them. `swapped` exchanges their places (and labels).
  SliderControl first;   // field and bar at the left
  SliderControl second;  // at the right
  bool swapped = false;
  std::optional<ExpansionExtremes> extremes;
  int fieldDrag = -1;  // the item pressed: a field or a bar; -1 none
  // With an 8-bit preview the page edits the pairs the source applies next ("Apply").
  ExpansionValues8 values8 = kFullExpansion8;
  std::array<int, 8> pressLevels{};  // the display levels at a handle's press
  // The layout: the items' places as the template has them (for a 16-bit preview), and the
  // depth the page is laid out for.
  std::vector<std::pair<int, RECT>> templatePlaces;
  SIZE templateSize{};
  std::optional<bool> laidOutHighBit;
};

struct CurvesPageState {
  HWND window = nullptr;
  std::optional<FilmProfile> working;  // the working copy of the frame's film
  float exposure = 0.5f;
  std::int16_t filmId = 0;
  std::optional<FilmProfile> editStart;
  std::optional<FilmProfile> undo;
  bool editing = false;
  FilmChannel channel = FilmChannel::Master;
  // A point drag: the curve at the press, the point, the press position.
  std::optional<FilmCurve> dragStart;
  int dragIndex = -1;
  POINT press{};
  bool proportional = true;
  bool renderPending = false;
  FilmGraphView view;  // zoom and pan of the graph
  bool panning = false;
  // The sample to match: a point of the preview (fractions), its colour as now converted,
  // and the field that shows it and that the user drags to the colour wanted.
  SliderControl sample;
  bool sampleShown = false;
  double sampleX = 0, sampleY = 0;
  std::optional<FilmSample> sampleNow;
  int sampleDrag = -1;  // the item pressed (field or bar); -1 none
};

struct NegativePaletteState {
  NegativePaletteHost host;
  HWND window = nullptr;
  HWND tabs = nullptr;
  bool expanded = true;
  int refreshing = 0;              // the palette writes its own controls
  DWORD correctionDue = 0;         // a clamped exposure text is shown corrected then; 0 none
  std::int16_t pendingFilmId = 0;  // saved by the curve page, selected at the next tick
  bool toleranceChanged = false;
  double tolerance = kMaxExpansionTolerance;
  bool lastHighBit = false;
  bool exposureRenderPending = false;
  UniqueHook keyFilter;  // the main window's keys (Ctrl+Z) reach the curve page
  FilmNameLists lists;
  std::optional<FilmProfile> loaded;  // the film shown
  int groupBottom = 0;                // client pixels below the group box
  ExpansionPageState expansion;
  CurvesPageState curves;

  [[nodiscard]] FrameSettings* Frame() const {
    return host.currentFrame ? host.currentFrame() : nullptr;
  }
  [[nodiscard]] FrameSettings* Defaults() const {
    return host.defaultFrame ? host.defaultFrame() : nullptr;
  }
  [[nodiscard]] bool HighBit() const { return host.highBitPreview && host.highBitPreview(); }
  void Changed(bool quick) const {
    if (host.frameChanged) host.frameChanged(quick);
  }
  void SaveUndo() const {
    if (host.saveUndo) host.saveUndo();
  }
};

// The pages, created hidden as children of the palette.
HWND CreateExpansionPage(NegativePaletteState& state);
HWND CreateCurvesPage(NegativePaletteState& state);
void RefreshExpansionPage(NegativePaletteState& state, bool histogramStale);
// Fits the expansion page to the preview's depth (when it changed since the last layout).
void LayoutExpansionPage(NegativePaletteState& state);
void RefreshCurvesPage(NegativePaletteState& state);
// The automatic expansion of the frame from the preview, with the palette's tolerance.
void RunAutoExpansion(NegativePaletteState& state);
// The frame's film into the working copy (when it changed, or always with `force`).
void ReloadCurvePage(NegativePaletteState& state, bool force);
void SelectWorkingCurveFromExposure(NegativePaletteState& state);
// Lets the working copy go: the film curves read the stored films again.
void ReleaseCurvePage(NegativePaletteState& state);
// Ctrl+Z on the curve page: the working copy and its undo copy change places.
void UndoCurveEdit(NegativePaletteState& state);

// The painted item's presses and moves go to the page, in the page's coordinates.
void ForwardItemMouse(HWND page, int item);
void StopForwardingItemMouse(HWND page, int item);

// The first of the page's items that holds the page point, or -1.
[[nodiscard]] int PageItemAt(HWND page, std::span<const int> items, POINT at);
// A colour field pressed at `item` (its field `fieldId` or its bar) follows the page point.
void TrackColourField(SliderControl& control, HWND page, int fieldId, int item, POINT at);

// The frame's film-profile set code.
[[nodiscard]] std::uint32_t FrameFilmSet(const FrameSettings& frame);
void SetFrameFilmSet(FrameSettings& frame, std::uint32_t code);

}  // namespace vq
