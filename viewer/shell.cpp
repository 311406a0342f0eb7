#include <GL/freeglut.h>

#include "viewer.h"

float g_aspect = 1.0f;

void InitGL() {
  // With colour material, each glColor sets ambient and diffuse reflectance.
  glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
  glEnable(GL_COLOR_MATERIAL);
  glEnable(GL_LIGHTING);
  glEnable(GL_LIGHT0);
  // The band's normals are unnormalised sums and the red body is scaled.
  glEnable(GL_NORMALIZE);
  glEnable(GL_DEPTH_TEST);
}

void Reshape(int width, int height) {
  glViewport(0, 0, width, height);
  // A minimised window may report a height of 0; the aspect must stay finite.
  const int safeHeight = height > 0 ? height : 1;
  g_aspect = static_cast<float>(static_cast<double>(width) / static_cast<double>(safeHeight));
}

void Idle() { glutPostRedisplay(); }

void WindowStatus(int state) {
  // GLUT reports a window that another client destroyed only as hidden, and
  // then draws no more while the idle callback spins. Asking the server where
  // the window is costs one round trip on the rare change to hidden: for a
  // minimised window it answers, for a destroyed one Xlib reports BadWindow
  // and ends the process as for any other X error.
  if (state == GLUT_HIDDEN) glutGet(GLUT_WINDOW_X);
}
