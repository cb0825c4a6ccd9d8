// What the browser test's cases share: the headless runner's frames and
// trace, the page on a web server of this machine, the browser (Chromium
// over the DevTools protocol, or Firefox over WebDriver BiDi, as
// KELMORO_BROWSER names it), keys as the keyboard sends them, the browser's
// speech faked, and the count of checks. Each file in cases/ is one case:
//   node cases/NAME.mjs PAGE_DIR KELMORO_BINARY
// It ends with "N passed, N failed", or with "SKIP: why" and status 77.
import {spawn, spawnSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import puppeteer from 'puppeteer-core';

export const [pageDir, kelmoro] = process.argv.slice(2).map((p) => path.resolve(p));
export const engine = process.env.KELMORO_BROWSER || 'chromium';
export const isChromium = engine === 'chromium';
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'kelmoro-web-'));
let passes = 0;
let failures = 0;

export function check(what, ok, detail = '') {
  if (ok) {
    passes++;
  } else {
    failures++;
    console.log(`FAIL: ${what}${detail ? ` (${detail})` : ''}`);
  }
  return ok;
}

// A part of a case this engine cannot be driven through: said, not counted.
export function notHere(what, why) {
  console.log(`NOTE: not in ${engine}: ${what} (${why})`);
}

// A way through the intro into the simulated PC's shell and out, with the
// named keys, letters and umlauts given to the intro's talks (which take
// any key).
export const special = ['f5', 'backspace', 'esc', 'enter', 'up', 'down', 'left', 'right',
  'home', 'end', 'pgup', 'pgdn', 'ins', 'del', 'f2', 'f12', 'a', 'ä', 'Ö', 'ß'];
export const tour = [
  '{space}',                                                                    // the title
  special.map((k) => (k.length > 1 ? `{${k}}` : k)).join('') + '{space*39}1',  // the intro
  '{space*10}', 'w{space*30}', 'o t{space*80}', 'u r{space*20}3{space*20}',
  'c', 'dir{enter}', 'exit{enter}', 'e', ''].join('\n');

// A case that cannot run in this engine: said, and skipped (77).
export function skip(why) {
  console.log(`SKIP: ${why}`);
  process.exit(77);
}

// A folder of this case's own, removed at its end.
export function scratch(name) {
  const dir = path.join(work, name);
  fs.mkdirSync(dir);
  return dir;
}

// ---- the headless runner's frames and trace ----

