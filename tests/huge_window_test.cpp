// The real vireloop executable with a window larger than the renderer can
// draw. Such a window holds gigabytes between the viewer and the X server, so
// these tests never run beside each other, and their waits allow for the
// renderer's cost at that size, measured here.

#include <gtest/gtest.h>

#include "test_deadline.h"
#include "viewer_process.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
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
  const WaitingFor waiting("a first frame at " + std::to_string(size) + " x " +
                           std::to_string(size) + " in a window of the test's own");
  GlxWindow gl(display, size, size, true);
  if (!gl.current()) return Milliseconds(0);
  const auto start = Clock::now();
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  FillAQuarter();
  gl.SwapAndFinish();
  return std::chrono::duration_cast<Milliseconds>(Clock::now() - start);
}

// The limit of a wait on the viewer's frames at the renderer's limit of
// `limit` pixels each way.
Milliseconds PatienceAtLimit(Display* display, int limit) {
  // Cost grows with the pixels; a quarter of the size each way is a
  // sixteenth of them. The viewer's first frame at the limit costs about as
  // much as this estimate, on llvmpipe and on the slower softpipe alike.
  constexpr int kScale = 4, kFrames = 10;
  const Milliseconds frame = kScale * kScale * FirstFrameCost(display, limit / kScale);
  const Milliseconds patience = kPatience + kFrames * frame;
  std::printf("first frame at %d x %d: about %lld ms; waits up to %lld ms\n", limit, limit,
              static_cast<long long>(frame.count()), static_cast<long long>(patience.count()));
  return patience;
}

constexpr int kBeyond = 32767;  // the largest size X carries, beyond any renderer's

class HugeWindowTest : public RunningViewerTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(RunningViewerTest::SetUp());
    limit = RendererLimit(x.get());
    ASSERT_GT(limit, 0);
    ASSERT_LT(limit, kBeyond);
    patience = PatienceAtLimit(x.get(), limit);
  }

  // Polls until the window has `width` x `height` or the viewer has ended;
  // whether the size came.
  bool WaitForSizeWhileRunning(Child& owner, int width, int height) {
    return WaitUntil(
               "the window at " + std::to_string(width) + " x " + std::to_string(height) +
                   " while the viewer runs",
               [&] {
                 const XWindowAttributes attributes = x.Attributes(window);
                 return !owner.Running() ||
                        (attributes.width == width && attributes.height == height);
               },
               patience) &&
           owner.Running();
  }

  // Another client makes the window larger than the renderer draws; it is
  // asked back (or, under a window manager that reads the window's hints,
  // never grows beyond) the limit, then made small again.
  void ResizeBeyondAndBack(Child& owner, int smallWidth) {
    XResizeWindow(x.get(), window, kBeyond, kBeyond);
    XFlush(x.get());
    ASSERT_TRUE(WaitForSizeWhileRunning(owner, limit, limit))
        << "the window was never " << limit << " x " << limit << "; " << owner.Describe();
    XResizeWindow(x.get(), window, smallWidth, 200);
    XFlush(x.get());
    ASSERT_TRUE(WaitForSizeWhileRunning(owner, smallWidth, 200)) << owner.Describe();
  }

  // The widest and tallest the server has configured the window since the
  // test selected its structure events.
  void NoteConfiguredSizes() {
    XEvent event;
    while (XCheckTypedWindowEvent(x.get(), window, ConfigureNotify, &event)) {
      widest = std::max(widest, event.xconfigure.width);
      tallest = std::max(tallest, event.xconfigure.height);
    }
  }

  int limit = 0;  // pixels each way
  // For what waits on the viewer's frames at the limit.
  Milliseconds patience{0};
  int widest = 0, tallest = 0;
};

TEST_F(HugeWindowTest, AGeometryBeyondTheRendererGrowsTheWindowToItsLimit) {
  // Created at the screen's size, then grown as far as the renderer goes.
  Child viewer(ViewerCommand({"-geometry", "32767x32767"}), EnvironmentWithDisplay(server.name()));
  window = x.WaitForWindow("Vireloop", viewer);
  ASSERT_NE(window, 0u) << "no window titled Vireloop appeared; " << viewer.Describe();
  const XWindowAttributes attributes = x.WaitForSize(window, limit, limit);
  EXPECT_EQ(attributes.width, limit);
  EXPECT_EQ(attributes.height, limit);
  std::this_thread::sleep_for(Milliseconds(300));  // it starts a frame at that size
  x.RequestClose(window);
  ExpectEndedCleanly(viewer, patience);
}

