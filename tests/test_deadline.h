#pragma once

// A deadline over each test and the end of its process, some seconds inside
// the time limit that CTest gives that process: a test still running then
// fails with a report of what it was waiting for and what it last saw of its
// subjects, and its processes are killed, rather than CTest killing it
// without a word. The tests' standard output is flushed line by line, so
// that every line a test printed is kept.

#include <functional>
#include <string>

// Names a wait while it lasts, for the report; waits nest.
class WaitingFor {
 public:
  explicit WaitingFor(std::string what);
  WaitingFor(const WaitingFor&) = delete;
  WaitingFor& operator=(const WaitingFor&) = delete;
  ~WaitingFor();
};

// The latest that the test has seen of `subject` (a process, a window), for
// the report; replaces what was noted of it before.
void NoteSeen(const std::string& subject, const std::string& state);
void ForgetSeen(const std::string& subject);

// Run once the deadline has passed, after the report and before the process
// ends, on a thread of the deadline's own: it must only read what it guards
// itself (for instance, kill processes whose ids it holds).
void AtDeadline(std::function<void()> action);
