// SPDX-License-Identifier: GPL-3.0-or-later
// The page around the game: checks the browser, fits the 800x600 canvas to
// the window, turns the address (?board=, ?daily, ?date=, ?lang=) into the
// game's command line and the browser's languages into its LANGUAGE, keeps
// the player's folder in the browser's storage (IndexedDB), and says so
// when the game ends. The game itself is zorvex.js + zorvex.wasm + zorvex.data.
'use strict';
(function () {
  const status = document.getElementById('status');
  const canvas = document.getElementById('canvas');
  const say = (text) => { status.textContent = text; };
  // For the browser test and the curious: what the page knows of the game.
  const page = (window.zorvexPage = { started: false, ended: null, errors: [], synced: 0, syncFailures: 0 });

  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    canvas.hidden = true;
    say('This browser cannot run WebAssembly, which Brimov Zorvex needs. ' +
        'A recent Firefox, Chrome, Chromium, Edge or Safari plays it.');
    return;
  }

  // ---- The frame fits the window: whole steps where they fit, else the largest that fits.
  const links = document.getElementById('links');
  function fit() {
    const w = window.innerWidth, h = window.innerHeight;
    let s = Math.min(w / 800, h / 600);
    if (s >= 1) s = Math.floor(s);
    canvas.style.width = Math.floor(800 * s) + 'px';
    canvas.style.height = Math.floor(600 * s) + 'px';
  }
  window.addEventListener('resize', fit);
  fit();

  // ---- The address becomes the command line. A board link is used once:
  // the address loses it, so a reload takes up the game instead of starting the board again.
  const query = new URLSearchParams(window.location.search);
  const args = [];
  if (query.has('board')) args.push('--board', query.get('board'));
  if (query.has('daily')) args.push('--daily');
  if (query.has('date')) args.push('--date', query.get('date'));
  if (query.has('lang')) args.push('--lang', query.get('lang'));
  if (query.has('board') || query.has('daily') || query.has('date')) {
    const kept = new URLSearchParams();
    if (query.has('lang')) kept.set('lang', query.get('lang'));
    const rest = kept.toString();
    window.history.replaceState(null, '', window.location.pathname + (rest ? '?' + rest : ''));
  }
  // "ru-RU" is the desktop's "ru_RU": the game picks its language as on the desktop.
  const languages = (navigator.languages && navigator.languages.length ? navigator.languages : [navigator.language || 'en'])
    .map((l) => l.replace('-', '_'));

  // ---- The player's folder in IndexedDB. Every file the game changes is
  // copied there at once (changes in a row make one copy); SQLite's history
  // writes by itself, so a copy also runs every few seconds and on leaving.
  let fs = null, syncing = false, again = false;
  function syncOut() {
    if (!fs) return;
    if (syncing) { again = true; return; }
    syncing = true;
    fs.syncfs(false, (err) => {
      syncing = false;
      if (err) { page.syncFailures++; console.warn('Saving the player files failed', err); } else page.synced++;
      if (again) { again = false; syncOut(); }
    });
  }
  window.addEventListener('pagehide', syncOut);
  document.addEventListener('visibilitychange', () => { if (document.visibilityState === 'hidden') syncOut(); });
  setInterval(syncOut, 3000);

  // ---- Links to boards. The board in play (named in the game's log when it
  // starts) can be shared as an address; a replay exported from the
  // statistics (Export, E) lands in the player's folder, which a page cannot
  // show, so it is offered as a download beside the address of its board.
  const shareLink = document.getElementById('share-link');
  const boardLink = (code) => {
    const u = new URL(window.location.href);
    u.search = '?board=' + encodeURIComponent(code);
    return u.href;
  };
  let knownReplays = null;
  function refreshLinks() {
    if (!fs) return;
    let log = '';
    try { log = new TextDecoder('latin1').decode(fs.readFile('/player/Log.txt')); } catch (e) { /* not yet */ }
    const boards = [...log.matchAll(/(?:New game on board|Daily board) ([0-9A-Z]{4}-[0-9A-Z]{4})/g)];
    if (boards.length) {
      const code = boards[boards.length - 1][1];
      shareLink.href = boardLink(code);
      shareLink.textContent = 'Share board ' + code;
      shareLink.hidden = false;
    }
    let names = [];
    try { names = fs.readdir('/player').filter((n) => /^replay-.*\.txt$/.test(n)); } catch (e) { /* none */ }
    if (knownReplays === null) { knownReplays = new Set(names); return; }  // those of earlier visits
    for (const name of names) {
      if (knownReplays.has(name)) continue;
      knownReplays.add(name);
      const a = document.createElement('a');
      a.href = URL.createObjectURL(new Blob([fs.readFile('/player/' + name)], { type: 'text/plain' }));
      a.download = name;
      a.textContent = 'Download ' + name;
      links.appendChild(a);
      const m = /^replay-([0-9A-Z]{4}-[0-9A-Z]{4})-/.exec(name);
      if (m) {
        const b = document.createElement('a');
        b.href = boardLink(m[1]);
        b.textContent = 'Board ' + m[1];
        links.appendChild(b);
      }
    }
  }
  let linksDue = false;
  function filesChanged() {
    syncOut();
    if (linksDue) return;
    linksDue = true;
    setTimeout(() => { linksDue = false; refreshLinks(); }, 200);
  }

  function ended(code) {
    if (page.ended !== null) return;
    page.ended = code;
    syncOut();
    const why = page.errors.slice(-4).join('\n');
    say(code === 0 ? 'Brimov Zorvex has ended: your game is saved. Reload the page to play again.'
                   : 'Brimov Zorvex has stopped' + (why ? ': ' + why : '.') + ' Reload the page to try again.');
  }

  window.Module = {
    canvas: canvas,
    arguments: args,
    print: (text) => console.log(text),
    printErr: (text) => { console.warn(text); page.errors.push(text); },
    preRun: [function () {
      const M = window.Module;
      M.ENV.LANGUAGE = languages.join(':');
      fs = M.FS;
      fs.mkdir('/player');
      fs.mount(fs.filesystems.IDBFS, {}, '/player');
      M.addRunDependency('player-files');
      fs.syncfs(true, (err) => {  // the files read at start must be there first
        if (err) { console.warn('The player files cannot be read', err); page.syncFailures++; }
        refreshLinks();
        M.removeRunDependency('player-files');
      });
    }],
    onRuntimeInitialized: () => { page.started = true; say(''); canvas.focus(); },
    quit: (code, toThrow) => { ended(code); throw toThrow; },
    setStatus: (text) => { if (!page.started) say(text || 'Loading Brimov Zorvex\u2026'); },
    zorvexFilesChanged: filesChanged,
  };
  window.addEventListener('error', (e) => {
    if (e.error && e.error.name === 'ExitStatus') ended(e.error.status);
  });

  // Keys go to the game, not to the page's scrolling.
  canvas.addEventListener('pointerdown', () => canvas.focus());

  function load() {
    const script = document.createElement('script');
    script.src = 'zorvex.js';
    script.onerror = () => say('The game could not be loaded. Reload the page to try again.');
    document.body.appendChild(script);
  }
  // One tab plays on the player's files at a time, as one copy does on the
  // desktop: a second would overwrite the first one's saves. The lock is the
  // browser's and ends with the tab.
  if (navigator.locks && navigator.locks.request) {
    navigator.locks.request('brimov-zorvex-player-files', { ifAvailable: true }, (lock) => {
      if (!lock) {
        canvas.hidden = true;
        say('Brimov Zorvex is already open in another tab of this browser. Switch to that tab, or close it and reload this one.');
        return undefined;
      }
      load();
      return new Promise(() => {});  // held while the tab lives
    });
  } else {
    load();
  }
})();
