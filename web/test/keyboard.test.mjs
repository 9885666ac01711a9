// Plays the first level of the web build in headless Chromium with the keyboard alone: a number key lifts a
// tray stack, the arrow keys carry it to the guide's cell (lit as the drop target, as under a drag), Enter puts
// it down; on the reward panel Tab puts the focus on the first button and Enter claims the reward.
//   node --test keyboard.test.mjs   with TESSERA_URL (the served game), TESSERA_OUT (screenshots) and optionally
//                                   TESSERA_CHROMIUM (the browser; default: chromium on PATH)
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { chromium } from 'playwright-core';
import {
  url, outDir, kStepTimeout, findChromium, launchArgs, waitForLevelStart, nextFrame,
} from './game-page.mjs';

// A key, then the frames the game takes to carry it out (the keys move a stack a step a frame).
async function press(page, key) {
  await page.keyboard.press(key);
  await nextFrame(page);
  await nextFrame(page);
}

// Page directions of the arrow keys: y grows downwards on the page.
const arrows = [['ArrowLeft', -1, 0], ['ArrowRight', 1, 0], ['ArrowUp', 0, -1], ['ArrowDown', 0, 1]];

// Arrow keys, each the one pointing most nearly at the cell on screen, until the lifted stack is over it. From
// the tray the first key points at the board.
async function arrowTo(page, cell, trayPoint) {
  for (let i = 0; i < 16; ++i) {
    const { at, to, from } = await page.evaluate(([c, tray]) => {
      const at = window.tessera.keyCell();
      return { at, to: window.tessera.screenOf(c), from: at >= 0 ? window.tessera.screenOf(at) : tray };
    }, [cell, trayPoint]);
    if (at === cell) return true;
    const [key] = arrows.reduce((best, arrow) => {
      const along = (a) => a[1] * (to.x - from.x) + a[2] * (to.y - from.y);
      return along(arrow) > along(best) ? arrow : best;
    });
    await press(page, key);
  }
  return false;
}

// The first tray place with a stack in it: 1, 2 or 3.
async function liftAStack(page) {
  for (const key of ['1', '2', '3']) {
    const before = await page.evaluate(() => Array.from({ length: window.tessera.trayCount() },
      (_, i) => window.tessera.trayStack(i)));
    await press(page, key);
    // A lifted stack rises off its tray place.
    const after = await page.evaluate(() => Array.from({ length: window.tessera.trayCount() },
      (_, i) => window.tessera.trayStack(i)));
    const lifted = before.findIndex((p, i) => after[i] && Math.hypot(p.x - after[i].x, p.y - after[i].y) > 2);
    if (lifted >= 0) return before[lifted];
  }
  return null;
}

test('the keyboard alone wins the first level', async () => {
  const userDataDir = fs.mkdtempSync(path.join(os.tmpdir(), 'tessera-chromium-keys-'));
  const context = await chromium.launchPersistentContext(userDataDir, {
    executablePath: findChromium(), headless: true, args: launchArgs(), viewport: { width: 540, height: 960 },
  });
  try {
    const page = await context.newPage();
    const errors = [];
    page.on('console', (message) => { if (message.type() === 'error') errors.push(message.text()); });
    page.on('pageerror', (error) => errors.push(String(error)));
    await page.goto(url);
    await waitForLevelStart(page);
    assert.equal(await page.evaluate(() => window.tessera.level()), 1);

    let lastCell = 0;
    for (let drop = 0; drop < 40; ++drop) {
      await page.waitForFunction(() => window.tessera.trayReady() || window.tessera.paused(), null,
        { timeout: kStepTimeout });
      if (await page.evaluate(() => window.tessera.paused())) break;
      // The guide's cell; once the guide has no cell to show, the empty cell nearest the last drop.
      const cell = await page.evaluate((last) => {
        const t = window.tessera;
        if (t.guideCell() >= 0) return t.guideCell();
        const near = t.screenOf(last);
        const empty = Array.from({ length: t.cellCount() }, (_, i) => i).filter((i) => !t.cellOccupied(i));
        const distance = (i) => Math.hypot(t.screenOf(i).x - near.x, t.screenOf(i).y - near.y);
        return empty.reduce((best, i) => (distance(i) < distance(best) ? i : best), empty[0]);
      }, lastCell);
      lastCell = cell;
      const trayPoint = await liftAStack(page);
      // The last burst may still end the level while the keys reach for the next stack.
      if (!trayPoint && await page.evaluate(() => window.tessera.paused())) break;
      assert.ok(trayPoint, `drop ${drop}: a number key lifts a stack`);
      assert.ok(await arrowTo(page, cell, trayPoint), `drop ${drop}: the arrows reach the guide's cell`);
      assert.equal(await page.evaluate(() => window.tessera.targetCell()), cell, 'lit as the drop target');
      if (drop === 0) await page.screenshot({ path: path.join(outDir, 'web-keyboard-target.png') });
      await press(page, 'Enter');
      await page.waitForFunction((c) => window.tessera.cellOccupied(c), cell, { timeout: kStepTimeout });
    }
    // The reward panel: the first Tab reaches its first button, Claim.
    await page.waitForFunction(() => window.tessera.paused(), null, { timeout: kStepTimeout });
    for (let i = 0; i < 30; ++i) await nextFrame(page); // the card scales in
    await press(page, 'Tab');
    await page.screenshot({ path: path.join(outDir, 'web-keyboard-focus.png') });
    await press(page, 'Enter');
    await page.waitForFunction(() => window.tessera.level() === 2, null, { timeout: kStepTimeout });
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
    fs.rmSync(userDataDir, { recursive: true, force: true });
  }
});
