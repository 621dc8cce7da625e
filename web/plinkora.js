// The browser half of the web backend (runtime/web/): drawing on 2D canvases, Web Audio,
// the name dialog, the save area's sync to IndexedDB, and the read-only state hook for tests.
// Runs before the compiled module, in its scope.
var PLK = {
  // A JavaScript string as a malloc'd UTF-8 copy that the C++ side frees.
  cString: function (s) {
    var n = lengthBytesUTF8(s) + 1;
    var p = _malloc(n);
    stringToUTF8(s, p, n);
    return p;
  },
};

// The game's half of the drawing (web/painter.js puts the pictures on the page): the calls of
// runtime/web/web_canvas.cpp, with their arguments read out of the module's memory, handed to
// the painter in a worker (a frame's calls in one message) or, where the page's canvas cannot
// be handed over, to the painter here.
PLK.gfx = {
  page: null,                   // the visible canvas, into which the field is drawn
  pageCtx: null,                // its context, when it is drawn on from here
  pageW: 0, pageH: 0,
  fx: 0, fy: 0, fw: 0, fh: 0,   // the field's rectangle on it, whole pixels
  shown: 0,                     // pictures put on the page
  wholeOnly: false,             // every picture drawn whole (something else draws over it)
  painter: null, worker: null,
  calls: [], transfer: [], flushing: false,
  pending: 0,                   // pictures sent to the worker and not yet put on the page
  nextImage: 1,
  surfaces: new Map(),          // id -> lost
  artLost: false,
  rowWaits: new Map(), rowAsks: 0,

  init: function () {
    this.page = document.getElementById('canvas');
    var heard = this.heard.bind(this);
    // A page that draws over the field itself (the watch page) keeps the painter here.
    var hand = this.page.dataset.paint !== 'here' && typeof this.page.transferControlToOffscreen === 'function' &&
      typeof OffscreenCanvas !== 'undefined' && typeof Worker !== 'undefined';
    if (hand) {
      try {
        var source = PLK_painter.toString() + '\n(' + PLK_painterWorker.toString() + ')();\n';
        var worker = new Worker(URL.createObjectURL(new Blob([source], { type: 'text/javascript' })));
        var canvas = this.page.transferControlToOffscreen();
        worker.onmessage = function (e) { heard(e.data); };
        worker.onerror = function (e) { console.error('plinkora: the painter stopped: ' + (e.message || e)); };
        worker.postMessage({ canvas: canvas }, [canvas]);
        this.worker = worker;
        return;
      } catch (e) { /* painted here */ }
    }
    this.painter = PLK_painter(this.page, heard);
    this.pageCtx = this.painter.ctx;
  },

  // What the painter tells: pictures shown, canvases lost, rows read.
  heard: function (m) {
    if (m.shown !== undefined) {
      this.shown = m.shown;
      if (this.pending > 0) this.pending--;
      if (this.pending === 0) this.shownWaits.splice(0).forEach(function (done) { done(); });
    } else if (m.lost === 'art') {
      this.artLost = true;
    } else if (m.lost === 'surface') {
      if (this.surfaces.has(m.id)) this.surfaces.set(m.id, true);
    } else if (m.rows !== undefined) {
      var done = this.rowWaits.get(m.rows);
      this.rowWaits.delete(m.rows);
      if (done) done(m.data);
    }
  },

  // One painter call, [name, arguments...]; `buffer` moves to the worker with it.
  call: function (c, buffer) {
    if (!this.page) this.init();
    if (this.painter) {
      this.painter[c[0]].apply(this.painter, c.slice(1));
      return;
    }
    this.calls.push(c);
    if (buffer) this.transfer.push(buffer);
    // Calls outside a frame (a surface made in a pause, the bands) go at the end of the task.
    if (!this.flushing) {
      this.flushing = true;
      var self = this;
      Promise.resolve().then(function () { self.flush(); });
    }
  },

  flush: function () {
    this.flushing = false;
    if (!this.calls.length) return;
    this.worker.postMessage({ calls: this.calls }, this.transfer);
    this.calls = [];
    this.transfer = [];
  },

  // A new frame may wait behind the one the painter draws, no more: a painter slower than the
  // game's frames shows fewer of them rather than later ones.
  ready: function () { return this.pending < 2; },
  shownWaits: [],
  afterShown: function (done) {
    if (this.pending === 0) done();
    else this.shownWaits.push(done);
  },

  resize: function (pageW, pageH, fx, fy, fw, fh) {
    this.pageW = pageW;
    this.pageH = pageH;
    this.fx = fx;
    this.fy = fy;
    this.fw = fw;
    this.fh = fh;
    this.call(['resize', pageW, pageH, fx, fy, fw, fh]);
  },

  // Straight-alpha RGBA of the module's memory as an image; its id.
  upload: function (ptr, w, h) {
    var pixels = HEAPU8.slice(ptr, ptr + w * h * 4).buffer;
    var id = this.nextImage++;
    this.call(['upload', id, w, h, pixels], pixels);
    return id;
  },

  takeArtLost: function () {
    var lost = this.artLost;
    this.artLost = false;
    return lost;
  },

  dropImages: function () {
    this.nextImage = 1;
    this.call(['dropImages']);
  },

  // `count` rectangles at `rects` (page pixels: x, y, width, height), or none for the field.
  begin: function (rects, count) {
    var list = [];
    if (!this.wholeOnly) for (var i = 0, o = rects >> 3; i < count * 4; i++) list.push(HEAPF64[o + i]);
    this.call(['begin', list]);
  },

  // (x, y, w, h): the field's rectangle, for whatever draws over it (the watch page's marks).
  end: function (x, y, w, h) {
    this.call(['end']);
    if (this.painter) {
      this.shown = this.painter.shown;
      return;
    }
    this.pending++;
    this.flush();
  },

  bands: function (top, bottom, left, right) { this.call(['bands', top, bottom, left, right]); },

  image: function (id, x, y, ox, oy, sx, sy, angle, r, gr, b, alpha) {
    this.call(['image', id, x, y, ox, oy, sx, sy, angle, r, gr, b, alpha]);
  },

  loadFace: function (pathPtr) {
    try {
      var bytes = FS.readFile(UTF8ToString(pathPtr));
      var buffer = bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength);
      this.call(['loadFace', buffer], buffer);
    } catch (e) { /* the page's own fonts draw */ }
  },

  text: function (ptr, length, x, baseline, em, align, r, gr, b, alpha) {
    this.call(['text', UTF8ToString(ptr, length), x, baseline, em, align, r, gr, b, alpha]);
  },

  rect: function (x, y, w, h, r, gr, b, alpha) { this.call(['rect', x, y, w, h, r, gr, b, alpha]); },

  surfaceCreate: function (id, w, h) {
    this.surfaces.set(id, false);
    this.call(['surfaceCreate', id, w, h]);
  },

  surfaceAlive: function (id) { return this.surfaces.has(id) && !this.surfaces.get(id); },

  surfaceFree: function (id) {
    this.surfaces.delete(id);
    this.call(['surfaceFree', id]);
  },

  surfaceCopyFrame: function (id) {
    if (!this.surfaces.has(id)) return false;
    this.call(['surfaceCopyFrame', id]);
    return true;
  },

  surfaceDraw: function (id, x, y, w, h) { this.call(['surfaceDraw', id, x, y, w, h]); },

  // The page's pixels in rows `ys`, for tests: a promise of their RGBA.
  rows: function (ys) {
    if (!this.page) this.init();
    if (this.painter) return Promise.resolve(this.painter.rows(ys));
    var id = ++this.rowAsks, self = this;
    return new Promise(function (done) {
      self.rowWaits.set(id, done);
      self.call(['rows', id, ys]);
    });
  },
};

