// How soon the web game shows something on a phone: the page's first paint, the game's first
// picture (its splash) and the title, each the median of several loads.
//   node bench/web_first_picture.mjs [SITE_DIR] [--runs N] [--cpu RATE] [--chromium PATH]
// SITE_DIR defaults to build-web/site/. Cold loads use a fresh browser profile each (no cache,
// no offline copy); warm loads open the game again in one profile, as a returning player does,
// with the previous page closed (HTTP cache, and the offline copy where the site has one). --cpu slows the page's CPU by RATE as a slower phone would be (Chromium's
// throttling). Needs web/node_modules (web/run_browser_test.sh installs it) and chromium.
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import { extname, join, normalize } from 'node:path';
import { repo, webArgs } from './web_args.mjs';

const cli = webArgs(process.argv.slice(2));
const runs = Number(cli.take('--runs', '5'));
const cpu = Number(cli.take('--cpu', '1'));
const browserPath = cli.chromium();
const site = cli.site();
if (!(runs > 0) || !(cpu >= 1)) {
  console.error('usage: web_first_picture.mjs [SITE_DIR] [--runs N] [--cpu RATE] [--chromium PATH]');
  process.exit(2);
}
const { chromium } = await import(join(repo, 'web/node_modules/playwright-core/index.mjs'));

const types = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.webmanifest': 'application/manifest+json', '.png': 'image/png' };
const server = createServer(async (req, res) => {
  const path = decodeURIComponent(new URL(req.url, 'http://localhost').pathname);
  const file = normalize(join(site, path === '/' ? 'index.html' : path));
  try {
    if (!file.startsWith(site + '/')) throw new Error('outside');
    const body = await readFile(file);
    res.writeHead(200, { 'Content-Type': types[extname(file)] || 'application/octet-stream', 'Cache-Control': 'no-cache' });
    res.end(body);
  } catch {
    res.writeHead(404).end();
  }
});
await new Promise((ok) => server.listen(0, '127.0.0.1', ok));
const url = `http://127.0.0.1:${server.address().port}/`;

// Runs in the page from its start: notes when the game first reports its second frame (the
// first, the launch's, draws nothing) and its title scene, at the animation frame that sees it.
function watch() {
  const t = { picture: null, title: null };
  window.__firstPicture = t;
  const tick = () => {
    const s = window.plinkora && window.plinkora.state && window.plinkora.state();
    if (s && t.picture === null && s.frame >= 2) t.picture = performance.now();
    if (s && t.title === null && s.scene === 'room4') t.title = performance.now();
    if (t.title === null) requestAnimationFrame(tick);
  };
  requestAnimationFrame(tick);
}

async function measure(page) {
  await page.waitForFunction(() => window.__firstPicture && window.__firstPicture.title !== null, null, { timeout: 60000 });
  return page.evaluate(() => {
    const fcp = performance.getEntriesByName('first-contentful-paint')[0];
    return { paint: fcp ? fcp.startTime : NaN, ...window.__firstPicture };
  });
}

const phone = {
  viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true,
  userAgent: 'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/126.0.0.0 Mobile Safari/537.36',
};

async function newPage(context) {
  const page = await context.newPage();
  if (cpu > 1) await (await context.newCDPSession(page)).send('Emulation.setCPUThrottlingRate', { rate: cpu });
  return page;
}

async function open(browser) {
  const context = await browser.newContext(phone);
  await context.addInitScript(watch);
  return { context, page: await newPage(context) };
}

const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};

const browser = await chromium.launch({ executablePath: browserPath, headless: true,
  args: process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : [] });
const cold = [], warm = [];
try {
  for (let i = 0; i < runs; i++) {
    const { context, page } = await open(browser);
    await page.goto(url);
    cold.push(await measure(page));
    await context.close();
  }
  const { context, page: first } = await open(browser);
  await first.goto(url);
  await measure(first);
  // Let the offline copy, if any, finish installing before the warm loads.
  await first.evaluate(async () => {
    const reg = navigator.serviceWorker && await navigator.serviceWorker.getRegistration();
    if (reg) await navigator.serviceWorker.ready;
  });
  await first.close();
  for (let i = 0; i < runs; i++) {
    const page = await newPage(context);
    await page.goto(url);
    warm.push(await measure(page));
    await page.close();
  }
  await context.close();
} finally {
  await browser.close();
  server.close();
}

const ms = (x) => (Number.isFinite(x) ? `${x.toFixed(0)} ms` : 'none');
console.log(`site ${site}, phone viewport 390x844 @3x, CPU x${cpu}, median of ${runs}`);
console.log('load   first paint   game picture   title');
for (const [name, xs] of [['cold', cold], ['warm', warm]]) {
  console.log(`${name}   ${ms(median(xs.map((x) => x.paint))).padStart(11)}   ${ms(median(xs.map((x) => x.picture))).padStart(12)}   ${ms(median(xs.map((x) => x.title))).padStart(7)}`);
}
