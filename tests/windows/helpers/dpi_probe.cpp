// dpi_probe TITLE: how Windows scales the top-level window titled TITLE, as
// one line on standard output: its DPI awareness and the DPI it is drawn at,
// for instance "per-monitor 192". "no window" and status 1 when there is
// none.

#include <windows.h>

#include <cstdio>

namespace {

// The awareness alone, without its version: Wine 8 and 10 give the windows of
// a program that asks for version 2 of per-monitor awareness version 1's.
const char* AwarenessName(DPI_AWARENESS awareness) {
  switch (awareness) {
    case DPI_AWARENESS_UNAWARE:
      return "unaware";
    case DPI_AWARENESS_SYSTEM_AWARE:
      return "system";
    case DPI_AWARENESS_PER_MONITOR_AWARE:
      return "per-monitor";
    default:
      return "invalid";
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s TITLE\n", argv[0]);
    return 2;
  }
  const HWND window = FindWindowA(nullptr, argv[1]);
  if (!window) {
    std::printf("no window\n");
    return 1;
  }
  std::printf(
      "%s %u\n",
      AwarenessName(GetAwarenessFromDpiAwarenessContext(GetWindowDpiAwarenessContext(window))),
      GetDpiForWindow(window));
  return 0;
}
