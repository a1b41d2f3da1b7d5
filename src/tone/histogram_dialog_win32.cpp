// The histogram dialog: the current frame's histogram with markers for its points, midtone,
// output range and compression, the fields that show and set them, and the colour-cast
// removal of RGB frames. Every change goes into the frame's tone blocks at once.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "core/module_instance.h"
#include "core/win32_handles.h"
#include "tone/histogram_drawing.h"
#include "tone/histogram_edits.h"
#include "tone/resource_ids.h"
#include "tone/tone_dialogs.h"
#include "tone/tone_tool_host.h"
#include "ui/bitmap_drawing.h"
#include "ui/dialog_items.h"
#include "ui/dib_section.h"
#include "ui/module_resources.h"
#include "ui/tone_button_images.h"
#include "ui/tool_dialog_frame.h"
#include "ui/window_state_records.h"
#include "ui/window_state_store.h"

namespace vq {
namespace {

// Runs the modal histogram dialog for one frame, keeping three things in step: the tone block
// being edited, the frame's tone blocks per channel, and the fields and markers that show them. A
// typed field or a dragged marker changes the edited block, which is then stored into the frame; a
// strip marker and the cast removal change the frame first and the edited block is reloaded from
// it. Two timers finish what typing leaves open, such as a rejected field, a range to reconcile or
// a preview not yet rendered. Programmatic writes to the fields are counted in ownWrites_ so that
// they are not taken for typing. Marker drags work from the state saved at the press, and the hit
// test in the graph relies on the layout kept from the last paint.
constexpr UINT_PTR kRenderTimer = 5003;  // pending fields and the rested render
constexpr UINT kRenderTimerMs = 1000;
constexpr UINT_PTR kKeyTimer = 5005;  // Alt, and the pairs after a typed field
constexpr UINT kKeyTimerMs = 250;
// Counts from the latest keystroke. The render timer looks once every 1000 ms, so a rejected field
// is put back roughly two to three seconds after typing stops.
constexpr DWORD kFieldGraceMs = 2000;
constexpr int kMarkerSlack = 6;  // pixels either side of a marker's point
constexpr int kScaleMarkerHeight = 13;
// Not a number on purpose: the field is disabled while it shows this, and it is written under
// ownWrites_, so FieldChanged does not parse it.
const char kNoCastValue[] = "------";

// Each item here must have a case in FieldOfItem, because ShowFields and CastChanged dereference
// its result without testing it.
constexpr int kToneFieldItems[] = {IDC_HISTOGRAM_LEFT_POINT,       IDC_HISTOGRAM_RIGHT_POINT,
                                   IDC_HISTOGRAM_MID_TONE,         IDC_HISTOGRAM_OUTPUT_MIN,
                                   IDC_HISTOGRAM_OUTPUT_MAX,       IDC_HISTOGRAM_COMPRESSION_LEFT,
                                   IDC_HISTOGRAM_COMPRESSION_RIGHT};
constexpr int kCastItems[] = {IDC_HISTOGRAM_CAST_LABEL, IDC_HISTOGRAM_CAST,
                              IDC_HISTOGRAM_CAST_PERCENT, IDC_HISTOGRAM_CAST_SLIDER};

// The field an item edits: the left field of each pair holds the lower shown value, which
// in the ink display is the higher level.
std::optional<ToneField> FieldOfItem(int item, bool levelDisplay) {
  // With levelDisplay set, the left point field is the shadow point; in the ink display the same
  // item edits the highlight point. The midtone field has no partner and ignores the display.
  auto pick = [&](ToneField lower, ToneField upper) { return levelDisplay ? lower : upper; };
  switch (item) {
    case IDC_HISTOGRAM_LEFT_POINT:
      return pick(ToneField::ShadowPoint, ToneField::HighlightPoint);
    case IDC_HISTOGRAM_RIGHT_POINT:
      return pick(ToneField::HighlightPoint, ToneField::ShadowPoint);
    case IDC_HISTOGRAM_MID_TONE:
      return ToneField::Midtones;
    case IDC_HISTOGRAM_OUTPUT_MIN:
      return pick(ToneField::ShadowOutput, ToneField::HighlightOutput);
    case IDC_HISTOGRAM_OUTPUT_MAX:
      return pick(ToneField::HighlightOutput, ToneField::ShadowOutput);
    case IDC_HISTOGRAM_COMPRESSION_LEFT:
      return pick(ToneField::CompressionLow, ToneField::CompressionHigh);
    case IDC_HISTOGRAM_COMPRESSION_RIGHT:
      return pick(ToneField::CompressionHigh, ToneField::CompressionLow);
    default:
      return std::nullopt;
  }
}

// Tells which typed fields start the delayed reconciliation of output range and compression; the
// points and the midtone do not take part in it.
bool IsRangeOrCompression(ToneField f) {
  return f == ToneField::ShadowOutput || f == ToneField::HighlightOutput ||
         f == ToneField::CompressionLow || f == ToneField::CompressionHigh;
}

// A marker that a strip shows, and the bitmap it is drawn with.
struct StripMarker {
  ToneField field;
  int bitmap;
};

// Holds pointers to the edit state, options and display state that the host owns, and its own
// copies of what a drag or a pending field must return to. The edit state is required; the other
// two may be null, and the code tests for that.
class HistogramDialog final : public ToolDialog {
 public:
  explicit HistogramDialog(HWND owner)
      : ToolDialog(owner, IDD_HISTOGRAM, ReferenceSample::CorrectedBase) {}

 protected:
  bool OnInit() override;
  void ShowSettings() override;
  void OnCommand(int item, int notifyCode, HWND control) override;
  bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR* result) override;

 private:
  // Dereferences edit_ without a test, so it may be used only after OnInit has found an edit
  // state. The overload that takes a bool is a different thing: it announces a change that has
  // already been made.
  ToneBlock& Edited() const { return edit_->edited; }
  bool Rgb() const { return Frame().colorMode == FrameColorMode::Color; }
  // Bit c stands for tone[c]. A grey frame has its values in tone[0], so its mask is fixed at 1
  // whatever the shared edit state holds.
  std::uint8_t ChannelMask() const { return Rgb() ? edit_->channelMask : std::uint8_t{1}; }
  // Falls back to a state that lives as long as the dialog, so scale, strip mode and log display
  // still work when the host offers none; they are then forgotten on closing.
  HistogramDisplayState& Display() { return display_ != nullptr ? *display_ : ownDisplay_; }
  const HistogramDisplayState& Display() const {
    return display_ != nullptr ? *display_ : ownDisplay_;
  }

