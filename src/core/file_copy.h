#pragma once
// File copies with progress.
#include <windows.h>

#include <functional>
#include <string>

namespace vq {

// Copies through the platform's extended copy, reporting to `progress`. When that call is
// missing or fails for any reason but a cancel, a plain copy that overwrites is made; a
// copy cancelled by the routine stops and gives false.
[[nodiscard]] bool CopyFileWithProgress(const std::string& source, const std::string& destination,
                                        LPPROGRESS_ROUTINE progress, void* progressData);

// How an attempt at the extended copy ended.
enum class ExtendedCopyResult { Copied, Cancelled, Failed, Unavailable };
// The rule above, over the two copies: the plain copy runs only when the extended one is
// unavailable or failed.
[[nodiscard]] bool CopyWithFallback(const std::function<ExtendedCopyResult()>& extendedCopy,
                                    const std::function<bool()>& plainCopy);

// major x 65536 + minor from the library's DllGetVersion; 0 when it or the library is missing.
[[nodiscard]] unsigned long GetDllVersion(const std::string& libraryFileName);

}  // namespace vq
