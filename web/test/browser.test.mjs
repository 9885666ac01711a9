// Plays the web build in headless Chromium: the first level starts, the guided first stack is dragged onto the
// guide's cell with the mouse, a phone drops stacks on every cell with the mouse and with one finger, and the
// saved level and gold come back after a reload; the page is an installable app, and with the network off it
// loads from its cache and plays and saves as before; a burst vibrates the phone when the "Vibrate" setting is
// on, and a wide window, played by touch, has its tray beside the board; the page opens on a loading screen in
// the game's look, and passes axe's accessibility rules while it loads and while it plays; a window resized or a
// phone turned after the game has loaded is drawn sharp and laid out as a fresh load at its new size, and every
// cell is its own target there.
//   node browser.test.mjs   with TESSERA_URL (the served game), TESSERA_OUT (screenshots), TESSERA_SITE and
//                           TESSERA_WEB (the built site and the source's web/ folder, for a second site that gets
//                           a new build) and optionally TESSERA_CHROMIUM (the browser; default: chromium on PATH)
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { chromium } from 'playwright-core';
import AxeBuilder from '@axe-core/playwright';
import {
  url, outDir, kStepTimeout, findChromium, launchArgs, waitForLevelStart, nextFrame,
} from './game-page.mjs';

let context;
let userDataDir;

before(async () => {
  userDataDir = fs.mkdtempSync(path.join(os.tmpdir(), 'tessera-chromium-'));
  context = await chromium.launchPersistentContext(userDataDir, {
    executablePath: findChromium(),
    headless: true,
    args: launchArgs(),
    viewport: { width: 540, height: 960 },
  });
});

after(async () => {
  await context?.close();
  fs.rmSync(userDataDir, { recursive: true, force: true });
});

// A page of the game that records every console error and uncaught exception, and the console's other lines
// with their kinds. navigator.vibrate is replaced by a recorder of `window.vibrations`; `storage`, when given,
// is all the browser has stored when the page loads (by default the store is left as it is).
async function openGame({ storage = null } = {}) {
  const page = await context.newPage();
  await page.addInitScript((items) => {
    window.vibrations = [];
    Object.defineProperty(Navigator.prototype, 'vibrate', {
      configurable: true,
      value: (pattern) => { window.vibrations.push(pattern); return true; },
    });
    if (items === null) return;
    localStorage.clear();
    for (const [key, value] of Object.entries(items)) localStorage.setItem(key, value);
  }, storage);
  const errors = [];
  const lines = [];
  page.on('console', (message) => {
    if (message.type() === 'error') errors.push(message.text());
    lines.push({ type: message.type(), text: message.text() });
  });
  page.lines = lines;
  page.on('pageerror', (error) => errors.push(String(error)));
  await page.goto(url);
  await waitForLevelStart(page);
  return { page, errors };
}

// Presses the tray stack, drags it over the board a frame at a time and lets go over the cell.
async function dragTrayStack(page, trayIndex, cellIndex) {
  const [from, ...moves] = await page.evaluate(([i, c]) => window.tessera.dragPath(i, c, 12), [trayIndex, cellIndex]);
  await page.mouse.move(from.x, from.y);
  await nextFrame(page);
  await page.mouse.down();
  await nextFrame(page);
  for (const point of moves) {
    await page.mouse.move(point.x, point.y);
    await nextFrame(page);
  }
  await nextFrame(page);
  await page.mouse.up();
}

test('the guided first stack lands on the cell the guide points at', async () => {
  const { page, errors } = await openGame();
  assert.equal(await page.evaluate(() => window.tessera.level()), 1);
  const target = await page.evaluate(() => window.tessera.guideCell());
  assert.ok(target >= 0, 'the guide points at a cell');
  assert.equal(await page.evaluate((i) => window.tessera.cellOccupied(i), target), false);

  await dragTrayStack(page, 0, target);
  await page.waitForFunction((i) => window.tessera.cellOccupied(i), target, { timeout: kStepTimeout });
  // The guided tray reports its first stack dealt and the guide's next step.
  await page.waitForFunction(() => window.tessera.events().includes('2'), null, { timeout: kStepTimeout });
  const events = await page.evaluate(() => window.tessera.events());
  assert.deepEqual(events.slice(0, 2), ['1', '2']);

  await page.screenshot({ path: path.join(outDir, 'web-first-drop.png') });
  assert.deepEqual(errors, []);
  await page.close();
});

