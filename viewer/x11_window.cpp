#include <GL/glx.h>
#include <X11/Xutil.h>

#include <csignal>

#include "platform.h"

namespace {

// Pixel 0 is black in the TrueColor visuals that GL's RGBA windows use.
constexpr unsigned long kBlackPixel = 0;

}  // namespace

void PrepareProcess() {
  // A write to an X server that has gone away then fails and reaches Xlib's
  // handler, which names the display and ends the run with status 1; the
  // signal would end it without a word.
  std::signal(SIGPIPE, SIG_IGN);
}

static_assert(XValue == kGeometryX && YValue == kGeometryY && WidthValue == kGeometryWidth &&
                  HeightValue == kGeometryHeight && XNegative == kGeometryXNegative &&
                  YNegative == kGeometryYNegative,
              "the -geometry parser's bits are X's");

int ParseGeometryString(const char* value, int& x, int& y, unsigned& width, unsigned& height) {
  return XParseGeometry(value, &x, &y, &width, &height);
}

bool SceneHasChildWindow() { return true; }

// Any X client may destroy any window. Asked after, a destroyed window gives
// BadWindow, and Xlib's error handler ends the process with status 1.
bool UnseenWindowMayVanish() { return true; }

// The X server offers a GL that reports no version or no viewport when it
// renders through itself (indirect rendering) without the support for it.
const char* BrokenContextAdvice() {
  return "see what `glxinfo -B` reports, and render without LIBGL_ALWAYS_INDIRECT";
}

void LimitTopLevelWindow(int maxWidth, int maxHeight) {
  if (maxWidth < 1 || maxHeight < 1) return;  // no limit known: a context that does not work
  ::Display* display = glXGetCurrentDisplay();
  const Window window = glXGetCurrentDrawable();
  if (!display || !window) return;
  XSizeHints* hints = XAllocSizeHints();
  if (!hints) return;
  long supplied = 0;
  if (!XGetWMNormalHints(display, window, hints, &supplied)) hints->flags = 0;
  hints->flags |= PMaxSize;
  hints->max_width = maxWidth;
  hints->max_height = maxHeight;
  XSetWMNormalHints(display, window, hints);
  XFree(hints);
  XSetWindowBackground(display, window, kBlackPixel);
}
