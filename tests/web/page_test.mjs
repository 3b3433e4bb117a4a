// The web page in a real browser: Debian's Chromium, headless, driven by
// playwright-core, the page served by Python's static file server as the
// README serves it. The transcript on the page must be the bytes the native
// program prints for the same operands; the pictures, refusals, keyboard use
// and timing are checked on the side.
//
// node page_test.mjs --page DIR --program DFTMUL --golden DIR
//                    [--chromium PATH] [--artifacts DIR]

import assert from 'node:assert/strict';
import { spawn, spawnSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { chromium } from 'playwright-core';

function options() {
  const given = {chromium: '/usr/bin/chromium', artifacts: ''};
  const args = process.argv.slice(2);
  for (let i = 0; i + 1 < args.length; i += 2) {
    given[args[i].replace(/^--/, '')] = args[i + 1];
  }
  for (const name of ['page', 'program', 'golden']) {
    if (!given[name]) {
      throw new Error(`page_test.mjs: --${name} fehlt`);
    }
  }
  return given;
}
const OPTIONS = options();

// ---- The native program, the reference -------------------------------------

function native(args, input) {
  const run = spawnSync(OPTIONS.program, args, {input: input ?? '', timeout: 30000});
  return {status: run.status, stdout: run.stdout.toString('utf8'),
    stderr: run.stderr.toString('utf8')};
}

// What the program can do. Operands as arguments print the transcript from
// the first "laenge ist:" line without prompts; before that mode existed the
// same lines are cut out of the dialogue's output.
const CAN = (() => {
  const arguments_ = native(['12', '34']).status === 0;
  return {
    arguments: arguments_,
    longOperands: arguments_ && native(['9'.repeat(64), '1']).status === 0,
    turn: arguments_ && native(['--two-pi=6.28', '12', '34']).status === 0,
    product: arguments_ && native(['--product', '12', '34']).status === 0,
  };
})();

const CLOSING_PROMPT = 'Taste und Return drücken';

function nativeTranscript(m1, m2, {turn, product} = {}) {
  if (CAN.arguments) {
    const args = [...(turn ? [`--two-pi=${turn}`] : []), ...(product ? ['--product'] : []),
      '--', m1, m2];
    const run = native(args);
    assert.equal(run.status, 0, `dftmul ${args.join(' ')}: ${run.stderr}`);
    return run.stdout;
  }
  assert.ok(!turn && !product, 'the program has no options for a run yet');
  return fromDialogue(native([], `${m1}\n${m2}\nx\n`).stdout);
}

// The dialogue's output from the first "laenge ist:" line to the closing
// prompt, which is the transcript without its prompts.
function fromDialogue(stdout) {
  const first = stdout.indexOf('laenge ist:');
  const end = stdout.lastIndexOf(CLOSING_PROMPT);
  assert.ok(first >= 0 && end === stdout.length - CLOSING_PROMPT.length, stdout.slice(0, 200));
  return stdout.slice(first, end);
}

// The console's message for a refused word: the first line on standard
// error when it is typed at the first prompt.
function nativeRefusal(word) {
  const run = native([], `${word}\n`);
  return run.stderr.split('\n')[0];
}

// ---- Operands ---------------------------------------------------------------

// A small generator with a fixed seed, so a failure names a reproducible pair.
function random(seed) {
  let state = seed >>> 0;
  return () => {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

function randomOperand(next, digits) {
  let text = String(1 + Math.floor(next() * 9));
  while (text.length < digits) {
    text += String(Math.floor(next() * 10));
  }
  return text;
}

const MAX_DIGITS = CAN.longOperands ? 64 : 10;
const MAX_OPERAND = CAN.longOperands ? 10n ** 64n - 1n : 4294967295n;

function randomPairs(count, seed) {
  const next = random(seed);
  const pairs = [];
  while (pairs.length < count) {
    const m1 = randomOperand(next, 1 + Math.floor(next() * MAX_DIGITS));
    const m2 = randomOperand(next, 1 + Math.floor(next() * MAX_DIGITS));
    if (BigInt(m1) <= MAX_OPERAND && BigInt(m2) <= MAX_OPERAND) {
      pairs.push([m1, m2]);
    }
  }
  return pairs;
}

// The first two words of a golden input, which are its operands.
function goldenCases() {
  return readdirSync(OPTIONS.golden).filter((name) => name.endsWith('.in')).sort().map((name) => {
    const input = readFileSync(path.join(OPTIONS.golden, name), 'utf8');
    const [m1, m2] = input.split(/[ \t\n\v\f\r]+/).filter((word) => word !== '');
    const output = readFileSync(path.join(OPTIONS.golden, name.replace(/\.in$/, '.out')), 'utf8');
    return {name, m1, m2, expected: fromDialogue(output)};
  });
}

// ---- The browser --------------------------------------------------------------

let server;
let context;
let page;
let profile;
const problems = [];

function startServer() {
  return new Promise((resolve, reject) => {
    server = spawn('python3', ['-u', '-m', 'http.server', '--bind', '127.0.0.1', '0',
      '--directory', OPTIONS.page], {stdio: ['ignore', 'pipe', 'inherit']});
    server.on('error', reject);
    let seen = '';
    server.stdout.on('data', (data) => {
      seen += data;
      const found = /port (\d+)/.exec(seen);
      if (found) {
        resolve(Number(found[1]));
      }
    });
  });
}

before(async () => {
  const port = await startServer();
  profile = mkdtempSync(path.join(tmpdir(), 'dftmul-chromium-'));
  context = await chromium.launchPersistentContext(profile, {
    executablePath: OPTIONS.chromium,
    headless: true,
    args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync'],
    viewport: {width: 1000, height: 800},
  });
  page = context.pages()[0] ?? await context.newPage();
  page.on('console', (message) => {
    if (message.type() === 'error') {
      problems.push(`console: ${message.text()}`);
    }
  });
  page.on('pageerror', (error) => problems.push(`page error: ${error.message}`));
  page.on('requestfailed', (request) => problems.push(`request failed: ${request.url()}`));
  page.on('request', (request) => {
    if (!request.url().startsWith(`http://127.0.0.1:${port}/`) &&
        !request.url().startsWith('data:')) {
      problems.push(`request outside the page's folder: ${request.url()}`);
    }
  });
  await page.goto(`http://127.0.0.1:${port}/index.html`);
  await page.waitForFunction(() => window.dftmulPage && window.dftmulPage.ready);
});

after(async () => {
  await context?.close();
  server?.kill();
  if (profile) {
    rmSync(profile, {recursive: true, force: true});
  }
});

// Fills the fields as a user would (one input event each) and returns what
// the page shows.
async function show(m1, m2, {turn, product} = {}) {
  if (turn !== undefined) {
    await page.fill('#two-pi', turn);
  }
  if (product !== undefined) {
    await page.setChecked('#product', product);
  }
  await page.fill('#m1', m1);
  await page.fill('#m2', m2);
  return page.evaluate(() => ({
    transcript: document.getElementById('transcript').textContent,
    roots: document.querySelectorAll('svg#roots .root').length,
    message1: document.getElementById('m1-message').textContent,
    message2: document.getElementById('m2-message').textContent,
    picturesHidden: document.getElementById('pictures').hidden,
    check: document.getElementById('product-check').textContent,
  }));
}

// N as the transcript states it.
function transformSize(transcript) {
  return Number(/^(\d+)\.Einheitswurzel:$/m.exec(transcript)[1]);
}

async function expectRun(m1, m2, expected, what) {
  const shown = await show(m1, m2);
  assert.equal(shown.transcript, expected, what);
  assert.equal(shown.roots, transformSize(expected), `${what}: roots drawn`);
  assert.equal(shown.message1 + shown.message2, '', what);
  const product = (BigInt(m1) * BigInt(m2)).toString();
  assert.ok(shown.check.startsWith(`Produkt ${product} = `), `${what}: ${shown.check}`);
}

// ---- Tests ------------------------------------------------------------------

test('the transcript of every golden is the golden output without prompts', async () => {
  for (const golden of goldenCases()) {
    await expectRun(golden.m1, golden.m2, golden.expected, golden.name);
  }
});

test('random pairs give the native program\'s transcript', async () => {
  const pairs = [...randomPairs(40, 20260101),
    ['0', '1'], ['1', '0'], [String(MAX_OPERAND), '1'], ['007', '+5']];
  if (CAN.longOperands) {
    pairs.push(['9'.repeat(64), '9'.repeat(64)], ['1' + '0'.repeat(63), '7']);
  }
  for (const [m1, m2] of pairs) {
    await expectRun(m1, m2, nativeTranscript(m1, m2), `${m1} x ${m2}`);
  }
});

test('another turn gives the native program\'s transcript', {skip: !CAN.turn &&
  'the program has no --two-pi yet'}, async () => {
  const cases = [['6.283185307179586', '12', '34'], ['6.28', '9'.repeat(64), '9'.repeat(64)],
    ['6.2832', '4294967295', '123']];
  for (const [turn, m1, m2] of cases) {
    const shown = await show(m1, m2, {turn});
    assert.equal(shown.transcript, nativeTranscript(m1, m2, {turn}), `${turn}: ${m1} x ${m2}`);
  }
  await page.fill('#two-pi', '6.28318');
});

test('the product block gives the native program\'s transcript', {skip: !CAN.product &&
  'the program has no --product yet'}, async () => {
  for (const [m1, m2] of [['12', '34'], ['99', '99'], ['4294967295', '4294967295']]) {
    const shown = await show(m1, m2, {product: true});
    assert.equal(shown.transcript, nativeTranscript(m1, m2, {product: true}), `${m1} x ${m2}`);
  }
  await page.setChecked('#product', false);
});

test('the page offers the options the program has', async () => {
  const disabled = await page.evaluate(() => ({
    turn: document.getElementById('two-pi').disabled,
    product: document.getElementById('product').disabled,
  }));
  assert.deepEqual(disabled, {turn: !CAN.turn, product: !CAN.product});
});

test('a refused word shows the console\'s message and no transcript', async () => {
  const words = ['-5', '1.5', '0x10', '12abc', '+', 'zwölf', '"\\', String(MAX_OPERAND + 1n),
    '1'.repeat(40), '9'.repeat(65)];
  for (const word of words) {
    const shown = await show(word, '34');
    assert.equal(shown.message1, nativeRefusal(word), word);
    assert.equal(shown.message2, '', word);
    assert.equal(shown.transcript, '', word);
    assert.ok(shown.picturesHidden, word);
  }
  const both = await show('x', '-1');
  assert.equal(both.message1, nativeRefusal('x'));
  assert.equal(both.message2, nativeRefusal('-1'));
  const twoWords = await show('12 34', '5');
  assert.match(twoWords.message1, /^dftmul: im Feld m1 steht mehr als ein Wort$/);
  assert.equal(twoWords.transcript, '');
  const empty = await show('12', '   ');
  assert.equal(empty.transcript, '');
  assert.equal(empty.message1 + empty.message2, '');
  // Blanks around a word are no part of it, as at the console's prompt.
  const blanks = await show(' \t12 ', '34\r');
  assert.equal(blanks.transcript, nativeTranscript('12', '34'));
});

test('the page works by keyboard alone', async () => {
  await show('12', '34');
  // Focus navigation starts at the heading, before the fields.
  await page.click('h1');
  await page.keyboard.press('Tab');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'm1');
  await page.keyboard.press('Control+A');
  await page.keyboard.type('99');
  await page.keyboard.press('Tab');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'm2');
  await page.keyboard.press('Control+A');
  await page.keyboard.type('98');
  const expected = nativeTranscript('99', '98');
  assert.equal(await page.textContent('#transcript'), expected);

  // Tab on to the first root; the arrow keys walk the roots and show each
  // one's transcript line below the picture and in the transcript.
  const focused = () => page.evaluate(() => {
    const node = document.activeElement;
    const output = node.closest('svg')
      ? document.querySelector(`output[for="${node.closest('svg').id}"]`) : null;
    return {svg: node.closest('svg')?.id ?? node.id, index: node.dataset?.index,
      line: output?.textContent ?? '',
      highlighted: document.querySelector('#transcript .selected')?.textContent ?? ''};
  });
  for (let i = 0; i < 10; ++i) {
    if ((await focused()).svg === 'roots') {
      break;
    }
    await page.keyboard.press('Tab');
  }
  const lines = expected.split('\n');
  let now = await focused();
  assert.deepEqual([now.svg, now.index, now.line], ['roots', '0', lines.find((l) => l.startsWith('w0='))]);
  await page.keyboard.press('ArrowRight');
  now = await focused();
  assert.equal(now.line, lines.find((line) => line.startsWith('w1=')));
  assert.equal(now.highlighted, `${now.line}\n`);
  await page.keyboard.press('End');
  now = await focused();
  assert.equal(now.line, lines.find((line) => line.startsWith('w3=')));

  // The next Tab leaves the roots for the next picture, whose focused point
  // shows its own line.
  await page.keyboard.press('Tab');
  now = await focused();
  assert.equal(now.svg, 'spectrum1');
  const first = lines.indexOf('DFT des Vektors 99:');
  assert.equal(now.line, lines[first + 1]);
  await page.keyboard.press('Shift+Tab');
  assert.equal((await focused()).index, '3', 'the roots keep their place in the tab order');
});

test('pointing at a coefficient shows its line', async () => {
  await show('12', '34');
  await page.locator('svg#coefficients .mark').nth(1).hover();
  const line = await page.textContent('output[for="coefficients"]');
  assert.equal(line.split('\n')[0], '[1]=+9.9999927026');
  assert.match(line.split('\n')[1], /^exakt 10, Abweichung −7,297 · 10⁻⁶$/);
});

test('readable at 400 px: nothing wider than the page but the scrolling pictures', async () => {
  await page.setViewportSize({width: 400, height: 800});
  await show('4294967295', '4294967295');
  const wide = await page.evaluate(() => [...document.querySelectorAll('body *')]
    .filter((node) => !node.closest('.scroll') && !node.closest('pre') &&
      node.getBoundingClientRect().right > document.documentElement.clientWidth + 0.5)
    .map((node) => node.id || node.className?.baseVal || node.className || node.tagName));
  assert.deepEqual(wide, []);
  assert.equal(await page.evaluate(() => document.documentElement.scrollWidth), 400);
  await page.setViewportSize({width: 1000, height: 800});
});

test('redraw times in Chromium', async (t) => {
  const sizes = [['4294967295', '4294967295', 32]];
  if (CAN.longOperands) {
    sizes.push(['9'.repeat(64), '8'.repeat(64), 128]);
  }
  for (const [m1, m2, n] of sizes) {
    await show(m1, m2);
    const times = await page.evaluate(async ([a, b]) => {
      const field = document.getElementById('m1');
      const script = [];
      const frame = [];
      for (let i = 0; i < 21; ++i) {
        const started = performance.now();
        field.value = i % 2 === 0 ? b : a;
        field.dispatchEvent(new Event('input'));
        script.push(window.dftmulPage.last.milliseconds);
        // The next frame is painted before a task queued from its callback.
        await new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
        frame.push(performance.now() - started);
      }
      const median = (values) => values.sort((x, y) => x - y)[values.length >> 1];
      return {script: median(script), frame: median(frame)};
    }, [m1, m2]);
    t.diagnostic(`N = ${n}: computed and drawn in ${times.script.toFixed(1)} ms, ` +
      `on screen after ${times.frame.toFixed(1)} ms (median of 21)`);
    console.log(`redraw N = ${n}: script ${times.script.toFixed(1)} ms, ` +
      `next frame ${times.frame.toFixed(1)} ms`);
  }
});

test('screenshot of 12 x 34', {skip: !OPTIONS.artifacts && 'no --artifacts folder'},
  async () => {
    await show('12', '34');
    await page.evaluate(() => document.activeElement.blur());
    mkdirSync(OPTIONS.artifacts, {recursive: true});
    await page.screenshot({path: path.join(OPTIONS.artifacts, 'page_12_34.png'), fullPage: true});
  });

test('no console error, no failed or outside request', () => {
  assert.deepEqual(problems, []);
});
