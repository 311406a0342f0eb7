#include "viewer_process.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

#include "test_deadline.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

int IgnoreXError(Display*, XErrorEvent*) { return 0; }

// The processes the test has started and not yet reaped, killed should the
// test's deadline pass.
struct Started {
  std::mutex mutex;
  std::set<pid_t> pids;
};

Started& TheStarted() {
  static Started* const started = new Started;  // the deadline's thread may use it at exit
  return *started;
}

void Track(pid_t pid) {
  if (pid <= 0) return;
  const std::lock_guard<std::mutex> lock(TheStarted().mutex);
  TheStarted().pids.insert(pid);
}

void Untrack(pid_t pid) {
  const std::lock_guard<std::mutex> lock(TheStarted().mutex);
  TheStarted().pids.erase(pid);
}

std::string FirstLineOf(const std::string& path) {
  std::ifstream file(path);
  std::string line;
  std::getline(file, line);
  return line;
}

// What the kernel says a process (or a thread, "self/task/N") is doing: its
// state (R running, S sleeping, D in an uninterruptible wait, Z ended but not
// reaped) and the kernel function it waits in.
std::string KernelView(const std::string& process) {
  const std::string stat = FirstLineOf("/proc/" + process + "/stat");
  const std::size_t name = stat.rfind(')');
  if (name == std::string::npos || name + 2 >= stat.size()) return "gone";
  const std::string wchan = FirstLineOf("/proc/" + process + "/wchan");
  return "state " + stat.substr(name + 2, 1) +
         (wchan.empty() || wchan == "0" ? "" : ", waiting in " + wchan);
}

// At the deadline: where the test's own threads and the processes it started
// are, then the processes killed.
const bool kKilledAtDeadline = [] {
  AtDeadline([] {
    std::printf("The test's threads:\n");
    if (DIR* tasks = opendir("/proc/self/task")) {
      while (const dirent* task = readdir(tasks)) {
        if (task->d_name[0] == '.') continue;
        const std::string thread = std::string("self/task/") + task->d_name;
        std::printf("  %s: %s\n", task->d_name, KernelView(thread).c_str());
      }
      closedir(tasks);
    }
    const std::lock_guard<std::mutex> lock(TheStarted().mutex);
    std::printf("The processes it started%s\n", TheStarted().pids.empty() ? ": none" : ":");
    for (const pid_t pid : TheStarted().pids) {
      std::string command = FirstLineOf("/proc/" + std::to_string(pid) + "/cmdline");
      std::replace(command.begin(), command.end(), '\0', ' ');
      if (!command.empty()) command.pop_back();  // the last word's end
      std::printf("  %d, `%s`: %s\n", pid, command.c_str(),
                  KernelView(std::to_string(pid)).c_str());
    }
    std::fflush(stdout);
    for (const pid_t pid : TheStarted().pids) kill(pid, SIGKILL);
  });
  return true;
}();

// Whether `pid` has ended, without waiting; if so it is reaped and `status`
// is its exit status, or 128 + the signal's number where a signal ended it.
bool Reaped(pid_t pid, int& status) {
  int raw = 0;
  if (waitpid(pid, &raw, WNOHANG) != pid) return false;
  Untrack(pid);
  status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
  return true;
}

// The exit status of `pid` once it has ended, or -1 if it is still running
// after `limit`.
int Reap(pid_t pid, Milliseconds limit) {
  int status = -1;
  WaitUntil(
      "process " + std::to_string(pid) + " to end", [&] { return Reaped(pid, status); }, limit);
  return status;
}

std::string Joined(const std::vector<std::string>& words) {
  std::string joined;
  for (const std::string& word : words) joined += (joined.empty() ? "" : " ") + word;
  return joined;
}

