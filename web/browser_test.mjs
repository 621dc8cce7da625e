// The browser test of the web build: headless Chromium loads the site (BUILD_DIR/site/) from a
// local server, plays runs with touch taps, checks what the page reports through
// window.plinkora.state(), that the high-score table survives a reload, and the phone app's
// side: loading screen, manifest, offline worker and its updates, back key, wake lock,
// vibration and the safe area.
//   node web/browser_test.mjs BUILD_DIR CHROMIUM [SCORE_SERVER [SECOND_SCORE_SERVER]]
// With a score server, the desktop run's page names it; the run must appear on its board after
// verification, and the same post with a forged score must be refused; then it is watched back
// from the board (watch_test.mjs), and from a second server's (another store) after the same
// post there. PLK_SITE_PORT, when set, is the site's port (the servers' watch links name it).
// Screenshots go to BUILD_DIR/screenshots/. Exit status 0 when every check passed.
import { createHash } from 'node:crypto';
import { readFile, mkdir } from 'node:fs/promises';
import { join, resolve } from 'node:path';
import { chromium } from 'playwright-core';
import { serve } from './static_server.mjs';
import { watchFromBoard } from './watch_test.mjs';

const [buildDir, browserPath, scoreServer, secondScoreServer] = process.argv.slice(2);
if (!buildDir || !browserPath) {
  console.error('usage: node browser_test.mjs BUILD_DIR CHROMIUM');
  process.exit(2);
}
const root = resolve(buildDir, 'site');
const shots = join(resolve(buildDir), 'screenshots');

// Generous limits: the checks wait for game states, never for a time to pass.
const SCENE_WAIT_MS = 60000;
const RUN_END_WAIT_MS = 240000;

const BUBBLES = new Set(['bubble', 'orange_bubble', 'blue_bubble', 'yellow_bubble', 'green_bubble']);
const PHONE_UA =
  'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) ' +
  'Chrome/126.0.0.0 Mobile Safari/537.36';

// What the server answers instead of a site file (a newer version being deployed), by path.
const overrides = new Map();

