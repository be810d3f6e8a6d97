// The viewer page as its users meet it beyond converting: a phone's
// fingers, the keyboard's focus, a screen reader's checks (axe-core) in
// both themes, the empty view and a drag over it, the view's tools (frame
// what is shown, screenshot, fullscreen), debris-free saves named apart,
// junk refused before it is copied into the module, and a cancel.
import assert from 'node:assert/strict';
import { copyFileSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { before, describe, test } from 'node:test';

import { filesOfZip, nativeConversion } from './NativeShpconv.mjs';
import {
  bitmapNames,
  cottage,
  exampleBitmaps,
  examples,
  notShpText,
  outputDir,
  packedCottage,
  pageSession,
  parts,
} from './PageSession.mjs';
import {
  afterConversion,
  convertFiles,
  downloadGlb,
  objectRows,
  picture,
  pictureStats,
  styledMessages,
  touchGesture,
} from './SitePage.mjs';

const axeSource = readFileSync(
  createRequire(import.meta.url).resolve('axe-core/axe.min.js'),
  'utf8',
);
let workDir;

// The colour [r, g, b] of pixel (x, y) of the PNG `png`, read in the page.
function pixelsAt(page, png, points) {
  return page.evaluate(
    async ({ base64, points }) => {
      const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
      const bitmap = await createImageBitmap(new Blob([bytes], { type: 'image/png' }));
      const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
      const context = canvas.getContext('2d');
      context.drawImage(bitmap, 0, 0);
      return points.map(([x, y]) => [...context.getImageData(x, y, 1, 1).data.slice(0, 3)]);
    },
    { base64: png.toString('base64'), points },
  );
}

const near = (colour, target, tolerance = 40) =>
  colour.every((value, i) => Math.abs(value - target[i]) <= tolerance);

describe('the viewer page within reach', () => {
  const session = pageSession();
  const newPage = (options) => session.newPage(options);
  before(() => {
    workDir = session.workDir;
  });

  test('on a phone, one finger scrolls the page to the models and two turn and zoom', async () => {
    const { page, problems } = await newPage({
      viewport: { width: 390, height: 844 },
      deviceScaleFactor: 3,
      touch: true,
    });
    const models = [cottage, packedCottage, parts];
    const copies = ['a.shp', 'b.shp'].map((name) => {
      const copy = path.join(workDir, name);
      writeFileSync(copy, readFileSync(cottage));
      return copy;
    });
    assert.equal(await convertFiles(page, [...models, ...copies, ...exampleBitmaps]), 'done');
    assert.equal(await page.locator('#models li').count(), 5);
    const view = await page.locator('#view').boundingBox();
    const middle = [view.x + view.width / 2, view.y + view.height / 2];
    const framed = await picture(page);

    await touchGesture(page, [[middle[0], middle[1] + 150]], [[0, -40]]);
    await page.waitForFunction(() => window.scrollY > 0);
    // The first touch tells what fingers do.
    assert.match(await page.textContent('#touch-hint'), /Two fingers turn and zoom/);
    assert.equal(await page.isVisible('#touch-hint'), true);
    await page.waitForFunction(() => document.getElementById('touch-hint').hidden);
    // Scrolled far enough, the models list comes into sight.
    await touchGesture(page, [[middle[0], 600]], [[0, -40]]);
    await page.waitForFunction(
      () => document.querySelector('#model-list').getBoundingClientRect().top < innerHeight - 100,
    );
    await page.evaluate(() => window.scrollTo(0, 0));
    assert.ok((await picture(page)).equals(framed), 'a one-finger swipe moved the model');

    // Two fingers apart: the model comes closer, the page stays.
    await touchGesture(
      page,
      [
        [middle[0] - 50, middle[1]],
        [middle[0] + 50, middle[1]],
      ],
      [
        [-8, 0],
        [8, 0],
      ],
    );
    const zoomed = await picture(page);
    assert.ok(!zoomed.equals(framed), 'two fingers changed nothing');
    assert.equal(await page.evaluate(() => [window.scrollY, visualViewport.scale].join()), '0,1');
    const before = (await pictureStats(page, framed)).modelShare;
    const after = (await pictureStats(page, zoomed)).modelShare;
    assert.ok(after > before, `the model covers ${after} after, ${before} before`);

    // A tap on a switch's label turns the switch.
    const walls = objectRows(page, 'cottage_walls');
    await walls.locator('tr.slot .mesh-name').first().tap();
    assert.equal(await walls.locator('tr.slot input').first().isChecked(), false);
    assert.deepEqual(problems, []);
  });

  test("the view's keyboard focus shows at its edge", async () => {
    const { page, problems } = await newPage();
    assert.equal(await convertFiles(page, [cottage, ...exampleBitmaps]), 'done');
    const edges = async () => {
      const shot = await page.locator('#view').screenshot();
      const box = await page.locator('#view').boundingBox();
      const [w, h] = [Math.floor(box.width), Math.floor(box.height)];
      return pixelsAt(page, shot, [
        [1, h >> 1],
        [w - 2, h >> 1],
        [w >> 1, 1],
        [w >> 1, h - 2],
      ]);
    };
    const unfocused = await edges();
    const focusedId = () => page.evaluate(() => document.activeElement.id);
    for (let i = 0; i < 30 && (await focusedId()) !== 'view'; ++i) await page.keyboard.press('Tab');
    assert.equal(await focusedId(), 'view');
    const focused = await edges();
    focused.forEach((colour, i) => {
      assert.ok(near(colour, [0x8c, 0xc0, 0xff]), `edge ${i}: ${colour} focused`);
      assert.ok(!near(unfocused[i], [0x8c, 0xc0, 0xff]), `edge ${i}: ${unfocused[i]} unfocused`);
    });
    assert.deepEqual(problems, []);
  });

  test('Frame all and Home frame only what is shown', async () => {
    const { page, problems } = await newPage();
    assert.equal(await convertFiles(page, [cottage, ...exampleBitmaps]), 'done');
    for (const name of ['cottage_walls', 'cottage_roof', 'chimney'])
      await objectRows(page, name).locator('tr.object input').uncheck();
    const share = async () => (await pictureStats(page, await picture(page))).modelShare;
    const debrisAlone = await share();
    await page.click('#reset-view');
    const framed = await picture(page);
    const framedShare = await share();
    assert.ok(
      framedShare > 0.05 && framedShare > 5 * debrisAlone,
      `the debris covers ${framedShare} framed, ${debrisAlone} before`,
    );
    await page.focus('#view');
    await page.keyboard.press('ArrowLeft');
    await page.keyboard.press('Home');
    assert.ok((await picture(page)).equals(framed), 'Home frames as Frame all does');
    assert.deepEqual(problems, []);
  });

  test('the empty view says what to do, and a drag shows its outline on every edge', async () => {
    const { page, problems } = await newPage({ viewport: { width: 1280, height: 800 } });
    const hint = (await page.textContent('#view-empty')).replace(/\s+/g, ' ');
    assert.equal(
      hint,
      'Drop .shp files with their .bmp textures, or a folder, here, or open them with the ' +
        'buttons above.',
    );
    assert.equal(await page.isVisible('#view-empty'), true);
    await page.dispatchEvent('#view', 'dragover', {});
    const shot = await page.screenshot({ path: path.join(outputDir, 'dragging-1280x800.png') });
    const accent = [0x7f, 0xb2, 0xff];
    // Along each edge, one of the dashes.
    for (const [edge, points] of Object.entries({
      left: Array.from({ length: 40 }, (_, i) => [1, 300 + i]),
      right: Array.from({ length: 40 }, (_, i) => [1278, 300 + i]),
      top: Array.from({ length: 40 }, (_, i) => [300 + i, 1]),
      bottom: Array.from({ length: 40 }, (_, i) => [300 + i, 798]),
    })) {
      const colours = await pixelsAt(page, shot, points);
      assert.ok(colours.some((colour) => near(colour, accent, 24)), `no outline on the ${edge}`);
    }
    await page.dispatchEvent('#view', 'drop', {});
    assert.equal(await convertFiles(page, [cottage]), 'done');
    assert.equal(await page.isVisible('#view-empty'), false);
    assert.deepEqual(problems, []);
  });

  // Dark as the page is by default and light where the system asks, each
  // with several models, one of them failed, and the list of models shown.
  for (const colorScheme of ['dark', 'light']) {
    test(`axe-core finds no WCAG 2.2 AA violation, ${colorScheme}`, async () => {
      const { page, problems } = await newPage({ colorScheme });
      const bad = path.join(workDir, 'warped.shp');
      writeFileSync(bad, 'not a model, a text of some length');
      assert.equal(
        await convertFiles(page, [cottage, packedCottage, parts, bad, ...exampleBitmaps]),
        'done',
      );
      await page.locator('#models button').nth(1).click();
      assert.equal(
        await page.evaluate(() => getComputedStyle(document.documentElement).colorScheme),
        colorScheme,
      );
      await page.screenshot({ path: path.join(outputDir, `theme-${colorScheme}.png`) });
      await page.evaluate(axeSource);
      const violations = await page.evaluate(async () => {
        const result = await window.axe.run(document, {
          runOnly: {
            type: 'tag',
            values: ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa', 'wcag22a', 'wcag22aa'],
          },
        });
        return result.violations.map(
          (violation) =>
            `${violation.id}: ${violation.nodes.map((node) => node.target.join(' ')).join(', ')}`,
        );
      });
      assert.deepEqual(violations, []);
      assert.deepEqual(problems, []);
    });
  }

  test('Screenshot saves the view as drawn, named after the model', async () => {
    const { page, problems } = await newPage();
    assert.equal(await page.isDisabled('#screenshot'), true);
    for (const dropDebris of [false, true]) {
      assert.equal(await convertFiles(page, [cottage, ...exampleBitmaps], { dropDebris }), 'done');
      const shot = await downloadGlb(page, '#screenshot');
      assert.equal(shot.name, dropDebris ? 'cottage-no-debris.png' : 'cottage.png');
      assert.equal(shot.bytes.subarray(1, 4).toString(), 'PNG');
      const size = [shot.bytes.readUInt32BE(16), shot.bytes.readUInt32BE(20)];
      assert.deepEqual(size, await page.$eval('#view canvas', (c) => [c.width, c.height]));
      // What the view shows, to the pixel but for the canvas' fraction of
      // a pixel at its edges.
      const [saved, shown] = [
        await pictureStats(page, shot.bytes),
        await pictureStats(page, await picture(page)),
      ];
      const difference = Math.abs(saved.modelShare - shown.modelShare);
      assert.ok(difference < 0.01, JSON.stringify([saved, shown]));
    }
    assert.deepEqual(problems, []);
  });

  test('Fullscreen fills the screen with the view, and Escape leaves it', async () => {
    const { page, problems } = await newPage({ viewport: { width: 1280, height: 800 } });
    assert.equal(await convertFiles(page, [cottage, ...exampleBitmaps]), 'done');
    await page.click('#fullscreen');
    await page.waitForFunction(() => document.fullscreenElement?.id === 'view');
    const view = await page.locator('#view').boundingBox();
    assert.deepEqual([view.width, view.height], [1280, 800]);
    const stats = await pictureStats(page, await picture(page));
    assert.ok(stats.modelShare > 0.05, `the cottage covers ${stats.modelShare}`);
    await page.keyboard.press('Escape');
    await page.waitForFunction(() => document.fullscreenElement === null);
    assert.deepEqual(problems, []);
  });

  test('debris-free saves are named apart, in the zip too', async () => {
    const { page, problems } = await newPage();
    const folder = path.join(workDir, 'village');
    mkdirSync(folder, { recursive: true });
    for (const name of ['cottage.shp', 'cottage-packed.shp', ...bitmapNames])
      copyFileSync(path.join(examples, name), path.join(folder, name));
    assert.equal(await convertFiles(page, folder, { input: '#folder', dropDebris: true }), 'done');
    assert.equal((await downloadGlb(page)).name, 'cottage-packed-no-debris.glb');
    const zip = await downloadGlb(page, '#download-all');
    assert.equal(zip.name, 'village-no-debris.zip');
    const files = filesOfZip(zip.bytes);
    assert.deepEqual(
      [...files.keys()],
      ['village/cottage-packed-no-debris.glb', 'village/cottage-no-debris.glb'],
    );
    assert.ok(
      files
        .get('village/cottage-no-debris.glb')
        .equals(nativeConversion(path.join(folder, 'cottage.shp'), true, workDir).bytes),
    );
    // With the debris back, the names are the plain ones again.
    assert.equal(await afterConversion(page, () => page.setChecked('#drop-debris', false)), 'done');
    assert.equal((await downloadGlb(page)).name, 'cottage-packed.glb');
    assert.equal((await downloadGlb(page, '#download-all')).name, 'village.zip');
    assert.deepEqual(problems, []);
  });

  // 50 MB of zeros: neither form of SHP file, which the loader tells from
  // its last and first bytes; refused with the loader's own words without
  // the file ever being copied into the module.
  test('a large file of junk is refused without being copied into the module', async () => {
    const { page, problems } = await newPage();
    const junk = path.join(workDir, 'zeros.shp');
    writeFileSync(junk, Buffer.alloc(50 * 1024 * 1024));
    const memoryBefore = await page.evaluate(() => window.shpModuleMemory());
    assert.equal(await convertFiles(page, [junk]), 'failed');
    assert.deepEqual(
      (await styledMessages(page)).filter(({ style }) => style === 'error').map(({ text }) => text),
      [notShpText],
    );
    assert.match(await page.getByRole('status').textContent(), /^Could not convert zeros\.shp: /);
    const memoryAfter = await page.evaluate(() => window.shpModuleMemory());
    assert.ok(
      memoryAfter < memoryBefore + 8 * 1024 * 1024,
      `the module's memory grew from ${memoryBefore} to ${memoryAfter} bytes`,
    );
    // The same words as the module has for the whole file: here 1 MB of
    // random bytes, given whole to a second instance of the module.
    const noise = path.join(workDir, 'noise.shp');
    const bytes = Buffer.alloc(1024 * 1024);
    for (let i = 0; i < bytes.length; ++i) bytes[i] = (i * 2654435761) >>> 24;
    bytes[bytes.length - 1] = 1; // not the end marker
    writeFileSync(noise, bytes);
    assert.equal(await convertFiles(page, [noise]), 'failed');
    const [worker] = page.workers();
    const whole = await worker.evaluate(
      async ({ name, bytes }) => {
        const { loadShpModule, convertShp } = await import(
          new URL('ShpModule.js', self.location.href).href
        );
        const shp = { name, bytes: new Uint8Array(bytes) };
        const module = await loadShpModule();
        const { report } = convertShp(module, { shp, bitmaps: [], dropDebris: false });
        return [
          ...report.messages.map((message) => `${message.caption}: ${message.text}`),
          ...report.warnings.map((warning) => `warning: ${warning}`),
          ...(report.failure ? [report.failure] : []),
        ];
      },
      { name: 'noise.shp', bytes: [...bytes] },
    );
    assert.deepEqual((await styledMessages(page)).map(({ text }) => text), whole);
    // A model after them converts as ever.
    assert.equal(await convertFiles(page, [cottage, ...exampleBitmaps]), 'done');
    assert.deepEqual(problems, []);
  });

  // The worker kept busy for a while (as a slow conversion keeps it), the
  // page offers to cancel; cancelled, the model says so, and a new worker
  // converts the next files.
  test('a conversion past a second can be cancelled, and the next one converts', async () => {
    const { page, problems } = await newPage();
    assert.equal(await page.isVisible('#cancel'), false);
    const [worker] = page.workers();
    worker
      .evaluate(() => {
        const end = Date.now() + 5000;
        while (Date.now() < end);
      })
      .catch(() => {});
    await page.setInputFiles('#files', [cottage, packedCottage, ...exampleBitmaps]);
    await page.waitForSelector('#cancel', { state: 'visible' });
    await page.click('#cancel');
    await page.waitForSelector('body[data-state="failed"]');
    assert.equal(await page.isVisible('#cancel'), false);
    assert.match(await page.getByRole('status').textContent(), /^Cancelled: /);
    assert.deepEqual(
      (await styledMessages(page)).map(({ text }) => text),
      ['cottage-packed.shp: the conversion was cancelled'],
    );
    assert.deepEqual(
      await page.$$eval('#models li', (items) => items.map((item) => item.dataset.state)),
      ['failed', 'failed'],
    );
    assert.equal(await convertFiles(page, [cottage, ...exampleBitmaps]), 'done');
    assert.ok(
      (await downloadGlb(page)).bytes.equals(nativeConversion(cottage, false, workDir).bytes),
    );
    assert.deepEqual(problems, []);
  });
});
