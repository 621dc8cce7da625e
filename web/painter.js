// What puts the game's pictures on the page: the frame's draws as 2D canvas calls, into the
// page's canvas. It runs in a worker of its own when the browser can hand the canvas over
// (rasterising a picture then takes none of the main thread, which runs the game and reads
// the taps), and on the main thread otherwise. It touches nothing of the compiled module, so
// that its source alone makes the worker: every call's arguments come as plain values.
// `report(message, transfer)` tells its host what happened (pictures shown, canvases lost).
function PLK_painter(page, report) {
  var inWorker = typeof document === 'undefined';
  var make = function (w, h) {
    if (typeof OffscreenCanvas !== 'undefined') return new OffscreenCanvas(w, h);
    var c = document.createElement('canvas');
    c.width = w;
    c.height = h;
    return c;
  };
  var P = {
    page: page,
    ctx: page.getContext('2d', { alpha: false }),
    pageW: page.width, pageH: page.height,
    fx: 0, fy: 0, fw: 0, fh: 0,  // the field's rectangle on it, whole pixels
    haveFrame: false,            // it holds a frame drawn since its last resize
    images: [null],              // sprite frames by id; 0 is never used
    tinted: new Map(),           // "id,r,g,b" -> image multiplied by that colour
    surfaces: new Map(),         // id -> {canvas, ctx}
    family: 'sans-serif',
    shown: 0,

    resize: function (pageW, pageH, fx, fy, fw, fh) {
      // Setting a size clears a canvas: the page shows nothing until the next frame is drawn.
      this.page.width = this.pageW = pageW;
      this.page.height = this.pageH = pageH;
      this.fx = fx;
      this.fy = fy;
      this.fw = fw;
      this.fh = fh;
      this.haveFrame = false;
    },

    // `pixels`: straight-alpha RGBA, as the art is made; the image takes the id given.
    upload: function (id, w, h, pixels) {
      var c = make(w, h);
      c.getContext('2d').putImageData(new ImageData(new Uint8ClampedArray(pixels), w, h), 0, 0);
      // A canvas that loses its pixels (a GPU reset) is blank from then on: all art is made anew.
      c.addEventListener('contextlost', function () { report({ lost: 'art' }); });
      this.images[id] = c;
    },

    dropImages: function () {
      this.images = [null];
      this.tinted.clear();
    },

    // A frame is drawn straight into the page, clipped to the field, or to the rectangles (page
    // pixels: x, y, width, height each) where it differs from the picture there; the draws'
    // positions are the field's pixels, offset to its place.
    begin: function (rects) {
      var g = this.ctx;
      g.save();
      g.setTransform(1, 0, 0, 1, 0, 0);
      g.globalAlpha = 1;
      g.globalCompositeOperation = 'source-over';
      g.beginPath();
      if (rects.length === 0) g.rect(this.fx, this.fy, this.fw, this.fh);
      for (var i = 0; i + 3 < rects.length; i += 4) g.rect(rects[i], rects[i + 1], rects[i + 2], rects[i + 3]);
      g.clip();
      g.fillStyle = '#000';
      g.fillRect(this.fx, this.fy, this.fw, this.fh);
    },

    end: function () {
      this.ctx.restore();
      this.haveFrame = true;
      this.shown++;
    },

    // The bands around the field: small images of the backdrop carried on (0: none, black),
    // stretched smoothly over the page outside the field. They stay until the page is resized.
    bands: function (top, bottom, left, right) {
      var g = this.ctx, pw = this.pageW, ph = this.pageH;
      var fx = this.fx, fy = this.fy, fw = this.fw, fh = this.fh;
      g.save();
      g.setTransform(1, 0, 0, 1, 0, 0);
      g.globalAlpha = 1;
      g.globalCompositeOperation = 'source-over';
      g.beginPath();
      g.rect(0, 0, pw, fy);
      g.rect(0, fy + fh, pw, ph - fy - fh);
      g.rect(0, fy, fx, fh);
      g.rect(fx + fw, fy, pw - fx - fw, fh);
      g.clip();
      g.fillStyle = '#000';
      g.fillRect(0, 0, pw, ph);
      g.imageSmoothingEnabled = true;
      g.imageSmoothingQuality = 'high';
      var images = this.images;
      var put = function (id, x, y, w, h) {
        if (id && images[id] && w > 0 && h > 0) g.drawImage(images[id], x, y, w, h);
        images[id] = null;  // painted once; made again when needed
      };
      // The sides' bands over the page's whole height, the top's and bottom's across the field.
      put(left, 0, 0, fx, ph);
      put(right, fx + fw, 0, pw - fx - fw, ph);
      put(top, fx, 0, fw, fy);
      put(bottom, fx, fy + fh, fw, ph - fy - fh);
      g.restore();
    },

    // The image multiplied by a colour, keeping its own alpha; made once per colour.
    tint: function (id, r, gr, b) {
      var key = id + ',' + r + ',' + gr + ',' + b;
      var c = this.tinted.get(key);
      if (c) return c;
      var src = this.images[id];
      c = make(src.width, src.height);
      var g = c.getContext('2d');
      g.drawImage(src, 0, 0);
      g.globalCompositeOperation = 'multiply';
      g.fillStyle = 'rgb(' + r + ',' + gr + ',' + b + ')';
      g.fillRect(0, 0, c.width, c.height);
      g.globalCompositeOperation = 'destination-in';
      g.drawImage(src, 0, 0);
      // Tints are few (particle colours, shadows, text colours); a runaway would only cost memory.
      if (this.tinted.size > 1024) this.tinted.clear();
      this.tinted.set(key, c);
      return c;
    },

    image: function (id, x, y, ox, oy, sx, sy, angle, r, gr, b, alpha) {
      var img = this.images[id];
      if (!img) return;
      if (r !== 255 || gr !== 255 || b !== 255) img = this.tint(id, r, gr, b);
      var g = this.ctx;
      var c = Math.cos(angle), s = Math.sin(angle);
      g.setTransform(c * sx, -s * sx, s * sy, c * sy, x + this.fx, y + this.fy);
      g.globalAlpha = alpha;
      g.drawImage(img, -ox, -oy);
    },

    // The game's face, from the file the game itself reads; until it has loaded (or if it
    // cannot), the page's sans face draws.
    loadFace: function (bytes) {
      var painter = this;
      var fonts = inWorker ? globalThis.fonts : document.fonts;
      if (!fonts || typeof FontFace === 'undefined') return;
      try {
        var face = new FontFace('PlinkoraFace', bytes, { weight: 'bold' });
        fonts.add(face);
        face.load().then(function () { painter.family = 'PlinkoraFace, sans-serif'; }, function () {});
      } catch (e) { /* the page's own fonts draw */ }
    },

    // Text of the ready-made face: the browser picks a font for each character the game's face
    // lacks and shapes and orders any script. (x, baseline) in field pixels; align 0 left,
    // 1 centre, 2 right.
    text: function (text, x, baseline, em, align, r, gr, b, alpha) {
      var g = this.ctx;
      g.setTransform(1, 0, 0, 1, this.fx, this.fy);
      g.globalAlpha = alpha;
      g.fillStyle = 'rgb(' + r + ',' + gr + ',' + b + ')';
      g.font = 'bold ' + em + 'px ' + this.family;
      g.textAlign = align === 1 ? 'center' : align === 2 ? 'right' : 'left';
      g.textBaseline = 'alphabetic';
      // An isolate of its own direction, as the desktop lays a name out: "مرحبا Zoë" reads from
      // the right, "Zoë مرحبا" from the left, whatever the page's direction.
      g.fillText('\u2068' + text + '\u2069', x, baseline);
    },

    rect: function (x, y, w, h, r, gr, b, alpha) {
      var g = this.ctx;
      g.setTransform(1, 0, 0, 1, this.fx, this.fy);
      g.globalAlpha = alpha;
      g.fillStyle = 'rgb(' + r + ',' + gr + ',' + b + ')';
      g.fillRect(x, y, w, h);
    },

    surfaceCreate: function (id, w, h) {
      var c = make(w, h);
      var ctx = c.getContext('2d', { alpha: false });
      ctx.fillStyle = '#000';
      ctx.fillRect(0, 0, w, h);
      // A browser may drop a canvas's pixels (memory pressure, a GPU reset): the image is gone.
      c.addEventListener('contextlost', function () { report({ lost: 'surface', id: id }); });
      this.surfaces.set(id, { canvas: c, ctx: ctx });
    },

    surfaceFree: function (id) { this.surfaces.delete(id); },

    // The field of the last frame shown, into the surface's top-left, blending off.
    surfaceCopyFrame: function (id) {
      var s = this.surfaces.get(id);
      if (!s || !this.haveFrame) return;
      var w = Math.min(this.fw, s.canvas.width), h = Math.min(this.fh, s.canvas.height);
      s.ctx.globalCompositeOperation = 'copy';
      s.ctx.drawImage(this.page, this.fx, this.fy, w, h, 0, 0, w, h);
      s.ctx.globalCompositeOperation = 'source-over';
    },

    // The surface's pixels replace the field's under it.
    surfaceDraw: function (id, x, y, w, h) {
      var s = this.surfaces.get(id);
      if (!s) return;
      var g = this.ctx;
      g.save();
      g.setTransform(1, 0, 0, 1, this.fx, this.fy);
      g.globalAlpha = 1;
      // 'copy' would clear the whole canvas outside the image; the clip keeps it to the image.
      g.beginPath();
      g.rect(x, y, w, h);
      g.clip();
      g.globalCompositeOperation = 'copy';
      g.drawImage(s.canvas, x, y, w, h);
      g.restore();
    },

    // Whole rows of the page's pixels, for tests.
    rows: function (ys) {
      var out = [];
      for (var i = 0; i < ys.length; i++) out.push(Array.from(this.ctx.getImageData(0, ys[i], this.pageW, 1).data));
      return out;
    },

    // Calls as [name, arguments...], in order; a frame's end is answered with the pictures
    // shown so far.
    run: function (calls) {
      var ended = false;
      for (var i = 0; i < calls.length; i++) {
        var c = calls[i];
        if (c[0] === 'rows') {
          report({ rows: c[1], data: this.rows(c[2]) });
          continue;
        }
        this[c[0]].apply(this, c.slice(1));
        if (c[0] === 'end') ended = true;
      }
      if (ended) report({ shown: this.shown });
    },
  };
  return P;
}

// The worker's side: the page's canvas comes first, then batches of calls.
function PLK_painterWorker() {
  var painter = null;
  var report = function (m) { postMessage(m); };
  onmessage = function (e) {
    if (e.data.canvas) painter = PLK_painter(e.data.canvas, report);
    else if (painter) painter.run(e.data.calls);
  };
}
