// Runs before the program starts. The data folder is mounted on IndexedDB and filled from it first,
// so the world starts with the saves, statistics and preferences of the last visit.
(Module['marks'] = Module['marks'] || {})['loader'] = performance.now();
Module['preRun'] = [].concat(Module['preRun'] || [], function() {
  Module['marks']['wasm'] = performance.now();
  FS.mkdir('/data');
  FS.mount(IDBFS, {}, '/data');
  addRunDependency('tumbler-data');
  FS.syncfs(true, function(err) {
    // Without IndexedDB (some private windows) the game still runs; it only forgets on leaving.
    if (err) console.warn('tumbler: the saved data could not be read from IndexedDB', err);
    Module['marks']['data'] = performance.now();
    removeRunDependency('tumbler-data');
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
  // The state of each Web Audio context of the game ("suspended" until a touch, "running").
  audio: function() { return Module['audioStates'] ? Module['audioStates']() : []; },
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
