// The WebAssembly module's size and speed, against their targets: the .wasm
// at most 200 KB gzipped, and converting large-packed.shp in Chromium at
// most twice as long as native shpconv converting it, counted on the first
// file of a freshly loaded page. A measurement, not a test: it prints the
// figures and says whether each target is met.
//
//   node bench/web-size-speed.mjs [runs] [fresh pages]
//
// Needs the web build (build-web/site), native shpconv (build/tools/shpconv),
// Debian's chromium and web/tests' npm packages (npm ci in web/tests);
// build/bench/shp_bench, when built, adds the native import alone.
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { gzipSync } from 'node:zlib';

import {
  convertFiles,
  launchChromium,
  openSite,
  repoRoot,
  siteDir,
} from '../web/tests/SitePage.mjs';
import { startStaticServer } from '../web/tests/StaticServer.mjs';

const runs = Number(process.argv[2]) || 15;
const fresh = Number(process.argv[3]) || 3;
const shpconv = process.env.SHPCONV || path.join(repoRoot, 'build/tools/shpconv');
const benchDir = process.env.SHP_BENCH_DIR || path.join(repoRoot, 'bench/inputs');
const input = path.join(benchDir, 'large-packed.shp');
const sizeTarget = 200 * 1024;
const speedTarget = 2;

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

function kb(bytes) {
  return `${(bytes / 1024).toFixed(1)} KB`;
}

function verdict(met) {
  return met ? 'within target' : 'OVER TARGET';
}

// Wall time of whole shpconv runs, start-up and writing the .glb included.
function nativeTimes() {
  const outDir = mkdtempSync(path.join(os.tmpdir(), 'shp-web-bench-'));
  const output = path.join(outDir, 'large-packed.glb');
  const times = [];
  try {
    for (let i = 0; i <= runs; ++i) {
      const started = process.hrtime.bigint();
      const run = spawnSync(shpconv, ['convert', input, '-o', output, '--force', '-q']);
      const milliseconds = Number(process.hrtime.bigint() - started) / 1e6;
      if (run.status !== 0) throw new Error(`shpconv failed: ${run.stderr}`);
      if (i > 0) times.push(milliseconds); // the first run warms the file cache
    }
  } finally {
    rmSync(outDir, { recursive: true, force: true });
  }
  return times;
}

// The worker's time for a conversion (the files into the module's memory,
// the import, the GLB and the result out), and the page's from picking the
// file to the model drawn: the first file of each of `fresh` freshly loaded
// pages, each in a browser of its own, so that nothing compiled before
// helps; then `runs` more files on the last page.
async function browserTimes() {
  const server = await startStaticServer(siteDir);
  const first = { conversion: [], page: [] };
  const later = { conversion: [], page: [] };
  const convert = async (site, into) => {
    const started = process.hrtime.bigint();
    const state = await convertFiles(site.page, [input]);
    const total = Number(process.hrtime.bigint() - started) / 1e6;
    if (state !== 'done') throw new Error(`the page reached "${state}"`);
    into.conversion.push(Number(await site.page.getAttribute('body', 'data-convert-ms')));
    into.page.push(total);
  };
  try {
    for (let i = 0; i < fresh; ++i) {
      const browser = await launchChromium();
      try {
        const site = await openSite(browser, server.url);
        await convert(site, first);
        if (i === fresh - 1) for (let run = 0; run < runs; ++run) await convert(site, later);
        if (site.problems.length) throw new Error(site.problems.join('\n'));
      } finally {
        await browser.close();
      }
    }
  } finally {
    await server.close();
  }
  return { first, later };
}

const wasm = readFileSync(path.join(siteDir, 'shpweb.wasm'));
const wasmGzip = gzipSync(wasm, { level: 9 }).length;
const glue = gzipSync(readFileSync(path.join(siteDir, 'shpweb.js')), { level: 9 }).length;
const app = gzipSync(readFileSync(path.join(siteDir, 'app.js')), { level: 9 }).length;
const sizeVerdict = verdict(wasmGzip <= sizeTarget);
console.log(
  `shpweb.wasm: ${kb(wasm.length)}, ${kb(wasmGzip)} gzipped ` +
    `(target <= ${kb(sizeTarget)}): ${sizeVerdict}`,
);
console.log(`shpweb.js ${kb(glue)} gzipped, app.js (page and three.js) ${kb(app)} gzipped`);

// The import alone, in process, from the native benchmarks when they are
// built: what the module's time would be without start-up, GLB and copies.
function nativeImportAlone() {
  const bench = path.join(repoRoot, 'build/bench/shp_bench');
  const run = spawnSync(bench, ['--benchmark_filter=^BM_ImportLarge$', '--benchmark_format=json'], {
    encoding: 'utf8',
  });
  if (run.status !== 0) return null;
  const result = JSON.parse(run.stdout).benchmarks[0];
  return result.time_unit === 'ms' ? result.real_time : null;
}

const native = median(nativeTimes());
const importAlone = nativeImportAlone();
const { first, later } = await browserTimes();
const firstFile = median(first.conversion);
const ratio = firstFile / native;
console.log(`large-packed.shp:`);
console.log(`  native shpconv convert, median of ${runs} runs: ${native.toFixed(1)} ms`);
console.log(
  `  Chromium, first file of a fresh page (worker), median of ${fresh} pages: ` +
    `${firstFile.toFixed(1)} ms = ${ratio.toFixed(2)} x native ` +
    `(target <= ${speedTarget} x): ${verdict(ratio <= speedTarget)}`,
);
console.log(`    each page: ${first.conversion.map((ms) => ms.toFixed(1)).join(', ')} ms`);
console.log(`  Chromium, first file picked to drawn: ${median(first.page).toFixed(1)} ms`);
console.log(
  `  Chromium, later files (worker), median of ${runs}: ${median(later.conversion).toFixed(1)} ms; ` +
    `picked to drawn ${median(later.page).toFixed(1)} ms`,
);
if (importAlone !== null) {
  console.log(
    `  native import alone, in process (shp_bench BM_ImportLarge): ${importAlone.toFixed(1)} ms`,
  );
}
