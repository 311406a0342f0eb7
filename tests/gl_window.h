#pragma once

// A real GLUT window and GL context for tests that need GL, and the pixel
// read-back the picture tests classify.

#include <cstdint>
#include <vector>

#include "mesh.h"

// Opens the process's one test window, RGBA, double-buffered, with a depth
// buffer, and makes its context current; later calls only resize it. Its
// reshape callback is the viewer's Reshape, so g_aspect follows the window.
void UseTestWindow(int width, int height);

enum class Pixel { kBackground, kBand, kBlue, kRed, kOther };

const char* Name(Pixel pixel);

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;  // rows bottom to top, as GL reads them

  // Colour class at (x, y), GL window coordinates (origin bottom left).
  Pixel At(int x, int y) const;
  int Count(Pixel pixel) const;
  bool operator==(const Picture& other) const;
};

// Waits for GL to finish and reads back the whole back buffer.
Picture ReadBack();

struct WindowPoint {
  double x, y;  // GL window coordinates, pixels
};

// Where a point in the band's coordinates lands in a width x height window,
// worked out on its own from the camera's description: the band's +x axis
// points at the eye 10 away, +y to the viewer's left, +z down the screen,
// with the whole scene first tilted 10 degrees about (cos theta, sin theta, 0);
// 45 degrees field of view across the window's narrower side.
WindowPoint ProjectBandPoint(const Vec3& band, double theta, int width, int height);
