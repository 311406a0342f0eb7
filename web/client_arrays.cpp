// glDrawElements from client-side arrays, which Emscripten's GL emulation
// gets wrong where the arrays lie apart, one for positions and one for
// normals, as freeglut's shapes keep them: it gathers as many vertices as
// there are indices, from the first on, rather than those the indices name.
// Such draws go through the emulation's immediate mode instead, vertex by
// vertex in the indices' order: the same primitives from the same data. The
// calls are taken over at link time (-Wl,--wrap).

#include <GL/gl.h>

#include <cstddef>

extern "C" {
void __real_glEnableClientState(GLenum array);
void __real_glDisableClientState(GLenum array);
void __real_glVertexPointer(GLint size, GLenum type, GLsizei stride, const void* pointer);
void __real_glNormalPointer(GLenum type, GLsizei stride, const void* pointer);
void __real_glDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices);
}

namespace {

struct ClientArray {
  bool enabled = false;
  bool floats = false;  // three GLfloat per vertex
  GLsizei stride = 0;   // bytes from one vertex to the next; 0: packed
  const unsigned char* data = nullptr;

  const GLfloat* At(GLushort index) const {
    const GLsizei step = stride ? stride : 3 * sizeof(GLfloat);
    return reinterpret_cast<const GLfloat*>(data + static_cast<std::size_t>(step) * index);
  }
};

ClientArray positions;
ClientArray normals;

ClientArray* Tracked(GLenum array) {
  if (array == GL_VERTEX_ARRAY) return &positions;
  if (array == GL_NORMAL_ARRAY) return &normals;
  return nullptr;
}

bool DrawnImmediately(GLenum type) {
  if (type != GL_UNSIGNED_SHORT || !positions.enabled || !positions.floats) return false;
  if (normals.enabled && !normals.floats) return false;
  GLint elementBuffer = 0;
  glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &elementBuffer);
  GLint arrayBuffer = 0;
  glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &arrayBuffer);
  return elementBuffer == 0 && arrayBuffer == 0;
}

}  // namespace

extern "C" {

void __wrap_glEnableClientState(GLenum array) {
  if (ClientArray* tracked = Tracked(array)) tracked->enabled = true;
  __real_glEnableClientState(array);
}

void __wrap_glDisableClientState(GLenum array) {
  if (ClientArray* tracked = Tracked(array)) tracked->enabled = false;
  __real_glDisableClientState(array);
}

void __wrap_glVertexPointer(GLint size, GLenum type, GLsizei stride, const void* pointer) {
  positions.floats = size == 3 && type == GL_FLOAT;
  positions.stride = stride;
  positions.data = static_cast<const unsigned char*>(pointer);
  __real_glVertexPointer(size, type, stride, pointer);
}

void __wrap_glNormalPointer(GLenum type, GLsizei stride, const void* pointer) {
  normals.floats = type == GL_FLOAT;
  normals.stride = stride;
  normals.data = static_cast<const unsigned char*>(pointer);
  __real_glNormalPointer(type, stride, pointer);
}

void __wrap_glDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices) {
  if (!DrawnImmediately(type)) {
    __real_glDrawElements(mode, count, type, indices);
    return;
  }
  // Immediate mode reads the current normal, not the array.
  __real_glDisableClientState(GL_VERTEX_ARRAY);
  if (normals.enabled) __real_glDisableClientState(GL_NORMAL_ARRAY);
  const GLushort* index = static_cast<const GLushort*>(indices);
  glBegin(mode);
  for (GLsizei i = 0; i < count; ++i) {
    if (normals.enabled) glNormal3fv(normals.At(index[i]));
    glVertex3fv(positions.At(index[i]));
  }
  glEnd();
  __real_glEnableClientState(GL_VERTEX_ARRAY);
  if (normals.enabled) __real_glEnableClientState(GL_NORMAL_ARRAY);
}

}  // extern "C"
