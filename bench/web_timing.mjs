// The web build's timing on the browser test's phone viewport, in headless Chromium: for each
// load, the milliseconds from the start of navigation to the page's first picture (the first
// contentful paint: the loading screen or the game's canvas, whichever comes first), to the
// title scene, the splash's own length (the frames the game spent before the title, at 60
// a second), and to the game's own first picture (its splash, which ends the loading screen).
// The files are served without caching, as on a first visit.
//   node bench/web_timing.mjs SITE_DIR CHROMIUM [LOADS]   (SITE_DIR: build-web/site)
// Prints one line per load: `first_picture_ms title_ms splash_ms game_picture_ms`.
import { resolve } from 'node:path';
import { createRequire } from 'node:module';
import { serve } from '../web/static_server.mjs';

const [buildDir, browserPath, loadsArg] = process.argv.slice(2);
if (!buildDir || !browserPath) {
  console.error('usage: node bench/web_timing.mjs SITE_DIR CHROMIUM [LOADS]');
  process.exit(2);
}
const loads = Number(loadsArg || 5);
// playwright-core is installed for the browser test, in web/node_modules.
const require = createRequire(new URL('../web/package.json', import.meta.url));
const { chromium } = require('playwright-core');

const PHONE_UA =
  'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) ' +
  'Chrome/126.0.0.0 Mobile Safari/537.36';

// Runs in the page before its own scripts: notes the first contentful paint, and watches
// every animation frame for the game's title scene.
function watch() {
  const t = (window.__plkTiming = { picture: -1, title: -1, titleFrame: -1 });
  new PerformanceObserver((list) => {
    for (const e of list.getEntries())
      if (e.name === 'first-contentful-paint' && t.picture < 0) t.picture = e.startTime;
  }).observe({ type: 'paint', buffered: true });
  const poll = () => {
    const s = window.plinkora && window.plinkora.state && JSON.parse(JSON.stringify(window.plinkora.state()));
    if (s && s.scene === 'room4') {
      t.title = performance.now();
      t.titleFrame = s.frame;
      return;
    }
    requestAnimationFrame(poll);
  };
  requestAnimationFrame(poll);
}

const server = await serve(resolve(buildDir), { noStore: true });
const url = `http://127.0.0.1:${server.address().port}/`;
const args = process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : [];
const browser = await chromium.launch({ executablePath: browserPath, headless: true, args });
let status = 0;
try {
  for (let i = 0; i < loads; i++) {
    // A fresh context each time: nothing kept from the previous load.
    const context = await browser.newContext({
      viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true,
      userAgent: PHONE_UA,
    });
    const page = await context.newPage();
    await page.addInitScript(watch);
    await page.goto(url);
    await page.waitForFunction(() => window.__plkTiming && window.__plkTiming.title >= 0 &&
      window.__plkTiming.picture >= 0, null, { timeout: 60000, polling: 100 });
    const t = await page.evaluate(() => {
      const game = performance.getEntriesByName('plinkora-first-frame')[0];
      return { ...window.__plkTiming, game: game ? game.startTime : -1 };
    });
    console.log(`${t.picture.toFixed(1)} ${t.title.toFixed(1)} ${((t.titleFrame * 1000) / 60).toFixed(1)} ${t.game.toFixed(1)}`);
    await context.close();
  }
} catch (e) {
  console.error(`web_timing: ${e && e.message}`);
  status = 1;
} finally {
  await browser.close();
  server.close();
}
process.exit(status);
