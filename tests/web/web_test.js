'use strict';
// The web build's page in a real browser, one check per run:
//
//   node web_test.js BROWSER CHECK [ARGUMENT...]
//
// BROWSER is chromium or firefox; the page is VIRELOOP_PAGE, the desktop
// build's vireloop-snapshot VIRELOOP_SNAPSHOT. Prints what it saw; exits 0
// when the page did what the check expects, 1 when it did not.

const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const {openPage, desktopFrames, compareFrames, instrumentedCopy, waitFor, sleep} =
    require('./page_driver');

const page = process.env.VIRELOOP_PAGE;
const snapshot = process.env.VIRELOOP_SNAPSHOT;

class Failure extends Error {}

function expect(condition, what) {
  if (!condition) throw new Failure(what);
}

// "WIDTHxHEIGHT" and "T1,T2,..." as the frame checks take them.
function parseShape(text) {
  const [width, height] = text.split('x').map(Number);
  return {width, height};
}

function parseMoments(text) { return text.split(',').map(Number); }

async function withPage(browser, options, body) {
  const run = await openPage(browser, options.page || page, options);
  try {
    return await body(run);
  } finally {
    if (run.errors.length) console.log(`page errors: ${run.errors.join(' | ')}`);
    await run.close();
  }
}

// The page's frames at `moments`, each against the desktop's: how they differ.
async function frameDifferences(run, width, height, moments) {
  const desktop = desktopFrames(snapshot, width, height, moments);
  const differences = [];
  for (let i = 0; i < moments.length; ++i) {
    const frame = await run.frameAt(moments[i]);
    const difference = compareFrames(frame, desktop[i]);
    console.log(
        `${width} x ${height} at ${moments[i]} ms: ${difference.pixels} pixels differ` +
        ` (${(100 * difference.share).toFixed(3)} %), by ${difference.most} at most`);
    differences.push(difference);
  }
  return differences;
}

// Opened from `url`, the page draws, is titled "Vireloop", raises no error,
// makes one WebGL context and asks for nothing beyond itself.
async function pageAlone(browser, url) {
  await withPage(browser, {page: url}, async (run) => {
    await run.frameAt(1000);
    const title = await run.evaluate(() => document.title);
    const contexts = await run.evaluate(() => window.__vireloopTest.seen.contexts);
    console.log(
        `${run.url}: title "${title}"; ${contexts} WebGL contexts; requests: ` +
        run.requests.map((u) => u.slice(0, 60)).join(' '));
    expect(title === 'Vireloop', 'the title is not "Vireloop"');
    expect(contexts === 1, 'the page made other WebGL contexts than its one');
    const others = run.requests.filter((u) => u !== run.url && !u.startsWith('data:'));
    expect(others.length === 0, `the page asked for ${others.join(', ')}`);
    expect(run.errors.length === 0, 'the page raised an error');
  });
}

function withinTolerance(difference, pixels) {
  return difference.pixels <= pixels && difference.most <= 1;
}

// Rows `from` to `from + rows` of a frame, as a frame of their own.
function frameRows(frame, from, rows) {
  const rowBytes = frame.width * 3;
  return {
    width: frame.width,
    height: rows,
    rgb: frame.rgb.subarray(from * rowBytes, (from + rows) * rowBytes)
  };
}

function redAndBlueExchanged(frame) {
  const rgb = Buffer.from(frame.rgb);
  for (let i = 0; i < rgb.length; i += 3) [rgb[i], rgb[i + 2]] = [rgb[i + 2], rgb[i]];
  return {width: frame.width, height: frame.height, rgb};
}

// What the page draws and asks for over `ms`: frames, and timers and
// animation frames by name.
async function activityOver(run, ms) {
  const drawn = await run.frameCount();
  const asked = (await run.asked()).length;
  await sleep(ms);
  return {frames: (await run.frameCount()) - drawn, asked: (await run.asked()).slice(asked)};
}

// Takes the page's WebGL context away, as a browser does, and waits until
// the page has heard of it: its own listeners come before the test's.
async function loseContext(run) {
  await run.evaluate(() => new Promise((resolve) => {
                       const gl = window.__vireloopTest.seen.gl;
                       gl.canvas.addEventListener(
                           'webglcontextlost', () => resolve(), {once: true});
                       window.__vireloopTest.loseContext = gl.getExtension('WEBGL_lose_context');
                       window.__vireloopTest.loseContext.loseContext();
                     }));
}

