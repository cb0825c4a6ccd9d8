// What the page says when it cannot play (no JavaScript, index.html from
// disk, a file missing, no WebAssembly), and a fault while the game runs.
import path from 'node:path';
import {check, headless, open, pageDir, press, run, sameAsFrame, waitFor} from '../harness.mjs';

await run(async () => {
  const title = headless('title', '');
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
});
