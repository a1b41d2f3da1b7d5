#pragma once
// The metadata of one image file by key, for the captions of the print layout: the EXIF
// fields it has, by their name string id, and its IPTC datasets, by record x 256 + dataset.
#include <cstdint>
#include <map>
#include <span>
#include <string>

#include "formats/exif_field_table.h"

namespace vq {

class ExifFieldMap {
 public:
  void Clear() { fields_.clear(); }
  // True when the file has at least one field of the table.
  bool LoadFromFile(const std::string& path);
  // The field's row; a missing key is added with an empty row.
  [[nodiscard]] const ExifFieldEntry& Get(std::uint16_t nameId) { return fields_[nameId]; }
  [[nodiscard]] std::size_t Size() const { return fields_.size(); }

 private:
  std::map<std::uint16_t, ExifFieldEntry> fields_;
};

class IptcFieldMap {
 public:
  void Clear() { datasets_.clear(); }
  // True when the image's stored IPTC block holds at least one dataset.
  bool LoadFromFile(const std::string& path);
  // Reads the datasets of a block; true when at least one was stored.
  bool LoadFromBlock(std::span<const std::uint8_t> block);
  // The dataset's bytes; a missing key is added empty.
  [[nodiscard]] const std::string& Get(std::uint32_t key) { return datasets_[key]; }
  [[nodiscard]] std::size_t Size() const { return datasets_.size(); }

 private:
  std::map<std::uint32_t, std::string> datasets_;
};

}  // namespace vq
