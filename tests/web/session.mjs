// SPDX-License-Identifier: GPL-3.0-or-later
// A whole session of the browser build in a real (headless) Chromium, as a
// player would have it: the board of a link shows, the same pixels as the
// desktop game's; a move by click, a move by keys, undo, a dialog; a reload
// and a closed browser take the same game up again from the browser's
// storage; a damaged link is told. Also measures the time to the first board.
//
//   node session.mjs PAGE_DIR REFERENCE.rgb CODE [SHOT.png]
//
// PAGE_DIR holds index.html (the web build); REFERENCE.rgb is the desktop
// game's 800x600 frame (raw RGB) on board CODE; SHOT.png, when given, gets
// the page as the player sees it. Waits poll for what they need, never sleep
// a fixed time. Prints "web session: ok" and the figures, or FAIL and why.
import { createServer } from 'node:http';
import { readFileSync, existsSync, mkdtempSync, rmSync } from 'node:fs';
import { join, extname } from 'node:path';
import { tmpdir } from 'node:os';
import puppeteer from 'puppeteer-core';

const [pageDir, referencePath, code, shotPath] = process.argv.slice(2);
const chromium = process.env.CHROMIUM || '/usr/bin/chromium';
const W = 800, H = 600;
const BOARD = { x: 209, y: 50, w: 384, h: 384 };  // the 8x8 board, 48-pixel cells
const centre = (x, y) => [209 + 48 * x + 24, 50 + 48 * y + 24];

function fail(why) {
  throw new Error(why);
}

// ---- The page served as a plain server would (with the wasm type).
const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm',
                '.data': 'application/octet-stream', '.png': 'image/png' };
const server = createServer((req, res) => {
  const path = join(pageDir, decodeURIComponent(new URL(req.url, 'http://x').pathname).replace(/\/$/, '/index.html'));
  if (!path.startsWith(pageDir) || !existsSync(path)) { res.writeHead(404); res.end(); return; }
  res.writeHead(200, { 'Content-Type': types[extname(path)] || 'application/octet-stream' });
  res.end(readFileSync(path));
});
await new Promise((ok) => server.listen(0, '127.0.0.1', ok));
const base = `http://127.0.0.1:${server.address().port}/`;

const profile = mkdtempSync(join(tmpdir(), 'zorvex-web-'));
const reference = readFileSync(referencePath);
let browser = null, page = null;
const dialogs = [];

async function open() {
  browser = await puppeteer.launch({
    executablePath: chromium, headless: true, userDataDir: profile,
    args: ['--no-sandbox', '--disable-gpu', '--window-size=1024,768', '--autoplay-policy=no-user-gesture-required'],
  });
  page = await browser.newPage();
  await page.setViewport({ width: 1024, height: 768 });
  page.on('dialog', async (d) => { dialogs.push(d.message()); await d.accept(); });
  page.on('pageerror', (e) => console.log('page error: ' + e.message));
}

// Polls check() every 100 ms until it gives a truthy value; fails after seconds.
async function until(what, check, seconds = 20) {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    const v = await check();
    if (v) return v;
    if (Date.now() > end) fail('waited ' + seconds + ' s for ' + what);
    await new Promise((ok) => setTimeout(ok, 100));
  }
}

// The canvas's pixels of a rectangle (RGB), as the game drew them.
async function pixels(r = BOARD) {
  const b64 = await page.evaluate((r) => {
    const c = document.getElementById('canvas').getContext('2d');
    if (!c) return '';
    const d = c.getImageData(r.x, r.y, r.w, r.h).data;
    let s = '';
    for (let i = 0; i < d.length; i += 4) s += String.fromCharCode(d[i], d[i + 1], d[i + 2]);
    return btoa(s);
  }, r);
  return Buffer.from(b64, 'base64');
}
function referenceBoard() {
  const out = Buffer.alloc(BOARD.w * BOARD.h * 3);
  for (let y = 0; y < BOARD.h; ++y)
    reference.copy(out, y * BOARD.w * 3, ((BOARD.y + y) * W + BOARD.x) * 3, ((BOARD.y + y) * W + BOARD.x + BOARD.w) * 3);
  return out;
}
function differing(a, b) {
  let n = 0;
  for (let i = 0; i < a.length; i += 3) if (a[i] !== b[i] || a[i + 1] !== b[i + 1] || a[i + 2] !== b[i + 2]) ++n;
  return n;
}
// The board once two looks 150 ms apart agree and it is lit (a fade has ended).
async function stillBoard() {
  return until('the board to hold still', async () => {
    const a = await pixels();
    await new Promise((ok) => setTimeout(ok, 150));
    const b = await pixels();
    let sum = 0;
    for (const v of b) sum += v;
    return a.length > 0 && differing(a, b) === 0 && sum / b.length > 20 ? b : null;
  });
}
async function playerFile(name) {
  return page.evaluate((name) => {
    try { return Array.from(window.Module.FS.readFile('/player/' + name)); } catch (e) { return null; }
  }, name);
}
async function log() { const b = await playerFile('Log.txt'); return b ? Buffer.from(b).toString('latin1') : ''; }
const movesOf = (bytes) => (bytes ? Buffer.from(bytes).readInt32LE(308) : -1);
async function savedGame() { return (await playerFile('Inf/game.inf')) || (await playerFile('inf/game.inf')); }
// The saved game once it is in the browser's storage (the page has copied it after the change).
async function savedAfter(what, test, seconds = 4) {
  return until(what, async () => {
    const g = await savedGame();
    return g && test(g) ? g : null;
  }, seconds);
}
async function at(x, y) {
  const box = await page.$eval('#canvas', (c) => { const r = c.getBoundingClientRect(); return [r.left, r.top, r.width / 800]; });
  return [box[0] + x * box[2], box[1] + y * box[2]];
}
async function pointerAway() { const [x, y] = await at(790, 590); await page.mouse.move(x, y); }
async function key(name) { await page.keyboard.press(name); }
async function lastGameQuestion() {
  await until('the LAST GAME question', async () => /LAST GAME|last game/i.test(await log()) || (await page.evaluate(() => !!window.zorvexPage.started)));
}

