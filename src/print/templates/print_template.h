#pragma once
// One print template in memory: its items, the kind of box they carry and its names. Asked
// for an item, it gives the box fitted to the current paper; a fixed-size template turns
// into a grid of copies of its frame that fills the printable area.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/short_rect.h"
#include "prefs/template_document.h"

namespace vq {

// How a template's boxes relate to the page; stored as the record's type.
enum class TemplateKind : std::int16_t {
  kNone = 0,
  kRelativeToPaper = 1,  // millimetres on the paper the template was made for
  kPercentOfPage = 2,
  kFixedSize = 3,  // millimetres, copied as they are
};

// The paper a template is laid on: its size, the content rectangle chosen in page setup
// (all millimetres), whether relative boxes follow the paper, and the least distances
// between the copies of a fixed-size frame.
struct TemplatePaper {
  double widthMm = 0, heightMm = 0;
  RectD contentMm{0, 0, 0, 0};
  bool fitToPaper = false;
  double distanceXMm = 0, distanceYMm = 0;
};

class PrintTemplate {
 public:
  void Reset() { *this = PrintTemplate(); }
  // The record's header and items under the given file name below the templates folder.
  void LoadFromRecord(const TemplateRecord& record, std::string relativeName);

  [[nodiscard]] const std::string& Name() const noexcept { return name_; }
  [[nodiscard]] const std::string& RelativeName() const noexcept { return relativeName_; }
  [[nodiscard]] TemplateKind Kind() const noexcept { return kind_; }
  [[nodiscard]] std::int32_t PaperWidthMm() const noexcept { return paperWidthMm_; }
  // Nothing for a template of no known kind.
  [[nodiscard]] std::size_t ItemCount() const noexcept;

  // Item `index` with its box fitted to `paper`; nothing out of range.
  [[nodiscard]] std::optional<TemplateItem> GetItem(std::size_t index,
                                                    const TemplatePaper& paper) const;

  // Replaces the items by a grid of `widthMm` x `heightMm` boxes, centred in the content
  // rectangle at the least distances, whole rows of at most as many boxes as a page holds;
  // false, items kept, when not one box fits.
  bool FillWithGrid(double widthMm, double heightMm, const TemplatePaper& paper);
  // A fixed-size template: as many copies of its first frame (whole millimetres) as fit.
  // A frame larger than the content keeps the template as it is.
  bool RegenerateGrid(const TemplatePaper& paper);
  // A fixed-size template back to its one frame at the origin.
  void KeepFirstItem();

 private:
  TemplateKind kind_ = TemplateKind::kNone;
  std::string relativeName_;
  std::string name_;
  std::vector<TemplateItem> items_;  // without the terminating zero box
  std::int32_t paperWidthMm_ = 0, paperHeightMm_ = 0;
};

// A template item's five frames as they start: off, width 0, distance 0, the default colour.
void ResetTemplateItemFrames(TemplateItem& item);

}  // namespace vq