// What the kernel says a process and each of its threads are doing; threads
// alike but for a number ending their name (a renderer's workers) and in the
// same wait are counted as one line.
std::string ProcessView(pid_t pid) {
  const std::string process = std::to_string(pid);
  std::vector<std::pair<std::string, int>> alike;
  if (DIR* tasks = opendir(("/proc/" + process + "/task").c_str())) {
    while (const dirent* task = readdir(tasks)) {
      if (task->d_name[0] == '.') continue;
      const std::string thread = process + "/task/" + task->d_name;
      std::string name = FirstLineOf("/proc/" + thread + "/comm");
      name.erase(name.find_last_not_of("0123456789-") + 1);
      const std::string line = "\"" + name + "\": " + KernelView(thread);
      const auto same = std::find_if(alike.begin(), alike.end(),
                                     [&](const auto& seen) { return seen.first == line; });
      if (same == alike.end()) {
        alike.emplace_back(line, 1);
      } else {
        ++same->second;
      }
    }
    closedir(tasks);
  }
  std::string threads;
  for (const auto& [line, count] : alike) {
    threads += (threads.empty() ? "" : "; ") +
               (count > 1 ? std::to_string(count) + " threads " : std::string("thread ")) + line;
  }
  return KernelView(process) + " (" + threads + ")";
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

}  // namespace

bool WaitUntil(const std::string& what, const std::function<bool()>& condition,
               Milliseconds limit) {
  const WaitingFor waiting(what);
  const auto deadline = Clock::now() + limit;
  while (!condition()) {
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(Milliseconds(20));
  }
  return true;
}

Child::Child(const std::vector<std::string>& argv, const std::vector<std::string>& environment) {
  std::vector<std::string> args = argv, env = environment;
  int fds[2];
  if (pipe(fds) != 0) return;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  if (posix_spawnp(&pid_, args[0].c_str(), &actions, nullptr, Pointers(args).data(),
                   Pointers(env).data()) != 0) {
    pid_ = -1;
  }
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  stderr_ = fds[0];
  fcntl(stderr_, F_SETFL, fcntl(stderr_, F_GETFL) | O_NONBLOCK);
  Track(pid_);
  subject_ = "process " + std::to_string(pid_) + ", `" + Joined(argv) + "`";
  NoteState();
}

Child::~Child() {
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    Reap(pid_, kPatience);
  }
  if (stderr_ >= 0) close(stderr_);
  ForgetSeen(subject_);
}

bool Child::Running() {
  DrainStderr();
  if (pid_ > 0 && Reaped(pid_, status_)) {
    pid_ = -1;
    DrainStderr();  // what it wrote last
  }
  NoteState();
  return pid_ > 0;
}

int Child::WaitFor(Milliseconds limit) {
  WaitUntil(subject_ + " to end", [this] { return !Running(); }, limit);
  return status_;
}

void Child::DrainStderr() {
  if (stderr_ < 0) return;
  char buffer[4096];
  ssize_t n;
  while ((n = read(stderr_, buffer, sizeof buffer)) > 0) stderrText_.append(buffer, n);
  if (n == 0) {  // every writer has gone
    close(stderr_);
    stderr_ = -1;
  }
}

std::string Child::Stderr() {
  DrainStderr();
  return stderrText_;
}

std::string Child::State() const {
  const std::string state =
      pid_ > 0 ? "still running" : "ended with status " + std::to_string(status_);
  return state + "; its stderr: \"" + stderrText_ + "\"";
}

void Child::NoteState() { NoteSeen(subject_, State()); }

std::string Child::Describe() {
  const bool running = Running();
  return State() + (running ? "; it is " + ProcessView(pid_) : "");
}

Milliseconds Child::CpuTime() const {
  std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
  std::string line;
  std::getline(stat, line);
  // Fields after the parenthesised name; utime and stime are the 12th and 13th.
  std::istringstream fields(line.substr(line.rfind(')') + 2));
  std::string field;
  long ticks = 0;
  for (int i = 1; i <= 13 && fields >> field; ++i) {
    if (i >= 12) ticks += std::stol(field);
  }
  return Milliseconds(ticks * 1000 / sysconf(_SC_CLK_TCK));
}

