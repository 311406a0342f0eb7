// frame_match PPM FROM_MS TO_MS: the moment of the animation whose frame, drawn
// as vireloop-snapshot draws it at the size of PPM (a binary PPM, top row
// first), equals PPM byte for byte. Searched from TO_MS down to FROM_MS, one
// millisecond at a time, as the program reads its clock. Writes the moment on
// standard error (where the tests read it) and exits with 0, or writes the
// nearest moment and how many of its pixels differ and exits with 1.

#include <GL/freeglut.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "viewer.h"

namespace {

struct Picture {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;  // top row first
};

bool ReadPpm(const char* path, Picture& picture) {
  std::ifstream file(path, std::ios::binary);
  std::string magic;
  int depth = 0;
  file >> magic >> picture.width >> picture.height >> depth;
  file.get();  // the one white space before the pixels
  if (!file || magic != "P6" || depth != 255 || picture.width <= 0 || picture.height <= 0)
    return false;
  picture.rgb.resize(3 * static_cast<std::size_t>(picture.width) * picture.height);
  return static_cast<bool>(
      file.read(reinterpret_cast<char*>(picture.rgb.data()), picture.rgb.size()));
}

// The frame drawn at `time_ms`, top row first.
std::vector<unsigned char> Draw(int time_ms, int width, int height) {
  DrawFrame(time_ms);
  glFinish();
  std::vector<unsigned char> bottom_up(3 * static_cast<std::size_t>(width) * height);
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, bottom_up.data());
  std::vector<unsigned char> top_down(bottom_up.size());
  const std::size_t row = 3 * static_cast<std::size_t>(width);
  for (int y = 0; y < height; ++y)
    std::copy_n(&bottom_up[row * (height - 1 - y)], row, &top_down[row * y]);
  return top_down;
}

long DifferingPixels(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
  long count = 0;
  for (std::size_t i = 0; i < a.size(); i += 3)
    count += a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2];
  return count;
}

void DrawNothing() {}

}  // namespace

int main(int argc, char** argv) {
  glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
  glutInit(&argc, argv);
  Picture seen;
  if (argc != 4 || !ReadPpm(argv[1], seen)) {
    std::fprintf(stderr, "usage: %s PPM FROM_MS TO_MS (a binary PPM of depth 255)\n", argv[0]);
    return 2;
  }
  const int from = std::atoi(argv[2]), to = std::atoi(argv[3]);
  glutInitWindowSize(seen.width, seen.height);
  glutCreateWindow("frame_match");
  glutDisplayFunc(DrawNothing);
  InitGL();
  Reshape(seen.width, seen.height);
  long nearest_count = -1;
  int nearest = to;
  for (int time_ms = to; time_ms >= from; --time_ms) {
    const long count = DifferingPixels(Draw(time_ms, seen.width, seen.height), seen.rgb);
    if (count == 0) {
      std::fprintf(stderr, "%d ms\n", time_ms);
      return 0;
    }
    if (nearest_count < 0 || count < nearest_count) nearest_count = count, nearest = time_ms;
  }
  std::fprintf(stderr, "no moment from %d to %d ms; the nearest, %d ms, differs in %ld pixels\n",
               from, to, nearest, nearest_count);
  return 1;
}
