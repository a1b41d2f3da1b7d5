#pragma once
// The information lines a proof page carries at the foot of its printable area: the proof
// printer with its profile and intent, the reference profile with its intent, each picture
// of the page with the profile it came with, and the date. Listed from the bottom up.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "print/page/layout_pages.h"

namespace vq {

// The set-up of the proof the lines describe.
struct ProofSetup {
  std::string printerName;
  std::string printerProfilePath;
  bool absolutePrinterIntent = false;  // else relative
  std::string referenceName;
  std::uint32_t referenceIntent = 0;  // 0 perceptual, 1 relative, others absolute
  std::string inputProfilePath;       // stands for a picture that carries no profile
  std::int32_t day = 1, month = 1, year = 2000;
};

// The texts the lines are made of, with their "%s" and "%d" places.
struct ProofLineTexts {
  std::string printer;    // printer, profile, intent
  std::string reference;  // profile, intent
  std::string image;      // file, profile
  std::string date;       // day, month, year
  std::string perceptual, relative, absolute;
};

// The name of the profile a picture file carries; empty when it carries none.
using EmbeddedProfileName = std::function<std::string(const std::string& path)>;

// The lines of page `page`, lowest first: the printer, the reference, the page's pictures
// from the one placed last to the first (text boxes and empty slots have none), the date.
[[nodiscard]] std::vector<std::string> ProofLines(const ProofSetup& setup,
                                                  const ProofLineTexts& texts,
                                                  const LayoutPages& layout, std::int16_t page,
                                                  const EmbeddedProfileName& embeddedProfile);

}  // namespace vq
