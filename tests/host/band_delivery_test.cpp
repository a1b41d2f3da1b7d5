// The band delivery through the host's record, with the shell's entry linked in and a
// fake processing run: the same pixels with and without advanceState, the host's own
// error answer, refusals shown and reported as failures, and the rotated delivery through
// its temporary file.
#include <doctest/doctest.h>
#include <windows.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/win32_handles.h"
#include "host/band_delivery.h"
#include "pipeline/band_source.h"
#include "pipeline/fake_band_source.h"
#include "host/host_callbacks.h"
#include "host/plugin_entry.h"
#include "host/plugin_state_block.h"
#include "testhost/driver.h"
#include "testhost/host_session.h"
#include "ui/message_ids.h"
#include "ui/progress_window.h"
#include "ui/run_objects_fixture.h"

namespace {

using vq::testhost::HostOptions;
using vq::testhost::HostSession;

// HostSession calls through this function rather than loading a module, so the source a test hands
// to SetFinalImageSource is the one the call works on.
void LinkedEntry(std::int16_t selector, vq::AcquireRecord* record, std::intptr_t* data,
                 std::int16_t* result) {
  vq::RunPluginEntry(selector, record, data, result);
}

// Message boxes shown during a call on this thread are answered with OK; their texts kept.
std::vector<std::string> boxTexts;
// The text is read before the OK goes out. The OK is posted, not sent, so the box closes from its
// own message loop after this callback has returned. Hiding the window at once keeps the next tick
// from recording the same box twice, since hidden windows are skipped.
BOOL CALLBACK AnswerBox(HWND window, LPARAM) {
  if (vq::testhost::IsMessageBox(window) && IsWindowVisible(window)) {
    boxTexts.push_back(vq::testhost::MessageBoxText(window));
    PostMessageW(window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    ShowWindow(window, SW_HIDE);
  }
  return TRUE;
}
void CALLBACK AnswerBoxes(HWND, UINT, UINT_PTR, DWORD) {
  EnumThreadWindows(GetCurrentThreadId(), AnswerBox, 0);
}
// The timer belongs to no window, so its ticks arrive only while this thread dispatches messages,
// which a message box does in its own loop. The object must therefore be made on the thread that
// makes the call. Each new one starts with an empty list, so a test can count the boxes of its own
// calls.
struct BoxAnswerer {
  BoxAnswerer() : timer(SetTimer(nullptr, 0, 30, AnswerBoxes)) { boxTexts.clear(); }
  ~BoxAnswerer() { KillTimer(nullptr, timer); }
  UINT_PTR timer;
};

// The host's image, planes interleaved per pixel, 8 or 16 bits per sample.
struct HostImage {
  std::int32_t rows = 0;
  std::int32_t columns = 0;
  int planes = 0;
  int depth = 8;
  std::vector<std::uint16_t> samples;
  // One flag per sample, so a gap is told from a sample that happens to hold the fill value.
  std::vector<std::uint8_t> written;
  // Counts the bands that were copied; empty ones and those outside the image are left out.
  int bands = 0;
  bool outside = false;

  // Copies the record's current band to its place in the image. Pixels are found only through the
  // record's three strides, so both layouts read alike: colBytes 3 with planeBytes 1 is
  // interleaved 8-bit RGB, while colBytes 1 with a larger planeBytes keeps the planes apart.
  void Take(const vq::AcquireRecord& record) {
    const vq::ShortRect& rect = record.theRect;
    if (record.data == nullptr || rect.bottom <= rect.top) {
      return;
    }
    // A rectangle beyond the image would write past the end of both vectors, so it is only
    // flagged, for the test to check afterwards.
    if (rect.top < 0 || rect.left < 0 || rect.bottom > rows || rect.right > columns) {
      outside = true;
      return;
    }
    ++bands;
    for (int r = rect.top; r < rect.bottom; ++r) {
      for (int p = 0; p < planes; ++p) {
        const auto* plane = static_cast<const std::uint8_t*>(record.data) +
                            std::ptrdiff_t(r - rect.top) * record.rowBytes +
                            std::ptrdiff_t(p) * record.planeBytes;
        for (int c = rect.left; c < rect.right; ++c) {
          const std::uint8_t* at = plane + std::ptrdiff_t(c - rect.left) * record.colBytes;
          // For 8 bits this one byte is the sample. For 16 bits both bytes are then copied over
          // it, with memcpy because the address need not be aligned.
          std::uint16_t value = *at;
          if (depth == 16) {
            std::memcpy(&value, at, 2);
          }
          // In an image of 10 columns and 3 planes, row 2, column 3, plane 1 lands at (2 * 10 + 3)
          // * 3 + 1 = 70.
          samples[(std::size_t(r) * columns + c) * planes + p] = value;
          written[(std::size_t(r) * columns + c) * planes + p] = 1;
        }
      }
    }
  }
};

struct Delivery {
  std::int16_t result = 0;
  HostImage image;
  // Tells a host served within one call from one served band by band.
  int continueCalls = 0;
};

// Plays a whole host run: fills in the record, calls Continue until the delivery ends or fails,
// and gathers the bands into one image. The source is taken by value because its bands pointer is
// set here to a local object.
Delivery Deliver(const vq::BandFormat& format, bool advanceState, vq::FinalImageSource source,
                 std::int16_t hostAnswer = 0) {
  HostOptions options;
  options.signature = vq::SignatureOf("8BIM");
  options.offerAdvanceState = advanceState;
  HostSession session(LinkedEntry, options);
  vq::AcquireRecord& record = session.Record();
  const bool exchanged = source.orientation.exchangeAxes;
  // The host is told the size after turning: a source of 700 rows and 2100 columns with its axes
  // exchanged is announced as 2100 rows and 700 columns.
  record.imageSize[0] = static_cast<std::int16_t>(exchanged ? format.columns : format.rows);
  record.imageSize[1] = static_cast<std::int16_t>(exchanged ? format.rows : format.columns);
  record.depth = format.depth;
  record.planes = format.planes;
  vq::testing::FakeBandSource bands(format);
  source.bands = &bands;
  source.colourChannels = format.colourChannels;
  vq::SetFinalImageSource(source);

  Delivery delivery;
  HostImage& image = delivery.image;
  image.rows = record.imageSize[0];
  image.columns = record.imageSize[1];
  image.planes = format.planes;
  image.depth = format.depth;
  // An 8-bit sample is at most 255, so a place still holding 0xBEEF was never written.
  image.samples.assign(std::size_t(image.rows) * image.columns * image.planes, 0xBEEF);
  image.written.assign(image.samples.size(), 0);
  int advanced = 0;
  // With advanceState the bands go by inside a single Continue call, so each has to be copied
  // during the callback; after the call only the end of the delivery can be seen.
  session.onAdvanceState = [&](HostSession& host) {
    image.Take(host.Record());
    ++advanced;
  };
  // The test host answers with its own code from the second band on.
  if (hostAnswer != 0) {
    record.advanceState = [] { return std::int16_t(-128); };
  }
  BoxAnswerer answerer;
  // The limit turns a delivery that never ends into a failed check instead of a hang.
  for (int calls = 0; calls < 1000; ++calls) {
    ++delivery.continueCalls;
    delivery.result = session.Call(vq::AcquireSelector::Continue);
    // Result 0 with no data is the normal end of the image; any other result is a refusal or an
    // error.
    if (delivery.result != 0 || record.data == nullptr) {
      break;
    }
    // Bands already taken in the callback must not be taken again here, or they would be counted
    // twice.
    if (!advanceState) {
      image.Take(record);
    }
  }
  // The source still points at the local bands, so it is cleared before they go out of scope.
  vq::SetFinalImageSource({});
  return delivery;
}

vq::BandFormat Format(std::int32_t rows, std::int32_t columns, int depth, int planes,
                      int channels) {
  vq::BandFormat format;
  format.rows = rows;
  format.columns = columns;
  format.depth = static_cast<std::int16_t>(depth);
  format.planes = static_cast<std::int16_t>(planes);
  format.colourChannels = static_cast<std::int16_t>(channels);
  return format;
}

}  // namespace

TEST_CASE("an '8BIM' host receives the same pixels with and without advanceState") {
  for (const vq::BandFormat& format :
       {Format(700, 2100, 8, 3, 3), Format(333, 1200, 16, 3, 3), Format(900, 1500, 8, 1, 1)}) {
    // One turn exchanges rows and columns, so the same format is also delivered with its sides
    // swapped.
    for (const int turns : {0, 1}) {
      CAPTURE(format.depth);
      CAPTURE(turns);
      vq::FinalImageSource source;
      source.orientation = vq::BandOrientationOf(false, false, turns);
      const Delivery withCallback = Deliver(format, true, source);
      const Delivery plain = Deliver(format, false, source);
      CHECK(withCallback.result == 0);
      CHECK(plain.result == 0);
      CHECK(withCallback.continueCalls == 1);  // the whole image within one call
      CHECK(plain.continueCalls > 2);          // one band per call
      CHECK(withCallback.image.bands == plain.image.bands);
      CHECK_FALSE(withCallback.image.outside);
      // Only the plain run is searched for gaps. The comparison below carries the result over to
      // the other run for 8-bit images, where a gap would keep a fill value no real sample can
      // have.
      CHECK(std::count(plain.image.written.begin(), plain.image.written.end(), 0) == 0);
      CHECK(withCallback.image.samples == plain.image.samples);
      // The host's R, G, B: the first sample of the first row is red.
      if (turns == 0) {
        // Only in the unturned image does the first sample come from row 0, column 0 of the
        // source.
        CHECK(plain.image.samples[0] == vq::testing::ImageSample(0, 0, 0, format.depth));
      }
    }
  }
}

TEST_CASE("a host that answers advanceState with an error stops the delivery with that answer") {
  vq::FinalImageSource source;
  const Delivery delivery = Deliver(Format(900, 3000, 8, 3, 3), true, source, -128);
  // The host's code comes back unchanged, not replaced by kResultCancelled as in the failures of
  // the next test.
  CHECK(delivery.result == -128);
  CHECK(delivery.continueCalls == 1);
}

TEST_CASE("what cannot be delivered is shown and reported as a failure") {
  SUBCASE("no final image") {
    HostSession session(LinkedEntry, HostOptions{});
    session.Record().imageSize[0] = 10;
    session.Record().imageSize[1] = 10;
    session.Record().depth = 8;
    session.Record().planes = 3;
    // The source is global, so it is emptied here to make sure that nothing set earlier is
    // delivered.
    vq::SetFinalImageSource({});
    BoxAnswerer answerer;
    CHECK(session.Call(vq::AcquireSelector::Continue) == vq::kResultCancelled);
    CHECK(session.Record().data == nullptr);
    // Must stop the test on failure, as the next line reads the first element.
    REQUIRE(boxTexts.size() == 1);
    CHECK(boxTexts[0].find("could not be processed") != std::string::npos);
  }
  SUBCASE("a size that wrapped in the host's 16-bit fields") {
    HostSession session(LinkedEntry, HostOptions{});
    vq::testing::FakeBandSource bands(Format(10, 40000, 8, 3, 3));
    vq::FinalImageSource source;
    source.bands = &bands;
    vq::SetFinalImageSource(source);
    session.Record().imageSize[0] = 10;
    // 40000 does not fit a signed 16-bit field; what it holds instead is 40000 - 65536 = -25536.
    // The bands still report the true 40000 columns, and that difference is what has to be
    // noticed.
    session.Record().imageSize[1] = static_cast<std::int16_t>(40000 - 65536);
    session.Record().depth = 8;
    session.Record().planes = 3;
    BoxAnswerer answerer;
    CHECK(session.Call(vq::AcquireSelector::Continue) == vq::kResultCancelled);
    CHECK(session.Record().data == nullptr);
    REQUIRE(boxTexts.size() == 1);
    CHECK(boxTexts[0].find("output width") != std::string::npos);
    vq::SetFinalImageSource({});
  }
  SUBCASE("a run that fails half-way") {
    HostSession session(LinkedEntry, HostOptions{});
    const vq::BandFormat format = Format(800, 900, 8, 3, 3);
    vq::testing::FakeBandSource bands(format);
    // The failure lies inside the image, at row 500 of 800, so the run has begun properly before
    // it breaks. The single Continue call below must already return the failure.
    bands.failAtRow = 500;
    vq::FinalImageSource source;
    source.bands = &bands;
    vq::SetFinalImageSource(source);
    session.Record().imageSize[0] = 800;
    session.Record().imageSize[1] = 900;
    session.Record().depth = 8;
    session.Record().planes = 3;
    BoxAnswerer answerer;
    CHECK(session.Call(vq::AcquireSelector::Continue) == vq::kResultCancelled);
    CHECK(session.Record().data == nullptr);
    CHECK(boxTexts.size() == 1);
    CHECK(bands.abandoned == 1);  // the run may close its source
    vq::SetFinalImageSource({});
  }
}

namespace {

// Waits, pumping this thread's messages, until `done` holds or five seconds have passed.
template <typename Condition>
bool PumpUntil(Condition done) {
  // The condition is tested again on return, so one that comes true during the last wait still
  // counts as met.
  const DWORD limit = GetTickCount() + 5000;
  while (!done() && GetTickCount() < limit) {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
    // Sleeps until a message arrives, but no longer than 10 ms, so the loop does not spin and a
    // condition that changes without a message is still seen soon.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
  return done();
}

// Moves the real cursor and puts a press and a release into the system's input queue. The target
// must be visible and uncovered at that point, and the click takes effect only once the thread
// owning the window pumps its messages.
void ClickAt(POINT screen) {
  SetCursorPos(screen.x, screen.y);
  INPUT clicks[2] = {};
  clicks[0].type = clicks[1].type = INPUT_MOUSE;
  clicks[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  clicks[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
  SendInput(2, clicks, sizeof clicks[0]);
}

}  // namespace

// Runs the cancel both ways a host can work: from inside advanceState, and between two Continue
// calls. In both the click is real input to the window's button, so the window's own message
// handling is tested too.
TEST_CASE("Cancel in the progress window ends the image at once, with result 1 and no image") {
  vq::test::RunObjectsFixture objects;
  for (const bool advanceState : {true, false}) {
    CAPTURE(advanceState);
    HostOptions options;
    options.signature = vq::SignatureOf("8BIM");
    options.offerAdvanceState = advanceState;
    HostSession session(LinkedEntry, options);
    vq::AcquireRecord& record = session.Record();
    const vq::BandFormat format = Format(1500, 1200, 8, 3, 3);  // several bands
    record.imageSize[0] = static_cast<std::int16_t>(format.rows);
    record.imageSize[1] = static_cast<std::int16_t>(format.columns);
    record.depth = format.depth;
    record.planes = format.planes;
    // Set beforehand so that the check for 0 at the end shows that the cancel cleared it.
    record.acquireAgain = 1;  // a multi-frame run in progress
    vq::testing::FakeBandSource bands(format);
    vq::FinalImageSource source;
    source.bands = &bands;
    source.colourChannels = format.colourChannels;
    vq::SetFinalImageSource(source);

    int bandsTaken = 0;
    bool pictureShown = false;
    bool cancelled = false;
    // After the first band the user clicks Cancel, and the host waits until it is noticed.
    const auto pressCancel = [&] {
      ++bandsTaken;
      // Later bands are still counted but no longer clicked, so a band delivered after the Cancel
      // shows up as a count above 1.
      if (bandsTaken != 1) return;
      HWND window = vq::ProgressWindow();
      REQUIRE(window != nullptr);
      HWND picture = GetDlgItem(window, IDC_PROGRESS_PREVIEW);
      REQUIRE(picture != nullptr);
      pictureShown = IsWindowVisible(picture) != FALSE;
      RECT button{};
      // GetWindowRect gives screen coordinates, which is what SetCursorPos expects; the click goes
      // to the middle of the button.
      GetWindowRect(GetDlgItem(window, IDC_PROGRESS_CANCEL), &button);
      ClickAt({(button.left + button.right) / 2, (button.top + button.bottom) / 2});
      // Without pumping here the click would stay queued, and the delivery could go on to its next
      // band before the window had seen it.
      cancelled = PumpUntil([] { return vq::ProgressCancelled(); });
    };
    session.onAdvanceState = [&](HostSession& host) {
      // An advanceState call without data brings no band, so it is not counted.
      if (host.Record().data != nullptr) pressCancel();
    };
    std::int16_t result = 0;
    int calls = 0;
    for (; calls < 100; ++calls) {
      result = session.Call(vq::AcquireSelector::Continue);
      if (result != 0 || record.data == nullptr) break;
      // The host holds a band between two calls here, so it is the next Continue that has to
      // notice the Cancel.
      if (!advanceState) pressCancel();
    }
    CHECK(cancelled);
    CHECK(pictureShown);
    CHECK(result == vq::kResultCancelled);
    CHECK(record.data == nullptr);
    CHECK(record.acquireAgain == 0);
    CHECK(bandsTaken == 1);  // nothing is made after the Cancel
    CHECK(bands.abandoned == 1);
    CHECK(vq::ProgressWindow() == nullptr);
    vq::SetFinalImageSource({});
  }
}

namespace {

// Nearest pixel, the tile's pixels turned back as the delivery found their source.
class NearestRotator final : public vq::TileRotator {
 public:
  bool RotateTile(const vq::TileJob& job) override {
    const vq::RotationPlan& plan = *job.plan;
    const double cx = plan.rotated.columns / 2, cy = plan.rotated.rows / 2;
    // The shift that lays the two centres over each other. With 450 rotated and 400 source columns
    // cx is 225 and dx is -25, so the centre column 225 reads source column 200.
    const double dx = (plan.source.columns - plan.rotated.columns) / 2;
    const double dy = (plan.source.rows - plan.rotated.rows) / 2;
    const double c = std::cos(double(job.angle)), s = std::sin(double(job.angle));
    for (std::int32_t y = job.tile.top; y < job.tile.bottom; ++y) {
      for (std::int32_t x = job.tile.left; x < job.tile.right; ++x) {
        // Adding 0.5 before floor rounds to the nearest pixel, for negative positions as well,
        // which a plain cast would pull towards zero.
        const auto sx = std::int32_t(std::floor((x - cx) * c + (y - cy) * s + cx + dx + 0.5));
        const auto sy = std::int32_t(std::floor(-(x - cx) * s + (y - cy) * c + cy + dy + 0.5));
        // The job holds only part of the source, with right and bottom exclusive. A pixel that
        // falls outside it is left as the band already had it.
        if (sx < job.source.left || sx >= job.source.right || sy < job.source.top ||
            sy >= job.source.bottom) {
          continue;
        }
        for (int p = 0; p < plan.planes; ++p) {
          // Within each row the planes follow one another, in the band as in the source samples:
          // with 450 rotated columns, plane 1 of a row starts 450 bytes in. Rows count from
          // bandTop in the band and from source.top in the samples, one byte per sample.
          job.band[std::size_t((y - job.bandTop) * vq::RotatedRowBytes(plan) +
                               std::int64_t{p} * plan.rotated.columns + x)] =
              job.sourceSamples[std::size_t((std::int64_t(sy - job.source.top) * plan.planes + p) *
                                                job.source.Width() +
                                            (sx - job.source.left))];
        }
      }
    }
    return true;
  }
};

// Puts the variable back on leaving the test, also when a REQUIRE ends it early by throwing.
struct EnvironmentVariable {
  explicit EnvironmentVariable(const char* name) : name_(name) {
    char value[MAX_PATH];
    const DWORD length = GetEnvironmentVariableA(name, value, sizeof value);
    // A length of 0 means there is no value, and one as large as the buffer or larger means that
    // the value was not copied; in neither case is the buffer read.
    had_ = length > 0 && length < sizeof value;
    if (had_) {
      value_ = value;
    }
  }
  // Passing a null value removes the variable again.
  ~EnvironmentVariable() { SetEnvironmentVariableA(name_, had_ ? value_.c_str() : nullptr); }
  // Only the pointer is kept, so the name must outlive the object, as a string literal does.
  const char* name_;
  bool had_ = false;
  std::string value_;
};

}  // namespace

// doctest runs the body once for each subcase, so everything after the two subcases is done both
// with TMP unset and with TMP set.
TEST_CASE("a rotated frame goes through a temporary file of its own, with TMP set or not") {
  const vq::BandFormat format = Format(300, 400, 8, 3, 3);
  EnvironmentVariable tmp("TMP");
  char temp[MAX_PATH];
  REQUIRE(GetTempPathA(sizeof temp, temp) > 0);
  // Worked out before a subcase changes TMP, because GetTempPathA looks at that variable first.
  const std::filesystem::path fixedName = std::filesystem::path(temp) / "~QZ_Tmp.rot";

  SUBCASE("TMP unset, and a file of the fixed name already there") {
    SetEnvironmentVariableA("TMP", nullptr);
    // The handle closes at the end of the subcase, but the file stays on disk and is in the way
    // during the deliveries below.
    const vq::KernelHandle other(CreateFileA(fixedName.string().c_str(), GENERIC_WRITE, 0, nullptr,
                                             CREATE_ALWAYS, 0, nullptr));
    REQUIRE(other);
  }
  SUBCASE("TMP set") { SetEnvironmentVariableA("TMP", temp); }

  // Unturned, under a host that otherwise takes interleaved samples, and turned a quarter
  // (its bands arrive as narrow columns).
  for (const int turns : {0, 1}) {
    CAPTURE(turns);
    HostOptions options;
    options.signature = vq::SignatureOf(turns == 0 ? "PPUB" : "8BIM");
    HostSession session(LinkedEntry, options);
    vq::AcquireRecord& record = session.Record();
    vq::testing::FakeBandSource bands(format);
    NearestRotator rotator;
    vq::FinalImageSource source;
    source.bands = &bands;
    source.rotator = &rotator;
    source.orientation = vq::BandOrientationOf(false, false, turns);
    source.rotationAngle = 0.25f;
    // The image grows in the proportion of these sizes: 400 columns * 45 / 40 = 450, and 300 rows
    // * 38 / 30 = 380.
    source.unrotatedWidth = 40;
    source.unrotatedHeight = 30;
    source.rotatedWidth = 45;
    source.rotatedHeight = 38;
    vq::SetFinalImageSource(source);
    record.imageSize[0] = static_cast<std::int16_t>(turns == 0 ? 300 : 400);
    record.imageSize[1] = static_cast<std::int16_t>(turns == 0 ? 400 : 300);
    // The start describes the image in both size fields; a host reads the 32-bit ones.
    record.imageSize32[0] = record.imageSize[0];
    record.imageSize32[1] = record.imageSize[1];
    record.depth = 8;
    record.planes = 3;

    // What the start call does at its end, then the one continue call.
    vq::PluginState().host = &record;
    vq::AnnounceRotatedImageSize();
    const int rows = turns == 0 ? 380 : 450;
    const int columns = turns == 0 ? 450 : 380;
    CHECK(record.imageSize[0] == rows);
    CHECK(record.imageSize[1] == columns);
    CHECK(record.imageSize32[0] == rows);
    CHECK(record.imageSize32[1] == columns);
    HostImage image;
    image.rows = rows;
    image.columns = columns;
    image.planes = 3;
    // Sized for the announced, larger image; with the size from before the rotation the tile would
    // count as outside.
    image.samples.assign(std::size_t(rows) * columns * 3, 0xBEEF);
    image.written.assign(image.samples.size(), 0);
    session.onAdvanceState = [&](HostSession& host) { image.Take(host.Record()); };
    BoxAnswerer answerer;
    CHECK(session.Call(vq::AcquireSelector::Continue) == 0);
    CHECK(boxTexts.empty());
    CHECK(image.bands == 1);  // one tile: far below the single-tile limit
    CHECK_FALSE(image.outside);
    // The centre of the rotated image shows the centre of the oriented image: source
    // pixel (200, 150), or (149, 200) once turned clockwise.
    const std::size_t centre = (std::size_t(rows / 2) * columns + columns / 2) * 3;
    CHECK(image.written[centre] == 1);
    // Unturned, row 150 and column 200 of the source are at the centre. Turned clockwise, the
    // centre is row 200, column 150 of the turned image, which comes from source row 300 - 1 - 150
    // = 149, column 200.
    CHECK(image.samples[centre] == (turns == 0 ? vq::testing::ImageSample(150, 200, 0, 8)
                                               : vq::testing::ImageSample(149, 200, 0, 8)));
  }
  std::error_code ignored;
  // The run with TMP set may find no such file; with the error code argument remove reports
  // failures there and does not throw.
  std::filesystem::remove(fixedName, ignored);
  vq::SetFinalImageSource({});
}

TEST_CASE("a rotated frame for a host without advanceState is refused, not lost") {
  // Everything else is set up as for a rotation that can be delivered, so the missing callback is
  // what the refusal is about.
  HostOptions options;
  options.offerAdvanceState = false;
  HostSession session(LinkedEntry, options);
  vq::AcquireRecord& record = session.Record();
  const vq::BandFormat format = Format(30, 40, 8, 3, 3);
  vq::testing::FakeBandSource bands(format);
  NearestRotator rotator;
  vq::FinalImageSource source;
  source.bands = &bands;
  source.rotator = &rotator;
  source.rotationAngle = 0.25f;
  source.unrotatedWidth = source.rotatedWidth = 40;
  source.unrotatedHeight = source.rotatedHeight = 30;
  vq::SetFinalImageSource(source);
  record.imageSize[0] = 30;
  record.imageSize[1] = 40;
  record.depth = 8;
  record.planes = 3;
  vq::PluginState().host = &record;
  vq::AnnounceRotatedImageSize();
  BoxAnswerer answerer;
  CHECK(session.Call(vq::AcquireSelector::Continue) == vq::kResultCancelled);
  CHECK(record.data == nullptr);
  REQUIRE(boxTexts.size() == 1);
  CHECK(boxTexts[0].find("rotated image") != std::string::npos);
  vq::SetFinalImageSource({});
}

namespace {
// advanceState is a plain function pointer without a context argument, so the count has to live
// outside the function.
int advanceCalls = 0;
std::int16_t CountingAdvance() {
  ++advanceCalls;
  // Differs from the 0 that HostAdvanceState gives when it makes no call, so the two cases can be
  // told apart.
  return 7;
}
}  // namespace

TEST_CASE(
    "advanceState passes the host's answer on, and is not called for an empty band at row 0") {
  HostSession session(LinkedEntry, HostOptions{});
  vq::AcquireRecord& record = session.Record();
  // Replaces the callback the session has put into the record, so it must follow the session's
  // construction.
  record.advanceState = CountingAdvance;
  vq::PluginState().host = &record;
  advanceCalls = 0;
  record.theRect = {};
  CHECK(vq::HostAdvanceState() == 0);
  CHECK(advanceCalls == 0);
  // The order is top, left, bottom, right: five rows starting at row 0, a band with content.
  record.theRect = {0, 0, 5, 9};
  CHECK(vq::HostAdvanceState() == 7);
  record.theRect = {12, 0, 12, 9};  // empty, but below row 0
  CHECK(vq::HostAdvanceState() == 7);
  // Two calls for three rectangles: the empty one at row 0 made none.
  CHECK(advanceCalls == 2);
  // Without a callback the answer is 0, the same as for a band that was accepted.
  record.advanceState = nullptr;
  CHECK(vq::HostAdvanceState() == 0);
}
