/*
 * Checks the mesh's normal computation in two layers. A table of point triples drives
 * TriangleNormal on its own, then a small hand-built mesh runs ComputeFaceNormals followed by
 * AccumulateVertexNormals. That order matters, because the second step sums the normals the first
 * one stored in the faces.
 */
#include <gtest/gtest.h>

#include "mesh.h"
#include "test_math.h"

namespace {

struct NormalCase {
  const char* name;
  Vec3 p0, p1, p2;
  Vec3 expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// NormalCase.
void PrintTo(const NormalCase& c, std::ostream* os) { *os << c.name; }

class TriangleNormalTest : public ::testing::TestWithParam<NormalCase> {};

TEST_P(TriangleNormalTest, IsTheUnnormalisedRightHandedCrossProduct) {
  const NormalCase& c = GetParam();
  ExpectNear(TriangleNormal(c.p0, c.p1, c.p2), c.expected);
}

// The case names become test name suffixes, so they must be unique and hold only letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, TriangleNormalTest,
    ::testing::Values(
        NormalCase{"CounterClockwiseFacesUp", {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        NormalCase{"SwappedWindingFacesDown", {0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, -1}},
        // Length is twice the area: a 2 x 3 right triangle has area 3.
        NormalCase{"LengthIsTwiceTheArea", {1, 1, 1}, {3, 1, 1}, {1, 4, 1}, {0, 0, 6}},
        NormalCase{"OffsetFromOriginInXz", {5, 2, 5}, {5, 2, 6}, {6, 2, 5}, {0, 1, 0}},
        NormalCase{"CoincidentPoints", {2, 3, 4}, {2, 3, 4}, {2, 3, 4}, {0, 0, 0}},
        NormalCase{"CollinearPoints", {0, 0, 0}, {1, 2, 3}, {2, 4, 6}, {0, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// Two triangles sharing the edge 0-1, one folded up, and a vertex no face uses.
class FoldedPairTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const Vec3& p :
         {Vec3{0, 0, 0}, Vec3{1, 0, 0}, Vec3{0, 1, 0}, Vec3{0, 0, 1}, Vec3{9, 9, 9}}) {
      mesh.vertices.push_back({p, {0, 0, 0}});
    }
    // Faces point into the vertex vector, so the address is taken only after the last push_back; a
    // later reallocation would leave them dangling.
    Vertex* v = mesh.vertices.data();
    mesh.faces.push_back({{v + 0, v + 1, v + 2}, {7, 7, 7}});  // stale normal, overwritten
    // Edges from vertex 1 are (-1,0,0) and (-1,0,1), whose cross product is (0,1,0).
    mesh.faces.push_back({{v + 1, v + 0, v + 3}, {0, 0, 0}});
  }
  const Vec3& Normal(int vertex) const { return mesh.vertices[vertex].normal; }

  Mesh mesh;
};

TEST_F(FoldedPairTest, FaceNormalsAreRecomputedInPlace) {
  mesh.ComputeFaceNormals();
  ExpectNear(mesh.faces[0].normal, {0, 0, 1});
  ExpectNear(mesh.faces[1].normal, {0, 1, 0});
}

TEST_F(FoldedPairTest, SharedVerticesSumTheirFacesAndUnusedOnesStayZero) {
  mesh.ComputeFaceNormals();
  mesh.AccumulateVertexNormals();
  ExpectNear(Normal(0), {0, 1, 1});
  ExpectNear(Normal(1), {0, 1, 1});
  ExpectNear(Normal(2), {0, 0, 1});
  ExpectNear(Normal(3), {0, 1, 0});
  ExpectNear(Normal(4), {0, 0, 0});
}

TEST_F(FoldedPairTest, AccumulationAddsToWhatIsThere) {
  mesh.ComputeFaceNormals();
  mesh.AccumulateVertexNormals();
  // Nothing clears the sums between calls, so vertex 0 goes from (0,1,1) to (0,2,2).
  mesh.AccumulateVertexNormals();
  ExpectNear(Normal(0), {0, 2, 2});
  ExpectNear(Normal(3), {0, 2, 0});
}

TEST_F(FoldedPairTest, NoFacesLeaveVertexNormalsAlone) {
  // A nonzero start value would expose a reset that zeros could hide.
  mesh.vertices[2].normal = {1, 2, 3};
  mesh.faces.clear();
  mesh.AccumulateVertexNormals();
  ExpectNear(Normal(2), {1, 2, 3});
  ExpectNear(Normal(0), {0, 0, 0});
}

TEST_F(FoldedPairTest, DegenerateFaceAddsNothing) {
  Vertex* v = mesh.vertices.data();
  // Replaces both faces; one vertex used three times gives zero edges, hence a zero normal.
  mesh.faces = {{{v + 0, v + 0, v + 0}, {0, 0, 0}}};
  mesh.ComputeFaceNormals();
  mesh.AccumulateVertexNormals();
  ExpectNear(Normal(0), {0, 0, 0});
}

}  // namespace
