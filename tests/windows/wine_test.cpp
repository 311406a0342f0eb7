// The Windows build's vireloop.exe under Wine, each test on an X server of
// its own with openbox as the window manager, as a Windows desktop has one;
// and its installer, in the Windows build's Wine prefix.

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>

#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "viewer_process.h"

namespace {

using WineViewerTest = RunningViewerTest;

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
  static int RunUnderWine(const std::vector<std::string>& args, const std::string& display) {
    std::vector<std::string> command{VIRELOOP_UNDER_WINE};
    command.insert(command.end(), args.begin(), args.end());
    Child child(command, EnvironmentWithDisplay(display));
    const int status = child.WaitFor();
    EXPECT_NE(status, -1) << child.Describe();
    return status;
  }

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

}  // namespace
