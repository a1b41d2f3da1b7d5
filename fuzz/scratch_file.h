#pragma once
// Parsers that open files by name get the fuzz input through a file of this process's own
// scratch folder (in memory where the system offers one), removed when the process ends.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "core/resource_file.h"

namespace vq::fuzz {

// Writes the bytes to the named file of the scratch folder and returns its path.
[[nodiscard]] std::filesystem::path WriteScratchFile(const std::string& name,
                                                     std::span<const std::uint8_t> bytes);
// The same file opened as a record store; an empty file becomes an empty store.
[[nodiscard]] UniqueResourceFile OpenScratchStore(const std::string& name,
                                                  std::span<const std::uint8_t> bytes = {},
                                                  StoreKind kind = StoreKind::Own);

// A store file from an input that holds the directory's first entries (their count in the
// first byte) and then the record area, so that inputs need not carry the whole directory.
[[nodiscard]] std::vector<std::uint8_t> StoreFileOfInput(std::span<const std::uint8_t> input);

}  // namespace vq::fuzz
