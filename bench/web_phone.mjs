// The web game on a slow phone: the phone viewport (390 x 844 at 3x, touch) in headless
// Chromium, its CPU slowed by Chromium's throttling. One load measures, in order:
//   start   the longest task from the first paint to the title, and the title's lateness
//           (ms after the splash's own length) on a warm load (HTTP cache);
//   title   the main thread's busy share while the title stands idle;
//   busy    game frames and pictures a second while a run is played with taps, and the share
//           of animation frames longer than 20 ms;
//   pause   the main thread's busy share while the run is paused;
// and the download: the bytes the site's server (tools/web/serve.py) sends a browser that
// takes gzip.
//   node bench/web_phone.mjs [SITE_DIR] [--cpu RATE] [--gpu] [--runs N] [--chromium PATH]
// --gpu draws the canvas on the GPU path (SwiftShader); without it the canvas is rasterised on
// the CPU, as in a browser without a GPU. The page's state is read through the debugging
// protocol without a user gesture, so that the reads never unlock anything a tap would.
import { spawn } from 'node:child_process';
import { join } from 'node:path';
import { createServer } from 'node:net';
import { repo, webArgs } from './web_args.mjs';

const cli = webArgs(process.argv.slice(2));
const cpu = Number(cli.take('--cpu', '4'));
const runs = Number(cli.take('--runs', '1'));
const gpu = cli.flag('--gpu');
const browserPath = cli.chromium();
const site = cli.site();
if (!(cpu >= 1) || !(runs >= 1)) {
  console.error('usage: web_phone.mjs [SITE_DIR] [--cpu RATE] [--gpu] [--runs N] [--chromium PATH]');
  process.exit(2);
}
const { chromium } = await import(join(repo, 'web/node_modules/playwright-core/index.mjs'));

const PHONE = {
  viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true,
  userAgent: 'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) ' +
    'Chrome/126.0.0.0 Mobile Safari/537.36',
};
const BUBBLES = new Set(['bubble', 'orange_bubble', 'blue_bubble', 'yellow_bubble', 'green_bubble']);

// In the page from its start: long tasks, the first paint, the title's arrival and
// animation-frame lengths.
function watch() {
  const w = (window.__phone = { long: [], paint: -1, title: -1, titleFrame: -1, gaps: [], lastRaf: 0 });
  try {
    new PerformanceObserver((l) => { for (const e of l.getEntries()) w.long.push([e.startTime, e.duration]); })
      .observe({ type: 'longtask', buffered: true });
  } catch { /* no long-task timing */ }
  new PerformanceObserver((l) => {
    for (const e of l.getEntries()) if (e.name === 'first-contentful-paint' && w.paint < 0) w.paint = e.startTime;
  }).observe({ type: 'paint', buffered: true });
  const raf = (t) => {
    if (w.lastRaf) w.gaps.push(t - w.lastRaf);
    if (w.gaps.length > 20000) w.gaps.splice(0, 10000);
    w.lastRaf = t;
    if (w.title < 0 && window.plinkora) {
      const s = window.plinkora.state();
      if (s && s.scene === 'room4') { w.title = performance.now(); w.titleFrame = s.frame; }
    }
    requestAnimationFrame(raf);
  };
  requestAnimationFrame(raf);
}

async function freePort() {
  return new Promise((ok) => {
    const s = createServer();
    s.listen(0, '127.0.0.1', () => { const p = s.address().port; s.close(() => ok(p)); });
  });
}

const port = await freePort();
const server = spawn('python3', [join(repo, 'tools/web/serve.py'), site, String(port)], { stdio: 'ignore' });
const url = `http://127.0.0.1:${port}/`;
for (let i = 0; i < 100; i++) {
  const up = await fetch(url).then((r) => r.ok, () => false);
  if (up) break;
  await new Promise((r) => setTimeout(r, 100));
}

// What the page downloads, as the server sends it to a browser that takes gzip.
async function download() {
  let total = 0;
  for (const f of ['', 'index.js', 'index.wasm', 'manifest.webmanifest', 'sw.js']) {
    const res = await fetch(url + f, { headers: { 'Accept-Encoding': 'gzip' } });
    // fetch undoes the encoding; the length the server sent says what travelled.
    const sent = Number(res.headers.get('Content-Length'));
    const body = await res.arrayBuffer();
    total += Number.isFinite(sent) && sent > 0 ? sent : body.byteLength;
  }
  return total;
}

const launchArgs = process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : [];
if (gpu) launchArgs.push('--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist', '--enable-gpu-rasterization');
const browser = await chromium.launch({ executablePath: browserPath, headless: true, args: launchArgs });

