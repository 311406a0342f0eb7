#pragma once

// The window's size and place as the -geometry option asks for them, in X's
// convention [=][WIDTHxHEIGHT][{+-}X{+-}Y]. The viewer reads the option
// itself: freeglut's own parser reads uninitialised sizes for some values.

#include <optional>
#include <string>

// The largest size or offset an X request carries, pixels.
constexpr int kMaxWindowCoordinate = 32767;

struct WindowGeometry {
  bool hasSize = false;
  int width = 0, height = 0;  // 1 ... kMaxWindowCoordinate
  bool hasPosition = false;
  int x = 0, y = 0;                            // offsets, pixels
  bool fromRight = false, fromBottom = false;  // x, y measured from the screen's far edges
};

// Takes every "-geometry VALUE" out of argv, keeping the other words in order;
// the last value counts. Returns nothing, and the one line to print in
// `error`, when a value is missing or is not a size, a size and a position,
// or a position alone.
std::optional<WindowGeometry> TakeGeometryOption(int& argc, char** argv, std::string& error);

struct WindowPosition {
  int x, y;  // the window's top left corner, pixels from the screen's
};

// Where a window of this size goes on a screen of that size, for a geometry
// with a position: an offset from a far edge is measured to the window's far
// edge, as X clients do, and the corner stays on the screen, since GLUT takes
// no negative position.
WindowPosition PlaceWindow(const WindowGeometry& geometry, int windowWidth, int windowHeight,
                           int screenWidth, int screenHeight);
