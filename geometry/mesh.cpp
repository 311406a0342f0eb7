/*
 * Turns face corners into smooth vertex normals in two passes: one cross product per face, then a
 * sum into the shared vertices, which needs the first pass done.
 */
#include "mesh.h"

Mesh g_band;

namespace {

Vec3 Minus(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

void AddTo(Vec3& sum, const Vec3& term) {
  sum.x += term.x;
  sum.y += term.y;
  sum.z += term.z;
}

}  // namespace

Vec3 TriangleNormal(const Vec3& p0, const Vec3& p1, const Vec3& p2) {
  const Vec3 a = Minus(p1, p0);
  const Vec3 b = Minus(p2, p0);
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

void Mesh::ComputeFaceNormals() {
  for (Face& face : faces) {
    face.normal = TriangleNormal(face.v[0]->pos, face.v[1]->pos, face.v[2]->pos);
  }
}

void Mesh::AccumulateVertexNormals() {
  for (const Face& face : faces) {
    for (Vertex* vertex : face.v) {
      // Unnormalised, so a face of twice the area pulls the sum twice as hard.
      AddTo(vertex->normal, face.normal);
    }
  }
}