  void ShowFields();
  void ShowCastField();
  void ShowLabels();
  void ShowButtonImages();
  void Redraw(int item) const { InvalidateRect(GetDlgItem(Window(), item), nullptr, FALSE); }
  void RedrawMarkers() const;
  void RedrawAll() const;
  void Edited(bool render);

  void FieldChanged(int item);
  void CastChanged(int percent, bool fast);
  void MarkPending(int item);
  void OnRenderTimer();
  void OnKeyTimer();
  void Reset();

  void Draw(const DRAWITEMSTRUCT& draw);
  void DrawStrip(HDC dc, const RECT& rect, int item) const;
  void DrawScale(HDC dc, const RECT& rect) const;
  void DrawBitmapAt(HDC dc, int bitmap, int x, int y) const;
  [[nodiscard]] std::vector<StripMarker> MarkersOf(int item) const;
  [[nodiscard]] int LevelX(int level) const;  // in the dialog's client coordinates
  [[nodiscard]] int ScaleMarkerTop(int height) const;

  bool Press(POINT at);
  bool PressStripMarker(POINT at);
  [[nodiscard]] bool OverMarker(POINT at) const;
  void Move(POINT at);
  void MoveStripMarker(int levels);
  void Release();

  ToneEditState* edit_ = nullptr;
  OptionsRecord* options_ = nullptr;
  HistogramDisplayState* display_ = nullptr;
  HistogramDisplayState ownDisplay_;
  // Counted once in OnInit and kept for the whole run, so repainting during a drag needs no new
  // count.
  std::optional<FrameHistograms> baseCounts_;
  // Replaced at each paint of the graph. A hit test therefore answers for the markers as last
  // drawn, which are the ones the user sees.
  HistogramLayout layout_;  // where the strips' markers were drawn, in the graph's client
  bool altDown_ = false;
  bool levelDisplay_ = true;
  CastRemovalBasis basis_;
  // The frame as it was at the last full render. Fast previews during a drag leave it alone, so it
  // still differs from the frame until a full render follows.
  FrameSettings lastRendered_{};
  // A counter and not a flag, because ShowFields calls ShowCastField and both raise it; the inner
  // one must not reopen the fields to EN_CHANGE on its way out.
  int ownWrites_ = 0;
  // The field whose text was not taken as typed; 0 means none. One item is remembered at a time,
  // so a later rejected field replaces the earlier one.
  int pendingItem_ = 0;
  DWORD pendingDeadline_ = 0;
  // The range or compression field typed last. Its pair is brought into agreement after the grace
  // time, not at each keystroke.
  std::optional<ToneField> reconcileField_;
  DWORD reconcileDeadline_ = 0;
  // True between the first scroll message of a cast slider gesture and its end, so the whole
  // gesture takes one undo copy.
  bool castTracking_ = false;
  std::uint32_t lastChannelClick_ = 0;

  // The marker being dragged.
  enum class Drag { None, Marker, StripMarker, Scale } drag_ = Drag::None;
  int dragChannel_ = 0;  // the channel of a strip's marker
  ToneField dragField_ = ToneField::ShadowPoint;
  int dragStartX_ = 0;
  int dragLastY_ = 0;
  // The block at the press: the edited block for a marker under the graph, or the frame's own
  // channel block for a strip's marker.
  ToneBlock dragStart_{};
  // All tone blocks of the frame at the press, put back before each move is stored. It must have
  // room for every element of FrameSettings::tone.
  std::array<ToneBlock, kToneChannels> dragFrameStart_{};

