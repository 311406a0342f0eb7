'use strict';
// What the web page costs in headless Chromium on Mesa's llvmpipe, beside an
// empty WebGL page that only clears at every frame:
//
//   node bench/web_cost.js PAGE EMPTY_PAGE SECONDS
//
// At 500 x 350 and 1024 x 768 CSS pixels, five pairs of runs, the empty page
// and then the page, each in a fresh browser; the medians of: frames per
// second, milliseconds from navigation to the first frame painted, and the
// main thread's busy time per frame and as a share of the time (Chromium's
// TaskDuration). Nothing wraps either page's WebGL calls: frames are counted
// by animation frame, and the first is the first contentful paint, which a
// canvas makes when it is first drawn. Both pages draw from the real clock,
// so every frame differs. Prints a Markdown table, with each pair's
// comparison as its median and spread; then where the page's first frame
// goes, from runs of their own that do wrap the calls that mark its steps;
// then the page's size and what it is made of.

const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const {launch} = require('../tests/web/page_driver');

const kSizes = [[500, 350], [1024, 768]];
const kPairs = 5;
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
// ready, when the WebGL context is made and when the first frame is flushed.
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
  const flush = WebGLRenderingContext.prototype.flush;
  WebGLRenderingContext.prototype.flush = function() {
    phases.flushed ??= performance.now();
    return flush.call(this);
  };
}

// Where the page's first frame goes, from its navigation: the medians of
// kPairs runs.
async function firstFramePhases(file, [width, height]) {
  const runs = [];
  for (let run = 0; run < kPairs; ++run) {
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

async function measure(file, [width, height], seconds) {
  const browser = await launch('chromium');
  try {
    const page = (await browser.pages())[0] || (await browser.newPage());
    await page.setViewport({width, height});
    await page.evaluateOnNewDocument(countAnimationFrames);
    const client = await page.createCDPSession();
    await client.send('Performance.enable');
    await page.goto('file://' + path.resolve(file));
    const firstPaint = () => page.evaluate(() => {
      const [paint] = performance.getEntriesByName('first-contentful-paint');
      return paint ? paint.startTime : null;
    });
    let first = null;
    while ((first = await firstPaint()) === null) await sleep(20);
    await sleep(kSettleMs);
    const busy = async () => (await client.send('Performance.getMetrics'))
                                 .metrics.find((m) => m.name === 'TaskDuration')
                                 .value;
    const frames = () => page.evaluate(() => window.__benchFrames);
    const framesBefore = await frames();
    const busyBefore = await busy();
    const start = Date.now();
    await sleep(seconds * 1000);
    const elapsed = (Date.now() - start) / 1000;
    const counted = (await frames()) - framesBefore;
    const busySeconds = (await busy()) - busyBefore;
    return {
      fps: counted / elapsed,
      firstFrameMs: first,
      busyMsPerFrame: 1000 * busySeconds / counted,
      busyShare: busySeconds / elapsed,
    };
  } finally {
    await browser.close();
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

async function main() {
  const [pageFile, emptyFile, seconds = '8'] = process.argv.slice(2);
  const rows = [];
  for (const size of kSizes) {
    const viewerRuns = [], emptyRuns = [];
    for (let pair = 0; pair < kPairs; ++pair) {
      emptyRuns.push(await measure(emptyFile, size, Number(seconds)));
      viewerRuns.push(await measure(pageFile, size, Number(seconds)));
    }
    // Each pair's own comparison, the page against the empty page run just
    // before it: their median, and their spread.
    const pairs = viewerRuns.map((viewer, i) => ({
                                   later: viewer.firstFrameMs - emptyRuns[i].firstFrameMs,
                                   perFrame: viewer.busyMsPerFrame / emptyRuns[i].busyMsPerFrame,
                                   share: viewer.busyShare / emptyRuns[i].busyShare,
                                 }));
    rows.push({size, viewer: medians(viewerRuns), empty: medians(emptyRuns), pairs});
  }
  const spread = (pairs, key, format) => {
    const values = pairs.map((pair) => pair[key]);
    return `${format(median(values))} (${format(Math.min(...values))} to ${
        format(Math.max(...values))})`;
  };
  const times = (value) => `${value.toFixed(2)} ×`;
  const ms = (value) => value.toFixed(0);
  console.log(
      `| page of | measure (median of ${kPairs}) | vireloop.html | empty WebGL page |` +
      ' vireloop, pair by pair: median (least to most) |');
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
          ms(phases.context)} ms and flushes its first frame at ${ms(phases.flushed)} ms.`);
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
