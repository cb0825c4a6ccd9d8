// kelmoro.html, the game in one file, opened from disk: the title, a key,
// and no other file fetched.
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import {check, headless, open, pageDir, press, run, sameAsFrame, waitFor} from '../harness.mjs';

await run(async () => {
  const title = headless('title', '');
  const pageFile = (name) => 'file://' + path.join(pageDir, name);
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
});
