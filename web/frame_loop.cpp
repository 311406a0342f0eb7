// GLUT's callbacks on the web, at the browser's animation frames: the browser
// shows a frame only once its animation frame's callback returns, so idling
// and drawing both happen there, once a frame, and no frame is asked for
// while the program asks for none. Timers run from the browser's timers.

#include <GL/freeglut.h>
#include <emscripten/emscripten.h>
#include <emscripten/eventloop.h>

#include "context.h"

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
      // Not a catch for nothing: a fault that began in another script (one
      // that wraps WebGL's calls, an extension's or a test's) reaches the
      // page's error handler as "Script error." alone in Chromium, unless
      // it is thrown on from the page's own script, as here.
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

struct Timer {
  void (*callback)(int);
  int value;
};

void RunTimer(void* pending) {
  const Timer timer = *static_cast<Timer*>(pending);
  delete static_cast<Timer*>(pending);
  timer.callback(timer.value);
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

void glutIdleFunc(void (*callback)()) {
  idleCallback = callback;
  if (callback) RunFrames();
}

void glutDisplayFunc(void (*callback)()) { displayCallback = callback; }

void glutPostRedisplay() {
  redisplayDue = true;
  RunFrames();
}

// The canvas is the one window.
void glutPostWindowRedisplay(int) { glutPostRedisplay(); }

// The browser shows the canvas once the frame's callback returns. Display
// flushes before it swaps, and the flush draws what the GL layer gathered;
// a frame that swaps without a flush has it drawn here.
void glutSwapBuffers() { gl_layer::FinishDrawing(); }

void glutTimerFunc(unsigned int ms, void (*callback)(int), int value) {
  emscripten_set_timeout(RunTimer, ms, new Timer{callback, value});
}

}  // extern "C"
