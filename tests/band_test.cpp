/*
 * Checks the built band against geometry worked out without GL's matrices. The suite builds g_band
 * once in a test window, and the tests then only read it and the matrix state left behind.
 * ClosedForm gives the expected positions, and LocalDirection turns a section's outward directions
 * into band coordinates for the sign checks on normals. Vertex indices are 4 * section + corner
 * throughout, so the tests depend on the order in which BuildBand appends.
 */
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>

#include "band.h"
#include "gl_window.h"
#include "test_math.h"

namespace {

// The (x, z) pairs of the cross-section, in the order BuildBand appends the corners; another order
// would compare the wrong vertices.
constexpr double kCorners[4][2] = {{-0.8, 0.05}, {0.8, 0.05}, {0.8, -0.05}, {-0.8, -0.05}};

// Where the section at travel angle alpha puts the corner (x, 0, z), by the
// closed form of rotate alpha about z, out 3 along x, twist alpha/2 about y.
Vec3 ClosedForm(double alphaDeg, double x, double z) {
  const double alpha = alphaDeg * kPi / 180, beta = alpha / 2;
  const double r = 3 + x * std::cos(beta) + z * std::sin(beta);
  return {r * std::cos(alpha), r * std::sin(alpha), -x * std::sin(beta) + z * std::cos(beta)};
}

// The section's local direction (x, 0, z) in band coordinates.
Vec3 LocalDirection(double alphaDeg, double x, double z) {
  // Subtracting the section's centre cancels the offset out to the ring and leaves only the
  // rotation.
  const Vec3 end = ClosedForm(alphaDeg, x, z), start = ClosedForm(alphaDeg, 0, 0);
  return {end.x - start.x, end.y - start.y, end.z - start.z};
}

double Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

int IndexOf(const Vertex* vertex) { return static_cast<int>(vertex - g_band.vertices.data()); }

class BandTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    UseTestWindow(64, 64);
    // BuildBand needs an empty g_band, which outlives the suite, so a repeated run in the same
    // process keeps the band it has.
    if (g_band.vertices.empty()) BuildBand();
  }
};

TEST_F(BandTest, HasTheFixedCounts) {
  EXPECT_EQ(g_band.vertices.size(), 156u);
  EXPECT_EQ(g_band.faces.size(), 288u);
}

TEST_F(BandTest, EveryPositionIsTheSectionTransformOfItsCorner) {
  ASSERT_EQ(g_band.vertices.size(), 156u);
  for (int i = 0; i < kBandSections; ++i) {
    for (int c = 0; c < 4; ++c) {
      SCOPED_TRACE(::testing::Message() << "section " << i << " corner " << c);
      ExpectNear(g_band.vertices[4 * i + c].pos,
                 ClosedForm(i * 10.0, kCorners[c][0], kCorners[c][1]), 1e-6);
    }
  }
}

struct KnownVertex {
  int index;
  Vec3 pos;
};

TEST_F(BandTest, FlatAtTheStartAndOnEdgeHalfwayRound) {
  // Vertices 72 to 75 belong to section 18, at 180 degrees of travel and 90 of twist. For corner
  // 0, r = 3 + 0.05 = 3.05, so x is -3.05, and z is 0.8: the broad side now stands upright.
  const KnownVertex known[] = {
      {0, {2.2, 0, 0.05}},   {1, {3.8, 0, 0.05}},    {2, {3.8, 0, -0.05}},   {3, {2.2, 0, -0.05}},
      {72, {-3.05, 0, 0.8}}, {73, {-3.05, 0, -0.8}}, {74, {-2.95, 0, -0.8}}, {75, {-2.95, 0, 0.8}},
  };
  for (const KnownVertex& k : known) {
    SCOPED_TRACE(::testing::Message() << "vertex " << k.index);
    ExpectNear(g_band.vertices[k.index].pos, k.pos, 1e-6);
  }
}

