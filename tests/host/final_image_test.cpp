// The selected frame of a real image file prepared for the host and delivered through the
// entry's continue calls: the host receives the file's pixels, oriented, with its profile.
#include <doctest/doctest.h>
#include <windows.h>

#include <cstring>
#include <vector>

#include "host/final_image.h"
#include "host/plugin_entry.h"
#include "host/plugin_state_block.h"
#include "source_image_fixture.h"
#include "testhost/host_session.h"

using namespace vq;
using vq::testhost::HostOptions;
using vq::testhost::HostSession;

namespace {

void LinkedEntry(std::int16_t selector, AcquireRecord* record, std::intptr_t* data, std::int16_t* result) {
  RunPluginEntry(selector, record, data, result);
}

// A profile the reader passes on as it is: a header with its size and signature.
std::vector<std::uint8_t> SmallProfile() {
  std::vector<std::uint8_t> icc(132, 0);
  icc[3] = 132;
  std::memcpy(icc.data() + 36, "acsp", 4);
  std::memcpy(icc.data() + 12, "mntr", 4);
  std::memcpy(icc.data() + 16, "RGB ", 4);
  std::memcpy(icc.data() + 20, "XYZ ", 4);
  return icc;
}

struct Received {
  std::int32_t rows = 0;
  std::int32_t columns = 0;
  std::vector<std::uint8_t> rgb;  // interleaved
  std::vector<std::uint8_t> profile;
  std::int16_t result = 0;
};

// Prepares the current frame, runs the continue calls until the image is complete and then
// the finish call, as an '8BIM' host that takes every band on its return.
Received Acquire() {
  HostOptions options;
  options.signature = SignatureOf("8BIM");
  options.offerAdvanceState = false;
  HostSession session(LinkedEntry, options);
  AcquireRecord& record = session.Record();
  record.canUseICCProfiles = 1;
  PluginState().host = &record;
  Received got;
  REQUIRE(PrepareFinalImage());
  got.rows = record.imageSize[0];
  got.columns = record.imageSize[1];
  REQUIRE(record.planes == 3);
  got.rgb.assign(std::size_t(got.rows) * got.columns * 3, 0);
  for (int calls = 0; calls < 1000; ++calls) {
    got.result = session.Call(AcquireSelector::Continue);
    if (got.result != 0 || record.data == nullptr) break;
    const ShortRect& rect = record.theRect;
    for (int r = rect.top; r < rect.bottom; ++r)
      for (int p = 0; p < 3; ++p)
        for (int c = rect.left; c < rect.right; ++c)
          got.rgb[(std::size_t(r) * got.columns + c) * 3 + p] =
              static_cast<const std::uint8_t*>(record.data)[std::ptrdiff_t(r - rect.top) * record.rowBytes +
                                                            std::ptrdiff_t(p) * record.planeBytes +
                                                            std::ptrdiff_t(c - rect.left) * record.colBytes];
  }
  (void)session.Call(AcquireSelector::Finish);
  if (record.iCCprofileData != nullptr) {
    const auto* bytes = static_cast<const std::uint8_t*>(GlobalLock(record.iCCprofileData));
    got.profile.assign(bytes, bytes + record.iCCprofileSize);
    GlobalUnlock(record.iCCprofileData);
    GlobalFree(record.iCCprofileData);
    record.iCCprofileData = nullptr;
  }
  return got;
}

}  // namespace

TEST_CASE("the host receives the file's pixels and its profile") {
  testing::SourceImageFixture source(SmallProfile());
  PluginState().settings.options.CMS_Embed_Profile = 1;
  PluginState().settings.options.SaveFile_Batch = 0;
  const Received got = Acquire();
  CHECK(got.result == 0);
  CHECK(got.rows == static_cast<std::int32_t>(testing::kSourceHeight));
  CHECK(got.columns == static_cast<std::int32_t>(testing::kSourceWidth));
  CHECK(got.rgb == testing::SourcePixels());
  CHECK(got.profile == SmallProfile());
  CHECK(PluginState().batchFrameCount == 1);
}

TEST_CASE("a turned and mirrored frame reaches the host turned and mirrored") {
  testing::SourceImageFixture source;
  PluginState().settings.options.CMS_Embed_Profile = 0;
  PluginState().settings.currentSettings.quarterTurns = 1;
  PluginState().settings.currentSettings.flipHorizontal = 1;
  const Received got = Acquire();
  CHECK(got.result == 0);
  REQUIRE(got.rows == static_cast<std::int32_t>(testing::kSourceWidth));
  REQUIRE(got.columns == static_cast<std::int32_t>(testing::kSourceHeight));
  CHECK(got.profile.empty());
  // Some corner of the source lies at each corner of the host's image.
  const std::uint8_t corners[] = {testing::SourceSample(0, 0, 0), testing::SourceSample(testing::kSourceWidth - 1, 0, 0),
                                  testing::SourceSample(0, testing::kSourceHeight - 1, 0),
                                  testing::SourceSample(testing::kSourceWidth - 1, testing::kSourceHeight - 1, 0)};
  const std::size_t last = std::size_t(got.columns) - 1;
  const std::size_t bottom = std::size_t(got.rows) - 1;
  const std::uint8_t received[] = {got.rgb[0], got.rgb[last * 3], got.rgb[bottom * got.columns * 3],
                                   got.rgb[(bottom * got.columns + last) * 3]};
  for (const std::uint8_t corner : received) {
    CHECK(std::find(std::begin(corners), std::end(corners), corner) != std::end(corners));
  }
  CHECK(got.rgb != testing::SourcePixels());
}