// One finger or the mouse, in CSS pixels of the page.
const pointers = {
  mouse: {
    down: async (page, cdp, p) => { await page.mouse.move(p.x, p.y); await page.mouse.down(); },
    move: (page, cdp, p) => page.mouse.move(p.x, p.y),
    up: (page) => page.mouse.up(),
  },
  touch: {
    down: (page, cdp, p) => cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [p] }),
    move: (page, cdp, p) => cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [p] }),
    up: (page, cdp) => cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] }),
  },
};

// One frame of the game (a drawn frame of a phone-sized canvas is slow in software WebGL: the drops wait for
// as few as they can).
async function oneFrame(page) {
  await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(resolve)));
}

// A finger's flick crosses the screen's height in about 0.6 s: this share of the height a frame at 60 frames a
// second.
const kFlickPerFrame = 1.6 / 60;

// Presses the first tray stack and flicks it a frame at a time in a straight line on screen to the centre of the
// cell, holding it there; returns the cell lit as the target. A pointing test: the screen point is what counts,
// not the path a player's drag takes over the board.
async function pressAndDragTo(page, cdp, pointer, cellIndex) {
  const { from, to, height } = await page.evaluate(
    (i) => ({ from: window.tessera.trayStack(0), to: window.tessera.screenOf(i), height: window.innerHeight }),
    cellIndex);
  await pointer.down(page, cdp, from);
  await oneFrame(page);
  const steps = Math.max(1, Math.ceil(Math.hypot(to.x - from.x, to.y - from.y) / (kFlickPerFrame * height)));
  for (let i = 1; i <= steps; ++i) {
    await pointer.move(page, cdp, { x: from.x + (to.x - from.x) * i / steps, y: from.y + (to.y - from.y) * i / steps });
    await oneFrame(page);
  }
  return page.evaluate(() => new Promise((resolve) =>
    requestAnimationFrame(() => resolve(window.tessera.targetCell()))));
}

// Drops a tray stack on the centre of every cell in turn, the guide's cell first (its merge clears the stack
// standing on cell 11). A level the drops have won is opened again by reloading the page: the win is never
// claimed, so the first level comes back. Returns the cells that were not lit as the target under the pointer
// and those the released stack did not land on.
async function dropOnEveryCell(page, cdp, pointer, onFirstDrag) {
  const { count, guide } = await page.evaluate(
    () => ({ count: window.tessera.cellCount(), guide: window.tessera.guideCell() }));
  const pending = [guide, ...Array.from({ length: count }, (_, i) => i).filter((i) => i !== guide)];
  const notTargeted = [];
  const notPlaced = [];
  while (pending.length > 0) {
    await page.waitForFunction(() => window.tessera.trayReady() || window.tessera.paused(), null,
      { timeout: kStepTimeout });
    const { paused, empty, guideNow } = await page.evaluate((cells) => ({
      paused: window.tessera.paused(),
      empty: cells.filter((i) => !window.tessera.cellOccupied(i)),
      guideNow: window.tessera.guideCell(),
    }), pending);
    if (paused) {
      await page.reload();
      await waitForLevelStart(page);
      continue;
    }
    // Only a stack still standing on cell 11 can keep a pending cell full: the guided drop merges it away.
    const cell = empty.length > 0 ? empty[0] : guideNow;
    const target = await pressAndDragTo(page, cdp, pointer, cell);
    if (onFirstDrag) {
      await onFirstDrag();
      onFirstDrag = null;
    }
    await pointer.up(page, cdp);
    const after = await page.evaluate((i) => new Promise((resolve) => requestAnimationFrame(() =>
      resolve({ placed: window.tessera.cellOccupied(i), paused: window.tessera.paused() }))), cell);
    // A level won while the stack was in the air tells nothing about this cell: it is tried again.
    if (empty.length === 0 || after.paused) continue;
    pending.splice(pending.indexOf(cell), 1);
    if (target !== cell) notTargeted.push(cell);
    if (!after.placed) notPlaced.push(cell);
  }
  return { notTargeted, notPlaced };
}