PLK.audio = {
  ctx: null, master: null,
  level: 1,  // the voices' headroom, from the C++ side (runtime/platform/mixing.hpp)
  buffers: [],
  voices: new Map(),  // handle -> {src, gain}
  ended: [],
  muted: false,

  init: function () {
    var Ctx = window.AudioContext || window.webkitAudioContext;
    if (!Ctx) return;
    try {
      this.ctx = new Ctx({ latencyHint: 'interactive' });
    } catch (e) {
      return;
    }
    // Every voice meets at `master` under some headroom; a fast, hard compressor after it is
    // the limiter, so that pops started together never clip.
    this.master = this.ctx.createGain();
    this.master.gain.value = this.level;
    this.limiter = this.ctx.createDynamicsCompressor();
    this.limiter.threshold.value = -2;
    this.limiter.knee.value = 0;
    this.limiter.ratio.value = 20;
    this.limiter.attack.value = 0.002;
    this.limiter.release.value = 0.1;
    this.master.connect(this.limiter);
    this.limiter.connect(this.ctx.destination);
    // Browsers let a page sound only after a gesture: the first touch's end, click or key.
    var self = this;
    var unlock = function () {
      if (!self.ctx || self.muted) return;
      self.ctx.resume().then(function () {
        if (self.ctx.state !== 'running') return;
        ['touchend', 'click', 'keydown'].forEach(function (t) {
          window.removeEventListener(t, unlock, true);
        });
      });
    };
    ['touchend', 'click', 'keydown'].forEach(function (t) {
      window.addEventListener(t, unlock, true);
    });
  },

  setLevel: function (level) {
    this.level = level;
    if (this.master && !this.muted) this.master.gain.value = level;
  },

  // Interleaved stereo int16 samples of the game's memory as an AudioBuffer.
  toBuffer: function (ptr, frames, rate) {
    var b = this.ctx.createBuffer(2, frames, rate);
    var pcm = HEAP16.subarray(ptr >> 1, (ptr >> 1) + frames * 2);
    var left = b.getChannelData(0), right = b.getChannelData(1);
    for (var i = 0; i < frames; i++) {
      left[i] = pcm[2 * i] / 32768;
      right[i] = pcm[2 * i + 1] / 32768;
    }
    return b;
  },

  buffer: function (sound, ptr, frames, rate) {
    if (!this.ctx) this.init();
    if (!this.ctx || frames <= 0) return;
    this.buffers[sound] = this.toBuffer(ptr, frames, rate);
  },

  running: function () { return !!this.ctx && this.ctx.state === 'running' && !this.muted; },

  start: function (handle, sound, loop, gain) {
    var buf = this.buffers[sound];
    if (!buf || (!loop && !this.running())) return false;
    var src = this.ctx.createBufferSource();
    src.buffer = buf;
    src.loop = !!loop;
    var g = this.ctx.createGain();
    g.gain.value = gain;
    src.connect(g);
    g.connect(this.master);
    var self = this;
    src.onended = function () {
      if (self.voices.get(handle) !== v) return;
      self.voices.delete(handle);
      g.disconnect();
      self.ended.push(handle);
    };
    var v = { src: src, gain: g };
    this.voices.set(handle, v);
    src.start();
    return true;
  },

  gain: function (handle, gain) {
    var v = this.voices.get(handle);
    if (v) v.gain.gain.value = gain;
  },

  stop: function (handle) {
    var v = this.voices.get(handle);
    if (!v) return;
    this.voices.delete(handle);
    var sources = v.pieces || [v.src];
    sources.forEach(function (src) {
      src.onended = null;
      try { src.stop(); } catch (e) { /* never started */ }
    });
    v.gain.disconnect();
  },

  // A play made as it plays (the music): the game hands over pieces, each queued to start
  // where the last ends on the audio clock. Heard under the same rules as start().
  streamStart: function (handle, loop, gain) {
    if (!this.ctx) this.init();
    if (!this.ctx || (!loop && !this.running())) return false;
    var g = this.ctx.createGain();
    g.gain.value = gain;
    g.connect(this.master);
    this.voices.set(handle, { gain: g, pieces: [], at: 0, ending: false });
    return true;
  },

  // Frames wanted now to keep `ahead` seconds queued, asked for once a quarter of that has
  // sounded (fewer, longer pieces). While the audio is suspended its clock stands still, so
  // what is queued waits and nothing more is asked for.
  streamNeed: function (handle, ahead, rate) {
    var v = this.voices.get(handle);
    if (!v || !v.pieces || v.ending) return 0;
    var now = this.ctx.currentTime;
    if (v.at < now) v.at = now + 0.02;  // fell behind (a hidden tab): start again just ahead
    var queued = v.at - now;
    return queued > ahead * 0.75 ? 0 : Math.ceil((ahead - queued) * rate);
  },

  streamPush: function (handle, ptr, frames, rate) {
    var v = this.voices.get(handle);
    if (!v || !v.pieces || frames <= 0) return;
    var src = this.ctx.createBufferSource();
    src.buffer = this.toBuffer(ptr, frames, rate);
    src.connect(v.gain);
    var self = this;
    src.onended = function () {
      var i = v.pieces.indexOf(src);
      if (i >= 0) v.pieces.splice(i, 1);
      src.disconnect();
      if (v.ending && v.pieces.length === 0 && self.voices.get(handle) === v) {
        self.voices.delete(handle);
        v.gain.disconnect();
        self.ended.push(handle);
      }
    };
    v.pieces.push(src);
    src.start(v.at);
    v.at += frames / rate;
  },

  // No more pieces: the play ends when the queued ones have sounded.
  streamEnd: function (handle) {
    var v = this.voices.get(handle);
    if (!v || !v.pieces) return;
    v.ending = true;
    if (v.pieces.length === 0) {
      this.voices.delete(handle);
      v.gain.disconnect();
      this.ended.push(handle);
    }
  },

  nextEnded: function () { return this.ended.length ? this.ended.shift() : -1; },

  // The page is hidden or has no focus: silent at once, and the clock of every play holds.
  mute: function (m) {
    this.muted = m;
    if (!this.ctx) return;
    this.master.gain.value = m ? 0 : this.level;
    if (m) this.ctx.suspend();
    else this.ctx.resume();
  },

  state: function () { return this.ctx ? this.ctx.state : 'none'; },
};

