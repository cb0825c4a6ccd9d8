// The picture on a phone-size page (390x844), upright and on its side, at
// pixel densities from 1 to 3: laid out in whole device pixels at 4:3 and
// as large as the stage allows; the page's scaling keeps every row and
// column of the picture with its share (the text screen's 640 columns on
// fewer device pixels included, where dropping columns once garbled it);
// the screenshot shows the canvas as it is; a tap that comes before the
// game waits is kept; the list of kept games is answered by a tap. Prints
// what drawing a picture costs the page.
import {check, isChromium, notHere, open, press, run} from '../harness.mjs';

const densities = [1, 1.5, 2, 2.625, 3];
const touch = isChromium ? {isMobile: true, hasTouch: true} : {};
const portrait = {width: 390, height: 844, ...touch};
const landscape = {...portrait, width: 844, height: 390};
const waitKey = (page, n) => page.waitForFunction((n) => kelmoro.keys >= n &&
  ['key', 'line', 'poll'].includes(kelmoro.state), {polling: 10, timeout: 20000}, n);

// The page once laid out anew for the stage as it is, the canvas at its
// target size.
function settled(page) {
  return page.waitForFunction(() => {
    const t = kelmoro.target, c = kelmoro.canvas, s = document.getElementById('stage');
    const l = kelmoro.laidOut;
    return t && l && l[0] === s.clientWidth && l[1] === s.clientHeight &&
      l[2] === devicePixelRatio && (!kelmoro.source.width || (c.width === t[0] &&
      c.height === t[1]));
  }, {timeout: 5000}).then(() => true, () => false);
}

// The stage, the frame and the canvas in device pixels.
const layoutOf = (page) => page.evaluate(() => {
  const dpr = devicePixelRatio;
  const box = (id) => {
    const r = document.getElementById(id).getBoundingClientRect();
    return [r.width * dpr, r.height * dpr];
  };
  return {dpr, stage: box('stage'), frame: box('frame'), shown: box('screen'),
    canvas: [kelmoro.canvas.width, kelmoro.canvas.height]};
});

// Thin white lines, every sixth column (or row) of a black picture of w x h,
// through the page's scaling to tw x th: each line's share of the device
// pixels against its due (tw / w), and its brightest device pixel.
function probe(w, h, tw, th) {
  const src = document.createElement('canvas');
  src.width = w;
  src.height = h;
  const sc = src.getContext('2d');
  const out = document.createElement('canvas');
  const result = {x: {low: Infinity, high: 0, peak: 255}, y: {low: Infinity, high: 0, peak: 255}};
  for (const axis of ['x', 'y']) {
    const n = axis === 'x' ? w : h, t = axis === 'x' ? tw : th, f = t / n;
    const r = result[axis];
    for (let phase = 0; phase < 6; phase++) {
      sc.fillStyle = '#000';
      sc.fillRect(0, 0, w, h);
      sc.fillStyle = '#fff';
      for (let i = phase; i < n; i += 6) {
        if (axis === 'x') sc.fillRect(i, 0, 1, h);
        else sc.fillRect(0, i, w, 1);
      }
      kelmoro.scaleInto(src, out, tw, th);
      const c = out.getContext('2d');
      const d = axis === 'x' ? c.getImageData(0, th >> 1, tw, 1).data
        : c.getImageData(tw >> 1, 0, 1, th).data;
      for (let i = phase; i < n; i += 6) {
        let sum = 0, peak = 0;
        for (let o = Math.max(0, Math.floor((i - 2.5) * f)); o < t && o + 0.5 < (i + 3.5) * f; o++) {
          if (o + 0.5 < (i - 2.5) * f) continue;
          sum += d[4 * o + 1];
          peak = Math.max(peak, d[4 * o + 1]);
        }
        const share = sum / 255 / f;
        if (share < r.low) r.low = share, r.lowAt = i;
        if (share > r.high) r.high = share, r.highAt = i;
        if (peak < r.peak) r.peak = peak, r.peakAt = i;
      }
    }
  }
  return result;
}

