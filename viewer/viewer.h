#pragma once

// The viewer: GLUT callbacks, the fixed lighting state and the frame renderer.
// Every function here runs on the GLUT thread with the window's context current.

// Width over height of the window; 1 until the first reshape.
extern float g_aspect;

// Lighting state, set once after the window exists.
void InitGL();

// GLUT callbacks. Sizes in pixels.
void Reshape(int width, int height);
void Idle();
// `state` is GLUT_HIDDEN, GLUT_FULLY_RETAINED, ... Ends the run, through
// Xlib's error handler, if the window is hidden because it no longer exists.
void WindowStatus(int state);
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
