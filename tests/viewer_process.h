#pragma once

// The real vireloop executable as a child process, and the X clients and
// servers the end-to-end tests need around it.

#include <gtest/gtest.h>
// Xlib's macros (None, Bool, ...) would break gtest's headers, so it comes after.
#include <GL/glx.h>
#include <X11/Xlib.h>
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using Milliseconds = std::chrono::milliseconds;

// How many times slower than on this machine the programs run: more than 1
// for a build of another architecture, run under an emulator.
constexpr int kSlowdown = VIRELOOP_SLOWDOWN;

// The limit of every wait for what happens at once on an idle machine (a
// window appears, a closed viewer ends, a minimised window rests): long enough
// for a renderer 30 times slower than llvmpipe, on 2 cores, beside the rest of
// the suite. Waits poll, so a passing run never waits it out.
const Milliseconds kPatience(30000 * kSlowdown);

// Polls `condition` until it holds or `limit` has passed; whether it held.
// `what` names the wait should the test's deadline pass meanwhile.
bool WaitUntil(const std::string& what, const std::function<bool()>& condition,
               Milliseconds limit = kPatience);

// A started program, its stderr on a pipe. It is killed if it has not been
// waited for, so that no test leaves it running and holding ctest's output.
class Child {
 public:
  // argv[0] is the program's path; `environment` as NAME=value entries.
  Child(const std::vector<std::string>& argv, const std::vector<std::string>& environment);
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  ~Child();

  // Exit status, 128 + signal number if a signal ended it, or -1 if it is
  // still running after `limit`.
  int WaitFor(Milliseconds limit = kPatience);
  bool Running();
  // Processor time it has used so far, user and system.
  Milliseconds CpuTime() const;
  // Polls until it has used less than 5 % of a core over a short stretch;
  // whether it did within `limit`.
  bool WaitUntilQuiet(Milliseconds limit = kPatience);
  // Everything it has written to stderr so far.
  std::string Stderr();
  // For failure messages: its status, or that it still runs and where each
  // of its threads waits, and its stderr.
  std::string Describe();

 private:
  // Moves what the pipe holds into stderrText_, so that the child never
  // blocks on a full pipe; to the end once the child has ended.
  void DrainStderr();
  // Its status and stderr as last read; noted for the test's deadline.
  std::string State() const;
  void NoteState();

  std::string subject_;  // its pid and command
  pid_t pid_ = -1;
  int stderr_ = -1;
  int status_ = -1;
  std::string stderrText_;
};

// The viewer with these arguments, on the X display named by DISPLAY; an
// empty display removes DISPLAY from its environment.
std::vector<std::string> ViewerCommand(const std::vector<std::string>& args = {});
std::vector<std::string> EnvironmentWithDisplay(const std::string& display);

// The test's own connection to `name` (empty: $DISPLAY), closed at the end.
// X errors about windows that vanish mid-query are ignored.
class XConnection {
 public:
  explicit XConnection(const std::string& name = "");
  XConnection(const XConnection&) = delete;
  XConnection& operator=(const XConnection&) = delete;
  ~XConnection();

  Display* get() const { return display_; }
  // A window titled `title`, or 0 if none appeared within `limit` or `owner`
  // ended first.
  Window WaitForWindow(const char* title, Child& owner, Milliseconds limit = kPatience);
  // What a window manager sends when the user clicks the close button.
  void RequestClose(Window window);
  // Asks the window manager, as a pager or task bar does, to minimise the
  // window, to show it again, or to close it.
  void AskToMinimise(Window window);
  void AskToShow(Window window);
  void AskToClose(Window window);
  // Asks the window manager to roll the window up into its title bar, or
  // down again, or to maximise it; whether the window manager says it did
  // within kPatience.
  bool AskToShade(Window window, bool shaded);
  bool AskToMaximise(Window window);
  // Whether the window is unmapped (hidden, minimised) within `limit`.
  bool WaitUntilUnmapped(Window window, Milliseconds limit = kPatience);
  // Whether, within `limit`, the window is shown, or with `managed` taken
  // over by the window manager, as it may be before it is shown.
  bool WaitUntilReady(Window window, bool managed, Milliseconds limit = kPatience);
  // For failure messages: its map state, override-redirect, parent and
  // whether it has WM_STATE.
  std::string DescribeWindow(Window window);
  // Whether the window's contents change within `limit`, read back from the
  // server; only for a window that is shown.
  bool Animates(Window window, Milliseconds limit = kPatience);
  // The size and position the server reports for the window, relative to its
  // parent.
  XWindowAttributes Attributes(Window window);
  // Where the window's top left corner is on the screen.
  XPoint ScreenPosition(Window window);
  // Maps a plain window of the test's own at that place on the screen, above
  // every other, as a window the user raises over the viewer.
  Window Cover(int x, int y, int width, int height);
  // Polls until the window has `width` x `height` or `limit` has passed, and
  // returns what the server last reported.
  XWindowAttributes WaitForSize(Window window, int width, int height,
                                Milliseconds limit = kPatience);
  void Close();

 private:
  void SendToWindowManager(Window window, const char* type, long first, long second,
                           long third = 0);
  // Asks to add or remove the _NET_WM_STATE `states` (one or two, in one
  // message); whether the window manager lists them so within kPatience.
  bool AskForStates(Window window, bool add, const std::vector<const char*>& states);
  // Whether a window manager has marked the window as one it manages, shown
  // or not.
  bool HasWmState(Window window);

