// The Windows build's vireloop.exe under Wine, each test on an X server of
// its own with openbox as the window manager, as a Windows desktop has one;
// and its installer, in the Windows build's Wine prefix.

#include <gtest/gtest.h>

#include <X11/Xutil.h>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "viewer_process.h"

namespace {

using WineViewerTest = RunningViewerTest;

// Wine 8 draws every window at the screen's DPI and reports each as per-monitor
// aware; Wine 10, as Windows does, stretches a program that is not aware.
constexpr bool kWineScalesUnawarePrograms = VIRELOOP_WINE_MAJOR >= 10;

// Runs a Windows program under Wine, in the tests' prefix, to its end; its status.
int RunUnderWine(const std::vector<std::string>& args, const std::string& display) {
  std::vector<std::string> command{VIRELOOP_UNDER_WINE};
  command.insert(command.end(), args.begin(), args.end());
  Child child(command, EnvironmentWithDisplay(display));
  const int status = child.WaitFor();
  EXPECT_NE(status, -1) << child.Describe();
  return status;
}

TEST_F(WineViewerTest, ShowsItsWindowAnimatedAndEndsCleanlyWhenClosed) {
  ASSERT_NO_FATAL_FAILURE(Start(true));
  EXPECT_TRUE(x.Animates(window)) << viewer->Describe();
  ExpectClosesCleanly(*viewer);
}

TEST_F(WineViewerTest, MinimisedItRestsAndRestoredItDrawsAgain) {
  ASSERT_NO_FATAL_FAILURE(Start(true));
  ExpectRestsWhileUnseen([&] { Minimise(); }, [&] { x.AskToShow(window); });
}

TEST_F(WineViewerTest, StartedMinimisedItRestsUntilShown) {
  ASSERT_NO_FATAL_FAILURE(Start(true, {"-iconic"}));
  ASSERT_TRUE(x.WaitUntilUnmapped(window)) << "the window is shown";
  ExpectIdle();
  x.AskToShow(window);
  EXPECT_TRUE(x.Animates(window)) << viewer->Describe();
  ExpectClosesCleanly(*viewer);
}

struct SizeCase {
  std::string value;
  int width, height;
};

void PrintTo(const SizeCase& c, std::ostream* os) { *os << '"' << c.value << '"'; }

class WineGeometryTest : public RunningViewerTest,
                         public ::testing::WithParamInterface<SizeCase> {};

TEST_P(WineGeometryTest, OpensTheWindowAtTheSizeAskedFor) {
  const SizeCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(Start(true, {"-geometry", c.value}));
  const XWindowAttributes attributes = x.WaitForSize(window, c.width, c.height);
  EXPECT_EQ(attributes.width, c.width);
  EXPECT_EQ(attributes.height, c.height);
  EXPECT_TRUE(x.Animates(window)) << viewer->Describe();
  ExpectClosesCleanly(*viewer);
}

// Sizes that fit the tests' 640 x 480 screen with the frame around them:
// Wine keeps a window within the screen.
INSTANTIATE_TEST_SUITE_P(Values, WineGeometryTest,
                         ::testing::Values(SizeCase{"400x200", 400, 200},
                                           SizeCase{"=200x100+20+10", 200, 100}),
                         [](const ::testing::TestParamInfo<SizeCase>& info) {
                           return "Size" + std::to_string(info.param.width) + "x" +
                                  std::to_string(info.param.height);
                         });

struct RefusedCase {
  std::string name;  // of the case, in the test's name
  std::vector<std::string> args;
  std::string line;  // what it writes on stderr, without the line end
};

void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

class WineRefusedGeometryTest : public ViewerProcessTest,
                                public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(WineRefusedGeometryTest, RefusesTheValueWithOneLineAndStatus2) {
  const RefusedCase& c = GetParam();
  Child viewer(ViewerCommand(c.args), EnvironmentWithDisplay(server.name()));
  EXPECT_EQ(viewer.WaitFor(), 2) << viewer.Describe();
  // Windows' text streams end a line with CR LF.
  EXPECT_EQ(viewer.Stderr(), c.line + "\r\n");
  EXPECT_EQ(x.WaitForWindow("Vireloop", viewer, Milliseconds(0)), 0u) << "a window opened";
}

RefusedCase Bad(const std::string& name, const std::string& value, const std::string& echo) {
  return {name, {"-geometry", value}, GeometryRefusal(echo)};
}

INSTANTIATE_TEST_SUITE_P(
    Values, WineRefusedGeometryTest,
    ::testing::Values(Bad("Garbage", "garbage", "garbage"), Bad("NoSize", "0x0", "0x0"),
                      Bad("NoHeight", "10x", "10x"),
                      // Longer than an int: X's parser alone would wrap it round to 300.
                      Bad("Overflow", "4294967596x300", "4294967596x300"),
                      Bad("ControlSequence", "\033[2J", "\\x1b[2J"),
                      RefusedCase{"Missing", {"-geometry"}, MissingGeometryValue()}),
    [](const ::testing::TestParamInfo<RefusedCase>& info) { return info.param.name; });

// The installer and the uninstaller it leaves, both silent (/S), as an
// administrator deploys them.
class WineInstallerTest : public RunningViewerTest {
 protected:
  int QueryUninstallEntry() { return RunUnderWine({"reg", "query", kUninstallKey}, server.name()); }