bool Child::WaitUntilQuiet(Milliseconds limit) {
  const Milliseconds stretch(250);
  Milliseconds before = CpuTime();
  return WaitUntil(
      subject_ + " to rest",
      [&] {
        std::this_thread::sleep_for(stretch);
        const Milliseconds now = CpuTime();
        const bool quiet = (now - before) * 20 < stretch;
        before = now;
        return quiet;
      },
      limit);
}

std::vector<std::string> ViewerCommand(const std::vector<std::string>& args) {
  std::vector<std::string> command{VIRELOOP_VIEWER_COMMAND};
  command.insert(command.end(), args.begin(), args.end());
  return command;
}

std::vector<std::string> EnvironmentWithDisplay(const std::string& display) {
  std::vector<std::string> environment;
  for (char** entry = environ; *entry; ++entry) {
    if (std::strncmp(*entry, "DISPLAY=", 8) != 0) environment.emplace_back(*entry);
  }
  if (!display.empty()) environment.push_back("DISPLAY=" + display);
  return environment;
}

XConnection::XConnection(const std::string& name) {
  XSetErrorHandler(IgnoreXError);
  display_ = XOpenDisplay(name.empty() ? nullptr : name.c_str());
}

XConnection::~XConnection() { Close(); }

void XConnection::Close() {
  if (display_) XCloseDisplay(display_);
  display_ = nullptr;
}

Window XConnection::WaitForWindow(const char* title, Child& owner, Milliseconds limit) {
  const WaitingFor waiting(std::string("a window titled \"") + title + "\"");
  const auto deadline = Clock::now() + limit;
  while (display_ && owner.Running() && Clock::now() < deadline) {
    if (Window window = FindByTitle(display_, DefaultRootWindow(display_), title)) return window;
    std::this_thread::sleep_for(Milliseconds(50));
  }
  return 0;
}

void XConnection::RequestClose(Window window) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display_, window, False, NoEventMask, &event);
  XFlush(display_);
}

Daemon::Daemon(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
               int closeInChild, const std::string& output) {
  std::vector<std::string> args = argv, env = environment;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  if (closeInChild >= 0) posix_spawn_file_actions_addclose(&actions, closeInChild);
  if (posix_spawnp(&pid_, args[0].c_str(), &actions, nullptr, Pointers(args).data(),
                   Pointers(env).data()) != 0) {
    pid_ = -1;
  }
  posix_spawn_file_actions_destroy(&actions);
  Track(pid_);
}

Daemon::~Daemon() { Stop(); }

std::string Daemon::Describe() const {
  if (pid_ <= 0) return "not started";
  return "pid " + std::to_string(pid_) + ", " + ProcessView(pid_);
}

void Daemon::Stop() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  if (Reap(pid_, kPatience) < 0) {
    kill(pid_, SIGKILL);
    Reap(pid_, kPatience);
  }
  pid_ = -1;
}

// A client message to the root window about `window`, as pagers send them to
// the window manager.
void XConnection::SendToWindowManager(Window window, const char* type, long first, long second,
                                      long third) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display_, type, False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = first;
  event.xclient.data.l[1] = second;
  event.xclient.data.l[2] = third;
  XSendEvent(display_, DefaultRootWindow(display_), False,
             SubstructureRedirectMask | SubstructureNotifyMask, &event);
  XFlush(display_);
}

void XConnection::AskToMinimise(Window window) {
  SendToWindowManager(window, "WM_CHANGE_STATE", IconicState, 0);
}

void XConnection::AskToShow(Window window) {
  constexpr long kFromPager = 2;  // a request the window manager must not second-guess
  SendToWindowManager(window, "_NET_ACTIVE_WINDOW", kFromPager, CurrentTime);
}

