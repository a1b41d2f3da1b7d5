#pragma once
// The tone table that changes nothing: what the stage's kernels see for a picture delivered
// without a gradation.
#include <cstddef>
#include <cstdint>

#include "dust/descratch_job.h"

namespace vq::test {

inline const DescratchToneTable& IdentityToneTable() {
  static const DescratchToneTable table = [] {
    DescratchToneTable t{};
    for (std::size_t i = 0; i < 65536; ++i) t[i] = static_cast<std::uint16_t>(i);
    t[65536] = 0;
    return t;
  }();
  return table;
}

}  // namespace vq::test