  // The names in a folder, but "." and "..".
  static std::set<std::string> Files(const std::string& path) {
    std::set<std::string> names;
    if (DIR* dir = opendir(path.c_str())) {
      while (const dirent* entry = readdir(dir)) names.insert(entry->d_name);
      closedir(dir);
    }
    names.erase(".");
    names.erase("..");
    return names;
  }

  static bool Exists(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0;
  }

  static constexpr char kUninstallKey[] =
      "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Vireloop";
  const std::string drive = std::string(VIRELOOP_WINE_PREFIX) + "/drive_c";
  const std::string folder = drive + "/Program Files/Vireloop";
  const std::string shortcut =
      drive + "/ProgramData/Microsoft/Windows/Start Menu/Programs/Vireloop/Vireloop.lnk";
};

TEST_F(WineInstallerTest, InstallsRunsAndUninstallsSilently) {
  ASSERT_EQ(RunUnderWine({VIRELOOP_INSTALLER, "/S"}, server.name()), 0);
  // What a Windows user needs, and none of the Linux desktop's files.
  EXPECT_EQ(Files(folder),
            (std::set<std::string>{"LICENSE.txt", "README.txt", "Uninstall.exe", "vireloop.exe"}));
  EXPECT_TRUE(Exists(shortcut)) << shortcut;
  EXPECT_EQ(QueryUninstallEntry(), 0) << "Apps & features does not list it";

  ASSERT_NO_FATAL_FAILURE(StartCommand(true, {VIRELOOP_UNDER_WINE, folder + "/vireloop.exe"}));
  EXPECT_TRUE(x.Animates(window)) << viewer->Describe();
  ExpectClosesCleanly(*viewer);

  // The uninstaller runs a copy of itself from a temporary folder and returns
  // at once, so its work is waited for.
  ASSERT_EQ(RunUnderWine({folder + "/Uninstall.exe", "/S"}, server.name()), 0);
  EXPECT_TRUE(WaitUntil("the uninstaller to remove the program's folder and shortcut",
                        [&] { return !Exists(folder) && !Exists(shortcut); }))
      << folder << " or " << shortcut << " is still there";
  EXPECT_EQ(QueryUninstallEntry(), 1) << "Apps & features still lists it";
}

// A screen's scale, as Windows' display settings set it: each of the tests'
// two Wine prefixes keeps one, since Wine's programs take it from the
// prefix's desktop as that starts.
struct Screen {
  const char* underWine;  // the command that runs a program on it
  int dpi;
};
const Screen kUnscaled{VIRELOOP_UNDER_WINE, 96};  // Windows' 100 %
const Screen kScaled{VIRELOOP_UNDER_SCALED_WINE, VIRELOOP_WINE_SCALED_DPI};

class WineDpiTest : public RunningViewerTest {
 protected:
  // The window of `program`, started with `args` on `screen`, is drawn at the
  // screen's own pixels, and so is 300 x 300 pixels for -geometry 300x300 and
  // GLUT's default size alike, showing the snapshot's frame unstretched.
  void ExpectDrawnAtTheScreensPixels(const Screen& screen, const std::vector<std::string>& args) {
    const auto started = std::chrono::steady_clock::now();
    std::vector<std::string> command{screen.underWine, VIRELOOP_WINDOWS_VIEWER};
    command.insert(command.end(), args.begin(), args.end());
    ASSERT_NO_FATAL_FAILURE(StartCommand(true, command));
    EXPECT_EQ(Probe(screen), "per-monitor " + std::to_string(screen.dpi));
    const XWindowAttributes attributes = x.WaitForSize(window, 300, 300);
    ASSERT_EQ(attributes.width, 300);
    ASSERT_EQ(attributes.height, 300);
    ASSERT_TRUE(x.Animates(window)) << viewer->Describe();
    EXPECT_TRUE(ShowsASnapshotsFrame(
        std::chrono::duration_cast<Milliseconds>(std::chrono::steady_clock::now() - started)));
    ExpectClosesCleanly(*viewer);
  }

