// Preloaded into a GLUT program (LD_PRELOAD) to end it, with status 0, right
// after a buffer swap, and optionally to record when each swap came. Lets the
// benchmark time start-up to the first frame shown, or measure a fixed run,
// of a program that otherwise runs until its window is closed. Read from the
// environment:
//   BENCH_EXIT_AFTER_SWAPS=N  end after the Nth swap;
//   BENCH_EXIT_AFTER_MS=T     or once T ms have passed since the first swap,
//                             after at least kMinSwaps, for sizes where a
//                             frame takes seconds;
//   BENCH_SWAP_LOG=PATH       write each swap's time, in microseconds since
//                             the first, one a line, to PATH on the way out.

#include <dlfcn.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

using Clock = std::chrono::steady_clock;

constexpr long kMinSwaps = 8;       // enough for a median of the steady frames
constexpr long kMaxLogged = 20000;  // swap times kept; later ones are not logged

long EnvironmentNumber(const char* name) {
  const char* text = std::getenv(name);
  return text ? std::atol(text) : 0;
}

// Kept in static storage, so that logging allocates nothing between frames.
long long g_swapMicros[kMaxLogged];

void WriteLog(long swaps) {
  const char* path = std::getenv("BENCH_SWAP_LOG");
  if (!path) return;
  std::FILE* log = std::fopen(path, "w");
  if (!log) return;
  for (long i = 0; i < swaps && i < kMaxLogged; ++i) std::fprintf(log, "%lld\n", g_swapMicros[i]);
  std::fclose(log);
}

}  // namespace

extern "C" void glutSwapBuffers() {
  using Swap = void (*)();
  static const Swap swap = reinterpret_cast<Swap>(dlsym(RTLD_NEXT, "glutSwapBuffers"));
  static const long maxSwaps = EnvironmentNumber("BENCH_EXIT_AFTER_SWAPS");
  static const long maxMs = EnvironmentNumber("BENCH_EXIT_AFTER_MS");
  static long swaps = 0;
  static Clock::time_point first;
  swap();
  const Clock::time_point now = Clock::now();
  if (swaps == 0) first = now;
  const auto sinceFirst = std::chrono::duration_cast<std::chrono::microseconds>(now - first);
  if (swaps < kMaxLogged) g_swapMicros[swaps] = sinceFirst.count();
  ++swaps;
  const bool enoughSwaps = maxSwaps > 0 && swaps >= maxSwaps;
  const bool enoughTime = maxMs > 0 && swaps >= kMinSwaps && sinceFirst.count() >= maxMs * 1000;
  if (enoughSwaps || enoughTime) {
    WriteLog(swaps);
    std::exit(0);
  }
}
