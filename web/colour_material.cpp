// Colour material, which Emscripten's GL emulation ignores: while
// GL_COLOR_MATERIAL is enabled, each glColor3f also sets the reflectance that
// glColorMaterial names, as desktop GL does. The calls are taken over at link
// time (-Wl,--wrap), so the viewer's code stays GL's own.

#include <GL/gl.h>

extern "C" {
void __real_glEnable(GLenum capability);
void __real_glDisable(GLenum capability);
void __real_glColor3f(GLfloat red, GLfloat green, GLfloat blue);
}

namespace {

// GL's initial state.
GLenum materialFace = GL_FRONT_AND_BACK;
GLenum materialParameter = GL_AMBIENT_AND_DIFFUSE;
bool tracking = false;
GLfloat currentColour[4] = {1, 1, 1, 1};

// The emulation's glMaterialfv takes ambient and diffuse one at a time.
void TrackColour() {
  if (materialParameter == GL_AMBIENT_AND_DIFFUSE) {
    glMaterialfv(materialFace, GL_AMBIENT, currentColour);
    glMaterialfv(materialFace, GL_DIFFUSE, currentColour);
  } else {
    glMaterialfv(materialFace, materialParameter, currentColour);
  }
}

}  // namespace

extern "C" {

void glColorMaterial(GLenum face, GLenum parameter) {
  materialFace = face;
  materialParameter = parameter;
  if (tracking) TrackColour();
}

// Enabled, the material takes the current colour at once.
void __wrap_glEnable(GLenum capability) {
  if (capability != GL_COLOR_MATERIAL) {
    __real_glEnable(capability);
    return;
  }
  tracking = true;
  TrackColour();
}

void __wrap_glDisable(GLenum capability) {
  if (capability != GL_COLOR_MATERIAL) {
    __real_glDisable(capability);
    return;
  }
  tracking = false;
}

void __wrap_glColor3f(GLfloat red, GLfloat green, GLfloat blue) {
  __real_glColor3f(red, green, blue);
  currentColour[0] = red;
  currentColour[1] = green;
  currentColour[2] = blue;
  currentColour[3] = 1;
  if (tracking) TrackColour();
}

}  // extern "C"
