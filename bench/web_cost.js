'use strict';
// What the web page costs in headless Chromium on Mesa's llvmpipe, beside an
// empty WebGL page that only clears at every frame:
//
//   node bench/web_cost.js PAGE EMPTY_PAGE SECONDS
//
// At 500 x 350 and 1024 x 768 CSS pixels, in one browser: rounds in which
// both pages run side by side, each in a window of its own and from an
// origin of its own (so in a renderer process of its own), the one opened
// first taking turns, for the frames per second and the main thread's busy
// time per frame and as a share of the time (Chromium's TaskDuration, each
// page's own); then rounds in which each is opened alone, the two taking
// turns, for the milliseconds from navigation to the first frame painted.
// Side by side, whatever the machine does meanwhile weighs on both pages
// alike. Nothing wraps either page's WebGL calls: frames are counted by
// animation frame, and the first is the first contentful paint, which a
// canvas makes when it is first drawn. Both pages draw from the real clock,
// so every frame differs. Prints a Markdown table of the medians, with each
// round's comparison as its median and spread; then where the page's first
// frame goes, from runs of their own that do wrap the calls that mark its
// steps; then the page's size and what it is made of.

const fs = require('fs');
const http = require('http');
const path = require('path');
const zlib = require('zlib');
const {launch} = require('../tests/web/page_driver');

const kSizes = [[500, 350], [1024, 768]];
const kRounds = 7;
const kSettleMs = 1000;  // past the start

// Runs in a page before its own script: counts its animation frames.
function countAnimationFrames() {
  window.__benchFrames = 0;
  const tick = () => {
    window.__benchFrames += 1;
    requestAnimationFrame(tick);
  };
  requestAnimationFrame(tick);
}

// Runs in a page before its own script, in runs of their own: notes when
// (performance.now(), ms) the WebAssembly is handed to the browser and is
// ready, when the WebGL context is made and when the first frame is drawn.
function notePhases() {
  const phases = {};
  window.__benchPhases = phases;
  const instantiate = WebAssembly.instantiate;
  WebAssembly.instantiate = function(...args) {
    phases.instantiate = performance.now();
    return instantiate.apply(this, args).then((made) => {
      phases.instantiated = performance.now();
      return made;
    });
  };
  const getContext = HTMLCanvasElement.prototype.getContext;
  HTMLCanvasElement.prototype.getContext = function(...args) {
    phases.context ??= performance.now();
    return getContext.apply(this, args);
  };
  const drawArrays = WebGLRenderingContext.prototype.drawArrays;
  WebGLRenderingContext.prototype.drawArrays = function(...args) {
    phases.drawn ??= performance.now();
    return drawArrays.apply(this, args);
  };
}

// Where the page's first frame goes, from its navigation: the medians of
// kRounds runs, each in a fresh browser.
async function firstFramePhases(file, [width, height]) {
  const runs = [];
  for (let run = 0; run < kRounds; ++run) {
    const browser = await launch('chromium');
    try {
      const page = (await browser.pages())[0] || (await browser.newPage());
      await page.setViewport({width, height});
      await page.evaluateOnNewDocument(notePhases);
      await page.goto('file://' + path.resolve(file));
      const seen = () => page.evaluate(() => {
        const [paint] = performance.getEntriesByName('first-contentful-paint');
        return paint && {...window.__benchPhases, painted: paint.startTime};
      });
      let phases;
      while (!(phases = await seen())) await sleep(20);
      runs.push(phases);
    } finally {
      await browser.close();
    }
  }
  return medians(runs);
}

function sleep(ms) { return new Promise((resolve) => setTimeout(resolve, ms)); }

