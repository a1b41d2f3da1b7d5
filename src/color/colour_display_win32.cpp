#include "color/colour_display.h"

#include <cstdlib>
#include <string>

#include "color/profile_refs.h"
#include "core/win32_handles.h"

namespace vq {

namespace {

constexpr std::uint32_t kPhotoshopSignature = 0x3842494D;  // '8BIM'

bool HostMonitorProfilePath(std::string& path) {
  UniqueRegistryKey key;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Adobe\\Color\\Monitor\\Monitor0", 0, KEY_READ,
                    key.Out()) != ERROR_SUCCESS) {
    static_cast<void>(key.Release());  // a failed open leaves nothing to close
    return false;
  }
  char buffer[256] = {};
  DWORD size = sizeof buffer - 1;
  DWORD type = 0;
  const LONG result = RegQueryValueExA(key.Get(), "Monitor Profile", nullptr, &type,
                                       reinterpret_cast<BYTE*>(buffer), &size);
  if (result != ERROR_SUCCESS || type != REG_SZ) return false;
  buffer[sizeof buffer - 1] = '\0';
  path = buffer;
  return !path.empty();
}

bool WindowProfilePath(HWND window, std::string& path) {
  const UniqueWindowDc dc = TakeWindowDc(window);
  if (!dc) return false;
  char buffer[MAX_PATH] = {};
  DWORD size = MAX_PATH;
  const BOOL found = GetICMProfileA(dc.Get(), &size, buffer);
  buffer[MAX_PATH - 1] = '\0';
  path = found ? buffer : "";
  return !path.empty();
}

}  // namespace

Result<UniqueProfile> OpenMonitorProfile(HWND window, std::uint32_t hostSignature) {
  if (!IsColorSystemLoaded()) return kCmsElementError;
  std::string path;
  if (hostSignature == kPhotoshopSignature && HostMonitorProfilePath(path)) {
    return OpenProfile(FileProfileRecord(path), false);
  }
  if (!WindowProfilePath(window, path) && !GetStandardProfileName(path)) return kCmsElementError;
  return OpenProfile(FileProfileRecord(path), false);
}

UniqueTransform CreateDisplayTransform(const ProfileRecord& record, HWND window,
                                       std::uint32_t hostSignature) {
  const Result<UniqueProfile> source = OpenProfile(record, false);
  if (!source) return nullptr;
  const Result<UniqueProfile> monitor = OpenMonitorProfile(window, hostSignature);
  if (!monitor) return nullptr;
  return CreateProfileTransform(source->get(), monitor->get(), false).ValueOr(nullptr);
}

UniqueTransform CreateDisplayTransformForRef(ColorProfileRef& ref, HWND window,
                                             std::uint32_t hostSignature) {
  if (!ref.IsValid()) return nullptr;
  ProfileRecord record;
  ref.GetRecord(record);
  return CreateDisplayTransform(record, window, hostSignature);
}

bool TranslateBitmapInPlace(TransformHandle transform, HBITMAP bitmap) {
  DIBSECTION dib{};
  if (transform == nullptr || bitmap == nullptr ||
      GetObjectA(bitmap, sizeof dib, &dib) != sizeof dib || dib.dsBm.bmBits == nullptr) {
    return false;
  }
  const BITMAP& bm = dib.dsBm;
  const std::uint32_t height = static_cast<std::uint32_t>(std::abs(bm.bmHeight));
  const std::uint32_t stride =
      ((static_cast<std::uint32_t>(bm.bmWidth) * bm.bmBitsPixel + 31) / 8) & ~3u;
  const BitmapFormat format =
      bm.bmBitsPixel == 24 ? BitmapFormat::RgbTriplets : BitmapFormat::XrgbQuads;
  return TranslateBits(transform, bm.bmBits, format, static_cast<std::uint32_t>(bm.bmWidth), height,
                       stride, bm.bmBits, format, stride);
}

bool TranslateBitmapForDisplay(HBITMAP bitmap, ColorProfileRef& ref, HWND window,
                               std::uint32_t hostSignature) {
  const UniqueTransform transform = CreateDisplayTransformForRef(ref, window, hostSignature);
  return transform != nullptr && TranslateBitmapInPlace(transform.get(), bitmap);
}

bool TranslateDib(ColorTransform& transform, HBITMAP bitmap, const RECT* area) {
  BITMAP bm{};
  if (!transform.IsReady() || bitmap == nullptr || GetObjectA(bitmap, sizeof bm, &bm) == 0 ||
      bm.bmBits == nullptr) {
    return false;
  }
  RECT region{0, 0, bm.bmWidth, std::abs(bm.bmHeight)};
  if (area != nullptr) IntersectRect(&region, &region, area);
  return transform.TranslatePixels(bm.bmBits, bm.bmWidth, std::abs(bm.bmHeight), bm.bmWidthBytes,
                                   bm.bmBitsPixel, region.left, region.top, region.right,
                                   region.bottom);
}

}  // namespace vq
