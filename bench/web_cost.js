'use strict';
// What the web page costs in headless Chromium on Mesa's llvmpipe, beside an
// empty WebGL page that only clears at every frame, measured in one run:
//
//   node bench/web_cost.js PAGE EMPTY_PAGE SECONDS
//
// prints one line of JSON per page: frames per second, milliseconds from
// navigation to the first frame, and the main thread's busy time per frame
// and as a share of the time (Chromium's TaskDuration).

const path = require('path');
const puppeteer = require('puppeteer-core');

const kWidth = 500;
const kHeight = 350;

// Counts the page's frames by their flush, the last GL call of each.
function countFrames() {
  window.__frames = { count: 0, first: null };
  const flush = WebGLRenderingContext.prototype.flush;
  WebGLRenderingContext.prototype.flush = function () {
    window.__frames.count += 1;
    if (window.__frames.first === null) window.__frames.first = performance.now();
    return flush.call(this);
  };
}

async function measure(browser, file, seconds) {
  const page = await browser.newPage();
  await page.setViewport({ width: kWidth, height: kHeight });
  await page.evaluateOnNewDocument(countFrames);
  const client = await page.createCDPSession();
  await client.send('Performance.enable');
  await page.goto('file://' + path.resolve(file));
  while ((await page.evaluate(() => window.__frames.first)) === null) {
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  const first = await page.evaluate(() => window.__frames.first);
  await new Promise((resolve) => setTimeout(resolve, 1000)); // past the start
  const busy = async () => (await client.send('Performance.getMetrics')).metrics
    .find((m) => m.name === 'TaskDuration').value;
  const framesBefore = await page.evaluate(() => window.__frames.count);
  const busyBefore = await busy();
  const start = Date.now();
  await new Promise((resolve) => setTimeout(resolve, seconds * 1000));
  const elapsed = (Date.now() - start) / 1000;
  const frames = (await page.evaluate(() => window.__frames.count)) - framesBefore;
  const busySeconds = (await busy()) - busyBefore;
  await page.close();
  return {
    page: path.basename(file),
    fps: Math.round(frames / elapsed),
    firstFrameMs: Math.round(first),
    busyMsPerFrame: Number((1000 * busySeconds / frames).toFixed(3)),
    busyShare: Number((busySeconds / elapsed).toFixed(4)),
  };
}

async function main() {
  const [pageFile, emptyFile, seconds = '10'] = process.argv.slice(2);
  const args = ['--use-angle=gl-egl', '--ignore-gpu-blocklist', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--no-first-run'];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: process.env.VIRELOOP_CHROMIUM || '/usr/bin/chromium', headless: true, args,
  });
  try {
    for (const file of [emptyFile, pageFile]) {
      console.log(JSON.stringify(await measure(browser, file, Number(seconds))));
    }
  } finally {
    await browser.close();
  }
}

main().catch((error) => { console.error(error); process.exit(1); });
