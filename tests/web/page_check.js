'use strict';
// Checks of the page as a file, with no browser:
//
//   node page_check.js policy|size PAGE
//
// policy: its Content-Security-Policy allows inline scripts and styles by
// hash alone, never 'unsafe-inline', and allows exactly those the page has.
// size: the page, which may travel over a slow link to a phone, stays within
// its budget, as it is and gzipped.

const crypto = require('crypto');
const fs = require('fs');
const zlib = require('zlib');

const kKiB = 1024;
const kBudget = {
  bytes: 48 * kKiB,
  gzipped: 32 * kKiB
};

function hash(text) {
  return `'sha256-${crypto.createHash('sha256').update(text, 'utf8').digest('base64')}'`;
}

// The sources that a directive of the policy lists.
function directive(policy, name) {
  const found =
      policy.split(';').map((part) => part.trim().split(/\s+/)).find(([first]) => first === name);
  return found ? found.slice(1) : [];
}

// The texts that browsers hash: inline scripts that run (a script whose type
// is not JavaScript is a data block, which runs nothing) and style elements.
function inline(html) {
  const scripts = [...html.matchAll(/<script( [^>]*)?>([\s\S]*?)<\/script>/g)]
                      .filter(([, attributes = '']) => !/\btype=/.test(attributes))
                      .map((match) => match[2]);
  const styles = [...html.matchAll(/<style>([\s\S]*?)<\/style>/g)].map((match) => match[1]);
  return {'script-src': scripts, 'style-src': styles};
}

const checks = {
  policy(html) {
    const meta = html.match(/<meta http-equiv="Content-Security-Policy"\s+content="([^"]*)"/);
    if (!meta) return ['the page has no Content-Security-Policy'];
    const policy = meta[1];
    console.log(`policy: ${policy}`);
    const faults = [];
    if (/'unsafe-inline'|'unsafe-eval'/.test(policy)) faults.push('the policy allows inline code');
    for (const [name, texts] of Object.entries(inline(html))) {
      const listed = directive(policy, name).filter((source) => source.startsWith('\'sha256-'));
      const made = texts.map(hash);
      console.log(`${name}: ${texts.length} inline, ${listed.length} hashes listed`);
      for (const source of made) {
        if (!listed.includes(source)) faults.push(`${name} lacks ${source}`);
      }
      for (const source of listed) {
        if (!made.includes(source))
          faults.push(`${name} allows ${source}, which is no text of the page`);
      }
    }
    return faults;
  },

  size(html) {
    const bytes = Buffer.byteLength(html, 'utf8');
    const gzipped = zlib.gzipSync(html, {level: zlib.constants.Z_BEST_COMPRESSION}).length;
    console.log(
        `${bytes} bytes, ${gzipped} gzipped; the budget: ${kBudget.bytes} and ${kBudget.gzipped}`);
    const faults = [];
    if (bytes > kBudget.bytes) faults.push(`the page is ${bytes - kBudget.bytes} bytes over`);
    if (gzipped > kBudget.gzipped) {
      faults.push(`the page, gzipped, is ${gzipped - kBudget.gzipped} bytes over`);
    }
    return faults;
  },
};

function main() {
  const [check, pageFile] = process.argv.slice(2);
  if (!checks[check] || !pageFile) {
    console.error(`usage: node page_check.js ${Object.keys(checks).join('|')} PAGE`);
    process.exit(2);
  }
  const faults = checks[check](fs.readFileSync(pageFile, 'utf8'));
  for (const fault of faults) console.log(`FAILED: ${fault}`);
  console.log(faults.length ? 'failed' : 'passed');
  process.exitCode = faults.length ? 1 : 0;
}

main();
