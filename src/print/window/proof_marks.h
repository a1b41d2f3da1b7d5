#pragma once
// The marks of a proof page: while proof printing is on and its transforms exist, the page
// view and the printed pages carry the proof's set-up, the pictures' profiles and the date
// at the foot of the printable area. The media wedge is not drawn.
#include <map>
#include <memory>
#include <string>

#include "print/page/layout_pages.h"
#include "print/window/page_render.h"

namespace vq {

// The names of the profiles picture files carry, each file read once.
class EmbeddedProfileNames {
 public:
  [[nodiscard]] std::string Of(const std::string& path);
  void Forget(const std::string& path) { names_.erase(path); }

 private:
  std::map<std::string, std::string> names_;
};

// The foot lines of the layout's pages for a print on `printerName`; unset while there is
// no proof to print. `layout` and `names` must outlast the result.
[[nodiscard]] ProofLinesOfPage ProofMarksOf(const LayoutPages& layout,
                                            const std::string& printerName,
                                            EmbeddedProfileNames& names);

}  // namespace vq
