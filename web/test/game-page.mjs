// What the browser tests share: where the served game is, the Chromium they drive and its flags, and the waits on
// the game's page.
//   TESSERA_URL (the served game), TESSERA_OUT (screenshots) and optionally TESSERA_CHROMIUM (the browser; default:
//   chromium on PATH)
import { execFileSync } from 'node:child_process';
import os from 'node:os';

export const url = process.env.TESSERA_URL ?? 'http://127.0.0.1:8080/';
export const outDir = process.env.TESSERA_OUT ?? os.tmpdir();
// Software WebGL in a headless browser is slow; these bound waits, nothing is timed.
export const kStartTimeout = 90_000;
export const kStepTimeout = 30_000;

export function findChromium() {
  if (process.env.TESSERA_CHROMIUM) return process.env.TESSERA_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('which', [name], { encoding: 'utf8' }).trim();
    } catch {
      // not this name
    }
  }
  throw new Error('no chromium on PATH (install Debian\'s chromium, or set TESSERA_CHROMIUM)');
}

export function launchArgs() {
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync'];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  return args;
}

// The first level has started and its first tray stack may be picked up.
export async function waitForLevelStart(page) {
  await page.waitForFunction(() => window.tessera.ready() && window.tessera.trayReady(), null,
    { timeout: kStartTimeout });
}

export async function nextFrame(page) {
  await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
}
