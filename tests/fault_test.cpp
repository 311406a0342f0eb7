// The real vireloop executable when its X server or its window goes away.

#include <gtest/gtest.h>

#include "viewer_process.h"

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

TEST(ViewerFaultTest, EndsWhenItsXServerGoesAway) {
  PrivateXServer server;
  ASSERT_FALSE(server.name().empty()) << "Xvfb did not start";
  Child viewer(ViewerCommand(), EnvironmentWithDisplay(server.name()));
  {
    XConnection x(server.name());
    ASSERT_NE(x.WaitForWindow("Vireloop", viewer), 0u);
  }
  std::this_thread::sleep_for(kAnimate);
  server.Stop();
  ExpectFailedPromptly(viewer, "X connection to " + server.name() + " broken");
}

TEST(ViewerFaultTest, EndsWhenAnotherClientDestroysItsWindow) {
  PrivateXServer server;
  ASSERT_FALSE(server.name().empty()) << "Xvfb did not start";
  Child viewer(ViewerCommand(), EnvironmentWithDisplay(server.name()));
  XConnection x(server.name());
  const Window window = x.WaitForWindow("Vireloop", viewer);
  ASSERT_NE(window, 0u);
  std::this_thread::sleep_for(kAnimate);
  XDestroyWindow(x.get(), window);
  XFlush(x.get());
  ExpectFailedPromptly(viewer, "X Error of failed request");
}

TEST(ViewerFaultTest, KeepsRunningWhileItsWindowIsOnlyHidden) {
  PrivateXServer server;
  ASSERT_FALSE(server.name().empty()) << "Xvfb did not start";
  Child viewer(ViewerCommand(), EnvironmentWithDisplay(server.name()));
  XConnection x(server.name());
  const Window window = x.WaitForWindow("Vireloop", viewer);
  ASSERT_NE(window, 0u);
  XUnmapWindow(x.get(), window);  // as a window manager minimises it
  XFlush(x.get());
  std::this_thread::sleep_for(kAnimate);
  ASSERT_TRUE(viewer.Running()) << viewer.Stderr();
  XMapWindow(x.get(), window);
  x.RequestClose(window);
  EXPECT_EQ(viewer.WaitFor(kPrompt), 0);
}

}  // namespace
