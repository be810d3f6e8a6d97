// What both test files of the page share: the inputs they open, and a
// session per describe block (the built site served on 127.0.0.1, one
// Chromium, a work folder) whose pages' problems are checked once more at
// its end, so that none goes unseen.
import assert from 'node:assert/strict';
import { existsSync, mkdirSync, mkdtempSync, readdirSync, rmSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before } from 'node:test';

import { launchChromium, openSite, repoRoot, siteDir } from './SitePage.mjs';
import { startStaticServer } from './StaticServer.mjs';

export const outputDir =
  process.env.SHP_WEB_TEST_OUTPUT || path.join(repoRoot, 'build-web/test-output');
export const benchDir = process.env.SHP_BENCH_DIR || path.join(repoRoot, 'bench/inputs');
export const examples = path.join(repoRoot, 'examples');
export const bitmapNames = readdirSync(examples).filter((name) => name.endsWith('.bmp'));
export const exampleBitmaps = bitmapNames.map((name) => path.join(examples, name));
export const cottage = path.join(examples, 'cottage.shp');
export const packedCottage = path.join(examples, 'cottage-packed.shp');
const testModels =
  process.env.SHP_WEB_TEST_MODELS || path.join(repoRoot, 'build-web/web/test-models');
export const parts = path.join(testModels, 'parts.shp');

export const notShpText =
  "Something went wrong...: The file you attempted to load doesn't appear to be a compressed or " +
  'uncompressed SHP file!';
export const outOfMemoryText = 'Not enough memory to import this file!';

// Call inside a describe block. Returns the session: `workDir`, `server`,
// `browser` once its before hook has run, and newPage(options), which opens
// the site (served, or options.siteUrl) as openSite does.
export function pageSession() {
  const session = {
    server: null,
    browser: null,
    workDir: null,
    pages: [],
    async newPage(options = {}) {
      const siteUrl = options.siteUrl || session.server.url;
      const opened = await openSite(session.browser, siteUrl, options);
      session.pages.push(opened);
      return opened;
    },
  };
  before(async () => {
    assert.ok(
      existsSync(path.join(siteDir, 'index.html')),
      `no site in ${siteDir}: build the web preset`,
    );
    session.workDir = mkdtempSync(path.join(os.tmpdir(), 'shp-web-test-'));
    mkdirSync(outputDir, { recursive: true });
    session.server = await startStaticServer(siteDir);
    session.browser = await launchChromium();
  });
  after(async () => {
    await session.browser?.close();
    await session.server?.close();
    if (session.workDir) rmSync(session.workDir, { recursive: true, force: true });
    for (const { problems } of session.pages) assert.deepEqual(problems, []);
  });
  return session;
}