for (const [name, pointer] of Object.entries(pointers)) {
  test(`on a phone, with the ${name}, every cell is its own target under the pointer`, async () => {
    const browser = await chromium.launch({ executablePath: findChromium(), headless: true, args: launchArgs() });
    try {
      // A phone's size at one device pixel per CSS pixel: drawing at a phone's density is slow in software, and
      // the turned phones below point at every cell at full density.
      const phone = await browser.newContext({
        viewport: { width: 390, height: 844 }, deviceScaleFactor: 1, isMobile: true, hasTouch: true,
      });
      const page = await phone.newPage();
      const errors = [];
      page.on('pageerror', (error) => errors.push(String(error)));
      const cdp = await phone.newCDPSession(page);
      await page.goto(url);
      await waitForLevelStart(page);
      assert.equal(await page.evaluate(() => window.tessera.level()), 1);
      const shot = () => page.screenshot({ path: path.join(outDir, `web-drag-${name}.png`), scale: 'css' });
      const missed = await dropOnEveryCell(page, cdp, pointer, shot);
      assert.deepEqual(missed, { notTargeted: [], notPlaced: [] });
      assert.deepEqual(errors, []);
    } finally {
      await browser.close();
    }
  });
}

// The sound is synthesised in frames of its own once the game has drawn, and its output opens once the player has
// touched the page: browsers let a page's sound play only from then on.
test('the music plays through the page\'s sound output once the player has touched the page', async () => {
  const { page, errors } = await openGame();
  // Headless Chromium counts its page as touched from the start, so the silence before a touch is not seen here.
  await page.keyboard.press('x');
  await page.waitForFunction(() => window.tessera.musicPlaying(), null, { timeout: kStepTimeout });
  assert.deepEqual(errors, []);
  await page.close();
});

test('the level and gold won are there again after a reload, and stored ones are read', async () => {
  const { page, errors } = await openGame();
  // The guided drop bursts a stack, which fills the level's bar: the win's reward is worth something.
  const target = await page.evaluate(() => window.tessera.guideCell());
  await dragTrayStack(page, 0, target);
  await page.waitForFunction(() => window.tessera.trayReady(), null, { timeout: kStepTimeout });
  // The reward pays what the bar shows, and the bar fills towards the burst's credit over a moment: it must have
  // begun to.
  await page.waitForFunction(() => window.tessera.progress() > 0, null, { timeout: kStepTimeout });
  await page.evaluate(() => window.tessera.win());
  await nextFrame(page);
  await page.evaluate(() => window.tessera.claim());
  await page.waitForFunction(() => window.tessera.level() === 2, null, { timeout: kStepTimeout });
  const gold = await page.evaluate(() => window.tessera.gold());
  assert.ok(gold > 0, `the reward was paid (${gold} gold)`);
  // The game's log lines are information for the console, not warnings.
  assert.ok(page.lines.some((line) => line.type === 'log' && line.text === 'Win'), 'the win is logged');
  assert.ok(!page.lines.some((line) => line.type === 'warning' && line.text === 'Win'));

  await page.reload();
  await waitForLevelStart(page);
  assert.equal(await page.evaluate(() => window.tessera.level()), 2);
  assert.equal(await page.evaluate(() => window.tessera.gold()), gold);

  // Progress saved by an earlier visit is read as the game's own.
  await page.evaluate(() => {
    localStorage.setItem('tessera.Level', 'i:7');
    localStorage.setItem('tessera.TotalGold', 'i:345');
  });
  await page.reload();
  await waitForLevelStart(page);
  assert.equal(await page.evaluate(() => window.tessera.level()), 7);
  assert.equal(await page.evaluate(() => window.tessera.gold()), 345);
  await page.screenshot({ path: path.join(outDir, 'web-level-7.png') });
  assert.deepEqual(errors, []);
  await page.close();
});

