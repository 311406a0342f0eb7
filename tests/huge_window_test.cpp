// The real vireloop executable with a window larger than the renderer can
// draw. Such a window holds gigabytes between the viewer and the X server, so
// these tests never run beside each other, and their waits allow for the
// renderer's cost at that size, measured here.

#include <gtest/gtest.h>

#include "viewer_process.h"

#include <chrono>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

void FillAQuarter() {
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_LIGHTING);
  glEnable(GL_LIGHT0);
  glEnable(GL_COLOR_MATERIAL);
  glColor3f(1.0f, 0.2f, 0.2f);
  glBegin(GL_QUADS);  // half the window's width and height, in the middle
  glNormal3f(0, 0, 1);
  glVertex2f(-0.5f, -0.5f);
  glVertex2f(0.5f, -0.5f);
  glVertex2f(0.5f, 0.5f);
  glVertex2f(-0.5f, 0.5f);
  glEnd();
}

// How long the renderer takes over a frame like the viewer's, the first in a
// new `size` x `size` window of the test's own: its buffers allocated and
// cleared, and a quarter of its pixels filled with a lit, depth-tested surface.
Milliseconds FirstFrameCost(Display* display, int size) {
  GlxWindow gl(display, size, size, true);
  if (!gl.current()) return Milliseconds(0);
  const auto start = Clock::now();
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  FillAQuarter();
  gl.SwapAndFinish();
  return std::chrono::duration_cast<Milliseconds>(Clock::now() - start);
}

class HugeWindowTest : public ViewerProcessTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(ViewerProcessTest::SetUp());
    limit = RendererLimit(x.get());
    ASSERT_GT(limit, 0);
    // Cost grows with the pixels; a quarter of the size each way is a
    // sixteenth of them. The viewer's first frame at the limit costs about as
    // much as this estimate, on llvmpipe and on softpipe (4 times slower) alike.
    constexpr int kScale = 4, kFrames = 10;
    const Milliseconds frame = kScale * kScale * FirstFrameCost(x.get(), limit / kScale);
    patience = kPatience + kFrames * frame;
    std::printf("first frame at %d x %d: about %lld ms; waits up to %lld ms\n", limit, limit,
                static_cast<long long>(frame.count()), static_cast<long long>(patience.count()));
  }

  int limit = 0;  // pixels each way
  // For what waits on the viewer's frames at the limit.
  Milliseconds patience{0};
};

TEST_F(HugeWindowTest, AGeometryBeyondTheRendererGrowsTheWindowToItsLimit) {
  // Created at the screen's size, then grown as far as the renderer goes.
  Child viewer(ViewerCommand({"-geometry", "32767x32767"}), EnvironmentWithDisplay(server.name()));
  const Window window = x.WaitForWindow("Vireloop", viewer);
  ASSERT_NE(window, 0u) << "no window titled Vireloop appeared; " << viewer.Describe();
  const XWindowAttributes attributes = x.WaitForSize(window, limit, limit);
  EXPECT_EQ(attributes.width, limit);
  EXPECT_EQ(attributes.height, limit);
  std::this_thread::sleep_for(Milliseconds(300));  // it starts a frame at that size
  x.RequestClose(window);
  ExpectEndedCleanly(viewer, patience);
}

// Another client (a window manager, a script) makes the viewer's window
// larger than the renderer can draw: the viewer asks it back and goes on. The
// window is out of sight meanwhile, so that no frame is in flight: llvmpipe
// reads the window's size from the X server afresh for each frame, and one
// begun before the viewer hears of the new size may crash it.
TEST_F(HugeWindowTest, AsksAWindowResizedBeyondTheRendererBack) {
  Child viewer(ViewerCommand(), EnvironmentWithDisplay(server.name()));
  const Window window = x.WaitForWindow("Vireloop", viewer);
  ASSERT_NE(window, 0u) << "no window titled Vireloop appeared; " << viewer.Describe();
  ASSERT_TRUE(x.Animates(window)) << viewer.Describe();
  XUnmapWindow(x.get(), window);
  XFlush(x.get());
  ASSERT_TRUE(x.WaitUntilUnmapped(window));
  ASSERT_TRUE(viewer.WaitUntilQuiet()) << "it never rested; " << viewer.Describe();

  XResizeWindow(x.get(), window, 32767, 32767);
  XFlush(x.get());
  const XWindowAttributes attributes = x.WaitForSize(window, limit, limit);
  EXPECT_EQ(attributes.width, limit);
  EXPECT_EQ(attributes.height, limit);
  XMapWindow(x.get(), window);  // it draws at the limit
  XFlush(x.get());
  std::this_thread::sleep_for(Milliseconds(300));
  ASSERT_TRUE(viewer.Running()) << viewer.Describe();

  XResizeWindow(x.get(), window, 400, 300);  // and at any size that fits
  XFlush(x.get());
  EXPECT_EQ(x.WaitForSize(window, 400, 300, patience).width, 400);
  EXPECT_TRUE(x.Animates(window, patience)) << viewer.Describe();
  x.RequestClose(window);
  ExpectEndedCleanly(viewer, patience);
}

}  // namespace