void XConnection::AskToClose(Window window) {
  constexpr long kFromPager = 2;
  SendToWindowManager(window, "_NET_CLOSE_WINDOW", CurrentTime, kFromPager);
}

bool XConnection::AskForStates(Window window, bool add, const std::vector<const char*>& states) {
  std::vector<Atom> wanted;
  for (const char* name : states) wanted.push_back(XInternAtom(display_, name, False));
  constexpr long kRemove = 0, kAdd = 1;
  SendToWindowManager(window, "_NET_WM_STATE", add ? kAdd : kRemove, static_cast<long>(wanted[0]),
                      wanted.size() > 1 ? static_cast<long>(wanted[1]) : 0);
  // The window manager lists the window's states in this property.
  const Atom property = XInternAtom(display_, "_NET_WM_STATE", False);
  std::string names;
  for (const char* name : states) names += std::string(names.empty() ? "" : " and ") + name;
  return WaitUntil(
      names + (add ? " listed" : " no longer listed") + " in the window's _NET_WM_STATE", [&] {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        XGetWindowProperty(display_, window, property, 0, 64, False, XA_ATOM, &type, &format,
                           &count, &after, &data);
        const Atom* atoms = reinterpret_cast<const Atom*>(data);
        const auto listed = [&](Atom state) {
          return data && std::find(atoms, atoms + count, state) != atoms + count;
        };
        const bool done = add ? std::all_of(wanted.begin(), wanted.end(), listed)
                              : std::none_of(wanted.begin(), wanted.end(), listed);
        if (data) XFree(data);
        return done;
      });
}

bool XConnection::AskToShade(Window window, bool shaded) {
  return AskForStates(window, shaded, {"_NET_WM_STATE_SHADED"});
}

bool XConnection::AskToMaximise(Window window) {
  return AskForStates(window, true,
                      {"_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ"});
}

XWindowAttributes XConnection::Attributes(Window window) {
  XWindowAttributes attributes{};
  const bool exists = XGetWindowAttributes(display_, window, &attributes);
  std::ostringstream state;
  if (exists) {
    constexpr const char* kMapStates[] = {"unmapped", "mapped but not shown", "shown"};
    state << attributes.width << " x " << attributes.height << " at (" << attributes.x << ", "
          << attributes.y << "), " << kMapStates[attributes.map_state % 3];
  } else {
    state << "gone";
  }
  std::ostringstream subject;
  subject << "window 0x" << std::hex << window;
  NoteSeen(subject.str(), state.str());
  return attributes;
}

XPoint XConnection::ScreenPosition(Window window) {
  int x = 0, y = 0;
  Window child = 0;
  XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, &x, &y, &child);
  return {static_cast<short>(x), static_cast<short>(y)};
}

Window XConnection::Cover(int x, int y, int width, int height) {
  XSetWindowAttributes settings{};
  settings.override_redirect = True;  // placed where asked, not by the window manager
  settings.background_pixel = WhitePixel(display_, DefaultScreen(display_));
  const Window cover =
      XCreateWindow(display_, DefaultRootWindow(display_), x, y, width, height, 0, CopyFromParent,
                    InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &settings);
  XMapRaised(display_, cover);
  XSync(display_, False);
  return cover;
}

bool XConnection::WaitUntilUnmapped(Window window, Milliseconds limit) {
  return WaitUntil(
      "the window to be unmapped", [&] { return Attributes(window).map_state != IsViewable; },
      limit);
}

bool XConnection::HasWmState(Window window) {
  const Atom state = XInternAtom(display_, "WM_STATE", False);
  int count = 0;
  Atom* properties = XListProperties(display_, window, &count);
  const bool found = std::find(properties, properties + count, state) != properties + count;
  if (properties) XFree(properties);
  return found;
}

bool XConnection::WaitUntilReady(Window window, bool managed, Milliseconds limit) {
  return WaitUntil(
      managed ? "the window manager to take the window over" : "the window to be shown",
      [&] { return managed ? HasWmState(window) : Attributes(window).map_state == IsViewable; },
      limit);
}