  ToneButtonPictures pictures_;
  std::array<GdiObject<HBITMAP>, 12> bitmaps_;
};

// bitmaps_ runs parallel to this table: OnInit loads entry i into slot i and Loaded searches by
// id. A new entry also needs a larger array in bitmaps_ and in Loaded's parameter.
constexpr int kBitmapIds[] = {
    IDB_HISTOGRAM_BAR_LEVELS,         IDB_HISTOGRAM_BAR_INK,        IDB_HISTOGRAM_MARKER_SHADOW,
    IDB_HISTOGRAM_MARKER_HIGHLIGHT,   IDB_HISTOGRAM_MARKER_MIDTONE, IDB_HISTOGRAM_MARKER_RANGE,
    IDB_HISTOGRAM_MARKER_COMPRESSION, IDB_HISTOGRAM_SCALE_MARKER,   IDB_HISTOGRAM_MODE_NORMAL,
    IDB_HISTOGRAM_MODE_LOG,           IDB_HISTOGRAM_LINEAR_SCALE,   IDB_HISTOGRAM_LOG_SCALE};

// Returns the handle without giving up ownership, so callers must not delete it. An id outside the
// table gives null.
HBITMAP Loaded(const std::array<GdiObject<HBITMAP>, 12>& bitmaps, int id) {
  for (std::size_t i = 0; i < std::size(kBitmapIds); ++i)
    if (kBitmapIds[i] == id) return bitmaps[i].Get();
  return nullptr;
}

// Order matters here: the edited block is loaded before anything reads it, lastRendered_ is taken
// from the untouched frame so that the first timer tick finds nothing to render, and the undo copy
// is taken before the user can change anything. Without an edit state the dialog gives up at once.
bool HistogramDialog::OnInit() {
  const ToneToolHost& host = ToneToolHostOf();
  edit_ = host.toneEdit ? host.toneEdit() : nullptr;
  if (edit_ == nullptr) return false;
  options_ = host.options ? host.options() : nullptr;
  display_ = host.histogramDisplay ? host.histogramDisplay() : nullptr;
  // Without options the level display is the default; a stored 0 selects the ink display.
  levelDisplay_ = options_ == nullptr || options_->General_Colour_Model_RGB != 0;
  LoadEditedToneBlock(edit_, Frame());
  lastRendered_ = Frame();
  for (std::size_t i = 0; i < std::size(kBitmapIds); ++i) {
    // The bars keep every grey of their ramp; the glyphs take the system's face colours.
    const bool bar =
        kBitmapIds[i] == IDB_HISTOGRAM_BAR_LEVELS || kBitmapIds[i] == IDB_HISTOGRAM_BAR_INK;
    const char* name = MAKEINTRESOURCEA(kBitmapIds[i]);
    bitmaps_[i] = GdiObject<HBITMAP>(
        bar ? static_cast<HBITMAP>(LoadImageA(ModuleInstance(), name, IMAGE_BITMAP, 0, 0, 0))
            : LoadDialogBitmap(ModuleInstance(), name));
  }
  SetWindowTextA(Window(), LoadModuleString(IDS_HISTOGRAM_TITLE).c_str());
  MoveToSavedPosition(Window(), static_cast<int>(PositionSlotId::Histogram));
  if (host.frameHistograms) baseCounts_ = host.frameHistograms(true);

  if (!Rgb()) {
    // Grey frames have no channels to choose, no strips and no cast: the row goes.
    for (int id : {IDC_HISTOGRAM_VIEW, IDC_HISTOGRAM_CHANNEL_RED, IDC_HISTOGRAM_CHANNEL_GREEN,
                   IDC_HISTOGRAM_CHANNEL_BLUE})
      EnableItem(Window(), id, false);
    // The cast row is the lowest one, so the window loses the distance between the two bottoms.
    // With the slider ending at 300 and the compression field at 270, the height shrinks by 30.
    RECT cast = ItemRectInParent(Window(), IDC_HISTOGRAM_CAST_SLIDER);
    RECT above = ItemRectInParent(Window(), IDC_HISTOGRAM_COMPRESSION_LEFT);
    for (int id : kCastItems) ShowWindow(GetDlgItem(Window(), id), SW_HIDE);
    GrowWindowBy(Window(), 0, -(cast.bottom - above.bottom));
  } else {
    // The measurement works on a copy, so opening the dialog leaves the frame's own tone
    // unchanged. If there is no measurement or it fails, the frame's present points become the
    // basis.
    FrameSettings measured = Frame();
    std::array<int, 3> shadows{}, highlights{};
    const bool measuredOk = host.measureAutoTone && host.measureAutoTone(&measured);
    const FrameSettings& from = measuredOk ? measured : Frame();
    for (int c = 0; c < 3; ++c) {
      // The three colour channels sit in tone[1] to tone[3], so array index 0 takes tone[1].
      shadows[static_cast<std::size_t>(c)] = from.tone[c + 1].shadow;
      highlights[static_cast<std::size_t>(c)] = from.tone[c + 1].highlight;
    }
    basis_ = CastRemovalBasisOf(shadows, highlights);
    // Fifty steps for 100 percent: one slider position is 2 percent, which is why positions are
    // doubled when read and percentages halved when set.
    SendDlgItemMessageA(Window(), IDC_HISTOGRAM_CAST_SLIDER, TBM_SETRANGE, TRUE, MAKELPARAM(0, 50));
  }
  // The switch between normal and logarithmic midtone is disabled for frames with one bit per
  // sample.
  EnableItem(Window(), IDC_HISTOGRAM_MID_TONE_MODE, Frame().bitsPerSample != 1);
  TakeUndoCopy();
  SetTimer(Window(), kRenderTimer, kRenderTimerMs, nullptr);
  SetTimer(Window(), kKeyTimer, kKeyTimerMs, nullptr);
  return true;
}

// The full refresh after something that changes how values are shown or which channels are edited.
// It changes no tone value and requests no preview.
void HistogramDialog::ShowSettings() {
  ShowLabels();
  ShowButtonImages();
  ShowFields();
  RedrawAll();
}

void HistogramDialog::ShowLabels() {
  const int left = levelDisplay_ ? IDS_HISTOGRAM_SHADOW : IDS_HISTOGRAM_HIGHLIGHT;
  const int right = levelDisplay_ ? IDS_HISTOGRAM_HIGHLIGHT : IDS_HISTOGRAM_SHADOW;
  (void)SetItemTextIfChanged(Window(), IDC_HISTOGRAM_LEFT_POINT_LABEL,
                             LoadModuleString(left).c_str());
  (void)SetItemTextIfChanged(Window(), IDC_HISTOGRAM_RIGHT_POINT_LABEL,
                             LoadModuleString(right).c_str());
}

// Can be called at any time, as it derives each picture from the present state: the channel mask,
// the display model, the midtone mode of the edited block and the log scale.
void HistogramDialog::ShowButtonImages() {
  ToneButtonState state;
  state.rgbStyle = levelDisplay_;
  state.channelMask = ChannelMask();
  PipetteImageItems items;
  items.pipette = IDC_HISTOGRAM_CMY_SWITCH;
  items.all = IDC_HISTOGRAM_CHANNEL_ALL;
  items.red = IDC_HISTOGRAM_CHANNEL_RED;
  items.green = IDC_HISTOGRAM_CHANNEL_GREEN;
  items.blue = IDC_HISTOGRAM_CHANNEL_BLUE;
  SetChannelButtonImages(Window(), pictures_, state, items);
  SetButtonBitmap(Window(), IDC_HISTOGRAM_MID_TONE_MODE,
                  Loaded(bitmaps_, Edited().logarithmicMidtone != 0 ? IDB_HISTOGRAM_MODE_LOG
                                                                    : IDB_HISTOGRAM_MODE_NORMAL));
  SetButtonBitmap(
      Window(), IDC_HISTOGRAM_LOG_SCALE,
      Loaded(bitmaps_, Display().logScale ? IDB_HISTOGRAM_LOG_SCALE : IDB_HISTOGRAM_LINEAR_SCALE));
}

void HistogramDialog::ShowFields() {
  // Setting an edit control's text sends EN_CHANGE before the call returns, so the count is above
  // zero exactly while the dialog's own writes arrive in OnCommand. Without it each refresh would
  // be read back as typing.
  ++ownWrites_;
  for (int item : kToneFieldItems) {
    const ToneField field = *FieldOfItem(item, levelDisplay_);
    (void)SetItemIntIfChanged(
        Window(), item, static_cast<UINT>(ShownToneFieldValue(Edited(), field, levelDisplay_)),
        true);
  }
  ShowCastField();
  --ownWrites_;
}

// The cast field shows the percentage while the colour channels' points still follow it;
// a point changed by hand leaves nothing to show.
void HistogramDialog::ShowCastField() {
  if (!Rgb()) return;
  ++ownWrites_;
  const int percent = Frame().colourCastRemoval;
  // Compares the frame's present points with what the basis gives for the stored percentage, so
  // one channel point moved by hand is enough to blank the field.
  const bool follows = CastRemovalMatches(basis_, percent, Frame());
  if (follows) {
    (void)SetItemIntIfChanged(Window(), IDC_HISTOGRAM_CAST, static_cast<UINT>(percent), false);
  } else {
    (void)SetItemTextIfChanged(Window(), IDC_HISTOGRAM_CAST, kNoCastValue);
  }
  EnableItem(Window(), IDC_HISTOGRAM_CAST, follows);
  // Integer halving: 37 percent puts the slider at 18. Setting the position sends no WM_HSCROLL,
  // so the 37 is not turned into 36 by the slider.
  SendDlgItemMessageA(Window(), IDC_HISTOGRAM_CAST_SLIDER, TBM_SETPOS, TRUE, percent / 2);
  --ownWrites_;
}

void HistogramDialog::RedrawMarkers() const {
  for (int id : {IDC_HISTOGRAM_POINT_MARKERS, IDC_HISTOGRAM_RANGE_MARKERS,
                 IDC_HISTOGRAM_COMPRESSION_MARKERS})
    Redraw(id);
}

void HistogramDialog::RedrawAll() const {
  RedrawMarkers();
  for (int id : {IDC_HISTOGRAM_GRAPH, IDC_HISTOGRAM_GRADIENT, IDC_HISTOGRAM_SCALE_SLIDER})
    Redraw(id);
}

// After a change of the tone: the markers and the strips' labels follow, the scan-control
// window shows it, and the preview follows at once or at the next rest.
void HistogramDialog::Edited(bool render) {
  RedrawMarkers();
  // In strip mode the graph itself carries markers for the points, so it has to be repainted as
  // well.
  if (Display().stripMode == HistogramStripMode::Strips) Redraw(IDC_HISTOGRAM_GRAPH);
  if (const auto& edited = ToneToolHostOf().frameEdited) edited();
  if (render) {
    // Recorded before the preview is requested, so the render timer does not render the same
    // settings a second time. With render false the frame differs from the record and the next
    // tick picks it up.
    lastRendered_ = Frame();
    RefreshPreview();
  }
}

// Each further rejected keystroke moves the deadline on, so the text is not replaced while the
// user is still typing.
void HistogramDialog::MarkPending(int item) {
  pendingItem_ = item;
  pendingDeadline_ = GetTickCount() + kFieldGraceMs;
}

// Takes the field's text over at each keystroke. Empty or partly numeric text such as "-" or "12x"
// changes nothing and is left pending; a number outside the limits is applied as far as it goes,
// while the typed text stays until OnRenderTimer replaces it.
void HistogramDialog::FieldChanged(int item) {
  char text[32] = {};
  GetDlgItemTextA(Window(), item, text, sizeof text);
  char* end = nullptr;
  const long typed = std::strtol(text, &end, 10);
  if (text[0] == '\0' || end == text || *end != '\0') {
    MarkPending(item);
    return;
  }
  if (item == IDC_HISTOGRAM_CAST) {
    // Typing 150 applies 100 percent and leaves the field pending, so after the grace time it is
    // rewritten from the frame.
    const int percent = static_cast<int>(std::clamp(typed, 0L, 100L));
    if (percent != typed)
      MarkPending(item);
    else
      pendingItem_ = 0;
    CastChanged(percent, false);
    return;
  }
  const auto field = FieldOfItem(item, levelDisplay_);
  if (!field) return;
  // Copied before the change, since storing takes the block before and after the edit.
  const ToneBlock previous = Edited();
  // The limit of 1000 either way is set before the conversion to int, so a very long number cannot
  // overflow on the way to a level.
  const int level =
      LevelOfShownValue(*field, static_cast<int>(std::clamp(typed, -1000L, 1000L)), levelDisplay_);
  // SetToneField stands first so that it always runs. The second test catches a value that was
  // accepted but reads back differently, and it compares with the unlimited typed number, so 5000
  // counts as clamped too.
  const bool clamped = SetToneField(&Edited(), *field, level) ||
                       ShownToneFieldValue(Edited(), *field, levelDisplay_) != typed;
  if (clamped)
    MarkPending(item);
  else
    pendingItem_ = 0;
  StoreEditedToneBlock(*edit_, previous, &Frame());
  if (IsRangeOrCompression(*field)) {
    // The partner value is not adjusted yet: on the way to 120 the field holds 1 and then 12, and
    // reconciling at those steps would move the other values for nothing.
    reconcileField_ = field;
    reconcileDeadline_ = GetTickCount() + kFieldGraceMs;
  }
  Edited(false);
  // A point typed by hand may no longer match the cast percentage, so the cast field is checked
  // again here.
  ShowCastField();
}

// Rewrites the frame's points from the basis, then reloads the edited block, since the block would
// otherwise still hold the old points. It leaves the cast field itself alone, so a percentage
// being typed is not overwritten; the slider's path calls ShowCastField afterwards.
void HistogramDialog::CastChanged(int percent, bool fast) {
  ApplyCastRemoval(basis_, percent, &Frame());
  LoadEditedToneBlock(edit_, Frame());
  ++ownWrites_;
  for (int item : kToneFieldItems) {
    const ToneField field = *FieldOfItem(item, levelDisplay_);
    (void)SetItemIntIfChanged(
        Window(), item, static_cast<UINT>(ShownToneFieldValue(Edited(), field, levelDisplay_)),
        true);
  }
  SendDlgItemMessageA(Window(), IDC_HISTOGRAM_CAST_SLIDER, TBM_SETPOS, TRUE, percent / 2);
  --ownWrites_;
  // While the slider is tracking, a fast preview is requested at once; otherwise the full render
  // is left to the next timer tick.
  if (fast) {
    RedrawMarkers();
    if (const auto& edited = ToneToolHostOf().frameEdited) edited();
    RefreshPreview(true);
  } else {
    Edited(false);
  }
}

void HistogramDialog::OnRenderTimer() {
  // The signed difference keeps the test right when the tick count wraps. With a deadline of
  // 0x00000100 and a present count of 0xFFFFFF00 the difference is -512, so the time has not come
  // yet.
  if (pendingItem_ != 0 && static_cast<LONG>(GetTickCount() - pendingDeadline_) >= 0) {
    const int item = pendingItem_;
    // Cleared first, so the field is restored and the beep given once. Selecting the whole text
    // lets the next keystroke replace the restored value.
    pendingItem_ = 0;
    ShowFields();
    SendDlgItemMessageA(Window(), item, EM_SETSEL, 0, -1);
    MessageBeep(0);
  }
  // During a marker drag the moves request their own fast previews, and Release makes the full
  // render.
  if (drag_ != Drag::None) return;
  // A bytewise comparison, which also catches changes that went into the frame without passing
  // through Edited.
  if (std::memcmp(&lastRendered_, &Frame(), sizeof lastRendered_) != 0) {
    lastRendered_ = Frame();
    if (const auto& edited = ToneToolHostOf().frameEdited) edited();
    RefreshPreview();
  }
}

// Alt is polled, because key messages go to the control that has the focus and not to the dialog.
// A change is noticed within 250 ms, and only while this window is the active one.
void HistogramDialog::OnKeyTimer() {
  const bool alt = (GetKeyState(VK_MENU) & 0x8000) != 0;
  if (alt != altDown_ && GetActiveWindow() == Window()) {
    altDown_ = alt;
    Redraw(IDC_HISTOGRAM_GRAPH);  // the corrected picture's histogram while Alt is held
  }
  if (reconcileField_ && static_cast<LONG>(GetTickCount() - reconcileDeadline_) >= 0) {
    const ToneBlock previous = Edited();
    // The flag says which side was typed last: true for an output field, false for a compression
    // field.
    ReconcileRangeAndCompression(&Edited(), *reconcileField_ == ToneField::ShadowOutput ||
                                                *reconcileField_ == ToneField::HighlightOutput);
    reconcileField_.reset();
    // Nothing is stored or redrawn when the pair already agreed, so the fields stay as the user
    // left them.
    if (std::memcmp(&previous, &Edited(), sizeof previous) != 0) {
      StoreEditedToneBlock(*edit_, previous, &Frame());
      ShowFields();
      Edited(false);
    }
  }
}

// Resets the edited block and the selected channels of the frame directly, without comparing old
// and new blocks. On a colour frame the loop covers tone[1] to tone[3], so tone[0] keeps its
// values: mask 0x04 resets tone[2] alone. A grey frame resets tone[0].
void HistogramDialog::Reset() {
  TakeUndoCopy();
  ResetHistogramBlock(&Edited());
  const int first = Rgb() ? 1 : 0;
  const int last = Rgb() ? 3 : 0;
  for (int c = first; c <= last; ++c) {
    if (Rgb() && (edit_->channelMask & (1u << c)) == 0) continue;
    ResetHistogramBlock(&Frame().tone[c]);
  }
  if (options_ != nullptr) Frame().colourCastRemoval = options_->Auto_ColourCase_Remove;
  ShowFields();
  Edited(true);
}

void HistogramDialog::OnCommand(int item, int code, HWND) {
  if (code == EN_SETFOCUS) {
    // One undo copy per visit to a field, so undo goes back to the state before the typing and not
    // by single keystrokes.
    TakeUndoCopy();
    return;
  }
  if (code == EN_CHANGE) {
    if (ownWrites_ == 0) FieldChanged(item);
    return;
  }
  if (code != BN_CLICKED) return;
  switch (item) {
    case IDC_HISTOGRAM_RESET:
      Reset();
      break;
    case IDC_HISTOGRAM_CMY_SWITCH:
      // Only the presentation changes: the levels in the frame stay as they are, while fields,
      // labels, pictures and marker positions are shown again in the other model.
      levelDisplay_ = !levelDisplay_;
      if (options_ != nullptr) options_->General_Colour_Model_RGB = levelDisplay_ ? 1 : 0;
      ShowSettings();
      break;
    case IDC_HISTOGRAM_CHANNEL_ALL:
    case IDC_HISTOGRAM_CHANNEL_RED:
    case IDC_HISTOGRAM_CHANNEL_GREEN:
    case IDC_HISTOGRAM_CHANNEL_BLUE: {
      if (!Rgb()) break;
      ToneButtonState state;
      state.rgbStyle = levelDisplay_;
      state.channelMask = edit_->channelMask;
      PipetteImageItems items;
      items.pipette = IDC_HISTOGRAM_CMY_SWITCH;
      items.all = IDC_HISTOGRAM_CHANNEL_ALL;
      items.red = IDC_HISTOGRAM_CHANNEL_RED;
      items.green = IDC_HISTOGRAM_CHANNEL_GREEN;
      items.blue = IDC_HISTOGRAM_CHANNEL_BLUE;
      // The button is passed as its id's distance from the id of the All button, so these four ids
      // cannot be renumbered freely. The call updates state.channelMask, which then goes back into
      // the shared edit state.
      SelectChannelButtons(Window(), pictures_, items, item - IDC_HISTOGRAM_CHANNEL_ALL, state,
                           static_cast<std::int16_t>(Frame().colorMode), &lastChannelClick_);
      edit_->channelMask = state.channelMask;
      // The edited block still holds the values of the former channel choice and must be reloaded
      // before it is shown.
      LoadEditedToneBlock(edit_, Frame());
      ShowSettings();
      break;
    }
    case IDC_HISTOGRAM_VIEW: {
      // Bits 1 to 3, the three colour channels. A mask of 0x02 becomes 0x0E, so no colour is left
      // out when the view changes; bit 0 keeps its value.
      constexpr std::uint8_t kColours = 0x0E;
      if ((edit_->channelMask & kColours) != kColours) {
        edit_->channelMask = static_cast<std::uint8_t>(edit_->channelMask | kColours);
        LoadEditedToneBlock(edit_, Frame());
      }
      HistogramDisplayState& d = Display();
      // Steps through the three modes as 0, 1, 2 and back to 0, so the cast needs the enumeration
      // to hold exactly these values.
      d.stripMode = static_cast<HistogramStripMode>((static_cast<int>(d.stripMode) + 1) % 3);
      ShowSettings();
      break;
    }
    case IDC_HISTOGRAM_MID_TONE_MODE: {
      TakeUndoCopy();
      const ToneBlock previous = Edited();
      const std::uint8_t mode = Edited().logarithmicMidtone != 0 ? 0 : 1;
      // The mode is set in all tone blocks, whatever channels are selected, so the channels cannot
      // end up with different kinds of midtone.
      for (ToneBlock& b : Frame().tone) b.logarithmicMidtone = mode;
      Edited().logarithmicMidtone = mode;
      // Comes after the mode is set and before the block is stored, so that the evaluation sees
      // the new mode and the frame receives its outcome.
      EvaluateEditedTonePoints(edit_);
      StoreEditedToneBlock(*edit_, previous, &Frame());
      ShowButtonImages();
      Edited(true);
      break;
    }
    case IDC_HISTOGRAM_LOG_SCALE:
      TakeUndoCopy();
      Display().logScale = !Display().logScale;
      ShowButtonImages();
      Redraw(IDC_HISTOGRAM_GRAPH);
      break;
    default:
      break;
  }
}

// Gives the middle of the level's column inside the graph's one-pixel border. If the inner width
// is twice the column count, column 10 covers pixels 20 and 21 and the result is 21 from the inner
// edge. Levels outside 0 to 255 are held at the ends.
int HistogramDialog::LevelX(int level) const {
  RECT graph = ItemRectInParent(Window(), IDC_HISTOGRAM_GRAPH);
  const int inner = graph.right - graph.left - 2;
  const int column = HistogramColumnOfLevel(std::clamp(level, 0, 255), levelDisplay_);
  return graph.left + 1 + (2 * column + 1) * inner / (2 * kHistogramColumns);
}

// The marker stands at the bottom for 0 percent and at the top for 100. In a height of 113 the
// travel is 100, so 25 percent gives a top of 113 - 25 - 13 = 75.
int HistogramDialog::ScaleMarkerTop(int height) const {
  const int travel = height - kScaleMarkerHeight;
  return height - static_cast<int>(travel * Display().scalePercent / 100.0) - kScaleMarkerHeight;
}

// The order is the drawing order and also decides which marker a press picks when two lie equally
// near, so both change if the entries are rearranged.
std::vector<StripMarker> HistogramDialog::MarkersOf(int item) const {
  switch (item) {
    case IDC_HISTOGRAM_POINT_MARKERS:
      return {{ToneField::ShadowPoint, IDB_HISTOGRAM_MARKER_SHADOW},
              {ToneField::Midtones, IDB_HISTOGRAM_MARKER_MIDTONE},
              {ToneField::HighlightPoint, IDB_HISTOGRAM_MARKER_HIGHLIGHT}};
    case IDC_HISTOGRAM_RANGE_MARKERS:
      return {{ToneField::ShadowOutput, IDB_HISTOGRAM_MARKER_RANGE},
              {ToneField::HighlightOutput, IDB_HISTOGRAM_MARKER_RANGE}};
    case IDC_HISTOGRAM_COMPRESSION_MARKERS:
      return {{ToneField::CompressionLow, IDB_HISTOGRAM_MARKER_COMPRESSION},
              {ToneField::CompressionHigh, IDB_HISTOGRAM_MARKER_COMPRESSION}};
    default:
      return {};
  }
}

// The midtone is stored as a correction and not as a level, so its marker's place is worked out
// from the shadow and highlight; the other fields are levels already.
int MarkerLevel(const ToneBlock& b, ToneField field) {
  if (field == ToneField::Midtones)
    return MidtoneMarkerLevel(b.shadow, b.highlight, b.midtoneCorrection);
  return ToneFieldValue(b, field);
}

void HistogramDialog::DrawBitmapAt(HDC dc, int bitmap, int x, int y) const {
  const HBITMAP picture = Loaded(bitmaps_, bitmap);
  if (picture == nullptr) return;
  BITMAP info{};
  GetObjectA(picture, sizeof info, &info);
  const MemoryDcSelection memory(dc, picture);
  if (!memory) return;
  BitBlt(dc, x, y, info.bmWidth, info.bmHeight, memory.Dc(), 0, 0, SRCCOPY);
}

void HistogramDialog::DrawStrip(HDC dc, const RECT& rect, int item) const {
  const RECT strip = ItemRectInParent(Window(), item);
  FillRect(dc, &rect, GetSysColorBrush(COLOR_3DFACE));
  // The point markers hang down to the histogram; the others point up at the bar.
  const bool fromTop = item != IDC_HISTOGRAM_RANGE_MARKERS;
  for (const StripMarker& m : MarkersOf(item)) {
    // LevelX answers in dialog coordinates while the strip paints in its own, hence the
    // subtraction. Drawing at x - 6 then puts the bitmap's column 6 on the level.
    const int x = LevelX(MarkerLevel(Edited(), m.field)) - strip.left;
    const int y = fromTop ? rect.bottom - 7 : rect.top;
    DrawBitmapAt(dc, m.bitmap, x - 6, y);
  }
}

void HistogramDialog::DrawScale(HDC dc, const RECT& rect) const {
  FillRect(dc, &rect, GetSysColorBrush(COLOR_3DFACE));
  DrawBitmapAt(dc, IDB_HISTOGRAM_SCALE_MARKER, rect.left,
               rect.top + ScaleMarkerTop(rect.bottom - rect.top));
}

void HistogramDialog::Draw(const DRAWITEMSTRUCT& draw) {
  HDC dc = draw.hDC;
  const RECT& rect = draw.rcItem;
  switch (draw.CtlID) {
    case IDC_HISTOGRAM_GRAPH: {
      // Declared outside the request because the request only points to the counts; they must live
      // until PaintHistogram returns.
      std::optional<FrameHistograms> shown;
      const auto& count = ToneToolHostOf().frameHistograms;
      // The corrected picture is counted again at each paint while Alt is held, so it follows the
      // present settings. Without a host function the request gets null counts.
      if (altDown_ && count) shown = count(false);
      HistogramRequest request;
      request.counts =
          altDown_ ? (shown ? &*shown : nullptr) : (baseCounts_ ? &*baseCounts_ : nullptr);
      request.channelMask = ChannelMask();
      request.levelDisplay = levelDisplay_;
      request.rgbFrame = Rgb();
      request.display = Display();
      // Changes the request's copy alone, so a strip mode chosen earlier on a colour frame is
      // still stored for the next one.
      if (!Rgb()) request.display.stripMode = HistogramStripMode::Single;
      request.blocks = Frame().tone;
      const HFONT font = reinterpret_cast<HFONT>(SendMessageA(Window(), WM_GETFONT, 0, 0));
      layout_ = PaintHistogram(dc, rect, request, font);
      break;
    }
    case IDC_HISTOGRAM_GRADIENT: {
      const HBITMAP bar =
          Loaded(bitmaps_, levelDisplay_ ? IDB_HISTOGRAM_BAR_LEVELS : IDB_HISTOGRAM_BAR_INK);
      FrameRect(dc, &rect, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
      const MemoryDcSelection memory(dc, bar);
      if (memory) {
        // This mode drops or repeats whole pixel lines without combining them, so the bar's greys
        // stay as they are in the bitmap.
        SetStretchBltMode(dc, COLORONCOLOR);
        StretchBlt(dc, rect.left + 1, rect.top + 1, rect.right - rect.left - 2,
                   rect.bottom - rect.top - 2, memory.Dc(), 0, 0, kHistogramColumns, 16, SRCCOPY);
      }
      break;
    }
    case IDC_HISTOGRAM_SCALE_SLIDER:
      DrawScale(dc, rect);
      break;
    default:
      DrawStrip(dc, rect, static_cast<int>(draw.CtlID));
      break;
  }
}

// A marker of a strip of the histogram: its value goes straight into the strip's channel.
bool HistogramDialog::PressStripMarker(POINT at) {
  if (Display().stripMode != HistogramStripMode::Strips || !Rgb()) return false;
  const RECT graph = ItemRectInParent(Window(), IDC_HISTOGRAM_GRAPH);
  HistogramMarkerHit hit;
  if (!HitTestHistogramMarker(layout_, at.x - graph.left, at.y - graph.top, &hit)) return false;
  const std::uint8_t mask = layout_.strips[static_cast<std::size_t>(hit.strip)].channelMask;
  TakeUndoCopy();
  drag_ = Drag::StripMarker;
  // The lowest set bit names the channel: a strip with mask 0x04 belongs to tone[2].
  dragChannel_ = std::countr_zero(static_cast<unsigned>(mask));
  dragField_ = hit.kind == HistogramMarkerKind::Shadow      ? ToneField::ShadowPoint
               : hit.kind == HistogramMarkerKind::Highlight ? ToneField::HighlightPoint
                                                            : ToneField::Midtones;
  dragStartX_ = at.x;
  dragStart_ = Frame().tone[dragChannel_];
  SetCapture(Window());
  return true;
}

void HistogramDialog::MoveStripMarker(int levels) {
  ToneBlock& block = Frame().tone[dragChannel_];
  // Starts again from the press at each move. Moving out beyond a limit and back therefore returns
  // the marker to where it was, with no error building up.
  block = dragStart_;
  if (dragField_ == ToneField::Midtones) {
    // The midtone moves in marker levels and is then turned back into a correction, so the marker
    // keeps up with the mouse between the unchanged shadow and highlight.
    const int level = MarkerLevel(dragStart_, ToneField::Midtones) + levels;
    (void)SetToneField(&block, ToneField::Midtones,
                       MidtonesOfMarkerLevel(dragStart_.shadow, dragStart_.highlight, level));
  } else {
    (void)SetToneField(&block, dragField_, ToneFieldValue(dragStart_, dragField_) + levels);
  }
  // The frame was written directly, so the edited block has to be fetched from it before the
  // fields and the strips below the graph are shown.
  LoadEditedToneBlock(edit_, Frame());
  ShowFields();
  RedrawMarkers();
  Redraw(IDC_HISTOGRAM_GRAPH);
  // Paints at once; otherwise the repaint would wait until the queue holds no more mouse moves,
  // and the marker would lag behind.
  UpdateWindow(Window());
  RefreshPreview(true);
}

bool HistogramDialog::OverMarker(POINT at) const {
  const RECT graph = ItemRectInParent(Window(), IDC_HISTOGRAM_GRAPH);
  if (Display().stripMode == HistogramStripMode::Strips && Rgb() &&
      HitTestHistogramMarker(layout_, at.x - graph.left, at.y - graph.top, nullptr)) {
    return true;
  }
  for (int item : {IDC_HISTOGRAM_POINT_MARKERS, IDC_HISTOGRAM_COMPRESSION_MARKERS,
                   IDC_HISTOGRAM_RANGE_MARKERS}) {
    RECT strip = ItemRectInParent(Window(), item);
    // Two extra pixels above and below make the narrow strips easier to hit; Press widens them in
    // the same way.
    InflateRect(&strip, 0, 2);
    if (PtInRect(&strip, at) == FALSE) continue;
    for (const StripMarker& m : MarkersOf(item)) {
      if (std::abs(LevelX(MarkerLevel(Edited(), m.field)) - at.x) <= kMarkerSlack) return true;
    }
  }
  return false;
}

// Tries the markers inside the graph first, then the scale slider, then the strips. A drag begins
// with an undo copy and the mouse capture, and a press that starts none returns false.
bool HistogramDialog::Press(POINT at) {
  if (PressStripMarker(at)) return true;
  const RECT scale = ItemRectInParent(Window(), IDC_HISTOGRAM_SCALE_SLIDER);
  if (PtInRect(&scale, at) != FALSE) {
    TakeUndoCopy();
    drag_ = Drag::Scale;
    dragLastY_ = at.y;
    SetCapture(Window());
    return true;
  }
  for (int item : {IDC_HISTOGRAM_POINT_MARKERS, IDC_HISTOGRAM_COMPRESSION_MARKERS,
                   IDC_HISTOGRAM_RANGE_MARKERS}) {
    RECT strip = ItemRectInParent(Window(), item);
    InflateRect(&strip, 0, 2);
    if (PtInRect(&strip, at) == FALSE) continue;
    // The nearest marker within reach; the one drawn last wins a tie.
    int best = kMarkerSlack + 1;
    std::optional<ToneField> hit;
    for (const StripMarker& m : MarkersOf(item)) {
      const int distance = std::abs(LevelX(MarkerLevel(Edited(), m.field)) - at.x);
      if (distance <= best) {
        best = distance;
        hit = m.field;
      }
    }
    // A press in a strip but away from its markers ends the search, without trying the strips that
    // follow.
    if (!hit) return false;
    TakeUndoCopy();
    drag_ = Drag::Marker;
    dragField_ = *hit;
    dragStartX_ = at.x;
    dragStart_ = Edited();
    std::copy(std::begin(Frame().tone), std::end(Frame().tone), dragFrameStart_.begin());
    SetCapture(Window());
    return true;
  }
  return false;
}

void HistogramDialog::Move(POINT at) {
  if (drag_ == Drag::Scale) {
    const RECT scale = ItemRectInParent(Window(), IDC_HISTOGRAM_SCALE_SLIDER);
    // At least 1, since it divides below.
    const int travel = std::max<int>(scale.bottom - scale.top - kScaleMarkerHeight, 1);
    // Held 6 pixels inside the slider, which is half of the 13-pixel marker, so a mouse far
    // outside does not add to the percentage.
    const int y = std::clamp<int>(at.y, scale.top + 6, scale.bottom - 6);
    HistogramDisplayState& d = Display();
    // Works from move to move: with a travel of 100, going up 5 pixels adds 5 percent. The
    // percentage is a floating-point value, so small steps are not lost to rounding.
    d.scalePercent = std::clamp(d.scalePercent + 100.0 / travel * (dragLastY_ - y),
                                kMinHistogramScalePercent, kMaxHistogramScalePercent);
    dragLastY_ = y;
    Redraw(IDC_HISTOGRAM_SCALE_SLIDER);
    Redraw(IDC_HISTOGRAM_GRAPH);
    return;
  }
  const RECT graph = ItemRectInParent(Window(), IDC_HISTOGRAM_GRAPH);
  const int inner = std::max<int>(graph.right - graph.left - 2, 1);
  // Pixels become levels through the graph's inner width: at two pixels per column, 10 pixels are
  // 5 levels. The division drops the fraction.
  int levels = (at.x - dragStartX_) * kHistogramColumns / inner;
  // In the ink display the levels fall from left to right, so a move to the right lowers the
  // level.
  if (!levelDisplay_) levels = -levels;
  if (drag_ == Drag::StripMarker) {
    MoveStripMarker(levels);
    return;
  }
  Edited() = dragStart_;
  if (dragField_ == ToneField::Midtones) {
    const int level = MarkerLevel(dragStart_, ToneField::Midtones) + levels;
    (void)SetToneField(&Edited(), ToneField::Midtones,
                       MidtonesOfMarkerLevel(dragStart_.shadow, dragStart_.highlight, level));
  } else {
    DragToneMarker(&Edited(), dragStart_, dragField_, levels);
  }
  // Undoes what the former move stored. Without this, storing against dragStart_ would work on
  // blocks that already contain a part of the drag.
  std::copy(dragFrameStart_.begin(), dragFrameStart_.end(), std::begin(Frame().tone));
  StoreEditedToneBlock(*edit_, dragStart_, &Frame());
  ShowFields();
  RedrawMarkers();
  if (Display().stripMode == HistogramStripMode::Strips) Redraw(IDC_HISTOGRAM_GRAPH);
  UpdateWindow(Window());
  RefreshPreview(true);
}

void HistogramDialog::Release() {
  const Drag was = drag_;
  // Must come before ReleaseCapture, which sends WM_CAPTURECHANGED while it runs; that message
  // would otherwise call Release again.
  drag_ = Drag::None;
  ReleaseCapture();
  // A scale drag touches only the display state, so it needs no render of the frame.
  if (was == Drag::Marker || was == Drag::StripMarker) Edited(true);
}

bool HistogramDialog::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR* result) {
  switch (message) {
    case WM_DRAWITEM:
      Draw(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
      *result = TRUE;
      return true;
    case WM_TIMER:
      if (wParam == kRenderTimer)
        OnRenderTimer();
      else if (wParam == kKeyTimer)
        OnKeyTimer();
      else
        return false;
      return true;
    case WM_HSCROLL:
      if (reinterpret_cast<HWND>(lParam) == GetDlgItem(Window(), IDC_HISTOGRAM_CAST_SLIDER)) {
        const int code = LOWORD(wParam);
        if (!castTracking_) {
          TakeUndoCopy();
          castTracking_ = true;
        }
        const auto position = static_cast<int>(
            SendDlgItemMessageA(Window(), IDC_HISTOGRAM_CAST_SLIDER, TBM_GETPOS, 0, 0));
        const bool ended = code == TB_ENDTRACK;
        if (ended) castTracking_ = false;
        // While tracking, previews are fast; the end message applies the final percentage and then
        // asks for the full render.
        CastChanged(position * 2, !ended);
        if (ended) Edited(true);
        ShowCastField();
        return true;
      }
      return false;
    case WM_LBUTTONDOWN:
      // The casts to short keep the sign: with the mouse captured, a point left of the window
      // arrives as 0xFFFB and must be read as -5.
      return Press({static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
    case WM_MOUSEMOVE:
      if (drag_ == Drag::None || GetCapture() != Window()) return false;
      Move({static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
      return true;
    case WM_LBUTTONUP:
      if (drag_ == Drag::None) return false;
      // The release may carry a last move of its own.
      Move({static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
      Release();
      return true;
    case WM_CAPTURECHANGED:
      if (drag_ == Drag::None) return false;
      // Losing the capture to another window ends the drag where it stands and renders it; it does
      // not go back to the state at the press.
      Release();
      return true;
    case WM_SETCURSOR: {
      POINT at{};
      GetCursorPos(&at);
      ScreenToClient(Window(), &at);
      const RECT scale = ItemRectInParent(Window(), IDC_HISTOGRAM_SCALE_SLIDER);
      const bool overScale = PtInRect(&scale, at) != FALSE;
      if (drag_ == Drag::None && !overScale && !OverMarker(at)) return false;
      const bool vertical = drag_ == Drag::Scale || (drag_ == Drag::None && overScale);
      SetCursor(LoadCursorA(nullptr, vertical ? IDC_SIZENS : IDC_SIZEWE));
      // A dialog procedure hands back a message's own result through DWLP_MSGRESULT. TRUE here
      // stops further cursor handling, which would put the arrow back.
      SetWindowLongPtrA(Window(), DWLP_MSGRESULT, TRUE);
      *result = TRUE;
      return true;
    }
    case WM_WINDOWPOSCHANGED:
      SavePositionIfMoved(static_cast<int>(PositionSlotId::Histogram), lParam);
      return false;
    case WM_DESTROY:
      KillTimer(Window(), kRenderTimer);
      KillTimer(Window(), kKeyTimer);
      // A drag still open when the window goes is finished here, so its last change gets its full
      // render.
      if (drag_ != Drag::None) Release();
      return false;
    default:
      return false;
  }
}

}  // namespace

// Blocks until the dialog closes. Any result except -1 counts as success, so the return value does
// not tell how the user closed it.
bool RunHistogramDialog(HWND owner) {
  HistogramDialog dialog(owner);
  return dialog.Run() != -1;
}

}  // namespace vq
