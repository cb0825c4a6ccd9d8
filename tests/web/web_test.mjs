// The web page in the system's Chromium, driven over the DevTools protocol
// with real key presses and touches, checked against the headless runner;
// also kelmoro.html from disk, the page offline, and what it says when it
// cannot play.
//   node web_test.mjs PAGE_DIR KELMORO_BINARY
// Prints the pages' compressed sizes and their times to the first picture.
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

// The page's folder on a web server of this machine, at a port of its own.
async function serve() {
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
  return {server, base: `http://127.0.0.1:${port}/`};
}
const {server, base} = await serve();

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

// A page at index.html with the query, or at another address; prepare(page)
// runs before it loads. Errors on the page fail the test unless expected.
async function open(query, {url = base + 'index.html' + query, prepare, errors = false} = {}) {
  const page = await browser.newPage();
  if (!errors) page.on('pageerror', (e) => check('the page runs without errors', false, e.message));
  if (prepare) await prepare(page);
  await page.goto(url);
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
  del: ['Delete', 'Delete', 46], pause: ['Pause', 'Pause', 19],
};
for (let n = 1; n <= 12; n++) kNamed[`f${n}`] = [`F${n}`, `F${n}`, 111 + n];

// `repeats`: keydowns more while the key is held.
async function press(cdp, name, modifiers = 0, repeats = 0) {
  let [key, code, vk, text] = kNamed[name] ?? [name, '', name.toUpperCase().charCodeAt(0), name];
  if (modifiers & 2) text = undefined;  // Ctrl types nothing
  const event = {key, code, windowsVirtualKeyCode: vk, nativeVirtualKeyCode: vk, modifiers};
  for (let n = 0; n <= repeats; n++) {
    await cdp.send('Input.dispatchKeyEvent', {type: text ? 'keyDown' : 'rawKeyDown', ...event,
      text, unmodifiedText: text, autoRepeat: n > 0});
  }
  await cdp.send('Input.dispatchKeyEvent', {type: 'keyUp', ...event});
}

// The browser's speech, faked before the page loads: voices of the
// languages given; utterances start at once and end with fakeSpeech.end().
function fakeSpeech(languages) {
  const voices = languages.map((lang) => ({lang, name: `Test ${lang}`}));
  let current = null;
  const fire = (u, event) => setTimeout(() => u[event]?.({utterance: u}));
  const fake = window.fakeSpeech = {said: [], cancelled: 0, end() {
    if (current) fire(current, 'onend');
    current = null;
  }};
  window.SpeechSynthesisUtterance = class {
    constructor(text) {
      this.text = text;
    }
  };
  Object.defineProperty(window, 'speechSynthesis', {configurable: true, value: {
    getVoices: () => voices,
    addEventListener() {},
    pause() {},
    resume() {},
    speak(u) {
      fake.said.push({text: u.text, volume: u.volume});
      current = u;
      fire(u, 'onstart');
    },
    cancel() {
      if (!current) return;
      fake.cancelled++;
      fire(current, 'onerror');
      current = null;
    },
  }});
}

// Whether the notice near the foot of the picture holds a text of this
// many characters (its grey frame, as wide as the text, around black).
function noticeOf(page, text) {
  return page.waitForFunction((n) => {
    const c = kelmoro.canvas;
    const xs = Math.max(1, Math.floor(c.width / 320));
    const w = (n * 8 + 12) * xs;
    const h = 16;
    const d = c.getContext('2d').getImageData(Math.floor((c.width - w) / 2), c.height - h - 8,
      w, h).data;
    const grey = (x, y) => [0, 1, 2].every((k) => d[4 * (y * w + x) + k] === 170);
    for (let x = 0; x < w; x++) if (!grey(x, 0) || !grey(x, h - 1)) return false;
    for (let y = 0; y < h; y++) if (!grey(0, y) || !grey(w - 1, y)) return false;
    return !grey(xs, 1);
  }, {polling: 20, timeout: 3000}, [...text].length).then(() => true, () => false);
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

// Plays a script's keys on a page (send(i) gives key i), comparing the
// canvas with the headless run's frame at each key wait.
async function play(page, keys, run, send) {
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
      ({state, recorded} = await waitFor(page, i, 20000));
    } catch (e) {
      if (i === keys.length) break;  // the last key ends the game
      check(`the game waits for key ${i + 1} (${keys[i]})`, false,
        await page.evaluate(() => `${kelmoro.state}, ${kelmoro.keys} keys`));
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
      const diff = await sameAsFrame(page, run.frames[recorded - 1]);
      if (diff) mismatches.push(`key wait ${i + 1}: ${diff}`);
    }
    if (i < keys.length) await send(i);
  }
  return {mismatches, compared, skipped};
}