try {
  await open();
  // ---- A board link: the board shows, the desktop's pixels, and the time it took.
  const t0 = Date.now();
  await page.goto(base + `?board=${code}&lang=en`);
  const wanted = referenceBoard();
  const firstBoardMs = await until('the board of the link', async () => {
    const p = await pixels();
    return p.length && differing(p, wanted) === 0 ? Date.now() - t0 : 0;
  }, 30).catch(async (e) => {
    const p = await pixels();
    console.log(`board pixels differing from the desktop: ${differing(p, wanted)} of ${BOARD.w * BOARD.h}`);
    throw e;
  });
  if (!(await log()).includes('New game on board ' + code)) fail('the log does not name board ' + code);
  if (new URL(page.url()).searchParams.has('board')) fail('the address still holds the board after it was used');
  await pointerAway();

  // ---- A move by click: a tile of the inner 6x6 moves; the game is saved after it.
  const start = await stillBoard();
  let moved = false;
  for (let y = 1; y <= 6 && !moved; ++y)
    for (let x = 1; x <= 6 && !moved; ++x) {
      const [px, py] = await at(...centre(x, y));
      await page.mouse.click(px, py);
      moved = (await savedAfter('the click move to be saved', (g) => movesOf(g) >= 1, 3).catch(() => null)) !== null;
    }
  if (!moved) fail('no click on the board made a move');
  await pointerAway();
  const afterClick = await stillBoard();
  if (differing(afterClick, start) === 0) fail('the board did not change after the click move');

  // ---- A move by keys: an arrow selects, Enter moves.
  let g2 = null;
  for (const arrow of ['ArrowRight', 'ArrowDown', 'ArrowLeft', 'ArrowUp', 'ArrowRight']) {
    const before = await pixels();
    await key(arrow);
    const selected = await until('the arrow to select a tile', async () => differing(await pixels(), before) > 0, 3)
      .then(() => true, () => false);
    await key('Enter');
    if (!selected) console.log('note: ' + arrow + ' showed no selection');
    g2 = await savedAfter('the keyboard move to be saved', (g) => movesOf(g) === 2).catch(() => null);
    if (g2) break;
  }
  if (!g2) fail('no arrow and Enter made a move');
  // The mouse takes the selection back from the keyboard, so nothing turns on the board.
  await page.mouse.move(...(await at(...centre(3, 3))));
  await pointerAway();
  const afterKeys = await stillBoard();

  // ---- Undo: the board of the click move comes back.
  if (differing(afterKeys, afterClick) === 0) fail('the keyboard move changed nothing');
  await key('Backspace');
  await until('undo to bring back the board of the first move', async () => {
    const n = differing(await pixels(), afterClick);
    if (n) console.log('undo: ' + n + ' pixels differ from the first move, moves ' + movesOf(await savedGame()));
    await page.mouse.move(...(await at(...centre(3, 3))));
    await pointerAway();
    return differing(await pixels(), afterClick) === 0;
  });
  const afterUndo = await stillBoard();
  void g2;

  // ---- A dialog: the hiscores (F4) cover the board, Esc closes them.
  await key('F4');
  await until('the hiscores', async () => differing(await pixels(), afterUndo) > 1000);
  await key('Escape');
  await until('the hiscores to close', async () => differing(await pixels(), afterUndo) === 0);

  // ---- A reload takes the same game up (the LAST GAME question, answered yes).
  const beforeReload = afterUndo;
  await page.reload();
  await lastGameQuestion();
  await until('the saved game offered', async () => /last game/i.test(await log()), 20).catch(() => {});
  await until('the same game after the reload', async () => {
    await key('y');
    await pointerAway();
    return differing(await pixels(), beforeReload) === 0;
  }, 30);

  // ---- The browser closed and opened again: the game is still there.
  await browser.close();
  await open();
  await page.goto(base + '?lang=en');
  await until('the same game after closing the browser', async () => {
    await key('y');
    await pointerAway();
    return differing(await pixels(), beforeReload) === 0;
  }, 30);
  if (shotPath) await page.screenshot({ path: shotPath, clip: { ...(await page.$eval('#canvas', (c) => { const r = c.getBoundingClientRect(); return { x: r.left, y: r.top, width: r.width, height: r.height }; })) } });

  // ---- A damaged link: the desktop's message, in a message box and on the page.
  dialogs.length = 0;
  await page.goto(base + '?board=ZZZZ-ZZZZ&lang=en');
  await until('the message about the bad code', async () => dialogs.some((m) => m.includes('--board ZZZZ-ZZZZ')));
  await until('the page to say the game stopped', async () =>
    (await page.$eval('#status', (s) => s.textContent)).includes('--board ZZZZ-ZZZZ'));

  console.log(`web session: ok; first board after ${firstBoardMs} ms (page load to the link's board drawn)`);
} catch (e) {
  if (!process.exitCode) { console.log('FAIL: ' + e.message); process.exitCode = 1; }
  if (page) console.log('last log lines:\n' + (await log().catch(() => '')).split('\n').slice(-8).join('\n'));
} finally {
  if (browser) await browser.close().catch(() => {});
  server.close();
  rmSync(profile, { recursive: true, force: true });
}