std::string XConnection::DescribeWindow(Window window) {
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(display_, window, &attributes)) return "the window is gone";
  constexpr const char* kMapStates[] = {"unmapped", "mapped but not shown", "shown"};
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  std::ostringstream parentName;
  if (XQueryTree(display_, window, &root, &parent, &children, &count)) {
    if (parent == root) {
      parentName << "the root";
    } else {
      parentName << "0x" << std::hex << parent << " (a frame)";
    }
  } else {
    parentName << "unknown";
  }
  if (children) XFree(children);
  return std::string("the window: ") + kMapStates[attributes.map_state % 3] +
         ", override-redirect " + (attributes.override_redirect ? "on" : "off") + ", parent " +
         parentName.str() + ", " + (HasWmState(window) ? "with" : "without") + " WM_STATE";
}

bool XConnection::Animates(Window window, Milliseconds limit) {
  const WaitingFor waiting("the window's contents to change");
  const auto deadline = Clock::now() + limit;
  std::vector<char> first;
  while (Clock::now() < deadline) {
    // The server gives out only the part of a window that lies on the screen.
    const XWindowAttributes attributes = Attributes(window);
    const XPoint corner = ScreenPosition(window);
    const int left = corner.x, top = corner.y;
    const int x = std::max(0, -left), y = std::max(0, -top);
    const int width = std::min(attributes.width, WidthOfScreen(attributes.screen) - left) - x;
    const int height = std::min(attributes.height, HeightOfScreen(attributes.screen) - top) - y;
    if (width <= 0 || height <= 0) return false;
    XImage* image = XGetImage(display_, window, x, y, width, height, AllPlanes, ZPixmap);
    if (image) {
      std::vector<char> pixels(image->data, image->data + image->bytes_per_line * image->height);
      XDestroyImage(image);
      if (first.empty()) {
        first = std::move(pixels);
      } else if (pixels != first) {
        return true;
      }
    }
    std::this_thread::sleep_for(Milliseconds(100));
  }
  return false;
}

PrivateXServer::PrivateXServer(const std::string& screen) {
  int fds[2];
  if (pipe(fds) != 0) return;
  // None of the tests' settings, preloads among them.
  server_ = std::make_unique<Daemon>(
      std::vector<std::string>{"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", screen,
                               "-nolisten", "tcp"},
      std::vector<std::string>{}, fds[0]);
  close(fds[1]);
  if (server_->started()) {
    // Xvfb writes its display number once it accepts connections.
    std::string number;
    bool ended = false;
    WaitUntil("Xvfb to write its display number", [&] {
      pollfd readable{fds[0], POLLIN, 0};
      char c = 0;
      while (!ended && poll(&readable, 1, 0) == 1) {
        ended = read(fds[0], &c, 1) != 1 || c == '\n';
        if (!ended) number += c;
      }
      return ended;
    });
    if (ended && !number.empty()) name_ = ":" + number;
  }
  close(fds[0]);
}

PrivateXServer::~PrivateXServer() { Stop(); }

void PrivateXServer::Stop() {
  if (server_) server_->Stop();
}

// openbox as installed, but for the animation of a window shrinking into the
// task bar: under load it can run for seconds, and a window shown again
// meanwhile keeps the animation's size and place, off the screen. Written
// aside and renamed into place, so that an openbox started by a test beside
// this one never reads it half written.
std::string WindowManagerConfiguration() {
  const std::string path = testing::TempDir() + "vireloop-openbox-rc.xml";
  const std::string aside = path + "." + std::to_string(getpid());
  std::ofstream(aside) << "<openbox_config xmlns=\"http://openbox.org/3.4/rc\">"
                          "<theme><animateIconify>no</animateIconify></theme>"
                          "</openbox_config>\n";
  std::rename(aside.c_str(), path.c_str());
  return path;
}

