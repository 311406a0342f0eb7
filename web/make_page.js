'use strict';
// Makes the page the program ships in, one file:
//
//   node web/make_page.js SHELL SCRIPT WASM PAGE
//
// SHELL is the page around the program (page.html), SCRIPT the JavaScript
// that Emscripten wrote for it and WASM its WebAssembly. The WebAssembly is
// deflated, since the page inflates it with the browser's own
// DecompressionStream, and travels as base64 in a data block that the page's
// script reads; Emscripten's script follows the page's own. Every inline
// script and style is then allowed by its hash in the page's
// Content-Security-Policy, and nothing else is.

const crypto = require('crypto');
const fs = require('fs');
const zlib = require('zlib');

// Where SHELL takes what is made here.
const kWasmMark = '{{{ WASM }}}';
const kScriptMark = '{{{ SCRIPT }}}';
const kHashesMark = /\{\{\{ (SCRIPT|STYLE)_HASHES \}\}\}/g;

function fail(message) {
  console.error(`make_page.js: ${message}`);
  process.exit(1);
}

function placeOnce(page, mark, text) {
  const at = page.indexOf(mark);
  if (at < 0 || page.indexOf(mark, at + 1) >= 0) fail(`the page must take ${mark} once`);
  return page.slice(0, at) + text + page.slice(at + mark.length);
}

// The inline scripts that run and the styles, as browsers hash them: their
// text, between the tags, as it stands.
function inlineTexts(page) {
  const scripts = [...page.matchAll(/<script( [^>]*)?>([\s\S]*?)<\/script>/g)]
                      .filter(([, attributes = '']) => !/\btype=/.test(attributes))
                      .map((match) => match[2]);
  const styles = [...page.matchAll(/<style>([\s\S]*?)<\/style>/g)].map((match) => match[1]);
  return {SCRIPT: scripts, STYLE: styles};
}

function hashes(texts) {
  return texts
      .map(
          (text) => `'sha256-${crypto.createHash('sha256').update(text, 'utf8').digest('base64')}'`)
      .join(' ');
}

function main() {
  const [shellFile, scriptFile, wasmFile, pageFile] = process.argv.slice(2);
  if (!pageFile) fail('usage: node make_page.js SHELL SCRIPT WASM PAGE');
  const script = fs.readFileSync(scriptFile, 'utf8');
  if (/<\/script/i.test(script)) fail(`${scriptFile} would end its <script> early`);
  const wasm =
      zlib.deflateRawSync(fs.readFileSync(wasmFile), {level: zlib.constants.Z_BEST_COMPRESSION});
  let page = fs.readFileSync(shellFile, 'utf8');
  page = placeOnce(page, kWasmMark, wasm.toString('base64'));
  page = placeOnce(page, kScriptMark, `<script>${script}</script>`);
  const texts = inlineTexts(page.replace(kHashesMark, ''));
  page = page.replace(kHashesMark, (mark, kind) => hashes(texts[kind]));
  fs.writeFileSync(pageFile, page);
}

main();