  // How Windows scales the window titled "Vireloop": its awareness and DPI.
  std::string Probe(const Screen& screen) {
    // Its line read where Child reads: Wine 8 sends a console program's
    // standard error to its standard output.
    Child probe(
        {"sh", "-c", "exec \"$0\" \"$@\" >&2", screen.underWine, VIRELOOP_DPI_PROBE, "Vireloop"},
        EnvironmentWithDisplay(server.name()));
    EXPECT_EQ(probe.WaitFor(), 0) << probe.Describe();
    std::string line = probe.Stderr();
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    return line;
  }

  // Whether the window's contents, as the X server shows them, are a frame of
  // the animation as vireloop-snapshot draws it at the window's size, at a
  // moment of the program's clock up to `elapsed`.
  ::testing::AssertionResult ShowsASnapshotsFrame(Milliseconds elapsed) {
    const XWindowAttributes attributes = x.Attributes(window);
    const std::string path = "/tmp/vireloop-window-" + std::to_string(getpid()) + ".ppm";
    if (!WritePpm(attributes, path)) return ::testing::AssertionFailure() << "no image of it";
    Child match({VIRELOOP_FRAME_MATCH, path, "0", std::to_string(elapsed.count())},
                EnvironmentWithDisplay(server.name()));
    const int status = match.WaitFor();
    std::remove(path.c_str());
    if (status == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << match.Describe();
  }

  bool WritePpm(const XWindowAttributes& attributes, const std::string& path) {
    XImage* image =
        XGetImage(x.get(), window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    if (!image) return false;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file) {
      std::fprintf(file, "P6\n%d %d\n255\n", attributes.width, attributes.height);
      for (int row = 0; row < attributes.height; ++row) {
        for (int column = 0; column < attributes.width; ++column) {
          const unsigned long pixel = XGetPixel(image, column, row);  // 0xRRGGBB at depth 24
          const unsigned char rgb[] = {static_cast<unsigned char>(pixel >> 16),
                                       static_cast<unsigned char>(pixel >> 8),
                                       static_cast<unsigned char>(pixel)};
          std::fwrite(rgb, 1, sizeof rgb, file);
        }
      }
    }
    XDestroyImage(image);
    return file && std::fclose(file) == 0;
  }
};

TEST_F(WineDpiTest, AtWindowsUnscaledDpiItDrawsAtTheScreensPixels) {
  ExpectDrawnAtTheScreensPixels(kUnscaled, {"-geometry", "300x300"});
}

// On the scaled screen, which the tests of the other prefix run beside.
using WineScaledScreenTest = WineDpiTest;

TEST_F(WineScaledScreenTest, AskedFor300x300ItDrawsAtTheScreensPixels) {
  ExpectDrawnAtTheScreensPixels(kScaled, {"-geometry", "300x300"});
}

TEST_F(WineScaledScreenTest, AtGlutsDefaultSizeItDrawsAtTheScreensPixels) {
  ExpectDrawnAtTheScreensPixels(kScaled, {});
}

// The same program built without its manifest: what the tests above would
// see of it. A Wine that draws every window at the screen's DPI, as Wine 8
// does, cannot show it.
TEST_F(WineScaledScreenTest, WithoutItsManifestItIsStretched) {
  if (!kWineScalesUnawarePrograms) GTEST_SKIP() << "this Wine does not scale unaware programs";
  ASSERT_NO_FATAL_FAILURE(
      StartCommand(true, {kScaled.underWine, VIRELOOP_UNAWARE, "-geometry", "300x300"}));
  EXPECT_EQ(Probe(kScaled), "unaware " + std::to_string(kUnscaled.dpi));
  // Stretched by the screen's scale, with a frame that Wine draws around it.
  const int stretched = 300 * kScaled.dpi / kUnscaled.dpi;
  XWindowAttributes attributes{};
  EXPECT_TRUE(WaitUntil("the window stretched to " + std::to_string(stretched) + " pixels",
                        [&] {
                          attributes = x.Attributes(window);
                          return attributes.width >= stretched && attributes.height >= stretched;
                        }))
      << attributes.width << " x " << attributes.height;
  ExpectClosesCleanly(*viewer);
}

}  // namespace
