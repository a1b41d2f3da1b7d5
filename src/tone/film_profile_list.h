#pragma once
// The table of film-profile sets: the scanner makes and models whose films differ, the
// resource type and the store file of each, the scanner menu's order, and the set that suits
// the device that made the current image.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/resource_file.h"

namespace vq {

inline constexpr char kOtherFilmsSet[] = "NgFz";
inline constexpr char kMenuSeparatorSet[] = "----";

enum class FilmRowGroup : std::int32_t { Scanners = 1, Others = 9 };

struct FilmProfileRow {
  std::int32_t group = 0;
  std::int32_t key = 0;
  std::string code;          // four characters
  std::string resourceType;  // empty: the films come from the resource type `code`
  std::string scannerName;   // also the name of the row's store file
  ResourceFile store{};      // open store, or null
  std::int32_t nameId = 0;   // string id of the scanner menu's text
  std::string menuText;      // the English text of `nameId`
};

// One item of the scanner menu; a separator has the code "----" and name id 0.
struct ScannerMenuEntry {
  std::int16_t sortKey = 0;
  std::string code;
  std::int16_t nameId = 0;
  std::string text;
};

// The source device's make and model codes; 0 when the image names no scanner.
struct DeviceCodes {
  std::int32_t make = 0;
  std::int32_t model = 0;
};

class FilmProfileList {
 public:
  // `storeFolder` fills the folder of the store files (ending in a separator) and makes sure
  // it exists: the product's film-profile folder in the application.
  using FolderSource = std::function<bool(std::string&)>;
  explicit FilmProfileList(FolderSource storeFolder);
  ~FilmProfileList();
  FilmProfileList(const FilmProfileList&) = delete;
  FilmProfileList& operator=(const FilmProfileList&) = delete;

  void ClearSetOverride() { setOverride_.clear(); }
  void EnableDeviceMapping() { deviceMapping_ = true; }
  void FillRows();
  [[nodiscard]] bool AddRow(FilmProfileRow row);
  [[nodiscard]] int RowCount() const { return static_cast<int>(rows_.size()); }
  [[nodiscard]] bool BuildScannerMenuList();
  void FreeScannerMenuList() { menu_.clear(); }
  [[nodiscard]] const std::vector<ScannerMenuEntry>& ScannerMenu() const { return menu_; }

  void DeleteRowStore(int index);
  [[nodiscard]] bool OpenRowStore(int index, bool create);
  [[nodiscard]] bool CloseRowStore(int index);
  [[nodiscard]] bool CloseAllRowStores();
  [[nodiscard]] bool RowStoreFileName(int index, std::string& path) const;
  // The resource type is the code when the row names none.
  [[nodiscard]] bool RowCodes(int index, std::string* code, std::string* resourceType) const;
  [[nodiscard]] ResourceFile RowStore(int index) const;
  [[nodiscard]] std::int32_t RowKey(int index) const;
  [[nodiscard]] bool RowNameId(int index, std::int32_t* nameId) const;
  // The first row with the code in table order, or -1.
  [[nodiscard]] int FindRowByCode(const std::string& code) const;
  // The set for the device: the override, or the first candidate of the device whose store
  // is open, else "NgFz"; empty while device mapping is off.
  [[nodiscard]] std::string MapDeviceToFilmProfileSet(const DeviceCodes& device) const;

 private:
  [[nodiscard]] bool ValidIndex(int index) const { return index >= 0 && index < RowCount(); }

  std::vector<FilmProfileRow> rows_;
  std::string setOverride_;
  bool deviceMapping_ = false;
  FolderSource storeFolder_;
  std::vector<ScannerMenuEntry> menu_;
};

// The 1-based position in the scanner menu of the first entry with the code (0 when none).
[[nodiscard]] int ScannerMenuIndexOfSet(const std::vector<ScannerMenuEntry>& menu,
                                        const std::string& code);
// The code of the first entry whose text equals the item's text; "NgFz" when none or empty.
[[nodiscard]] std::string SetOfScannerMenuItem(const std::vector<ScannerMenuEntry>& menu,
                                               const std::string& itemText);

}  // namespace vq
