// How the viewer's vertices reach WebGL. Emscripten's GL emulation turns
// every glVertex and glNormal into a call out of WebAssembly (the viewer's
// own, glVertex3dv and glNormal3dv, it lacks altogether), and gets
// glDrawElements wrong where the client-side arrays lie apart, one for
// positions and one for normals, as freeglut's shapes keep them (it gathers
// as many vertices as there are indices, from the first on, rather than
// those the indices name). Here the vertices of each glBegin/glEnd, and
// those that each such glDrawElements names, in the indices' order, are
// gathered in WebAssembly's memory, positions and normals side by side, and
// drawn with one glDrawArrays: the same primitives from the same data, on
// the emulation's path for such arrays. The calls are taken over at link
// time (-Wl,--wrap).

#include <GL/gl.h>

#include <cstddef>
#include <vector>

extern "C" {
void __real_glEnableClientState(GLenum array);
void __real_glDisableClientState(GLenum array);
void __real_glVertexPointer(GLint size, GLenum type, GLsizei stride, const void* pointer);
void __real_glNormalPointer(GLenum type, GLsizei stride, const void* pointer);
void __real_glDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices);
}

namespace {

struct Vertex {
  GLfloat position[3];
  GLfloat normal[3];
};

struct ClientArray {
  bool enabled = false;
  bool floats = false;  // three GLfloat per vertex
  GLsizei stride = 0;   // bytes from one vertex to the next; 0: packed
  const void* data = nullptr;

  const GLfloat* At(GLushort index) const {
    const GLsizei step = stride ? stride : 3 * sizeof(GLfloat);
    return reinterpret_cast<const GLfloat*>(static_cast<const unsigned char*>(data) +
                                            static_cast<std::size_t>(step) * index);
  }
};

ClientArray positions;
ClientArray normals;

// The current normal, for the batches: the emulation's own is left as it is,
// since every draw here has a normal for each vertex.
GLfloat currentNormal[3] = {0, 0, 1};  // GL's initial normal
GLenum batchMode = GL_TRIANGLES;
std::vector<Vertex> batch;

ClientArray* Tracked(GLenum array) {
  if (array == GL_VERTEX_ARRAY) return &positions;
  if (array == GL_NORMAL_ARRAY) return &normals;
  return nullptr;
}

void SetClientArray(GLenum array, bool enabled) {
  if (enabled) {
    __real_glEnableClientState(array);
  } else {
    __real_glDisableClientState(array);
  }
}

void Add(const GLfloat* position, const GLfloat* normal) {
  batch.push_back({{position[0], position[1], position[2]}, {normal[0], normal[1], normal[2]}});
}

// Draws the batch from arrays of its own, then gives the viewer's arrays back.
void DrawBatch() {
  if (batch.empty()) return;
  __real_glVertexPointer(3, GL_FLOAT, sizeof(Vertex), batch.data()->position);
  __real_glNormalPointer(GL_FLOAT, sizeof(Vertex), batch.data()->normal);
  if (!positions.enabled) __real_glEnableClientState(GL_VERTEX_ARRAY);
  if (!normals.enabled) __real_glEnableClientState(GL_NORMAL_ARRAY);
  glDrawArrays(batchMode, 0, static_cast<GLsizei>(batch.size()));
  SetClientArray(GL_VERTEX_ARRAY, positions.enabled);
  SetClientArray(GL_NORMAL_ARRAY, normals.enabled);
  if (positions.data) __real_glVertexPointer(3, GL_FLOAT, positions.stride, positions.data);
  if (normals.data) __real_glNormalPointer(GL_FLOAT, normals.stride, normals.data);
}

// The glDrawElements that the emulation gets wrong: positions and normals
// (if any) as three floats each, in two arrays, with the indices in memory.
bool DrawnHere(GLenum type) {
  if (type != GL_UNSIGNED_SHORT || !positions.enabled || !positions.floats) return false;
  if (normals.enabled && (!normals.floats || normals.data == positions.data)) return false;
  GLint elementBuffer = 0;
  glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &elementBuffer);
  GLint arrayBuffer = 0;
  glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &arrayBuffer);
  return elementBuffer == 0 && arrayBuffer == 0;
}

}  // namespace

extern "C" {

void __wrap_glBegin(GLenum mode) {
  batchMode = mode;
  batch.clear();
}

void __wrap_glEnd() { DrawBatch(); }

// GL takes double coordinates and normals in single precision.
void glNormal3dv(const GLdouble* n) {
  for (int k = 0; k < 3; ++k) currentNormal[k] = static_cast<GLfloat>(n[k]);
}

void glVertex3dv(const GLdouble* v) {
  const GLfloat position[3] = {static_cast<GLfloat>(v[0]), static_cast<GLfloat>(v[1]),
                               static_cast<GLfloat>(v[2])};
  Add(position, currentNormal);
}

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
  positions.data = pointer;
  __real_glVertexPointer(size, type, stride, pointer);
}

void __wrap_glNormalPointer(GLenum type, GLsizei stride, const void* pointer) {
  normals.floats = type == GL_FLOAT;
  normals.stride = stride;
  normals.data = pointer;
  __real_glNormalPointer(type, stride, pointer);
}

void __wrap_glDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices) {
  if (!DrawnHere(type)) {
    __real_glDrawElements(mode, count, type, indices);
    return;
  }
  // Drawn from arrays, the vertices leave the current normal as it is.
  const GLushort* index = static_cast<const GLushort*>(indices);
  __wrap_glBegin(mode);
  for (GLsizei i = 0; i < count; ++i) {
    Add(positions.At(index[i]), normals.enabled ? normals.At(index[i]) : currentNormal);
  }
  __wrap_glEnd();
}

}  // extern "C"
