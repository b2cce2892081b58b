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

// The browser draws through WebGL on its own software rasteriser, the native run through the
// machine's GL, and its text through a freetype built for the page: the two differ by a level or two
// where edges and scaled pictures are filtered, and more at the edges of glyphs (measured: a mean of
// at most 0.12 levels and 0.001 % of pixels more than 32 levels apart on the road's screens; 0.6
// levels and 0.7 % on the policy page, which is all text). A shot matches when its mean difference
// stays under one level and under 1 % of its pixels are off by more than 32: a misplaced node, a
// missing picture or a wrong colour exceeds that.
const kMaxMeanDiff = 1.0;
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
  // The photo lands where the browser puts downloads: a folder of the test's.
  const downloadDir = path.join(scratch, 'downloads');
  fs.mkdirSync(downloadDir);
  const context = await browser.createBrowserContext({ downloadBehavior: { policy: 'allow', downloadPath: downloadDir } });
  const page = await openPage('?script=scripts/fullroad.txt&seed=1&size=540x960', undefined, context);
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
  const file = path.join(downloadDir, downloads[0]);
  for (let i = 0; i < 100 && !fs.existsSync(file); ++i) await new Promise((r) => setTimeout(r, 100));
  assert.ok(fs.existsSync(file), `the photo was downloaded as ${downloads[0]}`);
  const photo = fs.readFileSync(file);
  assert.deepEqual([...photo.subarray(1, 4)].map((c) => String.fromCharCode(c)).join(''), 'PNG', 'a PNG file');
  const d = await compareShots(page, `/pictures/${downloads[0]}`, file);
  assert.ok(!d.size && d.mean === 0, 'the downloaded file is the photo the game wrote');
  await context.close();
});

// A script played in the browser and natively, against the same server: each screenshot matches.
async function compareScriptRuns(script, captureDir) {
  const dir = path.join(scratch, 'native-' + captureDir);
  fs.mkdirSync(path.join(dir, captureDir), { recursive: true });
  const r = spawnSync(env('GP_GAME'), ['--headless', '--mute', '--seed', '1', '--size', '540x960',
    '--data-dir', 'data', '--pictures-dir', 'pictures', '--promo-url', base,
    '--script', path.join(source, 'tools/scripts', script)],
  { cwd: dir, env: { ...process.env, SDL_VIDEODRIVER: 'offscreen', SDL_AUDIODRIVER: 'dummy' } });
  assert.equal(r.status, 0, `native ${script}: ${r.stderr}`);
  const page = await openPage(`?script=scripts/${script}&seed=1&size=540x960`);
  await waitFor(page, () => window.Module && Module.finished !== null, null, 300000);
  assert.equal(await page.evaluate(() => Module.finished), 0, page.log.slice(-20).join('\n'));
  const shots = fs.readdirSync(path.join(dir, captureDir)).filter((f) => f.endsWith('.png')).sort();
  assert.ok(shots.length > 0, `${script} left screenshots`);
  for (const shot of shots) {
    const d = await compareShots(page, `${captureDir}/${shot}`, path.join(dir, captureDir, shot));
    if (process.env.GP_WEB_KEEP) fs.writeFileSync(path.join(process.env.GP_WEB_KEEP, shot), await page.evaluate((p) => Array.from(Module.FS.readFile(p)), `${captureDir}/${shot}`).then((a) => Buffer.from(a)));
    if (process.env.GP_WEB_KEEP) fs.copyFileSync(path.join(dir, captureDir, shot), path.join(process.env.GP_WEB_KEEP, 'native-' + shot));
    assert.ok(!d.size, `${shot}: ${d.size}`);
    assert.ok(d.mean <= kMaxMeanDiff && d.offShare <= kMaxOffShare, `${shot} differs: ${JSON.stringify(d)}`);
  }
  return page;
}

test('the app wall, the exit dialog and the policy fill from the catalogue the site is served with', { timeout: 400000 }, async () => {
  const page = await compareScriptRuns('promotions.txt', 'tour');
  assert.ok(page.log.some((l) => /http_xin_app: \d+ games listed/.test(l)), page.log.join('\n'));
  await page.close();
});

test('a refused promotion server leaves the game playable', { timeout: 300000 }, async () => {
  const page = await openPage('?script=scripts/tour.txt&seed=1&size=540x960&promo=http://127.0.0.1:9');
  await waitFor(page, () => window.Module && Module.finished !== null, null, 200000);
  assert.equal(await page.evaluate(() => Module.finished), 0, page.log.slice(-20).join('\n'));
  const dump = await page.evaluate(() => Module.sceneDump());
  assert.equal(dump.scene, 4, 'the tour ends on the map');
  await page.close();
});

// Searches a dump for the first node named `name`.
function byName(node, name) {
  if (!node) return null;
  if (node.name === name) return node;
  for (const c of node.children || []) {
    const found = byName(c, name);
    if (found) return found;
  }
  return null;
}

const pause = (ms) => new Promise((r) => setTimeout(r, ms));

// A finger on the page: touch events through the protocol, as a phone's browser sends them.
async function tapNode(page, nodePath) {
  const at = await waitForNode(page, nodePath);
  assert.ok(at, `${nodePath} is on the page`);
  await page.touchscreen.tap(at.x, at.y);
}

