#pragma once
// IPTC templates: a record store holding one stream, saved and loaded by the editor.
#include <span>
#include <string>

#include "core/four_cc.h"
#include "core/status.h"
#include "jobs/iptc/iptc_stream.h"

namespace vq {

inline constexpr FourCC kIptcTemplateRecordType = MakeFourCC("IPTC");
inline constexpr std::int32_t kIptcTemplateRecordId = 128;
inline constexpr const char* kIptcTemplateExtension = "ipt";

// Writes the template beside `path` and puts it in the old file's place only once it is
// complete: a failed save leaves an existing template as it was.
[[nodiscard]] Status SaveIptcTemplate(const std::string& path,
                                      std::span<const std::uint8_t> stream);
// The template's stream; empty when the file is no template or holds none.
[[nodiscard]] IptcStream LoadIptcTemplate(const std::string& path);

}  // namespace vq
