// The web page in the system's Chromium, driven with real key presses over
// the DevTools protocol, checked against the headless runner.
//   node web_test.mjs PAGE_DIR KELMORO_BINARY
// Prints the page's compressed size and its time to the first picture.
import {spawn, spawnSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import puppeteer from 'puppeteer-core';

const [pageDir, kelmoro] = process.argv.slice(2).map((p) => path.resolve(p));
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'kelmoro-web-'));
let passes = 0;
let failures = 0;

function check(what, ok, detail = '') {
  if (ok) {
    passes++;
  } else {
    failures++;
    console.log(`FAIL: ${what}${detail ? ` (${detail})` : ''}`);
  }
  return ok;
}

// ---- the headless runner's frames and trace ----

function headless(name, script) {
  const dir = path.join(work, name);
  fs.mkdirSync(dir);
  fs.writeFileSync(path.join(dir, 'keys'), script);
  spawnSync(kelmoro, ['--headless', '--keys', path.join(dir, 'keys'), '--frames',
    path.join(dir, 'frames'), '--trace', path.join(dir, 'trace')]);
  const frames = fs.readdirSync(path.join(dir, 'frames')).sort()
    .map((f) => path.join(dir, 'frames', f));
  return {frames, trace: fs.readFileSync(path.join(dir, 'trace'), 'utf8').split('\n')};
}

// An 8-bit RGB PNG as written by the runner, to RGB bytes.
function readPng(file) {
  const data = fs.readFileSync(file);
  let pos = 8;
  let width = 0;
  let height = 0;
  const idat = [];
  while (pos < data.length) {
    const length = data.readUInt32BE(pos);
    const type = data.toString('latin1', pos + 4, pos + 8);
    const body = data.subarray(pos + 8, pos + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 8 || body[9] !== 2 || body[12] !== 0) throw new Error(`${file}: not RGB8`);
    } else if (type === 'IDAT') {
      idat.push(body);
    }
    pos += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * 3;
  const rgb = Buffer.alloc(stride * height);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; x++) {
      const a = x >= 3 ? rgb[y * stride + x - 3] : 0;
      const b = y > 0 ? rgb[(y - 1) * stride + x] : 0;
      const c = x >= 3 && y > 0 ? rgb[(y - 1) * stride + x - 3] : 0;
      let v = line[x];
      if (filter === 1) v += a;
      else if (filter === 2) v += b;
      else if (filter === 3) v += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c;
        const pa = Math.abs(p - a);
        const pb = Math.abs(p - b);
        const pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      rgb[y * stride + x] = v & 255;
    }
  }
  return {width, height, rgb};
}

// The events that say where a run went, without their times.
function path_(lines) {
  return lines.map((l) => l.split('\t')).filter((f) => ['room', 'key', 'flag', 'input', 'end']
    .includes(f[1])).map((f) => `${f[1]} ${f[2]}`);
}

// ---- the page ----

const server = spawn('python3', ['-u', '-m', 'http.server', '--bind', '127.0.0.1', '0'],
  {cwd: pageDir, stdio: ['ignore', 'pipe', 'pipe']});
const port = await new Promise((resolve, reject) => {
  let out = '';
  server.stdout.on('data', (d) => {
    out += d;
    const m = /port (\d+)/.exec(out);
    if (m) resolve(Number(m[1]));
  });
  server.on('exit', () => reject(new Error('the web server did not start')));
  setTimeout(() => reject(new Error('the web server did not start in 10 s')), 10000);
});
const base = `http://127.0.0.1:${port}/`;

let sizes = 0;
let raw = 0;
for (const f of ['index.html', 'kelmoro.js', 'kelmoro.wasm']) {
  const bytes = fs.readFileSync(path.join(pageDir, f));
  raw += bytes.length;
  sizes += zlib.gzipSync(bytes, {level: 9}).length;
}
console.log(`page + js + wasm: ${(sizes / 1024).toFixed(0)} KiB compressed (gzip -9), ` +
            `${(raw / 1024).toFixed(0)} KiB as served`);

const chromium = process.env.CHROMIUM || 'chromium';
const executable = spawnSync('sh', ['-c', `command -v ${chromium}`]).stdout.toString().trim();
if (!executable) {
  console.log(`FAIL: no Chromium (${chromium}) on PATH; scripts/test.sh installs it`);
  process.exit(1);
}
const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync',
  '--autoplay-policy=user-gesture-required'];
if (process.getuid?.() === 0) args.push('--no-sandbox');
const browser = await puppeteer.launch({
  executablePath: executable, headless: true, args,
  userDataDir: fs.mkdtempSync(path.join(work, 'profile-')),
  defaultViewport: {width: 1000, height: 800},
});