test('the page passes Chromium\'s check for an installable app', async () => {
  const { page, errors } = await openGame();
  await page.evaluate(() => navigator.serviceWorker.ready);
  const cdp = await context.newCDPSession(page);
  const manifest = await cdp.send('Page.getAppManifest');
  assert.deepEqual(manifest.errors, []);
  const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
  assert.deepEqual(installabilityErrors, []);
  assert.deepEqual(errors, []);
  await page.close();
});

// The install sheet's pictures: one narrow (a phone held upright) and one wide, each a PNG of the size it states.
test('the manifest shows the game upright and wide, each picture at its stated size', () => {
  const site = process.env.TESSERA_SITE;
  const manifest = JSON.parse(fs.readFileSync(path.join(site, 'manifest.webmanifest'), 'utf8'));
  const shots = manifest.screenshots.map((shot) => {
    const png = fs.readFileSync(path.join(site, shot.src));
    // A PNG's size is in its header chunk, right after the signature.
    const [width, height] = [png.readUInt32BE(16), png.readUInt32BE(20)];
    return { formFactor: shot.form_factor, type: shot.type, sizes: shot.sizes, actual: `${width}x${height}`,
      upright: height > width };
  });
  assert.deepEqual(shots.map((s) => s.formFactor).sort(), ['narrow', 'wide']);
  for (const shot of shots) {
    assert.equal(shot.actual, shot.sizes);
    assert.equal(shot.type, 'image/png');
    assert.equal(shot.upright, shot.formFactor === 'narrow', `a ${shot.formFactor} picture is ${shot.actual}`);
  }
});

test('offline, the game reloads from its cache and a stack dropped is played and saved', async () => {
  const { page, errors } = await openGame();
  // A fresh game, and a worker that holds every file of this build.
  await page.evaluate(() => localStorage.clear());
  await page.evaluate(() => navigator.serviceWorker.ready);
  const responses = [];
  page.on('response', (response) => responses.push(response));
  await context.setOffline(true);
  try {
    await page.reload();
    await waitForLevelStart(page);
    const fromNetwork = responses.filter((r) => !r.fromServiceWorker()).map((r) => r.url());
    assert.deepEqual(fromNetwork, []);
    assert.ok(responses.some((r) => new URL(r.url()).pathname.endsWith('/tessera.wasm')),
      'the game\'s code came from the cache');

    const target = await page.evaluate(() => window.tessera.guideCell());
    await dragTrayStack(page, 0, target);
    await page.waitForFunction((i) => window.tessera.cellOccupied(i), target, { timeout: kStepTimeout });
    await page.waitForFunction(() => window.tessera.trayReady(), null, { timeout: kStepTimeout });
    await page.screenshot({ path: path.join(outDir, 'web-offline-drop.png') });
    await page.evaluate(() => window.tessera.win());
    await nextFrame(page);
    await page.evaluate(() => window.tessera.claim());
    await page.waitForFunction(() => window.tessera.level() === 2, null, { timeout: kStepTimeout });
    const gold = await page.evaluate(() => window.tessera.gold());

    await page.reload();
    await waitForLevelStart(page);
    assert.equal(await page.evaluate(() => window.tessera.level()), 2);
    assert.equal(await page.evaluate(() => window.tessera.gold()), gold);
  } finally {
    await context.setOffline(false);
  }
  assert.deepEqual(errors, []);
  await page.close();
});

// A copy of the built site on a server of its own, so that a test can put a new build on it.
async function serveCopyOfSite() {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'tessera-site-'));
  fs.cpSync(process.env.TESSERA_SITE, folder, { recursive: true });
  const server = spawn('python3', [path.join(process.env.TESSERA_WEB, 'serve.py'), folder, '--port', '0'],
    { stdio: ['ignore', 'pipe', 'inherit'] });
  const address = await new Promise((resolve, reject) => {
    server.stdout.on('data', (data) => {
      const found = String(data).match(/http:\/\/[0-9.:]+\//);
      if (found) resolve(found[0]);
    });
    server.on('exit', (status) => reject(new Error(`the copy's server stopped (${status})`)));
  });
  const stop = () => {
    server.kill();
    fs.rmSync(folder, { recursive: true, force: true });
  };
  return { folder, address, stop };
}

