// What a host reads from the module before and after loading it: the one entry, the
// property list and the version resource.
#include <doctest/doctest.h>
#include <windows.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <string>

#include "testhost/driver.h"
#include "testhost/host_session.h"

namespace {

using vq::SignatureOf;

// `count` is what the header states, while `data` holds the payloads that were read, padding
// included.
struct PropertyList {
  std::int32_t count = 0;
  std::map<std::uint32_t, std::string> data;  // by property key
};

// Walks the packed resource: a 10-byte header, then for each property 16 bytes of vendor, key, id
// and length, followed by the payload. The fields are copied out with memcpy because some, such as
// the count at offset 6, are not aligned.
PropertyList ReadPropertyList(HMODULE module) {
  PropertyList list;
  HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(16000), "PIPL");
  REQUIRE(found != nullptr);
  const auto* bytes = static_cast<const std::uint8_t*>(LockResource(LoadResource(module, found)));
  const DWORD size = SizeofResource(module, found);
  REQUIRE(size >= 10);
  std::uint16_t reserved = 0;
  std::int32_t version = -1;
  std::memcpy(&reserved, bytes, 2);
  std::memcpy(&version, bytes + 2, 4);
  std::memcpy(&list.count, bytes + 6, 4);
  CHECK(reserved == 1);
  CHECK(version == 0);
  DWORD at = 10;
  for (int i = 0; i < list.count; ++i) {
    REQUIRE(at + 16 <= size);
    std::uint32_t vendor = 0, key = 0;
    std::int32_t id = -1, length = -1;
    std::memcpy(&vendor, bytes + at, 4);
    std::memcpy(&key, bytes + at + 4, 4);
    std::memcpy(&id, bytes + at + 8, 4);
    std::memcpy(&length, bytes + at + 12, 4);
    at += 16;
    CHECK(vendor == SignatureOf("8BIM"));
    CHECK(id == 0);
    // A negative length must be ruled out before the casts to DWORD below, which would turn -4
    // into 4294967292 and let the bounds sum wrap.
    REQUIRE(length >= 0);
    REQUIRE(length % 4 == 0);
    REQUIRE(at + DWORD(length) <= size);
    list.data[key] = std::string(reinterpret_cast<const char*>(bytes + at), std::size_t(length));
    at += DWORD(length);
  }
  return list;
}

// A name missing from the string table gives an empty string, which the caller's comparison then
// reports; a file without a version resource ends the test. The value found points into `block`,
// so it is returned as a copy.
std::string VersionString(const std::wstring& file, const char* name) {
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(file.c_str(), &ignored);
  REQUIRE(size > 0);
  std::string block(size, '\0');
  REQUIRE(GetFileVersionInfoW(file.c_str(), 0, size, block.data()));
  char* value = nullptr;
  UINT length = 0;
  const std::string path = std::string("\\StringFileInfo\\080904b0\\") + name;
  if (!VerQueryValueA(block.data(), path.c_str(), reinterpret_cast<void**>(&value), &length)) {
    return {};
  }
  return std::string(value);
}

}  // namespace

TEST_CASE("the module exports its entry and describes itself as an acquire module") {
  std::string error;
  auto plugin = vq::testhost::PluginModule::Load(vq::testhost::DefaultPluginPath(), &error);
  REQUIRE_MESSAGE(plugin, error);
  const bool exported = GetProcAddress(plugin->Handle(), "ENTRYPOINT") != nullptr;
  CHECK(exported);

  const PropertyList list = ReadPropertyList(plugin->Handle());
  CHECK(list.count == 6);
  const std::uint32_t acquireKind = SignatureOf("8BAM");
  CHECK(list.data.at(SignatureOf("kind")) ==
        std::string(reinterpret_cast<const char*>(&acquireKind), 4));
  // The first byte is a length, written in octal: \015 is 13, the ten letters and three dots, and
  // \012 below is 10.
  CHECK(list.data.at(SignatureOf("name")).substr(0, 14) == "\015Vornaquill...");
  CHECK(list.data.at(SignatureOf("catg")).substr(0, 11) == "\012Vornaquill");
  for (const std::uint32_t code : {SignatureOf("wx86"), SignatureOf("8664")}) {
    const std::string& entry = list.data.at(code);
    // Ten letters cannot fill a payload whose length is a multiple of four, so c_str() ends the
    // text at its first zero and leaves out the padding.
    CHECK(std::string(entry.c_str()) == "ENTRYPOINT");
  }

  wchar_t path[MAX_PATH * 2] = {};
  GetModuleFileNameW(plugin->Handle(), path, MAX_PATH * 2);
  CHECK(VersionString(path, "ProductName") == "Vornaquill");
  CHECK(VersionString(path, "FileDescription") == "Vornaquill");
  CHECK(VersionString(path, "FileVersion") == VQ_EXPECTED_VERSION);
}
