// The page's time to its first picture, opened five times each: served
// (index.html) and from disk (kelmoro.html). Prints the medians; asserts
// nothing. KELMORO_BROWSER picks the browser as for the browser test.
//   node bench/page_first_picture.mjs PAGE_DIR KELMORO_BINARY
import path from 'node:path';
import {base, engine, open, pageDir, run} from '../tests/web/harness.mjs';

const median = (xs) => xs.sort((a, b) => a - b)[Math.floor(xs.length / 2)];
await run(async () => {
  const at = {
    served: () => base + 'index.html?noautosave=1',
    disk: () => 'file://' + path.join(pageDir, 'kelmoro.html') + '?noautosave=1',
  };
  for (const [where, url] of Object.entries(at)) {
    const times = [];
    for (let n = 0; n < 5; n++) {
      const {page} = await open('', {url: url()});
      await page.waitForFunction(() => kelmoro.firstPicture > 0, {timeout: 20000});
      times.push(await page.evaluate(() => kelmoro.firstPicture));
      await page.close();
    }
    console.log(`first picture ${where} (${engine}): median ${median(times).toFixed(0)} ms of ` +
                `${times.map((t) => t.toFixed(0)).join(', ')}`);
  }
});
