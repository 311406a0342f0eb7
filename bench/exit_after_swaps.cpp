// Preloaded into a GLUT program (LD_PRELOAD) to end it, with status 0, right
// after its Nth buffer swap, N from BENCH_EXIT_AFTER_SWAPS. Lets the benchmark
// time start-up to the first frame shown, or measure a fixed run, of a
// program that otherwise runs until its window is closed.

#include <dlfcn.h>

#include <cstdlib>

extern "C" void glutSwapBuffers() {
  using Swap = void (*)();
  static const Swap swap = reinterpret_cast<Swap>(dlsym(RTLD_NEXT, "glutSwapBuffers"));
  static const char* limitText = std::getenv("BENCH_EXIT_AFTER_SWAPS");
  static const long limit = limitText ? std::atol(limitText) : 0;
  static long swaps = 0;
  swap();
  if (limit > 0 && ++swaps >= limit) std::exit(0);
}
