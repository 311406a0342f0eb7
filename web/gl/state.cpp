// GL 1.1's switches, colour material, the viewport, the frame's clear and
// flush, and the queries the viewer makes.

#include <GL/gl.h>

#include <algorithm>
#include <cstdio>
#include <set>

#include "context.h"
#include "layer.h"

namespace {

gl_layer::Shading shading;
bool colourMaterial = false;
// GL's initial colour material: front and back, ambient and diffuse.
GLenum materialParameter = GL_AMBIENT_AND_DIFFUSE;

// The reflectances that the current colour sets while colour material is on.
void SetTracked() {
  const GLenum p = materialParameter;
  shading.tracked[gl_layer::kAmbient] =
      colourMaterial && (p == GL_AMBIENT_AND_DIFFUSE || p == GL_AMBIENT);
  shading.tracked[gl_layer::kDiffuse] =
      colourMaterial && (p == GL_AMBIENT_AND_DIFFUSE || p == GL_DIFFUSE);
}

// The switch that glEnable and glDisable set for `capability`, or none where
// the layer keeps none. Of the lights it keeps GL's light 0 alone, as GL
// starts it, shining from the eye along the view.
bool* Switch(GLenum capability) {
  switch (capability) {
    case GL_LIGHTING:
      return &shading.lighting;
    case GL_LIGHT0:
      return &shading.light0;
    case GL_NORMALIZE:
      return &shading.normalize;
    case GL_COLOR_MATERIAL:
      return &colourMaterial;
  }
  return nullptr;
}

// The depth test is WebGL's own, which the layer keeps for a lost context.
void Set(const char* call, GLenum capability, bool on) {
  if (capability == GL_DEPTH_TEST) {
    gl_layer::SetDepthTest(on);
    return;
  }
  bool* value = Switch(capability);
  if (!value) {
    gl_layer::Unsupported(call, capability);
    return;
  }
  *value = on;
  if (capability == GL_COLOR_MATERIAL) {
    SetTracked();
    // Enabled, the material takes the current colour at once.
    if (on) gl_layer::ColourChanged(gl_layer::CurrentColour());
  }
}

}  // namespace

namespace gl_layer {

const Shading& CurrentShading() { return shading; }

void ColourChanged(const float colour[4]) {
  for (int r = 0; r < kReflectances; ++r) {
    if (shading.tracked[r]) std::copy(colour, colour + 4, shading.material[r]);
  }
}

}  // namespace gl_layer

extern "C" {

void glEnable(GLenum capability) { Set("glEnable", capability, true); }
void glDisable(GLenum capability) { Set("glDisable", capability, false); }

// Only the front material is lit, as GL lights without two-sided lighting.
void glColorMaterial(GLenum face, GLenum parameter) {
  if (face != GL_FRONT_AND_BACK && face != GL_FRONT) {
    gl_layer::Unsupported("glColorMaterial", face);
    return;
  }
  if (parameter != GL_AMBIENT_AND_DIFFUSE && parameter != GL_AMBIENT && parameter != GL_DIFFUSE) {
    gl_layer::Unsupported("glColorMaterial", parameter);
    return;
  }
  materialParameter = parameter;
  SetTracked();
  if (colourMaterial) gl_layer::ColourChanged(gl_layer::CurrentColour());
}

void glViewport(GLint x, GLint y, GLsizei width, GLsizei height) {
  gl_layer::SetViewport(x, y, width, height);
}

void glClear(GLbitfield mask) {
  gl_layer::Clear(mask & GL_COLOR_BUFFER_BIT, mask & GL_DEPTH_BUFFER_BIT,
                  mask & GL_STENCIL_BUFFER_BIT);
}

// Draws what the layer gathered, and makes no WebGL flush: WebGL flushes a
// frame itself when the browser shows it, and a flush of the page's own
// would cost one more round to the GPU process in every frame.
void glFlush() { gl_layer::FinishDrawing(); }

void glGetIntegerv(GLenum name, GLint* values) {
  if (name == GL_VIEWPORT) {
    gl_layer::Viewport(values);
  } else if (name == GL_MAX_VIEWPORT_DIMS) {
    gl_layer::MaxViewportDims(values);
  } else {
    gl_layer::Unsupported("glGetIntegerv", name);
  }
}

const GLubyte* glGetString(GLenum name) {
  static const char kVersion[] = "1.1 Vireloop's GL over WebGL";
  if (name == GL_VERSION) return reinterpret_cast<const GLubyte*>(kVersion);
  gl_layer::Unsupported("glGetString", name);
  return nullptr;
}

}  // extern "C"

namespace gl_layer {

void Unsupported(const char* call, unsigned value) {
  static std::set<std::pair<const char*, unsigned>> told;
  if (!told.insert({call, value}).second) return;
  std::fprintf(stderr, "vireloop: the web build's GL does not implement %s(0x%04x)\n", call, value);
}

}  // namespace gl_layer
