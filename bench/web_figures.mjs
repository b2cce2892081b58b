// Figures of the browser build, beside the native ones where there are any (a benchmark, not a test):
//   node bench/web_figures.mjs   (from the checkout, after scripts/build-web and the native build)
// Prints the bytes each file of the site costs to download (gzip, as a server or CDN sends them),
// the time from navigation to the consent dialog on loopback, the peak of the page's heap over the
// full road, and the hand-care station's busiest frame in Chromium against the same frame natively.
import { spawn, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { createRequire } from 'node:module';

const root = path.resolve(path.dirname(new URL(import.meta.url).pathname), '..');
const require = createRequire(path.join(root, 'tests/web/package.json'));
const puppeteer = require('puppeteer-core');
const site = path.join(root, 'build-web/site');
const native = path.join(root, process.env.GP_BUILD_DIR || 'build');

console.log('download (gzip -9):');
let total = 0;
for (const f of ['index.html', 'glimmerparlour.js', 'glimmerparlour.wasm', 'glimmerparlour.data']) {
  const raw = fs.readFileSync(path.join(site, f));
  const gz = zlib.gzipSync(raw, { level: 9 }).length;
  total += gz;
  console.log(`  ${f.padEnd(22)} ${(raw.length / 1024).toFixed(0).padStart(7)} KiB, ${(gz / 1024).toFixed(0).padStart(7)} KiB gzipped`);
}
console.log(`  ${'in all'.padEnd(22)} ${''.padStart(7)}      ${(total / 1024).toFixed(0).padStart(7)} KiB gzipped`);

const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'gp-webfig-'));
fs.mkdirSync(path.join(scratch, 'scripts'));
for (const f of fs.readdirSync(site)) fs.symlinkSync(path.join(site, f), path.join(scratch, f));
fs.copyFileSync(path.join(root, 'tools/scripts/fullroad.txt'), path.join(scratch, 'scripts/fullroad.txt'));
const server = spawn(path.join(native, 'promo-server'), ['--port', '0', '--site', scratch]);
const base = await new Promise((resolve) => server.stdout.on('data', (d) => {
  const m = /listening on (\S+)/.exec(String(d));
  if (m) resolve(m[1]);
}));
const args = ['--use-gl=swiftshader', '--enable-unsafe-swiftshader', '--disable-background-networking',
  '--disable-component-update', '--disable-sync', '--no-first-run', '--disable-quic'];