async function open(query) {
  const page = await browser.newPage();
  page.on('pageerror', (e) => check('the page runs without errors', false, e.message));
  await page.goto(base + 'index.html' + query);
  const cdp = await page.createCDPSession();
  return {page, cdp};
}

// Keys as the keyboard sends them: key name and the text it types.
const kNamed = {
  enter: ['Enter', 'Enter', 13, '\r'], space: [' ', 'Space', 32, ' '],
  backspace: ['Backspace', 'Backspace', 8], esc: ['Escape', 'Escape', 27], tab: ['Tab', 'Tab', 9],
  up: ['ArrowUp', 'ArrowUp', 38], down: ['ArrowDown', 'ArrowDown', 40],
  left: ['ArrowLeft', 'ArrowLeft', 37], right: ['ArrowRight', 'ArrowRight', 39],
  home: ['Home', 'Home', 36], end: ['End', 'End', 35], pgup: ['PageUp', 'PageUp', 33],
  pgdn: ['PageDown', 'PageDown', 34], ins: ['Insert', 'Insert', 45],
  del: ['Delete', 'Delete', 46],
};
for (let n = 1; n <= 12; n++) kNamed[`f${n}`] = [`F${n}`, `F${n}`, 111 + n];

async function press(cdp, name, modifiers = 0) {
  let [key, code, vk, text] = kNamed[name] ?? [name, '', name.toUpperCase().charCodeAt(0), name];
  if (modifiers & 2) text = undefined;  // Ctrl types nothing
  const event = {key, code, windowsVirtualKeyCode: vk, nativeVirtualKeyCode: vk, modifiers};
  await cdp.send('Input.dispatchKeyEvent', {type: text ? 'keyDown' : 'rawKeyDown', ...event,
    text, unmodifiedText: text});
  await cdp.send('Input.dispatchKeyEvent', {type: 'keyUp', ...event});
}

// A script's keys, one name each: {name}, {name*N}, {{ and characters.
function scriptKeys(script) {
  const keys = [];
  for (const line of script.split('\n')) {
    if (line.startsWith('#')) continue;
    for (let i = 0; i < line.length;) {
      if (line.startsWith('{{', i)) {
        keys.push('{');
        i += 2;
      } else if (line[i] === '{') {
        const end = line.indexOf('}', i);
        const [name, count] = line.slice(i + 1, end).split('*');
        for (let n = 0; n < (count ? Number(count) : 1); n++) keys.push(name);
        i = end + 1;
      } else {
        const ch = String.fromCodePoint(line.codePointAt(i));
        keys.push(ch === ' ' ? 'space' : ch);
        i += ch.length;
      }
    }
  }
  return keys;
}

// Waits until the game waits for its key number keys + 1; returns how.
async function waitFor(page, keys, timeout) {
  await page.waitForFunction((n) => ['key', 'line', 'typing', 'poll'].includes(kelmoro.state) &&
    kelmoro.keys === n, {polling: 5, timeout}, keys);
  return page.evaluate(() => ({state: kelmoro.state, recorded: kelmoro.recorded}));
}

// The canvas against a frame, retried while the page may still be drawing
// (a picture due at the next display frame, the blink's off phase).
async function sameAsFrame(page, file, within = 2000) {
  const want = readPng(file);
  const until = Date.now() + within;
  let got;
  for (;;) {
    got = await page.evaluate(() => {
      const c = kelmoro.canvas;
      const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
      let s = '';
      for (let i = 0; i < d.length; i += 0x8000) {
        s += String.fromCharCode.apply(null, d.subarray(i, i + 0x8000));
      }
      return {width: c.width, height: c.height, rgba: btoa(s)};
    });
    if (got.width === want.width && got.height === want.height) {
      const rgba = Buffer.from(got.rgba, 'base64');
      let differ = 0;
      for (let i = 0, j = 0; j < want.rgb.length; i += 4, j += 3) {
        if (rgba[i] !== want.rgb[j] || rgba[i + 1] !== want.rgb[j + 1] ||
            rgba[i + 2] !== want.rgb[j + 2]) {
          differ++;
        }
      }
      if (differ === 0) return '';
      let x0 = 1e9, y0 = 1e9, x1 = -1, y1 = -1;
      for (let p = 0; p < want.width * want.height; p++) {
        if (rgba[4 * p] !== want.rgb[3 * p] || rgba[4 * p + 1] !== want.rgb[3 * p + 1] ||
            rgba[4 * p + 2] !== want.rgb[3 * p + 2]) {
          const x = p % want.width, y = Math.floor(p / want.width);
          x0 = Math.min(x0, x), x1 = Math.max(x1, x), y0 = Math.min(y0, y), y1 = Math.max(y1, y);
        }
      }
      got.detail = `${differ} pixels differ in (${x0},${y0})-(${x1},${y1})`;
    } else {
      got.detail = `canvas ${got.width}x${got.height}, frame ${want.width}x${want.height}`;
    }
    if (Date.now() > until) return got.detail;
    await new Promise((r) => setTimeout(r, 20));
  }
}

