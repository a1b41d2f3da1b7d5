#pragma once
// A pane that shows one image file's metadata as two columns, field name and value, on the
// rows' colours: the fields are read once per file, rendered once into a bitmap and shown
// from it with scrolling. Without a window it renders the rows into a bitmap of a given
// size, as the info pane shows them.
#include <windows.h>

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "formats/exif_field_table.h"
#include "lighttable/exif_rows.h"
#include "lighttable/light_table_pane.h"

namespace vq {

// Fills the rows of the field table from the file; false when it cannot be read.
using ExifFieldReader = std::function<bool(const std::string& path, std::span<ExifFieldEntry>)>;

class ExifPane : public LightTablePane {
 public:
  ExifPane(HWND dialog, int controlId, WNDPROC windowProc);
  ~ExifPane() override;

  void RecomputeMetrics() override;
  void UpdateScrollRanges(bool reset) override;
  bool HandleScrollMessage(WPARAM request, HWND bar) override;
  void OnParentResized() override;
  [[nodiscard]] GdiObject<HRGN> CreateClipRegion() override;
  void DrawContents(HDC dc) override;

  virtual void SetExifReader(ExifFieldReader reader);
  // Only the listed fields keep their values; an empty list shows all.
  virtual void SetFieldFilter(std::vector<ExifFieldKey> filter);
  [[nodiscard]] virtual bool IsFieldShown(std::uint16_t group, std::uint16_t tag) const;
  // Reads the file (nothing for the file already shown) and renders when asked; true when
  // the file was taken.
  virtual bool SetExifFile(const std::string& path, bool render);
  virtual void SetShortLabels(bool on);
  // The rows into a bitmap of the pane's view.
  virtual void RenderExifRows();
  // The part of the bitmap shown and where, in the pane's client coordinates.
  virtual void GetVisibleExifParts(RECT* target, RECT* source) const;

  // The rows drawn into a new bitmap of `size`: names in its left 40 per cent, values from
  // 3 pixels right of that; null when there are no rows.
  [[nodiscard]] GdiObject<HBITMAP> RenderInto(SIZE size) const;
  [[nodiscard]] const std::vector<ExifRowText>& Rows() const { return rows_; }
  [[nodiscard]] int ReadCount() const { return reads_; }

 private:
  void ReadExifRows();
  [[nodiscard]] RECT View() const;

  ExifFieldReader reader_;
  std::string path_;
  std::vector<ExifRowText> rows_;
  std::vector<ExifFieldKey> filter_;
  GdiObject<HBITMAP> rendered_;
  SIZE renderedSize_{};
  int rowHeight_ = 12;
  int fontPoints_ = 8;
  bool shortLabels_ = false;
  int reads_ = 0;
};

}  // namespace vq