try {
  // ---- the title, the first key, sound, the page's layout ----
  const title = headless('title', '');
  const {page, cdp} = await open('?trace=1&noautosave=1');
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
      rendering: getComputedStyle(kelmoro.canvas).imageRendering,
      pad: getComputedStyle(document.getElementById('pad')).display};
  });
  check('the picture is 4:3', Math.abs(layout.c[0] / layout.c[1] - 4 / 3) < 0.01,
    JSON.stringify(layout.c));
  check('the border fills the stage\'s width or height',
    Math.abs(layout.f[0] - layout.s[0]) < 1 || Math.abs(layout.f[1] - layout.s[1]) < 1,
    JSON.stringify(layout));
  check('the picture is scaled crisply', layout.rendering === 'pixelated', layout.rendering);
  check('without a touch screen there are no touch keys', layout.pad === 'none', layout.pad);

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
    .waitForFunction(() => document.fullscreenElement?.id === 'play', {timeout: 3000})
    .then(() => true, () => false));

  // The Pause key: PAUSE over the middle of the picture, gone with the key
  // that goes on, which is no key for the game.
  const blueInTheMiddle = () => page.evaluate(() => {
    const c = kelmoro.canvas;
    const d = c.getContext('2d').getImageData(0, c.height / 2 - 4, c.width, 8).data;
    let n = 0;
    for (let i = 0; i < d.length; i += 4) n += d[i] === 0 && d[i + 1] === 0 && d[i + 2] === 170;
    return n;
  });
  const keysBefore = await page.evaluate(() => kelmoro.keys);
  const calm = await blueInTheMiddle();
  const until = async (test) => {
    for (const end = Date.now() + 3000; Date.now() < end;) {
      const n = await blueInTheMiddle();
      if (test(n)) return n;
      await new Promise((r) => setTimeout(r, 50));
    }
    return blueInTheMiddle();
  };
  await press(cdp, 'pause');
  const paused = await until((n) => n > calm + 500);
  console.log(`pause banner: ${calm} blue pixels in the middle, ${paused} paused`);
  check('the Pause key shows PAUSE over the picture', paused > calm + 500, `${calm} -> ${paused}`);
  await press(cdp, 'x');
  const resumed = await until((n) => n <= calm + 100);
  check('a key goes on and takes the banner away', resumed <= calm + 100, `${paused} -> ${resumed}`);
  check('the key that goes on is no key for the game',
    await page.evaluate((n) => kelmoro.keys === n, keysBefore));
  await page.close();

  // ---- reading aloud: F8 as the "Vorlesen" button, the voice over the tunes ----
  {
    // Without a German voice, F8 says so and changes nothing.
    const {page, cdp} = await open('?fast=50&noautosave=1',
      {prepare: (p) => p.evaluateOnNewDocument(fakeSpeech, ['en-US'])});
    await waitFor(page, 0, 20000);
    await page.evaluate(() => {
      window.prevented = [];
      window.addEventListener('keydown', (e) => window.prevented.push(e.defaultPrevented));
    });
    await press(cdp, 'f8');
    const said = await noticeOf(page, 'Vorlesen gibt es hier leider nicht');
    const none = await page.evaluate(() => ({keys: kelmoro.keys, prevented: window.prevented,
      hidden: document.getElementById('aloud').hidden, option: kelmoro.options.readAloud,
      kept: localStorage.getItem('kelmoro.readAloud')}));
    check('F8 without a German voice says so on the picture and changes nothing',
      said && none.keys === 0 && none.hidden && !none.option && none.kept === null &&
      none.prevented.length === 1 && none.prevented[0], JSON.stringify({said, ...none}));
    await page.close();
  }
  {
    const {page, cdp} = await open('?speed=4&noautosave=1',
      {prepare: (p) => p.evaluateOnNewDocument(fakeSpeech, ['en-US', 'de-DE'])});
    await page.waitForFunction(() => !document.getElementById('aloud').hidden, {timeout: 10000});
    const button = () => page.evaluate(() => {
      const b = document.getElementById('aloud');
      return {label: b.textContent, pressed: b.getAttribute('aria-pressed'),
        kept: localStorage.getItem('kelmoro.readAloud')};
    });
    const off = await button();
    // Held down: one turn.
    await press(cdp, 'f8', 0, 3);
    const on = {said: await noticeOf(page, 'Vorlesen an (F8)'), ...await button()};
    check('F8 turns reading aloud on as the button does, once while held',
      off.label === 'Vorlesen: aus' && on.said && on.label === 'Vorlesen: an' &&
      on.pressed === 'true' && on.kept === '1', JSON.stringify({off, on}));

    // The voice's volume follows the player's level on the tunes' curve;
    // while it speaks, the tunes step back and come again after it. (A
    // silent source keeps the browser computing the gain between tunes.)
    await page.evaluate(() => {
      const s = kelmoro.audio.createConstantSource();
      s.offset.value = 0;
      s.connect(kelmoro.gain);
      s.start();
    });
    const duck = () => page.evaluate(() => kelmoro.duck.gain.value);
    const settle = () => new Promise((r) => setTimeout(r, 700));
    await press(cdp, 'f11', 2);
    const speaking = (n) => page.waitForFunction((n) => fakeSpeech.said.length >= n,
      {timeout: 30000}, n).then(() => true, () => false);
    await speaking(1);
    await settle();
    const first = await page.evaluate(() => ({said: fakeSpeech.said[0],
      gain: kelmoro.gain.gain.value}));
    const under = await duck();
    await page.evaluate(() => fakeSpeech.end());
    await settle();
    const after = await duck();
    const near = (a, b) => Math.abs(a - b) < 0.01;
    check('the voice\'s volume is the tunes\' level (Ctrl+F11: 0.9³)',
      first.said?.text.includes('Copyright') && near(first.said.volume, 0.729) &&
      near(first.gain, 0.729), JSON.stringify(first));
    check('the tunes step back to 0.35 while the voice speaks and come again after it',
      near(under, 0.35) && near(after, 1), `${under} -> ${after}`);

    // Muting stops the voice.
    await waitFor(page, 0, 30000);
    await press(cdp, 'space');
    const spoke = await speaking(2);
    await settle();
    const underAgain = await duck();
    await press(cdp, 'f10', 2);
    const cancelled = await page.evaluate(() => fakeSpeech.cancelled);
    await settle();
    const muted = {cancelled, duck: await duck()};
    check('muting stops the voice, and the tunes\' gain comes back',
      spoke && near(underAgain, 0.35) && muted.cancelled === 1 && near(muted.duck, 1),
      JSON.stringify({spoke, underAgain, ...muted}));

    await press(cdp, 'f8');
    const offAgain = {said: await noticeOf(page, 'Vorlesen aus (F8)'), ...await button()};
    check('F8 again turns reading aloud off', offAgain.said && offAgain.label === 'Vorlesen: aus' &&
      offAgain.pressed === 'false' && offAgain.kept === '0', JSON.stringify(offAgain));
    await page.close();
  }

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
  const fast = await open('?fast=50&trace=1&noautosave=1');
  await fast.page.evaluate(() => {
    window.prevented = [];
    // After the page's own listener, which listens in the capture phase.
    window.addEventListener('keydown', (e) => window.prevented.push(e.defaultPrevented));
  });
  const {mismatches, compared, skipped} = await play(fast.page, keys, run,
    (i) => press(fast.cdp, keys[i]));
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

  // ---- what the page says when it cannot play ----
  const pageFile = (name) => 'file://' + path.join(pageDir, name);
  const cannotPlay = [
    {what: 'with JavaScript off', says: 'braucht JavaScript',
      prepare: (p) => p.setJavaScriptEnabled(false)},
    {what: 'opened from disk', url: pageFile('index.html'),
      says: 'Bitte die Datei kelmoro.html öffnen oder über einen Webserver starten'},
    {what: 'without kelmoro.wasm', missing: 'kelmoro.wasm', says: 'kelmoro.wasm fehlt'},
    {what: 'without kelmoro.js', missing: 'kelmoro.js', says: 'kelmoro.js fehlt'},
    {what: 'in a browser without WebAssembly', says: 'kein WebAssembly',
      prepare: (p) => p.evaluateOnNewDocument(() => delete window.WebAssembly)},
  ];
  for (const f of cannotPlay) {
    const {page} = await open('', {url: f.url, errors: true, prepare: async (p) => {
      await p.setBypassServiceWorker(true);
      if (f.prepare) await f.prepare(p);
      if (f.missing) {
        await p.setRequestInterception(true);
        p.on('request', (r) => (r.url().endsWith('/' + f.missing) ?
          r.respond({status: 404, body: 'nicht da'}) : r.continue()));
      }
    }});
    let shown;
    for (const until = Date.now() + 3000; Date.now() < until;) {
      shown = await page.evaluate(() => ({text: document.body.innerText,
        resting: [...document.querySelectorAll('header button')].every((b) => b.disabled)}));
      if (shown.text.includes(f.says)) break;
      await new Promise((r) => setTimeout(r, 100));
    }
    check(`the page ${f.what} says so, and not that it loads`,
      shown.text.includes(f.says) && !shown.text.includes('Lädt'), shown.text);
    check(`the page ${f.what} has no button to press in vain`, shown.resting);
    await page.close();
  }

  // A fault while the game runs: said, with what happened, and a new start.
  {
    const {page, cdp} = await open('?fast=50&noautosave=1', {errors: true});
    await waitFor(page, 0, 20000);
    await page.evaluate(() => {
      kelmoro.onPicture = () => {
        throw new Error('Testfehler');
      };
    });
    await press(cdp, 'space');
    await page.waitForFunction(() => kelmoro.failed, {timeout: 5000}).catch(() => {});
    const crash = await page.evaluate(() => ({failed: kelmoro.failed,
      text: document.getElementById('note').innerText,
      again: document.querySelector('#note button')?.textContent}));
    check('a crash is said with what happened', crash.failed === 'crash' &&
      crash.text.includes('abgestürzt') && crash.text.includes('Testfehler'), JSON.stringify(crash));
    check('a crash offers to start again', crash.again === 'Neu starten', JSON.stringify(crash));
    if (crash.again) {
      await Promise.all([page.waitForNavigation(), page.click('#note button')]);
      await waitFor(page, 0, 20000);
      const diff = await sameAsFrame(page, title.frames[0]);
      check('starting again after a crash shows the title', diff === '', diff);
    }
    await page.close();
  }

  // ---- kelmoro.html: the game in one file, from disk ----
  const single = fs.readFileSync(path.join(pageDir, 'kelmoro.html'));
  const singleSize = zlib.gzipSync(single, {level: 9}).length;
  console.log(`kelmoro.html: ${(singleSize / 1024).toFixed(0)} KiB compressed (gzip -9), ` +
              `${(single.length / 1024).toFixed(0)} KiB on disk`);
  check('kelmoro.html is at most 400 KB compressed', singleSize <= 400000, `${singleSize} bytes`);
  {
    const requests = [];
    const {page, cdp} = await open('', {url: pageFile('kelmoro.html') + '?fast=50&noautosave=1',
      prepare: (p) => p.on('request', (r) => requests.push(r.url()))});
    await waitFor(page, 0, 20000).catch(() => {});
    console.log(`kelmoro.html: first picture ${(await page.evaluate(() => kelmoro.firstPicture))
      .toFixed(0)} ms after the page was opened`);
    const diff = await sameAsFrame(page, title.frames[0]);
    check('kelmoro.html from disk shows the title', diff === '', diff);
    await press(cdp, 'space');
    check('kelmoro.html from disk takes a key', await page.waitForFunction(
      () => kelmoro.keys === 1, {timeout: 5000}).then(() => true, () => false));
    const others = requests.filter((u) => !u.startsWith('data:') &&
      u.split('?')[0] !== pageFile('kelmoro.html'));
    check('kelmoro.html needs no other file', others.length === 0, others.join(' '));
    await page.close();
  }

  // ---- touch: taps, the pad and the device keyboard ----
  const portrait = {width: 390, height: 844, isMobile: true, hasTouch: true};
  const touch = await open('?fast=50&trace=1&noautosave=1',
    {prepare: (p) => p.setViewport(portrait)});
  const tp = touch.page;
  async function tap(selector, page = tp) {
    const box = await (await page.$(selector)).boundingBox();
    await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
  }
  const overlap = (a, b) => a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
  for (const view of [portrait, {...portrait, width: 844, height: 390}]) {
    await tp.setViewport(view);
    await new Promise((r) => setTimeout(r, 200));
    const l = await tp.evaluate(() => {
      const box = (id) => {
        const b = document.getElementById(id).getBoundingClientRect();
        return {x: b.x, y: b.y, w: b.width, h: b.height};
      };
      return {touch: document.body.classList.contains('touch'), stage: box('stage'),
        frame: box('frame'), canvas: box('screen'), pad: box('pad'),
        view: [innerWidth, innerHeight]};
    });
    const size = `${view.width}x${view.height}: ${JSON.stringify(l)}`;
    check('on a touch screen the keys show beside or below the picture, not on it',
      l.touch && l.pad.w > 0 && !overlap(l.pad, l.canvas) && l.pad.x >= 0 && l.pad.y >= 0 &&
      l.pad.x + l.pad.w <= l.view[0] + 0.5 && l.pad.y + l.pad.h <= l.view[1] + 0.5, size);
    check('on a touch screen the picture is 4:3 and as large as the stage allows',
      Math.abs(l.canvas.w / l.canvas.h - 4 / 3) < 0.01 &&
      (Math.abs(l.frame.w - l.stage.w) < 1 || Math.abs(l.frame.h - l.stage.h) < 1), size);
  }
  await tp.setViewport(portrait);

  // The sound starts with the first tap, though the game waits for no key.
  {
    const {page} = await open('?noautosave=1', {prepare: (p) => p.setViewport(portrait)});
    await page.waitForFunction(() => kelmoro.firstPicture > 0, {timeout: 10000});
    await tap('#screen', page);
    const sound = await page.waitForFunction(() => kelmoro.audio?.state === 'running',
      {timeout: 3000}).then(() => 'running', () => page.evaluate(() => kelmoro.audio?.state ??
      'no sound'));
    check('the first tap starts the sound', sound === 'running', sound);
    await page.close();
  }

  // A short way to the simulated PC's shell: any key by a tap, digits and
  // Enter from the pad, letters and umlauts typed on the device keyboard.
  const touchScript = ['{space}', '{space*17}äÖß{backspace}{space*39}1', '{space*10}',
    'w{space*30}', 'o t{space*80}', 'u r{space*20}3{space*20}', 'c', 'dir{enter}', ''].join('\n');
  const touchRun = headless('touch', touchScript);
  const touchKeys = scriptKeys(touchScript);
  const how = {tap: 0, pad: 0, typed: 0};
  const touched = await play(tp, touchKeys, touchRun, async (i) => {
    const name = touchKeys[i];
    const state = await tp.evaluate(() => kelmoro.state);
    if (name === 'space' && (state === 'key' || state === 'poll')) {
      how.tap++;
      return tap('#screen');
    }
    const onPad = name === 'enter' ? 'Enter' : /^[0-9.e-]$/.test(name) ? name : '';
    if (onPad) {
      how.pad++;
      return tap(`#pad [data-key="${onPad}"]`);
    }
    how.typed++;
    if (!(await tp.evaluate(() => document.activeElement.id === 'typing'))) await tap('#keyboard');
    // The device keyboard's Backspace removes a character from the field.
    if (name === 'backspace') return tp.evaluate(() => document.execCommand('delete'));
    return touch.cdp.send('Input.insertText', {text: name === 'space' ? ' ' : name});
  });
  console.log(`touch: ${how.tap} taps, ${how.pad} pad keys, ${how.typed} typed, ` +
              `${touched.compared} key waits compared`);
  check('with touch only, the canvas is the headless runner\'s frame at every key wait ' +
    'compared (the shell\'s listing too)', touched.mismatches.length === 0,
    touched.mismatches.join('; '));
  const touchTrace = path_(await tp.evaluate(() => kelmoro.trace.slice()));
  // The runner ends where its script does; the page waits on.
  const touchWant = path_(touchRun.trace).filter((e) => !e.startsWith('end'));
  const differ = touchWant.findIndex((e, n) => e !== touchTrace[n]);
  check('with touch only, the page goes the headless runner\'s way',
    differ < 0 && touchWant.length <= touchTrace.length,
    `first difference at event ${differ}: want '${touchWant[differ]}', got '${touchTrace[differ]}'`);
  check('typed umlauts and Backspace reach the game as its keys',
    ['key ä', 'key Ö', 'key ß', 'key {backspace}'].every((k) => touchTrace.includes(k)));
  check('a line typed on the device keyboard reaches the shell',
    touchTrace.includes(touchWant.find((e) => e.startsWith('input'))));
  const listing = await sameAsFrame(tp, touchRun.frames[touchRun.frames.length - 1]);
  check('the shell shows its listing for the typed dir', listing === '', listing);
  await tp.close();

  // A keyboard that composes a word changes it in place: each change
  // reaches the game once, a replaced letter as Backspace and the new one.
  {
    const {page, cdp} = await open('?fast=50&trace=1&noautosave=1',
      {prepare: (p) => p.setViewport(portrait)});
    await waitFor(page, 0, 20000);
    for (let n = 1; n <= 3; n++) {
      await tap('#screen', page);
      await waitFor(page, n, 20000);
    }
    await tap('#keyboard', page);
    for (const text of ['h', 'ha']) {
      await cdp.send('Input.imeSetComposition',
        {text, selectionStart: text.length, selectionEnd: text.length});
    }
    await cdp.send('Input.insertText', {text: 'hä'});
    await waitFor(page, 7, 20000).catch(() => {});
    const got = path_(await page.evaluate(() => kelmoro.trace.slice()))
      .filter((e) => e.startsWith('key')).slice(3);
    check('a word composed on the device keyboard reaches the game change by change',
      JSON.stringify(got) === JSON.stringify(['key h', 'key a', 'key {backspace}', 'key ä']),
      JSON.stringify(got));
    await page.close();
  }

  // ---- offline after one visit ----
  {
    const own = await serve();
    const url = own.base + 'index.html?fast=50&noautosave=1';
    const first = await open('', {url});
    const kept = await first.page.evaluate(async () => {
      for (let n = 0; n < 100; n++) {
        const name = (await caches.keys()).find((k) => k.startsWith('kelmoro-'));
        const files = name ? await (await caches.open(name)).keys() : [];
        if (files.length) return files.map((r) => r.url.split('/').pop()).sort();
        await new Promise((r) => setTimeout(r, 100));
      }
      return [];
    });
    check('the service worker keeps the page\'s files',
      ['index.html', 'kelmoro.js', 'kelmoro.wasm'].every((f) => kept.includes(f)),
      JSON.stringify(kept));
    const {installabilityErrors} = await first.cdp.send('Page.getInstallabilityErrors');
    check('the page installs as an app', installabilityErrors.length === 0,
      JSON.stringify(installabilityErrors));
    await first.page.close();
    await new Promise((r) => {
      own.server.on('exit', r);
      own.server.kill();
    });
    const down = await fetch(own.base).then(() => false, () => true);
    const again = await open('', {url}).catch((e) => {
      check('with the server stopped the page still opens', false, e.message);
    });
    if (again) {
      await waitFor(again.page, 0, 20000).catch(() => {});
      const diff = await sameAsFrame(again.page, title.frames[0]);
      check('with the server stopped the page still shows the title', down && diff === '',
        down ? diff : 'the server still answers');
      await press(again.cdp, 'space');
      check('with the server stopped the page still takes a key', await again.page
        .waitForFunction(() => kelmoro.keys === 1, {timeout: 5000}).then(() => true, () => false));
      await again.page.close();
    }
  }

  // ---- the game kept in the browser: reloaded, listed, continued ----
  const canvas = (p) => p.evaluate(() => {
    const c = kelmoro.canvas;
    return btoa(String.fromCharCode(...c.getContext('2d').getImageData(0, 0, c.width, c.height)
      .data.filter((_, i) => i % 4 !== 3 && i % 7 === 0)));
  });
  const kept = await open('?fast=50&trace=1');
  const upTo = keys.indexOf('w') + 4;  // into the editor's room, a few talk boxes on
  for (let i = 0; i < upTo; i++) {
    await waitFor(kept.page, i, 20000);
    await press(kept.cdp, keys[i]);
  }
  await waitFor(kept.page, upTo, 20000);
  await new Promise((r) => setTimeout(r, 500));  // the picture due at the key wait
  const before = await canvas(kept.page);
  const played = await kept.page.evaluate(() => kelmoro.trace.length);
  await kept.page.reload();
  await waitFor(kept.page, 0, 20000);
  check('a reload lists the kept games before anything of the game', await kept.page.evaluate(
    () => kelmoro.trace.length === 0 && localStorage.getItem('kelmoro.game1') !== null));
  await press(kept.cdp, '1');
  await waitFor(kept.page, 1, 20000);
  let same = false;
  for (let t = 0; t < 100 && !same; t++) {
    same = await canvas(kept.page) === before;
    if (!same) await new Promise((r) => setTimeout(r, 20));
  }
  check('its digit shows the picture the game was left at', same);
  check('the kept game is replayed to where it stopped',
    await kept.page.evaluate(() => kelmoro.trace.length) === played);
  await press(kept.cdp, 'space');
  await waitFor(kept.page, 2, 20000);
  check('a key goes on', await kept.page.evaluate((n) => kelmoro.trace.length > n &&
    kelmoro.trace[n].split('\t')[1] === 'key', played));

  // A second tab on the same kept game: the list, nothing written into it.
  const kept1 = await kept.page.evaluate(() => localStorage.getItem('kelmoro.game1'));
  const other = await open('?fast=50&trace=1');
  await waitFor(other.page, 0, 20000);
  await press(other.cdp, '1');
  const second = await other.page.evaluate((k) => ({elsewhere: kelmoro.stats.keptElsewhere,
    traced: kelmoro.trace.length, same: localStorage.getItem('kelmoro.game1') === k,
    keys: kelmoro.keys, state: kelmoro.state}), kept1);
  check('a second tab lists the first one\'s game as played elsewhere and does not play it',
    second.elsewhere === 1 && second.state === 'key' && second.traced === 0 && second.same,
    JSON.stringify(second));
  await press(other.cdp, 'n');
  await waitFor(other.page, 2, 20000);
  check('... and starts a new one in another place', await other.page.evaluate((k) =>
    kelmoro.trace.length > 0 && localStorage.getItem('kelmoro.game1') === k &&
    localStorage.getItem('kelmoro.game2') !== null, kept1));
  await other.page.close();

  await Promise.all([kept.page.waitForNavigation(), kept.page.click('#new')]);
  await waitFor(kept.page, 0, 20000);
  const fresh = await kept.page.evaluate(() => ({traced: kelmoro.trace.length,
    kept: (localStorage.getItem('kelmoro.game1') || '').split('\n').length}));
  check('"Neues Spiel" starts anew, the old game kept', fresh.traced > 0 &&
    fresh.kept > 3, JSON.stringify(fresh));
} finally {
  await browser.close();
  server.kill();
  fs.rmSync(work, {recursive: true, force: true});
}

console.log(`${passes} passed, ${failures} failed`);
process.exit(failures ? 1 : 0);
