#pragma once

// The viewer: GLUT callbacks, the fixed lighting state and the frame renderer.
// Every function here runs on GLUT's thread, and all but RequestWindow, which
// runs before the window exists, with the window's context current.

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

// Where the platform gives the scene a child window (SceneHasChildWindow),
// the top-level window titled "Vireloop" never draws: the scene is drawn in a
// child window that fills it and that only the viewer sizes, never beyond
// RendererLimit(). The renderer reads a window's size afresh for each frame,
// and another program may make the top-level any size at any moment.
// Elsewhere the top-level draws the scene itself and Reshape asks it back
// within the limit.

// With `topLevel` current: tells the window manager the largest size the
// renderer draws, and creates the scene's window at the top-level's size
// within it, or takes the top-level for it; the scene's window becomes
// current.
void CreateSceneWindow(int topLevel);

// Once the context works: grows the top-level to the size asked for, within
// RendererLimit().
void GrowToRequestedSize(const WindowGeometry& geometry);

// The scene's size in a top-level of `size`: as large, within
// RendererLimit() and no smaller than 1 x 1.
WindowSize FitRenderer(WindowSize size);

// The top-level's callbacks. Its display draws nothing of its own, since where
// the scene's window does not cover it the windowing system paints it black
// (LimitTopLevelWindow); it makes the scene's window current. A reshape sizes the
// scene's window to fit and asks a top-level larger than RendererLimit() back
// within it, once GLUT has handled the events at hand, so that only the
// latest size counts. Pixels.
void DisplayTopLevel();
void ReshapeTopLevel(int width, int height);

// The scene's callbacks. Sizes in pixels. Reshape sets the viewport and
// g_aspect; where the scene is drawn in the top-level, it asks a top-level
// larger than RendererLimit() back within it and draws at the limit meanwhile.
void Reshape(int width, int height);
void Idle();
// The top-level's status: GLUT_HIDDEN, GLUT_FULLY_COVERED,
// GLUT_PARTIALLY_RETAINED, ... A hidden or fully covered window gets no
// frames, and, where the platform says such a window may vanish
// (UnseenWindowMayVanish), a check now and then that it still exists: one
// that another program has destroyed ends the run.
void WindowStatus(int state);
// Whether frames are drawn: some of the window can be seen.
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
