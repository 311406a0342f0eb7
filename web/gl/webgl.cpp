// The layer's one WebGL program: GL 1.1's transformation and its lighting,
// per vertex, for GL's initial light model and light 0, with colour material
// and normalised normals; colours interpolated across each primitive. Light
// 0 as GL starts it has no ambient part, and GL's initial material neither
// specular reflectance nor emission, so neither term is computed. The
// matrices are multiplied here in single precision, as desktop GL does.

#include <emscripten/html5.h>
#include <webgl/webgl1.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "context.h"
#include "layer.h"

namespace {

using gl_layer::kReflectances;

constexpr char kVertexShader[] = R"(
attribute vec3 position;
attribute vec3 normal;
attribute vec4 colour;
// The model-view-projection matrix's four columns, then those of the normal
// matrix, the model-view's inverse transpose: one array, so that a draw's
// matrices reach WebGL in one call.
uniform vec4 transform[7];
uniform bool lighting;
uniform bool light0;
uniform bool normalizing;
uniform bvec2 tracked;  // ambient, diffuse from colour
uniform vec4 material[2];  // ambient, diffuse
varying vec4 shade;

// GL's initial light model and light 0: white, at infinity along the view
// in eye coordinates.
const vec4 kSceneAmbient = vec4(0.2, 0.2, 0.2, 1.0);
const vec4 kLightDiffuse = vec4(1.0);
const vec3 kLightDirection = vec3(0.0, 0.0, 1.0);

void main() {
  mat4 modelviewProjection = mat4(transform[0], transform[1], transform[2], transform[3]);
  gl_Position = modelviewProjection * vec4(position, 1.0);
  if (!lighting) {
    shade = clamp(colour, 0.0, 1.0);
    return;
  }
  vec4 ambient = tracked.x ? colour : material[0];
  vec4 diffuse = tracked.y ? colour : material[1];
  vec4 sum = kSceneAmbient * ambient;
  if (light0) {
    mat3 normalMatrix = mat3(transform[4].xyz, transform[5].xyz, transform[6].xyz);
    vec3 n = normalMatrix * normal;
    if (normalizing) n = normalize(n);
    float diffuseFactor = max(dot(n, kLightDirection), 0.0);
    sum = diffuseFactor * (kLightDiffuse * diffuse) + sum;
  }
  shade = clamp(vec4(sum.rgb, diffuse.a), 0.0, 1.0);
}
)";

constexpr char kFragmentShader[] = R"(
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
varying vec4 shade;
void main() { gl_FragColor = shade; }
)";

enum Attribute : GLuint { kPosition, kNormal, kColour };

constexpr int kTransformColumns = 7;  // the shader's transform[]
constexpr int kNormalColumns = 4;     // where transform[]'s normal matrix starts

// The uniforms' locations, and their values: those a draw needs, and those
// last sent to WebGL, so that only changes cross into JavaScript.
struct Uniforms {
  GLint transform, lighting, light0, normalizing, tracked, material;
};

struct UniformValues {
  float transform[kTransformColumns][4];
  int switches[3];  // lighting, light 0, normalizing
  int tracked[kReflectances];
  float material[kReflectances][4];
};

bool lost = false;
enum class Build { kNone, kStarted, kReady, kRefused } build = Build::kNone;
GLuint shaders[2] = {};  // vertex, fragment
GLuint program = 0;
GLuint buffer = 0;
Uniforms uniforms;
UniformValues sent;
bool sentValid = false;

bool depthTest = false;
GLint viewport[4] = {};
bool viewportSet = false;
GLint maxViewport[2] = {};

unsigned matricesSeen = ~0u;
float transform[kTransformColumns][4];

constexpr GLenum kModes[] = {GL_TRIANGLES, GL_TRIANGLE_STRIP};  // by Primitive

// The inverse transpose of m's upper-left 3 x 3, which carries normals to eye
// coordinates: its cofactors over its determinant. Its columns go into
// `normal`'s first three floats each.
void NormalMatrix(const float* m, float (*normal)[4]) {
  const auto at = [m](int row, int column) { return static_cast<double>(m[column * 4 + row]); };
  double cofactor[3][3];
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) {
      const int r0 = (row + 1) % 3, r1 = (row + 2) % 3;
      const int c0 = (column + 1) % 3, c1 = (column + 2) % 3;
      cofactor[row][column] = at(r0, c0) * at(r1, c1) - at(r0, c1) * at(r1, c0);
    }
  }
  const double determinant =
      at(0, 0) * cofactor[0][0] + at(0, 1) * cofactor[0][1] + at(0, 2) * cofactor[0][2];
  const double scale = determinant != 0 ? 1 / determinant : 0;
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) {
      normal[column][row] = static_cast<float>(cofactor[row][column] * scale);
    }
  }
}

