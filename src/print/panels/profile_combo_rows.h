#pragma once
// A combo box of the colour folder's profiles: each row shows a profile's name and keeps, as
// its data, the position of that profile's path, so the sorted list still finds its paths.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vq {

class ProfileComboRows {
 public:
  // Empties the list and forgets its paths.
  void Reset(HWND list);
  // Adds a row for each profile of the colour folder that passes the listing's filter.
  void AddProfiles(std::uint32_t deviceClass, std::uint32_t colourSpace, std::uint32_t filterFlags);
  // The path of a row; null for no row or a row that names no profile.
  [[nodiscard]] const std::string* PathOfRow(LRESULT row) const;
  // The last row whose path (null for a row without one) `matches`, else `otherwise`.
  [[nodiscard]] LRESULT FindRow(const std::function<bool(const std::string* path)>& matches,
                                LRESULT otherwise) const;
  [[nodiscard]] const std::vector<std::string>& Paths() const { return paths_; }

 private:
  HWND list_ = nullptr;
  std::vector<std::string> paths_;
};

}  // namespace vq