PLK.dialog = {
  id: 0,             // the request on screen, 0 when closed
  answer: null,      // {id, ok, text} waiting to be taken by the game

  open: function (id, prompt, text) {
    // A new request replaces an open one, which is answered as cancelled.
    if (this.id) this.finish(false);
    this.id = id;
    var box = document.getElementById('dialog');
    document.getElementById('dialog-prompt').textContent = prompt;
    var field = document.getElementById('dialog-text');
    field.value = text;
    box.hidden = false;
    field.focus();
    field.select();
  },

  finish: function (ok) {
    if (!this.id) return;
    var field = document.getElementById('dialog-text');
    this.answer = { id: this.id, ok: ok, text: ok ? field.value : '' };
    this.id = 0;
    field.blur();
    document.getElementById('dialog').hidden = true;
    document.getElementById('canvas').focus();
  },

  isOpen: function () { return this.id !== 0; },

  peek: function (okPtr) {
    if (!this.answer) return 0;
    HEAP32[okPtr >> 2] = this.answer.ok ? 1 : 0;
    return this.answer.id;
  },

  take: function () {
    var a = this.answer;
    this.answer = null;
    return a ? a.text : '';
  },

  install: function () {
    var self = this;
    document.getElementById('dialog-form').addEventListener('submit', function (e) {
      e.preventDefault();
      self.finish(true);
    });
    document.getElementById('dialog-cancel').addEventListener('click', function () {
      self.finish(false);
    });
    document.getElementById('dialog-text').addEventListener('keydown', function (e) {
      if (e.key === 'Escape') {
        e.preventDefault();
        self.finish(false);
      }
    });
  },
};

