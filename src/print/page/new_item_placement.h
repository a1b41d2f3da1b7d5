#pragma once
// Where new pictures go on a page: the first free place in reading order, turned by a
// quarter when only that fits, and when the page is full what the user answers to the
// overflow question: a new page after the current one, pictures overlapping in the
// printable area's bottom-right corner, or stop.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "pipeline/orientation.h"

namespace vq {

// The answers of the overflow question.
enum class OverflowAnswer : std::int32_t { kNewPage = 1, kCancel = 2, kOverlap = 3 };

// The page being filled, in view pixels.
struct PlacementArea {
  IntRect printable{0, 0, 0, 0};
  std::int32_t spacingX = 0, spacingY = 0;
};

struct NewItemShape {
  IntRect item{0, 0, 0, 0};     // at the origin
  IntRect caption{0, 0, 0, 0};  // empty for none; kept at its offset from the item
};

struct FreePlace {
  IntRect rect{0, 0, 0, 0};
  bool turned = false;  // the item fits only turned by a quarter
};

// The first free place for `shape` among `occupied`, trying the other orientation when
// asked and the first does not fit. Captions follow the item when it turns.
[[nodiscard]] std::optional<FreePlace> FindFreePlace(const PlacementArea& area,
                                                     std::span<const IntRect> occupied,
                                                     const NewItemShape& shape, bool tryTurned);

// `item` moved so that its bottom-right corner lies on the printable area's.
[[nodiscard]] IntRect OverlapPlace(const IntRect& item, const IntRect& printable);

// The question's state through a batch: asked at most once while `ask` is set, its answer
// then serving the rest of the batch.
struct OverflowQuestion {
  bool ask = true;
  OverflowAnswer answer = OverflowAnswer::kCancel;
  bool asked = false;  // set when it was shown in this batch
};

struct PlacementHost {
  std::function<OverflowAnswer()> askOverflow;  // shows the question
  std::function<void()> insertPage;             // a new page after the current, made current
};

struct PlannedItem {
  std::size_t source = 0;     // index into the shapes
  std::int32_t pageStep = 0;  // pages inserted before this item was placed
  FreePlace place;
};

struct PlacementPlan {
  std::vector<PlannedItem> items;
  bool cancelled = false;  // the question was cancelled or nothing fitted a new page
};

// Places the shapes in order on the current page (occupied by `occupied`), asking the
// overflow question when one finds no room. Items placed before a cancel stay in the plan.
[[nodiscard]] PlacementPlan PlanNewItems(const PlacementArea& area, std::vector<IntRect> occupied,
                                         std::span<const NewItemShape> shapes, bool tryTurned,
                                         OverflowQuestion& question, const PlacementHost& host);

}  // namespace vq