let failures = 0;
function check(ok, what, detail) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}${!ok && detail !== undefined ? ': ' + JSON.stringify(detail) : ''}`);
  if (!ok) failures++;
  return ok;
}

// Reads go through the debugging protocol with no user gesture: page.evaluate would grant the
// page user activation, and a check that the first tap unlocks something would pass untapped.
const sessions = new WeakMap();
async function quietly(page, expression) {
  if (!sessions.has(page)) sessions.set(page, page.context().newCDPSession(page));
  const cdp = await sessions.get(page);
  const r = await cdp.send('Runtime.evaluate', { expression, returnByValue: true, awaitPromise: true, userGesture: false });
  if (r.exceptionDetails) throw new Error(r.exceptionDetails.text);
  return r.result.value;
}
const state = (page) => quietly(page, 'window.plinkora && window.plinkora.state()');

// Polls `read(page)` until `pred` holds; returns the last reading (null if never read).
async function poll(page, read, pred, limitMs) {
  const deadline = Date.now() + limitMs;
  let s = null;
  while (Date.now() < deadline) {
    s = await read(page).catch(() => null);
    if (s && pred(s)) return s;
    await page.waitForTimeout(100);
  }
  return s;
}

// Polls the game's state until `pred` holds.
const until = (page, pred, limitMs) => poll(page, state, pred, limitMs);

// A field point to the page's CSS pixels.
function css(s, fx, fy) {
  return { x: (s.view.x + fx * s.view.density) / s.view.scale, y: (s.view.y + fy * s.view.density) / s.view.scale };
}

async function tap(page, s, fx, fy) {
  const p = css(s, fx, fy);
  await page.touchscreen.tap(p.x, p.y);
}

// Pretends the tab was hidden or shown again, as switching tabs or apps does.
async function setHidden(page, hidden) {
  await page.evaluate((h) => {
    Object.defineProperty(document, 'hidden', { value: h, configurable: true });
    Object.defineProperty(document, 'visibilityState', { value: h ? 'hidden' : 'visible', configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
}

async function titleAndRun(page, label) {
  let s = await until(page, (t) => t.scene === 'room4' && t.frame > 60, SCENE_WAIT_MS);
  if (!check(s && s.scene === 'room4', `${label}: the title scene comes up`, s && s.scene)) return null;
  await page.screenshot({ path: join(shots, `${label}-title.png`) });
  await tap(page, s, 240, 470);  // the play button
  s = await until(page, (t) => t.start === 1, SCENE_WAIT_MS);
  if (!check(s && s.start === 1, `${label}: the play button starts a run after the countdown`, s)) return null;
  return s;
}

// Taps bubbles that have nothing left to show (no armour) until the score passes `target`.
async function popBubbles(page, target) {
  let s = await state(page);
  for (let round = 0; round < 200 && s.score < target && s.start === 1; round++) {
    const bubbles = s.entities.filter((e) => BUBBLES.has(e.kind));
    for (const b of bubbles.slice(0, 4)) await tap(page, s, b.x, b.y);
    await page.waitForTimeout(50);
    s = await state(page);
  }
  return s;
}

async function desktopRun(browser) {
  const context = await browser.newContext({ viewport: { width: 480, height: 800 }, hasTouch: true });
  const page = await context.newPage();
  page.on('pageerror', (e) => check(false, 'no script error on the page', e.message));
  const posts = [];
  page.on('request', (r) => { if (r.method() === 'POST' && r.url().endsWith('/api/runs')) posts.push(r.postData()); });
  await page.goto((await baseUrl) + (scoreServer ? '?score_server=' + encodeURIComponent(scoreServer) : ''));

  check((await quietly(page, 'document.title')) === 'Plinkora', 'the page is titled Plinkora');
  // Nothing has touched the page yet: the browser keeps its sound locked until a real tap.
  let s = await until(page, (t) => t.scene === 'room4' && t.frame > 60, SCENE_WAIT_MS);
  check(!!s && s.audio === 'suspended', 'the audio stays locked until the first tap', s && s.audio);
  s = await titleAndRun(page, 'desktop');
  if (!s) return context.close();
  check(s.os === 'linux', 'a desktop browser follows the desktop paths', s.os);
  s = await until(page, (t) => t.audio === 'running', 5000);
  check(s.audio === 'running', 'the first tap unlocks the audio', s.audio);
  // The music is made as it plays: a few pieces queued on the audio clock, and no sound held
  // as a long recording.
  const music = await page.evaluate(() => {
    const a = window.PLK.audio;
    let pieces = -1, ahead = -1;
    for (const v of a.voices.values())
      if (v.pieces) {
        pieces = v.pieces.length;
        ahead = v.at - a.ctx.currentTime;
      }
    return { pieces, ahead, longest: Math.max(0, ...Array.from(a.buffers, (b) => (b ? b.duration : 0))) };
  });
  check(music.pieces > 0 && music.ahead > 0 && music.ahead < 2 && music.longest < 5,
    'the music plays in pieces, with no long recording held', music);

  s = await popBubbles(page, 12);
  check(s.score > 10, 'tapping bubbles scores', s.score);
  await page.screenshot({ path: join(shots, 'desktop-run.png') });

  // Two fingers at once land on two pointers: both bubbles pop in one frame.
  const pair = s.entities.filter((e) => BUBBLES.has(e.kind)).slice(0, 2);
  if (pair.length === 2 && s.start === 1) {
    const before = s.score;
    const cdp = await context.newCDPSession(page);
    const points = pair.map((b, i) => ({ ...css(s, b.x, b.y), id: i + 1 }));
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: points });
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    s = await until(page, (t) => t.score > before, 5000);
    check(s.score > before, 'a two-finger tap scores', { before, after: s.score });
  }

  // A hidden tab pauses the run and silences the sound; showing it again keeps the pause.
  await setHidden(page, true);
  s = await until(page, (t) => t.paused && t.audio !== 'running', 5000);
  check(s.paused, 'a hidden tab pauses the run', s.paused);
  check(s.audio !== 'running', 'a hidden tab silences the sound', s.audio);
  await setHidden(page, false);
  s = await until(page, (t) => t.audio === 'running', 5000);
  check(s.audio === 'running' && s.paused, 'the tab shown again sounds, still paused', { audio: s.audio, paused: s.paused });
  const resume = s.entities.find((e) => e.kind === 'pause2');
  if (check(!!resume, 'the pause shows its resume button')) {
    await tap(page, s, resume.x, resume.y);
    s = await until(page, (t) => !t.paused, 5000);
    check(!s.paused, 'the resume button ends the pause', s.paused);
  }

  // Losing focus pauses as well; Enter ends that pause.
  await page.evaluate(() => window.dispatchEvent(new FocusEvent('blur')));
  s = await until(page, (t) => t.paused, 5000);
  check(s.paused && !s.focused, 'focus loss pauses the run', { paused: s.paused, focused: s.focused });
  await page.evaluate(() => window.dispatchEvent(new FocusEvent('focus')));
  await page.keyboard.press('Enter');
  s = await until(page, (t) => !t.paused, 5000);
  check(!s.paused, 'Enter ends the pause', s.paused);

  // Enter brings no pause button back, and nothing pauses the rest of the run: a hidden tab
  // holds its frames instead, with no overlay, and a lost focus changes nothing.
  check(!s.entities.some((e) => e.kind === 'pause'), 'Enter ends the pause without a pause button');
  await setHidden(page, true);
  const heldAt = (await until(page, () => true, 1000)).frame;
  await page.waitForTimeout(500);
  s = await until(page, () => true, 1000);
  check(s.frame === heldAt && !s.paused, 'a hidden tab after an Enter holds the run without a pause',
    { frame: s.frame, heldAt, paused: s.paused });
  await setHidden(page, false);
  s = await until(page, (t) => t.frame > heldAt + 10, 5000);
  check(s.frame > heldAt + 10 && !s.paused, 'shown again, the run goes on', { frame: s.frame, paused: s.paused });
  await page.evaluate(() => window.dispatchEvent(new FocusEvent('blur')));
  const blurredAt = s.frame;
  s = await until(page, (t) => t.frame > blurredAt + 30, 5000);
  check(s.frame > blurredAt + 30 && !s.paused, 'focus loss after an Enter neither pauses nor holds the run',
    { frame: s.frame, paused: s.paused });
  await page.evaluate(() => window.dispatchEvent(new FocusEvent('focus')));

  // Let the run end (or end it on a bomb), then answer the name dialog.
  s = await until(page, (t) => t.dialogOpen, RUN_END_WAIT_MS);
  if (!check(s.dialogOpen && s.mode === 1, 'a qualifying run asks for a name', { mode: s.mode, score: s.score })) {
    return context.close();
  }
  await page.screenshot({ path: join(shots, 'desktop-name-dialog.png') });
  const savesBefore = s.saves;
  // A name in several scripts, which the page's own fonts draw on the high-score screen.
  const name = 'Zoë שלום 李 😀';
  await page.fill('#dialog-text', name);
  await page.click('#dialog-form button[type=submit]');
  s = await until(page, (t) => t.saves > savesBefore && t.table.some((r) => r[0] === name), SCENE_WAIT_MS);
  const row = s.table.find((r) => r[0] === name);
  check(!!row && Number(row[1]) === s.score, 'the name goes into the table and is saved', s.table);
  if (scoreServer) await checkServerBoard(name, s.score, posts);
  if (scoreServer) await watchBack(browser, name, s.score, posts);

  await page.reload();
  s = await until(page, (t) => t.frame > 2, SCENE_WAIT_MS);
  check(!!s && !!row && s.table.some((r) => r[0] === row[0] && r[1] === row[1]),
    'the table survives a reload', s && s.table);

  // The sound toggle's choice lasts one launch: turned off on the title, on again after a reload.
  s = await until(page, (t) => t.scene === 'room4' && t.frame > 200, SCENE_WAIT_MS);
  check(s && s.soundonoff === 1, 'sound is on at first', s && s.soundonoff);
  await tap(page, s, 240, 740);  // the title's sound toggle
  s = await until(page, (t) => t.soundonoff === 0, 5000);
  check(s.soundonoff === 0, 'the toggle turns sound off', s.soundonoff);
  await page.reload();
  s = await until(page, (t) => t.scene === 'room4' && t.frame > 200, SCENE_WAIT_MS);
  check(s && s.soundonoff === 1, 'sound is on again after a reload', s && s.soundonoff);

  if (scoreServer) {
    // With a score server named, the leaderboard button opens its board page in a new tab.
    const popup = context.waitForEvent('page', { timeout: SCENE_WAIT_MS }).catch(() => null);
    await tap(page, s, 400, 740);
    const tab = await popup;
    check(!!tab && tab.url().startsWith(scoreServer + '/?mode=desktop'),
      'with a score server the leaderboard button opens its board', tab && tab.url());
    if (tab) {
      await tab.waitForLoadState();
      await tab.waitForFunction(() => document.getElementById('state').textContent === '', null, { timeout: SCENE_WAIT_MS })
        .catch(() => null);
      const rows = await tab.locator('#board li').count();
      check(rows === 1, 'the board page lists the verified run', rows);
      await tab.screenshot({ path: join(shots, 'score-board.png') });
      await tab.close();
    }
    // The same page with no server named, for the path without a leaderboard service.
    await page.goto(await baseUrl);
    s = await until(page, (t) => t.scene === 'room4' && t.frame > 200, SCENE_WAIT_MS);
  }

  // With no leaderboard service the title's leaderboard button shows the game's own table.
  await tap(page, s, 400, 740);
  s = await until(page, (t) => t.scene === 'hiscore_room' && t.frame > 0, SCENE_WAIT_MS);
  if (check(s && s.scene === 'hiscore_room', 'the leaderboard button shows the high-score table', s && s.scene)) {
    await page.waitForTimeout(3500);  // the rows fade in
    await page.screenshot({ path: join(shots, 'desktop-hiscore-names.png') });
  }
  await context.close();
}

const PHONE = {
  viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true,
  userAgent: PHONE_UA,
};

// Records what the page asks of the device. Headless Chromium has no wake lock and no
// vibrator, and may refuse full screen; the stubs answer as a phone would and keep a log.
function recordDeviceCalls() {
  const log = { vibrate: [], wake: [], fullscreen: 0, orientation: [] };
  window.__device = log;
  Object.defineProperty(Navigator.prototype, 'vibrate', {
    configurable: true, value: (pattern) => { log.vibrate.push(pattern); return true; },
  });
  const wakeLock = {
    request: (type) => {
      log.wake.push('request');
      const lock = new EventTarget();
      lock.type = type;
      lock.released = false;
      lock.release = () => {
        if (!lock.released) {
          lock.released = true;
          log.wake.push('release');
          lock.dispatchEvent(new Event('release'));
        }
        return Promise.resolve();
      };
      return Promise.resolve(lock);
    },
  };
  Object.defineProperty(Navigator.prototype, 'wakeLock', { configurable: true, get: () => wakeLock });
  Element.prototype.requestFullscreen = function () { log.fullscreen++; return Promise.resolve(); };
  if (screen.orientation) {
    screen.orientation.lock = (o) => { log.orientation.push(o); return Promise.resolve(); };
  }
}

const device = (page) => page.evaluate(() => window.__device);

const untilDevice = (page, pred, limitMs) => poll(page, device, pred, limitMs);

// The width and height a PNG says it has.
function pngSize(buf) {
  const sig = buf.subarray(0, 8).toString('hex') === '89504e470d0a1a0a';
  return sig ? { w: buf.readUInt32BE(16), h: buf.readUInt32BE(20) } : null;
}

// The loading screen shows before any of the game's code has arrived; once it has, the game's
// first picture replaces it.
async function loadingScreen(page) {
  let release;
  const gate = new Promise((ok) => { release = ok; });
  await page.route('**/index.wasm', async (route) => { await gate; await route.continue(); });
  await page.goto(await baseUrl, { waitUntil: 'commit' });
  await page.waitForSelector('#loading', { state: 'visible' });
  await page.waitForFunction(() => performance.getEntriesByName('first-contentful-paint').length > 0);
  const early = await page.evaluate(() => {
    const box = document.getElementById('loading').getBoundingClientRect();
    return {
      covers: box.width >= innerWidth && box.height >= innerHeight,
      progress: Number(document.getElementById('loading').getAttribute('aria-valuenow')),
      background: getComputedStyle(document.body).backgroundColor,
      started: !!(window.plinkora && window.plinkora.state()),
    };
  });
  await page.screenshot({ path: join(shots, 'phone-loading.png') });
  check(early.covers && !early.started, 'the loading screen covers the page while the code loads', early);
  check(early.progress < 90, 'the loading screen shows the progress still to come', early.progress);
  check(early.background !== 'rgb(0, 0, 0)', 'the page under it is not black', early.background);
  release();
  await page.waitForSelector('#loading', { state: 'detached', timeout: SCENE_WAIT_MS });
  const s = await state(page);
  check(!!s && s.frame >= 2, 'the game\'s first picture replaces the loading screen', s && s.frame);
  // Early in the splash (2.6 s), not when its picture happens to be made between other images.
  check(!!s && s.scene === 'splash_room' && s.frame < 60, 'the loading screen goes within a second of the splash\'s start', s && { scene: s.scene, frame: s.frame });
  await page.unroute('**/index.wasm');
}

// The manifest is linked, parses, and names what an installed app needs.
async function manifest(page) {
  const m = await page.evaluate(async () => {
    const link = document.querySelector('link[rel=manifest]');
    if (!link) return null;
    const res = await fetch(link.href);
    return { type: res.headers.get('Content-Type'), url: link.href, json: await res.text() };
  });
  if (!check(!!m, 'the page links a web app manifest')) return;
  let j = null;
  try { j = JSON.parse(m.json); } catch { /* checked below */ }
  if (!check(!!j, 'the manifest parses', m.json.slice(0, 80))) return;
  check(m.type.startsWith('application/manifest+json'), 'the manifest is served as one', m.type);
  check(j.name === 'Plinkora' && !!j.short_name, 'the manifest names the game', { name: j.name, short: j.short_name });
  check(j.display === 'standalone' && j.orientation === 'portrait', 'standalone and portrait', j);
  const appleTitle = await page.evaluate(() => {
    const m = document.querySelector('meta[name=apple-mobile-web-app-title]');
    return m && m.content;
  });
  check(appleTitle === 'Plinkora', 'an iPhone names the installed app', appleTitle);
  const hex = /^#[0-9a-f]{6}$/i;
  check(hex.test(j.theme_color) && hex.test(j.background_color), 'theme and background colours', j);
  const icons = j.icons || [];
  for (const want of [{ size: 192, purpose: 'any' }, { size: 512, purpose: 'any' }, { size: 512, purpose: 'maskable' }]) {
    const icon = icons.find((i) => i.sizes === `${want.size}x${want.size}` && (i.purpose || 'any').split(' ').includes(want.purpose));
    if (!check(!!icon, `a ${want.purpose} icon of ${want.size} px`, icons)) continue;
    const size = await fetchedPngSize(page, icon.src);
    check(!!size && size.w === want.size && size.h === want.size, `the ${want.purpose} ${want.size} icon is a PNG of that size`, size);
  }
  await screenshots(page, j.screenshots || []);
}

async function fetchedPngSize(page, src) {
  const body = Buffer.from(await page.evaluate(async (u) => {
    const r = await fetch(new URL(u, document.baseURI));
    return r.ok ? Array.from(new Uint8Array(await r.arrayBuffer())) : [];
  }, src));
  return pngSize(body);
}

// The pictures of the richer install dialog, by the browser's rules: phone and wide ones,
// each a PNG of its declared size with a label, sides of 320 to 3840 px, the long side at most
// 2.3 times the short, one aspect ratio within each form factor; and the browser's own reading
// of the manifest finds nothing wrong.
async function screenshots(page, list) {
  for (const form of ['narrow', 'wide']) {
    const shots = list.filter((s) => s.form_factor === form);
    if (!check(shots.length > 0, `the manifest has ${form} screenshots`, list)) continue;
    const ratios = new Set();
    for (const s of shots) {
      const [w, h] = (s.sizes || '').split('x').map(Number);
      ratios.add((w / h).toFixed(4));
      const size = await fetchedPngSize(page, s.src);
      check(!!size && size.w === w && size.h === h && s.type === 'image/png', `${s.src} is a PNG of its declared size`, { s, size });
      check(Math.min(w, h) >= 320 && Math.max(w, h) <= 3840 && Math.max(w, h) <= 2.3 * Math.min(w, h),
        `${s.src}'s sides are within the install dialog's bounds`, s.sizes);
      check(form === 'narrow' ? h > w : w > h, `${s.src} has the shape of a ${form} screen`, s.sizes);
      check(typeof s.label === 'string' && s.label.length > 0, `${s.src} has a label`, s);
    }
    check(ratios.size === 1, `the ${form} screenshots share one aspect ratio`, [...ratios]);
  }
  const cdp = await page.context().newCDPSession(page);
  const read = await cdp.send('Page.getAppManifest');
  check(read.errors.length === 0, 'the browser reads the manifest with no error or warning', read.errors);
  await cdp.detach();
}

// The web run reached the score server, which replayed it and put it on its board; the same
// post with one point more is refused and changes nothing.
async function checkServerBoard(name, score, posts) {
  const deadline = Date.now() + SCENE_WAIT_MS;
  let board = null;
  while (Date.now() < deadline) {
    board = await fetch(scoreServer + '/api/top?mode=desktop').then((r) => r.json()).catch(() => null);
    if (board && board.entries && board.entries.some((e) => e.name === name)) break;
    await new Promise((ok) => setTimeout(ok, 200));
  }
  const entry = board && board.entries && board.entries.find((e) => e.name === name);
  check(!!entry && entry.score === score, 'the web run appears on the score server after verification', board);
  if (!check(posts.length > 0, 'the page posted its run to the score server', posts.length)) return;
  const forged = JSON.parse(posts[posts.length - 1]);
  forged.score += 1;
  const res = await fetch(scoreServer + '/api/runs', { method: 'POST', body: JSON.stringify(forged) });
  const answer = await res.json().catch(() => null);
  check(res.status === 422 && answer && answer.error === 'score_mismatch', 'a forged web run is refused', { status: res.status, answer });
  const after = await fetch(scoreServer + '/api/top?mode=desktop').then((r) => r.json());
  check(after.entries.length === board.entries.length, 'the refused run is not stored', after.entries);
}

// The run watched back from each server's board: the first got it from the page, the second
// gets the same post.
async function watchBack(browser, name, score, posts) {
  const siteUrl = await baseUrl;
  const common = { browser, name, score, siteUrl, shots, check, poll };
  await watchFromBoard({ ...common, server: scoreServer, label: 'sqlite' });
  if (!secondScoreServer || !posts.length) return;
  const res = await fetch(secondScoreServer + '/api/runs', { method: 'POST', body: posts[posts.length - 1] });
  if (!check(res.status === 201, 'the second store takes the same run', res.status)) return;
  // Watched on a phone this time.
  await watchFromBoard({ ...common, server: secondScoreServer, label: 'postgres', device: PHONE });
}

async function phoneRun(browser) {
  const context = await browser.newContext(PHONE);
  await context.addInitScript(recordDeviceCalls);
  const page = await context.newPage();
  page.on('pageerror', (e) => check(false, 'no script error on the phone page', e.message));
  await page.goto('about:blank');
  await loadingScreen(page);
  let s = await until(page, (t) => t.scene === 'room4' && t.frame > 60, SCENE_WAIT_MS);
  const size = await page.evaluate(() => {
    const c = document.getElementById('canvas');
    return { w: c.width, h: c.height, scrollable: document.documentElement.scrollHeight > innerHeight };
  });
  check(s && s.os === 'android', 'an Android phone browser follows the phone paths', s && s.os);
  // A phone's 3 device pixels per CSS pixel are drawn as 2: over twice the pixels for little to see.
  check(size.w === 780 && size.h === 1688, 'the backing store is CSS size x the pixel ratio, at most 2', size);
  check(!size.scrollable, 'the page does not scroll', size);
  check(s && Math.abs(s.view.density - 780 / 480) < 1e-9, 'the field is drawn at the backing store\'s density', s && s.view);
  await manifest(page);

  // The back key on a page goes back; the first tap asked for full screen and portrait.
  const tutorial = s.entities.find((e) => e.kind === 'tutorial_button');
  await tap(page, s, tutorial.x, tutorial.y);
  s = await until(page, (t) => t.scene === 'tutorial_room' && t.frame > 0, SCENE_WAIT_MS);
  check(s.scene === 'tutorial_room', 'the tutorial button opens the tutorial', s.scene);
  let d = await device(page);
  check(d.fullscreen === 1 && d.orientation.includes('portrait'), 'the first tap asks for full screen and a portrait lock', d);
  await page.waitForTimeout(600);  // the page's buttons pop in first
  await page.goBack({ waitUntil: 'commit' }).catch(() => null);
  s = await until(page, (t) => t.scene === 'room4', SCENE_WAIT_MS);
  check(s.scene === 'room4' && page.url() === await baseUrl, 'the back key leaves the tutorial for the title', { scene: s.scene, url: page.url() });

  s = await until(page, (t) => t.entities.some((e) => e.kind === 'play_button'), SCENE_WAIT_MS);
  s = await titleAndRun(page, 'phone');
  if (!s) return context.close();
  d = await untilDevice(page, (x) => x.wake.includes('request'), 5000);
  check(s.awake && d.wake.filter((w) => w === 'request').length === 1, 'a run holds a screen wake lock', { awake: s.awake, wake: d.wake });
  s = await popBubbles(page, 6);
  check(s.score > 0, 'phone: tapping bubbles scores', s.score);
  await page.screenshot({ path: join(shots, 'phone-run.png') });
  // The band above the field carries the backdrop on: smooth along each row, nothing of the
  // buttons or bubbles in it.
  const band = await quietly(page, `(async () => {
    const g = window.PLK.gfx, rows = await g.rows([2, Math.floor(g.fy / 2), g.fy - 2]);
    let step = 0, lit = 0, n = 0;
    for (const r of rows) for (let i = 4; i < r.length; i += 4, n++) {
      for (let k = 0; k < 3; k++) step = Math.max(step, Math.abs(r[i + k] - r[i - 4 + k]));
      lit += (r[i] + r[i + 1] + r[i + 2]) / 3;
    }
    return { fy: g.fy, step, lit: lit / n };
  })()`);
  check(band.fy > 0 && band.step <= 6 && band.lit > 15, 'the band above the field is a smooth extension of the backdrop', band);

  // Turned on its side mid-run: the run pauses through its pause button, and the page asks for
  // the phone upright until it is.
  await page.setViewportSize({ width: 844, height: 390 });
  s = await until(page, (t) => t.paused, 5000);
  const turn = () => quietly(page, 'getComputedStyle(document.getElementById("turn")).display');
  check(s.paused && await turn() === 'flex', 'a phone turned mid-run pauses and asks to be held upright', { paused: s.paused, hint: await turn() });
  await page.screenshot({ path: join(shots, 'phone-landscape.png') });
  await page.setViewportSize(PHONE.viewport);
  s = await until(page, (t) => t.view.scale > 0 && t.entities.some((e) => e.kind === 'pause2'), 5000);
  check(s.paused && await turn() === 'none', 'upright again, the pause shows with no hint', { paused: s.paused, hint: await turn() });
  const goOn = s.entities.find((e) => e.kind === 'pause2');
  if (goOn) await tap(page, s, goOn.x, goOn.y);
  s = await until(page, (t) => !t.paused, 5000);

  // During a run the back key pauses it, and the screen may sleep.
  await page.goBack({ waitUntil: 'commit' }).catch(() => null);
  s = await until(page, (t) => t.paused, 5000);
  d = await untilDevice(page, (x) => x.wake.includes('release'), 5000);
  check(s.paused && page.url() === await baseUrl, 'the back key pauses a run and stays on the page', { paused: s.paused, url: page.url() });
  check(!s.awake && d.wake.at(-1) === 'release', 'the pause releases the wake lock', { awake: s.awake, wake: d.wake });
  await page.screenshot({ path: join(shots, 'phone-paused.png') });
  // Nothing moves in the pause: the page is not drawn again frame after frame.
  const drawn = () => quietly(page, '({ frame: window.plinkora.state().frame, shown: window.PLK.gfx.shown })');
  const d0 = await drawn();
  await until(page, (t) => t.frame > d0.frame + 120, 10000);
  const d1 = await drawn();
  check(d1.shown - d0.shown < (d1.frame - d0.frame) / 4, 'a still pause is not drawn again every frame', { d0, d1 });
  const resume = s.entities.find((e) => e.kind === 'pause2');
  if (resume) await tap(page, s, resume.x, resume.y);
  s = await until(page, (t) => !t.paused && t.awake, 5000);
  d = await untilDevice(page, (x) => x.wake.at(-1) === 'request', 5000);
  check(!s.paused && d.wake.at(-1) === 'request', 'resuming takes the wake lock again', d.wake);

  // A burst buzzes briefly; the bomb that ends the run buzzes long and lets the screen sleep.
  s = await until(page, (t) => t.health < 50 || t.start !== 1, RUN_END_WAIT_MS);
  d = await device(page);
  check(s.health < 50 && d.vibrate.length > 0 && d.vibrate.every((v) => v === d.vibrate[0]),
    'a burst makes a short vibration', { health: s.health, vibrate: d.vibrate });
  const short = d.vibrate[0];
  s = await until(page, (t) => t.start !== 1 || t.entities.some((e) => e.kind === 'bomb'), RUN_END_WAIT_MS);
  const bomb = s.entities.find((e) => e.kind === 'bomb');
  if (check(s.start === 1 && !!bomb, 'a bomb comes up during the run', s.start)) {
    await tap(page, s, bomb.x, bomb.y);
    s = await until(page, (t) => t.start !== 1, 10000);
    d = await untilDevice(page, (x) => x.vibrate.some((v) => v > short), 5000);
    check(d.vibrate.some((v) => v > short), 'the bomb ending makes a longer vibration', d.vibrate);
    d = await untilDevice(page, (x) => x.wake.at(-1) === 'release', 5000);
    check(!s.awake && d.wake.at(-1) === 'release', 'game over releases the wake lock', { awake: s.awake, wake: d.wake });
  }

  // On the title the back key leaves the page, as at the root of any app.
  await page.reload();
  s = await until(page, (t) => t.scene === 'room4' && t.frame > 60, SCENE_WAIT_MS);
  await page.goBack({ waitUntil: 'commit' }).catch(() => null);
  await page.waitForURL('about:blank', { timeout: 10000 }).catch(() => null);
  check(page.url() === 'about:blank', 'the back key on the title leaves the page', page.url());
  await context.close();
}

// A hidden tab during a run lets the screen sleep.
async function hiddenTabReleasesWakeLock(browser) {
  const context = await browser.newContext(PHONE);
  await context.addInitScript(recordDeviceCalls);
  const page = await context.newPage();
  await page.goto(await baseUrl);
  const s0 = await titleAndRun(page, 'phone-hidden');
  if (!s0) return context.close();
  await untilDevice(page, (x) => x.wake.includes('request'), 5000);
  await setHidden(page, true);
  const d = await untilDevice(page, (x) => x.wake.at(-1) === 'release', 5000);
  const s = await state(page);
  check(d.wake.at(-1) === 'release' && !s.awake, 'a hidden tab releases the wake lock', { wake: d.wake, awake: s.awake });
  await context.close();
}

// A notched phone: the field and its buttons stay inside the safe area while the page fills
// the rest.
async function safeArea(browser) {
  const context = await browser.newContext({ ...PHONE, viewport: { width: 390, height: 700 } });
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  const inset = { top: 47, bottom: 34, left: 0, right: 0 };
  await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets: inset });
  await page.goto(await baseUrl);
  const s = await until(page, (t) => t.scene === 'room4' && t.frame > 60, SCENE_WAIT_MS);
  if (!check(!!s, 'the notched phone reaches the title')) return context.close();
  const px = s.view.scale;  // backing-store pixels per CSS pixel
  const field = { top: s.view.y / px, bottom: (s.view.y + 800 * s.view.density) / px,
    left: s.view.x / px, right: (s.view.x + 480 * s.view.density) / px };
  const safe = { top: inset.top, bottom: 700 - inset.bottom, left: 0, right: 390 };
  const eps = 0.01;
  check(field.top >= safe.top - eps && field.bottom <= safe.bottom + eps && field.left >= -eps && field.right <= safe.right + eps,
    'the field lies inside the safe area', { field, safe });
  check(Math.abs(field.bottom - field.top - (safe.bottom - safe.top)) < 1, 'the field is as tall as the safe area lets it', field);
  const buttons = s.entities.filter((e) => e.kind.endsWith('_button'));
  const outside = buttons.filter((b) => { const p = css(s, b.x, b.y); return p.y < safe.top || p.y > safe.bottom; });
  check(buttons.length >= 4 && outside.length === 0, 'no title button lies under the notch or the home bar', { buttons: buttons.length, outside });
  await page.screenshot({ path: join(shots, 'phone-notch-title.png') });
  await context.close();
}

// Plays a run on `page` to its name dialog (ended on a bomb once it has scored 25), answers with
// `name`, and returns the state once the save is written; null when it never got there.
async function runToName(page, name, label) {
  let s = await titleAndRun(page, label);
  if (!s) return null;
  s = await popBubbles(page, 25);  // above two of the first table's rows: both tabs' scores fit
  s = await until(page, (t) => t.start !== 1 || t.entities.some((e) => e.kind === 'bomb'), RUN_END_WAIT_MS);
  const bomb = s.entities.find((e) => e.kind === 'bomb');
  if (bomb && s.start === 1) await tap(page, s, bomb.x, bomb.y);
  s = await until(page, (t) => t.dialogOpen, RUN_END_WAIT_MS);
  if (!check(s.dialogOpen, `${label}: the run asks for a name`, { score: s.score, mode: s.mode })) return null;
  const before = s.saves;
  await page.fill('#dialog-text', name);
  await page.click('#dialog-form button[type=submit]');
  s = await until(page, (t) => t.saves > before && t.table.some((r) => r[0] === name), SCENE_WAIT_MS);
  return check(s.table.some((r) => r[0] === name), `${label}: the name is saved`, s.table) ? s : null;
}

// Two tabs of the game, both open from the start, each save a score: both scores are kept,
// in the later tab's table and in a tab opened afterwards.
async function twoTabs(browser) {
  const context = await browser.newContext({ viewport: { width: 480, height: 800 }, hasTouch: true });
  const a = await context.newPage();
  const b = await context.newPage();
  for (const page of [a, b]) {
    page.on('pageerror', (e) => check(false, 'no script error in either tab', e.message));
    await page.goto(await baseUrl);
    await until(page, (t) => t.scene === 'room4', SCENE_WAIT_MS);
  }
  await a.bringToFront();
  const sa = await runToName(a, 'TABA', 'tab A');
  await b.bringToFront();
  const sb = sa && await runToName(b, 'TABB', 'tab B');
  if (!sb) return context.close();
  const both = (t) => t.table.some((r) => r[0] === 'TABA') && t.table.some((r) => r[0] === 'TABB');
  check(both(sb), 'the later tab\'s save keeps the score the other tab saved meanwhile', sb.table);
  const c = await context.newPage();
  await c.goto(await baseUrl);
  const sc = await until(c, (t) => t.frame > 2, SCENE_WAIT_MS);
  check(!!sc && both(sc), 'a tab opened afterwards shows both tabs\' scores', sc && sc.table);
  await context.close();
}

// An iPhone gets a start-up image of its screen's exact size (drawn by the page, as none of
// a fixed size would be shown), in the loading screen's colours.
async function iosStartupImage(browser) {
  const context = await browser.newContext({
    viewport: { width: 390, height: 844 }, screen: { width: 390, height: 844 }, deviceScaleFactor: 3,
    isMobile: true, hasTouch: true,
    userAgent: 'Mozilla/5.0 (iPhone; CPU iPhone OS 17_5 like Mac OS X) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/17.5 Mobile/15E148 Safari/604.1',
  });
  const page = await context.newPage();
  await page.goto(await baseUrl);
  await until(page, (t) => t.frame > 2, SCENE_WAIT_MS);
  await page.evaluate(() => window.PLK.page.startupImage());  // made on its own 15 s after the start
  await page.waitForSelector('link[rel=apple-touch-startup-image]', { state: 'attached', timeout: 10000 }).catch(() => null);
  const image = await page.evaluate(async () => {
    const link = document.querySelector('link[rel=apple-touch-startup-image]');
    if (!link) return null;
    const img = new Image();
    img.src = link.href;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.width;
    c.height = img.height;
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    return { w: img.width, h: img.height, corner: Array.from(g.getImageData(2, 2, 1, 1).data) };
  });
  check(!!image && image.w === 1170 && image.h === 2532 && image.corner[2] > 200 && image.corner[0] < 160,
    'an iPhone gets a start-up image of its screen in the loading screen\'s colours', image);
  await context.close();
}

// Inside another site's frame (a game portal) the game is a guest: a tap takes no full screen
// and no orientation lock, and the host's tab gets no history entry of the game's.
async function guestPage(browser) {
  const context = await browser.newContext(PHONE);
  await context.addInitScript(recordDeviceCalls);
  const game = await baseUrl;
  // Another origin than the game's (another port).
  const host = await serve(root, { overrides: new Map([['host.html',
    `<!doctype html><body style="margin:0"><iframe src="${game}" allow="fullscreen" style="border:0;width:390px;height:700px"></iframe></body>`]]) });
  const page = await context.newPage();
  await page.goto(`http://127.0.0.1:${host.address().port}/host.html`);
  const frame = await (await page.waitForSelector('iframe')).contentFrame();
  const frameState = () => frame.evaluate(() => window.plinkora && window.plinkora.state());
  const entries = await page.evaluate(() => history.length);
  let s = await poll(frame, frameState, (t) => t.scene === 'room4' && t.frame > 60, SCENE_WAIT_MS);
  if (!check(!!s && s.scene === 'room4', 'the game in a frame reaches the title', s && s.scene)) {
    host.close();
    return context.close();
  }
  const tutorial = s.entities.find((e) => e.kind === 'tutorial_button');
  await tap(page, s, tutorial.x, tutorial.y);  // the frame lies at the page's top-left
  s = await poll(frame, frameState, (t) => t.scene === 'tutorial_room', SCENE_WAIT_MS);
  check(!!s && s.scene === 'tutorial_room', 'a tap in the frame plays', s && s.scene);
  const d = await frame.evaluate(() => window.__device);
  check(d.fullscreen === 0 && d.orientation.length === 0, 'a guest page takes no full screen and no orientation lock', d);
  check(await page.evaluate(() => history.length) === entries, 'a guest page adds no history entry to the host\'s tab', entries);
  await page.screenshot({ path: join(shots, 'phone-guest-frame.png') });
  host.close();
  await context.close();
}

