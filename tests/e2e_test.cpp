// The real vireloop executable on the X server the tests run on.

#include <gtest/gtest.h>

#include "viewer_process.h"
// Xlib's macros (None, Bool, ...) would break gtest's headers, so it comes after.
#include <GL/glx.h>
#include <X11/Xutil.h>

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <thread>

namespace {

const Milliseconds kExitLimit(5000);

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

// Each test has an X server of its own, so that tests running side by side
// never see each other's windows.
class ViewerProcessTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NE(x.get(), nullptr) << "Xvfb did not start"; }

  // Starts the viewer, waits for its window, lets it animate, closes it the
  // way a window manager does and expects a clean exit.
  void RunAndClose(const std::vector<std::string>& args) {
    Child viewer(ViewerCommand(args), EnvironmentWithDisplay(server.name()));
    const Window window = x.WaitForWindow("Vireloop", viewer);
    ASSERT_NE(window, 0u) << "no window titled Vireloop appeared";
    std::this_thread::sleep_for(Milliseconds(300));
    x.RequestClose(window);
    EXPECT_EQ(viewer.WaitFor(kExitLimit), 0);
  }

  PrivateXServer server;
  XConnection x{server.name()};
};

TEST_F(ViewerProcessTest, OpensItsWindowAndExitsCleanlyWhenClosed) {
  Child viewer(ViewerCommand(), EnvironmentWithDisplay(server.name()));
  const Window window = x.WaitForWindow("Vireloop", viewer);
  ASSERT_NE(window, 0u) << "no window titled Vireloop appeared";

  EXPECT_EQ(GlxAttribute(x.get(), window, GLX_RGBA), True);
  EXPECT_EQ(GlxAttribute(x.get(), window, GLX_DOUBLEBUFFER), True);
  EXPECT_GT(GlxAttribute(x.get(), window, GLX_DEPTH_SIZE), 0);
  XWindowAttributes attributes;
  XGetWindowAttributes(x.get(), window, &attributes);
  EXPECT_EQ(attributes.width, 300);  // GLUT's default size
  EXPECT_EQ(attributes.height, 300);

  std::this_thread::sleep_for(Milliseconds(500));  // let it animate
  x.RequestClose(window);
  ASSERT_EQ(viewer.WaitFor(kExitLimit), 0);
  EXPECT_EQ(viewer.Stderr(), "");
}

TEST_F(ViewerProcessTest, IgnoresWordsThatAreNotGlutOptions) {
  RunAndClose({"hello", "--fast", "-x", "17"});
}

// The largest window GL can draw into on this display, as the viewer would
// find it: from a context of the same kind in a window of the test's own.
int RendererLimit(Display* display) {
  int attributes[] = {GLX_RGBA, GLX_DOUBLEBUFFER, GLX_DEPTH_SIZE, 1, 0};
  XVisualInfo* visual = glXChooseVisual(display, DefaultScreen(display), attributes);
  if (!visual) return 0;
  XSetWindowAttributes settings{};
  settings.colormap =
      XCreateColormap(display, DefaultRootWindow(display), visual->visual, AllocNone);
  const Window window =
      XCreateWindow(display, DefaultRootWindow(display), 0, 0, 16, 16, 0, visual->depth,
                    InputOutput, visual->visual, CWColormap, &settings);
  const GLXContext context = glXCreateContext(display, visual, nullptr, True);
  GLint dims[2] = {};
  if (context && glXMakeCurrent(display, window, context)) {
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, dims);
    glXMakeCurrent(display, 0, nullptr);
  }
  if (context) glXDestroyContext(display, context);
  XDestroyWindow(display, window);
  XFreeColormap(display, settings.colormap);
  XFree(visual);
  return std::min(dims[0], dims[1]);
}

// Polls until the window has `width` x `height` or `limit` has passed, and
// returns what the server last reported.
XWindowAttributes WaitForSize(XConnection& x, Window window, int width, int height,
                              Milliseconds limit = Milliseconds(5000)) {
  XWindowAttributes attributes{};
  WaitUntil(
      [&] {
        attributes = x.Attributes(window);
        return attributes.width == width && attributes.height == height;
      },
      limit);
  return attributes;
}

