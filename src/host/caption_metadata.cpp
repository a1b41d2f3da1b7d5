/*
 * Answers caption lookups for one picture from two field maps, EXIF and IPTC, which the
 * constructor fills from the file. The loader makes one such object per call.
 */
#include "host/caption_metadata.h"

#include "host/image_field_maps.h"

namespace vq {
namespace {

class FieldMapMetadata final : public CaptionMetadata {
 public:
  // Load results are ignored: a file without readable metadata still gives a usable object.
  FieldMapMetadata(const std::string& path, vq::ExifText text) : text_(std::move(text)) {
    (void)exif_.LoadFromFile(path);
    (void)iptc_.LoadFromFile(path);
  }

  std::string ExifText(std::uint16_t textId) override {
    const ExifFieldEntry& row = exif_.Get(textId);
    if (row.label != static_cast<std::int16_t>(textId)) return {};  // the file lacks it
    const auto rows = FormatExifRows(std::span(&row, 1), false, text_);
    return rows.empty() ? std::string() : rows.front().value;
  }

  std::string IptcText(std::uint32_t key) override { return iptc_.Get(key); }

 private:
  vq::ExifText text_;
  ExifFieldMap exif_;
  IptcFieldMap iptc_;
};

}  // namespace

CaptionMetadataLoader FieldMapCaptionMetadata(ExifText text) {
  // The closure keeps its own copy of the text, so it can serve many pictures after this function
  // returns.
  return [text = std::move(text)](const std::string& path) -> std::unique_ptr<CaptionMetadata> {
    return std::make_unique<FieldMapMetadata>(path, text);
  };
}

}  // namespace vq