// Another client (a window manager, a script) makes the viewer's window
// larger than the renderer can draw while it is out of sight: the viewer asks
// it back, and goes on once it is shown again.
TEST_F(HugeWindowTest, AsksAWindowResizedBeyondTheRendererBack) {
  Child viewer(ViewerCommand(), EnvironmentWithDisplay(server.name()));
  window = x.WaitForWindow("Vireloop", viewer);
  ASSERT_NE(window, 0u) << "no window titled Vireloop appeared; " << viewer.Describe();
  ASSERT_TRUE(x.Animates(window)) << viewer.Describe();
  XUnmapWindow(x.get(), window);
  XFlush(x.get());
  ASSERT_TRUE(x.WaitUntilUnmapped(window));
  ASSERT_TRUE(viewer.WaitUntilQuiet()) << "it never rested; " << viewer.Describe();

  XResizeWindow(x.get(), window, kBeyond, kBeyond);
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

// Resizes beyond the renderer, from the moment the window is shown, while the
// viewer draws: a frame begun before the viewer hears of a new size must
// never go to a window larger than the renderer draws.
class ResizeStormTest : public HugeWindowTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ResizeStormTest, SurvivesResizesBeyondTheRenderer) {
  constexpr int kResizes = 20;
  const Milliseconds kPause(30);
  ASSERT_NO_FATAL_FAILURE(Start(GetParam()));
  for (int i = 0; i < kResizes; ++i) {
    ASSERT_NO_FATAL_FAILURE(ResizeBeyondAndBack(*viewer, 300 + i)) << "resize " << i;
    std::this_thread::sleep_for(kPause);
  }
  EXPECT_TRUE(x.Animates(window, patience)) << viewer->Describe();
  ExpectClosesCleanly(*viewer, patience);
}

// Each try a new viewer, resized beyond the renderer as soon as its window is
// shown, when most frames in flight would have crashed.
TEST_P(ResizeStormTest, SurvivesAResizeBeyondTheRendererRightAfterStart) {
  constexpr int kTries = 8;
  if (GetParam()) {
    manager = std::make_unique<WindowManager>(server.name());
    ASSERT_TRUE(manager->ready()) << "openbox did not start";
  }
  for (int i = 0; i < kTries; ++i) {
    Child viewer(ViewerCommand(), EnvironmentWithDisplay(server.name()));
    window = x.WaitForWindow("Vireloop", viewer);
    ASSERT_NE(window, 0u) << "no window titled Vireloop appeared; " << viewer.Describe();
    ASSERT_TRUE(x.WaitUntilReady(window, false))
        << "the window is not shown; " << WhyNotReady(x, window, manager.get(), viewer);
    ASSERT_NO_FATAL_FAILURE(ResizeBeyondAndBack(viewer, 300)) << "try " << i;
    ExpectClosesCleanly(viewer, patience);
  }
}

INSTANTIATE_TEST_SUITE_P(BareAndManaged, ResizeStormTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "UnderOpenbox" : "OnABareServer";
                         });

// The window tells the window manager how large it can be, so that it is
// never offered more: the server never configures it beyond the renderer.
TEST_F(HugeWindowTest, UnderAWindowManagerItIsNeverLargerThanTheRenderer) {
  ASSERT_NO_FATAL_FAILURE(Start(true));
  XSelectInput(x.get(), window, StructureNotifyMask);
  // The viewer gives the hint once its context exists, after the window is mapped.
  XSizeHints hints{};
  const bool hasMaximum = WaitUntil("a maximum size in WM_NORMAL_HINTS", [&] {
    long supplied = 0;
    return XGetWMNormalHints(x.get(), window, &hints, &supplied) && (hints.flags & PMaxSize);
  });
  const int maxWidth = hints.max_width, maxHeight = hints.max_height;
  ASSERT_TRUE(hasMaximum) << "WM_NORMAL_HINTS has no maximum size";
  EXPECT_EQ(maxWidth, limit);
  EXPECT_EQ(maxHeight, limit);

  ASSERT_NO_FATAL_FAILURE(ResizeBeyondAndBack(*viewer, 300));
  NoteConfiguredSizes();
  EXPECT_EQ(widest, limit);
  EXPECT_EQ(tallest, limit);
  ExpectClosesCleanly(*viewer, patience);
}

// A wall of monitors can be wider than the renderer draws. The window
// manager, told the window's largest size, maximises it to that.
class WideScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(x.get(), nullptr) << "Xvfb did not start";
    limit = RendererLimit(x.get());
    ASSERT_GT(limit, 0);
    ASSERT_LT(limit, kWideScreen);
    patience = PatienceAtLimit(x.get(), limit);
  }

  static constexpr int kWideScreen = 20000;  // pixels, 1200 high
  PrivateXServer server{std::to_string(kWideScreen) + "x1200x24"};
  XConnection x{server.name()};
  int limit = 0;
  Milliseconds patience{0};
};

TEST_F(WideScreenTest, MaximisedItFitsTheRendererAndAnimates) {
  WindowManager openbox(server.name());
  ASSERT_TRUE(openbox.ready()) << "openbox did not start";
  Child viewer(ViewerCommand(), EnvironmentWithDisplay(server.name()));
  const Window window = x.WaitForWindow("Vireloop", viewer);
  ASSERT_NE(window, 0u) << "no window titled Vireloop appeared; " << viewer.Describe();
  ASSERT_TRUE(x.WaitUntilReady(window, false))
      << "the window is not shown; " << WhyNotReady(x, window, &openbox, viewer);
  ASSERT_TRUE(x.AskToMaximise(window)) << "openbox did not maximise the window";
  XWindowAttributes attributes{};
  WaitUntil(
      "the maximised window at the renderer's limit",
      [&] {
        attributes = x.Attributes(window);
        return !viewer.Running() || attributes.width == limit;
      },
      patience);
  EXPECT_EQ(attributes.width, limit) << "maximised to " << attributes.width << " x "
                                     << attributes.height << "; " << viewer.Describe();
  EXPECT_TRUE(x.Animates(window, patience)) << viewer.Describe();
  x.AskToClose(window);
  ExpectEndedCleanly(viewer, patience);
}

}  // namespace
