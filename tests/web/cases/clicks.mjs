// The page on a phone-size screen with touch only, driven over the DevTools
// protocol's touch input: taps on the picture and on the pad that fits it
// change rooms, ☰ opens the F1 menu, ⏩ held hurries the game. Prints the
// time to the first choice with ⏩ held.
import {check, isChromium, open, run, skip} from '../harness.mjs';

if (!isChromium) {
  skip('clicks: Firefox over WebDriver BiDi emulates no touch screen, so the page shows no pad');
}

const phone = {width: 390, height: 844, isMobile: true, hasTouch: true, deviceScaleFactor: 3};

async function openPhone(query) {
  const {page, cdp} = await open(query, {prepare: (p) => p.setViewport(phone)});
  await page.waitForFunction(() => kelmoro.firstPicture > 0, {timeout: 10000});
  return {page, cdp};
}
async function tapAt(page, x, y) {
  await page.touchscreen.tap(x, y);
}
// A tap on a cell of the picture (1-based row and column of its grid).
async function tapCell(page, row, col) {
  const c = await page.evaluate(() => {
    const r = kelmoro.canvas.getBoundingClientRect();
    return {x: r.x, y: r.y, w: r.width, h: r.height, cw: kelmoro.source.width};
  });
  const cols = c.cw / 8;
  await tapAt(page, c.x + ((col - 0.5) / cols) * c.w, c.y + ((row - 0.5) / 25) * c.h);
}
const rooms = (page) => page.evaluate(() => kelmoro.trace.filter((l) => l.split('\t')[1] === 'room')
  .map((l) => l.split('\t')[2]));
const waitKey = (page, n) => page.waitForFunction((n) => kelmoro.keys > n &&
  ['key', 'line', 'poll'].includes(kelmoro.state), {polling: 10, timeout: 10000}, n);

await run(async () => {
  // ---- taps alone: through the intro's talks, its choice by the pad, a
  // room's menu word by a tap on it ----
  const {page} = await openPhone('?fast=50&trace=1&noautosave=1');
  await page.waitForFunction(() => kelmoro.state === 'key', {timeout: 10000});
  let menu = null;
  for (let i = 0; i < 200 && !menu; i++) {
    const h = await page.evaluate(() => ({hits: kelmoro.hits, keys: kelmoro.keys}));
    const letters = h.hits?.areas.filter((a) => /[a-z]/i.test(a.key)) ?? [];
    if (letters.length > 0 && h.hits.keys === '') {
      menu = letters;
      break;
    }
    if (/^[0-9]+$/.test(h.hits?.keys ?? '')) {
      // A numbered choice: its digits on the pad.
      const digits = await page.$$eval('#keys button', (bs) => bs.map((b) => b.dataset.key));
      check('a choice puts its digits on the pad', digits.join('') === h.hits.keys, digits.join());
      const button = await page.$(`#keys button[data-key="${h.hits.keys[0]}"]`);
      const box = await button.boundingBox();
      await tapAt(page, box.x + box.width / 2, box.y + box.height / 2);
    } else {
      await tapCell(page, 12, 20);
    }
    await waitKey(page, h.keys).catch(() => {});
  }
  check('taps alone bring the game to a room menu', menu !== null);
  if (menu) {
    const pad = await page.$$eval('#keys button', (bs) => bs.map((b) => b.textContent));
    check('the pad shows the menu letters with their words',
      menu.every((a) => pad.some((t) => t.toLowerCase().startsWith(a.key) && t.length > 1)),
      pad.join(' | '));
    const before = await rooms(page);
    const word = menu[1] ?? menu[0];
    await tapCell(page, word.row, word.col + word.width - 1);
    const changed = await page.waitForFunction((n) => kelmoro.trace.filter((l) =>
      l.split('\t')[1] === 'room').length > n, {timeout: 10000}, before.length)
      .then(() => true, () => false);
    check(`a tap on the word "${word.label}" changes the room`, changed);
  }

  // ---- ☰: the F1 menu; the game waits under it ----
  {
    const keys = await page.evaluate(() => kelmoro.keys);
    const help = await (await page.$('#help')).boundingBox();
    await tapAt(page, help.x + help.width / 2, help.y + help.height / 2);
    check('☰ opens the F1 menu, and the game waits',
      await page.waitForFunction(() => kelmoro.paused === true, {timeout: 3000})
        .then(() => true, () => false));
    // Its first line under the title: "Weiterspielen".
    const c = await page.evaluate(() => {
      const r = kelmoro.canvas.getBoundingClientRect();
      return {x: r.x, y: r.y, w: r.width, h: r.height};
    });
    // The menu's box is centred: the title and nine lines (no kept games
    // on the page), 8 pixels (of 200) each, 2 apart, 4 inside its frame.
    const lines = 10;
    const top = (200 - (lines * 8 + (lines - 1) * 2 + 8)) / 2;
    await tapAt(page, c.x + c.w / 2, c.y + ((top + 4 + 10 + 4) / 200) * c.h);
    check('a tap on "Weiterspielen" closes it',
      await page.waitForFunction(() => kelmoro.paused === false, {timeout: 3000})
        .then(() => true, () => false));
    check('no tap on the menu reached the game', await page.evaluate(() => kelmoro.keys) === keys);
  }
  await page.close();

  // ---- ⏩ held hurries the intro: one finger on it from the first picture,
  // the other tapping each talk as it waits, up to the intro's first
  // numbered choice ----
  {
    const {page} = await openPhone('?trace=1&noautosave=1');
    const hurry = await (await page.$('#hurry')).boundingBox();
    const c = await page.evaluate(() => {
      const r = kelmoro.canvas.getBoundingClientRect();
      return {x: r.x + r.width / 2, y: r.y + r.height / 2};
    });
    // A tap on the picture beside the held finger.
    const tapWhileHeld = async () => (await page.touchscreen.touchStart(c.x, c.y)).end();
    const waiting = (n) => page.waitForFunction((n) => kelmoro.keys === n &&
      kelmoro.state === 'key', {polling: 20, timeout: 60000}, n).then(() => true, () => false);
    const held = await page.touchscreen.touchStart(hurry.x + hurry.width / 2,
      hurry.y + hurry.height / 2);
    let start = 0, game0 = 0, choice = false, n = 0;
    const gameTime = () => page.evaluate(() => Number(kelmoro.trace.at(-1)?.split('\t')[0] ?? 0));
    for (; n < 150 && await waiting(n); n++) {
      if (/^[0-9]+$/.test(await page.evaluate(() => kelmoro.hits?.keys ?? ''))) {
        choice = true;
        break;
      }
      if (n === 0) {
        start = Date.now();
        game0 = await gameTime();
      }
      await tapWhileHeld();
    }
    const wall = (Date.now() - start) / 1000, game = await gameTime() - game0;
    await held.end();
    console.log(`⏩ held: the intro's first choice ${wall.toFixed(1)} s after the first key, ` +
                `${n} taps (${game.toFixed(1)} s of the game's time)`);
    check('⏩ held and taps bring the intro to its first choice', choice,
      `${n} keys, ${await page.evaluate(() => kelmoro.state)}`);
    check('⏩ held hurries the intro (the game\'s time runs ahead of the clock)',
      game > 4 * wall, `${game} s in ${wall} s`);
    await page.close();
  }
});