// The pictures are painted by a worker that holds the page's canvas; a browser that cannot
// hand the canvas over, or whose worker never starts (a site's policy), gets them painted on
// the main thread, the same.
function noHandOver() { delete HTMLCanvasElement.prototype.transferControlToOffscreen; }
function workerNeverStarts() {
  window.Worker = class extends EventTarget {
    constructor() {
      super();
      setTimeout(() => { if (this.onerror) this.onerror(new ErrorEvent('error', { message: 'refused' })); }, 200);
    }
    postMessage() {}
    terminate() {}
  };
}
async function painters(browser) {
  const context = await browser.newContext(PHONE);
  for (const [init, shot] of [[null, 'phone-title'], [noHandOver, 'phone-title-no-hand-over'], [workerNeverStarts, 'phone-title-no-worker']]) {
    const here = !!init;
    const page = await context.newPage();
    if (init) await page.addInitScript(init);
    await page.goto(await baseUrl);
    const s = await until(page, (t) => t.scene === 'room4' && t.frame > 300, SCENE_WAIT_MS);
    const seen = await quietly(page, `(async () => {
      const g = window.PLK.gfx, rows = await g.rows([g.fy + Math.floor(g.fh / 2), g.fy + Math.floor(g.fh / 5)]);
      let lit = 0, n = 0;
      for (const r of rows) for (let i = 0; i < r.length; i += 4, n++) lit += (r[i] + r[i + 1] + r[i + 2]) / 3;
      return { worker: !!g.worker, here: !!g.pageCtx, shown: g.shown, lit: lit / n };
    })()`);
    const where = !init ? 'by a worker' : init === noHandOver ? 'on the main thread where the canvas cannot be handed over' : 'on the main thread when the worker never starts';
    check(!!s && seen.worker === !here && seen.here === here, `the title's pictures are painted ${where}`, seen);
    check(seen.shown > 10 && seen.lit > 40, `the pictures painted ${where} show the title`, seen);
    await page.screenshot({ path: join(shots, shot + '.png') });
    await page.close();
  }
  await context.close();
}

