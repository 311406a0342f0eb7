// What the viewer asks of GL 1.1 that Emscripten's emulation of it on WebGL
// lacks or gets wrong, done with the emulation's own calls.

#include <GL/gl.h>

#include <cstdio>

extern "C" {

// Only the matrices are asked for in double precision. The emulation keeps
// them in single precision, as Mesa does, so widening loses nothing.
void glGetDoublev(GLenum name, GLdouble* values) {
  constexpr int kMatrixValues = 16;
  if (name != GL_MODELVIEW_MATRIX && name != GL_PROJECTION_MATRIX && name != GL_TEXTURE_MATRIX) {
    std::fprintf(stderr, "glGetDoublev: only the matrices are kept, not 0x%x\n", name);
    return;
  }
  GLfloat matrix[kMatrixValues];
  glGetFloatv(name, matrix);
  for (int i = 0; i < kMatrixValues; ++i) values[i] = matrix[i];
}

}  // extern "C"