GLuint Compile(GLenum type, const char* source) {
  const GLuint shader = emscripten_glCreateShader(type);
  emscripten_glShaderSource(shader, 1, &source, nullptr);
  emscripten_glCompileShader(shader);
  return shader;
}

void ReportRefusal(GLuint shader) {
  GLint compiled = GL_FALSE;
  emscripten_glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
  if (compiled) return;
  char log[512] = "";
  emscripten_glGetShaderInfoLog(shader, sizeof log, nullptr, log);
  std::fprintf(stderr, "vireloop: WebGL refused the layer's shader: %s\n", log);
}

// Asks WebGL to make the program, and asks nothing back, so that the
// browser may compile it while the page goes on.
void StartBuild() {
  shaders[0] = Compile(GL_VERTEX_SHADER, kVertexShader);
  shaders[1] = Compile(GL_FRAGMENT_SHADER, kFragmentShader);
  program = emscripten_glCreateProgram();
  for (GLuint shader : shaders) emscripten_glAttachShader(program, shader);
  emscripten_glBindAttribLocation(program, kPosition, "position");
  emscripten_glBindAttribLocation(program, kNormal, "normal");
  emscripten_glBindAttribLocation(program, kColour, "colour");
  emscripten_glLinkProgram(program);
  build = Build::kStarted;
}

// The vertices gathered since the last draw, in place over those drawn then:
// the scene's vertices stay the same from frame to frame, only the matrices
// move them, so a vertex is written only where it differs from the one in
// its place, and the vertices go to WebGL again only where one did, or
// their number changed. Comparing them costs less than the upload.
struct Gathered {
  std::vector<gl_layer::Vertex> vertices;  // past `count`, those of earlier draws
  std::size_t count = 0;
  std::size_t uploaded = 0;  // how many the WebGL buffer holds
  bool changed = true;       // a vertex has been written since the upload
} gathered;

void SetUpVertexBuffer() {
  gathered.uploaded = 0;
  gathered.changed = true;
  emscripten_glGenBuffers(1, &buffer);
  emscripten_glBindBuffer(GL_ARRAY_BUFFER, buffer);
  const auto attribute = [](Attribute index, GLint size, std::size_t offset) {
    emscripten_glEnableVertexAttribArray(index);
    emscripten_glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, sizeof(gl_layer::Vertex),
                                     reinterpret_cast<const void*>(offset));
  };
  attribute(kPosition, 3, offsetof(gl_layer::Vertex, position));
  attribute(kNormal, 3, offsetof(gl_layer::Vertex, normal));
  attribute(kColour, 4, offsetof(gl_layer::Vertex, colour));
}

// Once the program is made: its uniforms, the vertex buffer, and the
// context's state set to GL's. A program WebGL refuses is reported once,
// and the layer draws nothing.
void FinishBuild() {
  GLint linked = GL_FALSE;
  emscripten_glGetProgramiv(program, GL_LINK_STATUS, &linked);
  for (GLuint shader : shaders) {
    if (!linked) ReportRefusal(shader);
    emscripten_glDeleteShader(shader);
  }
  if (!linked) {
    build = Build::kRefused;
    return;
  }
  emscripten_glUseProgram(program);
  const auto location = [](const char* name) {
    return emscripten_glGetUniformLocation(program, name);
  };
  uniforms = {location("transform"),   location("lighting"), location("light0"),
              location("normalizing"), location("tracked"),  location("material")};
  sentValid = false;
  SetUpVertexBuffer();
  if (depthTest) emscripten_glEnable(GL_DEPTH_TEST);
  if (viewportSet) emscripten_glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
  build = Build::kReady;
}

bool Ready() {
  if (lost) return false;
  if (build == Build::kNone) StartBuild();
  if (build == Build::kStarted) FinishBuild();
  return build == Build::kReady;
}

