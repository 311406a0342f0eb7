#include "x_window.h"

#include <GL/glx.h>
#include <X11/Xutil.h>

namespace {

// Pixel 0 is black in the TrueColor visuals that GL's RGBA windows use.
constexpr unsigned long kBlackPixel = 0;

}  // namespace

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
