#pragma once
// The panel's "Templates" page: the template tree of the store (written with the built-ins
// on first opening), choosing a template for the current page, making a template of the
// page, deleting the user's own, generating a grid layout and the template options.
#include <windows.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "print/layout_services.h"
#include "print/panels/print_layout_settings.h"
#include "print/templates/page_templates.h"

namespace vq {

// The panel's picture geometry works in tenths of millimetres, whatever the page view's
// zoom: items keep their millimetre rectangle, and a cropped picture its rectangle beside
// it in these units.
inline constexpr double kPlacementPixelsPerMm = 10;
[[nodiscard]] ViewScale PlacementScale(const PaperGeometry& paper);

class TemplatePage {
 public:
  // The proportion of a picture file's bitmap (width / height); nothing when unknown.
  using BitmapRatio = std::function<std::optional<double>(const std::string& path)>;

  TemplatePage(LayoutServices& layout, PrintLayoutSettings& settings, BitmapRatio ratio);
  ~TemplatePage();
  TemplatePage(const TemplatePage&) = delete;
  TemplatePage& operator=(const TemplatePage&) = delete;

  // Opens the store (the first opening writes the built-ins) and fills the page.
  void Init(HWND panel);
  void Show(bool show);
  // A command of one of the page's controls; false when it is not the page's.
  bool OnCommand(int id, int code);
  // A notification of the template tree; false when it is not the tree's.
  bool OnNotify(const NMHDR& header);
  // Whether the store holds a template of the name below the templates folder.
  [[nodiscard]] bool HoldsTemplate(const std::string& relativeName) const;
  // The template of that name applied to the current page, as choosing it in the tree does.
  void ChooseTemplate(const std::string& relativeName);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// How pictures go into slots with the settings' placement options.
[[nodiscard]] SlotFilling MakeSlotFilling(const PrintLayoutSettings& settings,
                                          const PaperGeometry& paper,
                                          const TemplatePage::BitmapRatio& ratio);

}  // namespace vq