try {
  // ---- the title, the first key, sound, the page's layout ----
  const title = headless('title', '');
  const {page, cdp} = await open('?trace=1');
  await page.waitForFunction(() => kelmoro.firstPicture > 0, {timeout: 10000});
  const first = await page.evaluate(() => kelmoro.firstPicture);
  console.log(`time to first picture: ${first.toFixed(0)} ms after the page was opened`);
  // The maker label and the title's tunes take about 17 s.
  await waitFor(page, 0, 60000);
  const titleDiff = await sameAsFrame(page, title.frames[0]);
  check('the title shows the headless runner\'s title picture', titleDiff === '', titleDiff);
  check('no sound before the first key', await page.evaluate(() => !kelmoro.audio));

  const layout = await page.evaluate(() => {
    const s = document.getElementById('stage').getBoundingClientRect();
    const f = document.getElementById('frame').getBoundingClientRect();
    const c = kelmoro.canvas.getBoundingClientRect();
    return {s: [s.width, s.height], f: [f.width, f.height], c: [c.width, c.height],
      rendering: getComputedStyle(kelmoro.canvas).imageRendering};
  });
  check('the picture is 4:3', Math.abs(layout.c[0] / layout.c[1] - 4 / 3) < 0.01,
    JSON.stringify(layout.c));
  check('the border fills the stage\'s width or height',
    Math.abs(layout.f[0] - layout.s[0]) < 1 || Math.abs(layout.f[1] - layout.s[1]) < 1,
    JSON.stringify(layout));
  check('the picture is scaled crisply', layout.rendering === 'pixelated', layout.rendering);

  await press(cdp, 'space');
  await page.waitForFunction(() => kelmoro.keys === 1, {timeout: 5000});
  await page.waitForFunction(() => kelmoro.stats.tunes >= 2, {timeout: 10000}).catch(() => {});
  const sound = await page.evaluate(async () => {
    const t0 = kelmoro.audio?.currentTime ?? -1;
    await new Promise((r) => setTimeout(r, 1000));
    return {state: kelmoro.audio?.state, tunes: kelmoro.stats.tunes ?? 0,
      moved: (kelmoro.audio?.currentTime ?? -1) - t0, stats: kelmoro.stats,
      // Tunes played after the first key; those before it are silent.
      music: kelmoro.trace.map((l) => l.split('\t')[1]).slice(kelmoro.trace.findIndex((l) =>
        l.split('\t')[1] === 'key')).filter((k) => k === 'music' || k === 'beep').length};
  });
  check('the first key starts the sound', sound.state === 'running', JSON.stringify(sound));
  check('the intro\'s tunes play on the sound\'s clock',
    sound.tunes >= 2 && sound.moved > 0.5 && !sound.stats.audioLost, JSON.stringify(sound));
  check('the tunes join without an underrun', !sound.stats.underruns, JSON.stringify(sound));
  check('every tune after the first key goes to the sound', sound.tunes === sound.music,
    JSON.stringify(sound));

  await page.click('#mute');
  check('the mute button silences the sound',
    await page.evaluate(() => kelmoro.muted && kelmoro.audio.state === 'running' &&
      kelmoro.gain.gain.value === 0));
  await page.click('#full');
  check('the fullscreen button puts the picture on the whole screen', await page
    .waitForFunction(() => document.fullscreenElement?.id === 'stage', {timeout: 3000})
    .then(() => true, () => false));
  await page.close();

  // ---- a fixed key sequence at a fast clock, frame by frame ----
  // The special keys go to the intro's talks, which take any key.
  const special = ['f5', 'backspace', 'esc', 'enter', 'up', 'down', 'left', 'right',
    'home', 'end', 'pgup', 'pgdn', 'ins', 'del', 'f1', 'f12', 'a', 'ä', 'Ö', 'ß'];
  const script = [
    '{space}',                                             // the title
    special.map((k) => (k.length > 1 ? `{${k}}` : k)).join('') + '{space*39}1',  // the intro
    '{space*10}', 'w{space*30}', 'o t{space*80}', 'u r{space*20}3{space*20}',
    'c', 'dir{enter}', 'exit{enter}', 'e', ''].join('\n');
  const run = headless('run', script);
  const keys = scriptKeys(script);
  const fast = await open('?fast=50&trace=1');
  await fast.page.evaluate(() => {
    window.prevented = [];
    // After the page's own listener, which listens in the capture phase.
    window.addEventListener('keydown', (e) => window.prevented.push(e.defaultPrevented));
  });
  // Where a polling room took a key depends on the real time the key came,
  // and what it draws with it (a colour cycle) may stay on the screen:
  // after a polled key the frames are compared again from the next change
  // of the screen mode on.
  const events = run.trace.map((l) => l.split('\t')[1]);
  const keyAt = events.flatMap((k, n) => (k === 'key' ? [n] : []));
  let polledAt = -1;
  const comparable = (i) => polledAt < 0 || events.slice(keyAt[polledAt], keyAt[i] ?? events.length)
    .includes('mode');
  const mismatches = [];
  let compared = 0;
  let skipped = 0;
  for (let i = 0; i <= keys.length; i++) {
    let state;
    let recorded;
    try {
      ({state, recorded} = await waitFor(fast.page, i, 20000));
    } catch (e) {
      if (i === keys.length) break;  // the last key ends the game
      check(`the game waits for key ${i + 1} (${keys[i]})`, false,
        await fast.page.evaluate(() => `${kelmoro.state}, ${kelmoro.keys} keys`));
      break;
    }
    if (state === 'poll') {
      polledAt = i;
    } else if (!comparable(i)) {
      skipped++;
    } else if (state !== 'typing' && recorded <= run.frames.length) {
      // The runner keeps a picture at each key wait and a line's first key.
      polledAt = -1;
      compared++;
      const diff = await sameAsFrame(fast.page, run.frames[recorded - 1]);
      if (diff) mismatches.push(`key wait ${i + 1}: ${diff}`);
    }
    if (i < keys.length) await press(fast.cdp, keys[i]);
  }
  console.log(`compared ${compared} key waits pixel for pixel, ${skipped} after polled keys not`);
  check('the canvas is the headless runner\'s frame at every key wait compared',
    mismatches.length === 0, mismatches.join('; '));

  const trace = await fast.page.evaluate(() => kelmoro.trace.slice());
  const want = path_(run.trace);
  const got = path_(trace);
  const at = want.findIndex((e, n) => e !== got[n]);
  check('the page goes the headless runner\'s way (rooms, keys, flags, lines)',
    at < 0 && want.length === got.length,
    `first difference at event ${at}: want '${want[at]}', got '${got[at]}'`);
  const named = special.map((k) => (k.length > 1 ? `{${k}}` : k));
  check('the browser\'s keys arrive as DOS keys',
    JSON.stringify(got.filter((e) => e.startsWith('key')).slice(1, 1 + named.length)) ===
    JSON.stringify(named.map((k) => `key ${k}`)));
  const prevented = await fast.page.evaluate(() => window.prevented);
  check('every key the game takes is kept from the browser', prevented.every((p) => p),
    `${prevented.filter((p) => !p).length} of ${prevented.length} not`);

  const line = want.find((e) => e.startsWith('input'));
  if (line === undefined) {
    console.log('NOTE: the simulated PC reads no line in the headless run: its shell has ' +
                'not landed, so the shell line is not checked');
  } else {
    check('a shell line typed in the simulated PC is read', got.includes(line), line);
  }

  // ---- the end and another run ----
  await fast.page.waitForFunction(() => kelmoro.state === 'over', {timeout: 10000})
    .catch(() => {});
  const over = await fast.page.evaluate(() => ({
    state: kelmoro.state, note: document.getElementById('note').hidden ? '' :
      document.getElementById('note').textContent}));
  check('the page says when the game is over', over.state === 'over' &&
    over.note.includes('zu Ende'), JSON.stringify(over));
  await fast.page.click('#note button');
  await waitFor(fast.page, 0, 20000);
  const again = await sameAsFrame(fast.page, title.frames[0]);
  check('starting again shows the title', again === '', again);
  await press(fast.cdp, 'l', 2);
  const ctrl = await fast.page.evaluate(() => ({keys: kelmoro.keys,
    prevented: window.prevented[window.prevented.length - 1]}));
  check('Ctrl shortcuts stay the browser\'s', ctrl.keys === 0 && ctrl.prevented === false,
    JSON.stringify(ctrl));
} finally {
  await browser.close();
  server.kill();
  fs.rmSync(work, {recursive: true, force: true});
}

console.log(`${passes} passed, ${failures} failed`);
process.exit(failures ? 1 : 0);
