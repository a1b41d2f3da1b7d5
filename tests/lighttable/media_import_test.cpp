// Camera cards: which folder of a card is offered, when a card is offered by itself, the
// stored options, and the import that copies every picture and leaves the card as it was,
// also when it is struck at any write.
#include "lighttable/media_import.h"

#include <doctest/doctest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/file_handle.h"
#include "core/cancel_steps.h"
#include "core/scratch_folder.h"
#include "core/write_fault.h"
#include "lighttable/folder_file_list.h"
#include "lighttable/light_table_records.h"

namespace vq {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;
using Contents = std::map<std::string, Bytes>;

// Reads a folder into a map from relative path to bytes, so that one comparison covers names,
// number of files and contents alike. Folders themselves leave no entry: an empty one does not
// show in the result.
Contents ContentsOf(const std::string& folder) {
  Contents contents;
  // The directory iterator throws on a missing folder. A target that a run never got to create has
  // to read as empty instead.
  if (!fs::exists(folder)) return contents;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    // The generic form has forward slashes on Windows too, which the keys written out in the tests
    // rely on.
    contents[fs::relative(entry.path(), folder).generic_string()] =
        test::ReadWholeFile(entry.path().string());
  }
  return contents;
}

// The counterpart of ContentsOf: what is filled in here reads back as the same map, which is how
// the tests see that a card is unchanged.
void Fill(const std::string& folder, const Contents& contents) {
  for (const auto& [name, bytes] : contents) {
    const fs::path path = fs::path(folder) / name;
    fs::create_directories(path.parent_path());
    test::WriteWholeFile(path.string(), bytes);
  }
}

std::string Tail(const std::string& folder, const std::string& root) {
  return fs::relative(folder, root).generic_string();
}

TEST_CASE("a card offers its DCIM folder, or the one sub-folder that holds pictures") {
  struct Row {
    const char* name;
    std::vector<std::string> files;
    const char* expected;  // relative to the root; null: nothing offered
  };
  // The folder chosen depends on where pictures lie: with two sub-folders holding some, or with
  // one picture directly in DCIM, the answer is DCIM itself. Text and data files do not count, so
  // a card holding just those offers nothing.
  const Row rows[] = {
      {"one sub-folder",
       {"DCIM/100CANON/IMG_0001.JPG", "DCIM/100CANON/IMG_0001.THM"},
       "DCIM/100CANON"},
      {"two sub-folders", {"DCIM/100CANON/a.jpg", "DCIM/101CANON/b.jpg"}, "DCIM"},
      {"pictures in DCIM itself", {"DCIM/a.tif", "DCIM/100CANON/b.jpg"}, "DCIM"},
      {"only other files", {"DCIM/100CANON/notes.txt", "DCIM/MISC/x.dat"}, nullptr},
      {"no DCIM folder", {"PHOTOS/a.jpg"}, nullptr},
  };
  for (const Row& row : rows) {
    CAPTURE(row.name);
    const test::ScratchFolder card;
    Contents contents;
    // One byte is no picture, so the rows hold only if the search goes by file names and not by
    // contents.
    for (const std::string& file : row.files) contents[file] = Bytes{1};
    Fill(card.Folder(), contents);
    const std::optional<std::string> found = FindDcimFolder(card.Folder());
    REQUIRE(found.has_value() == (row.expected != nullptr));
    if (found) {
      // The found folder must end in a separator. This is checked apart because the expected tails
      // are written without one.
      CHECK((found->back() == '\\' || found->back() == '/'));
      CHECK(Tail(*found, card.Folder()) == row.expected);
    }
  }
}

TEST_CASE("a card is offered once when it comes, and again after it was taken out") {
  std::vector<CardMedium> drives;
  int scans = 0;
  // Counting the scans shows that a tick which comes too early does not touch the drives at all,
  // rather than scanning and dropping the result.
  const auto scan = [&] {
    ++scans;
    return drives;
  };
  const CardMedium first{"E:\\", "E:\\DCIM\\"};
  const CardMedium second{"F:\\", "F:\\DCIM\\100CANON\\"};
  CardWatch watch;
  drives = {first};
  // The clock is passed in, so the test needs no waiting. The looks happen at 10000, 11100, 12100,
  // 13100 and 14100; the tick at 10400 comes too soon after the first.
  std::uint32_t now = 10'000;
  CHECK(watch.Tick(now, true, scan).empty());  // there before the first look: known
  drives = {first, second};
  CHECK(watch.Tick(now += 400, true, scan).empty());  // no look within a second
  CHECK(scans == 1);
  // 1100 ms after the last look the drives are scanned again. The answer is the card's picture
  // folder, not its root.
  CHECK(watch.Tick(now += 700, true, scan) == std::vector<std::string>{second.imageFolder});
  CHECK(watch.Tick(now += 1000, true, scan).empty());
  // The removal has to be seen by a look of its own. Only then is the second card forgotten and
  // offered anew when it is back.
  drives = {first};
  CHECK(watch.Tick(now += 1000, true, scan).empty());
  drives = {first, second};
  CHECK(watch.Tick(now += 1000, true, scan) == std::vector<std::string>{second.imageFolder});
  SUBCASE("after an offer the cards present count as known") {
    watch.Restart();
    // G: is new here, yet the first look after Restart takes whatever is present as known, just as
    // the very first look did.
    drives = {first, second, {"G:\\", "G:\\DCIM\\"}};
    CHECK(watch.Tick(now += 1000, true, scan).empty());
  }
  SUBCASE("a card that came while the window was hidden is not offered") {
    drives = {first, second, {"G:\\", "G:\\DCIM\\"}};
    CHECK(watch.Tick(now += 1000, false, scan).empty());
    CHECK(watch.Tick(now += 1000, true, scan).empty());
  }
}

