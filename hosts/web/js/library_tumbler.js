// The page's side of hosts/web/WebPage.h: the browser APIs that emscripten's html5 layer does not
// reach (audio unlock, IndexedDB writes, vibration, notifications, new tabs, safe-area insets).
mergeInto(LibraryManager.library, {
  $TumblerPage__deps: ['$AL'],
  $TumblerPage__postset: 'TumblerPage.mendOpenAl();',
  $TumblerPage: {
    gesture: false,
    audioActive: true,
    wantsPermission: false,
    sync: { busy: false, again: false, running: false, writer: 0, done: 0, failed: 0, token: 0 },
    syncAborted: null,
    shown: [],
    notes: 0,
    // Every Web Audio context that emscripten's OpenAL made.
    audioContexts: function() {
      var list = [];
      for (var id in AL.contexts) {
        var ctx = AL.contexts[id];
        if (ctx && ctx.audioCtx) list.push(ctx.audioCtx);
      }
      return list;
    },
    // emscripten's OpenAL (3.1.6) throws when a stopped source, or one whose clip has ended, is
    // seeked (its queue index sits past the end), and walks off its queue for a time beyond the clip.
    // This is its seek with those two holes closed: the time is kept inside the clip.
    mendOpenAl: function() {
      AL.sourceSeek = function(src, offset) {
        var playing = src.state == 0x1012 /* AL_PLAYING */;
        if (playing) AL.setSourceState(src, 0x1011 /* AL_INITIAL */);
        var queue = src.bufQueue;
        var total = 0;
        for (var i = 0; i < queue.length; i++) {
          if (!queue[i] || !queue[i].audioBuf) {
            total = -1;
            break;
          }
          total += queue[i].audioBuf.duration;
        }
        if (total > 0) {
          offset = src.looping ? offset % total : Math.min(Math.max(offset, 0), total);
          src.bufsProcessed = 0;
          while (src.bufsProcessed < queue.length - 1 && offset > queue[src.bufsProcessed].audioBuf.duration) {
            offset -= queue[src.bufsProcessed].audioBuf.duration;
            src.bufsProcessed++;
          }
          src.bufOffset = offset;
        }
        if (playing) AL.setSourceState(src, 0x1012 /* AL_PLAYING */);
      };
    },
    resumeAudio: function() {
      TumblerPage.audioContexts().forEach(function(ac) {
        if (ac.state !== 'running' && ac.state !== 'closed') ac.resume().catch(function() {});
      });
    }
  },

  tumbler_page_start__deps: ['$TumblerPage'],
  tumbler_page_start: function() {
    // Browsers start audio suspended until the page is touched, and some count only the end of a
    // touch or a click as the user's say-so: every such event tries again until audio runs.
    var onGesture = function() {
      TumblerPage.gesture = true;
      if (TumblerPage.audioActive && !document.hidden) TumblerPage.resumeAudio();
      if (TumblerPage.wantsPermission && typeof Notification !== 'undefined' &&
          Notification.permission === 'default') {
        TumblerPage.wantsPermission = false;
        Notification.requestPermission().catch(function() {});
      }
    };
    ['pointerdown', 'pointerup', 'touchstart', 'touchend', 'mousedown', 'keydown'].forEach(function(type) {
      window.addEventListener(type, onGesture, true);
    });
    Module['audioStates'] = function() {
      return TumblerPage.audioContexts().map(function(ac) { return ac.state; });
    };
    // The page is the game's: no browser menu over it on a right click or a long press.
    document.addEventListener('contextmenu', function(e) { e.preventDefault(); });
    // Saves live in IndexedDB, which a browser may clear under storage pressure unless it was asked
    // to keep the page's data.
    if (navigator.storage && navigator.storage.persist) {
      navigator.storage.persisted().then(function(already) {
        return already || navigator.storage.persist();
      }).then(function(granted) {
        Module['storagePersisted'] = granted;
      }).catch(function() {});
    }
  },

  tumbler_page_set_audio_active__deps: ['$TumblerPage'],
  tumbler_page_set_audio_active: function(active) {
    TumblerPage.audioActive = !!active;
    if (active) {
      TumblerPage.resumeAudio();
    } else {
      TumblerPage.audioContexts().forEach(function(ac) {
        if (ac.state === 'running') ac.suspend().catch(function() {});
      });
    }
  },

  // Every tab of the page's origin shares its IndexedDB, but each holds the data folder in its own
  // memory, and a write back (IDBFS's sync) makes IndexedDB that memory, file by file: another
  // tab's files and changes would go. So with the Web Locks API each sync holds the origin's lock,
  // reads IndexedDB into memory first, then lets the game's stores write (each reads its file, merges
  // its own changes key by key and writes it) and writes the folder back before the lock goes.
  tumbler_page_use_locked_writes__deps: ['$TumblerPage'],
  tumbler_page_use_locked_writes: function(storage) {
    TumblerPage.sync.writer = 0;
    if (!storage) return 0;
    if (Module['storageProblems'] & ((1 << 1) | (1 << 2) | (1 << 3))) return 0;
    if (typeof navigator === 'undefined' || !navigator.locks || typeof navigator.locks.request !== 'function') return 0;
    TumblerPage.sync.writer = storage;
    return 1;
  },

  tumbler_page_sync_data__deps: ['$TumblerPage', '$FS', '$IDBFS'],
  tumbler_page_sync_data: function() {
    var s = TumblerPage.sync;
    // Without IndexedDB, with it refused or full, the data folder lives in memory only: nothing to write.
    if (Module['storageProblems'] & ((1 << 1) | (1 << 2) | (1 << 3))) return;
    // A write of the stores that a sync runs: that sync writes the folder back itself.
    if (s.running) return;
    if (s.busy) {
      s.again = true;
      return;
    }
    s.busy = true;
    var token = ++s.token;
    var release = null;
    var finish = function(err) {
      if (token !== s.token || !s.busy) return;
      s.busy = false;
      if (err) {
        s.failed++;
        if (err.name === 'QuotaExceededError') Module['storageProblems'] |= 1 << 3;  // StorageProblem::Full
        console.warn('tumbler: the data folder could not be written to IndexedDB', err);
      } else {
        s.done++;
      }
      if (release) release();
      release = null;
      if (s.again) {
        s.again = false;
        _tumbler_page_sync_data();
      }
    };
    // A full quota aborts IDBFS's transaction without a word to its caller: the abort is watched here.
    var db = IDBFS.dbs['/data'];
    if (db && !db.tumblerWatched) {
      db.tumblerWatched = true;
      var transaction = db.transaction;
      db.transaction = function() {
        var t = transaction.apply(db, arguments);
        t.addEventListener('abort', function() {
          TumblerPage.syncAborted(t.error || { name: 'AbortError' });
        });
        return t;
      };
    }
    TumblerPage.syncAborted = finish;
    if (!s.writer) {
      FS.syncfs(false, finish);
      return;
    }
    // Read in, the stores' writes, written back: what another tab stored since is in memory before
    // a store merges into it, and nothing it stored is written over.
    var locked = function() {
      return new Promise(function(resolve) {
        release = resolve;
        if (token !== s.token || !s.busy) return resolve();
        FS.syncfs(true, function(err) {
          if (err) return finish(err);  // the writes wait in the storage for the next sync
          if (token !== s.token || !s.busy) return;
          s.running = true;
          try {
            _tumbler_page_run_writes(s.writer);
          } finally {
            s.running = false;
          }
          FS.syncfs(false, finish);
        });
      });
    };
    try {
      navigator.locks.request('tumbler-data', { mode: 'exclusive' }, locked).catch(finish);
    } catch (e) {
      finish(e);
    }
  },

  tumbler_page_sync_pending__deps: ['$TumblerPage'],
  tumbler_page_sync_pending: function() {
    return (TumblerPage.sync.busy || TumblerPage.sync.again) ? 1 : 0;
  },

  tumbler_page_storage_problems: function() {
    return Module['storageProblems'] | 0;
  },

  tumbler_page_log: function(level, line) {
    var text = UTF8ToString(line);
    if (level >= 2) console.error(text);
    else if (level === 1) console.warn(text);
    else console.info(text);
  },

  tumbler_page_vibrate: function(pattern, count) {
    if (!navigator.vibrate) return;
    var ms = [];
    for (var i = 0; i < count; i++) ms.push(HEAP32[(pattern >> 2) + i]);
    try {
      navigator.vibrate(ms);
    } catch (e) {
    }
  },

  tumbler_page_open_url: function(url) {
    var address = UTF8ToString(url);
    if (!/^https?:\/\//i.test(address)) return;
    window.open(address, '_blank', 'noopener,noreferrer');
  },

  tumbler_page_want_notifications__deps: ['$TumblerPage'],
  tumbler_page_want_notifications: function() {
    if (typeof Notification !== 'undefined' && Notification.permission === 'default') TumblerPage.wantsPermission = true;
  },

  tumbler_page_notify__deps: ['$TumblerPage'],
  tumbler_page_notify: function(title, body) {
    if (typeof Notification === 'undefined') return 0;
    if (Notification.permission !== 'granted') return 0;
    var text = UTF8ToString(title);
    var options = { body: UTF8ToString(body), icon: 'icons/icon-192.png', tag: 'tumbler-' + (++TumblerPage.notes) };
    // Phone browsers show a page's notifications only through its service worker.
    if (navigator.serviceWorker && navigator.serviceWorker.controller) {
      navigator.serviceWorker.ready.then(function(registration) {
        return registration.showNotification(text, options);
      }).catch(function(e) {
        console.warn('tumbler: the notification was not shown', e);
      });
      return 1;
    }
    try {
      TumblerPage.shown.push(new Notification(text, options));
      return 1;
    } catch (e) {
      return 0;
    }
  },

  tumbler_page_close_notifications__deps: ['$TumblerPage'],
  tumbler_page_close_notifications: function() {
    TumblerPage.shown.forEach(function(n) { n.close(); });
    TumblerPage.shown = [];
    if (navigator.serviceWorker && navigator.serviceWorker.controller) {
      navigator.serviceWorker.ready.then(function(registration) {
        return registration.getNotifications();
      }).then(function(list) {
        list.forEach(function(n) { n.close(); });
      }).catch(function() {});
    }
  },

  tumbler_page_canvas_box: function(out) {
    var canvas = document.getElementById('canvas');
    var r = canvas ? canvas.getBoundingClientRect() : { left: 0, top: 0, width: 1, height: 1 };
    HEAPF32[(out >> 2) + 0] = r.left;
    HEAPF32[(out >> 2) + 1] = r.top;
    HEAPF32[(out >> 2) + 2] = r.width;
    HEAPF32[(out >> 2) + 3] = r.height;
  },

  tumbler_page_safe_area: function(out) {
    // The page's probe element is padded by the env(safe-area-inset-*) values of the viewport.
    var probe = document.getElementById('safe-area');
    var canvas = document.getElementById('canvas');
    var style = probe ? getComputedStyle(probe) : null;
    var inset = function(value) { return style ? parseFloat(style[value]) || 0 : 0; };
    var r = canvas ? canvas.getBoundingClientRect() : { left: 0, top: 0, right: 0, bottom: 0 };
    var w = document.documentElement.clientWidth, h = document.documentElement.clientHeight;
    var values = [inset('paddingLeft') - r.left, inset('paddingTop') - r.top,
                  inset('paddingRight') - (w - r.right), inset('paddingBottom') - (h - r.bottom)];
    for (var i = 0; i < 4; i++) HEAPF32[(out >> 2) + i] = Math.max(0, values[i]);
  },

  tumbler_page_seed: function() {
    var match = /[?&]seed=(\d+)/.exec(location.search);
    return match ? Number(match[1]) : 0;
  },

  tumbler_page_mark: function(name) {
    (Module['marks'] = Module['marks'] || {})[UTF8ToString(name)] = performance.now();
  },

  tumbler_page_first_frame: function() {
    Module['firstFrameTime'] = performance.now();
    document.body.classList.add('running');
  },

  tumbler_page_replay_fragment: function(out, size) {
    var match = /(?:^#|&)replay=([^&]*)/.exec(location.hash);
    if (!match || !match[1]) return 0;
    return stringToUTF8(match[1], out, size);
  },

  tumbler_page_address: function(out, size) {
    stringToUTF8(location.origin + location.pathname, out, size);
  },

  tumbler_page_replay_start: function(game, recordedPoints) {
    document.body.classList.add('replaying');
    Module['replayShown'] = { game: game, recordedPoints: recordedPoints, done: false };
    var label = document.getElementById('replay-label');
    if (label) label.textContent = 'Game ' + game;
  },

  tumbler_page_replay_progress: function(fraction, points) {
    var bar = document.getElementById('replay-bar');
    if (bar) bar.style.width = (Math.max(0, Math.min(1, fraction)) * 100).toFixed(2) + '%';
    var label = document.getElementById('replay-points');
    if (label) label.textContent = points;
  },

  tumbler_page_replay_end: function(points, recordedPoints) {
    Module['replayShown'].done = true;
    document.body.classList.add('replay-over');
    var score = document.getElementById('replay-score');
    if (score) {
      score.textContent = points + ' points' +
          (points === recordedPoints ? '' : ' (recorded with ' + recordedPoints + ': not the same game)');
    }
  },

  tumbler_page_share_replay: function() {
    // Inside the animation frame that followed the press: the press's user activation still holds.
    if (window['tumblerShareReplay']) window['tumblerShareReplay']();
  },

  tumbler_page_share_visible: function(visible) {
    document.body.classList.toggle('can-share', !!visible);
  },

  tumbler_page_replay_refused: function(message) {
    var note = document.getElementById('replay-refused');
    if (!note) return;
    note.textContent = 'This replay cannot be played: ' + UTF8ToString(message);
    document.body.classList.add('replay-refused');
    setTimeout(function() { document.body.classList.remove('replay-refused'); }, 6000);
  },

  tumbler_page_fail: function(message) {
    var text = UTF8ToString(message);
    var status = document.getElementById('status');
    if (status) status.textContent = 'Tumbler cannot go on: ' + text;
    document.body.classList.remove('running');
  }
});
