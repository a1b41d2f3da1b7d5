/*
 * Fills the fields that requests have in common and cuts the edition out of a file name. The
 * command stays 0 and is left to the caller.
 */
#include "host/netcourier_request.h"

#include <cstring>

#include "core/plain_text.h"

namespace vq {

std::string EditionFromFileName(std::string_view preferenceFileName) {
  // The last bracket counts: "a (b) (c).x" gives "c".
  const auto open = preferenceFileName.rfind('(');
  if (open == std::string_view::npos) return {};
  const auto close = preferenceFileName.find(')', open + 1);
  if (close == std::string_view::npos) return {};
  return std::string(preferenceFileName.substr(open + 1, close - open - 1));
}

void InitNetcourierRequest(NetcourierRequest& request, std::string_view edition,
                           std::string_view version, std::string_view makerName) {
  // Has to come first, as it would wipe any field set before it.
  std::memset(&request, 0, sizeof request);
  request.recordSize = sizeof request;
  request.fixedOne = 1;
  request.fixedSeven = 7;
  SetRequestText(request.edition, edition);
  SetRequestText(request.version, version);
  SetRequestText(request.makerName, WithoutTrailingBlanks(makerName));
  SetRequestText(request.productName, kNetcourierProductName);
}

}  // namespace vq
