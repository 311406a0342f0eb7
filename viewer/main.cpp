// Vireloop: a thick twisted band with a blue-and-red marker riding on it,
// lit, smooth-shaded and tilting as it goes. Takes GLUT's standard options
// (-display, -geometry, ...) and no others; runs until its window is closed.

#include <GL/freeglut.h>

#include <cstdio>
#include <optional>
#include <string>

#include "platform.h"
#include "viewer.h"
#include "window_geometry.h"

namespace {

constexpr int kUsageStatus = 2;
constexpr int kFailureStatus = 1;
constexpr char kBrokenContext[] =
    "vireloop: the display's OpenGL context does not work (no version, or a viewport limit of 0)";

}  // namespace

int main(int argc, char** argv) {
  PrepareProcess();
  std::string error;
  const std::optional<WindowGeometry> geometry = TakeGeometryOption(argc, argv, error);
  if (!geometry) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return kUsageStatus;
  }
  glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
  glutInit(&argc, argv);
  RequestWindow(*geometry);
  glutIdleFunc(Idle);
  const int topLevel = glutCreateWindow("Vireloop");
  glutDisplayFunc(DisplayTopLevel);
  glutReshapeFunc(ReshapeTopLevel);
  glutWindowStatusFunc(WindowStatus);
  CreateSceneWindow(topLevel);
  glutDisplayFunc(Display);
  glutReshapeFunc(Reshape);
  InitGL();
  // A limit of 0 would hold the scene at 1 x 1 pixel, whatever the window's size.
  if (!ContextWorks()) {
    std::fprintf(stderr, "%s; %s\n", kBrokenContext, BrokenContextAdvice());
    return kFailureStatus;
  }
  GrowToRequestedSize(*geometry);
  glutMainLoop();
  return 0;
}
