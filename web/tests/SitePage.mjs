// Drives the viewer page in Debian's Chromium: the browser with software
// WebGL and no network, the page with its console errors and any request
// that leaves the site recorded, and a conversion as a user makes one.
import { execFileSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import { readFile } from 'node:fs/promises';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

export const repoRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
export const siteDir = process.env.SHP_WEB_SITE || path.join(repoRoot, 'build-web/site');

function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
    } catch {
      // not this name
    }
  }
  throw new Error('Chromium not found on PATH (Debian package chromium)');
}

export function launchChromium() {
  return chromium.launch({
    executablePath: findChromium(),
    headless: true,
    args: [
      // WebGL without a GPU.
      '--use-angle=swiftshader',
      '--enable-unsafe-swiftshader',
      // Nothing of the browser's own goes out either.
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-default-apps',
      '--disable-domain-reliability',
      '--disable-sync',
      '--no-first-run',
      '--no-default-browser-check',
      '--metrics-recording-only',
    ],
  });
}

// Opens the site at `siteUrl` in a page of its own and waits until the
// module is loaded. `problems` collects console errors, uncaught errors and
// requests to anywhere but the site.
export async function openSite(browser, siteUrl) {
  const context = await browser.newContext({
    acceptDownloads: true,
    viewport: { width: 1200, height: 800 },
  });
  const page = await context.newPage();
  const problems = [];
  page.on('console', (message) => {
    if (message.type() === 'error') problems.push(`console error: ${message.text()}`);
  });
  page.on('pageerror', (error) => problems.push(`page error: ${error.message}`));
  page.on('crash', () => problems.push('the page crashed'));
  await context.route('**/*', (route) => {
    const url = route.request().url();
    if (url.startsWith(siteUrl) || url.startsWith('blob:') || url.startsWith('data:'))
      return route.continue();
    problems.push(`request off the site: ${url}`);
    return route.abort();
  });
  await page.goto(siteUrl);
  await page.waitForSelector('body[data-state="ready"]');
  return { page, context, problems };
}

// How many conversions the page has finished so far.
async function conversionCount(page) {
  return Number(await page.getAttribute('body', 'data-conversion')) || 0;
}

// Waits until the conversion after the `before`th is done or failed;
// returns the final state.
async function finishedState(page, before) {
  await page.waitForFunction(
    (earlier) =>
      Number(document.body.dataset.conversion) > earlier &&
      ['done', 'failed'].includes(document.body.dataset.state),
    before,
  );
  return page.getAttribute('body', 'data-state');
}

// Sets the debris checkbox, gives `files` (paths) to the file input and
// waits until that conversion is done or failed; returns the final state.
export async function convertFiles(page, files, { dropDebris = false } = {}) {
  await page.setChecked('#drop-debris', dropDebris);
  const before = await conversionCount(page);
  await page.setInputFiles('#files', files);
  return finishedState(page, before);
}

// Drops `files` (paths) on the page as a file manager would.
export async function dropFiles(page, files) {
  const contents = await Promise.all(
    files.map(async (file) => ({ name: path.basename(file), data: [...(await readFile(file))] })),
  );
  const before = await conversionCount(page);
  const transfer = await page.evaluateHandle((items) => {
    const dataTransfer = new DataTransfer();
    for (const item of items)
      dataTransfer.items.add(new File([new Uint8Array(item.data)], item.name));
    return dataTransfer;
  }, contents);
  await page.dispatchEvent('#view', 'drop', { dataTransfer: transfer });
  return finishedState(page, before);
}

// The .glb the page offers, saved as the user would: its suggested name
// and bytes.
export async function downloadGlb(page) {
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#download')]);
  const file = await download.path();
  return { name: download.suggestedFilename(), bytes: await readFile(file) };
}

export function siteBuilt() {
  return (
    existsSync(path.join(siteDir, 'index.html')) && existsSync(path.join(siteDir, 'shpweb.wasm'))
  );
}