const sha256 = (buf) => createHash('sha256').update(buf).digest('hex');

// The offline copy: the worker takes control, the game reloads and plays with the network cut,
// and a new version replaces the old only as a whole and only once no page of the old is open.
async function offline(browser) {
  const context = await browser.newContext(PHONE);
  let page = await context.newPage();
  page.on('pageerror', (e) => check(false, 'no script error on the offline page', e.message));
  // A slow phone: the game's loop leaves the page no idle time, and the worker must still come.
  const cdp = await context.newCDPSession(page);
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 10 });
  await page.goto(await baseUrl);
  const controlled = await page.evaluate(async () => {
    // Bounded: a worker that never installs is a failed check, not a test that hangs.
    await Promise.race([navigator.serviceWorker.ready, new Promise((r) => setTimeout(r, 60000))]);
    for (let i = 0; i < 100 && !navigator.serviceWorker.controller; i++) await new Promise((r) => setTimeout(r, 100));
    return { controller: !!navigator.serviceWorker.controller, caches: await caches.keys() };
  });
  check(controlled.controller && controlled.caches.length === 1, 'the service worker takes control of the page', controlled);
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 1 });

  await context.setOffline(true);
  await page.reload();
  let s = await titleAndRun(page, 'offline');
  if (s) {
    s = await popBubbles(page, 4);
    check(s.score > 0, 'offline: the game reloads and a run scores with no network', s.score);
  }
  const icons = await page.evaluate(async () => {
    const out = {};
    for (const f of ['icons/192.png', 'icons/512.png', 'icons/maskable-512.png']) {
      const r = await fetch(f).catch(() => null);
      out[f] = r ? r.status : 0;
    }
    return out;
  });
  check(Object.values(icons).every((x) => x === 200), 'offline: the app\'s icons are in the offline copy', icons);
  // Any other address of the site: the game, rather than the browser's offline page.
  await page.goto((await baseUrl) + 'some/other/page');
  s = await until(page, (t) => t.scene === 'room4', SCENE_WAIT_MS);
  check(!!s && s.scene === 'room4' && page.url() === await baseUrl, 'offline: another address of the site leads to the game', { scene: s && s.scene, url: page.url() });
  await context.setOffline(false);

  // The next version: a changed page, and a worker that lists it.
  const html = await readFile(join(root, 'index.html'), 'utf8');
  const sw = await readFile(join(root, 'sw.js'), 'utf8');
  const oldVersion = /const VERSION = '([0-9a-f]+)'/.exec(sw)[1];
  const html2 = html.replace('</body>', '<!-- next version --></body>');
  const sw2 = sw.replace(sha256(html), sha256(html2)).replace(oldVersion, 'feedc0de00000002');
  overrides.set('index.html', html2);
  overrides.set('sw.js', sw2);
  await page.reload();
  const waiting = await page.evaluate(async () => {
    const reg = await navigator.serviceWorker.getRegistration();
    // The browser looks for a new worker on its own after navigations; asking makes it now.
    const error = await reg.update().then(() => null, (e) => String(e));
    const w = reg.installing;
    if (w) await new Promise((r) => w.addEventListener('statechange', () => w.state !== 'installing' && r()));
    for (let i = 0; i < 100 && !reg.waiting; i++) await new Promise((r) => setTimeout(r, 100));
    if (error) return { error };
    return { waiting: !!reg.waiting, marker: document.documentElement.outerHTML.includes('next version') };
  });
  check(waiting.waiting && !waiting.marker, 'a new version waits while a page of the old one is open', waiting);
  // Another tab stays open, as in a browser the player goes on using. With no page left in
  // it, headless Chromium can stop the old worker's event loop in the middle of the next
  // visit's document request (even a timer set in that request's handler never fires), and
  // the visit never loads: a fault of the browser's, not of the worker's.
  const other = await context.newPage();
  await page.close();
  // The close reaches the worker a moment later: a visit before that still gets the old
  // version, whole, and closing it is closing the last old page again.
  let next = null;
  for (let i = 0; i < 5 && !(next && next.marker); i++) {
    page = await context.newPage();
    const loaded = await page.goto(await baseUrl, { timeout: SCENE_WAIT_MS }).then(() => true, (e) => String(e));
    if (!check(loaded === true, `visit ${i + 1} after the last old page closed loads`, loaded)) break;
    next = await page.evaluate(async () => ({
      marker: document.documentElement.outerHTML.includes('next version'),
      caches: await caches.keys(),
    }));
    if (!next.marker) await page.close();
  }
  await other.close();
  check(!!next && next.marker && next.caches.length === 1 && next.caches[0].endsWith('feedc0de00000002'),
    'the next visit gets the new version whole, and the old copy is gone', next);
  s = await until(page, (t) => t.scene === 'room4', SCENE_WAIT_MS);
  check(!!s && s.scene === 'room4', 'the new version plays', s && s.scene);

  // A deploy caught half-way: the worker names files that the server does not have.
  overrides.set('sw.js', sw2.replace('feedc0de00000002', 'feedc0de00000003').replace(/'index\.js': '[0-9a-f]+'/, `'index.js': '${'0'.repeat(64)}'`));
  const refused = await page.evaluate(async () => {
    const reg = await navigator.serviceWorker.getRegistration();
    await reg.update().catch(() => null);
    const w = reg.installing || reg.waiting;
    if (w && w.state !== 'redundant') {
      await new Promise((r) => {
        w.addEventListener('statechange', () => (w.state === 'redundant' || w.state === 'installed') && r());
      });
    }
    return { state: w ? w.state : 'none', waiting: !!reg.waiting, caches: await caches.keys() };
  });
  check(refused.state === 'redundant' && !refused.waiting && refused.caches.length === 1 && refused.caches[0].endsWith('feedc0de00000002'),
    'a version whose files do not match is refused, and the working one stays', refused);
  overrides.clear();
  await context.close();
}