// Whether `now` differs from what was last sent, which it then replaces.
template <typename T>
bool StoreIfChanged(T& last, const T& now) {
  if (sentValid && std::memcmp(&last, &now, sizeof now) == 0) return false;
  std::memcpy(&last, &now, sizeof now);
  return true;
}

// The uniforms for a draw made now. A reflectance that colour material
// tracks comes from each vertex, so its value here is left out: a change of
// colour alone does not part two draws.
UniformValues UniformsNow() {
  if (matricesSeen != gl_layer::MatrixGeneration()) {
    matricesSeen = gl_layer::MatrixGeneration();
    gl_layer::Multiply(gl_layer::Projection(), gl_layer::Modelview(), &transform[0][0]);
    NormalMatrix(gl_layer::Modelview(), &transform[kNormalColumns]);
  }
  const gl_layer::Shading& shading = gl_layer::CurrentShading();
  UniformValues now;
  std::memcpy(now.transform, transform, sizeof transform);
  now.switches[0] = shading.lighting, now.switches[1] = shading.light0;
  now.switches[2] = shading.normalize;
  for (int r = 0; r < kReflectances; ++r) {
    now.tracked[r] = shading.tracked[r];
    for (int c = 0; c < 4; ++c)
      now.material[r][c] = shading.tracked[r] ? 0 : shading.material[r][c];
  }
  return now;
}

void SendUniforms(const UniformValues& now) {
  if (StoreIfChanged(sent.transform, now.transform)) {
    emscripten_glUniform4fv(uniforms.transform, kTransformColumns, &now.transform[0][0]);
  }
  if (StoreIfChanged(sent.switches, now.switches)) {
    emscripten_glUniform1i(uniforms.lighting, now.switches[0]);
    emscripten_glUniform1i(uniforms.light0, now.switches[1]);
    emscripten_glUniform1i(uniforms.normalizing, now.switches[2]);
  }
  if (StoreIfChanged(sent.tracked, now.tracked))
    emscripten_glUniform2iv(uniforms.tracked, 1, now.tracked);
  if (StoreIfChanged(sent.material, now.material)) {
    emscripten_glUniform4fv(uniforms.material, kReflectances, &now.material[0][0]);
  }
  sentValid = true;
}

// A frame's primitives reach WebGL at the next change of state or at the end
// of the frame, with all their vertices in one upload. Those drawn one after
// another with the same uniforms go as one draw: triangles as one list,
// strips as one strip joined by triangles of no area, so that each sphere
// is one draw, not one for each of its strips. Each crossing into
// JavaScript costs more than the vertices do.
struct Segment {
  GLenum mode;
  std::size_t first, count;  // of the gathered vertices
  UniformValues state;
};

std::vector<Segment> segments;

struct OpenPrimitive {
  std::size_t first;  // its first gathered vertex
  bool doubleNext;    // its first vertex, doubled, joins it to a strip before
} current{0, false};

// Compared eight bytes at a time: libc's memcmp goes byte by byte.
bool SameBytes(const gl_layer::Vertex& a, const gl_layer::Vertex& b) {
  static_assert(sizeof(gl_layer::Vertex) % sizeof(std::uint64_t) == 0, "whole words");
  const auto* p = reinterpret_cast<const unsigned char*>(&a);
  const auto* q = reinterpret_cast<const unsigned char*>(&b);
  std::uint64_t difference = 0;
  for (std::size_t i = 0; i < sizeof a; i += sizeof(std::uint64_t)) {
    std::uint64_t x, y;
    std::memcpy(&x, p + i, sizeof x);
    std::memcpy(&y, q + i, sizeof y);
    difference |= x ^ y;
  }
  return difference == 0;
}

// A vertex gathered and then dropped (a part-triangle) may leave `changed`
// set for nothing, which costs only an upload.
void Gather(const gl_layer::Vertex& vertex) {
  std::vector<gl_layer::Vertex>& vertices = gathered.vertices;
  if (gathered.count == vertices.size()) {
    vertices.push_back(vertex);
    gathered.changed = true;
  } else if (!SameBytes(vertices[gathered.count], vertex)) {
    vertices[gathered.count] = vertex;
    gathered.changed = true;
  }
  ++gathered.count;
}

