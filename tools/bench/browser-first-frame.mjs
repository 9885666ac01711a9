// The browser game's start in headless Chromium: milliseconds from the start of a navigation to the game's first
// drawn frame, and the same for a blank page that clears a WebGL 2 canvas in its first animation frame. Every run
// opens a fresh page as a first visit would. Prints one JSON object.
//   node browser-first-frame.mjs URL RUNS BLANK_PAGE     TESSERA_CHROMIUM names the browser (default: chromium)
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { chromium } from 'playwright-core';

const [url, runsText, blankPage] = process.argv.slice(2);
const runs = Number(runsText);
// Software WebGL in a headless browser is slow; this bounds the wait, it times nothing.
const kStartTimeout = 120_000;

function findChromium() {
  if (process.env.TESSERA_CHROMIUM) return process.env.TESSERA_CHROMIUM;
  return execFileSync('which', ['chromium'], { encoding: 'utf8' }).trim();
}

async function firstFrame(context, address, read) {
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  // Every run is a first visit: no cached files, and no service worker from an earlier run answering.
  await cdp.send('Network.setCacheDisabled', { cacheDisabled: true });
  await cdp.send('Network.setBypassServiceWorker', { bypass: true });
  await page.goto(address);
  const handle = await page.waitForFunction(read, null, { timeout: kStartTimeout, polling: 50 });
  const ms = await handle.jsonValue();
  await page.close();
  return ms;
}

const userDataDir = fs.mkdtempSync(path.join(os.tmpdir(), 'tessera-bench-chromium-'));
const args = ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync'];
if (process.getuid?.() === 0) args.push('--no-sandbox');
const context = await chromium.launchPersistentContext(userDataDir, {
  executablePath: findChromium(), headless: true, args, viewport: { width: 540, height: 960 },
});
// The blank page is served from the game's own address, so both navigations take the same path.
const blankAddress = new URL('blank-webgl2.html', url).href;
const blank = fs.readFileSync(blankPage, 'utf8');
await context.route(blankAddress, (route) => route.fulfill({ contentType: 'text/html', body: blank }));
const gameMs = [];
const blankMs = [];
try {
  for (let run = 0; run < runs; ++run) {
    blankMs.push(await firstFrame(context, blankAddress, () => window.firstFrameMs));
    // The game marks the page's timeline when it has drawn its first frame.
    gameMs.push(await firstFrame(context, url,
      () => performance.getEntriesByName('tessera-first-frame')[0]?.startTime ?? 0));
  }
} finally {
  await context.close();
  fs.rmSync(userDataDir, { recursive: true, force: true });
}
console.log(JSON.stringify({ gameFirstFrameMs: gameMs, blankFirstFrameMs: blankMs }));