const server = await serve(root, { overrides, port: Number(process.env.PLK_SITE_PORT || 0) });
const baseUrl = Promise.resolve(`http://127.0.0.1:${server.address().port}/`);
await mkdir(shots, { recursive: true });
// As a phone's browser: sound only once the page has had a tap (Chromium's own default, said
// here so that no other default can make the audio check pass untapped).
const args = ['--autoplay-policy=document-user-activation-required'];
if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
const browser = await chromium.launch({ executablePath: browserPath, headless: true, args });
// PLK_BROWSER_ONLY=name,name runs only those parts (while working on one of them).
const only = (process.env.PLK_BROWSER_ONLY || '').split(',').filter(Boolean);
const part = (fn) => only.length === 0 || only.includes(fn.name);
try {
  for (const fn of [desktopRun, phoneRun, painters, hiddenTabReleasesWakeLock, safeArea, guestPage, iosStartupImage, twoTabs]) {
    if (part(fn)) await fn(browser);
  }
  // The offline copy in a browser of its own, so that nothing the earlier pages left behind
  // (workers, caches, open tabs) can stand in its way.
  if (part(offline)) {
    const offlineBrowser = await chromium.launch({ executablePath: browserPath, headless: true, args });
    try {
      await offline(offlineBrowser);
    } finally {
      await offlineBrowser.close();
    }
  }
} catch (e) {
  check(false, 'the test ran to its end', String(e && e.stack || e));
} finally {
  await browser.close();
  server.close();
}
console.log(failures ? `${failures} check(s) failed` : 'all checks passed');
process.exit(failures ? 1 : 0);
