#pragma once
// "CurrentImage.xml": the current image and its colour-matching choice.
#include <cstdint>

#include "prefs/xml_document.h"

namespace vq {

struct CurrentImageInfo {
  char imagePath[260];
  std::int32_t inputProfileKind;
  char inputProfilePath[260];
  char internalProfilePath[260];
};

// Builds the tree; null info leaves the document alone.
Status WriteCurrentImageDocument(PrefXmlDocument& document, const CurrentImageInfo* info);
// Fills `info` only from a document of version 1; otherwise it stays as it was.
Status ReadCurrentImageDocument(const PrefXmlDocument& document, CurrentImageInfo& info);

}  // namespace vq
