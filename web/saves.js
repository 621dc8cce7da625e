// The save area in IndexedDB. Each tab works on its own copy of it in memory, read in at the
// start; another tab of the game may write its own copy meanwhile. So every save, under a lock
// that every tab of the site shares (Web Locks), reads what IndexedDB holds now, keeps what
// the other tab wrote there since this one last wrote, merges this launch's high scores into
// it (the game's own merge, as two copies of the desktop game do under their file lock) and
// writes the result, all at once. Runs before the compiled module, in its scope.
PLK.saves = {
  dir: null,
  base: new Map(),    // path -> text of each file as this tab last read or wrote it in IndexedDB
  busy: false, again: false, merging: false,
  written: 0,         // saves written to IndexedDB

  // Mounts the save area and reads it in from IndexedDB; `then` runs after that.
  mount: function (dir, then) {
    var self = this;
    this.dir = dir;
    try { FS.mkdir(dir); } catch (e) { /* already there */ }
    FS.mount(IDBFS, {}, dir);
    FS.syncfs(true, function () {
      self.base = self.local();
      then();
    });
  },

  // The files of the area in memory: path -> text.
  local: function () {
    var out = new Map(), dir = this.dir;
    FS.readdir(dir).forEach(function (name) {
      var path = dir + '/' + name;
      try {
        if (FS.isFile(FS.stat(path).mode)) out.set(path, FS.readFile(path, { encoding: 'utf8' }));
      } catch (e) { /* gone meanwhile */ }
    });
    return out;
  },

  // A save was made in memory: written out at once, or after the one being written.
  save: function () {
    if (this.merging) return;  // the merge's own write goes out with it
    if (this.busy) {
      this.again = true;
      return;
    }
    this.busy = true;
    var self = this;
    var round = function () { return new Promise(function (done) { self.round(done); }); };
    var after = function () {
      self.busy = false;
      if (self.again) {
        self.again = false;
        self.save();
      }
    };
    if (navigator.locks && navigator.locks.request) navigator.locks.request('plinkora-save', round).then(after, after);
    else round().then(after);
  },

  // One read, merge and write, the lock held.
  round: function (done) {
    var self = this;
    IDBFS.getDB(this.dir, function (err, db) {
      if (err) return done();
      self.stored(db, function (theirs) {
        if (!theirs) return done();
        var changed = self.merge(self.local(), theirs);
        self.merging = true;
        try {
          Module._plk_web_saves_merged(changed ? 1 : 0);
        } finally {
          self.merging = false;
        }
        self.write(db, function (files) {
          if (files) self.base = files;
          Module._plk_web_saves_written(files ? 1 : 0);
          done();
        });
      });
    });
  },

  // What IndexedDB holds now: path -> text; null when it cannot be read.
  stored: function (db, then) {
    var out = new Map(), dir = this.dir;
    try {
      var tx = db.transaction([IDBFS.DB_STORE_NAME], 'readonly');
      var req = tx.objectStore(IDBFS.DB_STORE_NAME).openCursor(IDBKeyRange.bound(dir + '/', dir + '/\uffff'));
      req.onsuccess = function () {
        var c = req.result;
        if (!c) return;
        var v = c.value;
        if (v && v.contents && FS.isFile(v.mode) && c.key.indexOf('/', dir.length + 1) < 0)
          out.set(c.key, UTF8ArrayToString(v.contents, 0, v.contents.length));
        c.continue();
      };
      tx.oncomplete = function () { then(out); };
      tx.onerror = tx.onabort = function () { then(null); };
    } catch (e) {
      then(null);
    }
  },

  // Another tab's writes since this one's last are kept: a file only one side changed is that
  // side's; of a file both changed, each section is the side's that changed it, and the table
  // is theirs, for the game to merge this launch's entries into. True when the stored table
  // differs from what this tab last read or wrote.
  merge: function (ours, theirs) {
    var self = this, tableChanged = false;
    theirs.forEach(function (text, path) {
      var base = self.base.has(path) ? self.base.get(path) : '';
      var mine = ours.has(path) ? ours.get(path) : '';
      if (text === base) return;  // no one else wrote it
      var b = self.sections(base), t = self.sections(text), o = self.sections(mine);
      if ((t.get('hscore') || '') !== (b.get('hscore') || '')) tableChanged = true;
      var merged = text;
      if (mine !== base) {
        var names = new Set([...o.keys(), ...t.keys()]);
        merged = '';
        names.forEach(function (name) {
          var mineSection = o.get(name), theirSection = t.get(name);
          var keep = name !== 'hscore' && mineSection !== b.get(name) ? mineSection : theirSection;
          if (keep !== undefined) merged += keep;
        });
      }
      FS.writeFile(path, merged);
    });
    return tableChanged;
  },

  // A settings file's text by section: name -> its lines with the header ('' for lines before
  // the first header).
  sections: function (text) {
    var out = new Map(), name = '', lines = text.split('\n');
    if (lines[lines.length - 1] === '') lines.pop();
    lines.forEach(function (line) {
      var m = /^\s*\[([^\]]*)\]\s*$/.exec(line.replace(/\r$/, ''));
      if (m) name = m[1].trim();
      out.set(name, (out.get(name) || '') + line + '\n');
    });
    return out;
  },

  // The area's files into IndexedDB in one transaction, as its own sync stores them; `then`
  // gets what was written, or null.
  write: function (db, then) {
    var files = this.local();
    try {
      var tx = db.transaction([IDBFS.DB_STORE_NAME], 'readwrite');
      var store = tx.objectStore(IDBFS.DB_STORE_NAME);
      files.forEach(function (text, path) {
        var st = FS.stat(path);
        store.put({ timestamp: st.mtime, mode: st.mode, contents: FS.readFile(path) }, path);
      });
      var self = this;
      tx.oncomplete = function () {
        self.written++;
        then(files);
      };
      tx.onerror = tx.onabort = function () { then(null); };
    } catch (e) {
      then(null);
    }
  },
};
