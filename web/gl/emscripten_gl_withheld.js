// Linked after Emscripten's own libraries: withholds their GL entry points
// (glEnable, glBegin, ...), so that a GL call the web build's own layer does
// not implement fails the link, naming the call ("undefined symbol"), rather
// than reaching WebGL or an emulation of GL 1.x and drawing wrong. The layer
// reaches WebGL through the emscripten_gl* names, which stay.
for (const name of Object.keys(LibraryManager.library)) {
  if (/^gl[A-Z]/.test(name)) delete LibraryManager.library[name];
}
