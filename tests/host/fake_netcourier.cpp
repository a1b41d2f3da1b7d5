// A stand-in for the companion web-services library: answers every request with the number
// in VQ_NETCOURIER_ANSWER (0 when unset) and appends each request's bytes to the file named
// by VQ_NETCOURIER_LOG.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "host/netcourier_request.h"

namespace {

// The process's own environment: the test sets it after the run-time library took its copy.
bool Variable(const char* name, char (&value)[MAX_PATH]) {
  const DWORD length = GetEnvironmentVariableA(name, value, MAX_PATH);
  return length > 0 && length < MAX_PATH;
}

}  // namespace

extern "C" __declspec(dllexport) std::int32_t
    __cdecl Netcourier_Dispatch(vq::NetcourierRequest* request) {
  char value[MAX_PATH];
  if (Variable("VQ_NETCOURIER_LOG", value)) {
    if (std::FILE* file = std::fopen(value, "ab")) {
      std::fwrite(request, sizeof *request, 1, file);
      std::fclose(file);
    }
  }
  if (request->command == static_cast<std::uint32_t>(vq::NetcourierCommand::WelcomeCheck)) {
    request->welcomeFlag = 0;
  }
  return Variable("VQ_NETCOURIER_ANSWER", value) ? std::atoi(value) : 0;
}
