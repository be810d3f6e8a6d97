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

// Opens the site at `siteUrl` (its folder, http: or file:) in a page of its
// own and waits until body[data-state] is `waitFor` ("ready": the module
// is loaded). `problems` collects console errors, uncaught errors and
// requests to anywhere but the site. `viewport` and `deviceScaleFactor`
// set the window, `touch` makes it a phone's with a touch screen and
// `colorScheme` is the system's ("dark" or "light"); `routes` maps a file
// of the site to a handler that answers in its place.
export async function openSite(
  browser,
  siteUrl,
  {
    viewport = { width: 1200, height: 800 },
    deviceScaleFactor = 1,
    touch = false,
    colorScheme = 'dark',
    waitFor = 'ready',
    routes = {},
  } = {},
) {
  const context = await browser.newContext({
    acceptDownloads: true,
    viewport,
    deviceScaleFactor,
    hasTouch: touch,
    isMobile: touch,
    colorScheme,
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
    const file = url.startsWith(siteUrl) ? url.slice(siteUrl.length) : null;
    if (file !== null && routes[file]) return routes[file](route);
    if (file !== null || url.startsWith('blob:') || url.startsWith('data:'))
      return route.continue();
    problems.push(`request off the site: ${url}`);
    return route.abort();
  });
  await page.goto(siteUrl.startsWith('file:') ? `${siteUrl}index.html` : siteUrl);
  await page.waitForSelector(`body[data-state="${waitFor}"]`);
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

// Sets the debris checkbox, gives `files` (paths; a folder's path to the
// folder picker) to `input` and waits until that conversion is done or
// failed; returns the final state.
export async function convertFiles(page, files, { dropDebris = false, input = '#files' } = {}) {
  await page.setChecked('#drop-debris', dropDebris);
  const before = await conversionCount(page);
  await page.setInputFiles(input, files);
  return finishedState(page, before);
}

// Runs `act` (which starts a conversion, as turning the debris checkbox
// does) and waits until it is done or failed; returns the final state.
export async function afterConversion(page, act) {
  const before = await conversionCount(page);
  await act();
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

// What clicking `selector` (#download, the .glb of the model shown, by
// default) saves, as the user would get it: its suggested name and bytes.
export async function downloadGlb(page, selector = '#download') {
  const [download] = await Promise.all([page.waitForEvent('download'), page.click(selector)]);
  const file = await download.path();
  return { name: download.suggestedFilename(), bytes: await readFile(file) };
}

export function siteBuilt() {
  return (
    existsSync(path.join(siteDir, 'index.html')) && existsSync(path.join(siteDir, 'shpweb.wasm'))
  );
}

// The object list as the page shows it: each object {name, origin,
// debris, vertices, triangles, meshes}, each of its meshes {name (the
// row's title), material (what the row says), vertices, triangles}; counts
// read back as numbers, the origin as 32-bit floats.
export function objectList(page) {
  return page.$$eval('#meshes tbody', (groups) =>
    groups.map((group) => {
      const count = (row, name) => Number(row.querySelector(name).textContent.replaceAll(',', ''));
      const head = group.querySelector('tr.object');
      const name = head.querySelector('.object-name');
      return {
        name: name.classList.contains('unnamed') ? '' : name.textContent,
        origin: head.dataset.origin.split(' ').map((value) => Math.fround(Number(value))),
        debris: Boolean(head.querySelector('.tag')),
        vertices: count(head, '.vertices'),
        triangles: count(head, '.triangles'),
        meshes: [...group.querySelectorAll('tr.slot')].map((row) => ({
          name: row.title,
          material: row.querySelector('.mesh-name').textContent,
          vertices: count(row, '.vertices'),
          triangles: count(row, '.triangles'),
        })),
      };
    }),
  );
}

// The row group of the object named `name` in the list.
export function objectRows(page, name) {
  return page.locator('#meshes tbody').filter({
    has: page.locator('tr.object .object-name').getByText(name, { exact: true }),
  });
}

export function messageLines(page) {
  return page.$$eval('#messages li', (items) => items.map((item) => item.textContent));
}

// Each item of #messages as {style, text}.
export function styledMessages(page) {
  return page.$$eval('#messages li', (items) =>
    items.map((item) => ({ style: item.dataset.style, text: item.textContent })),
  );
}

// Drops `paths` (files or folders) on the view as a file manager would,
// through the browser's own drag and drop, so that folders arrive as
// folders; waits until that conversion is done or failed.
export async function dropPaths(page, paths) {
  const box = await page.locator('#view').boundingBox();
  const at = { x: box.x + box.width / 2, y: box.y + box.height / 2 };
  const cdp = await page.context().newCDPSession(page);
  const data = { items: [], files: paths, dragOperationsMask: 1 };
  const before = await conversionCount(page);
  for (const type of ['dragEnter', 'dragOver', 'drop'])
    await cdp.send('Input.dispatchDragEvent', { type, ...at, data });
  await cdp.detach();
  return finishedState(page, before);
}

// The view's picture as the page shows it, PNG bytes: the whole pixels
// inside the canvas, none of the focus ring around it.
export async function picture(page) {
  const box = await page.locator('#view canvas').boundingBox();
  const x = Math.ceil(box.x);
  const y = Math.ceil(box.y);
  const clip = {
    x,
    y,
    width: Math.floor(box.x + box.width) - x,
    height: Math.floor(box.y + box.height) - y,
  };
  return page.screenshot({ clip });
}

// What the view's picture `png` shows, read in the page: the share of its
// pixels that are not the background, and how those spread over twelve
// hues (saturated pixels only).
export function pictureStats(page, png) {
  return page.evaluate(async (base64) => {
    const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
    const bitmap = await createImageBitmap(new Blob([bytes], { type: 'image/png' }));
    const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
    const context = canvas.getContext('2d');
    context.drawImage(bitmap, 0, 0);
    const { data } = context.getImageData(0, 0, bitmap.width, bitmap.height);
    const background = [0x2b, 0x2f, 0x36];
    const hues = new Array(12).fill(0);
    let model = 0;
    for (let i = 0; i < data.length; i += 4) {
      const [r, g, b] = [data[i], data[i + 1], data[i + 2]];
      if (Math.max(...[r, g, b].map((v, c) => Math.abs(v - background[c]))) <= 24) continue;
      ++model;
      const max = Math.max(r, g, b);
      const min = Math.min(r, g, b);
      if (max === 0 || (max - min) / max < 0.2) continue;
      let hue;
      if (max === r) hue = ((g - b) / (max - min) + 6) % 6;
      else if (max === g) hue = (b - r) / (max - min) + 2;
      else hue = (r - g) / (max - min) + 4;
      ++hues[Math.floor(hue * 2) % 12];
    }
    return { modelShare: model / (data.length / 4), hues: hues.map((count) => count / model) };
  }, png.toString('base64'));
}

// A gesture on the touch screen, through the browser's own input, so that
// it scrolls or zooms as a finger would: each finger from its start [x, y]
// by its step [dx, dy] `steps` times, then lifted.
export async function touchGesture(page, starts, stepsBy, steps = 10) {
  const cdp = await page.context().newCDPSession(page);
  const points = (i) =>
    starts.map(([x, y], id) => ({ x: x + stepsBy[id][0] * i, y: y + stepsBy[id][1] * i, id }));
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: points(0) });
  for (let i = 1; i <= steps; ++i)
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: points(i) });
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await cdp.detach();
}