// Serves the two pages, the empty one at /empty.html and the page at
// /page.html, on the loopback address; reached as 127.0.0.1 and as
// localhost, two sites, they run in renderer processes of their own.
async function serve(pageFile, emptyFile) {
  const files = {'/empty.html': emptyFile, '/page.html': pageFile};
  const server = http.createServer((request, response) => {
    const file = files[request.url];
    if (!file) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, {'Content-Type': 'text/html'}).end(fs.readFileSync(file));
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const port = server.address().port;
  return {
    server,
    empty: `http://127.0.0.1:${port}/empty.html`,
    page: `http://localhost:${port}/page.html`,
  };
}

// A window of its own, so that a page beside it does not hide it (a hidden
// page gets no animation frames), showing `url` at `width` x `height`.
async function openWindow(browser, url, [width, height]) {
  const session = await browser.target().createCDPSession();
  const {targetId} =
      await session.send('Target.createTarget', {url: 'about:blank', newWindow: true});
  await session.detach();
  // Puppeteer names a target's id only inside.
  const target = await browser.waitForTarget(
      (t) => t._targetId === targetId || t._getTargetInfo?.().targetId === targetId);
  const page = await target.page();
  await page.setViewport({width, height});
  await page.evaluateOnNewDocument(countAnimationFrames);
  const client = await page.createCDPSession();
  await client.send('Performance.enable');
  await page.goto(url);
  return {page, client};
}

async function firstPaint(page) {
  const painted = () => page.evaluate(() => {
    const [paint] = performance.getEntriesByName('first-contentful-paint');
    return paint ? paint.startTime : null;
  });
  let first = null;
  while ((first = await painted()) === null) await sleep(20);
  return first;
}

// Each window's frames and its process's main-thread busy seconds so far.
async function tally({page, client}) {
  const {metrics} = await client.send('Performance.getMetrics');
  return {
    frames: await page.evaluate(() => window.__benchFrames),
    busy: metrics.find((m) => m.name === 'TaskDuration').value,
  };
}

// One round side by side: both pages open, the empty one first where
// `emptyFirst`, then measured together for `seconds`.
async function sideBySide(browser, urls, size, seconds, emptyFirst) {
  const order = emptyFirst ? [urls.empty, urls.page] : [urls.page, urls.empty];
  const windows = [];
  for (const url of order) windows.push(await openWindow(browser, url, size));
  const [empty, viewer] = emptyFirst ? windows : [windows[1], windows[0]];
  try {
    for (const {page} of windows) await firstPaint(page);
    await sleep(kSettleMs);
    const before = [await tally(empty), await tally(viewer)];
    const start = Date.now();
    await sleep(seconds * 1000);
    const after = [await tally(empty), await tally(viewer)];
    const elapsed = (Date.now() - start) / 1000;
    const rates = after.map((a, i) => {
      const frames = a.frames - before[i].frames, busy = a.busy - before[i].busy;
      return {
        fps: frames / elapsed,
        busyMsPerFrame: 1000 * busy / frames,
        busyShare: busy / elapsed
      };
    });
    return {empty: rates[0], viewer: rates[1]};
  } finally {
    for (const {page} of windows) await page.close();
  }
}

// Navigation to the first frame, each page alone in its window.
async function firstFrameAlone(browser, url, size) {
  const window = await openWindow(browser, url, size);
  try {
    return await firstPaint(window.page);
  } finally {
    await window.page.close();
  }
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

function medians(runs) {
  const result = {};
  for (const key of Object.keys(runs[0])) result[key] = median(runs.map((run) => run[key]));
  return result;
}

// The page's parts: the script Emscripten writes, the WebAssembly, deflated,
// as base64 in its data block, and the page of our own.
function parts(html) {
  const wasm = html.match(/<script id="program" type="text\/plain">([^<]*)<\/script>/)[1].length;
  const scripts = [...html.matchAll(/<script>([\s\S]*?)<\/script>/g)];
  const emscripten = scripts[scripts.length - 1][1].length;
  return {emscripten, wasm, own: html.length - emscripten - wasm};
}

// Each round's comparison of the page with the empty page beside it, or
// opened just before or after it.
async function measureSize(browser, urls, size, seconds) {
  const viewerRuns = [], emptyRuns = [], pairs = [];
  for (let round = 0; round < kRounds; ++round) {
    const {empty, viewer} = await sideBySide(browser, urls, size, seconds, round % 2 === 0);
    const alone = round % 2 === 0 ? [urls.empty, urls.page] : [urls.page, urls.empty];
    const first = {};
    for (const url of alone) first[url] = await firstFrameAlone(browser, url, size);
    empty.firstFrameMs = first[urls.empty];
    viewer.firstFrameMs = first[urls.page];
    emptyRuns.push(empty);
    viewerRuns.push(viewer);
    pairs.push({
      later: viewer.firstFrameMs - empty.firstFrameMs,
      perFrame: viewer.busyMsPerFrame / empty.busyMsPerFrame,
      share: viewer.busyShare / empty.busyShare,
    });
  }
  return {size, viewer: medians(viewerRuns), empty: medians(emptyRuns), pairs};
}

async function main() {
  const [pageFile, emptyFile, seconds = '8'] = process.argv.slice(2);
  const rows = [];
  const urls = await serve(pageFile, emptyFile);
  const browser = await launch('chromium');
  try {
    for (const size of kSizes) rows.push(await measureSize(browser, urls, size, Number(seconds)));
  } finally {
    await browser.close();
    urls.server.close();
  }
  const spread = (pairs, key, format) => {
    const values = pairs.map((pair) => pair[key]);
    return `${format(median(values))} (${format(Math.min(...values))} to ${
        format(Math.max(...values))})`;
  };
  const times = (value) => `${value.toFixed(2)} ×`;
  const ms = (value) => value.toFixed(0);
  console.log(
      `| page of | measure (median of ${kRounds}) | vireloop.html | empty WebGL page |` +
      ' vireloop, round by round: median (least to most) |');
  console.log('| --- | --- | ---: | ---: | ---: |');
  for (const {size, viewer, empty, pairs} of rows) {
    const at = `${size[0]} × ${size[1]}`;
    console.log(
        `| ${at} | frames per second | ${viewer.fps.toFixed(0)} | ${empty.fps.toFixed(0)} | |`);
    console.log(`| ${at} | navigation to first frame, ms | ${ms(viewer.firstFrameMs)} | ${
        ms(empty.firstFrameMs)} | ${spread(pairs, 'later', ms)} ms later |`);
    console.log(`| ${at} | main thread busy per frame, ms | ${viewer.busyMsPerFrame.toFixed(3)} | ${
        empty.busyMsPerFrame.toFixed(3)} | ${spread(pairs, 'perFrame', times)} |`);
    console.log(`| ${at} | main thread busy, share of the time | ${
        (100 * viewer.busyShare).toFixed(1)} % | ${(100 * empty.busyShare).toFixed(1)} % | ${
        spread(pairs, 'share', times)} |`);
  }
  const phases = await firstFramePhases(pageFile, kSizes[0]);
  console.log();
  console.log(
      `At ${kSizes[0].join(' × ')}, in runs of their own that note when each step ends, the` +
      ` page's first frame is painted ${ms(phases.painted)} ms after its navigation: its` +
      ` WebAssembly, inflated, reaches the browser at ${ms(phases.instantiate)} ms and is` +
      ` ready at ${ms(phases.instantiated)} ms; the program makes its WebGL context at ${
          ms(phases.context)} ms and draws its first frame at ${ms(phases.drawn)} ms.`);
  const html = fs.readFileSync(pageFile, 'latin1');
  const kib = (bytes) => (bytes / 1024).toFixed(0);
  const {emscripten, wasm, own} = parts(html);
  console.log();
  console.log(
      `The page is ${kib(html.length)} KiB, ` +
      `${kib(zlib.gzipSync(Buffer.from(html, 'latin1'), {level: 9}).length)} KiB gzipped: ` +
      `${kib(emscripten)} KiB of Emscripten's JavaScript, ${
          kib(wasm)} KiB of deflated WebAssembly ` +
      `as base64 and ${kib(own)} KiB of the page's own HTML, style and script.`);
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
