// The real vireloop executable while its window is minimised, unmapped,
// covered, shaded, started minimised, shown again and closed, on an X server
// of the test's own, with a real window manager where a user would have one.

#include <gtest/gtest.h>

#include "viewer_process.h"

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <thread>

namespace {

using WindowStateTest = RunningViewerTest;

TEST_F(WindowStateTest, MinimisedItRestsAndRestoredItDrawsAgain) {
  ASSERT_NO_FATAL_FAILURE(Start(true));
  ExpectRestsWhileUnseen([&] { Minimise(); }, [&] { x.AskToShow(window); });
}

TEST_F(WindowStateTest, UnmappedByAnotherClientItRestsAndMappedItDrawsAgain) {
  ASSERT_NO_FATAL_FAILURE(Start(false));
  ExpectRestsWhileUnseen(
      [&] {
        XUnmapWindow(x.get(), window);
        XFlush(x.get());
        ASSERT_TRUE(x.WaitUntilUnmapped(window)) << "the window is still shown";
      },
      [&] {
        XMapWindow(x.get(), window);
        XFlush(x.get());
      });
}

TEST_F(WindowStateTest, CoveredItRestsAndUncoveredItDrawsAgain) {
  ASSERT_NO_FATAL_FAILURE(Start(true));
  Window cover = 0;
  ExpectRestsWhileUnseen(
      [&] {
        cover = x.Cover(0, 0, 640, 480);  // the whole screen, as a maximised window
        ASSERT_NE(cover, 0u);
      },
      [&] {
        XDestroyWindow(x.get(), cover);
        XFlush(x.get());
      });
}

TEST_F(WindowStateTest, ShadedItRestsAndUnshadedItDrawsAgain) {
  ASSERT_NO_FATAL_FAILURE(Start(true));
  ExpectRestsWhileUnseen(
      [&] { ASSERT_TRUE(x.AskToShade(window, true)) << "openbox did not shade the window"; },
      [&] { ASSERT_TRUE(x.AskToShade(window, false)) << "openbox did not unshade the window"; });
}

TEST_F(WindowStateTest, PartlyCoveredItAnimates) {
  ASSERT_NO_FATAL_FAILURE(Start(true));
  const XPoint corner = x.ScreenPosition(window);
  const XWindowAttributes attributes = x.Attributes(window);
  ASSERT_NE(x.Cover(corner.x, corner.y, attributes.width / 2, attributes.height), 0u);
  std::this_thread::sleep_for(Milliseconds(300));  // long enough for it to see the cover
  EXPECT_TRUE(x.Animates(window)) << viewer->Describe();
  ExpectClosesCleanly(*viewer);
}

TEST_F(WindowStateTest, StartedIconicItRestsUntilShown) {
  ASSERT_NO_FATAL_FAILURE(Start(true, {"-iconic"}));
  ExpectIdle();
  x.AskToShow(window);
  EXPECT_TRUE(x.Animates(window)) << viewer->Describe();
  ExpectClosesCleanly(*viewer);
}

// GLUT waits for an -iconic window to be shown before it goes on, so a close
// that comes first waits too.
TEST_F(WindowStateTest, StartedIconicAndClosedBeforeShownItEndsOnceShown) {
  ASSERT_NO_FATAL_FAILURE(Start(true, {"-iconic"}));
  x.AskToClose(window);
  ExpectIdle();
  const auto shown = std::chrono::steady_clock::now();
  x.AskToShow(window);
  ExpectEndedCleanly(*viewer);
  const auto ended =
      std::chrono::duration_cast<Milliseconds>(std::chrono::steady_clock::now() - shown);
  RecordProperty("ms_from_shown_to_exit", static_cast<int>(ended.count()));
  std::printf("ended %lld ms after it was shown\n", static_cast<long long>(ended.count()));
}

TEST_F(WindowStateTest, MinimisedAndThenDestroyedItEnds) {
  ASSERT_NO_FATAL_FAILURE(Start(true));
  ASSERT_NO_FATAL_FAILURE(Minimise());
  ASSERT_TRUE(viewer->WaitUntilQuiet()) << "it never rested; " << viewer->Describe();
  XDestroyWindow(x.get(), window);
  XFlush(x.get());
  ExpectFailedWith(*viewer, "X Error of failed request");
}

}  // namespace
