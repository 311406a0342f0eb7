#pragma once

// What the viewer needs of the windowing system beside GLUT: one file for
// each platform, picked by the build (x11_window.cpp for Xlib,
// win32_window.cpp for Windows, web_window.cpp for a web page). They stay
// apart from the rest of the viewer, which includes no platform's headers:
// Xlib's Display type, for one, would hide the Display() callback.

// First thing in main, before any option is read: readies the process for
// the windowing system (signals, console, environment).
void PrepareProcess();

// X's parser of a -geometry value, [=][WIDTHxHEIGHT][{+-}X{+-}Y]: returns
// which parts it found, as the bits below (X's own values), and sets their
// values, unchecked. "-X" and "-Y", offsets from the far edges, come back
// negated; a negative size comes back huge.
constexpr int kGeometryX = 0x1;
constexpr int kGeometryY = 0x2;
constexpr int kGeometryWidth = 0x4;
constexpr int kGeometryHeight = 0x8;
constexpr int kGeometryXNegative = 0x10;
constexpr int kGeometryYNegative = 0x20;
int ParseGeometryString(const char* value, int& x, int& y, unsigned& width, unsigned& height);

// Whether a window that cannot be seen may be gone without a word, destroyed
// by another program, so that the viewer asks after it now and then: asking
// after a window that is gone is an error that ends the run.
bool UnseenWindowMayVanish();

// What to look into when the context does not work (no version, or a viewport
// limit of 0), as the end of the line that says so.
const char* BrokenContextAdvice();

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
