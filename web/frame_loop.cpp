// GLUT's idle and display callbacks at the browser's animation frames.
// Emscripten's GLUT calls the idle callback some 250 times a second from a
// timer, for at most 60 frames, and draws each redisplay at an animation
// frame of its own; the browser shows a frame only at its animation frame,
// so idling and drawing both happen there, once per frame, and no frame is
// asked for while the viewer asks for none. The calls are taken over at
// link time (-Wl,--wrap).

#include <GL/freeglut.h>
#include <emscripten/emscripten.h>

#include "context.h"

extern "C" {
void __real_glutSwapBuffers();
void __real_glutDisplayFunc(void (*callback)());
}

namespace {

void (*idleCallback)() = nullptr;
void (*displayCallback)() = nullptr;
bool redisplayDue = false;
bool frameLoopRuns = false;

// Runs vireloop_frame at every animation frame while it returns true, and
// not once the program has stopped on a fault (ABORT).
// clang-format off
EM_JS(void, StartFrameLoop, (), {
  function tick() {
    if (ABORT) return;
    var more;
    try {
      more = _vireloop_frame();
    } catch (fault) {
      // Thrown on from the page's own script, the fault keeps its message
      // for the page's handler even where it began in another script.
      throw fault;
    }
    if (more) requestAnimationFrame(tick);
  }
  requestAnimationFrame(tick);
});
// clang-format on

void RunFrames() {
  if (frameLoopRuns) return;
  frameLoopRuns = true;
  StartFrameLoop();
}

}  // namespace

extern "C" {

// One animation frame: the idle callback, then the display callback if a
// redisplay is due, as GLUT's loop runs them, in one callback of the
// browser's, so that the frame asked for is drawn in the same one.
EMSCRIPTEN_KEEPALIVE bool vireloop_frame() {
  if (idleCallback) idleCallback();
  if (redisplayDue && displayCallback) {
    redisplayDue = false;
    displayCallback();
  }
  frameLoopRuns = idleCallback != nullptr || redisplayDue;
  return frameLoopRuns;
}

// The browser shows the canvas once the frame's callback returns. Display
// flushes before it swaps, and the flush draws what the GL layer gathered;
// a frame that swaps without a flush has it drawn here.
void __wrap_glutSwapBuffers() {
  gl_layer::FinishDrawing();
  __real_glutSwapBuffers();
}

void __wrap_glutIdleFunc(void (*callback)()) {
  idleCallback = callback;
  if (callback) RunFrames();
}

void __wrap_glutDisplayFunc(void (*callback)()) {
  displayCallback = callback;
  __real_glutDisplayFunc(callback);  // GLUT's own redisplays, at a reshape
}

void __wrap_glutPostRedisplay() {
  redisplayDue = true;
  RunFrames();
}

// The canvas is the one window.
void glutPostWindowRedisplay(int) { glutPostRedisplay(); }

}  // extern "C"
