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
// so every frame differs. Prints a Markdown table, then the page's size and
// what it is made of.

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
    rows.push({size, viewer: medians(viewerRuns), empty: medians(emptyRuns)});
  }
  const ratio = (a, b) => `${(a / b).toFixed(2)} ×`;
  const ms = (value) => value.toFixed(0);
  console.log('| page of | measure (median of 5) | vireloop.html | empty WebGL page | vireloop |');
  console.log('| --- | --- | ---: | ---: | ---: |');
  for (const {size, viewer, empty} of rows) {
    const at = `${size[0]} × ${size[1]}`;
    console.log(
        `| ${at} | frames per second | ${viewer.fps.toFixed(0)} | ${empty.fps.toFixed(0)} | |`);
    console.log(`| ${at} | navigation to first frame, ms | ${ms(viewer.firstFrameMs)} | ${
        ms(empty.firstFrameMs)} | ${ms(viewer.firstFrameMs - empty.firstFrameMs)} ms later |`);
    console.log(`| ${at} | main thread busy per frame, ms | ${viewer.busyMsPerFrame.toFixed(3)} | ${
        empty.busyMsPerFrame.toFixed(
            3)} | ${ratio(viewer.busyMsPerFrame, empty.busyMsPerFrame)} |`);
    console.log(`| ${at} | main thread busy, share of the time | ${
        (100 * viewer.busyShare).toFixed(1)} % | ${(100 * empty.busyShare).toFixed(1)} % | ${
        ratio(viewer.busyShare, empty.busyShare)} |`);
  }
  const html = fs.readFileSync(pageFile, 'latin1');
  const kib = (bytes) => (bytes / 1024).toFixed(0);
  const {emscripten, wasm, own} = parts(html);
  console.log();
  console.log(
      `The page is ${kib(html.length)} KiB, ` +
      `${kib(zlib.gzipSync(Buffer.from(html, 'latin1'), {level: 9}).length)} KiB gzipped: ` +
      `${kib(emscripten)} KiB of Emscripten's JavaScript, ${kib(wasm)} KiB of deflated WebAssembly ` +
      `as base64 and ${kib(own)} KiB of the page's own HTML, style and script.`);
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
