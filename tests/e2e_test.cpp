// The real vireloop executable on the X server the tests run on.

#include <gtest/gtest.h>

#include "viewer_process.h"
// Xlib's macros (None, Bool, ...) would break gtest's headers, so it comes after.
#include <GL/glx.h>
#include <X11/Xutil.h>

#include <unistd.h>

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

TEST_F(ViewerProcessTest, TakesGlutsGeometryOption) {
  Child viewer(ViewerCommand({"-geometry", "640x200"}), EnvironmentWithDisplay(server.name()));
  const Window window = x.WaitForWindow("Vireloop", viewer);
  ASSERT_NE(window, 0u);
  XWindowAttributes attributes;
  XGetWindowAttributes(x.get(), window, &attributes);
  EXPECT_EQ(attributes.width, 640);
  EXPECT_EQ(attributes.height, 200);
  x.RequestClose(window);
  EXPECT_EQ(viewer.WaitFor(kExitLimit), 0);
}

// A malformed size or position is GLUT's to judge: it may ignore it and run,
// or refuse it with its own or Xlib's message and status 1. freeglut 3.4 does
// either, from run to run, for any geometry that lacks a size, even a valid
// position alone. The viewer never crashes or hangs on one.
enum class Outcome { kRuns, kRefused, kEither };

struct GeometryCase {
  std::vector<std::string> args;
  Outcome outcome;
};

void PrintTo(const GeometryCase& c, std::ostream* os) {
  for (const std::string& arg : c.args) *os << arg << ' ';
}

class MalformedGeometryTest : public ViewerProcessTest,
                              public ::testing::WithParamInterface<GeometryCase> {};

TEST_P(MalformedGeometryTest, NeverCrashes) {
  const GeometryCase& c = GetParam();
  Child viewer(ViewerCommand(c.args), EnvironmentWithDisplay(server.name()));
  if (const Window window = x.WaitForWindow("Vireloop", viewer, Milliseconds(3000))) {
    std::this_thread::sleep_for(Milliseconds(300));
    x.RequestClose(window);
  }
  const int status = viewer.WaitFor(kExitLimit);
  const std::string message = viewer.Stderr();
  switch (c.outcome) {
    case Outcome::kRuns:
      EXPECT_EQ(status, 0) << message;
      break;
    case Outcome::kRefused:
      EXPECT_EQ(status, 1);
      EXPECT_NE(message.find("freeglut"), std::string::npos) << message;
      break;
    case Outcome::kEither:
      EXPECT_TRUE(status == 0 || status == 1) << "status " << status << ": " << message;
      break;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Values, MalformedGeometryTest,
    ::testing::Values(GeometryCase{{"-geometry", "200x100+-5+-"}, Outcome::kRuns},
                      GeometryCase{{"-geometry", "+20+30"}, Outcome::kEither},
                      GeometryCase{{"-geometry", "99999999999x-5+-+"}, Outcome::kEither},
                      GeometryCase{{"-geometry", "garbage"}, Outcome::kEither},
                      GeometryCase{{"-geometry", "10x"}, Outcome::kEither},
                      GeometryCase{{"-geometry", "0x0"}, Outcome::kEither},
                      GeometryCase{{"-geometry"}, Outcome::kRefused}));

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
