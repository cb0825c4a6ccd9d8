// The title as the headless runner draws it, the page's layout, the sound
// from the first key on, the mute and fullscreen buttons, and the Pause key.
// Prints the page's compressed size and its time to the first picture.
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import {
  check, engine, headless, open, pageDir, press, run, sameAsFrame, waitFor
} from '../harness.mjs';

await run(async () => {
  let sizes = 0;
  let raw = 0;
  for (const f of ['index.html', 'kelmoro.js', 'kelmoro.wasm']) {
    const bytes = fs.readFileSync(path.join(pageDir, f));
    raw += bytes.length;
    sizes += zlib.gzipSync(bytes, {level: 9}).length;
  }
  console.log(`page + js + wasm: ${(sizes / 1024).toFixed(0)} KiB compressed (gzip -9), ` +
              `${(raw / 1024).toFixed(0)} KiB as served`);
  const title = headless('title', '');
  const {page, cdp} = await open('?trace=1&noautosave=1');
  await page.waitForFunction(() => kelmoro.firstPicture > 0, {timeout: 10000});
  const first = await page.evaluate(() => kelmoro.firstPicture);
  console.log(`time to first picture: ${first.toFixed(0)} ms after the page was opened ` +
              `(${engine})`);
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
  console.log(`sound still queued when the next tune came: ${sound.stats.shortestLeftMs ?? '-'} ms at the least`);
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
    const c = kelmoro.source;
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
});
