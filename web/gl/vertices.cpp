// How vertices reach the layer: GL 1.1's immediate mode and its client-side
// arrays. Either way each primitive's vertices are gathered in WebAssembly's
// memory, with the normal and colour current at each: those between glBegin
// and glEnd, and those that glDrawArrays and glDrawElements find in the
// arrays or the indices name, in the indices' order. While a recording is
// made, they go into it instead (recording.h).

#include <GL/gl.h>

#include <algorithm>
#include <cstddef>

#include "layer.h"
#include "recording.h"

namespace {

struct ClientArray {
  bool enabled = false;
  GLint size = 3;
  GLenum type = GL_FLOAT;
  GLsizei stride = 0;  // bytes from one element to the next; 0: packed
  const void* data = nullptr;

  const GLfloat* At(std::size_t index) const {
    const std::size_t step = stride ? stride : size * sizeof(GLfloat);
    return reinterpret_cast<const GLfloat*>(static_cast<const unsigned char*>(data) + step * index);
  }
};

ClientArray positions;
ClientArray normals;

GLfloat currentNormal[3] = {0, 0, 1};  // GL's initial normal and colour
GLfloat currentColour[4] = {1, 1, 1, 1};

bool inBegin = false;
gl_layer::Recording* recording = nullptr;

void Begin(gl_layer::Primitive primitive) {
  if (recording) {
    recording->primitives.push_back({primitive, 0});
  } else {
    gl_layer::BeginPrimitive(primitive);
  }
}

void End() {
  if (!recording) gl_layer::EndPrimitive();
}

bool ToPrimitive(GLenum mode, gl_layer::Primitive* primitive) {
  using gl_layer::Primitive;
  constexpr struct {
    GLenum mode;
    Primitive primitive;
  } kModes[] = {{GL_TRIANGLES, Primitive::kTriangles}, {GL_TRIANGLE_STRIP, Primitive::kStrip}};
  for (const auto& known : kModes) {
    if (known.mode == mode) {
      *primitive = known.primitive;
      return true;
    }
  }
  return false;  // points, lines, fans, quadrilaterals and polygons are not implemented
}

ClientArray* ClientArrayFor(GLenum array) {
  switch (array) {
    case GL_VERTEX_ARRAY:
      return &positions;
    case GL_NORMAL_ARRAY:
      return &normals;
  }
  return nullptr;
}

void Add(const GLfloat* position, const GLfloat* normal) {
  if (recording) {
    gl_layer::RecordedVertex vertex;
    std::copy(position, position + 3, vertex.position);
    std::copy(normal, normal + 3, vertex.normal);
    recording->vertices.push_back(vertex);
    ++recording->primitives.back().count;
    return;
  }
  gl_layer::Vertex vertex;
  std::copy(position, position + 3, vertex.position);
  std::copy(normal, normal + 3, vertex.normal);
  std::copy(currentColour, currentColour + 4, vertex.colour);
  gl_layer::AddVertex(vertex);
}

// The arrays' element `index`. Drawn from arrays, a vertex leaves the current
// normal as it is (GL 1.1 leaves it undefined; desktop GL leaves it).
void AddElement(std::size_t index) {
  Add(positions.At(index), normals.enabled ? normals.At(index) : currentNormal);
}

// Only float positions of three and float normals are implemented.
bool ArraysDrawable(const char* call) {
  if (!positions.enabled) return false;  // GL draws nothing without them
  if (positions.type != GL_FLOAT || positions.size != 3) {
    gl_layer::Unsupported(call, positions.type);
    return false;
  }
  if (normals.enabled && normals.type != GL_FLOAT) {
    gl_layer::Unsupported(call, normals.type);
    return false;
  }
  return true;
}

}  // namespace

