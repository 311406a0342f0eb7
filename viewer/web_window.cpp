#include "platform.h"

// In a web page: no command line, no window manager, one canvas.

void PrepareProcess() {}

int ParseGeometryString(const char*, int&, int&, unsigned&, unsigned&) { return 0; }

// The canvas is the one window, sized by the page.
bool SceneHasChildWindow() { return false; }

void LimitTopLevelWindow(int, int) {}

// The canvas goes only with its page, and the program with it.
bool UnseenWindowMayVanish() { return false; }

// A browser that makes no WebGL context has stopped the program already; a
// context made that then does not work is the browser's or its graphics
// driver's.
const char* BrokenContextAdvice() {
  return "reload the page, or turn on the browser's hardware acceleration";
}
