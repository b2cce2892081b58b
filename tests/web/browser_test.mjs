// The browser build played in Debian's Chromium, headless, over its DevTools protocol: the full road
// against the native run's screenshots, real touches, phone and desktop viewports, the promotions.
//   node --test tests/web/browser_test.mjs     (tests/web/run drives it with the paths it needs)
// Environment: GP_SITE (build-web/site), GP_PROMO_SERVER and GP_GAME (native programs), GP_SOURCE_DIR,
// CHROMIUM (default: chromium on PATH).
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

const env = (name) => {
  const v = process.env[name];
  if (!v) throw new Error(`${name} is not set`);
  return v;
};
const site = env('GP_SITE');
const source = env('GP_SOURCE_DIR');
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'gp-web-'));
let server, base, browser;

// The site with the scripts beside it, served by the sample promotion server from one origin.
function makeSite() {
  const dir = path.join(scratch, 'site');
  fs.mkdirSync(path.join(dir, 'scripts'), { recursive: true });
  for (const f of fs.readdirSync(site)) fs.symlinkSync(path.join(site, f), path.join(dir, f));
  for (const f of fs.readdirSync(path.join(source, 'tools/scripts')))
    if (f.endsWith('.txt')) fs.copyFileSync(path.join(source, 'tools/scripts', f), path.join(dir, 'scripts', f));
  return dir;
}

function startServer(dir) {
  return new Promise((resolve, reject) => {
    const p = spawn(env('GP_PROMO_SERVER'), ['--port', '0', '--site', dir], { stdio: ['ignore', 'pipe', 'inherit'] });
    p.stdout.on('data', (d) => {
      const m = /listening on (\S+)/.exec(String(d));
      if (m) resolve([p, m[1]]);
    });
    p.on('exit', (code) => reject(new Error(`promo-server ended with ${code}`)));
  });
}

function chromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  const found = spawnSync('sh', ['-c', 'command -v chromium']).stdout.toString().trim();
  if (!found) throw new Error('chromium is not on PATH (set CHROMIUM)');
  return found;
}

before(async () => {
  [server, base] = await startServer(makeSite());
  const args = ['--use-gl=swiftshader', '--enable-unsafe-swiftshader', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--no-first-run', '--disable-quic'];
  // Chromium refuses to start as root inside its sandbox; a player's browser keeps it.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  browser = await puppeteer.launch({ executablePath: chromium(), headless: true, args, protocolTimeout: 900000 });
});

after(async () => {
  await browser?.close();
  server?.kill();
  fs.rmSync(scratch, { recursive: true, force: true });
});

// A fresh profile's page (its own storage) at a viewport, with the page's log kept.
async function openPage(query, viewport = { width: 540, height: 960, deviceScaleFactor: 1 }, context) {
  context = context || (await browser.createBrowserContext());
  const page = await context.newPage();
  page.log = [];
  page.on('console', (m) => page.log.push(m.text()));
  page.on('pageerror', (e) => page.log.push('pageerror: ' + e.message));
  await page.setViewport(viewport);
  await page.goto(`${base}/index.html${query}`);
  return page;
}

const waitFor = (page, fn, arg, timeout = 60000) =>
  page.waitForFunction(fn, { timeout, polling: 100 }, arg);

async function waitForNode(page, nodePath, timeout = 60000) {
  await waitFor(page, (p) => window.Module && Module.calledRun && Module.nodeCentre(p), nodePath, timeout);
  // Let the node's slide or fade settle before a finger goes to it.
  await new Promise((r) => setTimeout(r, 1500));
  return page.evaluate((p) => Module.nodeCentre(p), nodePath);
}

// The full road natively, headless, as ./run.sh plays it: the reference screenshots.
function nativeRoad() {
  const dir = path.join(scratch, 'native');
  fs.mkdirSync(path.join(dir, 'fullroad'), { recursive: true });
  const r = spawnSync(env('GP_GAME'), ['--headless', '--mute', '--seed', '1', '--size', '540x960',
    '--data-dir', 'fullroad/data', '--pictures-dir', 'fullroad/pictures', '--promo-url', base,
    '--script', path.join(source, 'tools/scripts/fullroad.txt')],
  { cwd: dir, env: { ...process.env, SDL_VIDEODRIVER: 'offscreen', SDL_AUDIODRIVER: 'dummy' } });
  assert.equal(r.status, 0, `native road: ${r.stderr}`);
  return path.join(dir, 'fullroad');
}

// Pixels differ between two GL rasterisers only by a few levels where edges are filtered: a shot
// matches when its mean difference is small and few pixels differ by more than 32 levels.
const kMaxMeanDiff = 2.0;
const kMaxOffShare = 0.01;

async function compareShots(page, webPath, nativeFile) {
  const nativeBytes = Array.from(fs.readFileSync(nativeFile));
  return page.evaluate(async (webPath, nativeBytes) => {
    const pixels = async (bytes) => {
      const bmp = await createImageBitmap(new Blob([new Uint8Array(bytes)], { type: 'image/png' }),
        { premultiplyAlpha: 'none', colorSpaceConversion: 'none' });
      const c = new OffscreenCanvas(bmp.width, bmp.height);
      const g = c.getContext('2d');
      g.drawImage(bmp, 0, 0);
      return g.getImageData(0, 0, bmp.width, bmp.height);
    };
    const a = await pixels(Module.FS.readFile(webPath));
    const b = await pixels(nativeBytes);
    if (a.width !== b.width || a.height !== b.height)
      return { size: `${a.width}x${a.height} against ${b.width}x${b.height}` };
    let sum = 0, off = 0;
    for (let i = 0; i < a.data.length; i += 4) {
      let worst = 0;
      for (let k = 0; k < 3; ++k) {
        const d = Math.abs(a.data[i + k] - b.data[i + k]);
        sum += d;
        worst = Math.max(worst, d);
      }
      if (worst > 32) ++off;
    }
    const n = a.data.length / 4;
    return { mean: sum / (3 * n), offShare: off / n };
  }, webPath, nativeBytes);
}

test('the full road plays to the photo, and its screenshots match the native ones', { timeout: 900000 }, async () => {
  const native = nativeRoad();
  const page = await openPage('?script=scripts/fullroad.txt&seed=1&size=540x960');
  await waitFor(page, () => window.Module && Module.finished !== null, null, 800000);
  assert.equal(await page.evaluate(() => Module.finished), 0, page.log.slice(-20).join('\n'));
  const shots = fs.readdirSync(native).filter((f) => f.endsWith('.png')).sort();
  assert.ok(shots.length >= 5, 'the native road left its screenshots');
  for (const shot of shots) {
    const d = await compareShots(page, `fullroad/${shot}`, path.join(native, shot));
    assert.ok(!d.size, `${shot}: ${d.size}`);
    console.log(`${shot}: mean difference ${d.mean.toFixed(3)}, ${(100 * d.offShare).toFixed(3)} % of pixels off`);
    assert.ok(d.mean <= kMaxMeanDiff && d.offShare <= kMaxOffShare, `${shot} differs: ${JSON.stringify(d)}`);
  }
  const downloads = await page.evaluate(() => Module.downloads);
  assert.equal(downloads.length, 1, 'one photo offered for download');
  assert.match(downloads[0], /^GlimmerParlour-\d{8}-\d{6}\.png$/);
  await page.close();
});
