#pragma once

// Triangle mesh with smooth, area-weighted vertex normals.

#include <cstddef>
#include <type_traits>
#include <vector>

// Handed to GL as a pointer to three contiguous doubles (glVertex3dv, glNormal3dv).
struct Vec3 {
  double x, y, z;
};
static_assert(std::is_standard_layout_v<Vec3>, "Vec3 must be a plain x, y, z triple");
static_assert(sizeof(Vec3) == 3 * sizeof(double), "Vec3 must hold exactly three doubles");
static_assert(offsetof(Vec3, y) == sizeof(double) && offsetof(Vec3, z) == 2 * sizeof(double),
              "Vec3 must store x, y, z contiguously in that order");

inline const double* Data(const Vec3& v) { return &v.x; }

struct Vertex {
  Vec3 pos;     // scene units
  Vec3 normal;  // not normalised
};

struct Face {
  Vertex* v[3];  // into the owning mesh's vertices, in winding order
  Vec3 normal;   // not normalised
};

// Faces are added only after the last vertex: from then on `vertices` must not
// grow, shrink or reorder, since the faces point into it.
struct Mesh {
  std::vector<Vertex> vertices;
  std::vector<Face> faces;  // declared last so that it is released first

  // Sets every face normal to the TriangleNormal of its corners.
  void ComputeFaceNormals();
  // Adds every face normal to each of its three vertices. Clears nothing, so
  // vertices must start with a zero normal and this runs once.
  void AccumulateVertexNormals();
};

// (p1 - p0) x (p2 - p0): right-handed on p0 -> p1 -> p2, length twice the area.
Vec3 TriangleNormal(const Vec3& p0, const Vec3& p1, const Vec3& p2);

// The band; empty (not yet built) until the first frame.
extern Mesh g_band;
