// For a page whose GL ignores colour material, which the frame check must
// catch: glEnable(GL_COLOR_MATERIAL) is dropped on its way to the layer
// (linked with -Wl,--wrap=glEnable).

#include <GL/gl.h>

extern "C" {
void __real_glEnable(GLenum capability);

void __wrap_glEnable(GLenum capability) {
  if (capability != GL_COLOR_MATERIAL) __real_glEnable(capability);
}
}
