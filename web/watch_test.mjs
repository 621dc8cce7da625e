// The watch page in the browser test: a run the web build played and posted is watched back
// from the score server's board, in the real game, to the score the board stored; the page
// neither posts nor opens the watcher's own save area, and it plays again offline from the
// runs it loaded before.
import { join } from 'node:path';

const WATCH_END_WAIT_MS = 240000;

// Counts what the page does with the watcher's own things: IndexedDB (the game's save area)
// and every request that is not a GET.
function recordWatcherSide() {
  const log = { idbOpens: 0 };
  window.__watcher = log;
  const open = IDBFactory.prototype.open;
  IDBFactory.prototype.open = function (...args) {
    log.idbOpens++;
    return open.apply(this, args);
  };
}

const watchState = (page) => page.evaluate(() => window.plinkoraWatch && window.plinkoraWatch.state());

// The board of `server` lists the run of `name` with a watch link; the link plays it to the end.
// `label` names the store in the checks and the screenshots.
// `poll(page, read, pred, limitMs)` is the browser test's wait for a state; `device` the
// browser context's options (a desktop window by default).
export async function watchFromBoard({ browser, server, name, score, siteUrl, shots, check, poll, label,
  device = { viewport: { width: 480, height: 860 }, hasTouch: true } }) {
  const untilWatch = (page, pred, limitMs) => poll(page, watchState, pred, limitMs);
  const context = await browser.newContext(device);
  await context.addInitScript(recordWatcherSide);
  const page = await context.newPage();
  page.on('pageerror', (e) => check(false, `${label}: no script error on the watch page`, e.message));
  const sent = [];
  page.on('request', (r) => { if (r.method() !== 'GET') sent.push(r.method() + ' ' + r.url()); });

  await page.goto(server + '/?mode=desktop');
  await page.waitForFunction(() => document.getElementById('state').textContent === '', null, { timeout: 60000 })
    .catch(() => null);
  const row = page.locator('#board li', { hasText: name });
  const link = row.locator('a.watch');
  const href = (await link.count()) ? await link.getAttribute('href') : null;
  check(!!href && href.startsWith(siteUrl + 'watch.html?') && /[?&]run=[0-9a-f]{32}(&|$)/.test(href),
    `${label}: the board links the run to the watch page`, href);
  await page.screenshot({ path: join(shots, `board-watch-links-${label}.png`) });
  if (!href) return context.close();

  await link.click();
  await page.waitForURL((u) => u.href.startsWith(siteUrl + 'watch.html'));
  const who = await page.waitForSelector('#go:not([hidden])', { timeout: 60000 }).then(
    () => page.evaluate(() => ({ who: document.getElementById('who').textContent, when: document.getElementById('when').textContent })),
    () => null);
  check(!!who && who.who.includes(name) && who.who.includes(String(score)) && /\d/.test(who.when),
    `${label}: the watch page says whose run, its score and its date`, who);
  await page.click('#go');
  let s = await untilWatch(page, (t) => t.frame > 30, 30000);
  check(!!s && s.speed === 1 && !s.ended, `${label}: the run plays from the launch at 1x`, s);

  // Past the title: the skip stops at the countdown of the run.
  await page.click('#skip');
  s = await untilWatch(page, (t) => !t.skipping && t.countdown, 60000);
  check(!!s && s.countdown && s.scene === 'room4', `${label}: the skip goes past the title to the run's countdown`, s);
  // Play at 1x until the player's first points; their taps are marked.
  s = await untilWatch(page, (t) => t.score > 0, 60000);
  check(!!s && s.score > 0, `${label}: the watched run scores as it did`, s && s.score);
  await page.screenshot({ path: join(shots, `watch-1x-${label}.png`) });

  // Pause holds the frame; 4x runs four frames to each of 1x's.
  await page.click('#pause');
  const held = await untilWatch(page, (t) => t.paused, 5000);
  await page.waitForTimeout(500);
  const still = await watchState(page);
  check(held.paused && still.frame === held.frame, `${label}: pause holds the run`, { held: held.frame, still: still.frame });
  await page.click('#pause');
  await page.click('#speed-4');
  const a = await untilWatch(page, (t) => t.speed === 4 && !t.paused, 5000);
  const t0 = Date.now();
  await page.waitForTimeout(1500);
  const b = await watchState(page);
  const perSecond = (b.frame - a.frame) / ((Date.now() - t0) / 1000);
  check(b.ended || perSecond > 150, `${label}: 4x plays faster than 1x`, { perSecond });
  await page.screenshot({ path: join(shots, `watch-4x-${label}.png`) });

  s = await untilWatch(page, (t) => t.ended, WATCH_END_WAIT_MS);
  check(!!s && s.ended && s.final && s.final.score === score && s.stored === score,
    `${label}: the watched run ends on the board's score`, s && { final: s.final, stored: s.stored, score });
  await page.waitForSelector('#end:not([hidden])', { timeout: 10000 }).catch(() => null);
  const verdict = await page.textContent('#verdict');
  check(/ends on the board/.test(verdict), `${label}: the end says the two scores agree`, verdict);
  await page.screenshot({ path: join(shots, `watch-end-${label}.png`) });
  const watcher = await page.evaluate(() => ({ ...window.__watcher, synced: window.PLK.saves.written }));
  check(sent.length === 0 && watcher.idbOpens === 0 && watcher.synced === 0,
    `${label}: watching posts nothing and leaves the watcher's save area alone`, { sent, watcher });

  // Offline, the page and the run it loaded come from this browser; another run needs the network.
  await context.setOffline(true);
  await page.reload();
  const again = await page.waitForSelector('#go:not([hidden])', { timeout: 30000 }).then(() => true, () => false);
  check(again, `${label}: offline, a run watched before plays again`, await page.textContent('#status').catch(() => null));
  const other = new URL(page.url());
  other.searchParams.set('run', 'f'.repeat(32));
  await page.goto(other.href);
  await page.waitForFunction(() => /network/.test(document.getElementById('status').textContent), null, { timeout: 30000 })
    .catch(() => null);
  const said = await page.textContent('#status');
  check(/needs the network/.test(said), `${label}: offline, a run not loaded before says it needs the network`, said);
  await context.setOffline(false);

  // A board whose entry says more than its run makes: the end says so plainly.
  if (label === 'sqlite') {
    const claim = score + 5;
    await page.route(server + '/api/runs/*', async (route) => {
      const res = await route.fetch();
      const body = await res.json();
      body.score = claim;
      await route.fulfill({ response: res, json: body });
    });
    await page.goto(href);
    await page.waitForSelector('#go:not([hidden])', { timeout: 60000 });
    await page.click('#go');
    await page.click('#speed-4');
    s = await untilWatch(page, (t) => t.ended, WATCH_END_WAIT_MS);
    await page.waitForSelector('#end:not([hidden])', { timeout: 10000 }).catch(() => null);
    const differ = await page.textContent('#verdict');
    check(!!s && s.final && s.final.score === score && s.stored === claim && /does not end on the board/.test(differ),
      'a replay that ends on another score than the board\'s says so plainly', { final: s && s.final, stored: s && s.stored, differ });
    await page.screenshot({ path: join(shots, 'watch-end-differs.png') });
  }
  await context.close();
}
