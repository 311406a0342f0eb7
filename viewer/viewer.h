#pragma once

// The viewer: GLUT callbacks, the fixed lighting state and the frame renderer.
// Every function here runs on the GLUT thread with the window's context current.

#include "window_geometry.h"

// Width over height of the window; 1 until the first reshape.
extern float g_aspect;

// Lighting state, set once after the window exists.
void InitGL();

struct WindowSize {
  int width, height;  // pixels
};

// The largest window the renderer can draw (GL's viewport limit), read once;
// needs the context. Mesa's software renderer crashes presenting a larger one.
WindowSize RendererLimit();

// Whether the current context answers as a working one does: with a version
// string and a RendererLimit() above 0. With no context current it does not.
bool ContextWorks();

// Before the window exists: hands GLUT the position and a first size no
// larger than the screen, which every renderer can draw.
void RequestWindow(const WindowGeometry& geometry);

// Once the context exists: grows the window to the size asked for, as far as
// the renderer can draw.
void GrowToRequestedSize(const WindowGeometry& geometry);

// GLUT callbacks. Sizes in pixels.
// Also asks a window larger than RendererLimit() back within it; until a size
// that fits arrives, nothing is drawn.
void Reshape(int width, int height);
void Idle();
// `state` is GLUT_HIDDEN, GLUT_FULLY_COVERED, GLUT_PARTIALLY_RETAINED, ... A
// hidden or fully covered window gets no frames, only a check now and then
// that it still exists: if another client has destroyed it, Xlib's error
// handler ends the run.
void WindowStatus(int state);
// Whether frames are drawn: some of the window can be seen and it is within
// RendererLimit().
bool WindowCanShowFrames();
void Display();

// Animation angles, all in degrees but theta, derived from GLUT's elapsed time.
struct FrameAngles {
  float a;       // 120 degrees per second: wobble phase
  float b;       // a / 2, 60 degrees per second: the marker's travel
  double theta;  // radians: direction of the wobble axis, 45 degrees behind the marker
};

// Every motion repeats exactly in this time: travel and wobble every 6 s,
// twist every 12 s, spin every 2 s.
constexpr unsigned kCycleMs = 12000;

// `elapsedMs` as glutGet(GLUT_ELAPSED_TIME) reports it, milliseconds. It is
// taken as unsigned and reduced to one cycle, so the animation keeps full
// precision however long it runs, and the int clock's sign flip is no jump.
FrameAngles AnglesAt(int elapsedMs);

// Clears and draws the whole scene at `elapsedMs` into the back buffer,
// building the band on the first call; Display adds the flush and the swap.
void DrawFrame(int elapsedMs);
