// The real vireloop executable while its window is minimised, unmapped,
// started minimised, shown again and closed, on an X server of the test's own,
// with a real window manager where a user would have one.

#include <gtest/gtest.h>

#include "viewer_process.h"

#include <memory>
#include <thread>

namespace {

const Milliseconds kSettle(300);  // for the viewer to see the change
const Milliseconds kMeasure(2000);
const Milliseconds kExitLimit(5000);

class WindowStateTest : public ::testing::Test {
 protected:
  void Start(bool withWindowManager, const std::vector<std::string>& args = {}) {
    ASSERT_FALSE(server.name().empty()) << "Xvfb did not start";
    if (withWindowManager) {
      manager = std::make_unique<WindowManager>(server.name());
      ASSERT_TRUE(manager->ready()) << "openbox did not start";
    }
    viewer = std::make_unique<Child>(ViewerCommand(args), EnvironmentWithDisplay(server.name()));
    x = std::make_unique<XConnection>(server.name());
    window = x->WaitForWindow("Vireloop", *viewer);
    ASSERT_NE(window, 0u) << "no window titled Vireloop appeared";
  }

  // Expects the viewer to use less than 5 % of one core while nothing of it
  // can be seen.
  void ExpectIdle() {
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

  PrivateXServer server;
  std::unique_ptr<WindowManager> manager;
  std::unique_ptr<Child> viewer;
  std::unique_ptr<XConnection> x;
  Window window = 0;
};

TEST_F(WindowStateTest, MinimisedItRestsAndRestoredItDrawsAgain) {
  Start(true);
  ASSERT_TRUE(x->Animates(window));
  x->AskToMinimise(window);
  ExpectIdle();
  x->AskToShow(window);
  EXPECT_TRUE(x->Animates(window));
  x->AskToClose(window);
  ExpectClosedCleanly();
}

TEST_F(WindowStateTest, StartedIconicItRestsUntilShown) {
  Start(true, {"-iconic"});
  ExpectIdle();
  x->AskToShow(window);
  EXPECT_TRUE(x->Animates(window));
  x->AskToClose(window);
  ExpectClosedCleanly();
}

TEST_F(WindowStateTest, MinimisedAndThenDestroyedItEnds) {
  Start(true);
  x->AskToMinimise(window);
  std::this_thread::sleep_for(kSettle);
  XDestroyWindow(x->get(), window);
  XFlush(x->get());
  ExpectFailedPromptly(*viewer, "X Error of failed request");
}

TEST_F(WindowStateTest, UnmappedByAnotherClientItRestsAndMappedItDrawsAgain) {
  Start(false);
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
