/*
 * Ticks copy parameters one after another and compares the resulting group numbers, then passes a
 * choice through a record store in a scratch folder. Groups are compared as ordered lists, so a
 * change in their order fails a case just as a missing group does.
 */
#include "jobs/copy_scan_parameters.h"

#include <doctest/doctest.h>

#include <string>
#include <vector>

#include "core/four_cc.h"
#include "core/scratch_folder.h"

namespace vq {
namespace {

using P = CopyParameter;

// Ticks the parameters in the order given, through the same function the cases exercise, so a
// later entry can already clear an earlier one that contradicts it.
CopyScanParameters With(std::initializer_list<P> chosen) {
  CopyScanParameters choice = EmptyCopyScanParameters();
  for (const P parameter : chosen) ChooseCopyParameter(choice, parameter, true);
  return choice;
}

TEST_CASE("ticking a box clears the boxes that contradict it") {
  struct Case {
    const char* what;
    CopyScanParameters choice;
    P parameter;
    bool chosen;
    std::vector<int> groups;
  };
  // The group depends on the combination, not just on the box: width alone gives group 3, but
  // width with height gives the single group 5. Ticking scale over that pair must therefore leave
  // only group 2.
  const Case cases[] = {
      {"scale clears width and height",
       With({P::OutputWidth, P::OutputHeight}),
       P::Scale,
       true,
       {2}},
      {"width clears scale", With({P::Scale}), P::OutputWidth, true, {3}},
      {"width and height together are one group",
       With({P::OutputWidth}),
       P::OutputHeight,
       true,
       {5}},
      {"all sizes sets its parts", EmptyCopyScanParameters(), P::AllSizes, true, {2, 5, 6, 13, 20}},
      {"clearing a part clears all sizes", With({P::AllSizes}), P::FlipRotate, false, {2, 5, 6}},
      {"gradation clears both automatic flags", With({P::AutoAdjust}), P::Gradation, true, {9}},
      {"automatic adjustment is copied last with its second flag",
       With({P::Gradation, P::Filter}),
       P::AutoAdjust,
       true,
       {1, 10, 11}},
  };
  // Each case is copied because the table is const and ChooseCopyParameter changes the choice in
  // place.
  for (Case c : cases) {
    CAPTURE(c.what);
    ChooseCopyParameter(c.choice, c.parameter, c.chosen);
    CHECK(CopyParameterGroups(c.choice) == c.groups);
  }
}

TEST_CASE("the choice is kept in its record, but never the picture settings") {
  test::ScratchFolder folder;
  const UniqueResourceFile store{OpenOrCreateFile(folder.File("prefs.dat").c_str()),
                                 StoreKind::Own};
  REQUIRE(store);
  const CopyScanParameters empty = EmptyCopyScanParameters();
  CHECK(CopyParameterGroups(LoadCopyScanParameters(store.Get())).empty());

  REQUIRE(StoreCopyScanParameters(store.Get(), With({P::Filter, P::PictureSettings})));
  const CopyScanParameters loaded = LoadCopyScanParameters(store.Get());
  CHECK(IsChosen(loaded, P::Filter));
  CHECK_FALSE(IsChosen(loaded, P::PictureSettings));
  // Loading from the empty store, storing once and loading again must leave exactly one record.
  CHECK(CountRecords(store.Get(), MakeFourCC("cSPa")) == 1);

  // A record of another version is not taken, and the next store replaces it.
  CopyScanParameters old = With({P::Scale});
  // The old record has scale ticked, so accepting it would yield group 2 instead of the empty
  // list.
  old.version = 4;
  REQUIRE(AddRecord(store.Get(), MakeFourCC("cSPa"), 128, &old, sizeof old, "old").IsOk());
  CHECK(CopyParameterGroups(LoadCopyScanParameters(store.Get())) == CopyParameterGroups(empty));
}

}  // namespace
}  // namespace vq
