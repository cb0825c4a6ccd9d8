// What the page says when it cannot play (no JavaScript, index.html from
// disk, a file missing, no WebAssembly), and a fault while the game runs.
import fs from 'node:fs';
import path from 'node:path';
import {
  check, headless, isChromium, notHere, open, pageDir, press, run, sameAsFrame, scratch, serve,
  waitFor
} from '../harness.mjs';

await run(async () => {
  const title = headless('title', '');
  const pageFile = (name) => 'file://' + path.join(pageDir, name);
  const cannotPlay = [
    {what: 'with JavaScript off', says: 'braucht JavaScript', chromiumOnly:
      'its driver cannot turn JavaScript off for one page',
      prepare: (p) => p.setJavaScriptEnabled(false)},
    {what: 'opened from disk', url: pageFile('index.html'), playsWhereAllowed: true,
      says: 'Öffne bitte kelmoro.html oder starte es über einen Webserver.'},
    {what: 'without kelmoro.wasm', missing: 'kelmoro.wasm', says: 'kelmoro.wasm fehlt'},
    {what: 'without kelmoro.js', missing: 'kelmoro.js', says: 'kelmoro.js fehlt'},
    {what: 'in a browser without WebAssembly', says: 'kein WebAssembly',
      prepare: (p) => p.evaluateOnNewDocument(() => delete window.WebAssembly)},
  ];
  for (const f of cannotPlay) {
    if (f.chromiumOnly && !isChromium) {
      notHere(`the page ${f.what}`, f.chromiumOnly);
      continue;
    }
    // Each served page at a server of its own, so that no service worker
    // of another brings it the missing file; the page's folder without it.
    let dir = pageDir;
    if (f.missing) {
      dir = scratch(`without-${f.missing}`);
      fs.cpSync(pageDir, dir, {recursive: true, filter: (p) => path.basename(p) !== f.missing});
    }
    const own = f.url ? null : await serve(dir);
    const {page} = await open('', {url: f.url ?? own.base + 'index.html', errors: true,
      prepare: f.prepare});
    // Firefox lets a page from disk load its neighbours: there it plays.
    if (f.playsWhereAllowed && await page.waitForFunction(() => kelmoro.pictures > 0 ||
      kelmoro.failed, {timeout: 10000}).then(() => page.evaluate(() => !kelmoro.failed),
      () => false)) {
      const plays = await page.evaluate(() => ({note: document.getElementById('note').hidden,
        resting: [...document.querySelectorAll('header button')].some((b) => b.disabled)}));
      check(`the page ${f.what} plays where the browser lets it load its files`,
        plays.note && !plays.resting, JSON.stringify(plays));
      await page.close();
      continue;
    }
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
    own?.server.kill();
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
    // The browser's English words for the fault stay in the console.
    check('a crash is said in German', crash.failed === 'crash' &&
      crash.text.includes('abgestürzt') && !crash.text.includes('Testfehler'),
      JSON.stringify(crash));
    check('a crash offers to load the page again', crash.again === 'Neu laden',
      JSON.stringify(crash));
    if (crash.again) {
      await Promise.all([page.waitForNavigation(), page.click('#note button')]);
      await waitFor(page, 0, 20000);
      const diff = await sameAsFrame(page, title.frames[0]);
      check('starting again after a crash shows the title', diff === '', diff);
    }
    await page.close();
  }
});
