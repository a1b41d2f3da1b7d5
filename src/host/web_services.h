#pragma once
// Requests to the companion web-services library: update check, product information, the
// welcome check and reference-file downloads. The library is loaded for each request and
// freed right after it; without it the user's own requests say so and the others fail
// quietly.
#include <cstdint>
#include <string>

#include "core/resource_file.h"
#include "host/netcourier_request.h"

namespace vq {

inline constexpr char kNetcourierFileName[] = "Netcourier.dll";
inline constexpr char kNetcourierEntryName[] = "Netcourier_Dispatch";
// The update check's answer that asks the main window to close.
inline constexpr std::int32_t kNetcourierCloseMainWindow = 10;

// The update check, then the product information.
void RunUpdateCheck();
// The product information, or its additional functions.
void ShowProductInfo(NetcourierCommand command);
// The library's answer to the welcome check; `flag` is 1 when null, and otherwise
// becomes the answer's first byte (1 when the library failed).
void QueryWelcomeState(std::int32_t* flag);
// True when the library answered 0.
[[nodiscard]] bool DownloadReferenceFile(const std::string& firstText,
                                         const std::string& secondText);
// Whether the welcome has been handled (record 'Welc' 128); `reset` asks again.
[[nodiscard]] bool CheckWelcomeShown(ResourceFile preferences, bool reset);
// The message for a non-zero answer; none for 0, 10 and 15.
void ShowWebServiceError(std::int32_t result);

}  // namespace vq
