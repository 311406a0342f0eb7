#pragma once

// What GL draws, recorded to be drawn again without the calls that made it,
// as a GL display list keeps it: for GLUT's shapes, whose vertices are the
// same on every call.

#include <cstddef>
#include <vector>

namespace gl_layer {

enum class Primitive;

struct RecordedVertex {
  float position[3];  // object coordinates
  float normal[3];
};

struct RecordedPrimitive {
  Primitive primitive;
  std::size_t count;  // of the recording's vertices, following the previous primitive's
};

// Each vertex takes the colour current when it is replayed, as a list's
// vertices take the colour current when it is called, where the list sets none.
struct Recording {
  std::vector<RecordedPrimitive> primitives;
  std::vector<RecordedVertex> vertices;
};

// vertices.cpp: while `into` is set, the primitives drawn are added to it
// and not drawn; nullptr ends the recording.
void Record(Recording* into);
// Draws the recorded primitives as they were drawn, with the state current now.
void Replay(const Recording& recording);

}  // namespace gl_layer