namespace gl_layer {

const float* CurrentColour() { return currentColour; }

void Record(Recording* into) { recording = into; }

void Replay(const Recording& replayed) {
  const RecordedVertex* vertex = replayed.vertices.data();
  for (const RecordedPrimitive& primitive : replayed.primitives) {
    BeginPrimitive(primitive.primitive);
    for (std::size_t i = 0; i < primitive.count; ++i, ++vertex) {
      Add(vertex->position, vertex->normal);
    }
    EndPrimitive();
  }
}

}  // namespace gl_layer

extern "C" {

void glBegin(GLenum mode) {
  gl_layer::Primitive primitive;
  if (!ToPrimitive(mode, &primitive)) {
    gl_layer::Unsupported("glBegin", mode);
    return;
  }
  inBegin = true;
  Begin(primitive);
}

void glEnd() {
  if (!inBegin) return;
  inBegin = false;
  End();
}

void glNormal3fv(const GLfloat* n) { std::copy(n, n + 3, currentNormal); }

// GL takes double coordinates and normals in single precision.
void glNormal3dv(const GLdouble* n) {
  for (int k = 0; k < 3; ++k) currentNormal[k] = static_cast<GLfloat>(n[k]);
}

void glVertex3fv(const GLfloat* v) {
  if (inBegin) Add(v, currentNormal);
}

void glVertex3dv(const GLdouble* v) {
  const GLfloat position[3] = {static_cast<GLfloat>(v[0]), static_cast<GLfloat>(v[1]),
                               static_cast<GLfloat>(v[2])};
  glVertex3fv(position);
}

void glColor4f(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha) {
  currentColour[0] = red, currentColour[1] = green, currentColour[2] = blue;
  currentColour[3] = alpha;
  gl_layer::ColourChanged(currentColour);
}

void glColor3f(GLfloat red, GLfloat green, GLfloat blue) { glColor4f(red, green, blue, 1); }

void glColor4fv(const GLfloat* c) { glColor4f(c[0], c[1], c[2], c[3]); }

void glEnableClientState(GLenum array) {
  if (ClientArray* clientArray = ClientArrayFor(array)) {
    clientArray->enabled = true;
  } else {
    gl_layer::Unsupported("glEnableClientState", array);
  }
}

void glDisableClientState(GLenum array) {
  if (ClientArray* clientArray = ClientArrayFor(array)) clientArray->enabled = false;
}

void glVertexPointer(GLint size, GLenum type, GLsizei stride, const void* pointer) {
  positions.size = size, positions.type = type, positions.stride = stride;
  positions.data = pointer;
}

void glNormalPointer(GLenum type, GLsizei stride, const void* pointer) {
  normals.type = type, normals.stride = stride, normals.data = pointer;
}

// GLUT's textured shapes ask for it; the layer does not texture.
void glTexCoordPointer(GLint, GLenum type, GLsizei, const void*) {
  gl_layer::Unsupported("glTexCoordPointer", type);
}

void glDrawArrays(GLenum mode, GLint first, GLsizei count) {
  gl_layer::Primitive primitive;
  if (!ToPrimitive(mode, &primitive)) {
    gl_layer::Unsupported("glDrawArrays", mode);
    return;
  }
  if (!ArraysDrawable("glDrawArrays")) return;
  Begin(primitive);
  for (GLsizei i = 0; i < count; ++i) AddElement(static_cast<std::size_t>(first + i));
  End();
}

void glDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices) {
  gl_layer::Primitive primitive;
  if (!ToPrimitive(mode, &primitive)) {
    gl_layer::Unsupported("glDrawElements", mode);
    return;
  }
  if (type != GL_UNSIGNED_SHORT) {
    gl_layer::Unsupported("glDrawElements", type);
    return;
  }
  if (!ArraysDrawable("glDrawElements")) return;
  const GLushort* index = static_cast<const GLushort*>(indices);
  Begin(primitive);
  for (GLsizei i = 0; i < count; ++i) AddElement(index[i]);
  End();
}

}  // extern "C"
