// The picture on a phone-size page (390x844, touch), upright and on its side,
// at pixel densities 1 and 3: the canvas has one pixel for each of the
// device's, every picture pixel is in it with its share (the text screen's
// 640 columns on 371 device pixels included, where dropping columns once
// garbled the text screen), the screenshot shows the canvas as it is, a tap
// that comes before the game waits is kept, and the list of kept games is
// answered by a tap.
import {check, isChromium, open, run, skip} from '../harness.mjs';

if (!isChromium) {
  skip('phone_picture: Firefox over WebDriver BiDi emulates neither a touch screen nor a ' +
       'pixel density');
}

const portrait = {width: 390, height: 844, isMobile: true, hasTouch: true};
const waitKey = (page, n) => page.waitForFunction((n) => kelmoro.keys >= n &&
  ['key', 'line', 'poll'].includes(kelmoro.state), {polling: 10, timeout: 20000}, n);

// The canvas against the picture at its own size averaged over each device
// pixel's footprint, and a screenshot against the canvas: what differs in
// each, '' where they agree.
async function sharpness(page) {
  // Both canvases as the screenshot is taken (the text screen blinks).
  const pictures = () => {
    const c = kelmoro.canvas, s = kelmoro.source;
    return [c.getContext('2d').getImageData(0, 0, c.width, c.height).data,
      s.getContext('2d').getImageData(0, 0, s.width, s.height).data];
  };
  await page.evaluate((pictures) => (window.beforeShot = eval(pictures)()), `(${pictures})`);
  const shot = await page.screenshot({encoding: 'base64'});
  return page.evaluate(async (shot, pictures) => {
    const c = kelmoro.canvas, s = kelmoro.source, dpr = devicePixelRatio;
    const r = c.getBoundingClientRect();
    if (Math.abs(c.width - r.width * dpr) >= 1 || Math.abs(c.height - r.height * dpr) >= 1) {
      return [`canvas ${c.width}x${c.height} shown at ${r.width * dpr}x${r.height * dpr} ` +
              'device pixels', ''];
    }
    const [got, src] = window.beforeShot;
    const now = eval(pictures)()[0];
    if (now.length !== got.length || now.some((v, i) => v !== got[i])) {
      return ['the picture changed while the screenshot was taken', ''];
    }
    // Each output pixel's footprint over the source, one axis at a time.
    const taps = (n, out) => Array.from({length: out}, (_, o) => {
      const a = o * n / out, b = (o + 1) * n / out, t = [];
      for (let i = Math.floor(a); i < b; i++) {
        const w = Math.min(b, i + 1) - Math.max(a, i);
        if (w > 1e-9) t.push([i, w / (b - a)]);
      }
      return t;
    });
    const xs = taps(s.width, c.width), ys = taps(s.height, c.height);
    let worst = 0, at = '';
    for (let y = 0; y < c.height; y++) {
      for (let x = 0; x < c.width; x++) {
        for (let k = 0; k < 3; k++) {
          let v = 0;
          for (const [sy, wy] of ys[y]) {
            for (const [sx, wx] of xs[x]) v += wy * wx * src[4 * (sy * s.width + sx) + k];
          }
          const d = Math.abs(v - got[4 * (y * c.width + x) + k]);
          if (d > worst) worst = d, at = `(${x},${y})`;
        }
      }
    }
    if (worst > 3) return [`canvas off the averaged picture by ${worst.toFixed(1)} at ${at}`, ''];
    // What the screen shows is the canvas, pixel for pixel.
    const img = new Image();
    img.src = 'data:image/png;base64,' + shot;
    await img.decode();
    const t = document.createElement('canvas');
    t.width = c.width;
    t.height = c.height;
    const tc = t.getContext('2d');
    tc.drawImage(img, -Math.round(r.x * dpr), -Math.round(r.y * dpr));
    const seen = tc.getImageData(0, 0, t.width, t.height).data;
    const cols = new Set();
    let differ = 0, worstSeen = 0, x0 = 1e9, y0 = 1e9, x1 = -1, y1 = -1;
    for (let i = 0; i < seen.length; i++) {
      if (i % 4 === 3 || Math.abs(seen[i] - got[i]) <= 2) continue;
      differ++;
      cols.add((i >> 2) % c.width);
      worstSeen = Math.max(worstSeen, Math.abs(seen[i] - got[i]));
      const p = i >> 2, x = p % c.width, y = Math.floor(p / c.width);
      x0 = Math.min(x0, x), x1 = Math.max(x1, x), y0 = Math.min(y0, y), y1 = Math.max(y1, y);
    }
    return ['', differ ? `${differ} channels of the screenshot differ from the canvas in ` +
      `(${x0},${y0})-(${x1},${y1}) by up to ${worstSeen} in ${cols.size} columns, canvas at ` +
      `${r.x * dpr},${r.y * dpr}` : ''];
  }, shot, `(${pictures})`);
}

