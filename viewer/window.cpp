// The viewer's windows: the top-level titled "Vireloop" and the scene's window
// inside it, their GLUT callbacks and the timers that ask after them, and the
// GL state set once their context exists (the lighting, the renderer's limit).

#include <GL/freeglut.h>

#include <algorithm>

#include "platform.h"
#include "viewer.h"

float g_aspect = 1.0f;

namespace {

int topLevelWindow = 0;  // GLUT's window ids
int sceneWindow = 0;

// The idle callback, which asks for frame after frame, is set only while the
// frames can be seen.
bool unseen = false;   // hidden, or fully covered by other windows
bool probing = false;  // a WindowProbe timer is pending

WindowSize topLevelSize{0, 0};  // as its latest reshape reported it, pixels
bool askBackDue = false;        // an AskBackIfTooLarge timer is pending

constexpr unsigned kProbeIntervalMs = 500;

void UpdateIdle() { glutIdleFunc(WindowCanShowFrames() ? Idle : nullptr); }

// Where the platform has no child window for it, the top-level draws the scene.
bool SceneIsTopLevel() { return sceneWindow != 0 && sceneWindow == topLevelWindow; }

// Ends whatever makes the top-level current. GLUT puts back the window that was
// current before each frame it draws: were that the top-level, every frame
// would switch contexts twice, each switch a round trip to the windowing
// system.
void MakeSceneCurrent() {
  if (sceneWindow) glutSetWindow(sceneWindow);
}

// freeglut reports a window that another program destroyed only as hidden.
// Asking where the window is answers for a minimised one; for a destroyed one
// the windowing system reports an error, which ends the run (platform.h).
void WindowProbe(int) {
  probing = unseen;
  if (!unseen) return;
  glutGet(GLUT_WINDOW_X);
  glutTimerFunc(kProbeIntervalMs, WindowProbe, 0);
}

}  // namespace

void InitGL() {
  // With colour material, each glColor sets ambient and diffuse reflectance.
  glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
  glEnable(GL_COLOR_MATERIAL);
  glEnable(GL_LIGHTING);
  glEnable(GL_LIGHT0);
  // The band's normals are unnormalised sums and the red body is scaled.
  glEnable(GL_NORMALIZE);
  glEnable(GL_DEPTH_TEST);
}

WindowSize RendererLimit() {
  // Asked once: the limit belongs to the context, which lasts the whole run.
  static const WindowSize limit = [] {
    GLint dims[2] = {};
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, dims);
    return WindowSize{dims[0], dims[1]};
  }();
  return limit;
}

bool ContextWorks() {
  const WindowSize limit = RendererLimit();
  return glGetString(GL_VERSION) != nullptr && limit.width > 0 && limit.height > 0;
}

namespace {

bool TooLarge(WindowSize size) {
  const WindowSize limit = RendererLimit();
  return size.width > limit.width || size.height > limit.height;
}

// Runs once GLUT has handled the events at hand and before it carries out the
// requests they made, so that only the top-level's latest size counts: one
// that fits and arrives after one too large is kept, not undone.
void AskBackIfTooLarge(int) {
  askBackDue = false;
  if (!TooLarge(topLevelSize)) return;
  const WindowSize fit = FitRenderer(topLevelSize);
  glutSetWindow(topLevelWindow);
  glutReshapeWindow(fit.width, fit.height);
  MakeSceneCurrent();
}

// For a reshape of the top-level: asks it back within the renderer's limit
// when it is larger, and gives the size the scene is drawn at.
WindowSize KeepTopLevelWithinLimit(int width, int height) {
  topLevelSize = {width, height};
  if (TooLarge(topLevelSize) && !askBackDue) {
    askBackDue = true;
    glutTimerFunc(0, AskBackIfTooLarge, 0);
  }
  return FitRenderer(topLevelSize);
}

}  // namespace

void Reshape(int width, int height) {
  if (SceneIsTopLevel()) {
    const WindowSize fit = KeepTopLevelWithinLimit(width, height);
    width = fit.width;
    height = fit.height;
  }
  glViewport(0, 0, width, height);
  // A minimised window may report a height of 0; the aspect must stay finite.
  const int safeHeight = height > 0 ? height : 1;
  g_aspect = static_cast<float>(static_cast<double>(width) / static_cast<double>(safeHeight));
}

WindowSize FitRenderer(WindowSize size) {
  const WindowSize limit = RendererLimit();
  // Windowing systems refuse a window of no width or height.
  return {std::max(1, std::min(size.width, limit.width)),
          std::max(1, std::min(size.height, limit.height))};
}

void CreateSceneWindow(int topLevel) {
  topLevelWindow = topLevel;
  const WindowSize limit = RendererLimit();
  LimitTopLevelWindow(limit.width, limit.height);
  if (!SceneHasChildWindow()) {
    sceneWindow = topLevel;
    return;
  }
  const WindowSize size = FitRenderer({glutGet(GLUT_WINDOW_WIDTH), glutGet(GLUT_WINDOW_HEIGHT)});
  sceneWindow = glutCreateSubWindow(topLevel, 0, 0, size.width, size.height);
}

void DisplayTopLevel() { MakeSceneCurrent(); }

void ReshapeTopLevel(int width, int height) {
  const WindowSize fit = KeepTopLevelWithinLimit(width, height);
  MakeSceneCurrent();
  glutReshapeWindow(fit.width, fit.height);  // the scene's window
}

void Idle() { glutPostWindowRedisplay(sceneWindow); }

void WindowStatus(int state) {
  // A window that is shaded, or covered by another, is reported as fully
  // covered: nothing of it can be seen, as when it is hidden.
  unseen = state == GLUT_HIDDEN || state == GLUT_FULLY_COVERED;
  UpdateIdle();
  if (unseen && !probing && UnseenWindowMayVanish()) WindowProbe(0);
  MakeSceneCurrent();
}

bool WindowCanShowFrames() { return !unseen; }

void RequestWindow(const WindowGeometry& geometry) {
  if (!geometry.hasSize && !geometry.hasPosition) return;
  const int screenWidth = glutGet(GLUT_SCREEN_WIDTH);
  const int screenHeight = glutGet(GLUT_SCREEN_HEIGHT);
  if (geometry.hasSize) {
    glutInitWindowSize(std::min(geometry.width, screenWidth),
                       std::min(geometry.height, screenHeight));
  }
  if (geometry.hasPosition) {
    const int width = geometry.hasSize ? geometry.width : glutGet(GLUT_INIT_WINDOW_WIDTH);
    const int height = geometry.hasSize ? geometry.height : glutGet(GLUT_INIT_WINDOW_HEIGHT);
    const WindowPosition corner = PlaceWindow(geometry, width, height, screenWidth, screenHeight);
    glutInitWindowPosition(corner.x, corner.y);
  }
}

void GrowToRequestedSize(const WindowGeometry& geometry) {
  if (!geometry.hasSize) return;
  glutSetWindow(topLevelWindow);
  const WindowSize size = FitRenderer({geometry.width, geometry.height});
  if (size.width != glutGet(GLUT_WINDOW_WIDTH) || size.height != glutGet(GLUT_WINDOW_HEIGHT)) {
    glutReshapeWindow(size.width, size.height);
  }
  MakeSceneCurrent();
}
