'use strict';
// What the web page costs in headless Chromium on Mesa's llvmpipe, beside an
// empty WebGL page that only clears at every frame, measured in one run:
//
//   node bench/web_cost.js PAGE EMPTY_PAGE SECONDS
//
// prints a Markdown table: at 500 x 350 and 1024 x 768 CSS pixels, frames per
// second, milliseconds from navigation to the first frame, and the main
// thread's busy time per frame and as a share of the time (Chromium's
// TaskDuration); then the page's size, as it is and gzipped.

const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const {countFrames, launch} = require('../tests/web/page_driver');

const kSizes = [[500, 350], [1024, 768]];

async function measure(browser, file, [width, height], seconds) {
  const page = await browser.newPage();
  await page.setViewport({width, height});
  await page.evaluateOnNewDocument(countFrames);
  const client = await page.createCDPSession();
  await client.send('Performance.enable');
  await page.goto('file://' + path.resolve(file));
  while ((await page.evaluate(() => window.__vireloopFrames.first)) === null) {
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  const first = await page.evaluate(() => window.__vireloopFrames.first);
  await new Promise((resolve) => setTimeout(resolve, 1000));  // past the start
  const busy = async () => (await client.send('Performance.getMetrics'))
                               .metrics.find((m) => m.name === 'TaskDuration')
                               .value;
  const framesBefore = await page.evaluate(() => window.__vireloopFrames.count);
  const busyBefore = await busy();
  const start = Date.now();
  await new Promise((resolve) => setTimeout(resolve, seconds * 1000));
  const elapsed = (Date.now() - start) / 1000;
  const frames = (await page.evaluate(() => window.__vireloopFrames.count)) - framesBefore;
  const busySeconds = (await busy()) - busyBefore;
  await page.close();
  return {
    fps: Math.round(frames / elapsed),
    firstFrameMs: Math.round(first),
    busyMsPerFrame: Number((1000 * busySeconds / frames).toFixed(3)),
    busyShare: Number((busySeconds / elapsed).toFixed(4)),
  };
}

async function main() {
  const [pageFile, emptyFile, seconds = '10'] = process.argv.slice(2);
  const browser = await launch('chromium');
  const rows = [];
  try {
    for (const size of kSizes) {
      const empty = await measure(browser, emptyFile, size, Number(seconds));
      const viewer = await measure(browser, pageFile, size, Number(seconds));
      rows.push({size, viewer, empty});
    }
  } finally {
    await browser.close();
  }
  const ratio = (a, b) => (a / b).toFixed(2);
  console.log('| page of | measure | vireloop.html | empty WebGL page | ratio |');
  console.log('| --- | --- | ---: | ---: | ---: |');
  for (const {size, viewer, empty} of rows) {
    const at = `${size[0]} × ${size[1]}`;
    console.log(`| ${at} | frames per second | ${viewer.fps} | ${empty.fps} | |`);
    console.log(`| ${at} | navigation to first frame, ms | ${viewer.firstFrameMs} | ${
        empty.firstFrameMs} | |`);
    console.log(
        `| ${at} | main thread busy per frame, ms | ${viewer.busyMsPerFrame} | ${
            empty.busyMsPerFrame} |` +
        ` ${ratio(viewer.busyMsPerFrame, empty.busyMsPerFrame)} × |`);
    console.log(
        `| ${at} | main thread busy, share of the time | ${
            (100 * viewer.busyShare).toFixed(1)} % |` +
        ` ${(100 * empty.busyShare).toFixed(1)} % | ${
            ratio(viewer.busyShare, empty.busyShare)} × |`);
  }
  const bytes = fs.readFileSync(pageFile);
  console.log();
  console.log(
      `The page is ${(bytes.length / 1024).toFixed(0)} KiB, ` +
      `${(zlib.gzipSync(bytes, {level: 9}).length / 1024).toFixed(0)} KiB gzipped.`);
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