// The canvas as the screenshot is taken (the text screen blinks): whether
// it stayed the same meanwhile, and what of the screenshot differs from it
// ('' where nothing).
async function shownAsDrawn(page) {
  const grab = () => {
    const c = kelmoro.canvas;
    return c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
  };
  await page.evaluate((grab) => (window.beforeShot = eval(grab)()), `(${grab})`);
  const shot = await page.screenshot({encoding: 'base64'});
  return page.evaluate(async (shot, grab) => {
    const c = kelmoro.canvas, dpr = devicePixelRatio, r = c.getBoundingClientRect();
    const got = window.beforeShot, now = eval(grab)();
    if (now.length !== got.length || now.some((v, i) => v !== got[i])) return null;
    const img = new Image();
    img.src = 'data:image/png;base64,' + shot;
    await img.decode();
    const t = document.createElement('canvas');
    t.width = c.width;
    t.height = c.height;
    const tc = t.getContext('2d');
    tc.drawImage(img, -Math.round(r.x * dpr), -Math.round(r.y * dpr));
    const seen = tc.getImageData(0, 0, t.width, t.height).data;
    let differ = 0, worst = 0, x0 = 1e9, y0 = 1e9, x1 = -1, y1 = -1;
    for (let i = 0; i < seen.length; i++) {
      if (i % 4 === 3 || Math.abs(seen[i] - got[i]) <= 2) continue;
      differ++;
      worst = Math.max(worst, Math.abs(seen[i] - got[i]));
      const p = i >> 2, x = p % c.width, y = Math.floor(p / c.width);
      x0 = Math.min(x0, x), x1 = Math.max(x1, x), y0 = Math.min(y0, y), y1 = Math.max(y1, y);
    }
    return differ ? `${differ} channels differ in (${x0},${y0})-(${x1},${y1}) by up to ` +
      `${worst}, canvas at ${r.x * dpr},${r.y * dpr}` : '';
  }, shot, `(${grab})`);
}

// The canvas against the picture scaled anew at the canvas's size: '' where
// they agree (the picture was drawn again when the page changed its size).
const redrawn = (page) => page.evaluate(() => {
  const c = kelmoro.canvas, fresh = document.createElement('canvas');
  kelmoro.scaleInto(kelmoro.source, fresh, c.width, c.height);
  const a = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
  const b = fresh.getContext('2d').getImageData(0, 0, c.width, c.height).data;
  let differ = 0;
  for (let i = 0; i < a.length; i++) differ += a[i] !== b[i];
  return differ ? `${differ} channels differ` : '';
});

// Scaling a picture of w x h (noise in the 16 colours) to tw x th, the
// browser made to draw it at once (it may defer drawing to the display's
// frame): the median and the longest of 30, in ms.
function scaleCost(w, h, tw, th) {
  const src = document.createElement('canvas');
  src.width = w;
  src.height = h;
  const sc = src.getContext('2d');
  const img = sc.createImageData(w, h);
  for (let i = 0; i < w * h; i++) {
    const c = (Math.random() * 16) | 0;
    img.data.set([c & 4 ? 170 : 0, c & 2 ? 170 : 0, c & 1 ? 170 : 0, 255], 4 * i);
  }
  sc.putImageData(img, 0, 0);
  const out = document.createElement('canvas');
  const t = [];
  for (let n = 0; n < 30; n++) {
    const t0 = performance.now();
    kelmoro.scaleInto(src, out, tw, th);
    out.getContext('2d').getImageData(0, 0, 1, 1);
    t.push(performance.now() - t0);
  }
  t.sort((a, b) => a - b);
  return [t[15], t.at(-1)];
}