// The game's window point (origin bottom-left) as a point on the page.
async function pagePoint(page, x, y) {
  return page.evaluate((x, y) => {
    const c = Module.canvas, r = c.getBoundingClientRect(), s = r.width / c.width;
    return { x: r.left + x * s, y: r.top + (c.height - y) * s };
  }, x, y);
}

test('real touches: the consent agreed by a finger survives a reload, and the soap is dragged over the hand', { timeout: 300000 }, async () => {
  const context = await browser.createBrowserContext();
  const phone = { width: 540, height: 960, deviceScaleFactor: 1, hasTouch: true, isMobile: true };
  let page = await openPage('?size=540x960', phone, context);
  await tapNode(page, 'di/agree');
  await waitFor(page, () => !Module.nodeCentre('di/agree'), null, 10000);
  // The consent is in the browser's storage once its sync has ended.
  await waitFor(page, () => !Module.persisting && Module.FS.analyzePath('/data/settings.json').exists, null, 10000);
  await pause(500);
  await page.reload();
  // The reload goes past the consent, through the logo, to the home screen.
  await waitForNode(page, 'start');
  assert.equal(await page.evaluate(() => Module.nodeCentre('di/agree')), null, 'no consent dialog after the reload');
  // The browser's Back is the phone's back key: on the home screen it brings the exit dialog.
  await page.evaluate(() => history.back());
  let exitDialog = null;
  for (let i = 0; i < 50 && !exitDialog; ++i) {
    await pause(100);
    exitDialog = byName((await page.evaluate(() => Module.sceneDump())).root, 'tuichu_view');
  }
  assert.ok(exitDialog, 'Back opened the exit dialog');
  await page.reload();
  await tapNode(page, 'start');
  await pause(6000); // the loading cover, then the comic's four panels
  let at = await pagePoint(page, 270, 480);
  await page.touchscreen.tap(at.x, at.y);
  await tapNode(page, 'mask');
  await waitForNode(page, 'tool1/xishouye');
  await pause(1000);
  // The soap sweeps the hand as the hand-care script does: rows across the foam areas.
  const start = await page.evaluate(() => Module.nodeCentre('tool1/xishouye'));
  await page.touchscreen.touchStart(start.x, start.y);
  for (let row = 0; row < 10; ++row) {
    const y = 460 - (row * (460 - 275)) / 9;
    for (let i = 0; i <= 12; ++i) {
      const x = row % 2 === 0 ? 100 + (i * 425) / 12 : 525 - (i * 425) / 12;
      at = await pagePoint(page, x, y);
      await page.touchscreen.touchMove(at.x, at.y);
      await pause(16);
    }
  }
  await page.touchscreen.touchEnd();
  await pause(1500);
  const dump = await page.evaluate(() => Module.sceneDump());
  const foam = byName(dump.root, 'paopao');
  assert.ok(foam && foam.children.length > 0, 'the hand has foam areas');
  for (const mark of foam.children)
    assert.ok(mark.name === 'paopao' || mark.opacity === 254, `foam area ${JSON.stringify(mark.box)} foamed`);
  const tray = byName(dump.root, 'tool1');
  const onTray = tray.children.filter((t) => t.name !== 'yingzi' && t.opacity === 255).map((t) => t.name);
  assert.deepEqual(onTray, ['pentou'], 'the shower follows the soap');
  await context.close();
});

for (const [name, viewport] of [
  ['a phone held upright (390 x 844 at 3 device pixels a point)', { width: 390, height: 844, deviceScaleFactor: 3, hasTouch: true, isMobile: true }],
  ['a landscape desktop window', { width: 1280, height: 720, deviceScaleFactor: 1, hasTouch: true }],
]) {
  test(`${name}: the game fits with bars and a touch at a button's centre reaches it`, { timeout: 120000 }, async () => {
    const page = await openPage('', viewport);
    await waitForNode(page, 'di/agree');
    const fit = await page.evaluate(() => {
      const c = Module.canvas, r = c.getBoundingClientRect();
      return { left: r.left, top: r.top, width: r.width, height: r.height, bufferW: c.width, bufferH: c.height,
        viewW: innerWidth, viewH: innerHeight, dpr: devicePixelRatio };
    });
    assert.ok(fit.left >= 0 && fit.top >= 0 && fit.left + fit.width <= fit.viewW + 0.5 && fit.top + fit.height <= fit.viewH + 0.5,
      `inside the page: ${JSON.stringify(fit)}`);
    assert.ok(fit.height > fit.width, 'portrait');
    assert.ok(Math.abs(fit.width / fit.height - fit.bufferW / fit.bufferH) < 0.01, 'the game keeps its shape');
    assert.ok(fit.width >= fit.viewW - 1 || fit.height >= fit.viewH - 1, 'as large as the page allows');
    assert.ok(fit.bufferW >= Math.floor(fit.width * fit.dpr) - 1, `sharp: a game pixel for every device pixel: ${JSON.stringify(fit)}`);
    if (fit.viewW > fit.viewH) assert.ok(fit.left > 100, 'bars beside a portrait game on a landscape page');
    await tapNode(page, 'di/agree');
    await waitFor(page, () => !Module.nodeCentre('di/agree'), null, 10000);
    await page.close();
  });
}
