// The real vireloop executable under the X server the tests run on.

#include <gtest/gtest.h>
// Xlib's macros (None, Bool, ...) would break gtest's headers, so it comes after.
#include <GL/glx.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// A started viewer. It is killed if a test ends before it has exited, since
// it would otherwise keep running and hold the test's output open.
struct Child {
  pid_t pid = -1;
  int stderrFd = -1;

  Child() = default;
  Child(const Child&) = delete;
  Child(Child&& other) noexcept : pid(other.pid), stderrFd(other.stderrFd) { other.pid = -1; }
  ~Child() {
    if (pid > 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
  }
};

// Starts vireloop with `environment`, its stderr on a pipe.
Child Start(const std::vector<std::string>& args, char* const* environment) {
  std::vector<char*> argv;
  std::string path = VIRELOOP_EXECUTABLE;
  argv.push_back(path.data());
  std::vector<std::string> copies = args;
  for (std::string& arg : copies) argv.push_back(arg.data());
  argv.push_back(nullptr);

  int fds[2];
  EXPECT_EQ(pipe(fds), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  Child child;
  EXPECT_EQ(posix_spawn(&child.pid, path.c_str(), &actions, nullptr, argv.data(), environment), 0);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  child.stderrFd = fds[0];
  return child;
}

// Exit status, or -1 if still running after `limit` (it is then killed).
int WaitFor(Child& child, std::chrono::milliseconds limit) {
  const auto deadline = Clock::now() + limit;
  int status = 0;
  while (Clock::now() < deadline) {
    if (waitpid(child.pid, &status, WNOHANG) == child.pid) {
      child.pid = -1;
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return -1;  // still running; the Child kills it
}

// Reads to the end: only once the child has exited.
std::string ReadAll(int fd) {
  std::string text;
  char buffer[512];
  for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, n);
  close(fd);
  return text;
}

Window FindByTitle(Display* display, Window parent, const char* title) {
  Window root, up, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, parent, &root, &up, &children, &count)) return 0;
  Window found = 0;
  for (unsigned i = 0; i < count && !found; ++i) {
    char* name = nullptr;
    if (XFetchName(display, children[i], &name) && name) {
      if (std::strcmp(name, title) == 0) found = children[i];
      XFree(name);
    }
    if (!found) found = FindByTitle(display, children[i], title);
  }
  if (children) XFree(children);
  return found;
}

Window WaitForWindow(Display* display, const char* title) {
  const auto deadline = Clock::now() + std::chrono::seconds(10);
  while (Clock::now() < deadline) {
    if (Window window = FindByTitle(display, DefaultRootWindow(display), title)) return window;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return 0;
}

int GlxAttribute(Display* display, Window window, int attribute) {
  XWindowAttributes attributes;
  XGetWindowAttributes(display, window, &attributes);
  XVisualInfo wanted;
  wanted.visualid = XVisualIDFromVisual(attributes.visual);
  int count = 0;
  XVisualInfo* info = XGetVisualInfo(display, VisualIDMask, &wanted, &count);
  int value = -1;
  if (info) glXGetConfig(display, info, attribute, &value);
  XFree(info);
  return value;
}

// What a window manager sends when the user clicks the close button.
void RequestClose(Display* display, Window window) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, window, False, NoEventMask, &event);
  XFlush(display);
}

// Other tests' windows come and go on the same server while this one walks
// the window tree; a window that vanishes mid-query is no failure.
int IgnoreXError(Display*, XErrorEvent*) {
  return 0;
}

class ViewerProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    XSetErrorHandler(IgnoreXError);
    display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr) << "these tests need an X server";
  }
  void TearDown() override {
    if (display) XCloseDisplay(display);
  }

  Display* display = nullptr;
};

TEST_F(ViewerProcessTest, OpensItsWindowAndExitsCleanlyWhenClosed) {
  Child child = Start({}, environ);
  const Window window = WaitForWindow(display, "Vireloop");
  ASSERT_NE(window, 0u) << "no window titled Vireloop appeared";

  EXPECT_EQ(GlxAttribute(display, window, GLX_RGBA), True);
  EXPECT_EQ(GlxAttribute(display, window, GLX_DOUBLEBUFFER), True);
  EXPECT_GT(GlxAttribute(display, window, GLX_DEPTH_SIZE), 0);
  XWindowAttributes attributes;
  XGetWindowAttributes(display, window, &attributes);
  EXPECT_EQ(attributes.width, 300);  // GLUT's default size
  EXPECT_EQ(attributes.height, 300);

  std::this_thread::sleep_for(std::chrono::milliseconds(500));  // let it animate
  RequestClose(display, window);
  ASSERT_EQ(WaitFor(child, std::chrono::seconds(5)), 0);
  EXPECT_EQ(ReadAll(child.stderrFd), "");
}

TEST(ViewerWithoutDisplayTest, FailsWithGlutsMessage) {
  std::vector<std::string> kept;
  for (char** entry = environ; *entry; ++entry) {
    if (std::strncmp(*entry, "DISPLAY=", 8) != 0) kept.emplace_back(*entry);
  }
  std::vector<char*> environment;
  for (std::string& entry : kept) environment.push_back(entry.data());
  environment.push_back(nullptr);

  Child child = Start({}, environment.data());
  const int status = WaitFor(child, std::chrono::seconds(5));
  ASSERT_GT(status, 0);
  EXPECT_NE(ReadAll(child.stderrFd).find("failed to open display"), std::string::npos);
}

}  // namespace