// Changes one file of the page and finishes the site again as the build does; returns the new build's version.
function publishNewBuild(folder) {
  fs.appendFileSync(path.join(folder, 'tessera-page.js'), "\nwindow.tesseraBuild = 'new';\n");
  const worker = fs.readFileSync(path.join(folder, 'sw.js'), 'utf8');
  const cached = Object.keys(JSON.parse(worker.match(/const kFiles = (\{[^;]*\});/)[1]));
  const web = process.env.TESSERA_WEB;
  execFileSync('python3', [path.join(web, 'site.py'), folder, '--page', path.join(web, 'page', 'index.html'),
    '--worker', path.join(web, 'page', 'sw.js'), '--cache', ...cached]);
  return buildOf(fs.readFileSync(path.join(folder, 'index.html'), 'utf8'));
}

function buildOf(page) {
  return page.match(/<meta name="tessera-build" content="([0-9a-f]+)">/)[1];
}

// Evaluates fn in the page until it answers true, a tenth of a second apart.
async function until(page, fn, arg) {
  for (let tries = 0; tries < kStepTimeout / 100; ++tries) {
    if (await page.evaluate(fn, arg)) return;
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  throw new Error(`gave up waiting for ${fn}`);
}

test('a new build that arrives while a page opens leaves that page whole, and the next start plays it', async () => {
  const site = await serveCopyOfSite();
  const page = await context.newPage();
  try {
    await page.goto(site.address);
    await waitForLevelStart(page);
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.reload();
    await waitForLevelStart(page);
    const oldBuild = buildOf(await page.content());
    // A browser just started holds every update check back until its own start-up is over (headless Chromium: about
    // a minute), whatever asks for it. This one finds the build unchanged and returns once checks run when asked.
    await page.evaluate(async () => (await navigator.serviceWorker.getRegistration()).update());

    const newBuild = publishNewBuild(site.folder);
    // This start finds the new build, which downloads and takes over while the page plays the old one.
    await page.reload();
    await waitForLevelStart(page);
    await until(page, async (cache) => {
      const registration = await navigator.serviceWorker.getRegistration();
      return !registration.installing && !registration.waiting && (await caches.keys()).includes(cache);
    }, `tessera-${newBuild}`);
    assert.equal(await page.evaluate(() => window.tesseraBuild), undefined);
    // Each build's files come from that build's cache.
    const isNew = (build) => page.evaluate(
      async (b) => (await (await fetch(`tessera-page.js?build=${b}`)).text()).includes('tesseraBuild'), build);
    assert.equal(await isNew(oldBuild), false);
    assert.equal(await isNew(newBuild), true);

    await page.reload();
    await waitForLevelStart(page);
    assert.equal(await page.evaluate(() => window.tesseraBuild), 'new');
    assert.deepEqual(await page.evaluate(() => caches.keys()), [`tessera-${oldBuild}`, `tessera-${newBuild}`]);
  } finally {
    await page.close();
    site.stop();
  }
});

// Drags with one finger through the DevTools protocol's touch events, as a phone's browser sends them.
async function touchDragTrayStack(page, trayIndex, cellIndex) {
  const path = await page.evaluate(([i, c]) => window.tessera.dragPath(i, c, 12), [trayIndex, cellIndex]);
  const [from, ...moves] = path;
  const to = path[path.length - 1];
  const cdp = await page.context().newCDPSession(page);
  const touch = (type, x, y) => cdp.send('Input.dispatchTouchEvent',
    { type, touchPoints: type === 'touchEnd' ? [] : [{ x, y }] });
  await touch('touchStart', from.x, from.y);
  await nextFrame(page);
  for (const point of moves) {
    await touch('touchMove', point.x, point.y);
    await nextFrame(page);
  }
  await nextFrame(page);
  await touch('touchEnd', to.x, to.y);
  await cdp.detach();
}

test('a burst vibrates the phone only while the Vibrate setting is on', async () => {
  for (const vibrate of [true, false]) {
    // The setting is off while its key is stored.
    const { page, errors } = await openGame({ storage: vibrate ? {} : { 'tessera.Vibrate': 'i:0' } });
    const target = await page.evaluate(() => window.tessera.guideCell());
    await dragTrayStack(page, 0, target);
    // The guided drop bursts a run: the progress bar gains it.
    await page.waitForFunction(() => window.tessera.trayReady(), null, { timeout: kStepTimeout });
    if (vibrate) {
      await page.waitForFunction(() => window.vibrations.length > 0, null, { timeout: kStepTimeout });
      await page.screenshot({ path: path.join(outDir, 'web-burst-portrait.png') });
    } else {
      await page.waitForTimeout(3000);
      assert.deepEqual(await page.evaluate(() => window.vibrations), [], 'no vibration with the setting off');
    }
    assert.deepEqual(errors, []);
    await page.close();
  }
});

test('in a wide window the tray stands beside the board and a finger drops a stack', async () => {
  const page = await context.newPage();
  await page.setViewportSize({ width: 960, height: 540 });
  const errors = [];
  page.on('pageerror', (error) => errors.push(String(error)));
  await page.goto(url);
  await waitForLevelStart(page);
  const cells = [];
  const count = await page.evaluate(() => window.tessera.cellCount());
  for (let i = 0; i < count; ++i) cells.push(await page.evaluate((n) => window.tessera.screenOf(n), i));
  const rightmost = Math.max(...cells.map((c) => c.x));
  const stack = await page.evaluate(() => window.tessera.trayStack(0));
  assert.ok(stack.x > rightmost, `the tray (x ${stack.x}) stands right of the board (up to x ${rightmost})`);

  const target = await page.evaluate(() => window.tessera.guideCell());
  await touchDragTrayStack(page, 0, target);
  await page.waitForFunction((i) => window.tessera.cellOccupied(i), target, { timeout: kStepTimeout });
  await page.screenshot({ path: path.join(outDir, 'web-landscape-touch.png') });
  assert.deepEqual(errors, []);
  await page.close();
});

test('a browser storage that refuses writes brings a notice that its close button takes away', async () => {
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(String(error)));
  // As a full quota does: every write of the game's keys throws.
  await page.addInitScript(() => {
    const setItem = Storage.prototype.setItem;
    Storage.prototype.setItem = function (key, value) {
      if (String(key).startsWith('tessera.')) throw new DOMException('full', 'QuotaExceededError');
      return setItem.call(this, key, value);
    };
  });
  await page.goto(url);
  await waitForLevelStart(page);
  await page.waitForFunction(() => window.tessera.savingNotice(), null, { timeout: kStepTimeout });
  await page.screenshot({ path: path.join(outDir, 'web-saving-notice.png') });

  const level = await page.evaluate(() => window.tessera.level());
  const close = await page.evaluate(() => window.tessera.savingNoticeClose());
  await page.mouse.move(close.x, close.y);
  await nextFrame(page);
  await page.mouse.down();
  await nextFrame(page);
  await page.mouse.up();
  await page.waitForFunction(() => !window.tessera.savingNotice(), null, { timeout: kStepTimeout });
  assert.equal(await page.evaluate(() => window.tessera.level()), level);
  assert.deepEqual(errors, []);
  await page.close();
});