// The quiet that a browser keeps after a canvas is put away: a frame asked
// for before may still come.
const kSettleMs = 500;
const kQuietMs = 1500;

const checks = {
  // frames SHAPE MOMENTS PIXELS: equal to the desktop's, but for at most
  // PIXELS pixels that differ by 1 in a channel.
  async frames(browser, shape, moments, pixels) {
    const {width, height} = parseShape(shape);
    await withPage(browser, {width, height}, async (run) => {
      const differences = await frameDifferences(run, width, height, parseMoments(moments));
      expect(
          differences.every((d) => withinTolerance(d, Number(pixels))),
          `a frame differs beyond ${pixels} pixels by 1`);
    });
  },

  // broken-frames PAGE SHAPE MOMENTS PIXELS: a page built without one of
  // the mends fails the frame check: every frame differs beyond it.
  async 'broken-frames'(browser, brokenPage, shape, moments, pixels) {
    const {width, height} = parseShape(shape);
    await withPage(browser, {width, height, page: brokenPage}, async (run) => {
      const differences = await frameDifferences(run, width, height, parseMoments(moments));
      expect(
          differences.every((d) => !withinTolerance(d, Number(pixels))),
          'a frame of the broken page passes the frame check');
    });
  },

  // changed-vertices PAGE SHAPE T0,T1,T2: a page whose colours have red and
  // blue exchanged at T1 alone, the same pose as at T0 and T2, draws at T1
  // the frame of T0 with those channels exchanged, and at T2 that frame
  // again: what changes from frame to frame reaches WebGL, and changes back.
  async 'changed-vertices'(browser, changingPage, shape, moments) {
    const {width, height} = parseShape(shape);
    await withPage(browser, {width, height, page: changingPage}, async (run) => {
      const [before, during, after] = parseMoments(moments);
      const first = await run.frameAt(before);
      const exchanged = compareFrames(await run.frameAt(during), redAndBlueExchanged(first));
      const again = compareFrames(await run.frameAt(after), first);
      console.log(
          `at ${during} ms ${exchanged.pixels} pixels differ from the frame of ${before} ms ` +
          `with red and blue exchanged; at ${after} ms ${again.pixels} from that frame`);
      expect(exchanged.pixels === 0, 'the changed colours were not drawn');
      expect(again.pixels === 0, 'the colours changed back were not drawn');
    });
  },

  // Taller than wide, the page shows what a square page of its width
  // shows, the desktop's frames of both shapes.
  async tall(browser, shape, moments, pixels) {
    const {width, height} = parseShape(shape);
    const margin = (height - width) / 2;
    await withPage(browser, {width, height}, async (run) => {
      const times = parseMoments(moments);
      const tall = desktopFrames(snapshot, width, height, times);
      const square = desktopFrames(snapshot, width, width, times);
      for (let i = 0; i < times.length; ++i) {
        const frame = await run.frameAt(times[i]);
        const whole = compareFrames(frame, tall[i]);
        const middle = compareFrames(frameRows(frame, margin, width), square[i]);
        console.log(
            `${shape} at ${times[i]} ms: ${whole.pixels} pixels differ from the desktop's` +
            ` (by ${whole.most} at most); its middle ${width} rows, ${middle.pixels} from the` +
            ` square's (by ${middle.most})`);
        expect(withinTolerance(whole, Number(pixels)), 'the frame is not the desktop\'s');
        expect(
            withinTolerance(middle, Number(pixels)),
            'the middle of the frame is not the square window\'s');
      }
    });
  },

  // A healthy load logs nothing at error or warning level.
  async 'quiet-console'(browser) {
    await withPage(browser, {}, async (run) => {
      await run.frameAt(500);
      await run.frameAt(1000);
      const complaints = await run.complaints();
      console.log(`logged: ${JSON.stringify(await run.consoleLines())}`);
      expect(complaints.length === 0, 'the page logged errors or warnings');
    });
  },

  // A screen reader, a search engine and a visitor without JavaScript each
  // learn what the page is.
  async accessible(browser) {
    await withPage(browser, {}, async (run) => {
      await run.frameAt(100);
      const seen = await run.evaluate(() => {
        const canvas = document.getElementById('canvas');
        const description = document.querySelector('meta[name="description"]');
        const noscript = document.querySelector('noscript');
        return {
          role: canvas.getAttribute('role'),
          name: canvas.getAttribute('aria-label'),
          description: description && description.content,
          noscript: noscript && noscript.textContent
        };
      });
      console.log(JSON.stringify(seen));
      expect(seen.role === 'img', 'the canvas is not an image to assistive technology');
      expect(
          /band/.test(seen.name || '') && /marker|sphere/.test(seen.name),
          'the canvas has no name that says what it shows');
      expect(
          /Vireloop/.test(seen.description || '') && /band/.test(seen.description),
          'the page has no description');
      expect(
          /JavaScript/.test(seen.noscript || '') && /WebGL/.test(seen.noscript),
          'the page says nothing without script');
    });
  },

  // Lost, the page draws nothing, asks for no frame and logs nothing; given
  // back, it draws again at the animation's current moment.
  async 'context-restored'(browser, shape, pixels) {
    const {width, height} = parseShape(shape);
    await withPage(browser, {width, height}, async (run) => {
      await run.frameAt(500);
      await loseContext(run);
      await sleep(kSettleMs);
      const lost = await activityOver(run, kQuietMs);
      console.log(`lost: ${lost.frames} frames, asked for ${lost.asked.join(', ') || 'nothing'}`);
      expect(lost.frames === 0, 'the page drew while its context was lost');
      expect(
          !lost.asked.includes('requestAnimationFrame'),
          'the page asked for animation frames while lost');

      const since = await run.frameCount();
      const restored = Date.now();
      await run.evaluate(() => window.__vireloopTest.loseContext.restoreContext());
      await waitFor('a frame after the restore', async () => (await run.frameCount()) > since);
      console.log(`restored: the first frame came ${Date.now() - restored} ms later`);
      const [difference] = await frameDifferences(run, width, height, [2500]);
      expect(
          withinTolerance(difference, Number(pixels)),
          'after the restore, the frame is not the desktop\'s');
      expect(await run.message() === '', 'the page still shows a message');
      const complaints = await run.complaints();
      expect(complaints.length === 0, `the page logged ${JSON.stringify(complaints)}`);
    });
  },

  // Lost for good, the page says so after 3 seconds and draws nothing.
  async 'context-lost'(browser) {
    await withPage(browser, {}, async (run) => {
      await run.frameAt(500);
      const beforeLoss = Date.now();
      await loseContext(run);
      const drawn = await run.frameCount();
      const message = await waitFor('a message', () => run.message().then((m) => m || false));
      const after = Date.now() - beforeLoss;  // at least the time since the loss
      const frames = (await run.frameCount()) - drawn;
      console.log(`message after ${after} ms: "${message}"; ${frames} frames since the loss`);
      expect(after >= 3000, 'the page spoke before 3 s');
      expect(
          /reload/i.test(message),
          'the message does not say that reloading brings the graphics back');
      expect(frames === 0, 'the page drew while its context was lost');
      expect(run.errors.length === 0, 'the page raised an error');
    });
  },

  // In an iframe of another page: scrolled out of sight, or given no
  // height, the page draws nothing and asks for no frame; seen again, it
  // goes on.
  async embedded(browser) {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'vireloop-embedded-'));
    try {
      const copy = instrumentedCopy(page, dir);
      const embedding = path.join(dir, 'article.html');
      fs.writeFileSync(
          embedding,
          `<!doctype html><html><body style="margin:0">
<iframe id="viewer" src="${
              path.basename(
                  copy)}" style="display:block;border:0;width:300px;height:300px"></iframe>
<div style="height:4000px">An article about Vireloop.</div></body></html>`);
      await withPage(browser, {page: embedding, width: 400, height: 400}, async (run) => {
        await run.enterFrame(path.basename(copy));
        await run.frameAt(500);
        const cases = [
          ['scrolled out of sight', 'window.scrollTo(0, 2000)', 'window.scrollTo(0, 0)'],
          [
            'given no height', 'document.getElementById("viewer").style.height = "0px"',
            'document.getElementById("viewer").style.height = "300px"'
          ],
        ];
        let moment = 1000;
        for (const [what, hide, show] of cases) {
          await run.page.evaluate(hide);
          await sleep(kSettleMs);
          const unseen = await activityOver(run, kQuietMs);
          console.log(`${what}: ${unseen.frames} frames, asked for ${
              unseen.asked.join(', ') || 'nothing'}`);
          expect(unseen.frames === 0, `${what}, the page drew`);
          expect(unseen.asked.length === 0, `${what}, the page asked for callbacks`);
          await run.page.evaluate(show);
          moment += 1000;
          await run.frameAt(moment);
          console.log(`seen again, it drew a frame at ${moment} ms`);
        }
      });
    } finally {
      fs.rmSync(dir, {recursive: true, force: true});
    }
  },

  // Opened from disk, or from a web server, it draws, titled "Vireloop", and
  // asks for nothing but itself: its program travels inside it, as a data: URL.
  async 'file-alone'(browser) { await pageAlone(browser, page); },

  async 'served-alone'(browser) {
    const server = http.createServer((request, response) => {
      response.writeHead(200, {'Content-Type': 'text/html; charset=utf-8'});
      response.end(fs.readFileSync(page));
    });
    await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
    try {
      await pageAlone(browser, `http://127.0.0.1:${server.address().port}/vireloop.html`);
    } finally {
      server.close();
    }
  },

  // The canvas fills the page in device pixels, at a pixel ratio of 1 and 2,
  // and a resize that changes the page's aspect reaches the picture.
  async 'canvas-size'(browser, pixels) {
    for (const ratio of [1, 2]) {
      await withPage(browser, {width: 200, height: 150, ratio}, async (run) => {
        await run.frameAt(500);
        const sizes = async () => run.evaluate(() => {
          const canvas = document.getElementById('canvas');
          const box = canvas.getBoundingClientRect();
          return {
            width: canvas.width,
            height: canvas.height,
            cssWidth: box.width,
            cssHeight: box.height,
            ratio: devicePixelRatio
          };
        });
        const first = await sizes();
        console.log(`at ratio ${ratio}: ${JSON.stringify(first)}`);
        expect(
            first.ratio === ratio && first.cssWidth === 200 && first.cssHeight === 150 &&
                first.width === 200 * ratio && first.height === 150 * ratio,
            'the canvas does not fill the page in device pixels');

        await run.resize(320, 100);
        await waitFor('the canvas to take the new size', async () => {
          const now = await sizes();
          return now.width === 320 * ratio && now.height === 100 * ratio;
        });
        const [difference] = await frameDifferences(run, 320 * ratio, 100 * ratio, [2500]);
        expect(
            withinTolerance(difference, Number(pixels)),
            'after the resize, the frame is not the desktop\'s at that size');
      });
    }
  },

  // Where the browser draws less than the canvas asks, the canvas asks for
  // no more than it draws, keeping the page's aspect, and the picture fills it.
  async 'drawing-buffer'(browser) {
    await withPage(browser, {width: 1000, height: 50, ratio: 20}, async (run) => {
      await run.frameAt(500);
      const seen = await run.evaluate(() => {
        const canvas = document.getElementById('canvas');
        const gl = window.__vireloopTest.seen.gl;
        return {
          width: canvas.width,
          height: canvas.height,
          bufferWidth: gl.drawingBufferWidth,
          bufferHeight: gl.drawingBufferHeight,
          viewport: [...gl.getParameter(gl.VIEWPORT)]
        };
      });
      console.log(`a page of 20000 x 1000 device pixels: ${JSON.stringify(seen)}`);
      expect(seen.width < 20000, 'the browser drew the whole canvas: nothing to check');
      expect(
          Math.abs(seen.width / seen.height - 20) <= 20 / seen.height,
          'the canvas lost the page\'s aspect');
      expect(
          seen.bufferWidth === seen.width && seen.bufferHeight === seen.height,
          'the drawing buffer is smaller than the canvas');
      expect(
          seen.viewport.join() === [0, 0, seen.width, seen.height].join(),
          'the picture does not fill the canvas');
    });
  },

  // A fault in a frame stops the program and leaves a message on the page,
  // not a blank one.
  async fault(browser) {
    await withPage(browser, {}, async (run) => {
      await run.frameAt(100);
      await run.evaluate(() => {
        const gl = window.__vireloopTest.seen.gl;
        gl.drawArrays = () => {
          throw new Error('the test broke drawArrays');
        };
      });
      await run.evaluate(() => window.__vireloopTest.setClock(200));
      const message = await waitFor('a message', () => run.message().then((m) => m || false));
      const canvasHidden = await run.evaluate(() => document.getElementById('canvas').hidden);
      console.log(`message: "${message}"; canvas hidden: ${canvasHidden}`);
      expect(
          /fault/.test(message) && /drawArrays/.test(message),
          'the message does not tell the fault');
      expect(canvasHidden, 'the canvas still shows');
      await sleep(500);
      expect(
          run.errors.length === 1,
          `the program went on after the fault: ${run.errors.length} errors`);
    });
  },

  // Hidden, the page draws no frames and asks the browser for no callback,
  // timer or frame; shown again, it animates.
  async hidden(browser) {
    await withPage(browser, {}, async (run) => {
      await run.frameAt(100);
      const other = await run.browser.newPage();
      await other.bringToFront();
      await waitFor(
          'the page to be hidden', () => run.evaluate(() => document.visibilityState === 'hidden'));
      const drawn = await run.frameCount();
      // Browsers that still run a hidden page's frames do so once a second.
      await sleep(2500);
      const frames = (await run.frameCount()) - drawn;
      const asked = await run.askedOnceToldHidden();
      const before = await run.askedWhileHidden();
      console.log(
          `hidden for 2.5 s: ${frames} frames; asked for ${asked.length} callbacks once told` +
          ` (${asked.join(', ')}), ${before.length - asked.length} before`);
      expect(frames === 0, 'the hidden page drew frames');
      expect(asked.length === 0, 'the hidden page asked for callbacks');

      await run.page.bringToFront();
      await waitFor(
          'the page to be shown', () => run.evaluate(() => document.visibilityState === 'visible'));
      await run.frameAt(4000);
      await run.frameAt(4500);
      console.log('shown again, it drew frames at 4000 and 4500 ms');
    });
  },

  // Opened in a tab behind another, the page draws no frame and, once its
  // start is over, asks for no callback; brought to the front, it animates.
  async 'opened-hidden'(browser) {
    await withPage(browser, {background: true}, async (run) => {
      await waitFor(
          'the program to make its context',
          () => run.evaluate(() => window.__vireloopTest.seen.gl !== null));
      // Browsers that run a hidden page's timers and frames at all do so
      // once a second, so its start takes some seconds to play out.
      const quietMs = 2500;
      const asked = await waitFor(`${quietMs} ms without a callback asked for`, async () => {
        const before = (await run.askedWhileHidden()).length;
        await sleep(quietMs);
        const after = await run.askedWhileHidden();
        return after.length === before && after;
      });
      const frames = await run.frameCount();
      console.log(
          `opened hidden: ${frames} frames; asked for ${asked.length} callbacks as it` +
          ` started (${asked.join(', ')}), then none for ${quietMs} ms`);
      expect(frames === 0, 'the hidden page drew frames');

      await run.page.bringToFront();
      await run.frameAt(4000);
      await run.frameAt(4500);
      console.log('brought to the front, it drew frames at 4000 and 4500 ms');
    });
  },

  // With WebGL turned off, the page says so and raises no error.
  async 'no-webgl'(browser) {
    await withPage(browser, {noWebGL: true}, async (run) => {
      const message = await waitFor('a message', () => run.message().then((m) => m || false));
      console.log(`message: "${message}"`);
      expect(/WebGL/.test(message), 'the message does not name WebGL');
      await sleep(500);
      expect(run.errors.length === 0, 'the page raised an error');
      expect(await run.frameCount() === 0, 'the page drew frames');
    });
  },
};

async function main() {
  const [browser, check, ...args] = process.argv.slice(2);
  if (!checks[check]) {
    console.error(`usage: node web_test.js chromium|firefox ${Object.keys(checks).join('|')} ...`);
    process.exit(2);
  }
  try {
    await checks[check](browser, ...args);
    console.log('passed');
  } catch (error) {
    console.log(error instanceof Failure ? `FAILED: ${error.message}` : error.stack);
    process.exitCode = 1;
  }
}

main();