PLK.services = {
  syncing: false, again: false,

  // Browsers open a tab only soon after a touch or click. The game opens the store page a
  // few frames after its button's press, which is usually soon enough; when the browser
  // refuses, the page opens at the player's next touch or click instead.
  pendingUrl: null,
  openUrl: function (url) {
    var tab = window.open(url, '_blank');
    if (tab) {
      tab.opener = null;
      return;
    }
    var self = this;
    if (!this.pendingUrl) {
      ['touchend', 'click'].forEach(function (t) {
        window.addEventListener(t, function retry() {
          ['touchend', 'click'].forEach(function (u) { window.removeEventListener(u, retry, true); });
          var pending = self.pendingUrl;
          self.pendingUrl = null;
          var again = pending && window.open(pending, '_blank');
          if (again) again.opener = null;
        }, true);
      });
    }
    this.pendingUrl = url;
  },

  // Writes the save area to IndexedDB (PLK.saves, web/saves.js).
  syncOut: function () { PLK.saves.save(); },

  // Mounts the save area and reads it in from IndexedDB; the game starts only after that.
  mountSaveArea: function (dir, then) { PLK.saves.mount(dir, then); },
};

// Posts of finished runs to the score server the page names (`?score_server=http://host:port`
// or PLINKORA_SCORE_SERVER set by the page); the game polls each post's status once a frame.
PLK.scores = {
  statuses: {},
  server: function () {
    var named = new URLSearchParams(location.search).get('score_server') || window.PLINKORA_SCORE_SERVER || '';
    return String(named).replace(/\/+$/, '');
  },
  post: function (id, server, body) {
    var self = this;
    self.statuses[id] = -1;
    fetch(server + '/api/runs', { method: 'POST', body: body, headers: { 'Content-Type': 'application/json' } })
      .then(function (res) { self.statuses[id] = res.status; })
      .catch(function () { self.statuses[id] = 0; });
  },
  take: function (id) {
    var s = this.statuses[id];
    if (s === undefined) return 0;
    if (s >= 0) delete this.statuses[id];
    return s;
  },
};

