// vireloop-empty-loop: the floor of the pipeline the viewer runs on. The same
// display mode, window and idle-driven redraw as the viewer, but each frame
// only clears and swaps.

#include <GL/freeglut.h>

namespace {

void Display() {
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glFlush();
  glutSwapBuffers();
}

void Idle() { glutPostRedisplay(); }

}  // namespace

int main(int argc, char** argv) {
  glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
  glutInit(&argc, argv);
  glutIdleFunc(Idle);
  glutCreateWindow("Vireloop empty loop");
  glutDisplayFunc(Display);
  glutMainLoop();
  return 0;
}
