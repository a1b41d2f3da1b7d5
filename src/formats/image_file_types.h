#pragma once
// Which files the readers take, by extension.
#include <cstdint>
#include <span>
#include <string_view>

namespace vq {

enum class ImageFileType : std::int32_t { Tiff = 1, Jpeg = 2, CameraRawOrOther = 3 };

// Extensions are compared without case, with or without the leading dot.
[[nodiscard]] bool IsCameraRawExtension(std::string_view extension);
// The extensions of the ordinary image readers (TIFF, JPEG, PSD and its ".IRI" form, Photo CD).
[[nodiscard]] bool IsImageReaderExtension(std::string_view extension);
// A readable image or camera-raw file name (or path).
[[nodiscard]] bool IsSupportedImageFile(std::string_view fileName);
[[nodiscard]] ImageFileType GetImageFileType(std::string_view fileName);

// Two extensions compared without case, with or without their dots.
[[nodiscard]] bool SameExtension(std::string_view a, std::string_view b);

// The extension of a file name with its dot ("" when there is none).
[[nodiscard]] std::string_view FileExtension(std::string_view fileName);

[[nodiscard]] std::span<const std::string_view> CameraRawExtensions();

}  // namespace vq
