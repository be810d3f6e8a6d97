// The viewer page in headless Chromium against native shpconv: the same
// files converted on the page and by shpconv give the same GLB bytes,
// object list, counts and messages; refusals, late bitmaps, dropped files,
// hidden objects and meshes and a long session behave as a user needs
// them to.
import assert from 'node:assert/strict';
import { createHash } from 'node:crypto';
import { existsSync, readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { before, describe, test } from 'node:test';

import { nativeConversion, nativeObjectList, objectsOfGlb, shpconv } from './NativeShpconv.mjs';
import {
  benchDir,
  examples,
  exampleBitmaps,
  notShpText as notShpMessage,
  outOfMemoryText,
  outputDir,
  pageSession,
  parts,
} from './PageSession.mjs';
import {
  convertFiles,
  downloadGlb,
  dropFiles,
  messageLines,
  objectList,
  objectRows,
  picture,
} from './SitePage.mjs';

const largePacked = path.join(benchDir, 'large-packed.shp');
let workDir;

// The page got, showed and offers what shpconv wrote for the same files.
async function assertLikeNative(page, shp, dropDebris) {
  const native = nativeConversion(shp, dropDebris, workDir);
  assert.equal(await page.getAttribute('body', 'data-state'), 'done');
  assert.deepEqual(await objectList(page), nativeObjectList(shp, dropDebris, workDir));
  assert.equal(await page.textContent('#summary'), native.summary);
  assert.deepEqual(await messageLines(page), native.messages);
  const saved = await downloadGlb(page);
  assert.equal(saved.name, `${path.basename(shp, '.shp')}${dropDebris ? '-no-debris' : ''}.glb`);
  assert.ok(saved.bytes.equals(native.bytes), `${saved.name} differs from shpconv's`);
}

describe('the viewer page', () => {
  const session = pageSession();
  const newPage = () => session.newPage();
  before(() => {
    assert.ok(existsSync(shpconv), `no ${shpconv}: build the native tools`);
    for (const input of [largePacked, path.join(benchDir, 'large.shp'), parts]) {
      assert.ok(existsSync(input), `no ${input} (SHP_BENCH_DIR)`);
    }
    workDir = session.workDir;
  });

  const models = [
    { label: 'the cottage', shp: path.join(examples, 'cottage.shp'), bitmaps: exampleBitmaps },
    {
      label: 'the compressed cottage',
      shp: path.join(examples, 'cottage-packed.shp'),
      bitmaps: exampleBitmaps,
    },
    {
      label: 'the large compressed model',
      shp: largePacked,
      bitmaps: [],
    },
    { label: 'the model of named parts', shp: parts, bitmaps: [] },
  ];
  for (const model of models) {
    for (const dropDebris of [false, true]) {
      const debris = dropDebris ? 'left out' : 'kept';
      const label = `${model.label}, debris ${debris}, is converted as shpconv converts it`;
      test(label, async () => {
        const { page, problems } = await newPage();
        assert.equal(await page.isChecked('#drop-debris'), false);
        assert.equal(
          await convertFiles(page, [model.shp, ...model.bitmaps], { dropDebris }),
          'done',
        );
        await assertLikeNative(page, model.shp, dropDebris);
        // Debris goes whole or not at all.
        const debris = (await objectList(page)).filter((object) => object.debris);
        if (dropDebris) assert.deepEqual(debris, []);
        assert.deepEqual(problems, []);
      });
    }
  }

  test('the cottage is drawn with its textures, and a hidden mesh leaves the view', async () => {
    const { page, problems } = await newPage();
    assert.equal(
      await convertFiles(page, [path.join(examples, 'cottage.shp'), ...exampleBitmaps]),
      'done',
    );
    await page.screenshot({ path: path.join(outputDir, 'cottage.png') });
    const shown = await picture(page);
    const meshes = (await objectList(page)).flatMap((object) =>
      object.meshes.map((mesh) => ({ ...mesh, object: object.name })),
    );
    const largest = meshes.reduce((best, mesh) => (mesh.triangles > best.triangles ? mesh : best));
    const name = `Show ${largest.material} in ${largest.object}`;
    const toggle = page.getByRole('checkbox', { name, exact: true });
    await toggle.uncheck();
    const hidden = await picture(page);
    assert.ok(!hidden.equals(shown), 'hiding the largest mesh changed nothing in the view');
    await toggle.check();
    assert.ok((await picture(page)).equals(shown));
    assert.deepEqual(problems, []);
  });

  // The walls are two meshes, one per texture slot: hiding the object is
  // hiding both, and the meshes keep their own checkboxes meanwhile.
  test('hiding an object hides all of its meshes, and only those', async () => {
    const { page, problems } = await newPage();
    assert.equal(
      await convertFiles(page, [path.join(examples, 'cottage.shp'), ...exampleBitmaps]),
      'done',
    );
    const walls = objectRows(page, 'cottage_walls');
    const object = walls.locator('tr.object input[type=checkbox]');
    const meshes = walls.locator('tr.slot input[type=checkbox]');
    assert.equal(await meshes.count(), 2);
    const shown = await picture(page);

    await object.uncheck();
    const withoutWalls = await picture(page);
    assert.ok(!withoutWalls.equals(shown), 'hiding the walls changed nothing');
    assert.deepEqual(await meshes.evaluateAll((boxes) => boxes.map((box) => box.checked)), [
      true,
      true,
    ]);
    await object.check();
    assert.ok((await picture(page)).equals(shown));

    await meshes.nth(0).uncheck();
    const oneMeshHidden = await picture(page);
    assert.ok(!oneMeshHidden.equals(shown) && !oneMeshHidden.equals(withoutWalls));
    await meshes.nth(1).uncheck();
    assert.ok(
      (await picture(page)).equals(withoutWalls),
      'both meshes hidden is the object hidden',
    );
    // Shown again, the object shows what its meshes' checkboxes say.
    await object.uncheck();
    await meshes.nth(1).check();
    assert.ok((await picture(page)).equals(withoutWalls));
    await object.check();
    assert.ok((await picture(page)).equals(oneMeshHidden));
    assert.deepEqual(problems, []);
  });

  test("the module's report lists the objects as shpconv's GLB holds them", async () => {
    const { page, problems } = await newPage();
    const shp = path.join(examples, 'cottage.shp');
    for (const dropDebris of [false, true]) {
      const report = await page.evaluate(
        async ({ bytes, dropDebris }) => {
          const { convertShp, loadShpModule } = await import('./ShpModule.js');
          const module = await loadShpModule();
          const shp = { name: 'cottage.shp', bytes: new Uint8Array(bytes) };
          return convertShp(module, { shp, bitmaps: [], dropDebris }).report;
        },
        { bytes: [...readFileSync(shp)], dropDebris },
      );
      // Each object's meshes are its primitives, counted on through the nodes.
      let next = 0;
      const expected = objectsOfGlb(nativeConversion(shp, dropDebris, workDir).bytes).map(
        ({ number, name, origin, meshes }) => ({
          number,
          name,
          origin,
          meshes: meshes.map(() => next++),
        }),
      );
      assert.deepEqual(
        report.objects.map(({ number, name, origin, meshes }) => ({
          number,
          name,
          origin: origin.map(Math.fround),
          meshes,
        })),
        expected,
      );
      assert.deepEqual(
        report.objects.map(({ name, debris }) => [name, debris]),
        [
          ['cottage_walls', false],
          ['cottage_roof', false],
          ['chimney', false],
          ...(dropDebris ? [] : [['chimney_dest', true]]),
        ],
      );
    }
    assert.deepEqual(problems, []);
  });

  test('files dropped on the page are converted like picked ones', async () => {
    const { page, problems } = await newPage();
    const shp = path.join(examples, 'cottage-packed.shp');
    assert.equal(await dropFiles(page, [shp, ...exampleBitmaps]), 'done');
    await assertLikeNative(page, shp, false);
    assert.deepEqual(problems, []);
  });

  test('missing bitmaps are named, and bitmaps given later complete the model shown', async () => {
    const { page, problems } = await newPage();
    const shp = path.join(examples, 'cottage.shp');
    assert.equal(await convertFiles(page, [shp]), 'done');
    // One line for all of them.
    const warnings = (await messageLines(page)).filter((line) =>
      line.startsWith('warning: 3 textures not found: '),
    );
    assert.equal(warnings.length, 1);
    assert.deepEqual(
      warnings[0]
        .slice('warning: 3 textures not found: '.length)
        .replace(/ \(materials .*\)$/, '')
        .split(', ')
        .sort(),
      exampleBitmaps.map((file) => path.basename(file)).sort(),
    );
    assert.match(await page.textContent('#summary'), /, 0 of 3 textures found$/);
    assert.equal(await convertFiles(page, exampleBitmaps), 'done');
    await assertLikeNative(page, shp, false);
    assert.deepEqual(problems, []);
  });

  test('a file the loader refuses fails with its message and offers nothing to save', async () => {
    const { page, problems } = await newPage();
    const bad = path.join(workDir, 'bad.shp');
    writeFileSync(bad, 'This is a text file, not a model.\n');
    assert.equal(await convertFiles(page, [path.join(examples, 'cottage.shp')]), 'done');
    assert.equal(await page.isVisible('#download'), true);
    assert.equal(await convertFiles(page, [bad]), 'failed');
    assert.ok(
      (await messageLines(page)).includes(notShpMessage),
      (await messageLines(page)).join('\n'),
    );
    assert.equal(await page.isVisible('#download'), false);
    assert.deepEqual(await objectList(page), []);
    assert.deepEqual(problems, []);
  });

  // In a second instance of the module inside the page's worker, with all
  // its memory taken and given back a little at a time: each conversion
  // that cannot get memory fails with a message about it and leaves no
  // file behind, and the instance goes on to convert the file as shpconv
  // does. A plain file, whose import needs memory little by little (a
  // compressed one needs the unpacker's buffers first).
  const large = path.join(benchDir, 'large.shp');
  test('memory running out fails the file, and the module goes on converting', async () => {
    const { page, problems } = await newPage();
    const shp = large;
    const native = nativeConversion(shp, false, workDir);
    const [worker] = page.workers();
    const run = await worker.evaluate(
      async ({ name, bytes }) => {
        const { loadShpModule, convertShp, listFiles } = await import(
          new URL('ShpModule.js', self.location.href).href
        );
        const module = await loadShpModule();
        const filesBefore = JSON.stringify(listFiles(module));
        const input = {
          shp: { name, bytes: new Uint8Array(bytes) },
          bitmaps: [],
          dropDebris: false,
        };
        const blocks = [];
        for (let block = module._malloc(1 << 16); block; block = module._malloc(1 << 16))
          blocks.push(block);
        const outcomes = [];
        for (;;) {
          try {
            const { report } = convertShp(module, input);
            if (report.converted) break;
            const texts = report.messages.map((message) => `${message.caption}: ${message.text}`);
            outcomes.push(`failed: ${[report.failure, ...texts].filter(Boolean).join(' | ')}`);
          } catch (error) {
            outcomes.push(`error: ${error.message}`);
          }
          if (!blocks.length) break;
          for (let i = 0; i < 2 && blocks.length; ++i) module._free(blocks.pop());
        }
        for (const block of blocks) module._free(block);
        const filesLeft = JSON.stringify(listFiles(module)) !== filesBefore;
        const { report, glb } = convertShp(module, input);
        const digest = report.converted
          ? await crypto.subtle.digest('SHA-256', glb)
          : new ArrayBuffer(0);
        return {
          outcomes,
          filesLeft,
          sha256: [...new Uint8Array(digest)].map((b) => b.toString(16).padStart(2, '0')).join(''),
        };
      },
      { name: path.basename(shp), bytes: [...readFileSync(shp)] },
    );
    // The loader, short of its own buffers, refuses the file as it always
    // has; past them, the import's own handling must be reached: the run's
    // box, or the face's line when the run's memory ran out outside it.
    // Which of the two a step of the memory lands in depends on how much
    // the run asks for, so either counts.
    const fileName = path.basename(shp);
    const importHandled = [
      `failed: ${fileName}: not enough memory to import it`,
      `failed: Error: ${outOfMemoryText}`,
    ];
    assert.ok(
      run.outcomes.some((outcome) => importHandled.includes(outcome)),
      run.outcomes.join('\n'),
    );
    for (const outcome of run.outcomes) {
      assert.ok(/memory/.test(outcome) || outcome === `failed: ${notShpMessage}`, outcome);
    }
    assert.equal(run.filesLeft, false);
    assert.equal(run.sha256, createHash('sha256').update(native.bytes).digest('hex'));
    assert.deepEqual(problems, []);
  });

  test("a long session leaves nothing in the module's file system", async () => {
    const { page, problems } = await newPage();
    const bad = path.join(workDir, 'bad.shp');
    writeFileSync(bad, 'not a model');
    const filesBefore = await page.evaluate(() => window.shpModuleFiles());
    const runs = [
      [[path.join(examples, 'cottage.shp'), ...exampleBitmaps], false, 'done'],
      [[path.join(examples, 'cottage-packed.shp'), ...exampleBitmaps], true, 'done'],
      [[bad], false, 'failed'],
      [[largePacked], true, 'done'],
    ];
    for (let round = 0; round < 5; ++round) {
      for (const [files, dropDebris, state] of runs) {
        assert.equal(await convertFiles(page, files, { dropDebris }), state);
      }
    }
    assert.deepEqual(await page.evaluate(() => window.shpModuleFiles()), filesBefore);
    assert.deepEqual(problems, []);
  });
});