namespace {

// Where openbox's output goes, and the file its start-up command makes: one
// of each for every openbox of every test process.
std::string WindowManagerFile(const std::string& server, const char* ending) {
  return testing::TempDir() + "vireloop-openbox-" + std::to_string(getpid()) + server + ending;
}

// Only what openbox needs of the tests' environment: no preloads.
std::vector<std::string> WindowManagerEnvironment(const std::string& server) {
  return {"DISPLAY=" + server, "HOME=" + testing::TempDir()};
}

// openbox draws its titles with pango, which starts fontconfig on a thread
// of its own. Where fontconfig's cache lacks a font folder, as on a system
// whose fonts were installed after the cache was made, that thread can block
// for good while openbox waits for it, and no window is ever managed. So the
// cache is completed first, once in each test process, where openbox looks
// for it (the system's, or the one under its home).
bool CompleteFontCache() {
  static const bool complete = [] {
    Child cache({"fc-cache"}, WindowManagerEnvironment(""));
    const bool done = cache.WaitFor() == 0;
    if (!done) std::fprintf(stderr, "fc-cache: %s\n", cache.Describe().c_str());
    return done;
  }();
  return complete;
}

// Why the tests wait for openbox's start-up command and not for the
// _NET_SUPPORTING_WM_CHECK that it sets on the root: openbox 3.6.1 sets that
// property in screen_annex (openbox/screen.c) long before it has started.
// It loads its configuration and theme after it, and only then, in
// window_manage_all (openbox/window.c), manages the windows already there.
// Each window_manage ends its server grab in xqueue_exists_local
// (obt/xqueue.c), which moves every event Xlib holds into obt's own queue,
// a MapRequest from a client started meanwhile among them; but the main
// loop's X source asks only XPending whether events wait, so openbox sleeps
// in poll with that request unread until some other event reaches it, and
// the window stays unmanaged and unmapped. openbox runs the --startup
// command (run_startup_cmd, openbox/openbox.c) after window_manage_all and
// just before its main loop: a window mapped once the command has run is
// always seen.
std::vector<std::string> WindowManagerCommand(const std::string& marker) {
  return {"openbox",       "--debug",
          "--config-file", WindowManagerConfiguration(),
          "--startup",     "/bin/touch '" + marker + "'"};
}

bool Exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

// `path`, with whatever a process of the same pid left there removed.
std::string Fresh(const std::string& path) {
  std::remove(path.c_str());
  return path;
}

// The last `count` lines of the file at `path`.
std::string LastLines(const std::string& path, std::size_t count) {
  std::ifstream file(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(file, line);) lines.push_back(line);
  const std::size_t first = lines.size() > count ? lines.size() - count : 0;
  std::string text;
  for (std::size_t i = first; i < lines.size(); ++i) text += lines[i] + "\n";
  return text;
}

}  // namespace

WindowManager::WindowManager(const std::string& server)
    : server_(server),
      startedMarker_(Fresh(WindowManagerFile(server, ".started"))),
      fontCacheComplete_(CompleteFontCache()),
      launched_(std::chrono::steady_clock::now()),
      openbox_(WindowManagerCommand(startedMarker_), WindowManagerEnvironment(server), -1,
               WindowManagerFile(server, ".log")) {
  if (!openbox_.started()) return;
  ready_ = WaitUntil("openbox to finish starting", [&] { return Exists(startedMarker_); });
  if (ready_) {
    startup_ =
        std::chrono::duration_cast<Milliseconds>(std::chrono::steady_clock::now() - launched_);
  }
}

WindowManager::~WindowManager() {
  openbox_.Stop();
  std::remove(startedMarker_.c_str());
  if (!testing::Test::HasFailure()) std::remove(WindowManagerFile(server_, ".log").c_str());
}