export function headless(name, script) {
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
export function readPng(file) {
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
export function path_(lines) {
  return lines.map((l) => l.split('\t')).filter((f) => ['room', 'key', 'flag', 'input', 'end']
    .includes(f[1])).map((f) => `${f[1]} ${f[2]}`);
}

// ---- the page ----

// The page's folder on a web server of this machine, at a port of its own.
export async function serve(dir = pageDir) {
  const server = spawn('python3', ['-u', '-m', 'http.server', '--bind', '127.0.0.1', '0'],
    {cwd: dir, stdio: ['ignore', 'pipe', 'pipe']});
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

export let browser;
export let server;
export let base;

// The browser of this machine: Chromium, or Debian's firefox-esr.
const kBrowsers = {
  chromium: {names: [process.env.CHROMIUM || 'chromium'], install: 'chromium'},
  firefox: {names: [process.env.FIREFOX || 'firefox-esr', 'firefox'], install: 'firefox-esr'},
};

async function launch() {
  const wanted = kBrowsers[engine];
  if (!wanted) throw new Error(`KELMORO_BROWSER=${engine}: chromium or firefox`);
  const executable = wanted.names.map((n) => spawnSync('sh', ['-c', `command -v ${n}`]).stdout
    .toString().trim()).find((p) => p);
  if (!executable) {
    console.log(`SKIP: no ${engine} here (${wanted.names.join(' or ')}); scripts/test.sh ` +
                `installs Debian's ${wanted.install}`);
    process.exit(77);
  }
  const userDataDir = fs.mkdtempSync(path.join(work, 'profile-'));
  const defaultViewport = {width: 1000, height: 800};
  if (isChromium) {
    const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync',
      '--autoplay-policy=user-gesture-required'];
    if (process.getuid?.() === 0) args.push('--no-sandbox');
    return puppeteer.launch({executablePath: executable, headless: true, args, userDataDir,
      defaultViewport});
  }
  // Firefox as it comes, but for its first-run pages and updates.
  return puppeteer.launch({browser: 'firefox', executablePath: executable, headless: true,
    userDataDir, defaultViewport, extraPrefsFirefox: {
      'app.update.auto': false, 'browser.shell.checkDefaultBrowser': false,
      'datareporting.policy.dataSubmissionEnabled': false,
    }});
}

// Runs a case: the page served, the browser started, the body, the count.
export async function run(body) {
  for (const f of ['index.html', 'kelmoro.js', 'kelmoro.wasm', 'kelmoro.html', 'sw.js']) {
    if (!fs.existsSync(path.join(pageDir, f))) {
      console.log(`SKIP: ${path.join(pageDir, f)} is missing; the page is not built ` +
                  '(scripts/web.sh --build)');
      process.exit(77);
    }
  }
  ({server, base} = await serve());
  browser = await launch();
  try {
    await body();
  } catch (e) {
    check('the case runs to its end', false, e.stack);
  } finally {
    await browser.close().catch(() => {});
    server.kill();
    fs.rmSync(work, {recursive: true, force: true});
  }
  console.log(`${passes} passed, ${failures} failed`);
  process.exit(failures ? 1 : 0);
}

// A page at index.html with the query, or at another address; prepare(page)
// runs before it loads. Errors on the page fail the test unless expected.
export async function open(query, {url = base + 'index.html' + query, prepare, errors = false} = {}) {
  const page = await browser.newPage();
  if (!errors) page.on('pageerror', (e) => check('the page runs without errors', false, e.message));
  if (prepare) await prepare(page);
  await page.goto(url);
  // Where keys go: Chromium's DevTools session, or the page for BiDi.
  const cdp = isChromium ? await page.createCDPSession() : {page};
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
export async function press(cdp, name, modifiers = 0, repeats = 0) {
  if (!isChromium) return pressBidi(cdp.page, name, modifiers, repeats);
  let [key, code, vk, text] = kNamed[name] ?? [name, '', name.toUpperCase().charCodeAt(0), name];
  if (modifiers & 2) text = undefined;  // Ctrl types nothing
  const event = {key, code, windowsVirtualKeyCode: vk, nativeVirtualKeyCode: vk, modifiers};
  for (let n = 0; n <= repeats; n++) {
    await cdp.send('Input.dispatchKeyEvent', {type: text ? 'keyDown' : 'rawKeyDown', ...event,
      text, unmodifiedText: text, autoRepeat: n > 0});
  }
  await cdp.send('Input.dispatchKeyEvent', {type: 'keyUp', ...event});
}

// A key held down (hold) until let go (release).
export async function hold(cdp, name) {
  if (!isChromium) return cdp.page.keyboard.down(kNamed[name]?.[0] ?? name);
  const [key, code, vk] = kNamed[name];
  await cdp.send('Input.dispatchKeyEvent', {type: 'rawKeyDown', key, code,
    windowsVirtualKeyCode: vk, nativeVirtualKeyCode: vk});
}
export async function release(cdp, name) {
  if (!isChromium) return cdp.page.keyboard.up(kNamed[name]?.[0] ?? name);
  const [key, code, vk] = kNamed[name];
  await cdp.send('Input.dispatchKeyEvent', {type: 'keyUp', key, code, windowsVirtualKeyCode: vk,
    nativeVirtualKeyCode: vk});
}

// The same over WebDriver BiDi: modifiers 1 Alt, 2 Ctrl, 8 Shift as above.
async function pressBidi(page, name, modifiers, repeats) {
  const key = kNamed[name]?.[0] ?? name;
  const held = [[1, 'Alt'], [2, 'Control'], [8, 'Shift']].filter(([bit]) => modifiers & bit)
    .map(([, k]) => k);
  for (const k of held) await page.keyboard.down(k);
  for (let n = 0; n <= repeats; n++) await page.keyboard.down(key);
  await page.keyboard.up(key);
  for (const k of held.reverse()) await page.keyboard.up(k);
}

// The browser's speech, faked before the page loads: voices of the
// languages given; utterances start at once and end with fakeSpeech.end().
export function fakeSpeech(languages) {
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
// many characters and lines (its grey frame, as wide as the longest line
// and as high as the lines, around black). A text longer than a line of 38
// is broken after a blank or a slash, as the page breaks it.
export function noticeOf(page, text) {
  const lines = [];
  let rest = [...text];
  while (rest.length > 38) {
    let cut = 37;
    while (cut >= 0 && rest[cut] !== ' ' && rest[cut] !== '/') cut--;
    cut = cut <= 0 ? 38 : cut + 1;
    let line = cut;
    while (line > 0 && rest[line - 1] === ' ') line--;
    lines.push(line);
    rest = rest.slice(cut);
  }
  lines.push(rest.length);
  return page.waitForFunction((longest, n) => {
    const c = kelmoro.source;
    const xs = Math.max(1, Math.floor(c.width / 320));
    const w = (longest * 8 + 12) * xs;
    const h = n * 10 + 6;
    const d = c.getContext('2d').getImageData(Math.floor((c.width - w) / 2), c.height - h - 8,
      w, h).data;
    const grey = (x, y) => [0, 1, 2].every((k) => d[4 * (y * w + x) + k] === 170);
    for (let x = 0; x < w; x++) if (!grey(x, 0) || !grey(x, h - 1)) return false;
    for (let y = 0; y < h; y++) if (!grey(0, y) || !grey(w - 1, y)) return false;
    return !grey(xs, 1);
  }, {polling: 20, timeout: 3000}, Math.max(...lines), lines.length).then(() => true, () => false);
}

// A script's keys, one name each: {name}, {name*N}, {{ and characters.
export function scriptKeys(script) {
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
export async function waitFor(page, keys, timeout) {
  await page.waitForFunction((n) => ['key', 'line', 'typing', 'poll'].includes(kelmoro.state) &&
    kelmoro.keys === n, {polling: 5, timeout}, keys);
  return page.evaluate(() => ({state: kelmoro.state, recorded: kelmoro.recorded}));
}

// The canvas against a frame, retried while the page may still be drawing
// (a picture due at the next display frame, the blink's off phase).
export async function sameAsFrame(page, file, within = 2000) {
  const want = readPng(file);
  const until = Date.now() + within;
  let got;
  for (;;) {
    got = await page.evaluate(() => {
      const c = kelmoro.source;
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
export async function play(page, keys, run, send) {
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
