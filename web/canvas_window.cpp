// The web's window system: GLUT's one window is the page's canvas. This
// answers what the viewer asks of that window beside drawing: its size, kept
// to the page's in device pixels and within what the browser can draw; its
// status, whether anything of it can be seen (the page's visibility, the
// canvas's place on screen and its area, the WebGL context's loss); and the
// calls on windows that a page has one of. The context's loss and return
// reach the GL layer from here. glutMainLoop is taken over at link time
// (-Wl,--wrap), so that the canvas has its size before the first reshape.

#include <GL/freeglut.h>
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>

#include "context.h"

extern "C" void __real_glutMainLoop();

namespace {

constexpr char kCanvas[] = "#canvas";

void (*statusCallback)(int) = nullptr;

// Nothing of the canvas can be seen while its page is hidden, while it lies
// outside the browser's window or has no area, and while the browser has
// taken its WebGL context away: the viewer then draws nothing and asks for
// no frame, as for a hidden window.
struct Sight {
  bool pageHidden = false;
  bool offScreen = false;  // as the page's IntersectionObserver last said
  bool noArea = false;     // the canvas is 0 CSS pixels wide or high
  bool contextLost = false;

  bool Unseen() const { return pageHidden || offScreen || noArea || contextLost; }
};

Sight sight;
bool reportedUnseen = false;  // GLUT takes a new window to be seen

void ReportSight() {
  if (sight.Unseen() == reportedUnseen) return;
  reportedUnseen = sight.Unseen();
  if (statusCallback) statusCallback(reportedUnseen ? GLUT_HIDDEN : GLUT_FULLY_RETAINED);
}

void NoteArea() {
  double cssWidth = 0, cssHeight = 0;
  emscripten_get_element_css_size(kCanvas, &cssWidth, &cssHeight);
  sight.noArea = cssWidth <= 0 || cssHeight <= 0;
}

struct CanvasSize {
  int width, height;  // device pixels
};

// The page's size in device pixels, as the canvas last took it, and the size
// the canvas was given for it.
CanvasSize pageSize{0, 0};
CanvasSize fittedSize{0, 0};

bool operator==(CanvasSize a, CanvasSize b) { return a.width == b.width && a.height == b.height; }

CanvasSize CanvasElementSize() {
  CanvasSize size{0, 0};
  emscripten_get_canvas_element_size(kCanvas, &size.width, &size.height);
  return size;
}

CanvasSize PageSize() {
  double cssWidth = 0, cssHeight = 0;
  emscripten_get_element_css_size(kCanvas, &cssWidth, &cssHeight);
  const double ratio = emscripten_get_device_pixel_ratio();
  return {std::max(1, static_cast<int>(std::lround(cssWidth * ratio))),
          std::max(1, static_cast<int>(std::lround(cssHeight * ratio)))};
}

// Sizing a canvas clears its drawing buffer, even to the size it has.
void SizeCanvas(CanvasSize size) {
  if (!(CanvasElementSize() == size)) {
    emscripten_set_canvas_element_size(kCanvas, size.width, size.height);
  }
}

// Browsers give a canvas larger than they can draw a smaller drawing buffer,
// without a word, and show it stretched over the canvas; the viewer itself
// draws no larger than GL's viewport limit. Asked within both, the canvas
// keeps the page's aspect, if less sharp.
CanvasSize WithinDrawingBuffer(CanvasSize asked) {
  SizeCanvas(asked);
  int buffer[2] = {asked.width, asked.height};
  if (!gl_layer::DrawingBufferSize(buffer)) return asked;
  GLint viewport[2] = {asked.width, asked.height};
  glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
  const double scale =
      std::min({1.0, static_cast<double>(std::min(buffer[0], viewport[0])) / asked.width,
                static_cast<double>(std::min(buffer[1], viewport[1])) / asked.height});
  if (scale == 1.0) return asked;
  return {std::max(1, static_cast<int>(asked.width * scale)),
          std::max(1, static_cast<int>(asked.height * scale))};
}

// Browsers report a resize, or a change of pixel density, also where the
// page's size in device pixels stays as it was: then the picture stays too.
// Emscripten's GLUT in its later releases (Debian testing's, 6.0) sizes the
// canvas to its CSS pixels as its main loop starts and at every resize of
// the page, just before this runs: the canvas is then given its size in
// device pixels back.
EM_BOOL FitCanvas(int, const EmscriptenUiEvent*, void*) {
  NoteArea();
  ReportSight();
  const CanvasSize page = PageSize();
  if (page == pageSize && CanvasElementSize() == fittedSize) return EM_FALSE;
  pageSize = page;
  fittedSize = WithinDrawingBuffer(page);
  glutReshapeWindow(fittedSize.width, fittedSize.height);
  return EM_FALSE;
}

// A move to a screen of another pixel density changes the device pixel
// ratio without a resize.
// clang-format off
EM_JS(void, WatchPixelRatio, (), {
  function watch() {
    matchMedia('(resolution: ' + devicePixelRatio + 'dppx)').addEventListener('change', function() {
      _vireloop_fit_canvas();
      watch();
    }, {once: true});
  }
  watch();
});
// clang-format on

EM_BOOL VisibilityChanged(int, const EmscriptenVisibilityChangeEvent* event, void*) {
  sight.pageHidden = event->hidden;
  ReportSight();
  return EM_FALSE;
}

void ReportInitialSight(void*) {
  EmscriptenVisibilityChangeEvent status;
  if (emscripten_get_visibility_status(&status) == EMSCRIPTEN_RESULT_SUCCESS) {
    sight.pageHidden = status.hidden;
  }
  NoteArea();
  ReportSight();
}

// The observer says at once where the canvas is, then whenever that changes.
// clang-format off
EM_JS(void, WatchCanvasOnScreen, (), {
  new IntersectionObserver(function(entries) {
    var entry = entries[entries.length - 1];
    var box = entry.intersectionRect;
    _vireloop_canvas_on_screen(entry.isIntersecting && box.width > 0 && box.height > 0);
  }).observe(Module['canvas']);
});
// clang-format on

// Cancelled, the loss lets the browser give the context back.
EM_BOOL ContextLost(int, const void*, void*) {
  sight.contextLost = true;
  gl_layer::ContextLost();
  ReportSight();
  return EM_TRUE;
}

EM_BOOL ContextRestored(int, const void*, void*) {
  gl_layer::ContextRestored();
  sight.contextLost = false;
  ReportSight();
  return EM_TRUE;
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void vireloop_fit_canvas() { FitCanvas(0, nullptr, nullptr); }

EMSCRIPTEN_KEEPALIVE void vireloop_canvas_on_screen(bool onScreen) {
  sight.offScreen = !onScreen;
  ReportSight();
}

void RefitCanvas(void*) { FitCanvas(0, nullptr, nullptr); }

// The canvas takes the page's size before the first reshape, which
// Emscripten's main loop makes at the canvas's size, again once the main
// loop has started (see FitCanvas), and whenever the page's size or pixel
// density changes.
void __wrap_glutMainLoop() {
  emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, FitCanvas);
  WatchPixelRatio();
  pageSize = PageSize();
  fittedSize = WithinDrawingBuffer(pageSize);
  SizeCanvas(fittedSize);
  gl_layer::Prepare();
  emscripten_async_call(RefitCanvas, nullptr, 0);
  __real_glutMainLoop();
}

// Told of a canvas that starts unseen once the main loop runs, as GLUT tells
// of a window's state from its event loop.
void glutWindowStatusFunc(void (*callback)(int)) {
  statusCallback = callback;
  emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, VisibilityChanged);
  emscripten_set_webglcontextlost_callback(kCanvas, nullptr, EM_FALSE, ContextLost);
  emscripten_set_webglcontextrestored_callback(kCanvas, nullptr, EM_FALSE, ContextRestored);
  WatchCanvasOnScreen();
  emscripten_async_call(ReportInitialSight, nullptr, 0);
}

// The canvas is the one window, and always the current one.
void glutSetWindow(int) {}

// A page has no child windows: reported as GLUT reports a window it cannot make.
int glutCreateSubWindow(int, int, int, int, int) { return 0; }

}  // extern "C"
