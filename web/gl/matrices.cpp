// GL 1.1's matrix stacks, in single precision as desktop GL keeps them, for
// the model-view and projection matrices. Matrices are column-major, as GL
// stores them; a transformation multiplies onto the right of the current one.

#include <GL/gl.h>

#include <array>
#include <cmath>
#include <vector>

#include "angles.h"
#include "layer.h"

namespace {

using Matrix = std::array<GLfloat, 16>;

constexpr Matrix kIdentity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
// GL 1.1's least stack depths.
constexpr std::size_t kModelviewDepth = 32;
constexpr std::size_t kProjectionDepth = 2;

struct Stack {
  std::vector<Matrix> matrices;
  std::size_t depth;
};

Stack modelview{{kIdentity}, kModelviewDepth};
Stack projection{{kIdentity}, kProjectionDepth};
Stack* current = &modelview;
unsigned generation = 0;

Matrix& Top() { return current->matrices.back(); }

// A matrix has changed: what was computed from the matrices is stale.
void NewGeneration() { ++generation; }

// top = top * m
void MultiplyTop(const Matrix& m) {
  const Matrix a = Top();
  gl_layer::Multiply(a.data(), m.data(), Top().data());
  NewGeneration();
}

// The rotation by `degrees` about the unit axis (x, y, z), by GL's formula.
// About a coordinate axis the other entries come out exactly 0 and 1.
Matrix Rotation(GLfloat degrees, GLfloat x, GLfloat y, GLfloat z) {
  const GLfloat s = static_cast<GLfloat>(std::sin(degrees * kRadiansPerDegree));
  const GLfloat c = static_cast<GLfloat>(std::cos(degrees * kRadiansPerDegree));
  Matrix r = kIdentity;
  const auto at = [&r](int row, int column) -> GLfloat& { return r[column * 4 + row]; };
  const bool alongX = y == 0 && z == 0, alongY = x == 0 && z == 0, alongZ = x == 0 && y == 0;
  if (alongX || alongY || alongZ) {
    const int i = alongX ? 1 : alongY ? 2 : 0;  // the plane turned: from axis i
    const int j = alongX ? 2 : alongY ? 0 : 1;  // towards axis j
    const GLfloat sign = (alongX ? x : alongY ? y : z) < 0 ? -1.0f : 1.0f;
    at(i, i) = c, at(j, j) = c;
    at(j, i) = sign * s, at(i, j) = -sign * s;
    return r;
  }
  const GLfloat length = std::sqrt(x * x + y * y + z * z);
  x /= length, y /= length, z /= length;
  const GLfloat d = 1 - c;
  at(0, 0) = x * x * d + c, at(0, 1) = x * y * d - z * s, at(0, 2) = x * z * d + y * s;
  at(1, 0) = y * x * d + z * s, at(1, 1) = y * y * d + c, at(1, 2) = y * z * d - x * s;
  at(2, 0) = x * z * d - y * s, at(2, 1) = y * z * d + x * s, at(2, 2) = z * z * d + c;
  return r;
}

void GetMatrix(GLenum name, GLfloat* values) {
  const Stack* stack = name == GL_MODELVIEW_MATRIX    ? &modelview
                       : name == GL_PROJECTION_MATRIX ? &projection
                                                      : nullptr;
  if (!stack) {
    gl_layer::Unsupported("glGet", name);
    return;
  }
  const Matrix& m = stack->matrices.back();
  for (int i = 0; i < 16; ++i) values[i] = m[i];
}

}  // namespace

namespace gl_layer {

void Multiply(const float* a, const float* b, float* product) {
  for (int column = 0; column < 4; ++column) {
    for (int row = 0; row < 4; ++row) {
      product[column * 4 + row] = a[row] * b[column * 4] + a[4 + row] * b[column * 4 + 1] +
                                  a[8 + row] * b[column * 4 + 2] + a[12 + row] * b[column * 4 + 3];
    }
  }
}

const float* Modelview() { return modelview.matrices.back().data(); }
const float* Projection() { return projection.matrices.back().data(); }
unsigned MatrixGeneration() { return generation; }

}  // namespace gl_layer

extern "C" {

void glMatrixMode(GLenum newMode) {
  if (newMode == GL_MODELVIEW) {
    current = &modelview;
  } else if (newMode == GL_PROJECTION) {
    current = &projection;
  } else {
    gl_layer::Unsupported("glMatrixMode", newMode);
  }
}

void glLoadIdentity() {
  Top() = kIdentity;
  NewGeneration();
}

// A push beyond the stack's depth, or a pop of its last matrix, is GL's
// stack overflow or underflow: the stack stays as it was.
void glPushMatrix() {
  if (current->matrices.size() < current->depth) current->matrices.push_back(Top());
}

void glPopMatrix() {
  if (current->matrices.size() < 2) return;
  current->matrices.pop_back();
  NewGeneration();
}

void glMultMatrixf(const GLfloat* m) {
  Matrix factor;
  for (int i = 0; i < 16; ++i) factor[i] = m[i];
  MultiplyTop(factor);
}

void glMultMatrixd(const GLdouble* m) {
  Matrix factor;
  for (int i = 0; i < 16; ++i) factor[i] = static_cast<GLfloat>(m[i]);
  MultiplyTop(factor);
}

void glRotatef(GLfloat degrees, GLfloat x, GLfloat y, GLfloat z) {
  if (x == 0 && y == 0 && z == 0) return;  // no axis: GL leaves the matrix
  MultiplyTop(Rotation(degrees, x, y, z));
}

void glTranslatef(GLfloat x, GLfloat y, GLfloat z) {
  Matrix& m = Top();
  for (int row = 0; row < 4; ++row) {
    m[12 + row] = m[row] * x + m[4 + row] * y + m[8 + row] * z + m[12 + row];
  }
  NewGeneration();
}

void glTranslated(GLdouble x, GLdouble y, GLdouble z) {
  glTranslatef(static_cast<GLfloat>(x), static_cast<GLfloat>(y), static_cast<GLfloat>(z));
}

void glScalef(GLfloat x, GLfloat y, GLfloat z) {
  Matrix& m = Top();
  for (int row = 0; row < 4; ++row) {
    m[row] *= x, m[4 + row] *= y, m[8 + row] *= z;
  }
  NewGeneration();
}

void glOrtho(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top, GLdouble near,
             GLdouble far) {
  Matrix m = kIdentity;
  m[0] = static_cast<GLfloat>(2 / (right - left));
  m[5] = static_cast<GLfloat>(2 / (top - bottom));
  m[10] = static_cast<GLfloat>(-2 / (far - near));
  m[12] = static_cast<GLfloat>(-(right + left) / (right - left));
  m[13] = static_cast<GLfloat>(-(top + bottom) / (top - bottom));
  m[14] = static_cast<GLfloat>(-(far + near) / (far - near));
  MultiplyTop(m);
}

void glGetFloatv(GLenum name, GLfloat* values) { GetMatrix(name, values); }

// Kept in single precision, as desktop GL keeps them: widening loses nothing.
void glGetDoublev(GLenum name, GLdouble* values) {
  GLfloat matrix[16] = {};
  GetMatrix(name, matrix);
  for (int i = 0; i < 16; ++i) values[i] = matrix[i];
}

}  // extern "C"
