// For the page built without its colour-material mend: glColorMaterial as
// Emscripten's emulation has it, taken and ignored.

#include <GL/gl.h>

extern "C" void glColorMaterial(GLenum, GLenum) {}
