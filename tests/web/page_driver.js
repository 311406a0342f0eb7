'use strict';
// Opens the web build's page in Debian's Chromium or Firefox and watches it
// from outside: before the page's own script runs, the clock that GLUT's
// elapsed time reads is replaced by one the test sets, and the WebGL context
// keeps its drawing buffer so that a frame can be read back.

const crypto = require('crypto');
const fs = require('fs');
const os = require('os');
const path = require('path');
const {spawnSync} = require('child_process');
const puppeteer = require('puppeteer-core');

// Every wait polls: a passing run returns at once, and the limit holds on a
// machine or renderer 30 times slower than this one.
const kPatienceMs = 120000;
const kPollMs = 20;

// The program NAME on PATH, or NAME itself.
function onPath(name) {
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    const file = path.join(dir, name);
    try {
      fs.accessSync(file, fs.constants.X_OK);
      return file;
    } catch {
      // not here
    }
  }
  return name;
}

// Chromium's WebGL on Mesa's llvmpipe, as the desktop build draws; its own
// software rasterizer (SwiftShader) draws other pixels along the edges.
// Firefox has no WebGL headless: it runs on the X display. Each is found on
// PATH, or named by VIRELOOP_CHROMIUM or VIRELOOP_FIREFOX.
const kBrowsers = {
  chromium: {
    browser: 'chrome',
    executable: process.env.VIRELOOP_CHROMIUM || onPath('chromium'),
    headless: true,
    args: [
      '--use-angle=gl-egl', '--ignore-gpu-blocklist', '--disable-background-networking',
      '--disable-component-update', '--disable-sync', '--no-first-run', '--disable-quic'
    ],
    prefs: {},
    noWebGL: {args: ['--disable-webgl'], prefs: {}},
  },
  firefox: {
    browser: 'firefox',
    executable: process.env.VIRELOOP_FIREFOX || onPath('firefox-esr'),
    headless: false,
    args: [],
    prefs: {},
    noWebGL: {args: [], prefs: {'webgl.disabled': true}},
  },
};

function sleep(ms) { return new Promise((resolve) => setTimeout(resolve, ms)); }

// Polls `probe` until it returns something other than undefined or false.
async function waitFor(what, probe) {
  const deadline = Date.now() + kPatienceMs;
  for (;;) {
    const value = await probe();
    if (value !== undefined && value !== false) return value;
    if (Date.now() > deadline) throw new Error(`gave up waiting for ${what}`);
    await sleep(kPollMs);
  }
}

// Runs in a page before its own script: counts its frames by their clear, the
// first WebGL call of each (the rest of it follows in the same task), noting
// when the first came (performance.now(), ms) and the page's clock at each,
// where a test sets one (window.__vireloopClock).
function countFrames() {
  if (window.__vireloopFrames) return;  // inserted into the page, and run before it too
  const frames = {count: 0, first: null, clocks: []};
  window.__vireloopFrames = frames;
  const clear = WebGLRenderingContext.prototype.clear;
  WebGLRenderingContext.prototype.clear = function(mask) {
    frames.count += 1;
    if (frames.first === null) frames.first = performance.now();
    if (window.__vireloopClock) frames.clocks.push(window.__vireloopClock());
    return clear.call(this, mask);
  };
}

