// Thirty seconds of continuous drawing through the viewer's own display
// callback, as the GLUT loop runs it.

#include <GL/freeglut.h>
#include <gtest/gtest.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <fstream>
#include <vector>

#include "gl_window.h"
#include "viewer.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kWarmUp = std::chrono::seconds(5);  // driver caches and arenas settle
constexpr auto kStretch = std::chrono::seconds(5);
constexpr int kStretches = 5;  // after the warm-up
constexpr auto kSampleEvery = std::chrono::milliseconds(50);
// Largest rise of the memory's floor from one stretch to the next, bytes.
// Resident memory grows in pages or huge pages; the heap by the byte.
constexpr long kMaxResidentRise = 256 * 1024;
constexpr long kMaxHeapRise = 64 * 1024;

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

long HeapBytesInUse() { return static_cast<long>(mallinfo2().uordblks); }

// A measure of memory, read now and then: the lowest reading of each stretch
// is its floor. A leak raises the floor stretch after stretch; a block that
// the driver takes and gives back between frames does not, and its settling
// raises it once. So the run is judged by the median rise, rounded down.
class Floors {
 public:
  explicit Floors(long (*read)()) : read_(read) {}

  void Sample() { floors_.back() = std::min(floors_.back(), read_()); }
  void NextStretch() { floors_.push_back(LONG_MAX); }

  std::vector<long> Rises() const {
    std::vector<long> rises;
    for (std::size_t i = 2; i < floors_.size(); ++i) rises.push_back(floors_[i] - floors_[i - 1]);
    return rises;
  }

  long MedianRise() const {
    std::vector<long> rises = Rises();
    std::sort(rises.begin(), rises.end());
    return rises[(rises.size() - 1) / 2];
  }

 private:
  long (*read_)();
  std::vector<long> floors_{LONG_MAX};  // the first is the warm-up's, never judged
};

void Print(const char* name, const Floors& floors) {
  std::printf("%s floor rose by", name);
  for (long bytes : floors.Rises()) std::printf(" %ld", bytes);
  std::printf(" bytes from one %d-s stretch to the next\n", static_cast<int>(kStretch.count()));
}

TEST(SoakTest, ThirtySecondsOfFramesRaiseNoGLErrorAndHoldMemorySteady) {
  UseTestWindow(300, 300);
  InitGL();
  Floors resident(ResidentBytes), heap(HeapBytesInUse);
  const auto start = Clock::now();
  auto stretchEnd = start + kWarmUp, nextSample = start;
  long frames = 0;
  for (int stretch = 0; stretch <= kStretches;) {
    Display();
    glutMainLoopEvent();
    ++frames;
    const GLenum error = glGetError();
    ASSERT_EQ(error, static_cast<GLenum>(GL_NO_ERROR)) << "frame " << frames;
    const auto now = Clock::now();
    if (now >= nextSample) {
      resident.Sample();
      heap.Sample();
      nextSample = now + kSampleEvery;
    }
    if (now >= stretchEnd && stretch++ < kStretches) {
      resident.NextStretch();
      heap.NextStretch();
      stretchEnd += kStretch;
    }
  }
  std::printf("%ld frames\n", frames);
  Print("resident memory", resident);
  Print("heap in use", heap);
  RecordProperty("frames", static_cast<int>(frames));
  RecordProperty("median_resident_rise_bytes", static_cast<int>(resident.MedianRise()));
  RecordProperty("median_heap_rise_bytes", static_cast<int>(heap.MedianRise()));
  EXPECT_GT(frames, 100);
  if (kMemoryIsMeasurable) {
    EXPECT_LE(resident.MedianRise(), kMaxResidentRise);
    EXPECT_LE(heap.MedianRise(), kMaxHeapRise);
  }
}

}  // namespace
