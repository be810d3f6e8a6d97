// The viewer page as a modder uses it, in headless Chromium: on a phone and
// a desktop, opened from disk, with failures that say so, from the
// keyboard, with the view's tools, and with many models at once, each
// saved as native shpconv writes it.
import assert from 'node:assert/strict';
import { copyFileSync, mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { before, describe, test } from 'node:test';
import { pathToFileURL } from 'node:url';

import { spawnSync } from 'node:child_process';

import { filesOfZip, nativeConversion, nativeObjectList, shpconv } from './NativeShpconv.mjs';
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
  dropPaths,
  objectList,
  objectRows,
  picture,
  pictureStats,
  siteDir,
  styledMessages,
} from './SitePage.mjs';

let workDir;

function statusText(page) {
  return page.getByRole('status').textContent();
}

describe('the viewer page in use', () => {
  const session = pageSession();
  const newPage = (options) => session.newPage(options);
  before(() => {
    workDir = session.workDir;
  });

  // The view first and big enough on a phone, the list below it; beside
  // the list on a desktop; never more than twice the CSS pixels a side.
  // Nothing moves when the models come, nothing needs a sideways scroll,
  // and every switch, button and picker is a target of 24x24 px at least.
  const windows = [
    { width: 390, height: 844, scale: 3, touch: true, stacked: true, viewShare: 0.6 },
    { width: 320, height: 640, scale: 2, touch: true, stacked: true, viewShare: 0.6 },
    { width: 844, height: 390, scale: 3, touch: true, stacked: true, viewShare: 0.7 },
    { width: 1280, height: 800, scale: 1, touch: false, stacked: false, viewShare: 0.75 },
  ];
  for (const { width, height, scale, touch, stacked, viewShare } of windows) {
    const label = `at ${width}x${height} the view shows the models; nothing moves or overflows`;
    test(label, async () => {
      const { page, problems } = await newPage({
        viewport: { width, height },
        deviceScaleFactor: scale,
        touch,
      });
      const layout = () =>
        page.evaluate(() =>
          ['#view', '.status-bar', '.view-tools'].map((selector) => {
            const box = document.querySelector(selector).getBoundingClientRect();
            return { selector, x: box.x, y: box.y, width: box.width, height: box.height };
          }),
        );
      const empty = await layout();
      await page.screenshot({ path: path.join(outputDir, `empty-${width}x${height}.png`) });
      assert.equal(
        await convertFiles(page, [cottage, packedCottage, parts, ...exampleBitmaps]),
        'done',
      );
      await page.screenshot({ path: path.join(outputDir, `view-${width}x${height}.png`) });
      await page.screenshot({
        path: path.join(outputDir, `page-${width}x${height}.png`),
        fullPage: true,
      });
      assert.deepEqual(await layout(), empty, 'the page moved when the models came');
      const pageWidth = await page.evaluate(() => document.documentElement.scrollWidth);
      assert.ok(pageWidth <= width, `the page is ${pageWidth} px wide`);
      const view = await page.locator('#view').boundingBox();
      const table = await page.locator('#meshes').boundingBox();
      // Every column of the list in its side without scrolling.
      const side = await page
        .locator('aside')
        .evaluate((aside) => [aside.scrollWidth, aside.clientWidth]);
      assert.ok(side[0] <= side[1], `the lists need ${side[0]} px of ${side[1]}`);
      assert.ok(view.height >= viewShare * height, `view ${view.height} px high`);
      assert.ok(view.y >= 0 && view.y + view.height <= height, 'the view is in the first screen');
      if (stacked) {
        assert.ok(view.width === width, `view ${view.width} px wide`);
        assert.ok(table.y >= view.y + view.height, 'the mesh list is below the view');
      } else {
        assert.ok(table.x >= view.x + view.width, 'the mesh list is beside the view');
      }
      const small = await page.evaluate(() =>
        [...document.querySelectorAll('input[type=checkbox], button, .picker, #download')]
          .map((element) => element.closest('label') || element)
          .filter((target) => target.getClientRects().length)
          .map((target) => {
            const { width, height } = target.getBoundingClientRect();
            return { target: target.textContent.trim().slice(0, 30), width, height };
          })
          .filter(({ width, height }) => width < 24 || height < 24),
      );
      assert.deepEqual(small, [], 'targets under 24x24 px');
      // Drawn at the window's pixel ratio up to 2, to the pixel (three.js
      // rounds a fractional size down).
      const canvas = await page.$eval('#view canvas', (c) => [c.width, c.height]);
      const drawn = await page.locator('#view canvas').boundingBox();
      const ratio = Math.min(scale, 2);
      const expected = [drawn.width * ratio, drawn.height * ratio];
      assert.ok(
        canvas.every((size, i) => Math.abs(size - expected[i]) <= 1),
        `canvas ${canvas} for ${expected}`,
      );
      const stats = await pictureStats(page, await picture(page));
      assert.ok(stats.modelShare > 0.02, `the cottage covers ${stats.modelShare} of the view`);
      assert.deepEqual(problems, []);
    });
  }

  test('opened from disk, the page converts the cottage as shpconv does', async () => {
    const siteUrl = `${pathToFileURL(siteDir).href}/`;
    const { page, problems } = await newPage({ siteUrl });
    assert.equal(await convertFiles(page, [cottage, ...exampleBitmaps]), 'done');
    const saved = await downloadGlb(page);
    assert.ok(saved.bytes.equals(nativeConversion(cottage, false, workDir).bytes));
    assert.deepEqual(problems, []);
  });

  test('a failed file says so and names itself; the next file clears it', async () => {
    const { page, problems } = await newPage();
    assert.ok(
      await page.evaluate(
        async () => (await fetch(document.querySelector('link[rel=icon]').href)).ok,
      ),
    );
    const notes = path.join(workDir, 'notes.shp');
    writeFileSync(notes, 'Shopping: bread, milk.\n');
    assert.equal(await convertFiles(page, [notes]), 'failed');
    assert.deepEqual(
      (await styledMessages(page)).filter(({ style }) => style === 'error').map(({ text }) => text),
      [notShpText],
    );
    assert.match(await statusText(page), /^Could not convert notes\.shp: /);
    assert.match(await page.title(), /notes\.shp/);

    assert.equal(await convertFiles(page, [packedCottage, ...exampleBitmaps]), 'done');
    const lines = await styledMessages(page);
    assert.deepEqual(
      lines.map(({ style }) => style),
      ['info'],
      'only the notice before unpacking',
    );
    assert.match(lines[0].text, /^Compressed SHP file\?: /);
    assert.equal(await statusText(page), 'Converted cottage-packed.shp');
    assert.match(await page.textContent('#summary'), /^6 meshes, 125 vertices/);
    assert.equal(await page.title(), 'cottage-packed.shp – SHP viewer');
    assert.ok(Number(await page.getAttribute('body', 'data-convert-ms')) > 0);
    assert.equal(await page.getAttribute('body', 'data-warm-up'), 'converted');
    assert.deepEqual(problems, []);
  });

  const notFound = (route) => route.fulfill({ status: 404, body: 'not found' });
  const brokenModules = [
    {
      label: 'missing',
      file: 'shpweb.wasm',
      answer: notFound,
      reason: /shpweb\.wasm could not be loaded: HTTP 404/,
    },
    {
      label: 'damaged',
      file: 'shpweb.wasm',
      answer: (route) =>
        route.fulfill({ status: 200, contentType: 'application/wasm', body: 'not a module' }),
      reason: /shpweb\.wasm is damaged/,
    },
    {
      label: 'missing glue',
      file: 'shpweb.js',
      answer: notFound,
      reason: /shpweb\.js could not be loaded/,
    },
    {
      label: 'missing worker',
      file: 'worker.js',
      answer: notFound,
      reason: /worker\.js could not be started/,
    },
  ];
  for (const { label, file, answer, reason } of brokenModules) {
    test(`a ${label} module is named in the view, and files fail with that reason`, async () => {
      const { page, problems } = await newPage({
        waitFor: 'unavailable',
        routes: { [file]: answer },
      });
      assert.match(await page.textContent('#view-note'), reason);
      assert.doesNotMatch(await page.textContent('#view-note'), /ASSERTIONS|Aborted/);
      assert.equal(await convertFiles(page, [cottage]), 'failed');
      assert.match(await statusText(page), /^Could not convert cottage\.shp: /);
      assert.match(await statusText(page), reason);
      const errors = (await styledMessages(page)).filter(({ style }) => style === 'error');
      assert.equal(errors.length, 1);
      assert.match(errors[0].text, reason);
      // The browser logs the failed request itself.
      const others = problems.filter((problem) => !/Failed to load resource/.test(problem));
      assert.deepEqual(others, []);
      problems.length = 0;
    });
  }

  // Each object's checkbox, then its meshes' (named by material and object),
  // in the list's order. In the parts, a second "chimney", an object named
  // like a host mesh and one without a name.
  const checkboxNames = [
    {
      label: 'the cottage',
      files: [cottage, ...exampleBitmaps],
      dropDebris: false,
      names: [
        ['cottage_walls', 'stone in cottage_walls', 'planks in cottage_walls'],
        ['cottage_roof', 'roof_tiles in cottage_roof', 'planks in cottage_roof'],
        ['chimney', 'stone in chimney'],
        ['chimney_dest', 'stone in chimney_dest'],
      ],
    },
    {
      label: 'the parts',
      files: [parts],
      dropDebris: false,
      names: [
        ['tür_links', 'wood in tür_links', 'metal in tür_links'],
        ['wheel_DEST', 'rubber in wheel_DEST'],
        ['door r', 'wood in door r'],
        ['chimney', 'stone in chimney'],
        ['chimney (2)', 'stone in chimney (2)'],
        ['Object 1', 'wood in Object 1'],
        ['object 6 (no name)', 'metal in object 6 (no name)'],
      ],
    },
    {
      label: 'the parts without debris',
      files: [parts],
      dropDebris: true,
      names: [
        ['tür_links', 'wood in tür_links', 'metal in tür_links'],
        ['door r', 'wood in door r'],
        ['chimney', 'stone in chimney'],
        ['chimney (2)', 'stone in chimney (2)'],
        ['Object 1', 'wood in Object 1'],
        ['object 6 (no name)', 'metal in object 6 (no name)'],
      ],
    },
  ];
  for (const { label, files, dropDebris, names } of checkboxNames) {
    test(`in ${label}, each checkbox is named after its own row, and no two alike`, async () => {
      const { page, problems } = await newPage();
      assert.equal(await convertFiles(page, files, { dropDebris }), 'done');
      const expected = names.flat().map((name) => `Show ${name}`);
      const boxes = page.locator('#meshes input[type=checkbox]');
      assert.deepEqual(
        await boxes.evaluateAll((all) => all.map((box) => box.getAttribute('aria-label'))),
        expected,
      );
      for (const name of expected) {
        assert.equal(await page.getByRole('checkbox', { name, exact: true }).count(), 1, name);
      }
      // Each group is one object's row and its meshes'.
      assert.deepEqual(
        await page.$$eval('#meshes tbody', (groups) => groups.map((group) => group.rows.length)),
        names.map((group) => group.length),
      );
      assert.deepEqual(problems, []);
    });
  }

  test('the objects show their names and origins', async () => {
    const { page, problems } = await newPage();
    assert.equal(await convertFiles(page, [parts]), 'done');
    const door = objectRows(page, 'tür_links').locator('tr.object');
    assert.equal(await door.locator('.origin').textContent(), 'at 2.5, -1, 4');
    assert.equal(await door.locator('.slots').textContent(), '2 slots');
    // The slots by material, the host's names as their titles.
    assert.deepEqual(
      await objectRows(page, 'tür_links')
        .locator('tr.slot')
        .evaluateAll((rows) =>
          rows.map((row) => [row.querySelector('.mesh-name').textContent, row.title]),
        ),
      [
        ['wood', 'Object 0'],
        ['metal', 'Object 1'],
      ],
    );
    assert.equal(await door.locator('.tag').count(), 0);
    const wheel = objectRows(page, 'wheel_DEST').locator('tr.object');
    assert.equal(await wheel.locator('.tag').textContent(), 'debris');
    assert.equal(await wheel.locator('.origin').textContent(), 'at 0, 0.5, -3');
    assert.deepEqual(problems, []);
  });

  test('the view is named, and the keyboard turns it', async () => {
    const { page, problems } = await newPage();
    assert.equal(await convertFiles(page, [cottage, ...exampleBitmaps]), 'done');
    assert.equal(
      await page.getByRole('application', { name: /^3D view of cottage\.shp/ }).count(),
      1,
    );
    // Tab reaches the view.
    let focused = null;
    for (let i = 0; i < 20 && focused !== 'view'; ++i) {
      await page.keyboard.press('Tab');
      focused = await page.evaluate(() => document.activeElement.id);
    }
    assert.equal(focused, 'view');
    const framed = await picture(page);
    for (const key of ['ArrowLeft', 'ArrowRight', 'ArrowUp', 'ArrowDown', '+', '-']) {
      await page.keyboard.press('Home');
      assert.ok((await picture(page)).equals(framed), `Home after ${key}`);
      await page.keyboard.press(key);
      assert.ok(!(await picture(page)).equals(framed), `${key} changed nothing`);
    }
    assert.deepEqual(problems, []);
  });

  test('grid, wireframe and frame all change the picture and undo it', async () => {
    const { page, problems } = await newPage();
    assert.equal(await convertFiles(page, [cottage, ...exampleBitmaps]), 'done');
    const framed = await picture(page);
    for (const tool of ['#grid', '#wireframe']) {
      await page.check(tool);
      assert.ok(!(await picture(page)).equals(framed), `${tool} changed nothing`);
      await page.uncheck(tool);
      assert.ok((await picture(page)).equals(framed), `${tool} off`);
    }
    await page.focus('#view');
    await page.keyboard.press('ArrowLeft');
    await page.keyboard.press('-');
    await page.click('#reset-view');
    assert.ok((await picture(page)).equals(framed), 'frame all');
    assert.deepEqual(problems, []);
  });

  test('untextured materials are told apart by colour', async () => {
    const { page, problems } = await newPage();
    assert.equal(await convertFiles(page, [cottage]), 'done');
    const stats = await pictureStats(page, await picture(page));
    const hues = stats.hues.filter((share) => share > 0.03).length;
    assert.ok(hues >= 3, `hues: ${stats.hues.map((share) => share.toFixed(3)).join(' ')}`);
    assert.deepEqual(problems, []);
  });

  // The debris object comes before the door: left out, the meshes after it
  // are counted anew ("Object 3" becomes "Object 2"), and what was hidden
  // must still follow the objects.
  test('leaving out debris and back keeps the camera and the hidden objects and meshes', async () => {
    const { page, problems } = await newPage();
    assert.equal(await convertFiles(page, [parts]), 'done');
    const hatch = objectRows(page, 'door r').locator('input[type=checkbox]');
    const door = objectRows(page, 'tür_links').locator('input[type=checkbox]');
    await hatch.nth(0).uncheck();
    await door.nth(2).uncheck();
    await page.focus('#view');
    await page.keyboard.press('ArrowLeft');
    await page.keyboard.press('+');
    const before = await picture(page);
    const checked = async () => [
      await hatch.evaluateAll((all) => all.map((box) => box.checked)),
      await door.evaluateAll((all) => all.map((box) => box.checked)),
    ];
    const expected = [
      [false, true],
      [true, true, false],
    ];
    for (const dropDebris of [true, false]) {
      const state = await afterConversion(page, () => page.setChecked('#drop-debris', dropDebris));
      assert.equal(state, 'done');
      assert.deepEqual(await checked(), expected, `debris left out: ${dropDebris}`);
      assert.equal(await objectRows(page, 'wheel_DEST').count(), dropDebris ? 0 : 1);
    }
    assert.ok((await picture(page)).equals(before), 'the picture moved');
    assert.deepEqual(problems, []);
  });

  // Three models in a folder, one of them in a sub-folder whose bitmaps
  // differ from the texture names in letter case; the page finds each
  // model's bitmaps as shpconv finds them beside it.
  function modelFolder() {
    const root = path.join(workDir, 'mods');
    const sub = path.join(root, 'sub');
    mkdirSync(sub, { recursive: true });
    copyFileSync(cottage, path.join(root, 'cottage.shp'));
    copyFileSync(packedCottage, path.join(root, 'cottage-packed.shp'));
    copyFileSync(cottage, path.join(sub, 'house.shp'));
    // The sub-folder lacks one bitmap: the model there must not take it
    // from the folder above.
    for (const name of bitmapNames) {
      copyFileSync(path.join(examples, name), path.join(root, name));
      if (name !== 'roof_tiles.bmp')
        copyFileSync(path.join(examples, name), path.join(sub, name.toUpperCase()));
    }
    // The same model with every bitmap beside it, as loose files give it.
    const loose = path.join(workDir, 'loose');
    mkdirSync(loose, { recursive: true });
    copyFileSync(cottage, path.join(loose, 'house.shp'));
    for (const name of bitmapNames) copyFileSync(path.join(examples, name), path.join(loose, name));
    writeFileSync(path.join(root, 'readme.txt'), 'three models\n');
    return {
      root,
      models: [
        { entry: 'mods/cottage-packed.shp', shp: path.join(root, 'cottage-packed.shp') },
        { entry: 'mods/cottage.shp', shp: path.join(root, 'cottage.shp') },
        { entry: 'mods/sub/house.shp', shp: path.join(sub, 'house.shp') },
      ],
      looseHouse: path.join(loose, 'house.shp'),
    };
  }

  const folderZip = {
    name: 'mods.zip',
    files: ['mods/cottage-packed.glb', 'mods/cottage.glb', 'mods/sub/house.glb'],
  };
  const givings = [
    {
      label: 'a folder picked',
      give: (page, folder) => convertFiles(page, folder.root, { input: '#folder' }),
      entries: (folder) => folder.models.map((m) => m.entry),
      zip: folderZip,
      notesFile: true,
    },
    {
      label: 'a folder dropped',
      give: (page, folder) => dropPaths(page, [folder.root]),
      entries: (folder) => folder.models.map((m) => m.entry),
      zip: folderZip,
      notesFile: true,
    },
    {
      // Loose files have no folders: every model takes the bitmaps given.
      label: 'loose files picked',
      give: (page, folder) =>
        convertFiles(page, [
          ...folder.models.map((m) => m.shp),
          ...bitmapNames.map((name) => path.join(folder.root, name)),
        ]),
      entries: () => ['cottage-packed.shp', 'cottage.shp', 'house.shp'],
      natives: (folder) => [...folder.models.slice(0, 2).map((m) => m.shp), folder.looseHouse],
      zip: { name: 'models.zip', files: ['cottage-packed.glb', 'cottage.glb', 'house.glb'] },
      notesFile: false,
    },
  ];
  for (const giving of givings) {
    test(`several models from ${giving.label}: one entry each, each shown, all in one zip`, async () => {
      const { page, problems } = await newPage();
      const folder = modelFolder();
      const { models } = folder;
      assert.equal(await giving.give(page, folder), 'done');
      const entries = page.locator('#models li');
      assert.equal(await entries.count(), models.length);
      const nativeShps = giving.natives ? giving.natives(folder) : models.map((m) => m.shp);
      const native = nativeShps.map((shp, i) => {
        const dir = mkdtempSync(path.join(workDir, `native-${i}-`));
        return { ...nativeConversion(shp, false, dir), objects: nativeObjectList(shp, false, dir) };
      });
      const names = giving.entries(folder);
      for (let i = 0; i < models.length; ++i) {
        const entry = entries.nth(i);
        assert.equal(await entry.locator('.model-name').textContent(), names[i]);
        assert.equal(await entry.getAttribute('data-state'), 'done');
        const meshes = native[i].objects.flatMap((object) => object.meshes);
        assert.match(
          await entry.locator('.model-counts').textContent(),
          new RegExp(`^${meshes.length} meshes, `),
        );
        await entry.locator('button').click();
        await page.waitForFunction(
          (name) => document.title.startsWith(name),
          path.basename(models[i].shp),
        );
        assert.deepEqual(await objectList(page), native[i].objects);
        assert.equal(await page.textContent('#summary'), native[i].summary);
        assert.ok((await downloadGlb(page)).bytes.equals(native[i].bytes), names[i]);
      }
      // Picked from the keyboard, an entry keeps the focus.
      await entries.nth(0).locator('button').focus();
      await page.keyboard.press('Enter');
      await page.waitForFunction(
        (name) => document.title.startsWith(name),
        path.basename(models[0].shp),
      );
      assert.equal(
        await page.evaluate(() => document.activeElement.closest('#models li')?.dataset.path),
        names[0],
      );
      const zip = await downloadGlb(page, '#download-all');
      assert.equal(zip.name, giving.zip.name);
      const files = filesOfZip(zip.bytes);
      assert.deepEqual([...files.keys()], giving.zip.files);
      giving.zip.files.forEach((name, i) =>
        assert.ok(files.get(name).equals(native[i].bytes), name),
      );
      if (giving.notesFile) {
        const notes = (await styledMessages(page)).filter(({ text }) =>
          text.includes('readme.txt'),
        );
        assert.equal(notes.length, 1);
      }
      assert.deepEqual(problems, []);
      rmSync(folder.root, { recursive: true, force: true });
      rmSync(path.dirname(folder.looseHouse), { recursive: true, force: true });
    });
  }

  // A folder opened or dropped gives the models that `shpconv convert DIR`
  // takes from it: every .shp below it, in any letter case of the
  // extension, and nothing else.
  test('a folder gives the same .shp files as shpconv convert of the folder', async () => {
    const root = path.join(workDir, 'game');
    mkdirSync(path.join(root, 'cars', 'deeper'), { recursive: true });
    copyFileSync(cottage, path.join(root, 'a.shp'));
    copyFileSync(cottage, path.join(root, 'cars', 'Bus.SHP'));
    copyFileSync(packedCottage, path.join(root, 'cars', 'deeper', 'cart.Shp'));
    writeFileSync(path.join(root, 'cars', 'notes.shpx'), 'no model');
    writeFileSync(path.join(root, 'readme.txt'), 'no model');
    const native = spawnSync(shpconv, ['convert', 'game', '-d', 'game-out'], {
      cwd: workDir,
      encoding: 'utf8',
    });
    assert.equal(native.status, 0, native.stderr);
    const nativeInputs = native.stdout
      .trimEnd()
      .split('\n')
      .map((line) => line.slice(0, line.indexOf(' -> ')).replaceAll(path.sep, '/'));
    assert.deepEqual(nativeInputs, [
      'game/a.shp',
      'game/cars/Bus.SHP',
      'game/cars/deeper/cart.Shp',
    ]);
    for (const give of [
      (page) => convertFiles(page, root, { input: '#folder' }),
      (page) => dropPaths(page, [root]),
    ]) {
      const { page, problems } = await newPage();
      assert.equal(await give(page), 'done');
      const names = await page.locator('#models li .model-name').allTextContents();
      assert.deepEqual([...names].sort(), [...nativeInputs].sort());
      assert.deepEqual(problems, []);
    }
    rmSync(root, { recursive: true, force: true });
    rmSync(path.join(workDir, 'game-out'), { recursive: true, force: true });
  });
});
