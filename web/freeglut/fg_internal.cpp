// What freeglut's shapes, built on their own, need of freeglut's internals:
// the current window's record and freeglut's messages, each on stderr behind
// "freeglut: ", which the page shows; an error then ends the program.

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "fg_internal.h"

// Emscripten's vfprintf without floating-point conversions, which its
// compiler picks in place of fprintf where a format has none: a message
// formats no number of that kind, and the page carries no float formatting.
extern "C" int __small_vfprintf(FILE* stream, const char* format, va_list arguments);

namespace {

void Report(const char* format, va_list arguments) {
  std::fputs("freeglut: ", stderr);
  __small_vfprintf(stderr, format, arguments);
  std::fputc('\n', stderr);
}

}  // namespace

// As freeglut makes a new window: no shader attribute (-1) for coordinates,
// normals or texture coordinates, and normals not shown.
SFG_Window fgCanvasWindow = {{-1, -1, -1}, {GL_FALSE}};

void fgWarning(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  Report(format, arguments);
  va_end(arguments);
}

void fgError(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  Report(format, arguments);
  va_end(arguments);
  std::exit(1);
}
