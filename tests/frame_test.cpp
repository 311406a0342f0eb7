#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "allocation_count.h"
#include "gl_window.h"
#include "mesh.h"
#include "test_math.h"
#include "viewer.h"

namespace {

constexpr int kSize = 300;  // GLUT's default window

// --- Angles ------------------------------------------------------------------

struct AngleCase {
  int elapsedMs;
  float a, b;
  double thetaDeg;
};

void PrintTo(const AngleCase& c, std::ostream* os) { *os << c.elapsedMs << " ms"; }

class AnglesTest : public ::testing::TestWithParam<AngleCase> {};

TEST_P(AnglesTest, FollowFromTheElapsedTime) {
  const AngleCase& c = GetParam();
  const FrameAngles angles = AnglesAt(c.elapsedMs);
  EXPECT_EQ(angles.a, c.a);
  EXPECT_EQ(angles.b, c.b);
  EXPECT_NEAR(angles.theta, c.thetaDeg * kPi / 180, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(EdgeTimes, AnglesTest,
                         ::testing::Values(AngleCase{0, 0, 0, -45}, AngleCase{750, 90, 45, 0},
                                           AngleCase{3000, 360, 180, 135},
                                           AngleCase{6000, 720, 360, 315},
                                           // A whole cycle later everything is where it started.
                                           AngleCase{12000, 0, 0, -45},
                                           AngleCase{12750, 90, 45, 0}));

TEST(AnglesWrapTest, IntClockSignFlipContinuesTheCycle) {
  // GLUT's int clock goes from INT_MAX to INT_MIN; as unsigned that is 2^31 - 1
  // to 2^31, which is 11647 to 11648 within the cycle.
  const FrameAngles before = AnglesAt(INT_MAX), after = AnglesAt(INT_MIN);
  EXPECT_EQ(before.a, AnglesAt(11647).a);
  EXPECT_EQ(after.a, AnglesAt(11648).a);
  EXPECT_NEAR(after.a - before.a, 0.12f, 1e-3f);
}

// --- Pictures ----------------------------------------------------------------

class FrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UseTestWindow(kSize, kSize);
    InitGL();
  }

  static Picture Draw(int elapsedMs) {
    DrawFrame(elapsedMs);
    return ReadBack();
  }

  static Pixel At(const Picture& picture, const WindowPoint& point) {
    return picture.At(static_cast<int>(point.x), static_cast<int>(point.y));
  }

  static bool IsMarker(Pixel pixel) { return pixel == Pixel::kBlue || pixel == Pixel::kRed; }

  // The marker's middle in the picture: the centroid of its blue and red pixels.
  static WindowPoint MarkerMiddle(const Picture& picture) {
    double n = 0, sx = 0, sy = 0;
    for (int y = 0; y < picture.height; ++y) {
      for (int x = 0; x < picture.width; ++x) {
        if (IsMarker(picture.At(x, y))) n += 1, sx += x + 0.5, sy += y + 0.5;
      }
    }
    return {sx / n, sy / n};
  }

  // The marker shows round, whole and centred where its centre projects.
  static void ExpectMarkerAt(const Picture& picture, const Vec3& centre, double theta) {
    const WindowPoint expected = ProjectBandPoint(centre, theta, picture.width, picture.height);
    const WindowPoint middle = MarkerMiddle(picture);
    EXPECT_NEAR(middle.x, expected.x, 1.5);
    // The band may hide a sliver of the marker's top or bottom.
    EXPECT_NEAR(middle.y, expected.y, picture.height / 80.0);
    EXPECT_TRUE(IsMarker(At(picture, expected)));
  }
};

TEST_F(FrameTest, AtStartTheMarkerShowsBelowTheNearBand) {
  const double theta = AnglesAt(0).theta;
  const Picture picture = Draw(0);
  ExpectMarkerAt(picture, {3, 0, 0.8}, theta);
  EXPECT_EQ(At(picture, ProjectBandPoint({3, 0, 0.8}, theta, kSize, kSize)), Pixel::kBlue);
  EXPECT_EQ(At(picture, ProjectBandPoint({3, 0, 0}, theta, kSize, kSize)), Pixel::kBand);
  EXPECT_EQ(picture.At(5, 5), Pixel::kBackground);
  EXPECT_GT(picture.Count(Pixel::kBand), 3000);
  EXPECT_GT(picture.Count(Pixel::kRed), 50);  // the belt
  EXPECT_EQ(picture.Count(Pixel::kOther), 0);
}

TEST_F(FrameTest, HalfwayRoundTheMarkerHidesBehindTheFarSide) {
  const double theta = AnglesAt(3000).theta;
  const Picture picture = Draw(3000);
  EXPECT_EQ(At(picture, ProjectBandPoint({-3.8, 0, 0}, theta, kSize, kSize)), Pixel::kBand);
  EXPECT_LT(picture.Count(Pixel::kBlue), 60);
}

TEST_F(FrameTest, AfterOneCircuitTheMarkerRidesTheOtherBroadFace) {
  const double theta = AnglesAt(6000).theta;
  const Picture picture = Draw(6000);
  ExpectMarkerAt(picture, {3, 0, -0.8}, theta);
  EXPECT_FALSE(IsMarker(At(picture, ProjectBandPoint({3, 0, 0.8}, theta, kSize, kSize))));
}

// Slope in degrees, counter-clockwise, of the line fitted through the middle
// of the band's pixels in each column.
double MidlineAngleDeg(const Picture& picture) {
  double n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
  for (int x = 0; x < picture.width; ++x) {
    double count = 0, sum = 0;
    for (int y = 0; y < picture.height; ++y) {
      if (picture.At(x, y) == Pixel::kBand) count += 1, sum += y;
    }
    if (count == 0) continue;
    const double y = sum / count;
    n += 1, sx += x, sy += y, sxx += 1.0 * x * x, sxy += x * y;
  }
  const double slope = (n * sxy - sx * sy) / (n * sxx - sx * sx);
  return std::atan(slope) * 180 / kPi;
}

TEST_F(FrameTest, WobbleAxisAtTheViewerTurnsTheEdgeOnBandByTenDegrees) {
  const double theta = AnglesAt(750).theta;
  const Picture picture = Draw(750);
  // The twisted ends lean the band's outline, so its midline only roughly
  // follows the turn; the centre circle below pins it down.
  const double midline = MidlineAngleDeg(picture);
  EXPECT_GT(midline, 3);
  EXPECT_LT(midline, 12);
  // The ring's centre circle is seen edge-on, as a line turned 10 degrees
  // counter-clockwise, so every point of it lies inside the thin band.
  for (int degrees = 0; degrees < 360; degrees += 15) {
    const double alpha = degrees * kPi / 180;
    const Vec3 onCircle{3 * std::cos(alpha), 3 * std::sin(alpha), 0};
    const Pixel pixel = At(picture, ProjectBandPoint(onCircle, theta, kSize, kSize));
    EXPECT_TRUE(pixel == Pixel::kBand || IsMarker(pixel)) << degrees << " degrees round";
  }
}

// Angle in degrees, in (-90, 90], of the principal axis of a class's pixels.
double PrincipalAngleDeg(const Picture& picture, Pixel pixel) {
  double n = 0, sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0;
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      if (picture.At(x, y) != pixel) continue;
      n += 1, sx += x, sy += y, sxx += 1.0 * x * x, syy += 1.0 * y * y, sxy += 1.0 * x * y;
    }
  }
  const double mx = sx / n, my = sy / n;
  return 0.5 * std::atan2(2 * (sxy / n - mx * my), (sxx / n - mx * mx) - (syy / n - my * my)) *
         180 / kPi;
}

