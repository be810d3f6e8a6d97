import { convertFiles, launchChromium, openSite, siteDir } from './SitePage.mjs';
import { startStaticServer } from './StaticServer.mjs';
import { cottage, exampleBitmaps, packedCottage, parts } from './PageSession.mjs';
const server = await startStaticServer(siteDir);
const browser = await launchChromium();
for (const [w, h, touch] of [[390, 844, true], [320, 640, true], [844, 390, true], [1280, 800, false]]) {
  const { page, problems, context } = await openSite(browser, server.url, { viewport: { width: w, height: h } });
  await page.screenshot({ path: `/tmp/i29/shots/empty-${w}x${h}.png` });
  const before = await page.locator('#view').boundingBox();
  await convertFiles(page, [cottage, packedCottage, parts, ...exampleBitmaps]);
  const after = await page.locator('#view').boundingBox();
  await page.screenshot({ path: `/tmp/i29/shots/loaded-${w}x${h}.png` });
  await page.screenshot({ path: `/tmp/i29/shots/full-${w}x${h}.png`, fullPage: true });
  const sw = await page.evaluate(() => [document.documentElement.scrollWidth, innerWidth]);
  console.log(w, h, JSON.stringify(before), JSON.stringify(after), sw, problems);
  await context.close();
}
await browser.close(); await server.close();
