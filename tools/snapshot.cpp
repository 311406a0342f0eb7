// vireloop-snapshot: draws the viewer's scene at chosen moments and writes each
// frame as a binary PPM image, for the pictures in the documentation.
//
//   vireloop-snapshot WIDTH HEIGHT OUTPUT_PREFIX TIME_MS...
//
// writes OUTPUT_PREFIX0000.ppm, OUTPUT_PREFIX0001.ppm, ... one per time.

#include <GL/freeglut.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "viewer.h"

namespace {

void DrawNothing() {}

bool WritePpm(const std::string& path, int width, int height,
              const std::vector<unsigned char>& rgb) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  std::fprintf(file, "P6\n%d %d\n255\n", width, height);
  const std::size_t row = 3 * static_cast<std::size_t>(width);
  for (int y = height - 1; y >= 0; --y) {  // GL reads bottom to top
    std::fwrite(&rgb[row * y], 1, row, file);
  }
  return std::fclose(file) == 0;
}

std::vector<unsigned char> ReadFrame(int width, int height) {
  std::vector<unsigned char> rgb(3 * static_cast<std::size_t>(width) * height);
  glFinish();
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
  return rgb;
}

}  // namespace

int main(int argc, char** argv) {
  glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
  glutInit(&argc, argv);
  if (argc < 5) {
    std::fprintf(stderr, "usage: %s WIDTH HEIGHT OUTPUT_PREFIX TIME_MS...\n", argv[0]);
    return 2;
  }
  const int width = std::atoi(argv[1]), height = std::atoi(argv[2]);
  if (width <= 0 || height <= 0) {
    std::fprintf(stderr, "%s: WIDTH and HEIGHT must be positive\n", argv[0]);
    return 2;
  }
  glutInitWindowSize(width, height);
  glutCreateWindow("Vireloop snapshot");
  glutDisplayFunc(DrawNothing);
  InitGL();
  Reshape(width, height);
  for (int i = 4; i < argc; ++i) {
    DrawFrame(std::atoi(argv[i]));
    char name[16];
    std::snprintf(name, sizeof name, "%04d.ppm", i - 4);
    if (!WritePpm(argv[3] + std::string(name), width, height, ReadFrame(width, height))) {
      std::perror(argv[3]);
      return 1;
    }
  }
  return 0;
}
