/* Stands in for freeglut's header of GL 2.0 entry points, which its geometry
   names for the vertex-attribute path; with no GL 2.0 (fg_internal.h) that
   path never runs, and GL's own entry points stand for them, as in freeglut's
   GLES build. They are declared by glext.h, which GL/gl.h has included
   already: fg_geometry.c is built with GL_GLEXT_PROTOTYPES, so that it
   declares them (web/CMakeLists.txt). The optimiser drops the path; were it
   ever taken, the link would name each call that the web build's GL lacks. */
#ifndef VIRELOOP_WEB_FG_GL2_H
#define VIRELOOP_WEB_FG_GL2_H

#include <GL/glext.h>

#define FGH_ARRAY_BUFFER GL_ARRAY_BUFFER
#define FGH_STATIC_DRAW GL_STATIC_DRAW
#define FGH_ELEMENT_ARRAY_BUFFER GL_ELEMENT_ARRAY_BUFFER

#define fghGenBuffers glGenBuffers
#define fghDeleteBuffers glDeleteBuffers
#define fghBindBuffer glBindBuffer
#define fghBufferData glBufferData
#define fghEnableVertexAttribArray glEnableVertexAttribArray
#define fghDisableVertexAttribArray glDisableVertexAttribArray
#define fghVertexAttribPointer glVertexAttribPointer

#endif
