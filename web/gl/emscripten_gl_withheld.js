// Linked after Emscripten's own libraries: withholds their GL entry points
// (glEnable, glBegin, ...), so that a GL call the web build's own layer does
// not implement fails the link, naming the call ("undefined symbol"), rather
// than reaching WebGL or an emulation of GL 1.x and drawing wrong. The layer
// reaches WebGL through the emscripten_gl* names, which stay.
const library = LibraryManager.library;
// Emscripten 3.1.6 makes each emscripten_glX a copy of glX; later ones (3.1.69)
// an alias, naming glX, which would then name nothing. Such an alias becomes
// the copy, with what Emscripten notes of it, before glX goes.
const notes = ['__deps', '__sig', '__proxy', '__sync', '__i53abi', '__postset'];
for (const name of Object.keys(library)) {
  const target = library[name];
  if (!name.startsWith('emscripten_gl') || typeof target != 'string') continue;
  if (!/^gl[A-Z]/.test(target) || !(target in library)) continue;
  library[name] = library[target];
  for (const note of notes) {
    if (target + note in library && !(name + note in library)) {
      library[name + note] = library[target + note];
    }
  }
}
for (const name of Object.keys(library)) {
  if (/^gl[A-Z]/.test(name)) delete library[name];
}
