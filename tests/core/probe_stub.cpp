// Stands in for the probe tool: prints PROBE_TEXT, or waits for ever when PROBE_HANG is set
// (for the time limit of the log's command runner).
#include <windows.h>

#include <cstdio>

int main() {
  char text[256] = {};
  if (GetEnvironmentVariableA("PROBE_HANG", text, sizeof text) > 0) {
    WaitForSingleObject(GetCurrentProcess(), INFINITE);
  }
  if (GetEnvironmentVariableA("PROBE_TEXT", text, sizeof text) > 0) {
    std::fputs(text, stdout);
    std::fputs("\n", stderr);
  }
  return 0;
}