TEST_CASE("the import options survive the store, bounded and only whole") {
  const test::ScratchFolder folder;
  // The store works on this handle, so the handle is declared first and closed last.
  UniqueFileHandle file{OpenOrCreateFile(folder.File("prefs.prf").c_str())};
  REQUIRE(file);
  const ResourceFile store{file.Get(), StoreKind::Own};
  // Nothing has been written yet: without a record the offer is on.
  CHECK(OfferOnInsert(store));
  SetOfferOnInsert(store, false);
  CHECK_FALSE(OfferOnInsert(store));
  SetOfferOnInsert(store, true);
  CHECK(OfferOnInsert(store));

  const MediaImportOptions empty = ReadMediaImportOptions(store);
  CHECK_FALSE(empty.renaming);
  CHECK(empty.toAlbum);
  CHECK(ImportPattern(empty) == kKeepOldNamePattern);

  MediaImportOptions options;
  const MoveRenameSettings settings = MakeSettings("%nWRome%Ix03-1-01", FileAction::kMove);
  // The rename settings are kept in the store as the raw bytes of the record, so their length has
  // to be exactly that of the structure to be read back.
  const auto* raw = reinterpret_cast<const std::uint8_t*>(&settings);
  options.renaming = true;
  options.renameSettings.assign(raw, raw + sizeof settings);
  options.iptc = true;  // without a block it is off
  options.outputFolder = "D:\\Pictures\\";
  options.toAlbum = false;
  WriteMediaImportOptions(store, options);
  const MediaImportOptions read = ReadMediaImportOptions(store);
  CHECK(read.renaming);
  CHECK(ImportPattern(read) == "%nWRome%Ix03-1-01");
  CHECK_FALSE(read.iptc);
  CHECK(read.outputFolder == "D:\\Pictures\\");
  CHECK_FALSE(read.toAlbum);

  // Settings of another size name nothing; a folder without its terminator is not taken.
  const std::string longFolder(300, 'x');
  // Records 11 and 31 held good values a moment ago. That the pattern falls back to the old name
  // and the folder reads as empty shows that neither the odd record nor the earlier value is used.
  REQUIRE(AddRecord(store, kImportRecordType, 11, "abc", 3, ""));
  REQUIRE(AddRecord(store, kImportRecordType, 31, longFolder.data(), 300, ""));
  const MediaImportOptions odd = ReadMediaImportOptions(store);
  CHECK(ImportPattern(odd) == kKeepOldNamePattern);
  CHECK(odd.outputFolder.empty());
}

// Three pictures, one companion and one file that is neither, so a full import makes four files.
// Each has its own length and fill byte, so a cut or mixed-up copy cannot pass for another file.
// The file names differ across the sub-folders too, which lets the tests look them up without
// their folder.
const Contents kCard{{"DCIM/100CANON/IMG_0001.CRW", Bytes(3000, 1)},
                     {"DCIM/100CANON/IMG_0001.thm", Bytes(400, 2)},
                     {"DCIM/100CANON/IMG_0002.JPG", Bytes(2500, 3)},
                     {"DCIM/101CANON/IMG_0003.JPG", Bytes(2000, 4)},
                     {"DCIM/101CANON/info.txt", Bytes(10, 5)}};

