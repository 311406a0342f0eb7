#pragma once

// What the viewer needs of the windowing system beside GLUT: one file for
// each, picked by the build (x_window.cpp for Xlib, win32_window.cpp for
// Windows). Apart from the rest of the viewer also because Xlib's Display
// type would hide the Display() callback.

// First thing in main, before any option is read: readies the process for
// the windowing system (signals, console, environment).
void PrepareProcess();

// A -geometry value as X's parser reads it, [=][WIDTHxHEIGHT][{+-}X{+-}Y]:
// which parts it found, and their values, unchecked.
struct GeometryParts {
  bool hasX = false, hasY = false, hasWidth = false, hasHeight = false;
  bool xNegative = false, yNegative = false;  // "-X", "-Y": offsets from the far edges, negated
  int x = 0, y = 0;
  unsigned width = 0, height = 0;  // a negative size comes back huge
};
GeometryParts ParseGeometryParts(const char* value);

// Whether the scene is drawn in a child window of the top-level's, which only
// the viewer sizes (where the renderer reads the window's size afresh for
// each frame), rather than in the top-level itself.
bool SceneHasChildWindow();

// For the window whose context is current: the largest size a window manager
// may give it (ICCCM's maximum size in WM_NORMAL_HINTS, keeping the hints
// GLUT set), and black as the background the X server paints wherever no
// child window covers it; nothing where the windowing system has no such
// hint. Sizes in pixels.
void LimitTopLevelWindow(int maxWidth, int maxHeight);
