#include "gl_window.h"

#include <GL/freeglut.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "test_math.h"
#include "viewer.h"

namespace {

void DrawNothing() {}

// The size the last reshape callback reported: GLUT's own size query answers
// before the X server has resized the window.
int g_shownWidth = 0, g_shownHeight = 0;

void ReshapeAndRecord(int width, int height) {
  Reshape(width, height);
  g_shownWidth = width;
  g_shownHeight = height;
}

bool HasSize(int width, int height) { return g_shownWidth == width && g_shownHeight == height; }

void PumpUntilSize(int width, int height) {
  for (int tries = 0; tries < 400 && !HasSize(width, height); ++tries) {
    glutMainLoopEvent();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // The driver resizes its buffers for the new window size at a swap.
  glutSwapBuffers();
}

// Component of the class's colour, 0-255, below which a channel counts as off.
constexpr int kOff = 3;

Pixel Classify(int r, int g, int b) {
  if (r <= kOff && g <= kOff && b <= kOff) return Pixel::kBackground;
  if (r <= kOff && g <= kOff) return Pixel::kBlue;
  if (g <= kOff && b <= kOff) return Pixel::kRed;
  // The band is lit (1, 0.2, 0.2): green and blue equal, a fifth of red or less.
  if (std::abs(g - b) <= kOff && r > 3 * g) return Pixel::kBand;
  return Pixel::kOther;
}

}  // namespace

void UseTestWindow(int width, int height) {
  static bool open = false;
  if (!open) {
    int argc = 1;
    char name[] = "vireloop-test";
    char* argv[] = {name, nullptr};
    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
    glutInit(&argc, argv);
    glutInitWindowSize(width, height);
    glutCreateWindow("Vireloop test");
    glutDisplayFunc(DrawNothing);
    glutReshapeFunc(ReshapeAndRecord);
    open = true;
  } else if (!HasSize(width, height)) {
    glutReshapeWindow(width, height);
  }
  PumpUntilSize(width, height);
}

const char* Name(Pixel pixel) {
  switch (pixel) {
    case Pixel::kBackground:
      return "background";
    case Pixel::kBand:
      return "band";
    case Pixel::kBlue:
      return "blue";
    case Pixel::kRed:
      return "red";
    case Pixel::kOther:
      break;
  }
  return "other";
}

Pixel Picture::At(int x, int y) const {
  const std::uint8_t* p = &rgb[3 * (static_cast<std::size_t>(y) * width + x)];
  return Classify(p[0], p[1], p[2]);
}

int Picture::Count(Pixel pixel) const {
  int count = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) count += At(x, y) == pixel;
  }
  return count;
}

bool Picture::operator==(const Picture& other) const {
  return width == other.width && height == other.height && rgb == other.rgb;
}

Picture ReadBack() {
  glFinish();
  Picture picture;
  picture.width = g_shownWidth;
  picture.height = g_shownHeight;
  picture.rgb.resize(3 * static_cast<std::size_t>(picture.width) * picture.height);
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, picture.width, picture.height, GL_RGB, GL_UNSIGNED_BYTE, picture.rgb.data());
  return picture;
}

WindowPoint ProjectBandPoint(const Vec3& p, double theta, int width, int height) {
  // Rodrigues' rotation of p by 10 degrees about the unit axis k.
  const double angle = 10 * kPi / 180;
  const Vec3 k{std::cos(theta), std::sin(theta), 0};
  const double c = std::cos(angle), s = std::sin(angle);
  const double dot = k.x * p.x + k.y * p.y + k.z * p.z;
  const Vec3 cross{k.y * p.z - k.z * p.y, k.z * p.x - k.x * p.z, k.x * p.y - k.y * p.x};
  const Vec3 r{p.x * c + cross.x * s + k.x * dot * (1 - c),
               p.y * c + cross.y * s + k.y * dot * (1 - c),
               p.z * c + cross.z * s + k.z * dot * (1 - c)};
  // Band to eye coordinates: +x towards the eye at distance 10, +y left, +z down.
  const double eyeX = -r.y, eyeY = -r.z, depth = 10 - r.x;
  // 45 degrees across the window's narrower side.
  const double aspect = static_cast<double>(width) / height;
  const double f = std::min(1.0, aspect) / std::tan(22.5 * kPi / 180);
  const double ndcX = f / aspect * eyeX / depth;
  const double ndcY = f * eyeY / depth;
  return {(ndcX + 1) * width / 2, (ndcY + 1) * height / 2};
}