TEST_CASE("an import copies every picture by the pattern and leaves the card as it was") {
  const test::ScratchFolder root;
  const std::string card = root.File("card");
  Fill(card, kCard);
  const std::string album = root.File("albums/Trip");
  std::vector<std::string> copies;
  MediaImportReport report;
  report.copied = [&](const std::string& copy) { copies.push_back(copy); };
  std::atomic<bool> cancel{false};
  // The source is given without a separator at its end here and with one in the calls below; both
  // forms have to work. The album folder is not made by the test.
  const MediaImportResult result = ImportCardPictures(FolderWithSeparator(card) + "DCIM", album,
                                                      "%nWRome%Ix03-1-01", {}, cancel, report);
  // The counts are of pictures: the .thm file is copied with its raw picture but not counted, and
  // info.txt is neither copied nor a failure.
  CHECK(result.count == 3);
  CHECK(result.copied == 3);
  CHECK(result.failed == 0);
  CHECK(ContentsOf(card) == kCard);
  // The number runs on across the sub-folders, so the picture in 101CANON becomes Rome003. The
  // companion shares its picture's number, and the extensions keep their case.
  CHECK(ContentsOf(album) == Contents{{"Rome001.CRW", Bytes(3000, 1)},
                                      {"Rome001.thm", Bytes(400, 2)},
                                      {"Rome002.JPG", Bytes(2500, 3)},
                                      {"Rome003.JPG", Bytes(2000, 4)}});
  // The call comes once for each picture, with the path of the new copy; the companion gets no
  // call of its own.
  REQUIRE(copies.size() == 3);
  CHECK(fs::path(copies[2]).filename() == "Rome003.JPG");

  SUBCASE("a cancel stops before the next picture") {
    const std::string other = root.File("other");
    // The flag is set from within the run, after the first picture is done, so the run has to read
    // it again before the second.
    report.copied = [&](const std::string&) { cancel = true; };
    const MediaImportResult stopped =
        ImportCardPictures(card + "/DCIM/", other, "%oN99", {}, cancel, report);
    CHECK(stopped.cancelled);
    CHECK(stopped.copied == 1);
    CHECK(ContentsOf(other).size() == 2);  // the raw picture and its companion
  }
}

TEST_CASE("an import struck at any write leaves the card whole and only whole copies") {
  // Each round lets a later write fail, until a round gets through without being struck. That
  // round has gone past the last write and ends the loop.
  for (int step = 0;; ++step) {
    CAPTURE(step);
    const test::ScratchFolder root;
    const std::string card = root.File("card");
    Fill(card, kCard);
    const std::string target = root.File("target");
    const std::atomic<bool> cancel{false};
    // Armed only after the card is filled, so that the writes of the setup are not counted or
    // struck.
    ArmWriteFault(step);
    const MediaImportResult result =
        ImportCardPictures(card + "/DCIM/", target, "%oN99", {}, cancel, {});
    // Read before disarming, and disarmed before the next round fills its card.
    const bool struck = WriteFaultStruck();
    DisarmWriteFault();
    CHECK(ContentsOf(card) == kCard);
    // Holds both ways: a struck write must be reported as a failure, and a run that was not struck
    // may report none.
    CHECK((result.failed > 0) == struck);
    // Every file of the target is a whole copy of a card file under its own name.
    for (const auto& [name, bytes] : ContentsOf(target)) {
      CAPTURE(name);
      bool whole = false;
      for (const auto& [cardName, cardBytes] : kCard)
        whole = whole || (fs::path(cardName).filename() == name && cardBytes == bytes);
      CHECK(whole);
    }
    if (!struck) {
      // The unstruck round must also be complete, or an import that copies nothing would pass all
      // the checks above.
      CHECK(ContentsOf(target).size() == 4);
      break;
    }
  }
}

// The run's progress calls (before and after each picture) are where the user's cancel is
// set; the run reads it before the next picture and during a copy.
TEST_CASE("an import cancelled at any step stops at once, the card whole, only whole copies") {
  const int steps = test::CancelAtEveryStep([](test::CancelAtStep& step) {
    const test::ScratchFolder root;
    const std::string card = root.File("card");
    Fill(card, kCard);
    const std::string target = root.File("target");
    // A new flag for each run: once set it stays set, and would stop the next run before its first
    // picture.
    std::atomic<bool> cancel{false};
    MediaImportReport report;
    report.starting = [&](const std::string&, std::size_t, std::size_t) {
      if (step.Cancelled()) cancel = true;
    };
    report.copied = [&](const std::string&) {
      if (step.Cancelled()) cancel = true;
    };
    const MediaImportResult result =
        ImportCardPictures(card + "/DCIM/", target, "%oN99", {}, cancel, report);
    CHECK(ContentsOf(card) == kCard);
    // Being cancelled is not a failure; the two are reported apart.
    CHECK(result.failed == 0);
    const Contents copies = ContentsOf(target);
    for (const auto& [name, bytes] : copies) {
      CAPTURE(name);
      bool whole = false;
      for (const auto& [cardName, cardBytes] : kCard)
        whole = whole || (fs::path(cardName).filename() == name && cardBytes == bytes);
      CHECK(whole);
    }
    // Tells the stepping helper whether the cancel took effect in this run.
    return result.cancelled;
  });
  CHECK(steps == 6);  // before and after each of the three pictures
}

}  // namespace
}  // namespace vq
