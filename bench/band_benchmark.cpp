// The one-time cost of building the band, in a real GL context.

#include <GL/freeglut.h>
#include <benchmark/benchmark.h>

#include "band.h"

namespace {

// The library calls the benchmark repeatedly to settle its iteration count, but glutInit may run
// only once a process.
void OpenWindow() {
  static bool open = false;
  if (open) return;
  int argc = 1;
  char name[] = "vireloop-band-benchmark";
  char* argv[] = {name, nullptr};
  glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
  glutInit(&argc, argv);
  glutCreateWindow("Vireloop band benchmark");
  open = true;
}

void BM_BuildBand(benchmark::State& state) {
  OpenWindow();
  for (auto _ : state) {
    // BuildBand appends, so the mesh must be empty first; clear() keeps capacity, so later passes
    // reuse the storage.
    g_band.faces.clear();
    g_band.vertices.clear();
    BuildBand();
    benchmark::DoNotOptimize(g_band.faces.data());
  }
}
BENCHMARK(BM_BuildBand)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
