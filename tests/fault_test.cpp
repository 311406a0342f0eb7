// The real vireloop executable when its X server or its window goes away.

#include <gtest/gtest.h>

#include "viewer_process.h"

#include <thread>

namespace {

const Milliseconds kAnimate(500);

class ViewerFaultTest : public RunningViewerTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(RunningViewerTest::SetUp());
    ASSERT_NO_FATAL_FAILURE(Start(false));
    std::this_thread::sleep_for(kAnimate);
  }
};

TEST_F(ViewerFaultTest, EndsWhenItsXServerGoesAway) {
  x.Close();  // the test's own connection would break too
  server.Stop();
  // Xlib words the loss in one of two ways, by when it notices; both name the display.
  ExpectFailedWith(*viewer, server.name());
}

TEST_F(ViewerFaultTest, EndsWhenAnotherClientDestroysItsWindow) {
  XDestroyWindow(x.get(), window);
  XFlush(x.get());
  ExpectFailedWith(*viewer, "X Error of failed request");
}

}  // namespace
