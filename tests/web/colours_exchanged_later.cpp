// For a page whose vertices change from one frame to another, as the
// scene's do not: every colour is given with its red and blue exchanged
// through the scene's second cycle, and as asked before and after it
// (linked with -Wl,--wrap=glColor3f). The same pose then reaches the GL
// layer with other vertex colours, which it must send to WebGL anew.

#include <GL/freeglut.h>

#include "viewer.h"

extern "C" {
void __real_glColor3f(GLfloat red, GLfloat green, GLfloat blue);

void __wrap_glColor3f(GLfloat red, GLfloat green, GLfloat blue) {
  const unsigned cycle = static_cast<unsigned>(glutGet(GLUT_ELAPSED_TIME)) / kCycleMs;
  if (cycle == 1) {
    __real_glColor3f(blue, green, red);
  } else {
    __real_glColor3f(red, green, blue);
  }
}
}
