// The real vireloop executable, each test on an X server of its own.

#include <gtest/gtest.h>

#include "viewer_process.h"
// Xlib's macros (None, Bool, ...) would break gtest's headers, so it comes after.
#include <GL/glx.h>
#include <X11/Xutil.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iomanip>
#include <iterator>
#include <thread>

namespace {

const Milliseconds kAnimate(300);  // long enough to draw a few frames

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

// Closes the viewer's window the way a window manager does and expects a
// clean exit.
void ExpectClosesCleanly(XConnection& x, Window window, Child& viewer) {
  x.RequestClose(window);
  ExpectEndedCleanly(viewer);
}

TEST_F(ViewerProcessTest, OpensItsWindowAndExitsCleanlyWhenClosed) {
  Child viewer(ViewerCommand(), EnvironmentWithDisplay(server.name()));
  const Window window = x.WaitForWindow("Vireloop", viewer);
  ASSERT_NE(window, 0u) << "no window titled Vireloop appeared; " << viewer.Describe();

  EXPECT_EQ(GlxAttribute(x.get(), window, GLX_RGBA), True);
  EXPECT_EQ(GlxAttribute(x.get(), window, GLX_DOUBLEBUFFER), True);
  EXPECT_GT(GlxAttribute(x.get(), window, GLX_DEPTH_SIZE), 0);
  XWindowAttributes attributes;
  XGetWindowAttributes(x.get(), window, &attributes);
  EXPECT_EQ(attributes.width, 300);  // GLUT's default size
  EXPECT_EQ(attributes.height, 300);

  std::this_thread::sleep_for(kAnimate);
  ExpectClosesCleanly(x, window, viewer);
}

TEST_F(ViewerProcessTest, IgnoresWordsThatAreNotGlutOptions) {
  Child viewer(ViewerCommand({"hello", "--fast", "-x", "17"}),
               EnvironmentWithDisplay(server.name()));
  const Window window = x.WaitForWindow("Vireloop", viewer);
  ASSERT_NE(window, 0u) << "no window titled Vireloop appeared; " << viewer.Describe();
  std::this_thread::sleep_for(kAnimate);
  ExpectClosesCleanly(x, window, viewer);
}

// -geometry, read by the viewer itself. Each value either opens the window
// exactly where and as large as it says, or is refused before any window
// opens, with one line on stderr and status 2. The tests' screen is 640 x 480.
// A size beyond the renderer's limit is tested in huge_window_test.
constexpr int kGlutDefaultCorner = -1;  // GLUT's own place, when none is asked for

struct GeometryCase {
  std::vector<std::string> args;
  bool runs;
  int x, y, width, height;  // where it runs: as the X server reports them
  std::string echo;         // where it is refused: the value as the message quotes it
};

// Names the case in the test's name, which ctest prints: short, with no
// control bytes.
void PrintTo(const GeometryCase& c, std::ostream* os) {
  constexpr std::size_t kShown = 20;
  for (const std::string& arg : c.args) {
    *os << '"';
    for (const unsigned char byte : arg.substr(0, kShown)) {
      if (byte >= 0x20 && byte < 0x7f) {
        *os << byte;
      } else {
        *os << "\\x" << std::hex << std::setw(2) << std::setfill('0') << int{byte} << std::dec;
      }
    }
    *os << (arg.size() > kShown ? "...\" " : "\" ");
  }
}

GeometryCase Runs(const std::string& value, int x, int y, int width, int height) {
  return {{"-geometry", value}, true, x, y, width, height, ""};
}

GeometryCase Refused(const std::string& value) {
  return {{"-geometry", value}, false, 0, 0, 0, 0, value};
}

// A value the message must not quote as it stands.
GeometryCase RefusedAndQuotedAs(const std::string& value, const std::string& echo) {
  return {{"-geometry", value}, false, 0, 0, 0, 0, echo};
}

class GeometryTest : public ViewerProcessTest,
                     public ::testing::WithParamInterface<GeometryCase> {};

TEST_P(GeometryTest, OpensTheWindowAsAskedOrRefusesTheValue) {
  const GeometryCase& c = GetParam();
  Child viewer(ViewerCommand(c.args), EnvironmentWithDisplay(server.name()));
  const Window window = x.WaitForWindow("Vireloop", viewer);
  if (!c.runs) {
    EXPECT_EQ(window, 0u) << "a window opened";
    ASSERT_EQ(viewer.WaitFor(), 2) << viewer.Describe();
    const std::string expected =
        c.args.size() == 1 ? MissingGeometryValue() : GeometryRefusal(c.echo);
    EXPECT_EQ(viewer.Stderr(), expected + "\n");
    return;
  }
  ASSERT_NE(window, 0u) << "no window titled Vireloop appeared; " << viewer.Describe();
  const XWindowAttributes attributes = x.WaitForSize(window, c.width, c.height);
  EXPECT_EQ(attributes.width, c.width);
  EXPECT_EQ(attributes.height, c.height);
  EXPECT_EQ(attributes.x, c.x);
  EXPECT_EQ(attributes.y, c.y);
  std::this_thread::sleep_for(kAnimate);  // let it draw at that size
  ExpectClosesCleanly(x, window, viewer);
}

INSTANTIATE_TEST_SUITE_P(
    Values, GeometryTest,
    ::testing::Values(
        Runs("640x200", kGlutDefaultCorner, kGlutDefaultCorner, 640, 200),
        Runs("800x400+20+20", 20, 20, 800, 400),  // larger than the screen, which is fine
        Runs("+20+20", 20, 20, 300, 300),         // GLUT's default size
        Runs("-0-0", 640 - 300, 480 - 300, 300, 300),
        Runs("200x100-20+10", 640 - 200 - 20, 10, 200, 100), Runs("=120x80+5+6", 5, 6, 120, 80),
        Refused("-5x-5"), Refused("10x"), Refused("x10"), Refused("640"), Refused("0x0"),
        Refused("300x0"), Refused("garbage"), Refused("300x300+5+5junk"), Refused("+20"),
        Refused(""), Refused("32768x300"),
        // Longer than an int: Xlib alone would wrap it round to 300.
        Refused("4294967596x300"), Refused("300x300+99999+0"),
        // Quoted as it stands, it would clear the user's terminal.
        RefusedAndQuotedAs("\033[2J", "\\x1b[2J"), RefusedAndQuotedAs("10x\xff", "10x\\xff"),
        // One short line, however long the value; an escape is never cut.
        RefusedAndQuotedAs(std::string(100000, 'a'), std::string(64, 'a') + "..."),
        RefusedAndQuotedAs(std::string(64, 'b'), std::string(64, 'b')),
        RefusedAndQuotedAs(std::string(62, 'c') + "\t", std::string(62, 'c') + "..."),
        GeometryCase{{"-geometry"}, false, 0, 0, 0, 0, ""}));

TEST(ViewerWithoutDisplayTest, FailsWithGlutsMessage) {
  Child viewer(ViewerCommand(), EnvironmentWithDisplay(""));
  EXPECT_EQ(viewer.WaitFor(), 1) << viewer.Describe();
  EXPECT_NE(viewer.Stderr().find("failed to open display"), std::string::npos) << viewer.Describe();
}

#ifdef VIRELOOP_VALGRIND
TEST_F(ViewerProcessTest, ClosingTheWindowReleasesTheBand) {
  // Valgrind lists every block still allocated at exit; none may come from
  // building the band, whose storage the mesh's destructor releases.
  // One for each test process: suites run side by side would share it.
  const std::string log =
      testing::TempDir() + "vireloop-valgrind-" + std::to_string(getpid()) + ".log";
  std::vector<std::string> command{VIRELOOP_VALGRIND, "--leak-check=full", "--show-leak-kinds=all",
                                   "--log-file=" + log};
  const std::vector<std::string> viewer = ViewerCommand();
  command.insert(command.end(), viewer.begin(), viewer.end());
  Child child(command, EnvironmentWithDisplay(server.name()));
  // Valgrind runs a program many times slower than it runs alone.
  const Milliseconds patience = 4 * kPatience;
  const Window window = x.WaitForWindow("Vireloop", child, patience);
  ASSERT_NE(window, 0u) << child.Describe();
  std::this_thread::sleep_for(Milliseconds(1000));  // a few frames under valgrind
  x.RequestClose(window);
  ASSERT_EQ(child.WaitFor(patience), 0) << child.Describe();

  std::ifstream file(log);
  const std::string report((std::istreambuf_iterator<char>(file)), {});
  ASSERT_NE(report.find("HEAP SUMMARY"), std::string::npos) << "no report in " << log;
  EXPECT_EQ(report.find("BuildBand"), std::string::npos) << report;
  std::remove(log.c_str());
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
  EXPECT_EQ(viewer.WaitFor(), 1) << viewer.Describe();
  EXPECT_NE(viewer.Stderr().find("failed to open display '" + gone + "'"), std::string::npos)
      << viewer.Describe();
}

}  // namespace
