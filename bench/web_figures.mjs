// Figures of the browser build, beside the native ones where there are any (a benchmark, not a test):
//   node bench/web_figures.mjs   (from the checkout, after scripts/build-web and the native build)
// Prints the bytes each file of the site costs to download (gzip, as a server or CDN sends them),
// the time from navigation to the consent dialog on loopback, and the peak of the page's heap over
// the full road.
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

} finally {
  await browser.close();
  server.kill();
  fs.rmSync(scratch, { recursive: true, force: true });
}
