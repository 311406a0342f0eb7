// GLUT's window calls on the web, where the one window is the page's canvas
// and its context the page's one WebGL context: the window's making, its
// size, kept to the page's in device pixels and within what the browser can
// draw; its status, whether anything of it can be seen (the page's
// visibility, the canvas's place on screen and its area, the WebGL
// context's loss); GLUT's state queries; and the calls on windows that a
// page has one of. The context's loss and return reach the GL layer from
// here. The callbacks run at the browser's animation frames (frame_loop.cpp).

#include <GL/freeglut.h>
#include <emscripten/emscripten.h>
#include <emscripten/eventloop.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>

#include "context.h"
#include "fg_internal.h"

namespace {

constexpr char kCanvas[] = "#canvas";

unsigned displayMode = GLUT_RGB | GLUT_SINGLE | GLUT_DEPTH;  // GLUT's initial mode
double startMs = 0;  // glutInit's time, ms past the epoch (the page's Date.now)

void (*reshapeCallback)(int, int) = nullptr;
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

// The page's size in device pixels, as the canvas last took it.
CanvasSize pageSize{0, 0};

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
EM_BOOL FitCanvas(int, const EmscriptenUiEvent*, void*) {
  NoteArea();
  ReportSight();
  const CanvasSize page = PageSize();
  if (page == pageSize) return EM_FALSE;
  pageSize = page;
  const CanvasSize fitted = WithinDrawingBuffer(page);
  glutReshapeWindow(fitted.width, fitted.height);
  return EM_FALSE;
}

// A move to a screen of another pixel density changes the device pixel
// ratio without a resize.
// clang-format off
EM_JS(void, WatchPixelRatio, (), {
  function watch() {
    window.matchMedia('(resolution: ' + window.devicePixelRatio + 'dppx)').addEventListener('change', function() {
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

// WebGL draws double-buffered whatever the mode asks; the rest of the mode
// becomes the context's attributes, as a GLUT window's visual.
EMSCRIPTEN_WEBGL_CONTEXT_HANDLE MakeContext() {
  EmscriptenWebGLContextAttributes attributes;
  emscripten_webgl_init_context_attributes(&attributes);
  attributes.alpha = (displayMode & GLUT_ALPHA) != 0;
  attributes.depth = (displayMode & GLUT_DEPTH) != 0;
  attributes.stencil = (displayMode & GLUT_STENCIL) != 0;
  attributes.antialias = (displayMode & GLUT_MULTISAMPLE) != 0;
  attributes.majorVersion = 1;
  attributes.enableExtensionsByDefault = EM_FALSE;  // the layer uses none
  return emscripten_webgl_create_context(kCanvas, &attributes);
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void vireloop_fit_canvas() { FitCanvas(0, nullptr, nullptr); }

EMSCRIPTEN_KEEPALIVE void vireloop_canvas_on_screen(bool onScreen) {
  sight.offScreen = !onScreen;
  ReportSight();
}

void glutInit(int*, char**) { startMs = emscripten_date_now(); }

void glutInitDisplayMode(unsigned int mode) { displayMode = mode; }

// The page sizes and places the canvas.
void glutInitWindowSize(int, int) {}
void glutInitWindowPosition(int, int) {}

// The page has its title. A browser without WebGL, or without a GPU it will
// draw with, makes no context: that ends the program, as freeglut ends it
// where it can make no context, and the page shows why.
int glutCreateWindow(const char*) {
  const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = MakeContext();
  if (context <= 0) {
    fgError("no WebGL context: the browser does not offer WebGL, or has turned it off");
  }
  emscripten_webgl_make_context_current(context);
  return 1;
}

// A page has no child windows: reported as GLUT reports a window it cannot make.
int glutCreateSubWindow(int, int, int, int, int) { return 0; }

// The canvas is the one window, and always the current one.
void glutSetWindow(int) {}

void glutReshapeFunc(void (*callback)(int, int)) { reshapeCallback = callback; }

void glutReshapeWindow(int width, int height) {
  SizeCanvas({width, height});
  if (reshapeCallback) reshapeCallback(width, height);
  glutPostRedisplay();
}

// Told of a canvas that starts unseen once the main loop runs, as GLUT tells
// of a window's state from its event loop.
void glutWindowStatusFunc(void (*callback)(int)) {
  statusCallback = callback;
  emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, VisibilityChanged);
  emscripten_set_webglcontextlost_callback(kCanvas, nullptr, EM_FALSE, ContextLost);
  emscripten_set_webglcontextrestored_callback(kCanvas, nullptr, EM_FALSE, ContextRestored);
  WatchCanvasOnScreen();
  emscripten_set_timeout(ReportInitialSight, 0, nullptr);
}

// The window is the canvas, at the page's origin; the screen, as far as the
// program may know it, is the canvas too.
int glutGet(GLenum what) {
  switch (what) {
    case GLUT_ELAPSED_TIME:
      return static_cast<int>(emscripten_date_now() - startMs);
    case GLUT_WINDOW_X:
    case GLUT_WINDOW_Y:
      return 0;
    case GLUT_WINDOW_WIDTH:
    case GLUT_SCREEN_WIDTH:
    case GLUT_INIT_WINDOW_WIDTH:
      return CanvasElementSize().width;
    case GLUT_WINDOW_HEIGHT:
    case GLUT_SCREEN_HEIGHT:
    case GLUT_INIT_WINDOW_HEIGHT:
      return CanvasElementSize().height;
    default:
      fgWarning("glutGet(): missing enum handle %d", static_cast<int>(what));
      return -1;
  }
}

// The canvas takes the page's size before the first reshape, and again
// whenever the page's size or pixel density changes; from then on the
// program runs in the browser's callbacks, and main never returns.
void glutMainLoop() {
  emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, FitCanvas);
  WatchPixelRatio();
  pageSize = PageSize();
  const CanvasSize fitted = WithinDrawingBuffer(pageSize);
  gl_layer::Prepare();
  glutReshapeWindow(fitted.width, fitted.height);
  emscripten_exit_with_live_runtime();
}

}  // extern "C"