TEST_F(FrameTest, SpinTiltsTheBeltBackwardsAsTheMarkerTravels) {
  // At 250 ms the marker has travelled 15 degrees and spun -45 degrees about
  // the axis across the band, which points nearly at the viewer: the belt,
  // level at the start, now runs from lower right to upper left.
  const Picture picture = Draw(250);
  EXPECT_NEAR(PrincipalAngleDeg(picture, Pixel::kRed), -45, 15);
}

struct Box {
  int left = INT_MAX, bottom = INT_MAX, right = INT_MIN, top = INT_MIN;
  int Width() const { return right - left + 1; }
  int Height() const { return top - bottom + 1; }
};

Box BoundsOf(const Picture& picture, Pixel pixel) {
  Box box;
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      if (picture.At(x, y) != pixel) continue;
      box.left = std::min(box.left, x), box.right = std::max(box.right, x);
      box.bottom = std::min(box.bottom, y), box.top = std::max(box.top, y);
    }
  }
  return box;
}

TEST_F(FrameTest, WideWindowWidensTheViewWithoutStretching) {
  UseTestWindow(400, 400);
  const Box square = BoundsOf(Draw(0), Pixel::kBand);
  UseTestWindow(800, 400);
  const Picture wide = Draw(0);
  const Box band = BoundsOf(wide, Pixel::kBand);
  // Same height, so the same scale: the band keeps its size in pixels.
  EXPECT_NEAR(band.Width(), square.Width(), 2);
  EXPECT_NEAR(band.Height(), square.Height(), 2);
  ExpectMarkerAt(wide, {3, 0, 0.8}, AnglesAt(0).theta);
}

