// Vireloop: a thick twisted band with a blue-and-red marker riding on it,
// lit, smooth-shaded and tilting as it goes. Takes GLUT's standard options
// (-display, -geometry, ...) and no others; runs until its window is closed.

#include <GL/freeglut.h>

#include "viewer.h"

int main(int argc, char** argv) {
  glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
  glutInit(&argc, argv);
  glutIdleFunc(Idle);
  glutCreateWindow("Vireloop");
  glutDisplayFunc(Display);
  glutReshapeFunc(Reshape);
  glutWindowStatusFunc(WindowStatus);
  InitGL();
  glutMainLoop();
  return 0;
}