// What drawing the pictures so far cost the page's main thread.
async function drawCost(page, what) {
  const t = await page.evaluate(() => kelmoro.drawTimes.slice().sort((a, b) => a - b));
  if (t.length === 0) return;
  const at = (q) => t[Math.min(t.length - 1, Math.floor(q * t.length))].toFixed(2);
  console.log(`drawing a picture (${what}): median ${at(0.5)} ms, 95% ${at(0.95)} ms, ` +
              `max ${t.at(-1).toFixed(2)} ms over ${t.length} pictures`);
}

await run(async () => {
  // ---- the layout and the scaling at each density, upright and on its side ----
  {
    const {page} = await open('?fast=50&noautosave=1', {prepare: (p) => p.setViewport(portrait)});
    await page.waitForFunction(() => kelmoro.firstPicture > 0, {timeout: 10000});
    for (const dpr of densities) {
      for (const view of [portrait, landscape]) {
        await page.setViewport({...view, deviceScaleFactor: dpr});
        const at = `density ${dpr}, ${view.width}x${view.height}`;
        check(`${at}: the canvas takes the new size`, await settled(page));
        const l = await layoutOf(page);
        const json = JSON.stringify(l);
        check(`${at}: the page is at that density`, Math.abs(l.dpr - dpr) < 1e-6, json);
        check(`${at}: one canvas pixel to each device pixel`,
          Math.abs(l.shown[0] - l.canvas[0]) < 0.5 && Math.abs(l.shown[1] - l.canvas[1]) < 0.5,
          json);
        check(`${at}: the picture is 4:3`, Math.abs(l.canvas[0] / l.canvas[1] - 4 / 3) < 0.01,
          json);
        check(`${at}: the border fills the stage's width or height`,
          Math.abs(l.frame[0] - l.stage[0]) < 1.5 || Math.abs(l.frame[1] - l.stage[1]) < 1.5,
          json);
        for (const [w, h] of [[320, 200], [640, 200]]) {
          if (view === portrait && (dpr === 1 || dpr === 3)) {
            const [median, max] = await page.evaluate(scaleCost, w, h, ...l.canvas);
            console.log(`${at}: scaling ${w}x${h} to ${l.canvas.join('x')} drawn at once: ` +
                        `median ${median.toFixed(2)} ms, max ${max.toFixed(2)} ms`);
          }
          const r = await page.evaluate(probe, w, h, l.canvas[0], l.canvas[1]);
          for (const axis of ['x', 'y']) {
            const a = r[axis], due = (axis === 'x' ? l.canvas[0] / w : l.canvas[1] / h);
            const lines = axis === 'x' ? 'column' : 'row';
            check(`${at}, ${w}x${h} on ${l.canvas.join('x')}: every ${lines} keeps its share`,
              a.low >= 0.8 && a.high <= 1.25,
              `${a.low.toFixed(2)} (${lines} ${a.lowAt}) to ${a.high.toFixed(2)} ` +
              `(${lines} ${a.highAt}) of its due`);
            // Two device pixels or more to a picture pixel: each is one of
            // them whole, not smeared over its neighbours.
            if (due >= 2) {
              check(`${at}, ${w}x${h}: every ${lines} has a device ${lines} of its own`,
                a.peak >= 250, `${lines} ${a.peakAt} at most ${a.peak}`);
            }
          }
        }
      }
    }
    await page.close();
  }

  // ---- a tap before the game waits is its first key; a few more, beside
  // the picture, go on and leave a game kept in the browser ----
  {
    const {page, cdp} = await open('?fast=50&trace=1', {prepare: (p) => p.setViewport({
      ...portrait, deviceScaleFactor: 3})});
    await page.waitForFunction(() => kelmoro.firstPicture > 0, {polling: 5, timeout: 10000});
    if (isChromium) {
      const spot = await page.evaluate(() => {
        const r = kelmoro.canvas.getBoundingClientRect();
        const s = document.getElementById('stage').getBoundingClientRect();
        return {x: r.x + r.width / 2, y: r.y + r.height / 2, state: kelmoro.state,
          beside: s.y + 2};
      });
      await page.touchscreen.tap(spot.x, spot.y);
      check('a tap before the first key wait is kept as the first key',
        await waitKey(page, 1).then(() => true, () => false), `tapped while ${spot.state}`);
      for (let n = 1; n < 4; n++) {
        await waitKey(page, n).catch(() => {});
        await page.touchscreen.tap(spot.x, spot.beside);
      }
      check('taps beside the picture go on', await waitKey(page, 4).then(() => true,
        () => false));
    } else {
      notHere('taps', 'Firefox over WebDriver BiDi emulates no touch screen');
      for (let n = 0; n < 4; n++) {
        await waitKey(page, n).catch(() => {});
        await press(cdp, 'space');
      }
    }
    await page.waitForFunction(() => localStorage.getItem('kelmoro.autosave') !== null,
      {timeout: 5000}).catch(() => {});
    await drawCost(page, `the maker's label and the title at density 3, upright, ${
      (await layoutOf(page)).canvas.join('x')} device pixels`);
    await page.close();
  }

  // ---- the list of kept games on the text screen at densities 1 and 3:
  // shown as drawn, drawn anew when the phone turns, answered by a tap ----
  for (const dpr of [1, 3]) {
    const {page, cdp} = await open('?trace=1', {prepare: (p) => p.setViewport({...portrait,
      deviceScaleFactor: dpr})});
    const asked = await page.waitForFunction(() => kelmoro.state === 'key' &&
      kelmoro.source.width === 640 && kelmoro.trace.length === 0, {timeout: 20000})
      .then(() => true, () => false);
    check(`density ${dpr}: a reload lists the kept games, on the text screen`, asked);
    if (!asked) {
      await page.close();
      continue;
    }
    for (const view of [landscape, portrait]) {
      await page.setViewport({...view, deviceScaleFactor: dpr});
      const at = `density ${dpr}, ${view.width}x${view.height}`;
      await settled(page);
      check(`${at}: the canvas shows the list drawn anew at its size`,
        await redrawn(page) === '', await redrawn(page));
      let seen = null;
      for (const end = Date.now() + 15000; seen === null && Date.now() < end;) {
        seen = await shownAsDrawn(page);
      }
      // Headless Chromium's emulated density 3 shows a few columns of the
      // canvas moved by a pixel in its screenshots: a figure there, a check
      // at density 1.
      if (dpr === 1) {
        check(`${at}: the screen shows the canvas one to one`, seen === '', seen);
        // KELMORO_PHONE_SHOT=file keeps the upright page (the README's picture).
        if (view === portrait && process.env.KELMORO_PHONE_SHOT) {
          await page.screenshot({path: process.env.KELMORO_PHONE_SHOT});
        }
      } else {
        console.log(`${at}: screenshot against canvas: ${seen || 'the same'}`);
      }
    }
    await drawCost(page, `the list of kept games at density ${dpr}`);
    if (dpr === 3) {
      // The list's first game, by a tap on its digit.
      const spot = await page.evaluate(() => {
        const a = kelmoro.hits?.areas.find((h) => h.key === '1');
        if (!a) return null;
        const r = kelmoro.canvas.getBoundingClientRect();
        return {x: r.x + (a.col - 1 + a.width / 2) / 80 * r.width,
          y: r.y + (a.row - 0.5) / 25 * r.height};
      });
      check('the list of kept games shows 1 to tap', spot !== null,
        JSON.stringify(await page.evaluate(() => kelmoro.hits)));
      if (spot && isChromium) {
        await page.touchscreen.tap(spot.x, spot.y);
      } else if (spot) {
        notHere('the list answered by a tap', 'no touch screen');
        await press(cdp, '1');
      }
      check('the kept game goes on', await page.waitForFunction(() => kelmoro.keys >= 1 &&
        kelmoro.trace.length > 0, {timeout: 20000}).then(() => true, () => false));
    }
    await page.close();
  }
});
