// Thirty seconds of continuous drawing through the viewer's own display
// callback, as the GLUT loop runs it.

#include <GL/freeglut.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <fstream>

#include "gl_window.h"
#include "viewer.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kWarmUp = std::chrono::seconds(5);  // driver caches and arenas settle
constexpr auto kSoak = std::chrono::seconds(30);
constexpr long kMaxGrowthBytes = 512 * 1024;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kMemoryIsMeasurable = false;  // the sanitizer's quarantine holds freed blocks
#else
constexpr bool kMemoryIsMeasurable = true;
#endif

long ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  long size = 0, resident = 0;
  statm >> size >> resident;
  return resident * sysconf(_SC_PAGESIZE);
}

TEST(SoakTest, ThirtySecondsOfFramesRaiseNoGLErrorAndHoldMemorySteady) {
  UseTestWindow(300, 300);
  InitGL();
  const auto start = Clock::now();
  long frames = 0, warmResident = -1;
  while (Clock::now() - start < kSoak) {
    Display();
    glutMainLoopEvent();
    ++frames;
    const GLenum error = glGetError();
    ASSERT_EQ(error, static_cast<GLenum>(GL_NO_ERROR)) << "frame " << frames;
    if (warmResident < 0 && Clock::now() - start >= kWarmUp) warmResident = ResidentBytes();
  }
  const long growth = ResidentBytes() - warmResident;
  RecordProperty("frames", static_cast<int>(frames));
  RecordProperty("resident_growth_bytes", static_cast<int>(growth));
  std::printf("%ld frames, resident memory grew by %ld bytes after the warm-up\n", frames, growth);
  EXPECT_GT(frames, 100);
  if (kMemoryIsMeasurable) {
    EXPECT_LE(growth, kMaxGrowthBytes);
  }
}

}  // namespace
