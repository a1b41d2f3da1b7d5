/*
 * Builds the function that supplies a proof page's foot lines, and remembers the profile name
 * found in each picture file. The proof's settings, the date and the label texts are gathered
 * once. The layout and the pictures' profile names are consulted later, when lines are asked for a
 * page.
 */
#include "print/window/proof_marks.h"

#include <ctime>

#include "color/proof_profile_manager.h"
#include "color/resource_ids.h"
#include "formats/icc_profile.h"
#include "formats/image_reader_factory.h"
#include "print/page/proof_lines.h"
#include "print/print_layout_host.h"
#include "print/resource_ids.h"
#include "ui/module_resources.h"

namespace vq {

std::string EmbeddedProfileNames::Of(const std::string& path) {
  // A file without a profile is stored too, under an empty name, so it is not read again until
  // Forget drops its entry.
  const auto known = names_.find(path);
  if (known != names_.end()) return known->second;
  const std::vector<std::uint8_t> profile = EmbeddedProfileOf(path);
  std::string name = profile.empty() ? std::string() : IccProfileDescription(profile);
  return names_.emplace(path, std::move(name)).first->second;
}

ProofLinesOfPage ProofMarksOf(const LayoutPages& layout, const std::string& printerName,
                              EmbeddedProfileNames& names) {
  const ProofProfileManager* proof = InstalledProofProfileManager();
  // The empty function returned here tells the caller that there are no foot lines, so it must be
  // tested before it is called.
  if (proof == nullptr || !proof->IsProofActive() || !proof->HasProofTransforms()) return {};
  ProofSetup setup;
  setup.printerName = printerName;
  setup.printerProfilePath = proof->GetPrinterProfilePath();
  setup.absolutePrinterIntent = proof->IsPaperSimulation();
  setup.referenceName = proof->GetReferenceName();
  setup.referenceIntent = proof->GetReferenceIntent();
  if (const auto& input = PrintLayoutHostOf().inputProfilePath) setup.inputProfilePath = input();
  const std::time_t now = std::time(nullptr);
  if (const std::tm* local = std::localtime(&now)) {
    // tm_mon counts from 0 and tm_year from 1900, so 0 and 100 become month 1 of 2000. If
    // localtime fails, the date fields keep their initial values.
    setup.day = local->tm_mday;
    setup.month = local->tm_mon + 1;
    setup.year = local->tm_year + 1900;
  }
  const ProofLineTexts texts{.printer = LoadModuleString(IDS_PRINT_PROOF_PRINTER),
                             .reference = LoadModuleString(IDS_PRINT_PROOF_REFERENCE),
                             .image = LoadModuleString(IDS_PRINT_PROOF_IMAGE),
                             .date = LoadModuleString(IDS_PRINT_PROOF_DATE),
                             .perceptual = LoadModuleString(IDS_PROOF_PERCEPTUAL),
                             .relative = LoadModuleString(IDS_PROOF_RELATIVE),
                             .absolute = LoadModuleString(IDS_PROOF_ABSOLUTE)};
  // Set-up and texts are copied into the closure, so later changes to the proof settings, or
  // midnight passing, show only after a new call.
  return [&layout, &names, setup, texts](std::int16_t page) {
    return ProofLines(setup, texts, layout, page,
                      [&names](const std::string& path) { return names.Of(path); });
  };
}

}  // namespace vq
