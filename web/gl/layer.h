#pragma once

// The web build's GL 1.1 over WebGL: what its parts share. The GL entry
// points live in matrices.cpp, vertices.cpp and state.cpp, which hold GL's
// state; webgl.cpp alone talks to WebGL, with one shader program that does
// GL 1.1's per-vertex lighting. This header speaks plain C++ types, so that
// GL 1.1's header and WebGL's need not meet in one file.

#include <cstddef>

namespace gl_layer {

struct Vertex {
  float position[3];  // object coordinates
  float normal[3];
  float colour[4];  // RGBA, 0 to 1
};

// What the viewer's band and GLUT's spheres are drawn with.
enum class Primitive { kTriangles, kStrip };

// The reflectances that light the scene: GL's initial light 0 has no
// ambient light and the scene's material no specular reflectance or
// emission, so those are left out.
enum Reflectance { kAmbient, kDiffuse, kReflectances };

// What a draw needs of GL's state beside its vertices.
struct Shading {
  bool lighting = false;
  bool light0 = false;
  bool normalize = false;
  bool tracked[kReflectances] = {};  // taken from each vertex's colour
  float material[kReflectances][4] = {{0.2f, 0.2f, 0.2f, 1}, {0.8f, 0.8f, 0.8f, 1}};
};

// matrices.cpp: a * b, 4 x 4 and column-major, in single precision.
void Multiply(const float* a, const float* b, float* product);
// The current model-view and projection matrices, column-major.
const float* Modelview();
const float* Projection();
// Changes whenever either matrix changes.
unsigned MatrixGeneration();

// state.cpp
const Shading& CurrentShading();
// For colour material: the current colour has become `colour`.
void ColourChanged(const float colour[4]);

// vertices.cpp
const float* CurrentColour();

// webgl.cpp: one primitive's vertices, drawn with the matrices and shading
// current at its beginning, then or with the next primitives (FinishDrawing);
// nothing while the context is lost.
void BeginPrimitive(Primitive primitive);
void AddVertex(const Vertex& vertex);
void EndPrimitive();
void SetDepthTest(bool enabled);
void SetViewport(int x, int y, int width, int height);
void Viewport(int viewport[4]);  // as last set: x, y, width, height
void Clear(bool colour, bool depth, bool stencil);
// GL_MAX_VIEWPORT_DIMS, asked of the context once.
void MaxViewportDims(int dims[2]);

// For a call or an argument this layer does not implement: says so on
// stderr, once for each, so that the page shows the fault rather than a
// wrong picture.
void Unsupported(const char* call, unsigned value);

}  // namespace gl_layer
