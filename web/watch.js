// The watch page's half: fetches the run the address names from its score server (or, with
// no network, takes it from the runs this browser watched before), says whose run it is, and
// drives the game's watch mode (app/web_watch.cpp): pause, speed, the skip to the run, the
// taps as short marks over the field, and at the end the final score beside the board's.
// It reads and writes nothing of the player's own game and posts nothing.
var PLK_WATCH = (function () {
  'use strict';
  var RUNS_CACHE = 'watched-runs';  // not 'plinkora-': the offline copy's worker owns those
  var KEEP_RUNS = 20;
  var MARK_FRAMES = 20;             // a tap's mark shows this many game frames
  var MAX_ANSWER = 32 << 20;        // as the game's reader of it bounds it
  var el = function (id) { return document.getElementById(id); };

  var answer = null, started = false, runtime = false, frame = 0, marks = [], pausedByPage = false;

  function say(text) { el('status').textContent = text; }

  // The run named by the address: a server of http or https and a run id of 32 hex digits.
  function named() {
    var q = new URLSearchParams(location.search);
    var run = q.get('run') || '', server = q.get('server') || '';
    if (!/^[0-9a-f]{32}$/.test(run)) return null;
    var base;
    try { base = new URL(server); } catch (e) { return null; }
    if (base.protocol !== 'https:' && base.protocol !== 'http:') return null;
    return base.origin + base.pathname.replace(/\/+$/, '') + '/api/runs/' + run;
  }

  // Runs watched before stay for a visit without network; the oldest go past KEEP_RUNS.
  function remember(url, text) {
    if (!window.caches) return Promise.resolve();
    return caches.open(RUNS_CACHE).then(function (cache) {
      return cache.put(url, new Response(text, { headers: { 'Content-Type': 'application/json' } }))
        .then(function () { return cache.keys(); })
        .then(function (keys) {
          return Promise.all(keys.slice(0, Math.max(0, keys.length - KEEP_RUNS)).map(function (k) { return cache.delete(k); }));
        });
    }).catch(function () {});
  }

  function recalled(url) {
    if (!window.caches) return Promise.resolve(null);
    return caches.open(RUNS_CACHE)
      .then(function (cache) { return cache.match(url); })
      .then(function (hit) { return hit ? hit.text() : null; })
      .catch(function () { return null; });
  }

  function load(url) {
    return fetch(url, { credentials: 'omit' }).then(function (res) {
      if (res.status === 404) throw { gone: true };
      if (!res.ok) throw { status: res.status };
      return res.text().then(function (text) {
        if (text.length > MAX_ANSWER) throw { status: 413 };
        return remember(url, text).then(function () { return text; });
      });
    }, function () {
      return recalled(url).then(function (text) {
        if (text === null) throw { offline: true };
        return text;
      });
    });
  }

  function describe(run) {
    el('who').textContent = run.name + '  \u00b7  ' + run.score;
    var when = new Date(run.created * 1000);
    el('when').textContent = (run.mode === 'phone' ? 'PHONE' : 'DESKTOP') + ' RUN OF ' +
      (isNaN(when) ? '?' : when.toLocaleString());
    document.title = 'Plinkora: ' + run.name + ' ' + run.score;
  }

  function offerStart() {
    if (!answer || !runtime || started) return;
    say('');
    el('go').hidden = false;
    el('go').focus();
  }

  function start() {
    if (started) return;
    started = true;
    var p = PLK.cString(answer);
    var why = Module._plk_watch_start(p);
    _free(p);
    if (why) {
      started = false;
      el('go').hidden = true;
      say('This run cannot be played: ' + UTF8ToString(why) + '.');
      return;
    }
    el('cover').hidden = true;
    ['pause', 'speed-1', 'speed-2', 'speed-4', 'skip'].forEach(function (id) { el(id).disabled = false; });
    setInterval(update, 250);
    if ('serviceWorker' in navigator) navigator.serviceWorker.register('sw.js').catch(function () {});
  }

  function control(what, value) { if (started) Module._plk_watch_control(what, value); }

  function state() {
    if (!started) return null;
    var p = Module._plk_watch_state_json();
    return p ? JSON.parse(UTF8ToString(p)) : null;
  }

  // The end: the final score beside the board's, and plainly when they differ.
  function update() {
    var s = state();
    if (!s) return;
    el('pause').setAttribute('aria-pressed', String(s.paused));
    el('pause').innerHTML = s.paused ? '&#9654;' : '&#10074;&#10074;';
    el('skip').disabled = s.ended || s.skipping;
    if (!s.ended || !el('end').hidden) return;
    var final = s.final ? s.final.score : null;
    el('final').textContent = final === null ? 'NONE' : String(final);
    el('stored').textContent = String(s.stored);
    var agree = final === s.stored;
    el('verdict').textContent = agree ? 'The replay ends on the board\u2019s score.'
      : 'The replay does not end on the board\u2019s score: this is not the run the board stored.';
    el('verdict').className = 'verdict' + (agree ? '' : ' bad');
    if (!s.sameBuild) {
      el('build-note').hidden = false;
      el('build-note').textContent = 'The run was played on another version of the game than this one (' + s.build + ').';
    }
    el('end').hidden = false;
    ['pause', 'skip'].forEach(function (id) { el(id).disabled = true; });
  }

  function init() {
    var url = named();
    if (!url) {
      say('This address names no run to watch.');
      return;
    }
    el('go').addEventListener('click', start);
    el('pause').addEventListener('click', function () {
      var s = state();
      if (s) control(0, s.paused ? 0 : 1);
      update();
    });
    [1, 2, 4].forEach(function (n) {
      el('speed-' + n).addEventListener('click', function () {
        control(1, n);
        [1, 2, 4].forEach(function (m) { el('speed-' + m).setAttribute('aria-pressed', String(m === n)); });
      });
    });
    el('skip').addEventListener('click', function () { control(2, 0); update(); });
    // A hidden page pauses: nothing plays unheard and unseen.
    document.addEventListener('visibilitychange', function () {
      var s = state();
      if (!s) return;
      if (document.hidden && !s.paused) {
        pausedByPage = true;
        control(0, 1);
      } else if (!document.hidden && pausedByPage) {
        pausedByPage = false;
        control(0, 0);
      }
    });
    load(url).then(function (text) {
      var run = JSON.parse(text);
      describe(run);
      answer = text;
      say('Loading the game');
      offerStart();
    }, function (e) {
      say(e && e.offline ? 'Watching this run needs the network: it has not been watched in this browser before.'
        : e && e.gone ? 'The board keeps no run under this name.'
          : 'The score server could not give this run just now.');
    });
  }

  // The taps' marks over the field, drawn after each frame's field in the page's pixels.
  function drawMarks(g, x, y, w, h) {
    var k = w / 480;
    marks = marks.filter(function (m) { return frame - m.frame < MARK_FRAMES; });
    marks.forEach(function (m) {
      var t = (frame - m.frame) / MARK_FRAMES;
      g.setTransform(1, 0, 0, 1, 0, 0);
      g.globalAlpha = 0.9 * (1 - t);
      g.lineWidth = Math.max(2, 5 * k);
      g.strokeStyle = '#fff';
      g.beginPath();
      g.arc(x + m.x * k, y + m.y * k, (16 + 22 * t) * k, 0, 2 * Math.PI);
      g.stroke();
      g.fillStyle = 'rgba(255, 212, 28, 0.55)';
      g.beginPath();
      g.arc(x + m.x * k, y + m.y * k, 9 * k * (1 - t), 0, 2 * Math.PI);
      g.fill();
    });
    g.globalAlpha = 1;
  }

  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', init);
  else init();

  return {
    runtimeReady: function () { runtime = true; offerStart(); },
    ready: function () {
      // The marks are drawn over the field after it: each picture is drawn whole.
      PLK.gfx.wholeOnly = true;
      var end = PLK.gfx.end;
      PLK.gfx.end = function (x, y, w, h) {
        end.call(this, x, y, w, h);
        drawMarks(this.pageCtx, x, y, w, h);
      };
    },
    mark: function (x, y, f) { marks.push({ x: x, y: y, frame: f }); },
    at: function (f) { frame = f; },
    state: state,
  };
})();

// For tests and for curious watchers: the watched game's state, read only.
window.plinkoraWatch = { state: function () { return PLK_WATCH.state(); } };
