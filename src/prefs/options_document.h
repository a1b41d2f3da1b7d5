#pragma once
// The options document: the OptionsRecord as the XML tree "Preferences" / "Prefs_Options" /
// eight groups of keys, written and read through the option table.
#include "prefs/options_record.h"
#include "prefs/xml_document.h"

namespace vq {

inline constexpr const char* kOptionsDocumentRoot = "Preferences";
inline constexpr const char* kOptionsDocumentBody = "Prefs_Options";
// The name of the options document beside the application store.
inline constexpr const char* kOptionsDocumentName = "DFLT";

// Rebuilds the document's tree from the record. NoValue when no record is given.
Status WritePreferencesDocument(PrefXmlDocument& document, const OptionsRecord* record);
// Applies the tree over the record, which holds its defaults: every key with a value sets
// its field, everything else is left alone. A root of another name changes nothing.
Status ReadPreferencesDocument(const PrefXmlDocument& document, OptionsRecord& record);

}  // namespace vq
