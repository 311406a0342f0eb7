// The real vireloop executable while its window is minimised, unmapped,
// started minimised, shown again and closed, on an X server of the test's own,
// with a real window manager where a user would have one.

#include <gtest/gtest.h>

#include "viewer_process.h"

#include <memory>
#include <thread>

namespace {

const Milliseconds kSettle(500);  // for the viewer to see the change
const Milliseconds kMeasure(2000);
const Milliseconds kExitLimit(5000);

class WindowStateTest : public RunningViewerTest {
 protected:
  // Expects the viewer to use less than 5 % of one core while nothing of it
  // can be seen.
  void ExpectIdle() {
    ASSERT_TRUE(x->WaitUntilUnmapped(window)) << "the window is still shown";
    std::this_thread::sleep_for(kSettle);
    ASSERT_TRUE(viewer->Running()) << viewer->Stderr();
    const Milliseconds before = viewer->CpuTime();
    std::this_thread::sleep_for(kMeasure);
    EXPECT_LT((viewer->CpuTime() - before).count(), kMeasure.count() / 20);
  }

  void ExpectClosedCleanly() {
    EXPECT_EQ(viewer->WaitFor(kExitLimit), 0);
    EXPECT_EQ(viewer->Stderr(), "");
  }
};

TEST_F(WindowStateTest, MinimisedItRestsAndRestoredItDrawsAgain) {
  ASSERT_NO_FATAL_FAILURE(Start(true));
  ASSERT_TRUE(x->Animates(window));
  x->AskToMinimise(window);
  ExpectIdle();
  x->AskToShow(window);
  EXPECT_TRUE(x->Animates(window));
  x->AskToClose(window);
  ExpectClosedCleanly();
}

TEST_F(WindowStateTest, StartedIconicItRestsUntilShown) {
  ASSERT_NO_FATAL_FAILURE(Start(true, {"-iconic"}));
  ExpectIdle();
  x->AskToShow(window);
  EXPECT_TRUE(x->Animates(window));
  x->AskToClose(window);
  ExpectClosedCleanly();
}

TEST_F(WindowStateTest, MinimisedAndThenDestroyedItEnds) {
  ASSERT_NO_FATAL_FAILURE(Start(true));
  x->AskToMinimise(window);
  ASSERT_TRUE(x->WaitUntilUnmapped(window));
  std::this_thread::sleep_for(kSettle);  // long enough for it to rest, not to spin
  XDestroyWindow(x->get(), window);
  XFlush(x->get());
  ExpectFailedPromptly(*viewer, "X Error of failed request");
}

TEST_F(WindowStateTest, UnmappedByAnotherClientItRestsAndMappedItDrawsAgain) {
  ASSERT_NO_FATAL_FAILURE(Start(false));
  XUnmapWindow(x->get(), window);
  XFlush(x->get());
  ExpectIdle();
  XMapWindow(x->get(), window);
  XFlush(x->get());
  EXPECT_TRUE(x->Animates(window));
  x->RequestClose(window);
  ExpectClosedCleanly();
}

}  // namespace