std::string WindowManager::Describe() const {
  constexpr std::size_t kLogLines = 30;
  const auto since =
      std::chrono::duration_cast<Milliseconds>(std::chrono::steady_clock::now() - launched_);
  const std::string started = ready_ ? "it reported itself started " +
                                           std::to_string(startup_.count()) + " ms after its launch"
                                     : "it had not reported itself started " +
                                           std::to_string(since.count()) + " ms after its launch";
  std::string selection = "unknown";
  XConnection x(server_);
  if (Display* display = x.get()) {
    const Atom wmSelection = XInternAtom(display, "WM_S0", False);
    selection = XGetSelectionOwner(display, wmSelection) != 0 ? "held" : "not held";
  }
  const std::string log = WindowManagerFile(server_, ".log");
  return "openbox: " + started + "; " + openbox_.Describe() + "; the window manager selection " +
         selection + (fontCacheComplete_ ? "" : "; fc-cache failed") + "; its output, kept in " +
         log + ", ends: \"" + LastLines(log, kLogLines) + "\"";
}

std::string WhyNotReady(XConnection& x, Window window, const WindowManager* manager, Child& owner) {
  std::string report = x.DescribeWindow(window);
  if (!manager) return report + "; no window manager; the viewer: " + owner.Describe();
  report += "; " + manager->Describe() + "; the viewer: " + owner.Describe();
  // Any event on the root wakes openbox's main loop, which then reads its
  // own queue too.
  Display* display = x.get();
  const long value = 1;
  XChangeProperty(display, DefaultRootWindow(display),
                  XInternAtom(display, "VIRELOOP_PROBE", False), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&value), 1);
  XFlush(display);
  constexpr Milliseconds kProbe(3000);
  const bool managedAfter = x.WaitUntilReady(window, true, kProbe * kSlowdown);
  return report + (managedAfter
                       ? "; managed once a root property changed: openbox had left the "
                         "window's request unread in its queue"
                       : "; still unmanaged " + std::to_string(kProbe.count() * kSlowdown) +
                             " ms after a root property changed: openbox is hung or still "
                             "starting");
}

namespace {

constexpr char kAcceptedGeometry[] =
    "expected WIDTHxHEIGHT[{+-}X{+-}Y] or {+-}X{+-}Y, sizes 1 to 32767, offsets up to 32767";

}  // namespace

std::string GeometryRefusal(const std::string& echo) {
  return "vireloop: bad -geometry \"" + echo + "\": " + kAcceptedGeometry;
}

std::string MissingGeometryValue() {
  return std::string("vireloop: -geometry needs a value: ") + kAcceptedGeometry;
}

void ExpectFailedWith(Child& viewer, const std::string& message) {
  EXPECT_EQ(viewer.WaitFor(), 1) << viewer.Describe();
  EXPECT_NE(viewer.Stderr().find(message), std::string::npos)
      << "expected \"" << message << "\"; " << viewer.Describe();
}

GlxWindow::GlxWindow(Display* display, int width, int height, bool mapped) : display_(display) {
  int attributes[] = {GLX_RGBA, GLX_DOUBLEBUFFER, GLX_DEPTH_SIZE, 1, 0};
  visual_ = glXChooseVisual(display, DefaultScreen(display), attributes);
  if (!visual_) return;
  XSetWindowAttributes settings{};
  colormap_ = XCreateColormap(display, DefaultRootWindow(display), visual_->visual, AllocNone);
  settings.colormap = colormap_;
  settings.override_redirect = True;  // placed where asked, not by a window manager
  window_ =
      XCreateWindow(display, DefaultRootWindow(display), 0, 0, width, height, 0, visual_->depth,
                    InputOutput, visual_->visual, CWColormap | CWOverrideRedirect, &settings);
  if (mapped) XMapRaised(display, window_);
  context_ = glXCreateContext(display, visual_, nullptr, True);
  current_ = context_ && glXMakeCurrent(display, window_, context_);
  XSync(display, False);
}