  Display* display_ = nullptr;
};

// A program whose output the test does not need, stdout and stderr
// discarded, stopped and waited for at the end.
class Daemon {
 public:
  // `closeInChild`: a descriptor of the test's that the program must not hold;
  // `output`: the file its stdout and stderr go to.
  Daemon(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
         int closeInChild = -1, const std::string& output = "/dev/null");
  Daemon(const Daemon&) = delete;
  Daemon& operator=(const Daemon&) = delete;
  ~Daemon();

  bool started() const { return pid_ > 0; }
  void Stop();
  // For failure messages: what the kernel says it is doing.
  std::string Describe() const;

 private:
  pid_t pid_ = -1;
};

// An Xvfb of the test's own, on a free display number, its screen
// WIDTHxHEIGHTxDEPTH.
class PrivateXServer {
 public:
  explicit PrivateXServer(const std::string& screen = "640x480x24");
  PrivateXServer(const PrivateXServer&) = delete;
  PrivateXServer& operator=(const PrivateXServer&) = delete;
  ~PrivateXServer();

  const std::string& name() const { return name_; }  // ":N", empty if it did not start
  void Stop();

 private:
  std::unique_ptr<Daemon> server_;
  std::string name_;
};

// openbox managing `server`'s windows, run with --debug; ready once it has
// finished starting, as it reports through its start-up command.
class WindowManager {
 public:
  explicit WindowManager(const std::string& server);
  WindowManager(const WindowManager&) = delete;
  WindowManager& operator=(const WindowManager&) = delete;
  // Its output is kept where the test has failed, and the failure says where.
  ~WindowManager();
  bool ready() const { return ready_; }
  // For failure messages: whether and when it reported itself started, what
  // openbox is doing, whether it holds the screen's window manager
  // selection, and the end of what it has written.
  std::string Describe() const;

 private:
  std::string server_;
  std::string startedMarker_;  // the file that its start-up command makes
  bool fontCacheComplete_;     // before openbox starts: see CompleteFontCache
  std::chrono::steady_clock::time_point launched_;
  Daemon openbox_;
  bool ready_ = false;
  Milliseconds startup_{0};  // from its launch to its report, once ready
};

// For failure messages: why `window` is not managed (with `manager`) or not
// shown: the window's state as the server has it, what the window manager
// and `owner` are doing, and, with a window manager, whether one change of
// a root property (an X event that wakes it) gets the window managed, which
// tells a window manager that left the window's request unread from one
// that is hung or still starting.
std::string WhyNotReady(XConnection& x, Window window, const WindowManager* manager, Child& owner);

// The one line, without its end, with which the viewer refuses a -geometry
// value that it quotes as `echo`, or a -geometry with no value.
std::string GeometryRefusal(const std::string& echo);
std::string MissingGeometryValue();

// Ended on its own with status 1, as Xlib's handlers end a client, and
// `message` on stderr.
void ExpectFailedWith(Child& viewer, const std::string& message);
// Ended within `limit` with status 0 and nothing on stderr, as after a close.
void ExpectEndedCleanly(Child& viewer, Milliseconds limit = kPatience);

// A GL context of the kind the viewer asks for (RGBA, double-buffered, with
// depth), current in a window of the test's own until the end; `mapped`
// shows the window, above every other.
class GlxWindow {
 public:
  GlxWindow(Display* display, int width, int height, bool mapped);
  GlxWindow(const GlxWindow&) = delete;
  GlxWindow& operator=(const GlxWindow&) = delete;
  ~GlxWindow();

  bool current() const { return current_; }
  // Shows the back buffer and waits until GL and the X server are done.
  void SwapAndFinish();

 private:
  Display* display_;
  XVisualInfo* visual_ = nullptr;
  Colormap colormap_ = 0;
  Window window_ = 0;
  GLXContext context_ = nullptr;
  bool current_ = false;
};

// The largest window GL can draw into on this display, as the viewer would
// find it: from a context of the same kind in a window of the test's own.
int RendererLimit(Display* display);

// An X server of the test's own and the test's connection to it, so that
// tests running side by side never see each other's windows.
class ViewerProcessTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NE(x.get(), nullptr) << "Xvfb did not start"; }

  PrivateXServer server;
  XConnection x{server.name()};
};

// The viewer running on an X server of the test's own, its window found.
class RunningViewerTest : public ViewerProcessTest {
 protected:
  // Starts openbox first when `withWindowManager`.
  void Start(bool withWindowManager, const std::vector<std::string>& args = {});
  // The same for the viewer that `command` starts.
  void StartCommand(bool withWindowManager, const std::vector<std::string>& command);
  // Closes `window` as the user does, through the window manager if there is
  // one, and expects `owner` to end cleanly within `limit`.
  void ExpectClosesCleanly(Child& owner, Milliseconds limit = kPatience);
  // Expects the viewer, once it has seen the change, to use less than 5 % of
  // one core while nothing of its window can be seen.
  void ExpectIdle();
  // The running viewer animates, rests once `conceal` has put its window out
  // of sight, animates again once `reveal` has brought it back, and closes.
  void ExpectRestsWhileUnseen(const std::function<void()>& conceal,
                              const std::function<void()>& reveal);
  // Minimises the window through the window manager and waits until it is
  // no longer shown.
  void Minimise();

  std::unique_ptr<WindowManager> manager;
  std::unique_ptr<Child> viewer;
  Window window = 0;
};