// Runs in the page before its own script.
function watchPage() {
  if (window.__vireloopTest) return;  // inserted into the page, and run before it too
  const realNow = Date.now.bind(Date);
  const start = realNow();
  let elapsed = 0;  // ms past the page's start, as the test sets it
  Date.now = () => start + elapsed;
  window.__vireloopClock = () => elapsed;
  // gl: the canvas's context; contexts: how many WebGL contexts the page made.
  const seen = {askedWhileHidden: [], askedOnceToldHidden: [], asked: [], gl: null, contexts: 0};
  const made = new Set();
  window.__vireloopTest = {
    setClock(ms) { elapsed = ms; },
    seen,
  };
  const getContext = HTMLCanvasElement.prototype.getContext;
  HTMLCanvasElement.prototype.getContext = function(type, attributes) {
    const isWebGL = type === 'webgl' || type === 'experimental-webgl';
    const context = getContext.call(
        this, type, isWebGL ? {...attributes, preserveDrawingBuffer: true} : attributes);
    if (isWebGL && context && this.id === 'canvas' && !seen.gl) seen.gl = context;
    if (isWebGL && context && !made.has(context)) seen.contexts = made.add(context).size;
    return context;
  };
  // Whether the page has been told that it is hidden: the event reaches the
  // window after the document, where the page listens. A browser may still
  // run a frame that the page asked for while it was shown after it reports
  // the page hidden and before it tells the page.
  let toldHidden = false;
  window.addEventListener('visibilitychange', () => {
    toldHidden = document.visibilityState === 'hidden';
  });
  // What the page asks the browser to call back, timers and frames, and
  // which of them while hidden, and once told so. One asked for before the
  // page hid may still come once.
  for (const name of ['setTimeout', 'setInterval', 'requestAnimationFrame']) {
    const schedule = window[name].bind(window);
    window[name] = (...args) => {
      if (document.visibilityState === 'hidden') {
        seen.askedWhileHidden.push(name);
        if (toldHidden) seen.askedOnceToldHidden.push(name);
      }
      seen.asked.push(name);
      return schedule(...args);
    };
  }
}

// Runs in a page before its own script where the browser's driver cannot
// report the page's console: keeps its lines at error and warning level, and
// its uncaught errors.
function keepConsole() {
  const lines = [];
  window.__vireloopConsole = lines;
  for (const type of ['error', 'warn']) {
    const log = console[type].bind(console);
    console[type] = (...args) => {
      lines.push({type, text: args.join(' ')});
      return log(...args);
    };
  }
  window.addEventListener('error', (event) => lines.push({type: 'error', text: event.message}));
}

// The page's Content-Security-Policy with `text`, the text of an inline
// script or style that a test adds, allowed by its hash as the page's own are.
function allowInPolicy(html, directive, text) {
  const hash = crypto.createHash('sha256').update(text, 'utf8').digest('base64');
  const policy = /(<meta http-equiv="Content-Security-Policy"\s+content="[^"]*)/;
  if (!policy.test(html)) throw new Error('the page has no Content-Security-Policy');
  return html.replace(
      policy, (meta) => meta.replace(`${directive} `, `${directive} 'sha256-${hash}' `));
}

// A copy of the page at `pageFile`, written into `dir`, with the test's
// clock and frame counter run first in its head, and `scripts` after them:
// for a page in an iframe, and for browsers that cannot run a script before
// a page's own. `style`, if any, is put after the page's own head, with the
// id `styleId`. The page's policy allows both.
function instrumentedCopy(pageFile, dir, {scripts = [], style = '', styleId = ''} = {}) {
  let html = fs.readFileSync(pageFile, 'utf8');
  const calls = [watchPage, countFrames, ...scripts].map((f) => `(${f})();`).join('');
  html = allowInPolicy(html, 'script-src', calls);
  if (style) html = allowInPolicy(html, 'style-src', style);
  const start = html.indexOf('<head>') + '<head>'.length;
  const end = html.indexOf('</head>');
  const head = style ? `<style id="${styleId}">${style}</style>` : '';
  const copy = path.join(dir, path.basename(pageFile));
  fs.writeFileSync(
      copy,
      html.slice(0, start) + `<script>${calls}</script>` + html.slice(start, end) + head +
          html.slice(end));
  return copy;
}

// Starts BROWSER on a profile of its own, which close() removes.
async function launch(browserName, {noWebGL = false} = {}) {
  const setup = kBrowsers[browserName];
  if (!setup) throw new Error(`no browser ${browserName}`);
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'vireloop-web-'));
  const args = [...setup.args, ...(noWebGL ? setup.noWebGL.args : [])];
  // Chromium's sandbox refuses to start as root; the tests' users are not.
  if (browserName === 'chromium' && process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    browser: setup.browser,
    executablePath: setup.executable,
    headless: setup.headless,
    userDataDir: profile,
    args,
    extraPrefsFirefox: {...setup.prefs, ...(noWebGL ? setup.noWebGL.prefs : {})},
    defaultViewport: null,
    protocolTimeout: kPatienceMs,
  });
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    // Firefox's content processes can still be writing to the profile (its
    // telemetry store) just after the browser itself has ended, and a
    // folder that gains a file while it is removed is left not empty: the
    // removal is tried again, as Node does for that error when told to.
    fs.rmSync(profile, {recursive: true, force: true, maxRetries: 10, retryDelay: 100});
  };
  return browser;
}

