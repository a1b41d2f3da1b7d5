// A file's bytes mapped for reading and writing: the mapping and the file's positioned reads
// and writes see the same bytes, at any offset; a range the file does not hold is refused.
#include "core/mapped_file.h"

#include <doctest/doctest.h>

#include <filesystem>
#include <vector>

#include "core/file_handle.h"

using namespace vq;

TEST_CASE("mapped bytes and the file's reads and writes are the same bytes") {
  const std::filesystem::path path = std::filesystem::temp_directory_path() / "vq_mapped.raw";
  std::filesystem::remove(path);
  {
    const UniqueFileHandle file(OpenOrCreateFile(path.string().c_str()));
    REQUIRE(file);
    REQUIRE(SetFileLength(file.Get(), 200'000));
    // Past the mapping granularity of the platform, not on a page boundary.
    constexpr std::uint64_t kOffset = 70'001;
    MappedFileBytes bytes = MappedFileBytes::Map(file.Get(), kOffset, 1000);
    REQUIRE(bytes);
    for (int i = 0; i < 1000; ++i) bytes.Data()[i] = static_cast<std::uint8_t>(i * 7);
    std::vector<std::uint8_t> read(1000);
    REQUIRE(ReadFileAt(file.Get(), kOffset, read.data(), read.size()));
    CHECK(read[0] == 0);
    CHECK(read[999] == static_cast<std::uint8_t>(999 * 7));
    const std::uint8_t written[2] = {201, 202};
    REQUIRE(WriteFileAt(file.Get(), kOffset + 500, written, 2));
    CHECK(bytes.Data()[500] == 201);
    CHECK(bytes.Data()[501] == 202);
    MappedFileBytes moved = std::move(bytes);
    CHECK(moved.Data()[501] == 202);

    CHECK_FALSE(MappedFileBytes::Map(file.Get(), 199'500, 501));
    CHECK_FALSE(MappedFileBytes::Map(file.Get(), 0, 0));
    CHECK_FALSE(MappedFileBytes::Map(FileHandle{}, 0, 10));
  }
  std::filesystem::remove(path);
}
