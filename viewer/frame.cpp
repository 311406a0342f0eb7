#include <GL/freeglut.h>

#include <cmath>

#include "angles.h"
#include "band.h"
#include "mesh.h"
#include "viewer.h"

namespace {

constexpr double kSecondsPerMs = 0.001;
constexpr double kPhaseDegPerSecond = 120;  // the marker travels at half this
constexpr double kWobbleLagDeg = 45;        // the wobble axis trails the marker
constexpr float kWobbleDeg = 10;            // tilt of the whole scene

constexpr double kFieldOfViewDeg = 45;  // vertical, or horizontal where taller than wide
constexpr double kNearPlane = 5;        // the scene stays within 4.6 of the ring's
constexpr double kFarPlane = 15;        // centre, which is 10 from the eye
constexpr double kEyeDistance = 10;

constexpr double kMarkerRadius = 0.75;
// The marker's centre above the band's midline, so that it rests on the face.
constexpr float kMarkerLift = static_cast<float>(kMarkerRadius + kBandHalfThickness);
static_assert(kMarkerLift == 0.8f, "the marker rests 0.8 above the midline");
constexpr float kSpinPerTravel = -3;  // degrees of spin per degree of travel
constexpr int kSphereSlices = 20;
constexpr int kSphereStacks = 10;

// A window taller than wide widens the vertical field of view so that the
// horizontal one stays 45 degrees: it shows what a square window of its width
// shows, with more background above and below, rather than cropping the sides.
double VerticalFieldOfViewDeg(float aspect) {
  if (aspect >= 1) return kFieldOfViewDeg;
  const double halfTan = std::tan(kFieldOfViewDeg / 2 * kRadiansPerDegree);
  return 2 * std::atan(halfTan / aspect) / kRadiansPerDegree;
}

void SetProjection() {
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluPerspective(VerticalFieldOfViewDeg(g_aspect), g_aspect, kNearPlane, kFarPlane);
}

// Looks at the band edge-on from its +x axis, +z down the screen, then tilts
// it about an axis in its own plane.
void SetCamera(double theta) {
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  gluLookAt(0, 0, kEyeDistance, 0, 0, 0, 0, 1, 0);
  glRotatef(-90, 0, 1, 0);
  glRotatef(90, 1, 0, 0);
  glRotatef(kWobbleDeg, static_cast<float>(std::cos(theta)), static_cast<float>(std::sin(theta)),
            0);
}

void DrawBand() {
  glColor3f(1.0f, 0.2f, 0.2f);
  glBegin(GL_TRIANGLES);
  for (const Face& face : g_band.faces) {
    for (const Vertex* vertex : face.v) {
      glNormal3dv(Data(vertex->normal));
      glVertex3dv(Data(vertex->pos));
    }
  }
  glEnd();
}

// A blue sphere resting on the band's broad face, with a flattened red body
// through it that shows as a belt around its equator.
void DrawMarker(float travelDeg) {
  ApplySectionTransform(travelDeg);
  glTranslatef(0, 0, kMarkerLift);
  glRotatef(travelDeg * kSpinPerTravel, 1, 0, 0);

  glColor3f(0, 0, 1);
  glutSolidSphere(kMarkerRadius, kSphereSlices, kSphereStacks);

  glColor3f(1, 0, 0);
  glScalef(1.05f, 1.05f, 0.6f);
  glutSolidSphere(kMarkerRadius, kSphereSlices, kSphereStacks);
}

}  // namespace

FrameAngles AnglesAt(int elapsedMs) {
  const unsigned cycleMs = static_cast<unsigned>(elapsedMs) % kCycleMs;
  const float a = static_cast<float>(cycleMs * kSecondsPerMs * kPhaseDegPerSecond);
  const float b = a * 0.5f;
  const double theta = (a * 0.5 - kWobbleLagDeg) * kRadiansPerDegree;
  return {a, b, theta};
}

void DrawFrame(int elapsedMs) {
  const FrameAngles angles = AnglesAt(elapsedMs);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // The builder leaves both matrices changed, so it runs before they are set.
  if (g_band.vertices.empty()) {
    BuildBand();
  }
  SetProjection();
  SetCamera(angles.theta);
  DrawBand();
  DrawMarker(angles.b);  // on the band's matrix: the marker rides the band
}

void Display() {
  if (!WindowCanShowFrames()) return;  // nothing of the window can be seen
  DrawFrame(glutGet(GLUT_ELAPSED_TIME));
  glFlush();
  glutSwapBuffers();
}
