// The thumbnail reader: cache rows first, visible items first, results in order, a second
// visit of a folder without any decoding, and cancel and pause between items.
#include <doctest/doctest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <algorithm>
#include <set>

#include "formats/sample_images.h"
#include "lighttable/thumbnail_reader.h"

namespace vq {
namespace {

namespace fs = std::filesystem;

// What a run handed to its sink.
struct Collected {
  // Guards events, which the sink appends to on the caller's thread while a test may be reading it
  // through Items().
  std::mutex mutex;
  std::vector<ThumbnailReaderEvent> events;
  // Set once the Finished event is stored; WaitForEnd polls it without taking the lock.
  std::atomic<bool> finished{false};
  ThumbnailReaderSink Sink() {
    // The lambda keeps a pointer to this object, so a Collected has to outlive the reader that
    // holds its sink. The tests declare it before the reader for that reason.
    return [this](ThumbnailReaderEvent&& e) {
      // Read before the event is moved into the vector below.
      const bool last = e.kind == ThumbnailReaderEvent::Kind::Finished;
      {
        const std::lock_guard lock(mutex);
        events.push_back(std::move(e));
      }
      // Raised after the push, so a waiter that sees true also finds Finished in events and may
      // call events.back().
      if (last) finished = true;
    };
  }
  // Quick and final thumbnails both count here, so an item with an early preview can appear twice.
  // Callers that don't care about repeats compare the result as a set.
  std::vector<std::size_t> Items() {
    const std::lock_guard lock(mutex);
    std::vector<std::size_t> items;
    for (const auto& e : events) {
      if (e.kind == ThumbnailReaderEvent::Kind::Thumbnail) items.push_back(e.item);
    }
    return items;
  }
  // There is no time limit: a run that never sends Finished hangs the test here.
  void WaitForEnd() {
    while (!finished) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
};

// A renderer without files: paths starting with "c" are in the cache, those starting with
// "q" embed a preview; "bad" and "none" cannot be drawn.
struct FakeRenderer {
  // Atomic because several decoders call the renderer at once.
  std::atomic<int> decodes{0};
  std::atomic<int> cacheLooks{0};
  ThumbnailRenderer Renderer() {
    return [this](const ThumbnailRequest& request, RenderedThumbnail& result) {
      result = {};
      if (request.mode == ThumbnailMode::Preview) {
        ++cacheLooks;
        // A "q" path returns true with neither cached nor decoded set: there is something to show,
        // but the image still has to be decoded.
        result.cached = request.path.starts_with("c");
        return result.cached || request.path.starts_with("q");
      }
      // Any mode other than Preview counts as a decode, including the ones that fail below.
      ++decodes;
      // The delay follows the path's length, so items finish out of step: "d0" takes 2 ms, "bad2"
      // 1 ms and "bad" none.
      std::this_thread::sleep_for(std::chrono::milliseconds(request.path.size() % 3));
      result.decoded = true;
      // "bad" files are damaged, each with its own reason; "none" no reader knows.
      if (request.path.starts_with("bad")) result.error = request.path == "bad" ? 215 : 216;
      // "none" fails with error left as the reset at the top made it, which is how a run tells an
      // unknown file from a damaged one.
      return !request.path.starts_with("bad") && request.path != "none";
    };
  }
};

// The position in paths becomes the item number that events carry back, and visible holds such
// positions.
std::vector<ThumbnailJob> Jobs(const std::vector<std::string>& paths,
                               std::set<std::size_t> visible = {}) {
  std::vector<ThumbnailJob> jobs;
  for (std::size_t i = 0; i < paths.size(); ++i)
    jobs.push_back({i, paths[i], visible.count(i) > 0});
  return jobs;
}

TEST_CASE("visible items first, each looked up before it is decoded, and delivered in order") {
  Collected collected;
  FakeRenderer fake;
  ThumbnailReaderSettings settings;
  settings.decoders = 4;
  settings.storeInCache = false;
  {
    // The inner block destroys the reader before the loop below reads events without the lock.
    ThumbnailReader reader(collected.Sink(), fake.Renderer());
    reader.Start(Jobs({"d0", "d1", "c2", "bad", "q4", "c5", "d6", "d7"}, {6, 7}), settings);
    collected.WaitForEnd();
  }
  std::vector<std::size_t> decoded;
  std::vector<std::size_t> finished;
  std::size_t lastDone = 0;
  bool badFailed = false;
  bool previewFirst = false;
  for (const auto& e : collected.events) {
    if (e.kind != ThumbnailReaderEvent::Kind::Thumbnail) continue;
    // A quick event repeats the last count and a final one raises it by one, so eight final events
    // count from 1 to 8.
    CHECK(e.done == lastDone + (e.quick ? 0 : 1));  // delivered in order, each item once
    CHECK(e.total == 8);
    lastDone = e.done;
    // Item 4 is "q4". Its quick event must come while 4 is not yet among the finished; if none
    // comes, previewFirst stays false and the check below fails.
    if (e.item == 4 && e.quick)
      previewFirst = finished.end() == std::find(finished.begin(), finished.end(), 4u);
    if (!e.quick) finished.push_back(e.item);
    if (e.thumbnail.decoded) decoded.push_back(e.item);
    if (e.item == 3) badFailed = e.failed;
  }
  CHECK(std::set<std::size_t>(finished.begin(), finished.end()).size() == 8);
  // Together with the set above, this shows eight different items and no item finished twice.
  CHECK(finished.size() == 8);
  // Required rather than checked, because the next check indexes the first two entries. "bad" is
  // one of the six: it fails, but only after a decode.
  REQUIRE(decoded.size() == 6);  // all but the cached pair
  // Compared as a set, since the two visible items may finish in either order.
  CHECK(std::set<std::size_t>{decoded[0], decoded[1]} == std::set<std::size_t>{6, 7});
  CHECK(previewFirst);
  CHECK(badFailed);
  CHECK(fake.decodes == 6);
  // One look for each job, so the visible and the damaged ones are looked up too.
  CHECK(fake.cacheLooks == 8);
  CHECK(collected.events.back().kind == ThumbnailReaderEvent::Kind::Finished);
  CHECK_FALSE(collected.events.back().cancelled);
}

TEST_CASE("a run ends with the reason of a damaged file; a file no reader knows is none") {
  struct Run {
    std::vector<std::string> paths;
    // A set, because with two damaged files read by four decoders either reason may be the one
    // reported. The unknown file expects 0.
    std::set<MessageId> errors;  // the run's end names one of these
  };
  const Run runs[] = {{{"d0", "bad2", "d1", "c3"}, {216}},
                      {{"d0", "bad", "bad2", "q4"}, {215, 216}},
                      {{"d0", "none", "c1"}, {0}}};
  for (const Run& run : runs) {
    Collected collected;
    FakeRenderer fake;
    ThumbnailReaderSettings settings;
    settings.decoders = 4;
    {
      ThumbnailReader reader(collected.Sink(), fake.Renderer());
      reader.Start(Jobs(run.paths), settings);
      collected.WaitForEnd();
    }
    REQUIRE(collected.events.back().kind == ThumbnailReaderEvent::Kind::Finished);
    CHECK(run.errors.count(collected.events.back().error) == 1);
  }
}

TEST_CASE("while a visible item is read, the others wait for the processors") {
  Collected collected;
  std::atomic<bool> visibleInHand{false};
  std::atomic<int> othersMeanwhile{0};
  const ThumbnailRenderer renderer = [&](const ThumbnailRequest& request, RenderedThumbnail& out) {
    out = {};
    // "visible" passes here once per mode it is asked in, and the flag is up during each 40 ms
    // sleep. That leaves the other two decoders ample time to start another item if they were not
    // held back.
    if (request.path == "visible") {
      visibleInHand = true;
      std::this_thread::sleep_for(std::chrono::milliseconds(40));
      visibleInHand = false;
    } else if (visibleInHand) {
      // Counts lookups as well as decodes, as the mode is not examined here.
      ++othersMeanwhile;
    }
    out.decoded = request.mode != ThumbnailMode::Preview;
    return out.decoded;  // no cache row, no embedded preview
  };
  ThumbnailReaderSettings settings;
  settings.decoders = 3;
  settings.storeInCache = false;
  {
    ThumbnailReader reader(collected.Sink(), renderer);
    reader.Start(Jobs({"a", "b", "visible", "c"}, {2}), settings);
    collected.WaitForEnd();
  }
  CHECK(othersMeanwhile == 0);
  const std::vector<std::size_t> items = collected.Items();
  CHECK(std::set<std::size_t>(items.begin(), items.end()) == std::set<std::size_t>{0, 1, 2, 3});
}

TEST_CASE("stop and pause take effect between items") {
  Collected collected;
  FakeRenderer fake;
  ThumbnailReaderSettings settings;
  settings.decoders = 2;
  settings.storeInCache = false;
  // Each "dd" sleeps 2 ms when decoded, so 400 of them keep two decoders busy for about 400 ms.
  // The run is therefore still far from done when Stop is called.
  std::vector<std::string> paths(400, "dd");
  ThumbnailReader reader(collected.Sink(), fake.Renderer());
  reader.Pause();
  reader.Start(Jobs(paths), settings);  // a start clears an earlier pause
  // This second pause is the one that holds the run, as the start undid the first.
  reader.Pause();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  // Sampled after 20 ms so that the calls under way at the pause have had time to end.
  const int held = fake.decodes + fake.cacheLooks;
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  CHECK(fake.decodes + fake.cacheLooks <= held + 2);  // at most the items in hand
  reader.Resume();
  reader.Stop();
  // There is no WaitForEnd here: by the time Stop returns, the run must be over and Finished
  // delivered.
  CHECK_FALSE(reader.Running());
  CHECK(collected.finished);
  CHECK(collected.events.back().cancelled);
  CHECK(fake.decodes < 400);
  const std::size_t events = collected.events.size();
  std::this_thread::sleep_for(std::chrono::milliseconds(10));
  CHECK(collected.events.size() == events);  // nothing after the end
}

TEST_CASE("a second visit of a folder decodes no image") {
  InitThumbnailCacheLock();
  const test::ScratchFolder folder;
  std::vector<std::string> paths;
  for (int i = 0; i < 12; ++i) {
    paths.push_back(folder.File("p" + std::to_string(i) + ".jpg").string());
    test::WriteJpeg8(paths.back(), 640, 480, 3, false);
  }
  std::atomic<int> decodes{0};
  // Wraps the real renderer and counts by out.decoded, not by calls, because cache lookups pass
  // through here as well.
  const ThumbnailRenderer counting = [&](const ThumbnailRequest& r, RenderedThumbnail& out) {
    const bool drawn = RenderThumbnailPixels(r, out);
    if (out.decoded) ++decodes;
    return drawn;
  };
  for (int visit = 0; visit < 2; ++visit) {
    // Each visit has its own reader and sink, so the second one cannot profit from anything the
    // first reader held.
    Collected collected;
    ThumbnailReader reader(collected.Sink(), counting);
    reader.Start(Jobs(paths, {0, 1}), ThumbnailReaderSettings{});
    collected.WaitForEnd();
    // Exactly twelve means one thumbnail per image, with no extra quick event.
    CHECK(collected.Items().size() == 12);
    for (const auto& e : collected.events) {
      if (e.kind == ThumbnailReaderEvent::Kind::Thumbnail)
        CHECK(e.thumbnail.pixels.height == 128);  // 240 by 120 dpi: portrait
    }
    // The counter lives outside the loop and is not reset, so a single decode on the second visit
    // would make it 13.
    CHECK(decodes == 12);  // all on the first visit, none on the second
  }
  std::size_t files = 0;
  // File("") gives the folder itself. The count covers the twelve images and one file that the
  // visits added.
  for (const auto& entry : fs::directory_iterator(folder.File("")))
    files += entry.is_regular_file();
  CHECK(files == 13);
  DeleteThumbnailCacheLock();
}

}  // namespace
}  // namespace vq
