/* Stands in for freeglut's internal header where its geometry file,
   fg_geometry.c, is built for the web on its own. That file reads only the
   current window's vertex attributes and whether GL 2.0 is at hand; here the
   current window is one record of freeglut's shape, as freeglut makes a new
   window (no shader attributes, normals not shown), and there is no GL 2.0,
   so every shape is drawn with GL 1.1's vertex arrays and strips, as freeglut
   draws it on the desktop in a fixed-function context. */
#ifndef VIRELOOP_WEB_FG_INTERNAL_H
#define VIRELOOP_WEB_FG_INTERNAL_H

#include <GL/freeglut.h>
#include <math.h>
#include <stdlib.h>

typedef struct {
  struct {
    GLint attribute_v_coord, attribute_v_normal, attribute_v_texture;
  } Window;
  struct {
    GLboolean VisualizeNormals;
  } State;
} SFG_Window;

#ifdef __cplusplus
extern "C" {
#endif

/* The canvas's window, the current one (fg_internal.cpp). */
extern SFG_Window fgCanvasWindow;
static const struct {
  SFG_Window* CurrentWindow;
} fgStructure = {&fgCanvasWindow};

static const struct {
  GLboolean Initialised, HasOpenGL20;
} fgState = {GL_TRUE, GL_FALSE};

/* Emscripten's glutInit, which the shapes would need, has run before any
   frame. */
#define FREEGLUT_EXIT_IF_NOT_INITIALISED(string)

/* As freeglut's: a message on stderr; fgError then ends the program. */
void fgError(const char* format, ...);
void fgWarning(const char* format, ...);

#ifdef __cplusplus
}
#endif

#endif
