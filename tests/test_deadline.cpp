#include "test_deadline.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using Seconds = std::chrono::seconds;

// CTest's limit on a test's process, and how much earlier the deadline falls:
// time for the process to start before its test begins, and for the report.
constexpr int kProcessLimitSeconds = VIRELOOP_TEST_TIMEOUT_S;
// 20 s of 240; a second of the few that a check of the deadline itself has.
constexpr int kMarginSeconds = kProcessLimitSeconds >= 24 ? kProcessLimitSeconds / 12 : 1;
constexpr int kDeadlineSeconds = kProcessLimitSeconds - kMarginSeconds;

struct Watch {
  std::mutex mutex;
  std::condition_variable changed;
  bool started = false;  // the watching thread, from the first test's start
  std::string test;      // Suite.Name
  Clock::time_point deadline;
  std::vector<std::string> waits;  // outermost first
  std::map<std::string, std::string> seen;
  std::vector<std::function<void()>> actions;
};

// Never destroyed: its thread is still waiting when the process exits.
Watch& TheWatch() {
  static Watch* const watch = new Watch;
  return *watch;
}

// Written with the watch locked.
void Report(const Watch& watch) {
  std::fflush(stdout);
  std::printf(
      "%s: Failure\nThe test's deadline passed: %s began %d s ago and its process still runs, "
      "%d s before CTest's limit of %d s.\n",
      __FILE__, watch.test.c_str(), kDeadlineSeconds, kMarginSeconds, kProcessLimitSeconds);
  std::string waits;
  for (const std::string& wait : watch.waits)
    waits += (waits.empty() ? "" : ", within that ") + wait;
  std::printf("Waiting for: %s.\n", waits.empty() ? "nothing the harness names" : waits.c_str());
  std::printf("Last seen:%s\n", watch.seen.empty() ? " nothing noted" : "");
  for (const auto& [subject, state] : watch.seen) {
    std::printf("  %s: %s\n", subject.c_str(), state.c_str());
  }
  std::fflush(stdout);
}

// Each test's start moves the deadline and wakes the thread to wait anew.
void WatchOver(Watch& watch) {
  std::unique_lock<std::mutex> lock(watch.mutex);
  for (;;) {
    if (watch.changed.wait_until(lock, watch.deadline) == std::cv_status::timeout &&
        Clock::now() >= watch.deadline) {
      Report(watch);
      const std::vector<std::function<void()>> actions = watch.actions;
      const std::string test = watch.test;
      lock.unlock();
      for (const auto& action : actions) action();
      std::printf("[  FAILED  ] %s (deadline)\n", test.c_str());
      std::fflush(stdout);
      std::_Exit(EXIT_FAILURE);
    }
  }
}

void Arm(std::string test) {
  Watch& watch = TheWatch();
  const std::lock_guard<std::mutex> lock(watch.mutex);
  watch.test = std::move(test);
  watch.deadline = Clock::now() + Seconds(kDeadlineSeconds);
  watch.waits.clear();
  watch.seen.clear();
  if (!watch.started) {
    watch.started = true;
    std::thread([&watch] { WatchOver(watch); }).detach();
  }
  watch.changed.notify_all();
}

// The test is over, but its process still has to end: the deadline holds
// for the cleaning up after it and for the process's exit too.
void AwaitExit() {
  Watch& watch = TheWatch();
  const std::lock_guard<std::mutex> lock(watch.mutex);
  watch.waits = {"the test's process to end, the test being over"};
}

class DeadlineListener : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo& info) override {
    Arm(std::string(info.test_suite_name()) + "." + info.name());
  }
  void OnTestEnd(const testing::TestInfo&) override { AwaitExit(); }
};

const bool kInstalled = [] {
  // gtest writes with printf; a pipe would otherwise hold its lines until exit.
  std::setvbuf(stdout, nullptr, _IOLBF, BUFSIZ);
  testing::UnitTest::GetInstance()->listeners().Append(new DeadlineListener);
  return true;
}();

}  // namespace

WaitingFor::WaitingFor(std::string what) {
  Watch& watch = TheWatch();
  const std::lock_guard<std::mutex> lock(watch.mutex);
  watch.waits.push_back(std::move(what));
}

WaitingFor::~WaitingFor() {
  Watch& watch = TheWatch();
  const std::lock_guard<std::mutex> lock(watch.mutex);
  if (!watch.waits.empty()) watch.waits.pop_back();
}

void NoteSeen(const std::string& subject, const std::string& state) {
  Watch& watch = TheWatch();
  const std::lock_guard<std::mutex> lock(watch.mutex);
  watch.seen[subject] = state;
}

void ForgetSeen(const std::string& subject) {
  Watch& watch = TheWatch();
  const std::lock_guard<std::mutex> lock(watch.mutex);
  watch.seen.erase(subject);
}

void AtDeadline(std::function<void()> action) {
  Watch& watch = TheWatch();
  const std::lock_guard<std::mutex> lock(watch.mutex);
  watch.actions.push_back(std::move(action));
}
