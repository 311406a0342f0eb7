// How the viewer takes -geometry off its command line before GLUT sees it.
// Which values are accepted is tested on the real executable (e2e_test).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "window_geometry.h"

namespace {

// A writable argv, as main receives it, null-terminated.
class CommandLine {
 public:
  // The pointers in argv_ lead into the strings of words_, so words_ must not grow or change once
  // they are taken. argc_ leaves out the closing null, as main's does.
  explicit CommandLine(std::vector<std::string> words) : words_(std::move(words)) {
    for (std::string& word : words_) argv_.push_back(word.data());
    argv_.push_back(nullptr);
    argc_ = static_cast<int>(words_.size());
  }

  // Works on argc_ and argv_ themselves, so what the option's removal leaves behind can be read
  // with Left() afterwards.
  std::optional<WindowGeometry> Take(std::string& error) {
    return TakeGeometryOption(argc_, argv_.data(), error);
  }

  // Also checks that the null has moved down to the shortened end, since code reading argv may
  // stop there instead of at argc.
  std::vector<std::string> Left() const {
    EXPECT_EQ(argv_[argc_], nullptr);
    return std::vector<std::string>(argv_.begin(), argv_.begin() + argc_);
  }

 private:
  std::vector<std::string> words_;
  std::vector<char*> argv_;
  int argc_ = 0;
};

// In "640x200-20+10" the minus measures 20 from the right edge and the plus 10 from the top, so x
// stays positive and fromRight carries the direction.
TEST(TakeGeometryOptionTest, LeavesGlutsOtherOptionsInOrder) {
  CommandLine line({"vireloop", "-display", ":1", "-geometry", "640x200-20+10", "-iconic", "x"});
  std::string error;
  const std::optional<WindowGeometry> geometry = line.Take(error);
  ASSERT_TRUE(geometry) << error;
  EXPECT_EQ(line.Left(), (std::vector<std::string>{"vireloop", "-display", ":1", "-iconic", "x"}));
  EXPECT_TRUE(geometry->hasSize);
  EXPECT_EQ(geometry->width, 640);
  EXPECT_EQ(geometry->height, 200);
  EXPECT_TRUE(geometry->hasPosition);
  EXPECT_TRUE(geometry->fromRight);
  EXPECT_FALSE(geometry->fromBottom);
  EXPECT_EQ(geometry->x, 20);
  EXPECT_EQ(geometry->y, 10);
}

// The later value replaces the earlier one whole: the size 100x100 does not survive beside +5+6.
// Both pairs of words leave the command line.
TEST(TakeGeometryOptionTest, TheLastValueCounts) {
  CommandLine line({"vireloop", "-geometry", "100x100", "-sync", "-geometry", "+5+6"});
  std::string error;
  const std::optional<WindowGeometry> geometry = line.Take(error);
  ASSERT_TRUE(geometry) << error;
  EXPECT_EQ(line.Left(), (std::vector<std::string>{"vireloop", "-sync"}));
  EXPECT_FALSE(geometry->hasSize);
  EXPECT_EQ(geometry->x, 5);
  EXPECT_EQ(geometry->y, 6);
}

// An absent option is a success with both flags false, distinct from the empty optional that
// reports a bad value.
TEST(TakeGeometryOptionTest, WithoutTheOptionAsksForNothing) {
  CommandLine line({"vireloop", "-display", ":1"});
  std::string error;
  const std::optional<WindowGeometry> geometry = line.Take(error);
  ASSERT_TRUE(geometry);
  EXPECT_FALSE(geometry->hasSize);
  EXPECT_FALSE(geometry->hasPosition);
  EXPECT_EQ(line.Left().size(), 3u);
}

// The valid 300x300 that follows does not rescue "10x", and the error must quote the offending
// value.
TEST(TakeGeometryOptionTest, ABadValueAnywhereIsRefused) {
  CommandLine line({"vireloop", "-geometry", "10x", "-geometry", "300x300"});
  std::string error;
  EXPECT_FALSE(line.Take(error));
  EXPECT_NE(error.find("\"10x\""), std::string::npos) << error;
}

struct PlaceCase {
  const char* value;
  int x, y;  // on a 640 x 480 screen, for a 300 x 200 window
};

// googletest finds this by name and shows the value in place of the struct's raw bytes.
void PrintTo(const PlaceCase& c, std::ostream* os) { *os << c.value; }

class PlaceWindowTest : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(PlaceWindowTest, MeasuresFarEdgeOffsetsToTheWindowsFarEdge) {
  const PlaceCase& c = GetParam();
  CommandLine line({"vireloop", "-geometry", c.value});
  std::string error;
  const std::optional<WindowGeometry> geometry = line.Take(error);
  ASSERT_TRUE(geometry) << error;
  const WindowPosition corner = PlaceWindow(*geometry, 300, 200, 640, 480);
  EXPECT_EQ(corner.x, c.x);
  EXPECT_EQ(corner.y, c.y);
}

// For -20-30 the corner is 640 - 300 - 20 = 320 and 480 - 200 - 30 = 250. For -400 it would be 640
// - 300 - 400 = -60, which becomes 0.
INSTANTIATE_TEST_SUITE_P(
    Offsets, PlaceWindowTest,
    ::testing::Values(PlaceCase{"+0+0", 0, 0}, PlaceCase{"+20+30", 20, 30},
                      PlaceCase{"-0-0", 340, 280}, PlaceCase{"-20-30", 320, 250},
                      // GLUT takes no negative position, so the corner stays on the screen.
                      PlaceCase{"+-5+-7", 0, 0}, PlaceCase{"-400+0", 0, 0}));

}  // namespace
