// The top-level asked back within the renderer's limit, in a process of its
// own: the viewer's top-level and scene windows, driven one batch of events
// at a time, resized by another X client.

#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "other_client.h"
#include "viewer.h"

namespace {

void DrawNothing() {}

bool WaitUntil(const std::function<bool()>& condition) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

bool HasSize(int width, int height) {
  const ClientSize size = WatchedWindowSize();
  return size.width == width && size.height == height;
}

// Lets the viewer handle what has come, batch after batch.
void Settle() {
  for (int batch = 0; batch < 10; ++batch) {
    glutMainLoopEvent();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

constexpr int kBeyond = 32767;  // the largest size X carries, beyond any renderer's

// GLUT is initialised once a process: the windows are made for the first test
// and kept, and each test starts from a size that fits.
class AskBackTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static bool initialised = false;  // and again for --gtest_repeat
    if (initialised) return;
    initialised = true;
    int argc = 1;
    char name[] = "vireloop-ask-back-test";
    char* argv[] = {name, nullptr};
    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
    glutInit(&argc, argv);
    const int topLevel = glutCreateWindow("Vireloop");
    glutDisplayFunc(DisplayTopLevel);
    glutReshapeFunc(ReshapeTopLevel);
    watching = WatchCurrentWindow();
    CreateSceneWindow(topLevel);
    glutDisplayFunc(DrawNothing);  // a frame at the limit would cost seconds
    glutReshapeFunc(Reshape);
  }

  void SetUp() override {
    ASSERT_TRUE(watching) << "no second X connection";
    ASSERT_LT(RendererLimit().width, kBeyond);
    ResizeWatchedWindow(300, 300);
    ASSERT_TRUE(WaitUntil([] {
      glutMainLoopEvent();
      return WatchedWindowIsShown() && HasSize(300, 300);
    })) << "the window was never shown at 300 x 300";
    Settle();
  }

  static bool watching;
};

bool AskBackTest::watching = false;

// The viewer asks a window larger than the renderer back; another client
// makes it small before the viewer has read the event of its own request.
// Both events come in one batch, and the later size is the one that stays.
TEST_F(AskBackTest, ASizeThatFitsAfterTheAskBackIsKept) {
  const WindowSize limit = RendererLimit();
  ResizeWatchedWindow(kBeyond, kBeyond);
  glutMainLoopEvent();  // the viewer reads that size and asks the window back
  ASSERT_TRUE(WaitUntil([&] { return HasSize(limit.width, limit.height); }))
      << "never asked back to " << limit.width << " x " << limit.height;

  ResizeWatchedWindow(300, 200);
  Settle();
  const ClientSize size = WatchedWindowSize();
  EXPECT_EQ(size.width, 300);
  EXPECT_EQ(size.height, 200);
}

// A size too large and then one that fits, in one batch: the window stays at
// the size that fits.
TEST_F(AskBackTest, ASizeThatFitsInTheSameBatchIsKept) {
  ResizeWatchedWindow(kBeyond, kBeyond);
  ResizeWatchedWindow(400, 300);
  Settle();
  const ClientSize size = WatchedWindowSize();
  EXPECT_EQ(size.width, 400);
  EXPECT_EQ(size.height, 300);
}

// Too large alone: asked back to the limit.
TEST_F(AskBackTest, ASizeTooLargeIsAskedBackToTheLimit) {
  const WindowSize limit = RendererLimit();
  ResizeWatchedWindow(kBeyond, 200);
  Settle();
  const ClientSize size = WatchedWindowSize();
  EXPECT_EQ(size.width, limit.width);
  EXPECT_EQ(size.height, 200);
}

}  // namespace