if (process.getuid?.() === 0) args.push('--no-sandbox');
const browser = await puppeteer.launch({ executablePath: process.env.CHROMIUM || spawnSync('sh', ['-c', 'command -v chromium']).stdout.toString().trim(), headless: true, args, protocolTimeout: 600000 });
try {
  const times = [];
  for (let i = 0; i < 5; ++i) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.setViewport({ width: 540, height: 960 });
    const t0 = Date.now();
    await page.goto(`${base}/index.html?size=540x960`);
    await page.waitForFunction(() => window.Module && Module.calledRun && Module.nodeCentre('di/agree'), { polling: 10 });
    times.push(Date.now() - t0);
    await context.close();
  }
  times.sort((a, b) => a - b);
  console.log(`navigation to the consent dialog on loopback: median ${times[2]} ms (${times.join(', ')} ms)`);

  const page = await browser.newPage();
  await page.setViewport({ width: 540, height: 960 });
  await page.goto(`${base}/index.html?size=540x960&seed=1&script=scripts/fullroad.txt`);
  await page.waitForFunction(() => window.Module && Module.finished !== null, { timeout: 600000, polling: 200 });
  const heap = await page.evaluate(() => Module.HEAP8.length);
  console.log(`page heap after the full road (it only grows, so this is its peak): ${(heap / 1048576).toFixed(0)} MiB of the 1024 MiB the build allows`);


  // The hand-care station's busiest frame, as bench/mask_bench measures it natively: the shower
  // swept over the foamed hand at 1080 x 1920, every frame drawn whole, timed from the start of
  // the frame to a one-pixel read-back that waits for the drawing.
  const context = await browser.createBrowserContext();
  const hand = await context.newPage();
  await hand.setViewport({ width: 540, height: 960, deviceScaleFactor: 2, hasTouch: true, isMobile: true });
  await hand.goto(`${base}/index.html?size=1080x1920&seed=1&full-redraw`);
  const pause = (ms) => new Promise((r) => setTimeout(r, ms));
  const centreOf = async (p) => {
    await hand.waitForFunction((p) => window.Module && Module.calledRun && Module.nodeCentre(p), { timeout: 60000, polling: 100 }, p);
    await pause(1500);
    return hand.evaluate((p) => Module.nodeCentre(p), p);
  };
  const tap = async (p) => { const at = await centreOf(p); await hand.touchscreen.tap(at.x, at.y); };
  const point = (x, y) => hand.evaluate((x, y) => {
    const c = Module.canvas, r = c.getBoundingClientRect(), s = r.width / c.width;
    return { x: r.left + x * s, y: r.top + (c.height - y) * s };
  }, x, y);
  await tap('di/agree');
  await tap('start');
  await pause(6000);
  let at = await point(540, 960);
  await hand.touchscreen.tap(at.x, at.y);
  await tap('mask');
  // The soap over every foam area (the hand-care script's sweep, at twice its size).
  at = await centreOf('tool1/xishouye');
  await hand.touchscreen.touchStart(at.x, at.y);
  for (let row = 0; row < 10; ++row) {
    for (let i = 0; i <= 12; ++i) {
      const x = 2 * (row % 2 === 0 ? 100 + (i * 425) / 12 : 525 - (i * 425) / 12);
      at = await point(x, 2 * (460 - (row * 185) / 9));
      await hand.touchscreen.touchMove(at.x, at.y);
      await pause(16);
    }
  }
  await hand.touchscreen.touchEnd();
  at = await centreOf('tool1/pentou');
  await hand.evaluate(() => {
    const gl = Module.canvas.getContext('webgl2') || Module.canvas.getContext('webgl');
    const pixel = new Uint8Array(4);
    Module.frameTimes = [];
    Module.preMainLoop = () => { Module.frameStart = performance.now(); };
    Module.postMainLoop = () => {
      gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, pixel);
      Module.frameTimes.push(performance.now() - Module.frameStart);
    };
  });
  await hand.touchscreen.touchStart(at.x, at.y);
  for (let i = 0; i < 180; ++i) { // three seconds of rinsing, a row every 20 moves
    const t = (i % 20) / 20, row = Math.floor(i / 20) % 6;
    at = await point(250 + 780 * (row % 2 ? 1 - t : t), 620 + 75 * row);
    await hand.touchscreen.touchMove(at.x, at.y);
    await pause(16);
  }
  const frames = await hand.evaluate(() => { Module.preMainLoop = Module.postMainLoop = null; return Module.frameTimes; });
  await hand.touchscreen.touchEnd();
  frames.sort((a, b) => a - b);
  const browserMs = frames[Math.floor(frames.length / 2)];
  const mask = spawnSync(path.join(native, 'bench/mask_bench'), ['--benchmark_min_time=1'],
    { env: { ...process.env, SDL_VIDEODRIVER: 'offscreen', SDL_AUDIODRIVER: 'dummy' } });
  const m = /median_ms=([\d.]+)/.exec(mask.stdout.toString());
  const nativeMs = m ? Number(m[1]) : NaN;
  console.log(`hand care, the shower over the foamed hand at 1080x1920: Chromium ${browserMs.toFixed(2)} ms a frame ` +
    `(median of ${frames.length}), native ${nativeMs.toFixed(2)} ms (bench/mask_bench): ratio ${(browserMs / nativeMs).toFixed(2)}`);
  await context.close();
} finally {
  await browser.close();
  server.kill();
  fs.rmSync(scratch, { recursive: true, force: true });
}
