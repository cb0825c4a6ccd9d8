// After one visit the service worker keeps the page: with the server
// stopped it still opens, shows the title and takes a key.
import {
  check, headless, isChromium, notHere, open, press, run, sameAsFrame, serve, waitFor
} from '../harness.mjs';

await run(async () => {
  const title = headless('title', '');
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
    if (isChromium) {
      const {installabilityErrors} = await first.cdp.send('Page.getInstallabilityErrors');
      check('the page installs as an app', installabilityErrors.length === 0,
        JSON.stringify(installabilityErrors));
    } else {
      notHere('whether the page installs as an app', 'only Chromium tells');
    }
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
});