// A two-frame animated GIF (red, green, blue and grey stripes), as the default avatar service answers.
const kAvatarGif = Buffer.from('R0lGODlhDAAJAPEAAP8AAAD/AAAA/wkJCSH5BAEAAAEALAAAAAAMAAkAQAIPRGR4yesKW3yy0juz1bgAACH5BAEA' +
  'AAEALAAAAAAMAAkAQAIPjGB4yesKW3yy0juz1bgAADs=', 'base64');

test('the leaderboard shows the avatars the service answers with GIF pictures', async () => {
  const { page, errors } = await openGame();
  // The avatar service is answered here, as it would answer: a GIF for every address.
  await page.route('https://dummyimage.com/**', (route) => route.fulfill({
    status: 200, contentType: 'image/gif', body: kAvatarGif, headers: { 'Access-Control-Allow-Origin': '*' },
  }));
  const button = await page.evaluate(() => window.tessera.rankButton());
  await page.mouse.move(button.x, button.y);
  await nextFrame(page);
  await page.mouse.down();
  await nextFrame(page);
  await page.mouse.up();
  await page.waitForFunction(() => window.tessera.avatarsShown() >= 5, null, { timeout: kStepTimeout });
  await page.screenshot({ path: path.join(outDir, 'web-avatars.png') });
  assert.deepEqual(errors, []);
  await page.close();
});

