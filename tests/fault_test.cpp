// The real vireloop executable when its X server or its window goes away.

#include <gtest/gtest.h>

#include "viewer_process.h"

#include <memory>
#include <thread>

namespace {

const Milliseconds kAnimate(500);

// The viewer running on an X server of the test's own, its window found.
class ViewerFaultTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(server.name().empty()) << "Xvfb did not start";
    viewer = std::make_unique<Child>(ViewerCommand(), EnvironmentWithDisplay(server.name()));
    x = std::make_unique<XConnection>(server.name());
    window = x->WaitForWindow("Vireloop", *viewer);
    ASSERT_NE(window, 0u) << "no window titled Vireloop appeared";
    std::this_thread::sleep_for(kAnimate);
  }

  PrivateXServer server;
  std::unique_ptr<Child> viewer;
  std::unique_ptr<XConnection> x;
  Window window = 0;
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
