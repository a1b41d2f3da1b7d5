/*
 * Answers whether output is RGB by reading the colour space from a profile's header, either
 * directly or as a query handed to OutputProfileIsRgb.
 */
#include "host/output_colour_model.h"

#include <optional>
#include <string>

#include "color/icc_profile_data.h"
#include "color/profile_refs.h"
#include "ui/profile_queries.h"

namespace vq {

namespace {

std::optional<std::uint32_t> ColourSpaceOf(const std::string& path) {
  ColorProfileRef profile;
  profile.SetFile(path.c_str());
  ProfileHeader header;
  if (!profile.IsValid() || !profile.GetHeader(header)) return std::nullopt;
  return header.colorSpace;
}

}  // namespace

bool OutputIsRgb(const OptionsRecord& options) {
  ProfileQueries queries;
  queries.colourSpaceOf = ColourSpaceOf;
  return OutputProfileIsRgb(OutputModeOf(options), options.CMS_Profile_Printer, queries);
}

// An empty optional equals no value, so a profile that cannot be read is not RGB.
bool PrinterProfileIsRgb(const std::string& path) { return ColourSpaceOf(path) == kRgbColourSpace; }

}  // namespace vq