// Every request for the game's data waits until `release` is called, so that the loading screen can be looked at.
async function holdTheData(page) {
  let release;
  const held = new Promise((resolve) => { release = resolve; });
  await page.route('**/tessera.data*', async (route) => {
    await held;
    await route.continue();
  });
  return release;
}

async function expectNoAxeViolations(page, when) {
  const { violations } = await new AxeBuilder({ page }).analyze();
  const found = violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
  assert.deepEqual(found, [], `axe, ${when}`);
}

test('the page opens on a loading screen in the game\'s look, and passes axe while it loads and plays', async () => {
  const browser = await chromium.launch({ executablePath: findChromium(), headless: true, args: launchArgs() });
  try {
    // A first visit: no service worker answers yet, so the page's own request for the data can be held back.
    const phone = await browser.newContext({ viewport: { width: 390, height: 844 } });
    const page = await phone.newPage();
    const errors = [];
    page.on('pageerror', (error) => errors.push(String(error)));
    const release = await holdTheData(page);
    await page.goto(url, { waitUntil: 'domcontentloaded' });
    const screen = await page.evaluate(() => {
      const loading = document.getElementById('loading');
      const style = getComputedStyle(loading);
      return {
        shown: style.display !== 'none' && Number(style.opacity) === 1,
        title: loading.querySelector('.title').textContent,
        bar: loading.querySelector('[role="progressbar"]') !== null,
        backdrop: getComputedStyle(document.body).backgroundImage,
      };
    });
    assert.deepEqual(screen, {
      shown: true, title: 'Tessera', bar: true, backdrop: 'linear-gradient(rgb(77, 90, 112), rgb(31, 42, 61))',
    });
    await page.screenshot({ path: path.join(outDir, 'web-loading.png') });
    await expectNoAxeViolations(page, 'while the game loads');

    release();
    await waitForLevelStart(page);
    await page.waitForFunction(() => getComputedStyle(document.getElementById('loading')).opacity === '0', null,
      { timeout: kStepTimeout });
    // The canvas waits hidden for its first frame: once the screen has faded, the game is what shows.
    assert.equal(await page.evaluate(() => getComputedStyle(document.getElementById('canvas')).visibility), 'visible');
    assert.equal(await page.getAttribute('[role="progressbar"]', 'aria-valuenow'), '100');
    await expectNoAxeViolations(page, 'while the game plays');
    assert.deepEqual(errors, []);
  } finally {
    await browser.close();
  }
});

// Where the game draws each cell and each tray stack, in CSS pixels, and the canvas's drawing buffer against its
// CSS size; read once two readings a few frames apart agree (the game follows a new size on its next frame).
async function layoutOf(page) {
  const read = () => page.evaluate(() => {
    const canvas = document.getElementById('canvas');
    const rect = canvas.getBoundingClientRect();
    const round = (p) => ({ x: Math.round(p.x), y: Math.round(p.y) });
    return {
      buffer: { width: canvas.width, height: canvas.height },
      cssTimesRatio: { width: Math.round(rect.width * devicePixelRatio), height: Math.round(rect.height * devicePixelRatio) },
      cells: Array.from({ length: window.tessera.cellCount() }, (_, i) => round(window.tessera.screenOf(i))),
      tray: Array.from({ length: window.tessera.trayCount() }, (_, i) => round(window.tessera.trayStack(i))),
    };
  });
  let last = await read();
  for (let tries = 0; tries < 50; ++tries) {
    await nextFrame(page);
    await nextFrame(page);
    const now = await read();
    if (JSON.stringify(now) === JSON.stringify(last)) return now;
    last = now;
  }
  throw new Error('the layout did not settle');
}