async function session(context, page) {
  const cdp = await context.newCDPSession(page);
  if (cpu > 1) await cdp.send('Emulation.setCPUThrottlingRate', { rate: cpu });
  await cdp.send('Performance.enable');
  return cdp;
}

// An expression's value, evaluated with no user gesture.
async function read(cdp, expr) {
  const r = await cdp.send('Runtime.evaluate', { expression: expr, returnByValue: true, userGesture: false });
  return r.result ? r.result.value : undefined;
}
const state = (cdp) => read(cdp, 'window.plinkora && window.plinkora.state()');
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function until(cdp, pred, limitMs) {
  const end = Date.now() + limitMs;
  let s = null;
  while (Date.now() < end) {
    s = await state(cdp).catch(() => null);
    if (s && pred(s)) return s;
    await sleep(100);
  }
  throw new Error('the game did not reach the state it was waited for: ' + JSON.stringify(s && { scene: s.scene, frame: s.frame }));
}

async function tap(cdp, s, fx, fy) {
  const x = (s.view.x + fx * s.view.density) / s.view.scale, y = (s.view.y + fy * s.view.density) / s.view.scale;
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y }] });
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
}

async function taskSeconds(cdp) {
  const m = await cdp.send('Performance.getMetrics');
  return m.metrics.find((x) => x.name === 'TaskDuration').value;
}

// The main thread's busy share over `ms` of wall time.
async function busyShare(cdp, ms) {
  const t0 = await taskSeconds(cdp), w0 = Date.now();
  await sleep(ms);
  return (await taskSeconds(cdp) - t0) / ((Date.now() - w0) / 1000);
}

// The page's pictures are rasterised by a worker of its own where the browser can hand it the
// canvas. The throttling reaches only the page's main thread, not a worker, so the painter's
// time is read from a trace and reported at this machine's speed, with what it would be on a
// CPU slowed as much.
async function startPainterTrace(cdp) {
  const events = [];
  const onData = (d) => events.push(...d.value);
  cdp.on('Tracing.dataCollected', onData);
  await cdp.send('Tracing.start', { traceConfig: { includedCategories: ['toplevel', '__metadata'] }, transferMode: 'ReportEvents' });
  const w0 = Date.now();
  return async () => {
    const done = new Promise((r) => cdp.once('Tracing.tracingComplete', r));
    await cdp.send('Tracing.end');
    await done;
    cdp.off('Tracing.dataCollected', onData);
    const secs = (Date.now() - w0) / 1000;
    const workers = new Set(events.filter((e) => e.ph === 'M' && e.name === 'thread_name' && e.args.name === 'DedicatedWorker thread').map((e) => e.pid + ':' + e.tid));
    let us = 0;
    for (const e of events) if (e.ph === 'X' && e.name === 'ThreadControllerImpl::RunTask' && workers.has(e.pid + ':' + e.tid)) us += e.dur;
    return workers.size ? us / 1e6 / secs : NaN;
  };
}

// The page's timings; where its own watch missed the title (an animation frame that never
// came), the moment the protocol's poll saw it, up to 100 ms late.
async function timings(cdp, s) {
  const w = await read(cdp, 'window.__phone');
  if (w.title < 0) {
    w.title = await read(cdp, 'performance.now()');
    w.titleFrame = s.frame;
    w.polled = true;
  }
  return w;
}

