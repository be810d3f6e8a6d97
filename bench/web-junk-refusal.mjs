// How soon the viewer page refuses a large file that is no SHP file, and
// how long its thread stalls meanwhile, against the target: a 50 MB file
// of zeros refused within 1.5 s of the pick. A measurement, not a test: it
// prints the figures and says whether the target is met.
//
//   node bench/web-junk-refusal.mjs [runs] [megabytes]
//
// Needs the web build (build-web/site), Debian's chromium and web/tests'
// npm packages (npm ci in web/tests).
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import { convertFiles, launchChromium, openSite, siteDir } from '../web/tests/SitePage.mjs';
import { startStaticServer } from '../web/tests/StaticServer.mjs';

const runs = Number(process.argv[2]) || 5;
const megabytes = Number(process.argv[3]) || 50;
const targetMs = 1500;

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

const workDir = mkdtempSync(path.join(os.tmpdir(), 'shp-junk-bench-'));
const junk = path.join(workDir, 'zeros.shp');
writeFileSync(junk, Buffer.alloc(megabytes * 1024 * 1024));
const server = await startStaticServer(siteDir);
const browser = await launchChromium();
const refusals = [];
const stalls = [];
try {
  const { page, problems } = await openSite(browser, server.url);
  // The page's longest task from here on: how long it could not answer.
  await page.evaluate(() => {
    window.longestTask = 0;
    new PerformanceObserver((list) => {
      for (const entry of list.getEntries())
        window.longestTask = Math.max(window.longestTask, entry.duration);
    }).observe({ type: 'longtask' });
  });
  for (let run = 0; run < runs; ++run) {
    await page.evaluate(() => {
      window.longestTask = 0;
    });
    const started = process.hrtime.bigint();
    const state = await convertFiles(page, [junk]);
    refusals.push(Number(process.hrtime.bigint() - started) / 1e6);
    if (state !== 'failed') throw new Error(`the page reached "${state}"`);
    stalls.push(await page.evaluate(() => window.longestTask));
  }
  if (problems.length) throw new Error(problems.join('\n'));
} finally {
  await browser.close();
  await server.close();
  rmSync(workDir, { recursive: true, force: true });
}
const refusal = median(refusals);
console.log(
  `${megabytes} MB of zeros, picked to refused, median of ${runs}: ${refusal.toFixed(1)} ms ` +
    `(target <= ${targetMs} ms): ${refusal <= targetMs ? 'within target' : 'OVER TARGET'}`,
);
console.log(`  each run: ${refusals.map((ms) => ms.toFixed(1)).join(', ')} ms`);
console.log(`  longest task of the page meanwhile: ${Math.max(...stalls).toFixed(1)} ms`);