// Lifts the first tray stack and carries it over the board with the pointer, a few frames from each cell's centre
// to the next, row by row; then back to the tray, where it is let go. Returns the empty cells that were not lit as
// the target while the pointer stood on their centre.
async function carryOverEveryCell(page, cdp, pointer) {
  const { from, cells } = await page.evaluate(() => ({
    from: window.tessera.trayStack(0),
    cells: Array.from({ length: window.tessera.cellCount() },
      (_, i) => ({ i, ...window.tessera.screenOf(i), empty: !window.tessera.cellOccupied(i) })),
  }));
  const spacing = Math.min(...cells.flatMap((a) => cells.filter((b) => b !== a)
    .map((b) => Math.hypot(a.x - b.x, a.y - b.y))));
  // Rows of centres, each walked the other way from the one before.
  const rows = [];
  for (const cell of [...cells].sort((a, b) => a.y - b.y)) {
    const row = rows[rows.length - 1];
    if (row && cell.y - row[0].y < spacing / 3) row.push(cell);
    else rows.push([cell]);
  }
  const path = rows.flatMap((row, r) => row.sort((a, b) => (r % 2 === 0 ? a.x - b.x : b.x - a.x)));
  const missed = [];
  await pointer.down(page, cdp, from);
  await oneFrame(page);
  let at = from;
  for (const stop of [...path, { ...from, back: true }]) {
    // A third of a cell a frame, as in a player's quick drag.
    const steps = Math.max(1, Math.ceil(Math.hypot(stop.x - at.x, stop.y - at.y) / (spacing / 3)));
    for (let i = 1; i <= steps; ++i) {
      await pointer.move(page, cdp, { x: at.x + (stop.x - at.x) * i / steps, y: at.y + (stop.y - at.y) * i / steps });
      await oneFrame(page);
    }
    at = stop;
    if (stop.empty && await page.evaluate(() => new Promise((resolve) =>
      requestAnimationFrame(() => resolve(window.tessera.targetCell())))) !== stop.i) missed.push(stop.i);
  }
  await pointer.up(page, cdp);
  return missed;
}

// A window maximised on its monitor, a small tablet and two phones turned: [ratio, size at load, size after,
// pointer]. The phones are the only cases drawn at a phone's full density.
const kResizes = [
  [1, { width: 960, height: 540 }, { width: 1280, height: 720 }, 'mouse'],
  [2, { width: 360, height: 640 }, { width: 640, height: 360 }, 'mouse'],
  [2.625, { width: 412, height: 915 }, { width: 915, height: 412 }, 'touch'],
  [3, { width: 844, height: 390 }, { width: 390, height: 844 }, 'touch'],
];

for (const [ratio, before, after, pointerName] of kResizes) {
  const name = `${before.width}x${before.height} to ${after.width}x${after.height} at ratio ${ratio}`;
  test(`resized from ${name}, the game is sharp, laid out as a fresh load, and every cell is its own target`,
    async () => {
      const browser = await chromium.launch({ executablePath: findChromium(), headless: true, args: launchArgs() });
      try {
        // The screen is as large as the larger window: a window grown to it is maximised.
        const screen = { width: Math.max(before.width, after.width), height: Math.max(before.height, after.height) };
        const device = await browser.newContext({
          viewport: before, screen, deviceScaleFactor: ratio, isMobile: pointerName === 'touch',
          hasTouch: pointerName === 'touch',
        });
        const fresh = await device.newPage();
        await fresh.setViewportSize(after);
        await fresh.goto(url);
        await waitForLevelStart(fresh);
        const expected = await layoutOf(fresh);
        await fresh.close();

        const page = await device.newPage();
        const errors = [];
        page.on('pageerror', (error) => errors.push(String(error)));
        await page.goto(url);
        await waitForLevelStart(page);
        await page.setViewportSize(after);
        const resized = await layoutOf(page);
        assert.deepEqual(resized.buffer, resized.cssTimesRatio, 'the drawing buffer is the CSS size × the ratio');
        assert.deepEqual(resized, expected, 'the layout is a fresh load\'s');
        await page.screenshot({ path: path.join(outDir, `web-resized-${ratio}.png`), scale: 'css' });

        const cdp = await device.newCDPSession(page);
        assert.deepEqual(await carryOverEveryCell(page, cdp, pointers[pointerName]), [],
          'cells not lit as the target under the pointer');
        assert.deepEqual(errors, []);
      } finally {
        await browser.close();
      }
    });
}
