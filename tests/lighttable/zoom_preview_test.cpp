// The zoom preview: its size against the screen, its orientation, reading real files, and the
// cache that builds the shown image's neighbours ahead.
#include <doctest/doctest.h>

#include <algorithm>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <new>
#include <string>
#include <thread>

#include "formats/sample_images.h"
#include "lighttable/zoom_preview.h"

namespace vq {
namespace {

TEST_CASE("the zoom preview covers the screen, never more unless asked at full size") {
  struct Case {
    PixelSize image;
    PixelSize screen;
    bool turned;
    bool fullSize;
    PixelSize size;
  };
  const Case cases[] = {
      {{800, 600}, {1600, 1200}, false, false, {800, 600}},      // smaller: as it is
      {{6000, 4000}, {1600, 1200}, false, false, {1600, 1066}},  // fitted
      {{6000, 4000}, {1600, 1200}, true, false, {1200, 800}},    // turned: the screen's sides swap
      {{6000, 4000}, {1600, 1200}, false, true, {6000, 4000}},   // full size
      {{6000, 4000}, {0, 0}, false, false, {6000, 4000}},        // no screen size: never divided
  };
  for (const Case& c : cases) {
    CAPTURE(c.image.width);
    CHECK(ZoomPreviewSize(c.image, c.screen, c.turned, c.fullSize) == c.size);
  }
}

TEST_CASE("pixels are turned clockwise, then mirrored") {
  // a b c
  // d e f
  const ThumbnailPixels source{3, 2, {1, 2, 3, 4, 5, 6}};
  struct Case {
    OrientationFlags flags;
    int width;
    std::vector<std::uint32_t> pixels;
  };
  const Case cases[] = {
      {{}, 3, {1, 2, 3, 4, 5, 6}},
      {{true, false, false}, 2, {4, 1, 5, 2, 6, 3}},
      {{false, true, false}, 3, {3, 2, 1, 6, 5, 4}},
      {{false, false, true}, 3, {4, 5, 6, 1, 2, 3}},
      {{true, true, false}, 2, {1, 4, 2, 5, 3, 6}},
      {{true, true, true}, 2, {3, 6, 2, 5, 1, 4}},
  };
  for (const Case& c : cases) {
    const ThumbnailPixels out = OrientPixels(source, c.flags);
    CHECK(out.width == c.width);
    CHECK(out.height == 6 / c.width);
    CHECK(out.pixels == c.pixels);
  }
}

TEST_CASE("files are read into their zoom preview at the size that covers the screen") {
  test::ScratchFolder folder;
  const auto tiff = folder.File("small.tif");
  test::WriteTiff(tiff, {.width = 40, .height = 30});
  const auto jpeg = folder.File("large.jpg");
  test::WriteJpeg8(jpeg, 800, 600, 3, false);

  ZoomPreview preview;
  REQUIRE(BuildZoomPreview({tiff.string(), {}, {200, 200}, false}, preview));
  // Written at 300 by 150 dots per inch: rows are doubled to square the pixels.
  CHECK(preview.pixels.width == 40);
  CHECK(preview.pixels.height == 60);
  CHECK(preview.fullSize);
  const std::uint32_t expected = test::PatternSample(5, 7, 0, 8) << 16 |
                                 test::PatternSample(5, 7, 1, 8) << 8 |
                                 test::PatternSample(5, 7, 2, 8);
  CHECK(preview.pixels.pixels[14 * 40 + 5] == expected);
  CHECK(preview.pixels.pixels[15 * 40 + 5] == expected);

  REQUIRE(BuildZoomPreview({jpeg.string(), {true, false, false}, {300, 200}, false}, preview));
  // Its density is unequal too: 800 by 1200 squared, fitted into 200 by 300 for the turn.
  CHECK(preview.imageSize == PixelSize{800, 1200});
  CHECK(preview.pixels.width == 300);
  CHECK(preview.pixels.height == 200);
  CHECK_FALSE(preview.fullSize);

  // Progress comes row by row, in order, up to the last.
  std::vector<std::pair<int, int>> heard;
  REQUIRE(BuildZoomPreview({jpeg.string(), {}, {300, 200}, true}, preview,
                           [&](int done, int total) { heard.emplace_back(done, total); }));
  CHECK(preview.pixels.height == 1200);
  CHECK(preview.fullSize);
  REQUIRE(heard.size() == 1200);
  CHECK(heard.front() == std::pair{1, 1200});
  CHECK(heard.back() == std::pair{1200, 1200});

  const auto junk = folder.File("junk.jpg");
  test::WriteBytes(junk, std::vector<std::uint8_t>{0xff, 0xd8, 0x00});
  CHECK_FALSE(BuildZoomPreview({junk.string(), {}, {300, 200}, false}, preview));
  CHECK(preview.pixels.Empty());
}

TEST_CASE("stepping wraps at both ends and builds the neighbours after the shown image") {
  CHECK(NeighbourIndex(2, 3, true) == 0);
  CHECK(NeighbourIndex(0, 3, false) == 2);
  CHECK(NeighbourIndex(1, 3, true) == 2);
  CHECK(NeighbourIndex(0, 1, true) == 0);
  const std::vector<ZoomImage> images{
      {"a", {}}, {"b", {true, false, false}}, {"c", {}}, {"d", {}}, {"e", {}}};
  std::vector<std::string> order;
  for (const ZoomRequest& r : NeighbourRequests(images, 4, {640, 480}, false)) {
    order.push_back(r.path);
  }
  CHECK(order == std::vector<std::string>{"e", "a", "d", "b"});
  CHECK(NeighbourRequests(images, 0, {640, 480}, false)[1].orientation.turn);
  CHECK(NeighbourRequests({images[0], images[1]}, 0, {640, 480}, false).size() == 2);
  CHECK(NeighbourRequests(images, 5, {640, 480}, false).empty());
}

// A builder that counts its calls per file, takes a while, and fails for "bad".
struct CountingBuilder {
  std::mutex mutex;
  std::map<std::string, int> calls;
  ZoomBuilder Builder() {
    return [this](const ZoomRequest& request, ZoomPreview& preview, const ZoomProgress&) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      const std::lock_guard lock(mutex);
      ++calls[request.path];
      preview.request = request;
      preview.pixels = {1, 1, {static_cast<std::uint32_t>(request.path.size())}};
      return request.path != "bad";
    };
  }
  int Calls(const std::string& path) {
    const std::lock_guard lock(mutex);
    return calls[path];
  }
};

ZoomRequest Request(const std::string& path) { return {path, {}, {100, 100}, false}; }

TEST_CASE("the cache builds each wanted preview once, keeps failures, and drops the unwanted") {
  CountingBuilder counting;
  ZoomPreviewCache cache(counting.Builder());
  cache.Want({Request("one"), Request("two"), Request("bad")});
  const auto one = cache.Get(Request("one"), true);
  REQUIRE(one != nullptr);
  CHECK(one->request.path == "one");
  CHECK(cache.Get(Request("bad"), true) == nullptr);  // failed: no wait for ever
  REQUIRE(cache.Get(Request("two"), true) != nullptr);
  CHECK(cache.Get(Request("one"), false) == one);
  // Stepping on: "two" stays built, "one" is dropped and built again when wanted again.
  cache.Want({Request("two"), Request("three")});
  CHECK(cache.Get(Request("one"), false) == nullptr);
  REQUIRE(cache.Get(Request("three"), true) != nullptr);
  REQUIRE(cache.Get(Request("one"), true) != nullptr);  // asked while not wanted: built now
  CHECK(counting.Calls("two") == 1);
  CHECK(counting.Calls("bad") == 1);
  CHECK(counting.Calls("one") == 2);
  // Another size is another preview.
  ZoomRequest full = Request("two");
  full.fullSize = true;
  CHECK(cache.Get(full, false) == nullptr);
}

TEST_CASE(
    "a peek asks for the preview without waiting, and the cache keeps the last few asked for") {
  CountingBuilder counting;
  ZoomPreviewCache cache(counting.Builder());
  cache.Want({Request("shown"), Request("next")});
  CHECK(cache.Peek(Request("a")) == nullptr);  // not built yet: built from now on
  REQUIRE(cache.Get(Request("a"), true) != nullptr);
  CHECK(cache.Peek(Request("a")) == cache.Get(Request("a"), false));
  // What was wanted stays beside it.
  REQUIRE(cache.Get(Request("next"), true) != nullptr);
  CHECK(counting.Calls("next") == 1);
  // Past a few peeks the oldest go.
  for (const char* path : {"b", "c", "d", "e"}) (void)cache.Peek(Request(path));
  CHECK(cache.Get(Request("a"), false) == nullptr);
  REQUIRE(cache.Get(Request("e"), true) != nullptr);
  CHECK(counting.Calls("e") == 1);
}

TEST_CASE("a waiter hears the build's progress in whole percents, rising, then gets the preview") {
  ZoomPreviewCache cache(
      [](const ZoomRequest& request, ZoomPreview& preview, const ZoomProgress& progress) {
        for (int row = 1; row <= 8; ++row) {
          std::this_thread::sleep_for(std::chrono::milliseconds(5));
          progress(row, 8);
        }
        preview.request = request;
        return true;
      });
  std::vector<int> percents;
  const auto preview = cache.Await(Request("slow"), [&](int p) { percents.push_back(p); });
  REQUIRE(preview != nullptr);
  CHECK(preview->request.path == "slow");
  REQUIRE_FALSE(percents.empty());
  CHECK(std::is_sorted(percents.begin(), percents.end()));
  CHECK(std::adjacent_find(percents.begin(), percents.end()) == percents.end());
  CHECK(percents.back() <= 100);
  CHECK(percents.size() >= 2);  // the waiter was told along the way, not only at the start
}

TEST_CASE("a build that throws counts as failed, and the cache builds on") {
  ZoomPreviewCache cache([](const ZoomRequest& request, ZoomPreview& preview, const ZoomProgress&) {
    if (request.path == "huge") throw std::bad_alloc();
    preview.request = request;
    return true;
  });
  CHECK(cache.Get(Request("huge"), true) == nullptr);  // answered, not waited for ever
  CHECK(cache.Await(Request("huge"), {}) == nullptr);
  for (int i = 0; i < 3; ++i)
    CHECK(cache.Get(Request("next" + std::to_string(i)), true) != nullptr);
}

TEST_CASE("a stopped cache ends its build and answers without waiting") {
  std::atomic<bool> started{false};
  ZoomPreviewCache cache([&](const ZoomRequest&, ZoomPreview&, const ZoomProgress&) {
    started = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return true;
  });
  cache.Want({Request("slow")});
  while (!started) std::this_thread::yield();
  cache.Stop();
  CHECK(cache.Get(Request("other"), true) == nullptr);
}

}  // namespace
}  // namespace vq
