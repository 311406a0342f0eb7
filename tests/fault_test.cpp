// The real vireloop executable when its X server or its window goes away.

#include <gtest/gtest.h>

#include "viewer_process.h"

#include <memory>
#include <thread>

namespace {

const Milliseconds kPrompt(3000);
const Milliseconds kAnimate(500);

// Ended on its own, promptly, with a failure status rather than a signal,
// and without spinning while it went.
void ExpectFailedPromptly(Child& viewer, const std::string& message) {
  const int status = viewer.WaitFor(kPrompt);
  ASSERT_NE(status, -1) << "still running " << kPrompt.count() << " ms later";
  EXPECT_GT(status, 0);
  EXPECT_LT(status, 128) << "ended by signal " << status - 128;
  EXPECT_NE(viewer.Stderr().find(message), std::string::npos) << "expected: " << message;
}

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

TEST_F(ViewerFaultTest, KeepsRunningWhileItsWindowIsOnlyHidden) {
  XUnmapWindow(x->get(), window);  // as a window manager minimises it
  XFlush(x->get());
  std::this_thread::sleep_for(kAnimate);
  ASSERT_TRUE(viewer->Running()) << viewer->Stderr();
  XMapWindow(x->get(), window);
  x->RequestClose(window);
  EXPECT_EQ(viewer->WaitFor(kPrompt), 0);
}

}  // namespace
