#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "platform.h"

// freeglut carries X's own parser, with X's result bits, for its -geometry
// option on Windows.
extern "C" int XParseGeometry(const char* string, int* x, int* y, unsigned* width,
                              unsigned* height);

namespace {

bool HasStream(DWORD which) {
  const HANDLE handle = GetStdHandle(which);
  return handle != nullptr && handle != INVALID_HANDLE_VALUE;
}

// A program of the GUI subsystem starts without a console, so that a start
// from Explorer or the Start menu opens none; started from a console, its
// error lines still reach that one. Streams redirected to a file or a pipe
// are kept.
void ReachParentConsole() {
  const bool hasOutput = HasStream(STD_OUTPUT_HANDLE);
  const bool hasError = HasStream(STD_ERROR_HANDLE);
  if (hasOutput && hasError) return;
  if (!AttachConsole(ATTACH_PARENT_PROCESS)) return;  // no console to reach
  if (!hasOutput) std::freopen("CONOUT$", "w", stdout);
  if (!hasError) std::freopen("CONOUT$", "w", stderr);
}

}  // namespace

void PrepareProcess() {
  ReachParentConsole();
  // freeglut takes DISPLAY for the name of a display device, as on X, and
  // warns when Windows has none of that name; a Windows program has one
  // desktop, and DISPLAY is set only where X is about, as under Wine.
  _putenv("DISPLAY=");
}

int ParseGeometryString(const char* value, int& x, int& y, unsigned& width, unsigned& height) {
  return XParseGeometry(value, &x, &y, &width, &height);
}

// Wine shows nothing that GL draws in a GLUT child window; the top-level
// draws itself, and its size reaches the renderer only through its reshape.
bool SceneHasChildWindow() { return false; }

// Under Wine, where this build is tested, the window is an X window too,
// which any X client may destroy; on Windows the check costs one query every
// half second while nothing of the window is seen.
bool UnseenWindowMayVanish() { return true; }

// Windows' OpenGL is the graphics driver's.
const char* BrokenContextAdvice() {
  return "install the graphics card's driver from its maker, which brings its OpenGL";
}

// Windows has no size hint that a window manager reads; the top-level's
// reshape asks a window larger than the renderer's limit back within it.
void LimitTopLevelWindow(int, int) {}
