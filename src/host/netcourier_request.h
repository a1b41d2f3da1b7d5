#pragma once
// The request record of the companion web-services library: 780 bytes, the same on every
// platform, zero-filled before use.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace vq {

enum class NetcourierCommand : std::uint32_t {
  UpdateCheck = 2,
  ProductInfo = 3,
  AdditionalFunctions = 4,
  WelcomeCheck = 5,
  ReferenceDownload = 6,
};

struct NetcourierRequest {
  std::uint32_t recordSize;  // 780
  std::uint32_t command;     // a NetcourierCommand; the library may change it
  std::uint32_t fixedOne;    // 1
  std::uint32_t fixedSeven;  // 7
  std::uint32_t reserved16;
  std::uint32_t reserved20;
  char edition[32];
  std::uint8_t reserved56[40];
  char version[8];
  std::uint8_t reserved104[8];
  std::int32_t welcomeFlag;  // welcome check: in, the caller's flag; out, the first byte answers
  std::int32_t downloadReserved;
  char firstText[256];   // reference download
  char secondText[256];  // update check: the module's folder; reference download: second text
  std::uint8_t reserved632[17];
  char makerName[64];  // of the selected image source
  char productName[67];
};
static_assert(sizeof(NetcourierRequest) == 780);
static_assert(std::is_trivially_copyable_v<NetcourierRequest>);
static_assert(offsetof(NetcourierRequest, edition) == 24 &&
              offsetof(NetcourierRequest, version) == 96 &&
              offsetof(NetcourierRequest, welcomeFlag) == 112 &&
              offsetof(NetcourierRequest, firstText) == 120 &&
              offsetof(NetcourierRequest, secondText) == 376 &&
              offsetof(NetcourierRequest, makerName) == 649 &&
              offsetof(NetcourierRequest, productName) == 713);

inline constexpr std::string_view kNetcourierProductName = "Vornaquill Quibo (32 Bit)";

// The text between the last "(" of the file name and the ")" after it; empty without one.
[[nodiscard]] std::string EditionFromFileName(std::string_view preferenceFileName);

// The common fields: size, fixed values, edition, version (cut to 7 characters), the source's
// maker without trailing blanks, and the product name. Texts are cut to their fields.
void InitNetcourierRequest(NetcourierRequest& request, std::string_view edition,
                           std::string_view version, std::string_view makerName);

// Copies `text` into a field of `N` bytes, cut and terminated.
template <std::size_t N>
void SetRequestText(char (&field)[N], std::string_view text) {
  const std::size_t n = text.size() < N ? text.size() : N - 1;
  text.copy(field, n);
  field[n] = '\0';
}

}  // namespace vq
