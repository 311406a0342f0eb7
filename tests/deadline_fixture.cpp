// Tests that go wrong on purpose, run by deadline_check: one outlasts its
// deadline in a wait, one hangs after it has passed, one is killed as CTest
// kills a test at its limit. Its
// deadline is a few seconds, so that the check is quick.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <thread>

#include "viewer_process.h"

namespace {

TEST(DeadlineFixture, OutlastsItsDeadline) {
  Child sleeper({"sleep", "600"}, {});
  ASSERT_TRUE(sleeper.Running()) << sleeper.Describe();
  sleeper.WaitFor(Milliseconds(600000));
}

// Passes, then its process hangs on the way out, as in a static destructor.
TEST(DeadlineFixture, HangsAfterPassing) {
  static struct Hang {
    ~Hang() { std::this_thread::sleep_for(std::chrono::hours(1)); }
  } hang;
}

TEST(DeadlineFixture, IsKilledAfterALine) {
  std::printf("a line before the kill\n");
  std::raise(SIGKILL);
}

}  // namespace
