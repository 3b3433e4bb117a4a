// The web page in a real browser: Debian's Chromium, headless, driven by
// playwright-core, the page served by Python's static file server as
// doc/page.md serves it, and opened as a file as a teacher would. The transcript
// on the page must be the bytes the native program prints for the same
// operands, turn and product block; the pictures, refusals, keyboard use,
// presets in the address, print and timing are checked on the side.
//
// node page_test.mjs --page DIR --program DFTMUL --golden DIR
//                    [--chromium PATH] [--artifacts DIR] [--modules DIR]
//                    [--pdftotext PATH]
//
// --modules names the folder whose node_modules holds playwright-core (where
// `npm ci` ran on this folder's package files); by default this folder.

import assert from 'node:assert/strict';
import { spawn, spawnSync } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync,
  writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { fileURLToPath, pathToFileURL } from 'node:url';

function options() {
  const given = {chromium: '/usr/bin/chromium', artifacts: '', pdftotext: 'pdftotext',
    modules: path.dirname(fileURLToPath(import.meta.url))};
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
const { chromium } = createRequire(path.join(path.resolve(OPTIONS.modules), 'package.json'))(
  'playwright-core');

// ---- The native program, the reference -------------------------------------

function native(args, input) {
  const run = spawnSync(OPTIONS.program, args, {input: input ?? '', timeout: 30000});
  return {status: run.status, stdout: run.stdout.toString('utf8'),
    stderr: run.stderr.toString('utf8')};
}

const CLOSING_PROMPT = 'Taste und Return drücken';
const DEFAULT_TURN = '6.28318';

// dftmul [--two-pi=TURN] [--product] [--fft] [--lang=L] -- M1 M2: the
// transcript from the first "laenge ist:" line, without prompts.
// With --explain the default turn is left to the program, which then names
// it the default, as the page does for its field left at the default.
function nativeTranscript(m1, m2, {turn = DEFAULT_TURN, product = false, fft = false,
  lang = null, explain = false} = {}) {
  const args = [...(explain && turn === DEFAULT_TURN ? [] : [`--two-pi=${turn}`]), ...(product ? ['--product'] : []), ...(fft ? ['--fft'] : []),
    ...(lang ? [`--lang=${lang}`] : []), ...(explain ? ['--explain'] : []), '--', m1, m2];
  const run = native(args);
  assert.equal(run.status, 0, `dftmul ${args.join(' ')}: ${run.stderr}`);
  return run.stdout;
}

// The product block's steps, one line each, and the page's check line made
// of its last two lines ("Produkt: P" and "Probe (Schulmethode): A * B = Q,
// stimmt"), from the native program's block.
function nativeProduct(m1, m2, turn, fft = false) {
  const lines = nativeTranscript(m1, m2, {turn, product: true, fft}).split('\n');
  const heading = lines.indexOf('Produkt (Koeffizienten gerundet, Uebertrag von Stelle zu Stelle)');
  const result = lines.findIndex((line) => line.startsWith('Produkt: '));
  assert.ok(heading > 0 && result > heading);
  return {steps: lines.slice(heading + 1, result),
    check: `${lines[result]}; ${lines[result + 1].replace(' * ', ' · ')}`};
}

// The output from the first "laenge ist:" line on, without the closing
// prompt of a dialogue: the transcript without its prompts.
function withoutPrompts(stdout) {
  const first = stdout.indexOf('laenge ist:');
  assert.ok(first >= 0, stdout.slice(0, 200));
  return stdout.slice(first,
    stdout.endsWith(CLOSING_PROMPT) ? stdout.length - CLOSING_PROMPT.length : stdout.length);
}

// A console message as the page shows it under its field: of the field, so
// without "dftmul: " and without naming the option --two-pi.
function underField(message) {
  const text = message.replace(/^dftmul: /, '').replace(/("[^"]*") (für|for) --two-pi/, '$1');
  return text.charAt(0).toUpperCase() + text.slice(1);
}

// The console's message for a refused word (the first line on standard
// error when it is typed at the first prompt), as the page shows it.
function nativeRefusal(word, args = []) {
  const run = native(args, `${word}\n`);
  return underField(run.stderr.split('\n')[0]);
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

const MAX_DIGITS = 64;
const MAX_OPERAND = 10n ** 64n - 1n;

function randomPairs(count, seed) {
  const next = random(seed);
  const pairs = [];
  while (pairs.length < count) {
    const m1 = randomOperand(next, 1 + Math.floor(next() * MAX_DIGITS));
    const m2 = randomOperand(next, 1 + Math.floor(next() * MAX_DIGITS));
    pairs.push([m1, m2]);
  }
  return pairs;
}

// A golden case as the page's controls take it: the operands from its
// arguments (after the options) or else the first two words of its input,
// the turn of the last --two-pi=VALUE, and whether --product and --fft are
// given. The goldens of --explain and --lang runs are left to the page's own
// tests of its explanations and languages.
function goldenCases() {
  const lesson = (name) => {
    const args = path.join(OPTIONS.golden, name.replace(/\.out$/, '.args'));
    return existsSync(args) && /--explain|--lang=/.test(readFileSync(args, 'utf8'));
  };
  return readdirSync(OPTIONS.golden).filter((name) => name.endsWith('.out') && !lesson(name))
    .sort().map((name) => {
    const file = (suffix) => path.join(OPTIONS.golden, name.replace(/\.out$/, suffix));
    const args = existsSync(file('.args'))
      ? readFileSync(file('.args'), 'utf8').split(/\s+/).filter((word) => word !== '') : [];
    let turn = DEFAULT_TURN;
    let product = false;
    let fft = false;
    let operands = [];
    for (const word of args) {
      if (word === '--product') {
        product = true;
      } else if (word === '--fft') {
        fft = true;
      } else if (word.startsWith('--two-pi=')) {
        turn = word.slice('--two-pi='.length);
      } else {
        operands.push(word);
      }
    }
    if (operands.length === 0 && existsSync(file('.in'))) {
      operands = readFileSync(file('.in'), 'utf8').split(/[ \t\n\v\f\r]+/)
        .filter((word) => word !== '').slice(0, 2);
    }
    const [m1, m2] = operands;
    // A JSON document has no page to compare with.
    const json = args.includes('--json');
    return {name, m1, m2, turn, product, fft, json,
      expected: json ? '' : withoutPrompts(readFileSync(file('.out'), 'utf8'))};
  }).filter((golden) => !golden.json);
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

// Sets the controls as a user would (one input or change event each) and
// returns what the page shows.
async function show(m1, m2, {turn = DEFAULT_TURN, product = false, fft = false} = {}) {
  await page.fill('#two-pi', turn);
  await page.setChecked('#product', product);
  await page.setChecked('#fft', fft);
  await page.fill('#m1', m1);
  await page.fill('#m2', m2);
  return page.evaluate(() => ({
    transcript: document.getElementById('transcript').textContent,
    roots: document.querySelectorAll('svg#roots .root').length,
    message1: document.getElementById('m1-message').textContent,
    message2: document.getElementById('m2-message').textContent,
    messageTurn: document.getElementById('two-pi-message').textContent,
    picturesHidden: document.getElementById('pictures').hidden,
    status: document.getElementById('status').textContent,
    check: document.getElementById('product-check').textContent,
    carries: [...document.querySelectorAll('svg#carries .mark')]
      .map((node) => node.getAttribute('aria-label')),
  }));
}

// N as the transcript states it.
function transformSize(transcript) {
  return Number(/^(\d+)\.Einheitswurzel:$/m.exec(transcript)[1]);
}

// The page's transcript is the expected one, one root is drawn per unit
// root, and the carries picture and the check show the product block's
// steps and result: with the block on, each step's mark is labelled with
// its line of the block.
async function expectRun(m1, m2, expected, what, options = {}) {
  const shown = await show(m1, m2, options);
  assert.equal(shown.transcript, expected, what);
  assert.equal(shown.roots, transformSize(expected), `${what}: roots drawn`);
  assert.equal(shown.message1 + shown.message2 + shown.messageTurn, '', what);
  const block = nativeProduct(m1, m2, options.turn, options.fft);
  assert.equal(shown.check, block.check, `${what}: check`);
  if (options.product) {
    assert.deepEqual(shown.carries, block.steps, `${what}: carries`);
  } else {
    assert.equal(shown.carries.length, block.steps.length, `${what}: carries`);
  }
}

// ---- Tests ------------------------------------------------------------------

test('the transcript of every golden is the golden output without prompts', async () => {
  const goldens = goldenCases();
  assert.ok(goldens.some((golden) => golden.product && golden.turn !== DEFAULT_TURN));
  assert.ok(goldens.some((golden) => golden.fft));
  for (const golden of goldens) {
    await expectRun(golden.m1, golden.m2, golden.expected, golden.name,
      {turn: golden.turn, product: golden.product, fft: golden.fft});
  }
});

// Random pairs of 1 to 64 digits, each with one of the turns and every other
// one with the product block, and the edges of the operands' range.
test('random pairs give the native program\'s transcript', async () => {
  const turns = [DEFAULT_TURN, '6.283185307179586', '6.28', '7', '0.5'];
  const pairs = [...randomPairs(40, 20260101),
    ['0', '1'], ['1', '0'], [String(MAX_OPERAND), '1'], ['007', '+5'],
    ['9'.repeat(64), '9'.repeat(64)], ['1' + '0'.repeat(63), '7']];
  for (const [i, [m1, m2]] of pairs.entries()) {
    const options = {turn: turns[i % turns.length], product: i % 2 === 1};
    await expectRun(m1, m2, nativeTranscript(m1, m2, options),
      `${m1} x ${m2} --two-pi=${options.turn}${options.product ? ' --product' : ''}`, options);
  }
});

// The turn field takes the words --two-pi=VALUE takes, with blanks around
// them dropped, and refuses the others with the console's message (without
// its pointer to --help, which the page does not have).
test('the turn field reads the turn as --two-pi does', async () => {
  for (const [typed, value] of [['628318e-5', '628318e-5'], [' .5\t', '.5'], ['+8', '+8'],
    ['0.000001', '0.000001'], ['7E0', '7E0']]) {
    const shown = await show('12', '34', {turn: typed});
    assert.equal(shown.transcript, nativeTranscript('12', '34', {turn: value}), typed);
  }
  const help = '; Hilfe mit "dftmul --help"';
  for (const word of ['9', '0', '-1', '1e-7', '8.000000000000002', '6,28', 'abc', 'inf',
    '0x1p3', '6.28 7', '2π', '1'.repeat(70)]) {
    const shown = await show('12', '34', {turn: word});
    const run = native([`--two-pi=${word}`, '12', '34']);
    assert.equal(run.status, 2, word);
    assert.ok(run.stderr.endsWith(`${help}\n`), run.stderr);
    assert.equal(shown.messageTurn, underField(run.stderr.slice(0, -help.length - 1)), word);
    assert.doesNotMatch(shown.messageTurn, /dftmul|--two-pi/, word);
    assert.equal(shown.message1 + shown.message2, '', word);
    assert.equal(shown.transcript, '', word);
    assert.ok(shown.picturesHidden, word);
  }
  const empty = await show('12', '34', {turn: ' '});
  assert.equal(empty.transcript, '');
  assert.equal(empty.messageTurn, '');
  assert.equal(empty.status, 'Die volle Umdrehung braucht einen Wert.');
});

// The gap between the end of the N-th step and 2 pi, as an exact model
// (50-digit decimals) gives it: the steps added in doubles as the program
// adds them, then subtracted from 2 pi.
test('the roots\' picture labels the gap with its size', async () => {
  for (const [m1, m2, turn, label] of [['12', '34', '6.28318', 'Lücke 5,307 · 10⁻⁶ rad'],
    ['12', '34', '6.283185307179586', 'Lücke 2,449 · 10⁻¹⁶ rad'],
    ['4294967295', '4294967295', '6.283185307179586', 'Überschuss 4,196 · 10⁻¹⁵ rad'],
    ['12', '34', '7', 'Überschuss 0,7168 rad']]) {
    await show(m1, m2, {turn});
    const labels = await page.evaluate(() => [...document.querySelectorAll('svg#roots text')]
      .map((node) => node.textContent).filter((text) => /^(Lücke|Überschuss) /.test(text)));
    assert.deepEqual(labels, [label], `${m1} x ${m2} --two-pi=${turn}`);
  }
});

test('the page offers the turn and the product block', async () => {
  const disabled = await page.evaluate(() => [...document.querySelectorAll(
    '#two-pi, #product, button[data-turn]')].map((node) => node.disabled));
  assert.deepEqual(disabled, [false, false, false, false, false]);
});

test('a refused word shows the console\'s message and no transcript', async () => {
  const words = ['-5', '1.5', '0x10', '12abc', '+', 'zwölf', '"\\', String(MAX_OPERAND + 1n),
    '1'.repeat(80), '9'.repeat(65)];
  for (const word of words) {
    const shown = await show(word, '34');
    assert.equal(shown.message1, nativeRefusal(word), word);
    assert.equal(shown.message2, '', word);
    assert.equal(shown.transcript, '', word);
    assert.ok(shown.picturesHidden, word);
  }
  // A field of 20 million characters, set at once (typing it would take the
  // browser minutes), is refused within 100 ms, without a transcript or
  // pictures and left out of the address; the message goes with the next
  // input. Up to 4096 characters a field gets the console's verdict.
  const huge = await page.evaluate((size) => {
    const field = document.getElementById('m1');
    const seen = [];
    for (const value of [`${'9'.repeat(size)}x`, '12']) {
      field.value = value;
      const started = performance.now();
      field.dispatchEvent(new Event('input'));
      seen.push({message: document.getElementById('m1-message').textContent,
        milliseconds: performance.now() - started,
        transcript: document.getElementById('transcript').textContent,
        picturesHidden: document.getElementById('pictures').hidden,
        address: window.location.search.length});
    }
    return seen;
  }, 20000000);
  assert.equal(huge[0].message,
    'Mit 20000001 Zeichen ist das Feld m1 zu lang f\u00fcr diese Seite.');
  assert.ok(huge[0].milliseconds < 100, `${huge[0].milliseconds} ms`);
  assert.equal(huge[0].transcript, '');
  assert.ok(huge[0].picturesHidden);
  assert.ok(huge[0].address < 200, `an address of ${huge[0].address} characters`);
  assert.equal(huge[1].message, '');
  const longest = `${'0'.repeat(4030)}${'9'.repeat(65)}`;
  assert.equal((await show(longest, '34')).message1, nativeRefusal(longest));
  const both = await show('x', '-1');
  assert.equal(both.message1, nativeRefusal('x'));
  assert.equal(both.message2, nativeRefusal('-1'));
  const twoWords = await show('12 34', '5');
  assert.match(twoWords.message1, /^Im Feld m1 steht mehr als ein Wort$/);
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
  // Focus navigation starts at the heading, before the language switch and
  // the fields.
  await page.click('h1');
  await page.keyboard.press('Tab');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'lang');
  await page.keyboard.press('Tab');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'm1');
  await page.keyboard.press('Control+A');
  await page.keyboard.type('99');
  await page.keyboard.press('Tab');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'm2');
  await page.keyboard.press('Control+A');
  await page.keyboard.type('98');
  assert.equal(await page.textContent('#transcript'), nativeTranscript('99', '98'));

  // The turn: typed, then a suggestion taken with Enter; the product block
  // switched on with the space bar.
  await page.keyboard.press('Tab');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'two-pi');
  await page.keyboard.press('Control+A');
  await page.keyboard.type('6.28');
  assert.equal(await page.textContent('#transcript'),
    nativeTranscript('99', '98', {turn: '6.28'}));
  await page.keyboard.press('Tab');
  await page.keyboard.press('Tab');
  assert.equal(await page.evaluate(() => document.activeElement.dataset.turn),
    '6.283185307179586');
  await page.keyboard.press('Enter');
  assert.equal(await page.inputValue('#two-pi'), '6.283185307179586');
  await page.keyboard.press('Tab');
  await page.keyboard.press('Tab');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'product');
  await page.keyboard.press('Space');
  const options = {turn: '6.283185307179586', product: true};
  const expected = nativeTranscript('99', '98', options);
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

// At N = 32 and N = 128: nothing is wider than the page but what scrolls
// sideways, and no picture is scaled down, so its text keeps its size.
test('readable at 400 px: nothing wider than the page but the scrolling pictures', async () => {
  await page.setViewportSize({width: 400, height: 800});
  for (const [m1, m2] of [['4294967295', '4294967295'], ['9'.repeat(64), '8'.repeat(64)]]) {
    await show(m1, m2, {product: true});
    // Every part laid out, as it is once scrolled into view (out of view
    // the page skips laying it out).
    await page.evaluate(() => document.querySelectorAll('.picture, .transcript-section')
      .forEach((node) => node.style.setProperty('content-visibility', 'visible')));
    const layout = await page.evaluate(() => ({
      wide: [...document.querySelectorAll('body *')]
        .filter((node) => !node.closest('.scroll') && !node.closest('pre') &&
          node.getBoundingClientRect().right > document.documentElement.clientWidth + 0.5)
        .map((node) => node.id || node.className?.baseVal || node.className || node.tagName),
      scaled: [...document.querySelectorAll('svg')].filter((svg) => svg.getClientRects().length > 0)
        .filter((svg) => Math.abs(svg.getBoundingClientRect().width -
          Number(svg.getAttribute('width'))) > 0.5)
        .map((svg) => svg.id),
      scrollWidth: document.documentElement.scrollWidth,
    }));
    assert.deepEqual(layout, {wide: [], scaled: [], scrollWidth: 400}, `${m1} x ${m2}`);
  }
  await page.evaluate(() => document.querySelectorAll('.picture, .transcript-section')
    .forEach((node) => node.style.removeProperty('content-visibility')));
  await page.setViewportSize({width: 1000, height: 800});
});

test('redraw times in Chromium', async (t) => {
  // Each row: the operands, what is measured, the product block, and the
  // field changed with its two values (an operand, or the turn).
  const nines = '9'.repeat(64);
  const sizes = [['4294967295', '4294967295', 'N = 32', false, 'm1', ['4294967295', '4294967295']],
    [nines, '8'.repeat(64), 'N = 128', false, 'm1', [nines, '8'.repeat(64)]],
    [nines, '8'.repeat(64), 'N = 128 with the product block', true, 'm1', [nines, '8'.repeat(64)]],
    [nines, '8'.repeat(64), 'N = 128, a new turn', false, 'two-pi', ['6.28318', '6.2831']]];
  for (const [m1, m2, n, product, id, [a, b]] of sizes) {
    await show(m1, m2, {product});
    const times = await page.evaluate(async ([id, a, b]) => {
      const field = document.getElementById(id);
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
    }, [id, a, b]);
    t.diagnostic(`${n}: computed and drawn in ${times.script.toFixed(1)} ms, ` +
      `on screen after ${times.frame.toFixed(1)} ms (median of 21)`);
    console.log(`redraw ${n}: script ${times.script.toFixed(1)} ms, ` +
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

// ---- Opened as a file ----------------------------------------------------------

const PI = '3141592653589793238462643383279502884197169399375105820974944592';
const E = '2718281828459045235360287471352662497757247093699959574966967627';

// The page opened through file:// in a tab of its own, with a query; its
// console errors and failed requests count as the first tab's do.
async function openFile(query) {
  const tab = await context.newPage();
  tab.on('console', (message) => {
    if (message.type() === 'error') {
      problems.push(`file:// console: ${message.text()}`);
    }
  });
  tab.on('pageerror', (error) => problems.push(`file:// page error: ${error.message}`));
  tab.on('requestfailed', (request) => problems.push(`file:// request failed: ${request.url()}`));
  const folder = pathToFileURL(path.resolve(OPTIONS.page)).href;
  tab.on('request', (request) => {
    if (!request.url().startsWith(`${folder}/`) && !request.url().startsWith('data:')) {
      problems.push(`file:// request outside the page's folder: ${request.url()}`);
    }
  });
  await tab.goto(`${folder}/index.html${query}`);
  await tab.waitForFunction(() => window.dftmulPage && window.dftmulPage.ready);
  return tab;
}

// The digit-by-digit convolution of two operands, in BigInt: an independent
// schoolbook, not the page's.
function exactConvolution(m1, m2, n) {
  const a = [...m1].reverse().map(BigInt);
  const b = [...m2].reverse().map(BigInt);
  const c = new Array(n).fill(0n);
  a.forEach((x, i) => b.forEach((y, j) => {
    c[i + j] += x * y;
  }));
  return c;
}

// A preset link fills the controls and runs; the address then follows each
// change, so that it reproduces the run when opened again.
test('opened as a file, a preset link runs and the address follows the controls', async () => {
  const options = {turn: '6.28', product: true};
  const tab = await openFile(`?m1=${PI}&m2=${E}&two-pi=6.28&product=1&lang=de`);
  assert.deepEqual(await tab.evaluate(() => [document.getElementById('m1').value,
    document.getElementById('m2').value, document.getElementById('two-pi').value,
    document.getElementById('product').checked]), [PI, E, '6.28', true]);
  assert.equal(await tab.textContent('#transcript'), nativeTranscript(PI, E, options));
  assert.match(await tab.textContent('#roots-caption'), /\(mit 6\.28 statt 2π: /);

  await tab.fill('#m2', '34');
  await tab.fill('#two-pi', '7');
  await tab.setChecked('#product', false);
  const address = new URL(tab.url());
  assert.deepEqual(Object.fromEntries(address.searchParams),
    {m1: PI, m2: '34', 'two-pi': '7', lang: 'de'});
  await tab.close();
  const again = await openFile(address.search);
  assert.equal(await again.textContent('#transcript'), nativeTranscript(PI, '34', {turn: '7'}));
  await again.close();
});

// The pi/e pair under 6.28 (tests/golden/two_pi_6_28_64_digits): the
// coefficients whose rounding in the product block is not the exact
// convolution, and only they, have their mark of class `wrong`; the check
// marks where the two products first differ.
test('wrongly rounded coefficients and the first differing digit are marked', async () => {
  const tab = await openFile(`?m1=${PI}&m2=${E}&two-pi=6.28&product=1`);
  const exact = exactConvolution(PI, E, 128);
  const expected = nativeProduct(PI, E, '6.28').steps
    .map((line, k) => (BigInt(/ gerundet (-?\d+),/.exec(line)[1]) !== exact[k] ? k : -1))
    .filter((k) => k >= 0);
  assert.equal(expected.length, 93);
  const marked = await tab.evaluate(() => [...document.querySelectorAll(
    'svg#coefficients .mark.wrong')].map((node) => Number(node.dataset.index)));
  assert.deepEqual(marked, expected);
  assert.equal(await tab.locator('svg#coefficients rect.half-band').count(), 1);

  const [product, schoolbook] = await tab.evaluate(() => [...document.querySelectorAll(
    '#product-check mark')].map((node) => {
    const before = node.previousSibling.textContent;
    return {digit: node.textContent, at: before.length - before.lastIndexOf(' ') - 1};
  }));
  const block = nativeProduct(PI, E, '6.28').check;
  const carried = /^Produkt: (\d+);/.exec(block)[1];
  const right = (BigInt(PI) * BigInt(E)).toString();
  // Counted from the units, as the console counts: place 10^k.
  const digit = (text, k) => text[text.length - 1 - k] ?? '0';
  let place = 0;
  while (digit(carried, place) === digit(right, place)) {
    ++place;
  }
  assert.deepEqual([product, schoolbook], [
    {digit: digit(carried, place), at: carried.length - 1 - place},
    {digit: digit(right, place), at: right.length - 1 - place}]);
  const superscript = String(place).replace(/\d/g, (d) => '⁰¹²³⁴⁵⁶⁷⁸⁹'[d]);
  assert.match(await tab.textContent('#product-difference'),
    new RegExp(`von den Einern an gezählt: die Stelle 10${superscript}\\.$`));

  // 12 x 34 rounds right: no mark.
  await tab.fill('#m1', '12');
  await tab.fill('#m2', '34');
  assert.equal(await tab.locator('svg#coefficients .mark.wrong').count(), 0);
  assert.equal(await tab.locator('#product-check mark').count(), 0);
  await tab.close();
});

// The step button adds one term at a time as an arrow; the last one ends at
// the entry the transcript prints. The entry is chosen with the pointer in a
// spectrum and with the keyboard among the coefficients.
test('the step button builds a spectrum entry and a coefficient term by term', async () => {
  const tab = await openFile('?m1=12&m2=34');
  const lines = nativeTranscript('12', '34').split('\n');
  // Beside the pictures: every root labelled, every point numbered, and
  // this run's N and digit vector.
  assert.deepEqual(await tab.evaluate(() => [
    [...document.querySelectorAll('svg#roots text')].map((node) => node.textContent)
      .filter((text) => /^w\d+$/.test(text)).sort(),
    document.querySelectorAll('svg#spectrum1 .point-number').length,
    document.getElementById('spectrum1-explanation').textContent.replace(/\s+/g, ' ')]),
  [['w0', 'w1', 'w2', 'w3'], 4, nativeExplanations('12', '34')[3]]);
  const state = () => tab.evaluate(() => ({
    arrows: document.querySelectorAll('svg#step-plane line.term').length,
    line: document.getElementById('step-line').textContent,
    // Where the running sum is and where the entry lies, in the picture.
    at: ['running', 'target'].map((name) => {
      const node = document.querySelector(`svg#step-plane .${name}`);
      return [node.getAttribute('cx'), node.getAttribute('cy')].join(' ');
    }),
  }));
  await tab.locator('svg#spectrum1 .point').nth(1).click();
  const step = tab.getByRole('button', {name: 'Schritt', exact: true});
  assert.equal((await state()).arrows, 0);
  await step.click();
  assert.equal((await state()).arrows, 1);
  // In the transcript's notation: the vector and root by index in brackets,
  // the root and the running sum as the transcript writes a complex entry.
  assert.match((await state()).line, new RegExp('^j = 0: a\\[0\\] \\* w\\[0\\] = 2 \\* ' +
    '\\( \\+1\\.0000000000 , \\+0\\.0000000000i \\), Summe bisher \\( \\+2\\.0000000000 , ' +
    '\\+0\\.0000000000i \\)$'));
  await step.click();
  const done = await state();
  const spectrum = lines.indexOf('DFT des Vektors 12:');
  assert.equal(done.arrows, 2);
  assert.ok(done.line.endsWith(lines[spectrum + 2]), done.line);
  assert.equal(done.at[0], done.at[1]);
  // The walk has an end: one more step says so and changes nothing; "Von
  // vorn" starts again.
  assert.equal(await tab.textContent('#step-end'), '');
  await step.click();
  assert.deepEqual(await state(), done);
  assert.match(await tab.textContent('#step-end'), /^Hier endet die Summe/);
  await tab.getByRole('button', {name: 'Von vorn', exact: true}).click();
  assert.equal((await state()).arrows, 0);
  assert.equal(await tab.textContent('#step-end'), '');
  await tab.locator('svg#spectrum1 .point').nth(1).click();

  // Coefficient 2 chosen by keyboard: Home, then two steps right.
  await tab.locator('svg#coefficients .mark').first().focus();
  await tab.keyboard.press('ArrowRight');
  await tab.keyboard.press('ArrowRight');
  assert.equal(await tab.inputValue('#step-sum'), 'inverse');
  assert.equal(await tab.inputValue('#step-entry'), '2');
  for (let i = 0; i < 4; ++i) {
    await step.click();
  }
  const coefficient = await state();
  assert.equal(coefficient.arrows, 4);
  assert.ok(coefficient.line.endsWith(lines[lines.indexOf('Ergebnis Polynom') + 3]),
    coefficient.line);
  await tab.close();
});

// Printed to PDF, the whole transcript is there, to the product, under a
// header naming the run.
test('printed, the page holds the whole transcript', async () => {
  const tab = await openFile(`?m1=${PI}&m2=${E}&two-pi=6.28&product=1`);
  // The carries in rows for the paper, drawn once the page is idle: the
  // product block's places in rows of 12, the highest first, none wider
  // than A4's 180 mm.
  await tab.waitForFunction(() => document.querySelectorAll('#carries-print svg').length > 0);
  const rows = await tab.evaluate(() => [...document.querySelectorAll('#carries-print svg')]
    .map((svg) => [svg.querySelectorAll('.mark').length, Number(svg.getAttribute('width'))]));
  const places = nativeProduct(PI, E, '6.28').steps.length;
  const full = Math.ceil(places / 12) - 1;
  assert.deepEqual(rows.map(([count]) => count), [places - 12 * full, ...Array(full).fill(12)]);
  assert.ok(rows.every(([, width]) => width <= 680), JSON.stringify(rows));
  const folder = mkdtempSync(path.join(tmpdir(), 'dftmul-print-'));
  try {
    const pdf = path.join(folder, 'page.pdf');
    writeFileSync(pdf, await tab.pdf({format: 'A4'}));
    const run = spawnSync(OPTIONS.pdftotext, [pdf, '-'], {encoding: 'utf8'});
    assert.equal(run.status, 0, run.stderr);
    const printed = run.stdout.replace(/\s+/g, '');
    const expected = nativeTranscript(PI, E, {turn: '6.28', product: true}).split('\n');
    const coefficients = expected.indexOf('Ergebnis Polynom');
    for (const line of [expected[coefficients + 128], expected.find((l) => l.startsWith('Produkt: '))]) {
      assert.ok(printed.includes(line.replace(/\s+/g, '')), line);
    }
    assert.ok(!printed.includes('AlleSummanden'), 'controls are not printed');
    // The header names the run; no part still empty is printed (the step
    // plane before a step, the chart of times before a measurement).
    assert.ok(printed.includes(`dftmul:m1=${PI},m2=${E},volleUmdrehung6.28;Optionen:--product;` +
      'Sprache:Deutsch'), printed.slice(0, 400));
    for (const heading of ['EineSummeSchrittfürSchritt', 'Aufwand,wennNwächst']) {
      assert.ok(!printed.includes(heading), heading);
    }
    assert.ok(printed.includes('WanneineUmdrehungscheitert'));
  } finally {
    rmSync(folder, {recursive: true, force: true});
    await tab.close();
  }
});

// A page printed to PDF, as pdftotext reads it: its pages' texts.
async function printedPages(tab) {
  const folder = mkdtempSync(path.join(tmpdir(), 'dftmul-print-'));
  try {
    const pdf = path.join(folder, 'page.pdf');
    writeFileSync(pdf, await tab.pdf({format: 'A4'}));
    const run = spawnSync(OPTIONS.pdftotext, ['-layout', pdf, '-'], {encoding: 'utf8'});
    assert.equal(run.status, 0, run.stderr);
    return run.stdout.split('\f').filter((text) => text.trim() !== '');
  } finally {
    rmSync(folder, {recursive: true, force: true});
  }
}

// Page 1 holds the header and the first stage; a handout of one stage
// (&handout=STAGE) holds that stage's section and the transcript on fewer
// pages, and none of the other stages' sections.
test('the handout starts on page 1 and can be one stage', async () => {
  const sections = {roots: 'Die Wurzel w_k liegt beim Winkel',
    forward: 'Die DFT der Ziffern von m1', pointwise: 'Beide Spektren Eintrag für Eintrag',
    inverse: 'Die inverse DFT des Produktspektrums', carry: 'Jeder Koeffizient wird zur'};
  for (const [m1, m2] of [['12', '34'], [PI, E]]) {
    const tab = await openFile(`?m1=${m1}&m2=${m2}&product=1`);
    const whole = await printedPages(tab);
    const first = whole[0].replace(/\s+/g, ' ');
    assert.ok(first.includes(`dftmul: m1 = ${m1}, m2 = ${m2}`), first.slice(0, 300));
    assert.ok(first.includes('Einheitswurzeln') && first.includes(sections.roots),
      `${m1} x ${m2}: page 1 is ${first.slice(0, 600)}`);
    await tab.close();

    for (const [stage, caption] of Object.entries(sections)) {
      const one = await openFile(`?m1=${m1}&m2=${m2}&product=1&handout=${stage}`);
      assert.match(await one.textContent('#handout-note'), /ein Blatt zu einer Stufe/);
      const pages = await printedPages(one);
      const text = pages.join(' ').replace(/\s+/g, ' ');
      assert.ok(text.includes(caption), `${stage}: ${caption}`);
      for (const [other, otherCaption] of Object.entries(sections)) {
        assert.ok(other === stage || !text.includes(otherCaption), `${stage}: ${otherCaption}`);
      }
      const lines = nativeTranscript(m1, m2, {product: true}).split('\n');
      assert.ok(text.includes(lines.find((line) => line.startsWith('Produkt: '))), stage);
      if (stage === 'pointwise') {
        assert.ok(pages.length < whole.length, `${pages.length} of ${whole.length} pages`);
        assert.ok(text.includes(words(nativeExplanations(m1, m2)[5])), 'the product explained');
      }
      await one.close();
    }
  }
});

// axe-core (from npm, injected here, never served with the page) finds no
// violation in any state: German, English, the FFT, the product block, an
// exercise, its answer after two wrong tries, the answer key.
test('axe-core reports no violation', async () => {
  const axe = path.join(path.resolve(OPTIONS.modules), 'node_modules', 'axe-core', 'axe.min.js');
  for (const [query, act] of [['?m1=12&m2=34', null], [`?m1=${PI}&m2=${E}&lang=en`, null],
    ['?m1=4294967295&m2=7&fft=1', async (tab) => {
      await tab.click('#step-button');
    }],
    ['?m1=99&m2=98&product=1&two-pi=6.28', null],
    [`?${EXERCISE_RUN}&exercise=1&seed=3&stage=forward1&index=1`, async (tab) => {
      await answer(tab, ['abc', 'abc']);
      await answer(tab, ['1', '1']);
      await answer(tab, ['1', '1']);
    }],
    [`?${EXERCISE_RUN}&key=1&seeds=1-5&lang=en`, null]]) {
    const tab = await openFile(query);
    if (act) {
      await act(tab);
    }
    await tab.addScriptTag({path: axe});
    const violations = await tab.evaluate(async () => {
      // Every rule, the experimental ones too (label-content-name-mismatch
      // is one); no style sheet fetched (a page opened as a file may not).
      const rules = Object.fromEntries(window.axe.getRules(['experimental'])
        .map((rule) => [rule.ruleId, {enabled: true}]));
      const found = await window.axe.run(document, {resultTypes: ['violations'], preload: false,
        rules});
      return found.violations.map((violation) => `${violation.id}: ${violation.nodes
        .map((node) => node.target.join(' ')).slice(0, 5).join(', ')}`);
    });
    assert.deepEqual(violations, [], query);
    await tab.close();
  }
});

// ---- Languages, explanations, the FFT ------------------------------------------

// The console's --explain lines of each part (0 to 7, the runs of "# " lines
// in order), without "# ", one string per part, its lines joined by blanks
// (the console breaks the page's paragraphs into lines of 79 columns) and
// without the FFT's node values, which the page shows on its nodes instead:
// they end a part, from the paragraph "The FFT of ..." on.
function nativeExplanations(m1, m2, options = {}) {
  const parts = [];
  let last = false;
  for (const line of nativeTranscript(m1, m2, {...options, explain: true}).split('\n')) {
    const explained = line.startsWith('# ');
    if (explained && !last) {
      parts.push([]);
    }
    if (explained) {
      parts.at(-1).push(line.slice(2));
    }
    last = explained;
  }
  assert.equal(parts.length, 8);
  return parts.map((lines) => {
    const nodes = lines.findIndex((line) => /^(The FFT of |Die FFT (von|der) )/.test(line));
    return words((nodes < 0 ? lines : lines.slice(0, nodes)).join(' '));
  });
}

// A text's words, one blank between each two.
function words(text) {
  return text.replace(/\s+/g, ' ').trim();
}

// Where the page shows each part of the explanation.
const EXPLAINED = {'roots-explanation': [0, 1, 2], 'spectrum1-explanation': [3],
  'spectrum2-explanation': [4], 'spectrum-product-explanation': [5],
  'coefficients-explanation': [6, 7]};

const GERMAN = /[äöüßÄÖÜ]|\b(und|der|die|das|des|ist|mit|nicht|Stelle|Schritt|Ziffer|Umdrehung|Koeffizient|Eintrag|Summe|gerundet|falsch|stimmt|Probe|Produkt|Vektors|Wurzel|laenge)\b/;

// Beside each picture, the console's explanation of its stage, with this
// run's N, vectors and turn, in the language and with the method in use.
test('each stage\'s explanation is the console\'s --explain text', async () => {
  for (const [m1, m2, options] of [['12', '34', {}],
    [PI, E, {turn: '6.28', fft: true}], ['4294967295', '7', {lang: 'en', fft: true}],
    ['99', '98', {lang: 'en', turn: '6.283185307179586'}]]) {
    const query = new URLSearchParams({m1, m2, 'two-pi': options.turn ?? DEFAULT_TURN,
      ...(options.fft ? {fft: '1'} : {}), ...(options.lang ? {lang: options.lang} : {})});
    const tab = await openFile(`?${query}`);
    const parts = nativeExplanations(m1, m2, options);
    const shown = await tab.evaluate((ids) => ids.map((id) =>
      document.getElementById(id).textContent), Object.keys(EXPLAINED));
    assert.deepEqual(shown.map(words), Object.values(EXPLAINED).map((indexes) =>
      indexes.map((part) => parts[part]).join(' ')), `${query}`);
    await tab.close();
  }
});

// In English: the transcript and messages as dftmul --lang=en gives them,
// every text of the page English, the step button named "Step"; the switch
// goes back to German.
test('in English, the page and its transcript have no German', async () => {
  const tab = await openFile('?m1=12&m2=34&product=1&lang=en');
  const english = nativeTranscript('12', '34', {product: true, lang: 'en'});
  assert.equal(await tab.textContent('#transcript'), english);
  assert.equal(await tab.evaluate(() => document.documentElement.lang), 'en');
  await tab.getByRole('button', {name: 'Step', exact: true}).click();
  assert.match(await tab.textContent('#step-line'), /^j = 0: a\[0\] \* w\[0\] = 2 \* \( /);
  // The default turn is named as the console names it.
  assert.match(await tab.textContent('#roots-explanation'), /T = 6\.28318 \(the default\)/);
  await tab.fill('#m1', '12x');
  const refusal = nativeRefusal('12x', ['--lang=en']);
  assert.equal(await tab.textContent('#m1-message'), refusal);
  await tab.fill('#m1', '12');
  // Every text a reader sees or hears, but the German switch's own name.
  const texts = await tab.evaluate(() => {
    const all = [document.title, document.body.innerText.replace('Deutsch', '')];
    for (const node of document.querySelectorAll('[aria-label], [title]')) {
      all.push(node.getAttribute('aria-label') ?? '', node.getAttribute('title') ?? '');
    }
    for (const node of document.querySelectorAll('svg title, svg text')) {
      all.push(node.textContent);
    }
    return all;
  });
  assert.deepEqual(texts.filter((text) => GERMAN.test(text)), []);

  await tab.selectOption('#lang', 'de');
  assert.equal(await tab.textContent('#transcript'), nativeTranscript('12', '34',
    {product: true}));
  assert.equal(await tab.getByRole('button', {name: 'Schritt', exact: true}).count(), 1);
  assert.equal(new URL(tab.url()).searchParams.get('lang'), 'de');
  await tab.close();
});

// The FFT switch and fft=1 in the address give dftmul --fft's transcript;
// for N <= 32 one butterfly per (N/2) log2 N is drawn, each with its root,
// and both operation counts are stated.
test('the FFT switch, the butterflies and the operation counts', async () => {
  const shown = await show('4294967295', '4294967295', {turn: '6.28', fft: true});
  assert.equal(shown.transcript, nativeTranscript('4294967295', '4294967295',
    {turn: '6.28', fft: true}));
  assert.equal(new URL(page.url()).searchParams.get('fft'), '1');
  const tab = await openFile('?m1=1234&m2=5678&fft=1&product=1');
  assert.equal(await tab.textContent('#transcript'), nativeTranscript('1234', '5678',
    {fft: true, product: true}));
  await tab.close();

  const butterflies = () => page.evaluate(() => ({
    roots: [...document.querySelectorAll('svg#butterflies .butterfly')]
      .map((node) => node.querySelector('.root-label').textContent),
    counts: document.getElementById('counts-line').textContent,
  }));
  for (const [m1, n] of [['1234', 8], ['4294967295', 32]]) {
    await show(m1, m1, {fft: true});
    const log2 = Math.log2(n);
    const drawn = await butterflies();
    assert.equal(drawn.roots.length, (n / 2) * log2, `N = ${n}`);
    // The last stage: the roots w0 to w(N/2 - 1), as the FFT takes them.
    assert.deepEqual(drawn.roots.slice(-n / 2),
      Array.from({length: n / 2}, (_, m) => `w${m}`), `N = ${n}`);
    for (const count of [n * n, (n / 2) * log2]) {
      assert.ok(drawn.counts.includes(`= ${count} `), `${drawn.counts}: ${count}`);
    }
  }
  await show('9'.repeat(20), '9', {fft: true});
  assert.equal((await butterflies()).roots.length, 0, 'N = 64: not drawn');
  assert.match((await butterflies()).counts, /= 4096 .*= 192 /);
});

// The complex value of a transcript line "[k]= ( re , imi )".
function complexOf(line) {
  const found = /\( ([+-]\d+\.\d+) , ([+-]\d+\.\d+)i \)$/.exec(line);
  assert.ok(found, line);
  return `( ${found[1]} , ${found[2]}i )`;
}

// Under the FFT the step control walks the butterflies entry k depends on
// (N - 1 of them, twice for a coefficient) and ends at the transcript's
// line; every node of the butterflies shows its values, the last column
// the transcript's spectra, the first the digits in bit-reversed order.
test('the FFT\'s steps end at the transcript\'s line, its nodes show their values', async () => {
  for (const [m1, m2, n, sum, k] of [['12', '34', 4, 'spectrum2', 1],
    ['31415926', '27182818', 16, 'spectrum1', 5], ['31415926', '27182818', 16, 'inverse', 3]]) {
    const tab = await openFile(`?m1=${m1}&m2=${m2}&two-pi=6.28&fft=1`);
    const lines = nativeTranscript(m1, m2, {turn: '6.28', fft: true}).split('\n');
    await tab.selectOption('#step-sum', sum);
    await tab.fill('#step-entry', String(k));
    const texts = [];
    for (let i = 0; i < 2 * n; ++i) {
      await tab.click('#step-button');
      const text = await tab.textContent('#step-line');
      if (texts.includes(text)) {
        break;  // past the last step it stays there
      }
      texts.push(text);
    }
    assert.match(await tab.textContent('#step-end'), /^Hier endet die Summe/);
    const what = `${m1} x ${m2}, ${sum} [${k}]`;
    assert.equal(texts.length, sum === 'inverse' ? 2 * (n - 1) : n - 1, what);
    assert.match(texts[0], /Stufe 1, Zeilen \d+ und \d+:\na = \( .*\na − w·b = \( /s, what);
    const heading = sum === 'inverse' ? 'Ergebnis Polynom'
      : `DFT des Vektors ${sum === 'spectrum1' ? m1 : m2}:`;
    const line = lines[lines.indexOf(heading) + 1 + k];
    assert.ok(texts.at(-1).endsWith(line), `${what}: ${texts.at(-1)}`);
    if (sum !== 'inverse') {
      assert.match(texts.at(-1), new RegExp(`nach der letzten Stufe: ${complexOf(line)
        .replace(/[()+.]/g, '\\$&')}\n`));
    }

    const nodes = await tab.evaluate(() => [...document.querySelectorAll('svg#butterflies .node')]
      .map((node) => node.getAttribute('aria-label')));
    const log2 = Math.log2(n);
    assert.equal(nodes.length, n * (log2 + 1), what);
    const spectrum = lines.indexOf(`DFT des Vektors ${m1}:`) + 1;
    const digits = [...m1].reverse().map(Number);
    for (let r = 0; r < n; ++r) {
      let reversed = 0;
      for (let bit = 1; bit < n; bit *= 2) {
        reversed = reversed * 2 + ((r & bit) !== 0 ? 1 : 0);
      }
      assert.ok(nodes[r].includes(`FFT von m1 ( +${digits[reversed] ?? 0}.0000000000 , ` +
        '+0.0000000000i )'), nodes[r]);
      assert.ok(nodes[n * log2 + r].includes(`FFT von m1 ${complexOf(lines[spectrum + r])}`),
        nodes[n * log2 + r]);
    }
    // Pointed at, a node shows its text below the picture.
    await tab.locator('svg#butterflies .node').nth(n * log2 + 1).hover();
    assert.equal(await tab.textContent('output[for="butterflies"]'), nodes[n * log2 + 1]);
    await tab.close();
  }
});

// The sweep of turns for the pi/e pair: 93 of 128 wrong at 6.28 and none at
// 6.2832 (the direct sums, as the product block counts them); a new turn
// moves the mark of the turn in use and keeps the counts.
test('the sweep of turns counts the wrongly rounded coefficients', async () => {
  const tab = await openFile(`?m1=${PI}&m2=${E}&two-pi=6.28`);
  const sweep = () => tab.evaluate(() => ({
    marks: [...document.querySelectorAll('svg#sweep .mark')]
      .map((node) => node.getAttribute('aria-label')),
    current: document.querySelector('svg#sweep .current-turn')?.getAttribute('x1') ?? null,
    label: [...document.querySelectorAll('svg#sweep text.label')].map((node) => node.textContent),
  }));
  const first = await sweep();
  assert.equal(first.marks.length, 81);
  assert.equal(first.marks[0], 'Umdrehung 6,28: 93 von 128 Koeffizienten runden falsch');
  assert.equal(first.marks.at(-1), 'Umdrehung 6,2832: 0 von 128 Koeffizienten runden falsch');
  assert.deepEqual(first.label, ['6.28: 93 falsch']);
  await tab.fill('#two-pi', '6.2831');
  const moved = await sweep();
  assert.deepEqual(moved.marks, first.marks);
  assert.ok(Number(moved.current) > Number(first.current), `${moved.current}`);
  assert.equal(moved.label.length, 1);
  await tab.fill('#two-pi', '7');
  assert.deepEqual((await sweep()).label, ['7 liegt außerhalb']);
  await tab.close();
});

// ---- Exercise mode ---------------------------------------------------------------

// The value an exercise hides, from the native transcript with the product
// block: the complex entry's two parts, the coefficient, or the carry that
// the block's line [k] passes on; and the lines that show it.
function hiddenValue(lines, stage, k) {
  const headings = {forward1: 'DFT des Vektors 99:', forward2: 'DFT des Vektors 98:',
    pointwise: 'DFT Multiplikation mit den Vektoren 99 und 98:', inverse: 'Ergebnis Polynom'};
  if (stage === 'carry') {
    const block = lines.findIndex((line) => line.startsWith('Produkt (')) + 1;
    return {answer: [/(-?\d+)$/.exec(lines[block + k])[1]], lines: [block + k, block + k + 1]};
  }
  const line = lines.indexOf(headings[stage]) + 1 + k;
  if (stage === 'inverse') {
    const inverse = lines.indexOf('Inverse DFT') + 1 + k;
    const block = lines.findIndex((text) => text.startsWith('Produkt (')) + 1 + k;
    return {answer: [/=([+-][\d.]+)$/.exec(lines[line])[1]], lines: [inverse, line, block]};
  }
  const [re, im] = /\( ([+-][\d.]+) , ([+-][\d.]+)i \)$/.exec(lines[line]).slice(1);
  return {answer: [re, im], lines: [line]};
}

// ?exercise=1&seed=S: the same seed hides the same value; the transcript
// shows "?" where it is, and only there; a wrong answer is refused, the
// second time with the worked sum, a right one (typed with a comma, to the
// tolerance the page states) accepted and the value shown again. Seeds are
// tried until each of the five stages has been asked once.
test('exercise mode hides a value and checks the answer', async () => {
  const native99 = nativeTranscript('99', '98', {product: true});
  const lines = native99.split('\n');
  const asked = new Set();
  for (let seed = 0; asked.size < 5 && seed < 60; ++seed) {
    const query = `?m1=99&m2=98&product=1&exercise=1&seed=${seed}`;
    const tab = await openFile(query);
    const exercise = () => tab.evaluate(() => {
      const node = document.getElementById('exercise');
      return {stage: node.dataset.stage, index: Number(node.dataset.index), hidden: node.hidden};
    });
    const {stage, index, hidden} = await exercise();
    assert.equal(hidden, false);
    if (asked.has(stage)) {
      await tab.close();
      continue;
    }
    asked.add(stage);
    const what = `seed ${seed}: ${stage} [${index}]`;
    const again = await openFile(query);
    assert.deepEqual(await again.evaluate(() => [document.getElementById('exercise').dataset.stage,
      Number(document.getElementById('exercise').dataset.index)]), [stage, index], what);
    await again.close();

    const {answer, lines: blanked} = hiddenValue(lines, stage, index);
    const shown = (await tab.textContent('#transcript')).split('\n');
    const differing = lines.map((line, i) => (line !== shown[i] ? i : -1)).filter((i) => i >= 0);
    assert.deepEqual(differing, blanked.filter((i) => shown[i] !== lines[i]), what);
    assert.ok(differing.length >= 1 && differing.every((i) => shown[i].includes('?')), what);
    // A carry's digits may show elsewhere on its lines (the next digit).
    for (const i of stage === 'carry' ? [] : differing) {
      assert.ok(answer.every((value) => !new RegExp(`(^|[^\\d.])${value.replace(/[+.]/g,
        '\\$&')}($|[^\\d])`).test(shown[i])), `${what}: ${shown[i]}`);
    }
    if (stage === 'carry') {
      assert.match(shown[blanked[0]], /, \S+ \?$/, what);
    }
    assert.ok(await tab.locator('svg .hidden-value').count() >= 1, what);
    // The numpy script holds every printed value: hidden until answered.
    const numpyHidden = () => tab.evaluate(() => document.getElementById('numpy').hidden);
    assert.equal(await numpyHidden(), true, what);

    const fields = ['#answer', '#answer-im'];
    const type = async (values) => {
      for (const [i, value] of values.entries()) {
        await tab.fill(fields[i], value);
      }
      await tab.getByRole('button', {name: 'Prüfen', exact: true}).click();
      return tab.evaluate(() => ({verdict: document.getElementById('verdict').className,
        worked: document.getElementById('exercise-worked').textContent}));
    };
    const wrong = answer.map((value) => String(Number(value) + 1));
    assert.deepEqual(await type(wrong), {verdict: 'wrong', worked: ''}, what);
    const second = await type(wrong);
    assert.equal(second.verdict, 'wrong', what);
    assert.ok(second.worked.length > 0, what);
    // Written as the transcript writes: no two signs meet, a complex value
    // is "( +re , +imi )".
    assert.doesNotMatch(second.worked, /[-+*·] [+-]\d|\d ; [+-]?\d/, `${what}: ${second.worked}`);
    // Just outside what is taken: a carry is a whole number, so one off by
    // 0.0004 is wrong too; a real off by 0.0006 is past the tolerance.
    const near = answer.map((value) => (Number(value) + (stage === 'carry' ? 0.0004 : 0.0006))
      .toFixed(4));
    assert.equal((await type(near)).verdict, 'wrong', `${what}: ${near}`);
    // Within the stated tolerance, with a decimal comma.
    const right = answer.map((value) => (stage === 'carry' ? value
      : (Number(value) + 0.0004).toFixed(4).replace('.', ',')));
    if (stage !== 'carry') {
      assert.match(await tab.textContent('#exercise-tolerance'), /0,0005/);
    }
    assert.equal((await type(right)).verdict, 'right', what);
    assert.equal(await tab.textContent('#transcript'), native99, what);
    assert.equal(await numpyHidden(), false, what);
    await tab.close();
  }
  assert.equal(asked.size, 5, [...asked].join(' '));
});

// Opens an exercise and answers it: each value typed into its field and
// Enter pressed in the last one (the form is submitted, not a button
// clicked). Returns the verdict's class and text, the hint and the worked sum.
async function answer(tab, values) {
  const fields = ['#answer', '#answer-im'];
  for (const [i, value] of values.entries()) {
    await tab.fill(fields[i], value);
  }
  await tab.press(fields[values.length - 1], 'Enter');
  return tab.evaluate(() => ({verdict: document.getElementById('verdict').className,
    text: document.getElementById('verdict').textContent,
    hint: document.getElementById('exercise-hint').textContent,
    worked: document.getElementById('exercise-worked').textContent}));
}

const EXERCISE_RUN = 'm1=99&m2=98&product=1';

// &stage=S&index=K fixes the stage and the place whatever the seed; the
// printed value, typed and checked with Enter, is right. Without the product
// block a carry question points at the carries picture; what cannot be
// assigned is said, and the seed chooses.
test('an exercise by stage and index, for each stage', async () => {
  const lines = nativeTranscript('99', '98', {product: true}).split('\n');
  for (const [stage, index, seed] of [['forward1', 2, 1], ['forward2', 3, 2],
    ['pointwise', 1, 3], ['inverse', 0, 4], ['carry', 2, 5], ['carry', 0, 6]]) {
    const what = `${stage} [${index}] seed ${seed}`;
    const tab = await openFile(`?${EXERCISE_RUN}&exercise=1&seed=${seed}&stage=${stage}` +
      `&index=${index}`);
    assert.deepEqual(await tab.evaluate(() => {
      const node = document.getElementById('exercise');
      return [node.dataset.stage, node.dataset.index,
        document.getElementById('exercise-message').textContent];
    }), [stage, String(index), ''], what);
    const address = new URL(tab.url()).searchParams;
    assert.deepEqual([address.get('stage'), address.get('index')], [stage, String(index)], what);
    const result = await answer(tab, hiddenValue(lines, stage, index).answer);
    assert.equal(result.verdict, 'right', `${what}: ${result.text}`);
    await tab.close();
  }

  // Without the block the carry is asked of the picture; the question names
  // the place and its rounded coefficient.
  const tab = await openFile('?m1=99&m2=98&lang=en&exercise=1&seed=1&stage=carry&index=1');
  const question = await tab.textContent('#exercise-question');
  // Coefficient [1] of 99 x 98 lies far from one half: its nearest integer.
  const coefficient = Math.round(Number(/=([+-][\d.]+)$/.exec(
    lines[lines.indexOf('Ergebnis Polynom') + 2])[1]));
  assert.ok(question.includes(`coefficient [1], rounded to ${coefficient}`), question);
  assert.match(question, /in the carries picture at place \[1\]; this transcript has no product/);
  await tab.close();

  for (const [query, message] of [['stage=forward3', /^stage=forward3 is no stage/],
    ['stage=carry&index=4', /^index=4 is no place of this stage here \(0 to 3\)/],
    ['stage=inverse&index=x', /^index=x is no place/]]) {
    const odd = await openFile(`?${EXERCISE_RUN}&lang=en&exercise=1&seed=7&${query}`);
    const shown = await odd.evaluate(() => [document.getElementById('exercise').dataset.stage,
      document.getElementById('exercise-message').textContent]);
    assert.ok(['forward1', 'forward2', 'pointwise', 'inverse', 'carry'].includes(shown[0]), query);
    assert.match(shown[1], message, query);
    await odd.close();
  }
});

// What is no number costs no try; the first wrong number brings a hint,
// without the value, and only the second the worked sum.
test('an exercise that helps: Enter, no number, a hint, then the solution', async () => {
  const lines = nativeTranscript('99', '98', {product: true}).split('\n');
  for (const [stage, index] of [['forward2', 1], ['inverse', 2], ['carry', 1]]) {
    const {answer: right} = hiddenValue(lines, stage, index);
    const what = `${stage} [${index}]`;
    const tab = await openFile(`?${EXERCISE_RUN}&exercise=1&seed=1&stage=${stage}&index=${index}`);
    for (const typed of ['abc', 'abc', '1.2.3', '']) {
      const shown = await answer(tab, right.map(() => typed));
      assert.equal(shown.verdict, 'invalid', `${what}: ${typed}`);
      assert.match(shown.text, /keine Zahl \(Ziffern, ein Dezimalpunkt oder -komma\)/, typed);
      assert.deepEqual([shown.hint, shown.worked], ['', ''], `${what}: ${typed}`);
    }
    const wrong = right.map((value) => String(Number(value) + 1));
    const first = await answer(tab, wrong);
    assert.equal(first.verdict, 'wrong', what);
    assert.equal(first.worked, '', what);
    assert.match(first.hint, /^Hinweis: /, what);
    for (const value of right) {
      if (!/^[+-]?0(\.0+)?$/.test(value)) {
        assert.ok(!first.hint.includes(value), `${what}: ${first.hint}`);
      }
    }
    assert.equal((await answer(tab, right)).verdict, 'right', what);
    await tab.close();
  }
});

// The key of seeds 0 to 11 for a run: one row per seed, whose answers its
// student's link (the exercise of that seed) takes as right; the key of a
// fixed stage; a range too large or no range at all said so; printed, the
// sheet under its header.
test('the answer key\'s answers are right in the exercises of the same seeds', async () => {
  const tab = await openFile(`?${EXERCISE_RUN}&key=1&seeds=0-11`);
  const rows = () => tab.evaluate(() => [...document.querySelectorAll('table#key tbody tr')]
    .map((row) => ({seed: row.dataset.seed, link: row.querySelector('a').href,
      question: row.querySelector('td.question').textContent,
      answer: [row.querySelector('td.answer').textContent,
        ...[...row.querySelectorAll('td.answer-im')].map((cell) => cell.textContent)]})));
  const key = await rows();
  assert.deepEqual(key.map((row) => row.seed), Array.from({length: 12}, (_, i) => String(i)));
  assert.equal(await tab.evaluate(() => document.getElementById('pictures').hidden), true);
  const stages = new Set();
  for (const row of key) {
    const student = await context.newPage();
    await student.goto(row.link);
    await student.waitForFunction(() => window.dftmulPage && window.dftmulPage.ready);
    assert.equal(new URL(row.link).searchParams.get('seed'), row.seed);
    stages.add(await student.evaluate(() => document.getElementById('exercise').dataset.stage));
    const result = await answer(student, row.answer);
    assert.equal(result.verdict, 'right', `seed ${row.seed}: ${row.question} ${row.answer}`);
    await student.close();
  }
  assert.ok(stages.size >= 3, [...stages].join(' '));

  await tab.close();
  const carries = await openFile(`?${EXERCISE_RUN}&key=1&seeds=3-5&stage=carry&lang=en`);
  const fixed = await carries.evaluate(() => [...document.querySelectorAll('td.question')]
    .map((cell) => cell.textContent));
  assert.equal(fixed.length, 3);
  assert.ok(fixed.every((text) => /^carry of place \[\d\] \(coefficient \[\d\], rounded to -?\d+\)$/
    .test(text)), fixed.join('\n'));
  const folder = mkdtempSync(path.join(tmpdir(), 'dftmul-key-'));
  try {
    const pdf = path.join(folder, 'key.pdf');
    writeFileSync(pdf, await carries.pdf({format: 'A4'}));
    const run = spawnSync(OPTIONS.pdftotext, [pdf, '-'], {encoding: 'utf8'});
    const printed = run.stdout.replace(/\s+/g, ' ');
    assert.match(printed, /dftmul: m1 = 99, m2 = 98, .*answer key for seeds=3-5/);
    assert.match(printed, /Answer key/);
    assert.ok(!printed.includes('Transcript'), printed);
  } finally {
    rmSync(folder, {recursive: true, force: true});
  }
  await carries.close();

  for (const [seeds, count, message] of [['1-500', 200, /at most 200 at once, here 1 to 200/],
    ['abc', 0, /^seeds=abc is no range of seeds/], ['9-3', 0, /^seeds=9-3 is no range/]]) {
    const odd = await openFile(`?${EXERCISE_RUN}&lang=en&key=1&seeds=${seeds}`);
    assert.equal(await odd.locator('table#key tbody tr').count(), count, seeds);
    assert.match(await odd.textContent('#key-message'), message, seeds);
    await odd.close();
  }
});

// The chart of counts up to 2^20 with the times measured in this browser:
// runs of the page up to N = 128 both ways, the core's long FFT up to 2^20.
test('the chart of counts shows the measured times', async () => {
  await show('12', '34');
  await page.click('#counts-measure');
  await page.waitForFunction(() => !document.getElementById('counts-measure').disabled,
    null, {timeout: 120000});
  const chart = await page.evaluate(() => ({
    columns: document.querySelectorAll('svg#counts .mark').length,
    dots: ['time-direct', 'time-fft', 'time-long'].map((name) =>
      document.querySelectorAll(`svg#counts circle.${name}`).length - 1),
    last: document.querySelector('svg#counts .mark:last-of-type').getAttribute('aria-label'),
  }));
  assert.deepEqual([chart.columns, chart.dots], [19, [6, 6, 19]]);
  assert.match(chart.last, /^N = 1048576: 1099511627776 .* 10485760 .*\n.*: \d.* ms/s);
});

// The numpy section, opened, holds dftmul --numpy's script for the run's
// options, turn and language, and follows a change of the run; the button
// copies it, or selects it where the page has no clipboard (as the page
// opened as a file may not).
test('the numpy script is dftmul --numpy\'s, and the button copies it', async () => {
  const origin = new URL(page.url()).origin;
  await context.grantPermissions(['clipboard-read', 'clipboard-write'], {origin});
  const script = (m1, m2, turn) => {
    const run = native(['--numpy', '--fft', '--product', `--two-pi=${turn}`, '--lang=en', '--',
      m1, m2]);
    assert.equal(run.status, 0, run.stderr);
    return run.stdout;
  };
  await page.selectOption('#lang', 'en');
  await show('31415', '2718', {turn: '6.28', product: true, fft: true});
  assert.equal(await page.textContent('#numpy-script'), '', 'written before it is opened');
  await page.click('#numpy > summary');
  // The page writes the script on the toggle event, which the browser fires
  // in a task of its own after the click.
  await page.waitForFunction(() => document.getElementById('numpy-script').textContent !== '');
  assert.equal(await page.textContent('#numpy-script'), script('31415', '2718', '6.28'));
  await page.fill('#two-pi', '7');
  const expected = script('31415', '2718', '7');
  assert.equal(await page.textContent('#numpy-script'), expected);

  await page.getByRole('button', {name: 'Copy', exact: true}).click();
  await page.waitForFunction(() => document.getElementById('numpy-status').textContent !== '');
  assert.equal(await page.textContent('#numpy-status'), 'Copied to the clipboard.');
  assert.equal(await page.evaluate(() => navigator.clipboard.readText()), expected);

  await page.evaluate(() => Object.defineProperty(navigator, 'clipboard',
    {value: undefined, configurable: true}));
  await page.evaluate(() => window.getSelection().removeAllRanges());
  await page.getByRole('button', {name: 'Copy', exact: true}).click();
  await page.waitForFunction(() => /selected/.test(
    document.getElementById('numpy-status').textContent));
  assert.equal(await page.evaluate(() => window.getSelection().getRangeAt(0).toString()),
    expected);
  await page.evaluate(() => {
    delete navigator.clipboard;
    window.getSelection().removeAllRanges();
    document.getElementById('numpy').open = false;
  });
  await page.selectOption('#lang', 'de');
});

test('no console error, no failed or outside request', () => {
  assert.deepEqual(problems, []);
});