// -geometry, read by the viewer itself. Each value either opens the window
// exactly where and as large as it says, or is refused before any window
// opens, with one line on stderr and status 2. The tests' screen is 640 x 480.
constexpr int kRendererLimit = -1;      // stands for the largest size GL can draw
constexpr int kGlutDefaultCorner = -1;  // GLUT's own place, when none is asked for
constexpr char kAcceptedForm[] =
    "expected WIDTHxHEIGHT[{+-}X{+-}Y] or {+-}X{+-}Y, sizes 1 to 32767, offsets up to 32767";

struct GeometryCase {
  std::vector<std::string> args;
  bool runs;
  int x, y, width, height;  // where it runs: as the X server reports them
};

void PrintTo(const GeometryCase& c, std::ostream* os) {
  for (const std::string& arg : c.args) *os << '"' << arg << "\" ";
}

GeometryCase Runs(const std::string& value, int x, int y, int width, int height) {
  return {{"-geometry", value}, true, x, y, width, height};
}

GeometryCase Refused(std::vector<std::string> args) { return {std::move(args), false, 0, 0, 0, 0}; }

class GeometryTest : public ViewerProcessTest,
                     public ::testing::WithParamInterface<GeometryCase> {};

TEST_P(GeometryTest, OpensTheWindowAsAskedOrRefusesTheValue) {
  const GeometryCase& c = GetParam();
  Child viewer(ViewerCommand(c.args), EnvironmentWithDisplay(server.name()));
  const Window window = x.WaitForWindow("Vireloop", viewer);
  if (!c.runs) {
    EXPECT_EQ(window, 0u) << "a window opened";
    ASSERT_EQ(viewer.WaitFor(kExitLimit), 2);
    const std::string expected =
        c.args.size() == 1 ? std::string("vireloop: -geometry needs a value: ") + kAcceptedForm
                           : "vireloop: bad -geometry \"" + c.args[1] + "\": " + kAcceptedForm;
    EXPECT_EQ(viewer.Stderr(), expected + "\n");
    return;
  }
  ASSERT_NE(window, 0u) << "no window titled Vireloop appeared";
  const int limit = RendererLimit(x.get());
  const int width = c.width == kRendererLimit ? limit : c.width;
  const int height = c.height == kRendererLimit ? limit : c.height;
  const XWindowAttributes attributes = WaitForSize(x, window, width, height);
  EXPECT_EQ(attributes.width, width);
  EXPECT_EQ(attributes.height, height);
  EXPECT_EQ(attributes.x, c.x);
  EXPECT_EQ(attributes.y, c.y);
  std::this_thread::sleep_for(Milliseconds(300));  // let it draw at that size
  x.RequestClose(window);
  EXPECT_EQ(viewer.WaitFor(kExitLimit), 0);
  EXPECT_EQ(viewer.Stderr(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Values, GeometryTest,
    ::testing::Values(
        Runs("640x200", kGlutDefaultCorner, kGlutDefaultCorner, 640, 200),
        Runs("800x400+20+20", 20, 20, 800, 400),  // larger than the screen, which is fine
        Runs("+20+20", 20, 20, 300, 300),         // GLUT's default size
        Runs("-0-0", 640 - 300, 480 - 300, 300, 300),
        Runs("200x100-20+10", 640 - 200 - 20, 10, 200, 100), Runs("=120x80+5+6", 5, 6, 120, 80),
        // Created at the screen's size, then grown as far as the renderer goes.
        Runs("32767x32767", kGlutDefaultCorner, kGlutDefaultCorner, kRendererLimit, kRendererLimit),
        Refused({"-geometry", "-5x-5"}), Refused({"-geometry", "10x"}),
        Refused({"-geometry", "x10"}), Refused({"-geometry", "640"}), Refused({"-geometry", "0x0"}),
        Refused({"-geometry", "300x0"}), Refused({"-geometry", "garbage"}),
        Refused({"-geometry", "300x300+5+5junk"}), Refused({"-geometry", "+20"}),
        Refused({"-geometry", ""}), Refused({"-geometry", "32768x300"}),
        // Longer than an int: Xlib alone would wrap it round to 300.
        Refused({"-geometry", "4294967596x300"}), Refused({"-geometry", "300x300+99999+0"}),
        Refused({"-geometry"})));

// Another client (a window manager, a script) makes the running window
// larger than the renderer can draw: the viewer asks it back and goes on.
TEST_F(ViewerProcessTest, SurvivesBeingResizedBeyondTheRenderer) {
  Child viewer(ViewerCommand(), EnvironmentWithDisplay(server.name()));
  const Window window = x.WaitForWindow("Vireloop", viewer);
  ASSERT_NE(window, 0u) << "no window titled Vireloop appeared";
  std::this_thread::sleep_for(Milliseconds(300));
  XResizeWindow(x.get(), window, 32767, 32767);
  XFlush(x.get());
  const int limit = RendererLimit(x.get());
  const XWindowAttributes attributes = WaitForSize(x, window, limit, limit);
  EXPECT_EQ(attributes.width, limit);
  EXPECT_EQ(attributes.height, limit);
  std::this_thread::sleep_for(Milliseconds(2000));
  ASSERT_TRUE(viewer.Running()) << "status " << viewer.WaitFor(Milliseconds(0));

  XResizeWindow(x.get(), window, 400, 300);  // and once it fits, it draws again
  XFlush(x.get());
  EXPECT_EQ(WaitForSize(x, window, 400, 300).width, 400);
  EXPECT_TRUE(x.Animates(window));
  x.RequestClose(window);
  EXPECT_EQ(viewer.WaitFor(kExitLimit), 0);
  EXPECT_EQ(viewer.Stderr(), "");
}

TEST(ViewerWithoutDisplayTest, FailsWithGlutsMessage) {
  Child viewer(ViewerCommand(), EnvironmentWithDisplay(""));
  ASSERT_GT(viewer.WaitFor(kExitLimit), 0);
  EXPECT_NE(viewer.Stderr().find("failed to open display"), std::string::npos);
}

#ifdef VIRELOOP_VALGRIND
TEST_F(ViewerProcessTest, ClosingTheWindowReleasesTheBand) {
  // Valgrind lists every block still allocated at exit; none may come from
  // building the band, whose storage the mesh's destructor releases.
  const std::string log = testing::TempDir() + "vireloop-valgrind.log";
  std::vector<std::string> command{VIRELOOP_VALGRIND, "--leak-check=full", "--show-leak-kinds=all",
                                   "--log-file=" + log};
  const std::vector<std::string> viewer = ViewerCommand();
  command.insert(command.end(), viewer.begin(), viewer.end());
  Child child(command, EnvironmentWithDisplay(server.name()));
  const Window window = x.WaitForWindow("Vireloop", child, Milliseconds(60000));
  ASSERT_NE(window, 0u);
  std::this_thread::sleep_for(Milliseconds(1000));  // a few frames under valgrind
  x.RequestClose(window);
  ASSERT_EQ(child.WaitFor(Milliseconds(60000)), 0) << child.Stderr();

  std::ifstream file(log);
  const std::string report((std::istreambuf_iterator<char>(file)), {});
  ASSERT_NE(report.find("HEAP SUMMARY"), std::string::npos) << "no report in " << log;
  EXPECT_EQ(report.find("BuildBand"), std::string::npos) << report;
}
#endif

// A display number that no local X server holds: no socket, no lock file.
std::string UnusedDisplay() {
  for (int number = 9999; number > 1000; --number) {
    const std::string n = std::to_string(number);
    if (access(("/tmp/.X11-unix/X" + n).c_str(), F_OK) != 0 &&
        access(("/tmp/.X" + n + "-lock").c_str(), F_OK) != 0) {
      return ":" + n;
    }
  }
  return "";
}

TEST(ViewerWithoutDisplayTest, NamingAServerThatDoesNotExistFailsWithGlutsMessage) {
  const std::string gone = UnusedDisplay();
  ASSERT_FALSE(gone.empty());
  Child viewer(ViewerCommand({"-display", gone}), EnvironmentWithDisplay(""));
  const int status = viewer.WaitFor(kExitLimit);
  EXPECT_GT(status, 0);
  EXPECT_LT(status, 128) << "ended by a signal";
  EXPECT_NE(viewer.Stderr().find("failed to open display '" + gone + "'"), std::string::npos);
}

}  // namespace