void Upload() {
  if (!gathered.changed && gathered.count == gathered.uploaded) return;
  emscripten_glBufferData(GL_ARRAY_BUFFER,
                          static_cast<GLsizeiptr>(gathered.count * sizeof(gl_layer::Vertex)),
                          gathered.vertices.data(), GL_DYNAMIC_DRAW);
  gathered.uploaded = gathered.count;
  gathered.changed = false;
}

void ClearGathered() {
  gathered.count = 0;
  segments.clear();
}

void DrawGathered() {
  if (Ready()) {
    Upload();
    for (const Segment& segment : segments) {
      SendUniforms(segment.state);
      emscripten_glDrawArrays(segment.mode, static_cast<GLint>(segment.first),
                              static_cast<GLsizei>(segment.count));
    }
  }
  ClearGathered();
}

GLenum ModeOf(gl_layer::Primitive primitive) { return kModes[static_cast<int>(primitive)]; }

// The strip so far ends with its last vertex repeated, once more where its
// length is odd, so that the next strip's triangles keep their facing.
void JoinStrip(const Segment& segment) {
  const gl_layer::Vertex last = gathered.vertices[gathered.count - 1];
  Gather(last);
  if ((gathered.count - segment.first) % 2 == 0) Gather(last);
  current.doubleNext = true;
}

}  // namespace

namespace gl_layer {

void BeginPrimitive(Primitive primitive) {
  if (lost) return;
  const UniformValues state = UniformsNow();
  const GLenum mode = ModeOf(primitive);
  const bool joins = !segments.empty() && segments.back().mode == mode &&
                     std::memcmp(&segments.back().state, &state, sizeof state) == 0;
  if (!joins) segments.push_back({mode, gathered.count, 0, state});
  current = {gathered.count, false};
  if (joins && mode == GL_TRIANGLE_STRIP && gathered.count > segments.back().first) {
    JoinStrip(segments.back());
    current.first = gathered.count;
  }
}

void AddVertex(const Vertex& vertex) {
  if (lost) return;
  Gather(vertex);
  if (current.doubleNext) {
    Gather(vertex);
    current.doubleNext = false;
  }
}

// GL drops the last part-triangle of a list.
void EndPrimitive() {
  if (lost || segments.empty()) return;
  Segment& segment = segments.back();
  if (segment.mode == GL_TRIANGLES) {
    gathered.count = current.first + (gathered.count - current.first) / 3 * 3;
  }
  segment.count = gathered.count - segment.first;
}

void FinishDrawing() {
  if (!segments.empty()) DrawGathered();
}

void SetDepthTest(bool enabled) {
  FinishDrawing();
  depthTest = enabled;
  if (lost) return;
  if (enabled) {
    emscripten_glEnable(GL_DEPTH_TEST);
  } else {
    emscripten_glDisable(GL_DEPTH_TEST);
  }
}

void SetViewport(int x, int y, int width, int height) {
  FinishDrawing();
  viewport[0] = x, viewport[1] = y, viewport[2] = width, viewport[3] = height;
  viewportSet = true;
  if (!lost) emscripten_glViewport(x, y, width, height);
}

void Viewport(int out[4]) { std::copy(viewport, viewport + 4, out); }

void Clear(bool colour, bool depth, bool stencil) {
  FinishDrawing();
  if (lost) return;
  emscripten_glClear((colour ? GL_COLOR_BUFFER_BIT : 0) | (depth ? GL_DEPTH_BUFFER_BIT : 0) |
                     (stencil ? GL_STENCIL_BUFFER_BIT : 0));
}

void MaxViewportDims(int dims[2]) {
  if (maxViewport[0] == 0 && !lost) emscripten_glGetIntegerv(GL_MAX_VIEWPORT_DIMS, maxViewport);
  dims[0] = maxViewport[0], dims[1] = maxViewport[1];
}

bool DrawingBufferSize(int size[2]) {
  if (lost) return false;
  emscripten_webgl_get_drawing_buffer_size(emscripten_webgl_get_current_context(), &size[0],
                                           &size[1]);
  return size[0] > 0 && size[1] > 0;
}

void Prepare() {
  if (!lost && build == Build::kNone) StartBuild();
}

void ContextLost() {
  ClearGathered();
  lost = true;
  build = Build::kNone;
}

void ContextRestored() {
  lost = false;
  Ready();
}

}  // namespace gl_layer