async function oneLoad() {
  const out = {};
  const context = await browser.newContext(PHONE);
  await context.addInitScript(watch);
  let page = await context.newPage();
  let cdp = await session(context, page);
  await page.goto(url);
  let s = await until(cdp, (t) => t.scene === 'room4', 120000);
  let w = await timings(cdp, s);
  const cold = w.long.filter(([t]) => t >= w.paint && t <= w.title);
  out.coldLongest = Math.max(0, ...cold.map(([, d]) => d));
  out.coldLate = w.title - w.titleFrame * 1000 / 60;
  await page.close();
  // Warm: the same profile again (HTTP cache, and the offline copy once it is there).
  page = await context.newPage();
  cdp = await session(context, page);
  await page.goto(url);
  s = await until(cdp, (t) => t.scene === 'room4', 120000);
  w = await timings(cdp, s);
  out.polled = !!w.polled;
  const warm = w.long.filter(([t]) => t >= w.paint && t <= w.title);
  out.warmLongest = Math.max(0, ...warm.map(([, d]) => d));
  out.warmLate = w.title - w.titleFrame * 1000 / 60;
  out.warmTitle = w.title;
  out.splash = w.titleFrame * 1000 / 60;

  // The idle title, once its buttons have come in.
  await until(cdp, (t) => t.scene === 'room4' && t.frame > s.frame + 240, 120000);
  let painter = await startPainterTrace(cdp);
  out.titleBusy = await busyShare(cdp, 5000);
  out.titlePainter = await painter();

  // A run, tapped busily.
  s = await state(cdp);
  await tap(cdp, s, 240, 470);
  s = await until(cdp, (t) => t.start === 1, 120000);
  const f0 = s.frame, shown0 = (await read(cdp, 'window.PLK.gfx.shown')), t0 = Date.now();
  const gaps0 = (await read(cdp, 'window.__phone.gaps.length'));
  painter = await startPainterTrace(cdp);
  while (Date.now() - t0 < 10000 && s.start === 1) {
    const bubbles = s.entities.filter((e) => BUBBLES.has(e.kind));
    for (const b of bubbles.slice(0, 2)) await tap(cdp, s, b.x, b.y);
    await sleep(150);
    s = await state(cdp);
  }
  const secs = (Date.now() - t0) / 1000;
  out.gameFps = (s.frame - f0) / secs;
  out.drawnFps = ((await read(cdp, 'window.PLK.gfx.shown')) - shown0) / secs;
  out.runPainter = await painter();
  out.painterMs = 1000 * out.runPainter / out.drawnFps;
  const gaps = (await read(cdp, `window.__phone.gaps.slice(${gaps0})`)) || [];
  out.over20 = gaps.length ? gaps.filter((g) => g > 20).length / gaps.length : NaN;
  out.runEnded = s.start !== 1;

  // The pause, through the pause button.
  if (s.start === 1) {
    const pause = s.entities.find((e) => e.kind === 'pause');
    if (pause) {
      await tap(cdp, s, pause.x, pause.y);
      await until(cdp, (t) => t.paused, 10000);
      await sleep(1000);
      painter = await startPainterTrace(cdp);
      out.pauseBusy = await busyShare(cdp, 5000);
      out.pausePainter = await painter();
    }
  }
  await context.close();
  return out;
}

const fmt = (x, d = 0) => (Number.isFinite(x) ? x.toFixed(d) : 'n/a');
try {
  const bytes = await download();
  const results = [];
  for (let i = 0; i < runs; i++) results.push(await oneLoad());
  const med = (k) => {
    const xs = results.map((r) => r[k]).filter(Number.isFinite).sort((a, b) => a - b);
    return xs.length ? xs[Math.floor((xs.length - 1) / 2)] : NaN;
  };
  console.log(`site ${site}, phone 390x844 @3x, CPU x${cpu}, canvas ${gpu ? 'GPU (SwiftShader)' : 'CPU raster'}, ${runs} load(s), median`);
  console.log(`download (gzip as served)      ${fmt(bytes / 1024, 1)} KiB`);
  console.log(`longest task paint->title      cold ${fmt(med('coldLongest'))} ms, warm ${fmt(med('warmLongest'))} ms`);
  console.log(`title after the splash's end   cold ${fmt(med('coldLate'))} ms, warm ${fmt(med('warmLate'))} ms (splash ${fmt(med('splash'))} ms)${results.some((r) => r.polled) ? ' (the title seen by polling)' : ''}`);
  console.log(`idle title main thread busy    ${fmt(100 * med('titleBusy'), 1)} %`);
  console.log(`busy run                       ${fmt(med('gameFps'), 1)} game frames/s, ${fmt(med('drawnFps'), 1)} pictures/s, ${fmt(100 * med('over20'), 2)} % animation frames over 20 ms${results.some((r) => r.runEnded) ? ' (a run ended early)' : ''}`);
  console.log(`pause main thread busy         ${fmt(100 * med('pauseBusy'), 1)} %`);
  const slow = (k) => (cpu > 1 ? `, about ${fmt(100 * cpu * med(k), 1)} % on a CPU ${cpu}x slower` : '');
  if (results.some((r) => Number.isFinite(r.titlePainter))) {
    console.log(`painter worker busy (not slowed by the throttling): title ${fmt(100 * med('titlePainter'), 1)} %${slow('titlePainter')}; ` +
      `pause ${fmt(100 * med('pausePainter'), 1)} %; busy run ${fmt(med('painterMs'), 2)} ms a picture${cpu > 1 ? `, about ${fmt(cpu * med('painterMs'), 1)} ms on a CPU ${cpu}x slower` : ''}`);
  } else {
    console.log('painter                        on the main thread (the page could not hand its canvas to a worker)');
  }
} finally {
  await browser.close();
  server.kill();
}