TEST_F(BandTest, SeamVerticesAgreeInPositionAndNormal) {
  for (int c = 0; c < 4; ++c) {
    SCOPED_TRACE(::testing::Message() << "corner " << c);
    // Section 37 lies at 370 degrees, over section 1 at 10, but its twist is 185 degrees against
    // 5. That half turn puts corner c where corner c + 2 was: for c = 3, vertex 149 meets vertex
    // 7.
    const Vertex& late = g_band.vertices[4 * 37 + (c + 2) % 4];
    const Vertex& early = g_band.vertices[4 + c];
    ExpectNear(late.pos, early.pos, 1e-6);
    ExpectNear(late.normal, early.normal, 1e-6);
  }
}

TEST_F(BandTest, FacesRunFromRingOneToRingThirtySixInsideTheVertexSequence) {
  ASSERT_EQ(g_band.faces.size(), 288u);
  const Face& first = g_band.faces.front();
  const Face& last = g_band.faces.back();
  EXPECT_EQ(IndexOf(first.v[0]), 4);
  EXPECT_EQ(IndexOf(first.v[1]), 5);
  EXPECT_EQ(IndexOf(first.v[2]), 9);
  // The last face is the second triangle of side 3 in ring 36: lower is 144 and upper 148, so its
  // corners are 144 + 3, 148 + 0 and 148 + 3.
  EXPECT_EQ(IndexOf(last.v[0]), 147);
  EXPECT_EQ(IndexOf(last.v[1]), 148);
  EXPECT_EQ(IndexOf(last.v[2]), 151);
  for (const Face& face : g_band.faces) {
    for (const Vertex* vertex : face.v) {
      EXPECT_GE(IndexOf(vertex), 4);  // also proves it points into g_band.vertices
      EXPECT_LE(IndexOf(vertex), 151);
    }
  }
}

TEST_F(BandTest, EveryFaceNormalPointsOutOfItsSide) {
  // Outward direction of sides 0 to 3 in section coordinates.
  const double outward[4][2] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};
  for (int f = 0; f < 288; ++f) {
    // Eight faces a ring, two a side, and ring 0 is gone: face 287 gives ring 1 + 35 = 36 and side
    // 7 / 2 = 3.
    const int ring = 1 + f / 8, side = (f % 8) / 2;
    // Taken midway between the ring's two sections, at 15 degrees for ring 1, because the side
    // twists from one to the next.
    const Vec3 out = LocalDirection((ring + 0.5) * 10, outward[side][0], outward[side][1]);
    const Face& face = g_band.faces[f];
    EXPECT_GT(Dot(face.normal, out), 0) << "face " << f;
    ExpectNear(face.normal, TriangleNormal(face.v[0]->pos, face.v[1]->pos, face.v[2]->pos), 1e-12);
  }
}

TEST_F(BandTest, UsedVerticesHaveNormalsBetweenTheirTwoSides) {
  // Corner c lies between sides c - 1 and c, so its normal leans out of both.
  const double outward[4][2] = {{-1, 1}, {1, 1}, {1, -1}, {-1, -1}};
  // Sections 0 and 38 are left out: no remaining face uses them, and their normals were summed
  // from one ring only.
  for (int i = 1; i <= 37; ++i) {
    for (int c = 0; c < 4; ++c) {
      const Vec3 out = LocalDirection(i * 10.0, outward[c][0], outward[c][1]);
      EXPECT_GT(Dot(g_band.vertices[4 * i + c].normal, out), 0) << "vertex " << 4 * i + c;
    }
  }
}

TEST_F(BandTest, LeavesTheBoxProjectionAndAnIdentityModelView) {
  GLint mode = 0;
  glGetIntegerv(GL_MATRIX_MODE, &mode);
  EXPECT_EQ(mode, GL_MODELVIEW);
  GLdouble modelview[16], projection[16];
  glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
  glGetDoublev(GL_PROJECTION_MATRIX, projection);
  for (int i = 0; i < 16; ++i) {
    // Entries 0, 5, 10 and 15 are the diagonal of a 4 x 4 matrix; 10 is the z scale.
    const bool diagonal = i % 5 == 0;
    EXPECT_EQ(modelview[i], diagonal ? 1 : 0) << "model-view " << i;
    // glOrtho(-1, 1, -1, 1, -1, 1) only flips z.
    EXPECT_EQ(projection[i], diagonal ? (i == 10 ? -1 : 1) : 0) << "projection " << i;
  }
}

}  // namespace
