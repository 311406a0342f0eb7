// GLUT's solid sphere on the web: freeglut's own, which fg_geometry.c is
// compiled to call freeglutSolidSphere, recorded the first time a sphere of
// its size is drawn and replayed after, as a display list would be. Its
// vertices and normals are the same on every call; freeglut would work out
// every one of them again, sines and cosines included, in every frame.

#include <GL/freeglut.h>

#include <vector>

#include "layer.h"
#include "recording.h"

extern "C" void freeglutSolidSphere(double radius, GLint slices, GLint stacks);

namespace {

struct Sphere {
  double radius;
  GLint slices, stacks;
  gl_layer::Recording recording;
};

std::vector<Sphere> spheres;

const gl_layer::Recording& RecordingOf(double radius, GLint slices, GLint stacks) {
  for (const Sphere& sphere : spheres) {
    if (sphere.radius == radius && sphere.slices == slices && sphere.stacks == stacks) {
      return sphere.recording;
    }
  }
  spheres.push_back({radius, slices, stacks, {}});
  gl_layer::Record(&spheres.back().recording);
  freeglutSolidSphere(radius, slices, stacks);
  gl_layer::Record(nullptr);
  return spheres.back().recording;
}

}  // namespace

extern "C" void glutSolidSphere(double radius, GLint slices, GLint stacks) {
  gl_layer::Replay(RecordingOf(radius, slices, stacks));
}
