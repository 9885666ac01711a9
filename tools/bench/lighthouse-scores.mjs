// Lighthouse's mobile audit of the served browser game, in headless Chromium: the accessibility, SEO,
// best-practices and performance scores (0 to 100) of each run. Prints one JSON object.
//   node lighthouse-scores.mjs URL RUNS      TESSERA_CHROMIUM names the browser (default: chromium)
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const [url, runsText] = process.argv.slice(2);
const runs = Number(runsText);
const here = path.dirname(fileURLToPath(import.meta.url));
const lighthouse = path.join(here, 'node_modules', '.bin', 'lighthouse');
const chromium = process.env.TESSERA_CHROMIUM ?? execFileSync('which', ['chromium'], { encoding: 'utf8' }).trim();
const flags = ['--headless=new', '--disable-gpu', ...(process.getuid?.() === 0 ? ['--no-sandbox'] : [])];
const categories = { accessibility: 'accessibility', seo: 'seo', bestPractices: 'best-practices',
  performance: 'performance' };

const scores = Object.fromEntries(Object.keys(categories).map((name) => [name, []]));
const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'tessera-lighthouse-'));
try {
  for (let run = 0; run < runs; ++run) {
    const report = path.join(folder, `run-${run}.json`);
    // Mobile is Lighthouse's default form factor.
    execFileSync(lighthouse, [url, `--chrome-flags=${flags.join(' ')}`, '--output=json', `--output-path=${report}`,
      '--quiet', `--only-categories=${Object.values(categories).join(',')}`],
      { env: { ...process.env, CHROME_PATH: chromium }, stdio: ['ignore', 'ignore', 'inherit'] });
    const result = JSON.parse(fs.readFileSync(report, 'utf8'));
    for (const [name, id] of Object.entries(categories)) scores[name].push(Math.round(result.categories[id].score * 100));
  }
} finally {
  fs.rmSync(folder, { recursive: true, force: true });
}
console.log(JSON.stringify(scores));