GlxWindow::~GlxWindow() {
  if (current_) glXMakeCurrent(display_, 0, nullptr);
  if (context_) glXDestroyContext(display_, context_);
  if (window_) XDestroyWindow(display_, window_);
  if (colormap_) XFreeColormap(display_, colormap_);
  if (visual_) XFree(visual_);
}

void GlxWindow::SwapAndFinish() {
  glXSwapBuffers(display_, window_);
  glFinish();
  XSync(display_, False);
}

void ExpectEndedCleanly(Child& viewer, Milliseconds limit) {
  EXPECT_EQ(viewer.WaitFor(limit), 0) << viewer.Describe();
  EXPECT_EQ(viewer.Stderr(), "");
}

int RendererLimit(Display* display) {
  const WaitingFor waiting("GL's viewport limit, from a context of the test's own");
  const GlxWindow gl(display, 16, 16, false);
  GLint dims[2] = {};
  if (gl.current()) glGetIntegerv(GL_MAX_VIEWPORT_DIMS, dims);
  return std::min(dims[0], dims[1]);
}

XWindowAttributes XConnection::WaitForSize(Window window, int width, int height,
                                           Milliseconds limit) {
  XWindowAttributes attributes{};
  WaitUntil(
      "the window at " + std::to_string(width) + " x " + std::to_string(height),
      [&] {
        attributes = Attributes(window);
        return attributes.width == width && attributes.height == height;
      },
      limit);
  return attributes;
}

void RunningViewerTest::Start(bool withWindowManager, const std::vector<std::string>& args) {
  StartCommand(withWindowManager, ViewerCommand(args));
}

void RunningViewerTest::StartCommand(bool withWindowManager,
                                     const std::vector<std::string>& command) {
  if (withWindowManager) {
    manager = std::make_unique<WindowManager>(server.name());
    ASSERT_TRUE(manager->ready()) << "openbox did not start";
  }
  viewer = std::make_unique<Child>(command, EnvironmentWithDisplay(server.name()));
  window = x.WaitForWindow("Vireloop", *viewer);
  ASSERT_NE(window, 0u) << "no window titled Vireloop appeared; " << viewer->Describe();
  ASSERT_TRUE(x.WaitUntilReady(window, withWindowManager))
      << (withWindowManager ? "openbox does not manage the window; " : "the window is not shown; ")
      << WhyNotReady(x, window, manager.get(), *viewer);
}

void RunningViewerTest::ExpectClosesCleanly(Child& owner, Milliseconds limit) {
  if (manager) {
    x.AskToClose(window);
  } else {
    x.RequestClose(window);
  }
  ExpectEndedCleanly(owner, limit);
}

void RunningViewerTest::ExpectIdle() {
  const Milliseconds measure(2000);
  ASSERT_TRUE(viewer->WaitUntilQuiet()) << "it never rested; " << viewer->Describe();
  const Milliseconds before = viewer->CpuTime();
  std::this_thread::sleep_for(measure);
  ASSERT_TRUE(viewer->Running()) << viewer->Describe();
  EXPECT_LT((viewer->CpuTime() - before).count(), measure.count() / 20) << viewer->Describe();
}

void RunningViewerTest::ExpectRestsWhileUnseen(const std::function<void()>& conceal,
                                               const std::function<void()>& reveal) {
  ASSERT_TRUE(x.Animates(window)) << viewer->Describe();
  ASSERT_NO_FATAL_FAILURE(conceal());
  ExpectIdle();
  ASSERT_NO_FATAL_FAILURE(reveal());
  EXPECT_TRUE(x.Animates(window)) << viewer->Describe();
  ExpectClosesCleanly(*viewer);
}

void RunningViewerTest::Minimise() {
  x.AskToMinimise(window);
  ASSERT_TRUE(x.WaitUntilUnmapped(window)) << "the window is still shown";
}
