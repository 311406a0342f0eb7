// A program that makes a GLUT call the web's own GLUT does not implement, but
// Emscripten's GLUT has: its link must fail, naming the call, rather than the
// call reaching Emscripten's.

#include <GL/freeglut.h>

int main() { glutSetCursor(GLUT_CURSOR_NONE); }
