// How fast the web page follows a hand on its controls: in headless
// Chromium, each kind of change (an operand typed, the turn typed, the FFT
// switch, the product block switch) made 21 times at N = 4, 32 and 128, and
// per kind and size the median of
//   script: the page's own time from the event to the end of its redraw
//           (the core's run and every picture built), as the page measures it;
//   frame:  from the change to the next painted frame (layout and paint too).
// A benchmark, not a test: it prints a table and fails only when the page
// does not load. With --profile FILE it also writes a CPU profile of the
// N = 128 operand changes (Chrome DevTools' .cpuprofile format).
//
// node bench/page_redraw.mjs --page DIR [--chromium PATH] [--modules DIR]
//                            [--profile FILE]
//
// DIR is a built page (build-web/web, or the installed share/dftmul/web);
// --modules names the folder whose node_modules holds playwright-core (where
// `npm ci` ran on tests/web's package files), by default tests/web.

import { writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const given = {chromium: '/usr/bin/chromium', modules: path.join(here, '..', 'tests', 'web'),
  profile: ''};
const args = process.argv.slice(2);
for (let i = 0; i + 1 < args.length; i += 2) {
  given[args[i].replace(/^--/, '')] = args[i + 1];
}
if (!given.page) {
  console.error('page_redraw.mjs: --page DIR is missing');
  process.exit(2);
}
const { chromium } = createRequire(path.join(path.resolve(given.modules), 'package.json'))(
  'playwright-core');

const REPEATS = 21;
// Two pairs of operands per size, so that each change computes anew.
const SIZES = [['N = 4', ['12', '13'], '34'],
  ['N = 32', ['4294967295', '4294967294'], '4294967295'],
  ['N = 128', ['9'.repeat(64), '8'.repeat(64)], '7'.repeat(64)]];

const browser = await chromium.launch({executablePath: given.chromium, headless: true,
  args: ['--no-sandbox', '--disable-gpu']});
const page = await browser.newPage({viewport: {width: 1000, height: 800}});
const folder = pathToFileURL(path.resolve(given.page)).href;
await page.goto(`${folder}/index.html`);
await page.waitForFunction(() => window.dftmulPage && window.dftmulPage.ready);

// One kind of change made REPEATS times: the medians of the page's own time
// and of the time to the next frame.
async function measure(kind, first, second) {
  return page.evaluate(async ([what, a, b, repeats]) => {
    const fields = {m1: 'm1', turn: 'two-pi', fft: 'fft', product: 'product'};
    const field = document.getElementById(fields[what]);
    const script = [];
    const frame = [];
    for (let i = 0; i < repeats; ++i) {
      const started = performance.now();
      if (what === 'fft' || what === 'product') {
        field.checked = !field.checked;
        field.dispatchEvent(new Event('change'));
      } else {
        field.value = i % 2 === 0 ? b : a;
        field.dispatchEvent(new Event('input'));
      }
      script.push(window.dftmulPage.last.milliseconds);
      await new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
      frame.push(performance.now() - started);
    }
    const median = (values) => values.sort((x, y) => x - y)[values.length >> 1];
    return {script: median(script), frame: median(frame)};
  }, [kind, first, second, REPEATS]);
}

async function set(m1, m2) {
  await page.fill('#m2', m2);
  await page.fill('#m1', m1);
}

const rows = [];
for (const [name, [m1a, m1b], m2] of SIZES) {
  await set(m1a, m2);
  rows.push([name, 'operand', await measure('m1', m1a, m1b)]);
  rows.push([name, 'turn', await measure('turn', '6.28318', '6.2831')]);
  await page.fill('#two-pi', '6.28318');
  rows.push([name, 'FFT switch', await measure('fft')]);
  rows.push([name, 'product block', await measure('product')]);
}

if (given.profile) {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Profiler.enable');
  await cdp.send('Profiler.setSamplingInterval', {interval: 100});
  await set(SIZES[2][1][0], SIZES[2][2]);
  await cdp.send('Profiler.start');
  await measure('m1', SIZES[2][1][0], SIZES[2][1][1]);
  const {profile} = await cdp.send('Profiler.stop');
  writeFileSync(given.profile, JSON.stringify(profile));
  // The functions that took the most time themselves.
  const self = new Map();
  const dt = profile.timeDeltas;
  profile.samples.forEach((id, i) => self.set(id, (self.get(id) ?? 0) + (dt[i] ?? 0)));
  const byName = new Map();
  for (const node of profile.nodes) {
    const f = node.callFrame;
    const key = `${f.functionName || '(anonymous)'} ${path.basename(f.url)}:${f.lineNumber + 1}`;
    byName.set(key, (byName.get(key) ?? 0) + (self.get(node.id) ?? 0));
  }
  const top = [...byName].sort((a, b) => b[1] - a[1]).slice(0, 25);
  console.log('Self time of the N = 128 operand changes (ms):');
  for (const [key, us] of top) {
    console.log(`${(us / 1000).toFixed(1).padStart(9)}  ${key}`);
  }
}
await browser.close();

console.log('Change          Size      script (ms)  next frame (ms)   (median of ' +
  `${REPEATS})`);
for (const [name, kind, {script, frame}] of rows) {
  console.log(`${kind.padEnd(16)}${name.padEnd(10)}${script.toFixed(1).padStart(11)}` +
    `${frame.toFixed(1).padStart(17)}`);
}