await run(async () => {
  // A tap as the first picture shows, before the game waits for a key, is
  // the first key; a few more taps leave a game kept in the browser.
  const first = await open('?fast=50&trace=1', {prepare: (p) => p.setViewport(portrait)});
  await first.page.waitForFunction(() => kelmoro.firstPicture > 0, {polling: 5, timeout: 10000});
  const centre = await first.page.evaluate(() => {
    const r = kelmoro.canvas.getBoundingClientRect();
    const s = document.getElementById('stage').getBoundingClientRect();
    return {x: r.x + r.width / 2, y: r.y + r.height / 2, state: kelmoro.state,
      beside: s.y + 2};
  });
  await first.page.touchscreen.tap(centre.x, centre.y);
  const kept = await waitKey(first.page, 1).then(() => true, () => false);
  check('a tap before the first key wait is kept as the first key', kept,
    `tapped while ${centre.state}`);
  // Beside the picture, a tap goes on where any key does.
  for (let n = 1; n < 4; n++) {
    await waitKey(first.page, n).catch(() => {});
    await first.page.touchscreen.tap(centre.x, centre.beside);
  }
  check('taps beside the picture go on', await waitKey(first.page, 4).then(() => true,
    () => false));
  await first.page.waitForFunction(() => localStorage.getItem('kelmoro.autosave') !== null,
    {timeout: 5000}).catch(() => {});
  await first.page.close();

  for (const dpr of [1, 3]) {
    const {page} = await open('?trace=1', {prepare: (p) => p.setViewport({...portrait,
      deviceScaleFactor: dpr})});
    // The list of kept games, on the 640 columns of the text screen.
    const asked = await page.waitForFunction(() => kelmoro.state === 'key' &&
      kelmoro.source?.width === 640 && kelmoro.trace.length === 0, {timeout: 20000})
      .then(() => true, () => false);
    check(`density ${dpr}: a reload lists the kept games, on the text screen`, asked);
    if (!asked) continue;
    for (const view of [portrait, {...portrait, width: 844, height: 390}]) {
      await page.setViewport({...view, deviceScaleFactor: dpr});
      let why = ['not compared', ''];
      for (const end = Date.now() + 15000; Date.now() < end;) {
        why = await sharpness(page);
        if (why[0] === '' && why[1] === '') break;
        await new Promise((r) => setTimeout(r, 50));
      }
      const at = `density ${dpr}, ${view.width}x${view.height}`;
      check(`${at}: every pixel of the text screen is on the canvas with its share`,
        why[0] === '', why[0]);
      // Headless Chromium's emulated density 3 shows a few columns of the
      // canvas moved by a pixel in its screenshots: a figure there, a check
      // at density 1.
      if (dpr === 1) {
        check(`${at}: the screen shows the canvas one to one`, why[1] === '', why[1]);
      } else {
        console.log(`${at}: screenshot against canvas: ${why[1] || 'the same'}`);
      }
    }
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
      if (spot) {
        await page.touchscreen.tap(spot.x, spot.y);
        const on = await page.waitForFunction(() => kelmoro.keys >= 1 && kelmoro.trace.length > 0,
          {timeout: 20000}).then(() => true, () => false);
        check('a tap on 1 goes on with the kept game', on);
      }
    }
    await page.close();
  }
});