// Rows of `picture` from `bottom`, `rows` of them, as a picture of their own.
Picture Rows(const Picture& picture, int bottom, int rows) {
  Picture part{picture.width, rows, {}};
  const auto row = [&](int y) { return picture.rgb.begin() + 3 * picture.width * y; };
  part.rgb.assign(row(bottom), row(bottom + rows));
  return part;
}

// In how many pixels two pictures of one size differ.
int PixelsDiffering(const Picture& a, const Picture& b) {
  int differing = 0;
  for (std::size_t i = 0; i < a.rgb.size(); i += 3) {
    differing += !std::equal(&a.rgb[i], &a.rgb[i] + 3, &b.rgb[i]);
  }
  return differing;
}

bool TouchesTheSides(const Picture& picture, Pixel pixel) {
  const Box box = BoundsOf(picture, pixel);
  return box.left == 0 || box.right == picture.width - 1;
}

// Taller than wide, the window shows what a square one of its width shows,
// with background above and below. At the sides of the ring the marker
// reaches furthest across: on the face it starts on, its outer edge passes
// the window's sides for a moment, in a square window as in a tall one; on
// the other face it stays whole.
TEST_F(FrameTest, TallWindowShowsTheSquarePictureOfItsWidthWithBackgroundAboveAndBelow) {
  constexpr int kWidth = 300, kHeight = 520, kMargin = (kHeight - kWidth) / 2;
  // The widened projection is the square one but for rounding, which moves a
  // few pixels along the edges: none with llvmpipe on x86-64, 1 or 2 with
  // softpipe, up to 65 with armhf's llvmpipe. A cropped picture differs in
  // tens of thousands.
  constexpr int kRoundingPixels = kWidth * kWidth / 500;
  const struct {
    int elapsedMs;
    bool markerWhole;
  } cases[] = {{1500, false}, {4500, false}, {7500, true}, {10500, true}};
  for (const auto& c : cases) {
    UseTestWindow(kWidth, kWidth);
    const Picture square = Draw(c.elapsedMs);
    UseTestWindow(kWidth, kHeight);
    const Picture tall = Draw(c.elapsedMs);
    SCOPED_TRACE(testing::Message() << c.elapsedMs << " ms");
    EXPECT_LE(PixelsDiffering(Rows(tall, kMargin, kWidth), square), kRoundingPixels);
    EXPECT_EQ(Rows(tall, 0, kMargin).Count(Pixel::kBackground), kWidth * kMargin);
    EXPECT_EQ(Rows(tall, kMargin + kWidth, kMargin).Count(Pixel::kBackground), kWidth * kMargin);
    EXPECT_EQ(TouchesTheSides(tall, Pixel::kBlue) || TouchesTheSides(tall, Pixel::kRed),
              !c.markerWhole);
  }
}

TEST_F(FrameTest, FirstFrameLooksLikeAnyLaterOneAtTheSameTime) {
  g_band.faces.clear();
  g_band.vertices.clear();  // not yet built: the next frame builds it
  const Picture first = Draw(1234);
  ASSERT_EQ(g_band.faces.size(), 288u);
  Draw(4321);
  EXPECT_TRUE(first == Draw(1234));
}

TEST_F(FrameTest, FramesRepeatExactlyEveryCycleForAsLongAsTheClockRuns) {
  for (int t : {0, 750, 3000, 11999}) {
    const Picture reference = Draw(t);
    for (int cycles : {1, 7, 1000, 100000, (INT_MAX - t) / 12000}) {
      EXPECT_TRUE(reference == Draw(t + cycles * 12000)) << t << " ms plus " << cycles << " cycles";
    }
  }
  EXPECT_TRUE(Draw(11648) == Draw(INT_MIN));
}

TEST_F(FrameTest, LaterFramesAllocateNothing) {
  Draw(0);  // builds the band if this process has not yet
  const long before = AllocationCount();
  for (int t = 0; t < 2000; t += 16) DrawFrame(t);
  glFinish();
  EXPECT_EQ(AllocationCount() - before, 0);
}

TEST_F(FrameTest, FramesRaiseNoGLErrorAndLeaveTheMatrixStacksFlat) {
  while (glGetError() != GL_NO_ERROR) {
  }
  // More frames than the model-view stack is deep, so a stray push shows.
  for (int frame = 0; frame < 100; ++frame) {
    DrawFrame(frame * 40);
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "frame " << frame;
  }
  GLint modelviewDepth = 0, projectionDepth = 0;
  glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &modelviewDepth);
  glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &projectionDepth);
  EXPECT_EQ(modelviewDepth, 1);
  EXPECT_EQ(projectionDepth, 1);
}

}  // namespace
