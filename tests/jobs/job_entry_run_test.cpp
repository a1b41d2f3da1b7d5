#include <doctest/doctest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/scratch_folder.h"
#include "jobs/job_entry.h"
#include "jobs/job_entry_caches.h"
#include "jobs/job_entry_host.h"
#include "prefs/options_record.h"

namespace vq {
namespace {

// A shell that records what the entry asked of it.
struct FakeShell {
  FrameSettings frame{};
  OptionsRecord options{};
  double optionValue = 0;
  std::string source = "C:\\before.tif";
  std::vector<std::string> opened;
  std::vector<WriterType> written;
  FrameSettings frameWritten{};
  std::uint8_t negativeWritten = 0;
  int rebuilds = 0;
  bool openFails = false;
  bool writeFails = false;
  bool automaticFails = false;
  RawDevelopSettings develop = DefaultRawDevelopSettings();
  bool transparency = false;

  void Install() {
    JobEntryHost host;
    host.currentState = [this] {
      JobCurrentState state;
      state.frame = &frame;
      state.options = &options;
      state.optionValue = &optionValue;
      state.develop = develop;
      return state;
    };
    host.applyDevelop = [this](const RawDevelopSettings& settings, std::uint8_t) {
      develop = settings;
    };
    host.makeCurrentFrame = [this](const FrameSettings& settings) { frame = settings; };
    host.setMaterial = [this](bool film, bool, std::int16_t) { transparency = film; };
    host.currentSourcePath = [this] { return source; };
    host.openSourceImage = [this](const std::string& path) {
      opened.push_back(path);
      if (openFails && path != "C:\\before.tif") return false;
      source = path;
      return true;
    };
    host.rebuildColour = [this](const JobItem::ColourChanges&) { ++rebuilds; };
    host.runAutomatic = [this](const JobItem&) {
      return automaticFails ? Status(StatusCode::Failed) : Status::Ok();
    };
    host.writeImage = [this](WriterType type, std::int32_t, std::int32_t, bool*) {
      written.push_back(type);
      frameWritten = frame;
      negativeWritten = options.Internal_Negative;
      return writeFails ? Status(StatusCode::WriteFailed) : Status::Ok();
    };
    SetJobEntryHost(std::move(host));
  }
  ~FakeShell() { SetJobEntryHost({}); }
};

ImageFileJobItem Entry() {
  ImageFileJobItem entry;
  entry.imagePath = "C:\\Photos\\sky.tif";
  entry.settings.bitsPerSample = 8;
  entry.settings.colorMode = FrameColorMode::Color;
  entry.settings.scaleX = 33;
  entry.negative = 1;
  entry.internalProfile = "working";
  return entry;
}

TEST_CASE("an entry's run writes its own picture and gives the application's state back") {
  FakeShell shell;
  shell.Install();
  shell.frame.scaleX = 100;
  ImageFileJobItem entry = Entry();
  CHECK_FALSE(entry.Run({OutputFormat::Jpeg, 1, 1, nullptr, nullptr}));
  CHECK(shell.written == std::vector<WriterType>{WriterType::Jpeg});
  CHECK(shell.frameWritten.scaleX == 33);
  CHECK(shell.negativeWritten == 1);
  CHECK(shell.opened == std::vector<std::string>{"C:\\Photos\\sky.tif", "C:\\before.tif"});
  CHECK(shell.source == "C:\\before.tif");
  CHECK(shell.frame.scaleX == 100);
  CHECK(shell.options.Internal_Negative == 0);
  CHECK(std::string(shell.options.CMS_Profile_Internal).empty());
  CHECK(shell.rebuilds == 2);  // the entry's colours, then the application's again
}

TEST_CASE("an entry whose picture is not written reports failure") {
  struct Case {
    const char* what;
    void (*prepare)(FakeShell&, ImageFileJobItem&);
    OutputFormat format;
    bool writes;
  };
  const Case cases[] = {
      {"its file cannot be opened", [](FakeShell& s, ImageFileJobItem&) { s.openFails = true; },
       OutputFormat::Tiff, false},
      {"the writing fails", [](FakeShell& s, ImageFileJobItem&) { s.writeFails = true; },
       OutputFormat::Tiff, true},
      {"jobs write no JPEG 2000", [](FakeShell&, ImageFileJobItem&) {}, OutputFormat::Jpeg2000,
       false},
      {"jobs write no PDF", [](FakeShell&, ImageFileJobItem&) {}, OutputFormat::Pdf, false},
      {"the automatic path fails",
       [](FakeShell& s, ImageFileJobItem& e) {
         s.automaticFails = true;
         e.automatic = 1;
       },
       OutputFormat::Tiff, false},
  };
  for (const Case& c : cases) {
    CAPTURE(c.what);
    FakeShell shell;
    shell.Install();
    ImageFileJobItem entry = Entry();
    c.prepare(shell, entry);
    bool automatic = false;
    CHECK(entry.Run({c.format, 1, 1, nullptr, &automatic}));
    CHECK(shell.written.empty() == !c.writes);
    CHECK(shell.source == "C:\\before.tif");
    CHECK(shell.options.Internal_Negative == 0);
  }
}

TEST_CASE("a format that refuses the entry's data writes TIFF, and sources of devices fail") {
  FakeShell shell;
  shell.Install();
  ImageFileJobItem entry = Entry();
  entry.settings.bitsPerSample = 1;
  CHECK_FALSE(entry.Run({OutputFormat::Jpeg, 1, 1, nullptr, nullptr}));
  CHECK(shell.written == std::vector<WriterType>{WriterType::Tiff});
  SourceJobItem source;
  CHECK(source.Run({}));
  SetJobEntryHost({});
  CHECK(Entry().Run({}));  // without a shell nothing runs
}

TEST_CASE("an entry opened for editing takes the application's place until it is closed") {
  FakeShell shell;
  shell.Install();
  test::ScratchFolder scratch;
  const EntryCacheFolders folders{scratch.Folder(), scratch.Folder(), scratch.Folder()};
  const std::array<std::string, 4> names = {"p", "z", "pn", "zn"};
  test::WriteWholeFile(folders.previews + "p", {1});
  ImageFileJobItem entry = Entry();
  entry.transparency = 1;
  entry.develop.exposure = 2;

  REQUIRE(entry.PrepareRun(names, folders));
  CHECK(shell.source == "C:\\Photos\\sky.tif");
  CHECK(shell.develop.exposure == 2);
  CHECK(shell.transparency);
  CHECK(shell.options.Internal_Negative == 1);
  CHECK_FALSE(std::filesystem::exists(folders.previews + "p"));  // parked

  entry.MakeCurrent();
  CHECK(shell.frame.scaleX == 33);
  CHECK(std::string(shell.options.CMS_Profile_Internal) == "working");
  CHECK(shell.rebuilds == 1);

  entry.FinishRun(names, folders);
  CHECK(shell.source == "C:\\before.tif");
  CHECK(shell.develop == DefaultRawDevelopSettings());
  CHECK(test::ReadWholeFile(folders.previews + "p") == std::vector<unsigned char>{1});

  // An image file that cannot be opened cannot be edited.
  shell.openFails = true;
  CHECK_FALSE(Entry().PrepareRun(names, folders));
}

TEST_CASE("sources of devices cannot be selected, and a plain source gives its frame for copies") {
  CHECK_FALSE(SourceJobItem().SelectOwnSource());
  CHECK(ImageFileJobItem().SelectOwnSource());
  PlainSourceJobItem plain;
  plain.settings.scaleX = 7;
  FrameSettings out{};
  CHECK(plain.TakeFrameSettings(out));
  CHECK(out.scaleX == 7);
  plain.previewCacheCopy = "copy";
  CHECK_FALSE(plain.TakeFrameSettings(out));
}

}  // namespace
}  // namespace vq
