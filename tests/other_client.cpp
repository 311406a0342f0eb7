/*
 * Queries and resizes the test's current GLX window over a second X connection; WatchCurrentWindow
 * must succeed first, since it sets the state the rest share.
 */
#include "other_client.h"

#include <GL/glx.h>
#include <X11/Xlib.h>

namespace {

::Display* connection = nullptr;
Window watched = 0;

XWindowAttributes Attributes() {
  XWindowAttributes attributes{};
  XGetWindowAttributes(connection, watched, &attributes);
  return attributes;
}

}  // namespace

bool WatchCurrentWindow() {
  // 0 when no context is current.
  watched = glXGetCurrentDrawable();
  connection = XOpenDisplay(nullptr);
  return connection != nullptr && watched != 0;
}

bool WatchedWindowIsShown() { return Attributes().map_state == IsViewable; }

ClientSize WatchedWindowSize() {
  const XWindowAttributes attributes = Attributes();
  return {attributes.width, attributes.height};
}

void ResizeWatchedWindow(int width, int height) {
  XResizeWindow(connection, watched, width, height);
  // Without this round trip the request could still sit in Xlib's buffer on return.
  XSync(connection, False);
}
