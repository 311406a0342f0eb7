// The real vireloop executable when its X server or its window goes away.

#include <gtest/gtest.h>

#include "viewer_process.h"

#include <thread>

namespace {

const Milliseconds kAnimate(500);

class ViewerFaultTest : public RunningViewerTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(Start(false));
    std::this_thread::sleep_for(kAnimate);
  }
};

TEST_F(ViewerFaultTest, EndsWhenItsXServerGoesAway) {
  x->Close();  // the test's own connection would break too
  server.Stop();
  ExpectFailedPromptly(*viewer, "X connection to " + server.name() + " broken");
}

TEST_F(ViewerFaultTest, EndsWhenAnotherClientDestroysItsWindow) {
  XDestroyWindow(x->get(), window);
  XFlush(x->get());
  ExpectFailedPromptly(*viewer, "X Error of failed request");
}

}  // namespace