// What a test sees of a page in any browser: its messages, frames and
// callbacks, through `evaluate`, which each browser's driver gives.
class PageWatch {
  constructor() { this.errors = []; }

  // The lines the page logged at error or warning level.
  async complaints() {
    const lines = await this.consoleLines();
    return lines.filter((line) => /^(error|warn|warning)$/.test(line.type));
  }

  // The timers and frames the page asked for, by name, from the start.
  asked() { return this.evaluate(() => window.__vireloopTest.seen.asked.slice()); }

  // What the page shows beside the canvas, or '' while it shows only that.
  message() {
    return this.evaluate(() => {
      const message = document.getElementById('message');
      return message && !message.hidden ? message.textContent : '';
    });
  }

  // Polls until `done` holds for the clocks of the frames drawn so far.
  async waitForFrames(what, done) {
    await waitFor(what, async () => {
      const message = await this.message();
      if (message) throw new Error(`the page says: ${message}`);
      return done(await this.evaluate(() => window.__vireloopFrames.clocks));
    });
  }

  frameCount() { return this.evaluate(() => window.__vireloopFrames.count); }

  // The timers and frames the page asked for while hidden, by name; and
  // those once the page had been told that it was hidden.
  askedWhileHidden() { return this.evaluate(() => window.__vireloopTest.seen.askedWhileHidden); }
  askedOnceToldHidden() {
    return this.evaluate(() => window.__vireloopTest.seen.askedOnceToldHidden);
  }

  // Waits for a whole frame drawn at `ms`, then reads it back: RGB rows from
  // the top, as a PPM file has them. The clock stays at 0 until the program
  // has drawn its first frame, so that GLUT's elapsed time starts there.
  async frameAt(ms) {
    await this.waitForFrames('the first frame', (clocks) => clocks.length > 0);
    const since = await this.evaluate((t) => {
      window.__vireloopTest.setClock(t);
      return window.__vireloopFrames.clocks.length;
    }, ms);
    await this.waitForFrames(`a frame at ${ms} ms`, (clocks) => clocks.slice(since).includes(ms));
    const frame = await this.evaluate(() => {
      const gl = window.__vireloopTest.seen.gl;
      const width = gl.drawingBufferWidth;
      const height = gl.drawingBufferHeight;
      const rgba = new Uint8Array(width * height * 4);
      gl.readPixels(0, 0, width, height, gl.RGBA, gl.UNSIGNED_BYTE, rgba);
      const rgb = new Uint8Array(width * height * 3);
      for (let y = 0; y < height; ++y) {
        const from = (height - 1 - y) * width * 4;
        for (let x = 0; x < width; ++x) {
          rgb.set(rgba.subarray(from + 4 * x, from + 4 * x + 3), 3 * (y * width + x));
        }
      }
      let text = '';
      for (let i = 0; i < rgb.length; i += 0x8000) {
        text += String.fromCharCode.apply(null, rgb.subarray(i, i + 0x8000));
      }
      return {width, height, rgb: btoa(text)};
    });
    return {width: frame.width, height: frame.height, rgb: Buffer.from(frame.rgb, 'base64')};
  }
}