// The page as a phone app: full screen and portrait on the first tap, the system back key,
// the screen kept awake during a run, the vibrator, and the safe-area insets.
PLK.page = {
  phone: false,
  awake: false, lock: null, locking: false,

  // A page inside another site's frame (a game portal) is a guest: the host's page is not
  // taken full screen and its tab's history is not the game's to add to.
  guest: (function () {
    try { return window.self !== window.top; } catch (e) { return true; }  // a cross-origin host
  })(),

  // `phone`: the game follows the phone paths here (see WebServices).
  install: function (phone) {
    this.phone = phone && !this.guest;
    // The phone held on its side is asked to turn upright (the page's CSS), a guest's too.
    if (phone) document.documentElement.classList.add('phone');
    var self = this;
    var first = function () {
      ['touchend', 'click', 'keydown'].forEach(function (t) { window.removeEventListener(t, first, true); });
      self.firstTap();
    };
    ['touchend', 'click', 'keydown'].forEach(function (t) { window.addEventListener(t, first, true); });
    window.addEventListener('popstate', function () { self.back(); });
    document.addEventListener('visibilitychange', function () { self.updateWake(); });
  },

  // Browsers grant full screen, an orientation lock and history entries that the back key
  // honours only after a gesture; each may be refused, and the game plays on regardless.
  firstTap: function () {
    this.armBack();
    if (!this.phone) return;
    var root = document.documentElement;
    var lock = function () {
      if (screen.orientation && screen.orientation.lock) screen.orientation.lock('portrait').catch(function () {});
    };
    if (root.requestFullscreen && !document.fullscreenElement) {
      try {
        root.requestFullscreen({ navigationUI: 'hide' }).then(lock, function () {});
      } catch (e) { /* not here */ }
    } else {
      lock();
    }
  },

  // One history entry of our own above the page's: the back key pops it, and the game says
  // what that meant. At the game's root the page goes back once more, which leaves it.
  armBack: function () {
    if (!this.phone) return;
    if (history.state && history.state.plinkora) return;
    history.pushState({ plinkora: 1 }, '');
  },

  back: function () {
    if (!this.phone) return;
    if (history.state && history.state.plinkora) return;  // went forward onto our entry
    // Still loading: nothing to go back to in the game.
    if (!Module.calledRun || Module._plk_web_back() === 0) {  // 0: leave
      history.back();
      return;
    }
    this.armBack();
  },

  setAwake: function (on) {
    this.awake = on;
    this.updateWake();
  },

  updateWake: function () {
    var self = this;
    var want = this.awake && document.visibilityState === 'visible';
    if (want && !this.lock && !this.locking && navigator.wakeLock) {
      this.locking = true;
      navigator.wakeLock.request('screen').then(function (lock) {
        self.locking = false;
        self.lock = lock;
        lock.addEventListener('release', function () { if (self.lock === lock) self.lock = null; });
        if (!(self.awake && document.visibilityState === 'visible')) self.updateWake();
      }, function () { self.locking = false; });
    } else if (!want && this.lock) {
      var lock = this.lock;
      this.lock = null;
      lock.release().catch(function () {});
    }
  },

  vibrate: function (ms) {
    if (navigator.vibrate) {
      try { navigator.vibrate(ms); } catch (e) { /* refused */ }
    }
  },

  // The safe-area insets in CSS pixels, as the page's CSS reads them: top, right, bottom, left.
  // Read again only when the page's size or orientation changes, not every frame.
  safeArea: null, watchingSafeArea: false,
  insets: function (out) {
    if (!this.safeArea) {
      var self = this;
      var el = document.getElementById('safe-area');
      var cs = el && getComputedStyle(el);
      var v = cs ? [cs.paddingTop, cs.paddingRight, cs.paddingBottom, cs.paddingLeft] : [];
      this.safeArea = v.map(function (x) { return parseFloat(x) || 0; });
      if (!this.watchingSafeArea) {
        this.watchingSafeArea = true;
        ['resize', 'orientationchange'].forEach(function (t) {
          window.addEventListener(t, function () { self.safeArea = null; });
        });
      }
    }
    for (var i = 0; i < 4; i++) HEAPF64[(out >> 3) + i] = this.safeArea[i] || 0;
  },

  ready: function () {
    // The loading screen goes once the splash's picture is on the page, not just sent.
    if (window.PLK_LOADING) PLK.gfx.afterShown(function () { PLK_LOADING.done(); });
    // Long after the start, which it would slow: only a player who stays adds the app.
    var self = this;
    setTimeout(function () { self.startupImage(); }, 15000);
  },

  // iOS shows an installed app's start-up image only when it is the screen's exact size, so it
  // is drawn here for this screen: the loading screen's sea and the name in its colours.
  startupImage: function () {
    var ios = /iPhone|iPad|iPod/.test(navigator.userAgent) || (navigator.platform === 'MacIntel' && navigator.maxTouchPoints > 1);
    if (!ios || navigator.standalone || document.querySelector('link[rel=apple-touch-startup-image]')) return;
    var ratio = window.devicePixelRatio || 1;
    var w = Math.round(screen.width * ratio), h = Math.round(screen.height * ratio);
    var c = document.createElement('canvas');
    c.width = w;
    c.height = h;
    var g = c.getContext('2d');
    var sea = g.createLinearGradient(0, 0, 0, h);
    sea.addColorStop(0, '#78d7fa');
    sea.addColorStop(0.45, '#2896e1');
    sea.addColorStop(1, '#10307c');
    g.fillStyle = sea;
    g.fillRect(0, 0, w, h);
    var letters = 'PLINKORA', colours = ['#f05014', '#f0b400', '#1e82e6', '#28aa3c', '#e6326e', '#f5820a', '#7850e6', '#14a0d2'];
    var em = Math.min(w * 0.15, h * 0.085);
    g.font = '800 ' + em + 'px ui-rounded, system-ui, sans-serif';
    g.textBaseline = 'middle';
    g.lineJoin = 'round';
    g.lineWidth = em * 0.12;
    var x = (w - g.measureText(letters).width) / 2;
    for (var i = 0; i < letters.length; i++) {
      var y = h * 0.42 + (i % 2 ? 0.05 : -0.05) * em;
      g.strokeStyle = '#fff';
      g.strokeText(letters[i], x, y);
      g.fillStyle = colours[i];
      g.fillText(letters[i], x, y);
      x += g.measureText(letters[i]).width;
    }
    // Encoded off the main thread.
    c.toBlob(function (png) {
      if (!png) return;
      var read = new FileReader();
      read.onload = function () {
        var link = document.createElement('link');
        link.rel = 'apple-touch-startup-image';
        link.href = read.result;
        document.head.appendChild(link);
      };
      read.readAsDataURL(png);
    }, 'image/png');
  },
};

// For tests and for curious players: read-only views of the running game.
window.plinkora = {
  state: function () {
    if (!Module.calledRun || !Module._plk_web_state_json) return null;
    var p = Module._plk_web_state_json();
    if (!p) return null;
    var s = JSON.parse(UTF8ToString(p));
    s.audio = PLK.audio.state();
    s.dialogOpen = PLK.dialog.isOpen();
    s.saves = PLK.saves.written;
    return s;
  },
};

Module.preRun = Module.preRun || [];
Module.preRun.push(function () { PLK.dialog.install(); });

// Making the audio context takes a browser tens of milliseconds: done while the code still
// downloads and compiles, rather than in the game's first frame.
setTimeout(function () { if (!PLK.audio.ctx) PLK.audio.init(); }, 0);
