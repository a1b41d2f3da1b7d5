#include "jobs/iptc/iptc_dataset_table.h"

#include <algorithm>

#include "jobs/resource_ids.h"

namespace vq {

namespace {

using S = IptcSection;
using T = IptcValueType;
using C = IptcControlKind;

constexpr IptcDatasetDef Def(S section, T type, std::uint8_t dataset, std::int32_t maxLength,
                             std::int32_t control, C kind, std::int32_t label) {
  return {section, type, kIptcApplicationRecord, dataset, {0, 0}, maxLength, control, kind, label};
}

constexpr IptcDatasetDef kTable[] = {
    Def(S::Hidden, T::Raw, 0, 2, 0, C::None, 0),
    Def(S::Caption, T::Text, 120, 2000, IDC_IPTC_CAPTION, C::Edit, IDS_IPTC_LABEL_CAPTION),
    Def(S::Caption, T::Text, 122, 32, IDC_IPTC_CAPTION_WRITER, C::Edit,
        IDS_IPTC_LABEL_CAPTION_WRITER),
    Def(S::Caption, T::Text, 105, 256, IDC_IPTC_HEADLINE, C::Edit, IDS_IPTC_LABEL_HEADLINE),
    Def(S::Caption, T::Text, 40, 256, IDC_IPTC_INSTRUCTIONS, C::Edit, IDS_IPTC_LABEL_INSTRUCTIONS),
    Def(S::Keywords, T::Text, 25, 64, IDC_IPTC_KEYWORDS, C::ListBox, IDS_IPTC_LABEL_KEYWORDS),
    Def(S::Categories, T::Text, 15, 3, IDC_IPTC_CATEGORY, C::Edit, IDS_IPTC_LABEL_CATEGORY),
    Def(S::Categories, T::Text, 20, 32, IDC_IPTC_SUPPLEMENTAL, C::ListBox,
        IDS_IPTC_LABEL_SUPPLEMENTAL),
    Def(S::Categories, T::Digit, 10, 1, IDC_IPTC_URGENCY, C::ComboBox, IDS_IPTC_LABEL_URGENCY),
    Def(S::Credits, T::Text, 80, 32, IDC_IPTC_BYLINE, C::Edit, IDS_IPTC_LABEL_BYLINE),
    Def(S::Credits, T::Text, 85, 32, IDC_IPTC_BYLINE_TITLE, C::Edit, IDS_IPTC_LABEL_BYLINE_TITLE),
    Def(S::Credits, T::Text, 110, 32, IDC_IPTC_CREDITS, C::Edit, IDS_IPTC_LABEL_CREDITS),
    Def(S::Credits, T::Text, 115, 32, IDC_IPTC_SOURCE, C::Edit, IDS_IPTC_LABEL_SOURCE),
    Def(S::Origin, T::Text, 5, 64, IDC_IPTC_OBJECT_NAME, C::Edit, IDS_IPTC_LABEL_OBJECT_NAME),
    Def(S::Origin, T::Date, 55, 8, IDC_IPTC_DATE_CREATED, C::Edit, IDS_IPTC_LABEL_DATE_CREATED),
    Def(S::Origin, T::Text, 90, 32, IDC_IPTC_CITY, C::Edit, IDS_IPTC_LABEL_CITY),
    Def(S::Origin, T::Text, 95, 32, IDC_IPTC_PROVINCE, C::Edit, IDS_IPTC_LABEL_PROVINCE),
    Def(S::Origin, T::Text, 101, 64, IDC_IPTC_COUNTRY, C::Edit, IDS_IPTC_LABEL_COUNTRY),
    Def(S::Origin, T::Text, 103, 32, IDC_IPTC_TRANSMISSION, C::Edit, IDS_IPTC_LABEL_TRANSMISSION),
    Def(S::Copyright, T::Text, 116, 128, IDC_IPTC_COPYRIGHT, C::Edit, IDS_IPTC_LABEL_COPYRIGHT),
};

}  // namespace

std::span<const IptcDatasetDef> IptcDatasetTable() { return kTable; }

const IptcDatasetDef* FindDatasetDef(std::uint8_t record, std::uint8_t dataset) {
  const auto* found = std::ranges::find_if(kTable, [&](const IptcDatasetDef& def) {
    return def.record == record && def.dataset == dataset;
  });
  return found == std::end(kTable) ? nullptr : found;
}

}  // namespace vq
