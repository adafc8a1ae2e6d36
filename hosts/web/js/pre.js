// Runs before the program starts. The data folder is mounted on IndexedDB and filled from it first,
// so the world starts with the saves, statistics and preferences of the last visit. Where IndexedDB
// is missing or refuses to open, the folder stays in the page's memory: the game plays, forgets on
// leaving, and the host tells it once (Module.storageProblems, read by tumbler_page_storage_problems).
(Module['marks'] = Module['marks'] || {})['loader'] = performance.now();
Module['storageProblems'] = 0;
// The canvas takes its size and its WebGL2 context now, while the wasm still downloads and compiles:
// making the context (the GPU process's side of it too) and sending the new, blank drawing buffer to
// the screen (a readback of the whole canvas where the browser composites in software) cost the start
// tens of ms each that it would otherwise wait for. The host finds the canvas at the size it wants
// (WebHost::UpdateCanvas: the CSS box times the pixel ratio, at most 3) and gets this same context,
// asked for with its own attributes (WebHost::Start), as a canvas keeps those of its first request.
(function() {
  try {
    var surface = Module['canvas'];
    if (!surface || !surface.getContext) return;
    var ratio = Math.min(window.devicePixelRatio, 3);
    if (!(ratio > 0)) ratio = 1;
    var box = surface.getBoundingClientRect();
    surface.width = Math.max(1, Math.round(Math.fround(box.width) * ratio));
    surface.height = Math.max(1, Math.round(Math.fround(box.height) * ratio));
    surface.getContext('webgl2', {
      alpha: false, depth: true, stencil: false, antialias: false, premultipliedAlpha: true,
      preserveDrawingBuffer: false, powerPreference: 'default', failIfMajorPerformanceCaveat: false
    });
  } catch (e) {
    // The host asks again and reports a browser without WebGL2.
  }
})();
Module['preRun'] = [].concat(Module['preRun'] || [], function() {
  Module['marks']['wasm'] = performance.now();
  FS.mkdir('/data');
  var idb = null;
  try {
    idb = typeof indexedDB !== 'undefined' ? indexedDB : null;
  } catch (e) {
    // Reading indexedDB throws where storage is blocked outright.
  }
  if (!idb) {
    Module['storageProblems'] |= 1 << 1;  // StorageProblem::NoIndexedDb
    Module['marks']['data'] = performance.now();
    return;
  }
  FS.mount(IDBFS, {}, '/data');
  addRunDependency('tumbler-data');
  var done = function() {
    Module['marks']['data'] = performance.now();
    removeRunDependency('tumbler-data');
  };
  // Opened first on its own: emscripten's IDBFS reports a refused open as no error at all.
  IDBFS.getDB('/data', function(err, db) {
    if (err || !db) {
      Module['storageProblems'] |= 1 << 2;  // StorageProblem::Refused
      done();
      return;
    }
    FS.syncfs(true, function(err) {
      if (err) Module['storageProblems'] |= 1 << 2;
      done();
    });
  });
});

// What the running game shows, for the browser tests and the console (see hosts/web/WebDebug.cpp).
window['tumblerDebug'] = {
  ready: function() { return !!Module['calledRun']; },
  state: function() {
    return Module['calledRun'] ? JSON.parse(Module['UTF8ToString'](Module['_tumbler_debug_state']())) : null;
  },
  control: function(name) {
    if (!Module['calledRun']) return null;
    return JSON.parse(Module['ccall']('tumbler_debug_control', 'string', ['string'], [name]));
  },
  sample: function() {
    return Module['calledRun'] ? JSON.parse(Module['UTF8ToString'](Module['_tumbler_debug_sample']())) : null;
  },
  // The sound: `contexts`, the state of each Web Audio context of the game (none before the first
  // touch, then "running"), and what the world's audio sources play (see tumbler_debug_audio).
  audio: function() {
    var sound = Module['calledRun'] ? JSON.parse(Module['UTF8ToString'](Module['_tumbler_debug_audio']())) : null;
    var answer = sound || { device: false, pendingClips: 0, sources: [] };
    answer['contexts'] = Module['audioStates'] ? Module['audioStates']() : [];
    return answer;
  },
  firstFrameTime: function() { return Module['firstFrameTime'] || null; },
  // Milliseconds since navigation at each stage of the start: loader, wasm, data, host, scene.
  marks: function() { return Module['marks'] || {}; },
  // A replay playing back (or not), its progress, and the hash of the game's trace lines so far.
  replay: function() {
    return Module['calledRun'] ? JSON.parse(Module['UTF8ToString'](Module['_tumbler_debug_replay']())) : null;
  },
  replayLink: function() {
    return Module['calledRun'] ? Module['UTF8ToString'](Module['_tumbler_replay_link']()) : '';
  }
};

// "Share replay": the link of the game so far, through the Web Share API where the browser has it,
// else onto the clipboard.
window['tumblerShareReplay'] = function() {
  var link = window['tumblerDebug'].replayLink();
  var note = document.getElementById('share-note');
  var say = function(text) {
    if (!note) return;
    note.textContent = text;
    document.body.classList.add('share-said');
    setTimeout(function() { document.body.classList.remove('share-said'); }, 3000);
  };
  if (!link) return say('No game to share yet');
  if (navigator.share) {
    navigator.share({ title: 'Tumbler replay', url: link }).catch(function() {});
    return;
  }
  if (navigator.clipboard && navigator.clipboard.writeText) {
    navigator.clipboard.writeText(link).then(function() { say('Replay link copied'); },
                                             function() { say(link); });
    return;
  }
  say(link);
};
