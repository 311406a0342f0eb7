'use strict';
// The page in WebKit: Debian's WebKitGTK MiniBrowser, driven by its
// WebKitWebDriver over W3C WebDriver, with a client of our own on Node's
// fetch. WebDriver cannot run a script before the page's own, so the page
// opened is a copy with the test's clock, frame counter and console keeper
// first in its head; the copy also pins the page to the size the test asks
// for, since MiniBrowser's window has a toolbar and a least width of its own.
// The device pixel ratio is GTK's scale, GDK_SCALE, which the driver passes
// on to the browser it starts.

const {spawn} = require('child_process');
const fs = require('fs');
const net = require('net');
const os = require('os');
const path = require('path');
const {PageWatch, instrumentedCopy, keepConsole, waitFor, sleep, kPatienceMs} =
    require('./page_driver');

// MiniBrowser, named by VIRELOOP_MINIBROWSER or where Debian puts it.
function miniBrowser() {
  if (process.env.VIRELOOP_MINIBROWSER) return process.env.VIRELOOP_MINIBROWSER;
  for (const lib of ['/usr/lib', ...fs.readdirSync('/usr/lib').map((d) => `/usr/lib/${d}`)]) {
    const file = path.join(lib, 'webkit2gtk-4.1', 'MiniBrowser');
    if (fs.existsSync(file)) return file;
  }
  throw new Error('no MiniBrowser: Debian\'s webkit2gtk-driver brings it');
}

// A port no one listens on, for the driver.
function freePort() {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.on('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const {port} = server.address();
      server.close(() => resolve(port));
    });
  });
}

const kSizeStyle = 'vireloop-test-size';

function sizeStyle(width, height) {
  return `html, body { width: ${width}px !important; height: ${height}px !important; }`;
}

class WebKitRun extends PageWatch {
  // Opens `pageFile` on a page of `width` x `height` CSS pixels at a device
  // pixel ratio of `ratio` (a whole number).
  static async open(pageFile, {width = 300, height = 300, ratio = 1} = {}) {
    const run = new WebKitRun();
    run.dir = fs.mkdtempSync(path.join(os.tmpdir(), 'vireloop-webkit-'));
    try {
      const copy = instrumentedCopy(
          pageFile, run.dir,
          {scripts: [keepConsole], style: sizeStyle(width, height), styleId: kSizeStyle});
      await run.start(ratio);
      await run.call('POST', 'url', {url: 'file://' + copy});
    } catch (error) {
      await run.close();
      throw error;
    }
    return run;
  }

  async start(ratio) {
    const port = await freePort();
    this.driver = spawn(
        'WebKitWebDriver', [`--port=${port}`],
        {stdio: ['ignore', 'ignore', 'inherit'], env: {...process.env, GDK_SCALE: String(ratio)}});
    this.base = `http://127.0.0.1:${port}`;
    await waitFor('WebKitWebDriver to listen', async () => {
      try {
        return (await this.request('GET', '/status')).ready;
      } catch {
        return false;  // not yet listening
      }
    });
    const session = await this.request('POST', '/session', {
      capabilities: {
        alwaysMatch: {
          'webkitgtk:browserOptions': {binary: miniBrowser(), args: ['--automation']},
          timeouts: {script: kPatienceMs}
        }
      }
    });
    this.session = `/session/${session.sessionId}`;
  }

  // One WebDriver command; its value, or an error with WebDriver's message.
  async request(method, url, body) {
    const response = await fetch(this.base + url, {
      method,
      headers: {'Content-Type': 'application/json'},
      body: body === undefined ? undefined : JSON.stringify(body),
      signal: AbortSignal.timeout(kPatienceMs)
    });
    const {value} = await response.json();
    if (!response.ok) throw new Error(`WebDriver ${url}: ${value.error}: ${value.message}`);
    return value;
  }

  call(method, command, body) { return this.request(method, `${this.session}/${command}`, body); }

  async close() {
    try {
      if (this.session) await this.request('DELETE', this.session);
    } finally {
      if (this.driver) {
        this.driver.kill();
        await sleep(0);
      }
      fs.rmSync(this.dir, {recursive: true, force: true});
    }
  }

  // Runs `fn` in the page with `args`, awaiting what it returns.
  evaluate(fn, ...args) {
    return this.call(
        'POST', 'execute/sync', {script: `return (${fn}).apply(null, arguments);`, args});
  }

  consoleLines() { return this.evaluate(() => window.__vireloopConsole); }

  // The page takes `width` x `height` CSS pixels, and hears of it as of a
  // resize of the browser's window. The test's style is changed in place,
  // since its policy allows no other text of it.
  resize(width, height) {
    return this.evaluate((id, cssWidth, cssHeight) => {
      const rule = document.getElementById(id).sheet.cssRules[0];
      rule.style.setProperty('width', cssWidth, 'important');
      rule.style.setProperty('height', cssHeight, 'important');
      window.dispatchEvent(new Event('resize'));
    }, kSizeStyle, `${width}px`, `${height}px`);
  }
}

module.exports = {WebKitRun};
