#pragma once
// Importing the pictures of camera cards: where a card keeps its pictures (its "DCIM"
// folder or the one sub-folder of it that holds images), which cards are new since the
// last look, the import options as they are stored, and the run that copies a card's
// pictures into an album's folder or another folder. The card is only ever read: every
// picture is copied under a free name, checked, and the original stays where it was.
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/resource_file.h"
#include "lighttable/move_rename.h"

namespace vq {

// Whether the folder (with its separator) holds a supported image file that is neither
// hidden nor a folder.
[[nodiscard]] bool FolderHasImageFiles(const std::string& folder);
// The card's picture folder below `root` (a drive's root with its separator): its "DCIM"
// folder when that holds images itself or when two or more of its visible sub-folders do,
// else the one sub-folder that does; each with a trailing separator. None when there is
// no such folder or no images in it.
[[nodiscard]] std::optional<std::string> FindDcimFolder(const std::string& root);
// Every supported image file of the folder and of its visible sub-folders, the folder's own
// first; a link is never followed into a folder already walked.
[[nodiscard]] std::vector<std::string> CollectImageFiles(const std::string& folder);

// A removable drive with its picture folder, as one look at the drives found it.
struct CardMedium {
  std::string root;
  std::string imageFolder;
};

// The automatic offer's memory: the cards it has seen. A card already there when the light
// table first looks is taken as known; one inserted later is offered once, and again after
// it was taken out and put back.
class CardWatch {
 public:
  // One tick of the window's timer at `now` (milliseconds); `scan` looks at the drives at
  // most once a second. The picture folders of the cards to offer now, in the scan's order.
  std::vector<std::string> Tick(std::uint32_t now, bool visible,
                                const std::function<std::vector<CardMedium>()>& scan);
  // After an offer or an import the cards present then count as known.
  void Restart() { watching_ = false; }

 private:
  struct Slot {
    std::string root;
    std::string imageFolder;
    bool present = false;
  };
  bool watching_ = false;
  std::optional<std::uint32_t> lastScan_;
  std::vector<Slot> slots_;
};

// The import options as the 'LTAI' records keep them.
struct MediaImportOptions {
  bool renaming = false;
  std::vector<std::uint8_t> renameSettings;  // a MoveRenameSettings record when whole
  bool iptc = false;
  std::vector<std::uint8_t> iptcBlock;
  std::string outputFolder;
  bool toAlbum = true;
};
inline constexpr std::int32_t kImportOfferOffId = 1;

// Reads the options; renaming is off without whole settings, IPTC without a block, and an
// output folder is taken only when it is terminated within 256 bytes.
[[nodiscard]] MediaImportOptions ReadMediaImportOptions(ResourceFile store);
// Stores the options; each record is replaced or removed, so a failed write keeps the old.
void WriteMediaImportOptions(ResourceFile store, const MediaImportOptions& options);
// Whether a new card is offered by itself ('LTAI' 1 absent), and switching that.
[[nodiscard]] bool OfferOnInsert(ResourceFile store);
void SetOfferOnInsert(ResourceFile store, bool on);

// The pattern a run names its copies by: the stored settings' pattern when renaming is on
// and the settings are whole, else the old names.
[[nodiscard]] std::string ImportPattern(const MediaImportOptions& options);

// What the run tells its owner: before each picture (index from 0) and after it (its copy's
// path, empty when it got none).
struct MediaImportReport {
  std::function<void(const std::string& name, std::size_t index, std::size_t count)> starting;
  std::function<void(const std::string& copy)> copied;
};

struct MediaImportResult {
  std::size_t count = 0;  // pictures on the card
  std::size_t copied = 0;
  std::size_t failed = 0;  // no copy of these was made (a companion that failed counts too)
  bool cancelled = false;
  bool iptcFailed = false;
};

// Copies every picture of `cardFolder` into `destination` (made when missing), named by
// `pattern`, with the IPTC block added to each copy when `addIptc` is given. `cancel` is
// read before each picture and during its copy.
[[nodiscard]] MediaImportResult ImportCardPictures(
    const std::string& cardFolder, const std::string& destination, const std::string& pattern,
    const IptcAdder& addIptc, const std::atomic<bool>& cancel, const MediaImportReport& report);

}  // namespace vq