// A page in Chromium or Firefox, driven by puppeteer.
class PageRun extends PageWatch {
  // Opens `pageFile` on a page of `width` x `height` CSS pixels at a device
  // pixel ratio of `ratio`, with WebGL turned off if `noWebGL`, in a tab
  // behind another if `background` (run.page.bringToFront() shows it).
  // `pageFile` may also be an http:// URL.
  static async open(
      browserName, pageFile,
      {width = 300, height = 300, ratio = 1, noWebGL = false, background = false} = {}) {
    const browser = await launch(browserName, {noWebGL});
    const run = new PageRun(browser);
    run.ratio = ratio;
    run.page = (await browser.pages())[0] || (await browser.newPage());
    run.page.on('pageerror', (error) => run.errors.push(String(error.message || error)));
    run.page.on(
        'console', (message) => run.console.push({type: message.type(), text: message.text()}));
    run.page.on('request', (request) => run.requests.push(request.url()));
    await run.page.setViewport({width, height, deviceScaleFactor: ratio});
    await run.page.evaluateOnNewDocument(watchPage);
    await run.page.evaluateOnNewDocument(countFrames);
    run.url = /^https?:/.test(pageFile) ? pageFile : 'file://' + path.resolve(pageFile);
    if (background) {
      await (await browser.newPage()).bringToFront();
      await waitFor(
          'the tab to be behind another',
          () => run.evaluate(() => document.visibilityState === 'hidden'));
    }
    await run.page.goto(run.url);
    return run;
  }

  constructor(browser) {
    super();
    this.browser = browser;
    this.requests = [];
    this.console = [];  // {type, text} of each line the page logged
  }

  // From now on the run watches the page in the iframe whose URL ends with
  // `name`, rather than the top page.
  async enterFrame(name) {
    this.target = await waitFor(
        `the frame ${name}`, () => this.page.frames().find((f) => f.url().endsWith(name)));
  }

  close() { return this.browser.close(); }

  // The page takes `width` x `height` CSS pixels at its pixel ratio.
  resize(width, height) {
    return this.page.setViewport({width, height, deviceScaleFactor: this.ratio});
  }

  async consoleLines() { return this.console; }

  evaluate(fn, ...args) { return (this.target || this.page).evaluate(fn, ...args); }
}

// The desktop build's frames at `moments`, from its vireloop-snapshot.
function desktopFrames(snapshot, width, height, moments) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'vireloop-snapshot-'));
  try {
    const result = spawnSync(
        snapshot, [String(width), String(height), path.join(dir, 'frame'), ...moments.map(String)],
        {encoding: 'utf8', timeout: kPatienceMs});
    if (result.status !== 0) {
      throw new Error(`${snapshot} failed (${result.status}): ${result.stderr}`);
    }
    return moments.map((_, i) => readPpm(path.join(dir, `frame${String(i).padStart(4, '0')}.ppm`)));
  } finally {
    fs.rmSync(dir, {recursive: true, force: true});
  }
}

function readPpm(file) {
  const data = fs.readFileSync(file);
  const header = data.toString('latin1', 0, 32).match(/^P6\s+(\d+)\s+(\d+)\s+255\s/);
  if (!header) throw new Error(`${file} is not a binary PPM`);
  return {
    width: Number(header[1]),
    height: Number(header[2]),
    rgb: data.subarray(header[0].length)
  };
}

// How two frames of one size differ: in how many pixels, and by how much at
// most in any channel.
function compareFrames(a, b) {
  if (a.width !== b.width || a.height !== b.height) {
    throw new Error(`frames of ${a.width} x ${a.height} and ${b.width} x ${b.height}`);
  }
  let pixels = 0;
  let most = 0;
  for (let i = 0; i < a.rgb.length; i += 3) {
    let worst = 0;
    for (let c = 0; c < 3; ++c) worst = Math.max(worst, Math.abs(a.rgb[i + c] - b.rgb[i + c]));
    if (worst > 0) pixels += 1;
    most = Math.max(most, worst);
  }
  return {pixels, most, share: pixels / (a.width * a.height)};
}

// Opens `pageFile` in BROWSER: chromium, firefox or webkit.
function openPage(browserName, pageFile, options) {
  if (browserName === 'webkit') return require('./webkit_run').WebKitRun.open(pageFile, options);
  return PageRun.open(browserName, pageFile, options);
}

module.exports = {
  countFrames,
  keepConsole,
  instrumentedCopy,
  openPage,
  PageWatch,
  launch,
  PageRun,
  desktopFrames,
  compareFrames,
  waitFor,
  sleep,
  kPatienceMs
};
