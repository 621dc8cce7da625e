// The browser test of the web build: headless Chromium loads build-web/ from a local server,
// plays a run with touch taps, checks what the page reports through window.plinkora.state(),
// and checks that the high-score table survives a reload.
//   node web/browser_test.mjs BUILD_DIR CHROMIUM [SCORE_SERVER]
// With a score server, the desktop run's page names it; the run must appear on its board after
// verification, and the same post with a forged score must be refused.
// Screenshots go to BUILD_DIR/screenshots/. Exit status 0 when every check passed.
import { mkdir } from 'node:fs/promises';
import { join, resolve } from 'node:path';
import { chromium } from 'playwright-core';
import { serve } from './static_server.mjs';

const [buildDir, browserPath, scoreServer] = process.argv.slice(2);
if (!buildDir || !browserPath) {
  console.error('usage: node browser_test.mjs BUILD_DIR CHROMIUM');
  process.exit(2);
}
const root = resolve(buildDir);
const shots = join(root, 'screenshots');

// Generous limits: the checks wait for game states, never for a time to pass.
const SCENE_WAIT_MS = 60000;
const RUN_END_WAIT_MS = 240000;

const BUBBLES = new Set(['bubble', 'orange_bubble', 'blue_bubble', 'yellow_bubble', 'green_bubble']);
const PHONE_UA =
  'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) ' +
  'Chrome/126.0.0.0 Mobile Safari/537.36';

let failures = 0;
function check(ok, what, detail) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}${!ok && detail !== undefined ? ': ' + JSON.stringify(detail) : ''}`);
  if (!ok) failures++;
  return ok;
}

const state = (page) => page.evaluate(() => window.plinkora && window.plinkora.state());

// Polls the state until `pred` holds; returns the last state (null if never seen).
async function until(page, pred, limitMs) {
  const deadline = Date.now() + limitMs;
  let s = null;
  while (Date.now() < deadline) {
    s = await state(page).catch(() => null);
    if (s && pred(s)) return s;
    await page.waitForTimeout(100);
  }
  return s;
}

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

  check((await page.title()) === 'Plinkora', 'the page is titled Plinkora');
  let s = await titleAndRun(page, 'desktop');
  if (!s) return context.close();
  check(s.os === 'linux', 'a desktop browser follows the desktop paths', s.os);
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

  // Enter brings no pause button back; a hidden tab or a lost focus must still pause the run.
  check(!s.entities.some((e) => e.kind === 'pause'), 'Enter ends the pause without a pause button');
  for (const how of ['a hidden tab', 'focus loss']) {
    if (how === 'a hidden tab') await setHidden(page, true);
    else await page.evaluate(() => window.dispatchEvent(new FocusEvent('blur')));
    s = await until(page, (t) => t.paused, 5000);
    check(s.paused, `${how} after an Enter still pauses the run`, s.paused);
    if (how === 'a hidden tab') await setHidden(page, false);
    else await page.evaluate(() => window.dispatchEvent(new FocusEvent('focus')));
    await page.keyboard.press('Enter');
    s = await until(page, (t) => !t.paused, 5000);
  }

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

  await page.reload();
  s = await until(page, (t) => t.frame > 2, SCENE_WAIT_MS);
  check(!!s && !!row && s.table.some((r) => r[0] === row[0] && r[1] === row[1]),
    'the table survives a reload', s && s.table);

  // The sound choice is kept in the same file: turned off on the title, off after a reload.
  s = await until(page, (t) => t.scene === 'room4' && t.frame > 200, SCENE_WAIT_MS);
  check(s && s.soundonoff === 1, 'sound is on at first', s && s.soundonoff);
  await tap(page, s, 240, 740);  // the title's sound toggle
  s = await until(page, (t) => t.soundonoff === 0, 5000);
  check(s.soundonoff === 0, 'the toggle turns sound off', s.soundonoff);
  await page.reload();
  s = await until(page, (t) => t.scene === 'room4' && t.frame > 200, SCENE_WAIT_MS);
  check(s && s.soundonoff === 0, 'the sound choice survives a reload', s && s.soundonoff);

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

async function phoneRun(browser) {
  const context = await browser.newContext({
    viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true,
    userAgent: PHONE_UA,
  });
  const page = await context.newPage();
  page.on('pageerror', (e) => check(false, 'no script error on the phone page', e.message));
  await page.goto(await baseUrl);
  let s = await until(page, (t) => t.scene === 'room4' && t.frame > 60, SCENE_WAIT_MS);
  const size = await page.evaluate(() => {
    const c = document.getElementById('canvas');
    return { w: c.width, h: c.height, scrollable: document.documentElement.scrollHeight > innerHeight };
  });
  check(s && s.os === 'android', 'an Android phone browser follows the phone paths', s && s.os);
  check(size.w === 1170 && size.h === 2532, 'the backing store is CSS size x devicePixelRatio', size);
  check(!size.scrollable, 'the page does not scroll', size);
  check(s && Math.abs(s.view.density - 1170 / 480) < 1e-9, 'the field is drawn at the screen density', s && s.view);
  s = await titleAndRun(page, 'phone');
  if (s) {
    s = await popBubbles(page, 6);
    check(s.score > 0, 'phone: tapping bubbles scores', s.score);
    await page.screenshot({ path: join(shots, 'phone-run.png') });
  }
  await context.close();
}

const server = await serve(root);
const baseUrl = Promise.resolve(`http://127.0.0.1:${server.address().port}/`);
await mkdir(shots, { recursive: true });
const args = process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : [];
const browser = await chromium.launch({ executablePath: browserPath, headless: true, args });
try {
  await desktopRun(browser);
  await phoneRun(browser);
} catch (e) {
  check(false, 'the test ran to its end', String(e && e.stack || e));
} finally {
  await browser.close();
  server.close();
}
console.log(failures ? `${failures} check(s) failed` : 'all checks passed');
process.exit(failures ? 1 : 0);
