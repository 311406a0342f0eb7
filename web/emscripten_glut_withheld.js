// Linked after Emscripten's own libraries: withholds its GLUT (glutInit,
// glutMainLoop, ...), which Emscripten offers to every program, so that a
// GLUT call the web's own GLUT does not make fails the link, naming the call
// ("undefined symbol"), rather than reaching a second window system. In a
// block of its own: later Emscriptens run every library in one scope.
{
  const library = LibraryManager.library;
  for (const name of Object.keys(library)) {
    if (/^glut[A-Z]/.test(name)) delete library[name];
  }
}
