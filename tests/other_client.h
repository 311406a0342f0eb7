#pragma once

// Another X client's view of one of the test's own GLUT windows, apart from
// the viewer's header because Xlib's Display type would hide the Display()
// callback.

struct ClientSize {
  int width, height;  // pixels, as the X server reports them
};

// Opens the other client's connection to $DISPLAY, for the rest of the
// process, and takes the window whose GL context is current; whether both
// were there.
bool WatchCurrentWindow();

bool WatchedWindowIsShown();
ClientSize WatchedWindowSize();
// Resizes the window as another client does: once this returns the server has
// resized it, and the event is on its way to the window's owner.
void ResizeWatchedWindow(int width, int height);
