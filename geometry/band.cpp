#include "band.h"

#include <GL/gl.h>
#include <GL/glu.h>

namespace {

constexpr int kCorners = 4;
constexpr int kDroppedFaces = 2 * kCorners;  // one ring at each end

// The cross-section in its own coordinates: sides 0 (corners 0-1) and 2
// (corners 2-3) are the broad faces, sides 1 and 3 the narrow edges.
constexpr Vec3 kSection[kCorners] = {{-kBandHalfWidth, 0, kBandHalfThickness},
                                     {kBandHalfWidth, 0, kBandHalfThickness},
                                     {kBandHalfWidth, 0, -kBandHalfThickness},
                                     {-kBandHalfWidth, 0, -kBandHalfThickness}};

// With this viewport and an orthographic box of [-1, 1]^3, window x and y are
// the eye-space x and y, and window z is (1 - z_eye) / 2.
constexpr GLint kIdentityViewport[4] = {-1, -1, 2, 2};

void LoadOrthographicBox(GLdouble projection[16]) {
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(-1, 1, -1, 1, -1, 1);
  glGetDoublev(GL_PROJECTION_MATRIX, projection);
}

void AppendSection(int section, const GLdouble projection[16]) {
  const float travel = static_cast<float>(section * static_cast<double>(kSectionStepDeg));
  glPushMatrix();
  ApplySectionTransform(travel);
  GLdouble modelview[16];
  glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
  for (const Vec3& corner : kSection) {
    GLdouble wx = 0, wy = 0, wz = 0;
    gluProject(corner.x, corner.y, corner.z, modelview, projection, kIdentityViewport, &wx, &wy,
               &wz);
    g_band.vertices.push_back({{wx, wy, (wz - 0.5) * -2}, {0, 0, 0}});
  }
  glPopMatrix();
}

Face MakeFace(int a, int b, int c) {
  Vertex* v = g_band.vertices.data();
  return {{v + a, v + b, v + c}, {0, 0, 0}};
}

// Joins each section to the next with two triangles per side, counter-clockwise
// seen from outside the band.
void AppendRings() {
  for (int ring = 0; ring + 1 < kBandSections; ++ring) {
    const int lower = kCorners * ring;
    const int upper = lower + kCorners;
    for (int k = 0; k < kCorners; ++k) {
      const int next = (k + 1) % kCorners;
      g_band.faces.push_back(MakeFace(lower + k, lower + next, upper + next));
      g_band.faces.push_back(MakeFace(lower + k, upper + next, upper + k));
    }
  }
}

}  // namespace

void ApplySectionTransform(float travelDeg) {
  glRotatef(travelDeg, 0, 0, 1);
  glTranslatef(kRingRadius, 0, 0);
  glRotatef(travelDeg * 0.5f, 0, 1, 0);
}

void BuildBand() {
  GLdouble projection[16];
  LoadOrthographicBox(projection);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();

  g_band.vertices.reserve(kBandVertices);
  g_band.faces.reserve(kBandFaces + 2 * kDroppedFaces);
  for (int section = 0; section < kBandSections; ++section) {
    AppendSection(section, projection);
  }
  AppendRings();

  // The end rings repeat rings 36 and 1. They are removed only after the
  // normals are summed, so the seam's duplicated vertices get the same normals
  // on both sides and the shading shows no crease there.
  g_band.ComputeFaceNormals();
  g_band.AccumulateVertexNormals();
  auto& faces = g_band.faces;
  faces.erase(faces.begin(), faces.begin() + kDroppedFaces);
  faces.erase(faces.end() - kDroppedFaces, faces.end());
}
