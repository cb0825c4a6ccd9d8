// The games kept in the browser: a reload lists them, a digit goes on at
// the picture the game was left at, a second tab does not play the game
// the first one plays, "Neues Spiel" starts anew and keeps the old game.
import {check, open, press, run, scriptKeys, tour, waitFor} from '../harness.mjs';

await run(async () => {
  const keys = scriptKeys(tour);
  const canvas = (p) => p.evaluate(() => {
    const c = kelmoro.source;
    return btoa(String.fromCharCode(...c.getContext('2d').getImageData(0, 0, c.width, c.height)
      .data.filter((_, i) => i % 4 !== 3 && i % 7 === 0)));
  });
  const kept = await open('?fast=50&trace=1');
  const upTo = keys.indexOf('w') + 4;  // into the editor's room, a few talk boxes on
  for (let i = 0; i < upTo; i++) {
    await waitFor(kept.page, i, 20000);
    await press(kept.cdp, keys[i]);
  }
  await waitFor(kept.page, upTo, 20000);
  await new Promise((r) => setTimeout(r, 500));  // the picture due at the key wait
  const before = await canvas(kept.page);
  const played = await kept.page.evaluate(() => kelmoro.trace.length);
  await kept.page.reload();
  await waitFor(kept.page, 0, 20000);
  check('a reload lists the kept games before anything of the game', await kept.page.evaluate(
    () => kelmoro.trace.length === 0 && localStorage.getItem('kelmoro.game1') !== null));
  await press(kept.cdp, '1');
  await waitFor(kept.page, 1, 20000);
  let same = false;
  for (let t = 0; t < 100 && !same; t++) {
    same = await canvas(kept.page) === before;
    if (!same) await new Promise((r) => setTimeout(r, 20));
  }
  check('its digit shows the picture the game was left at', same);
  check('the kept game is replayed to where it stopped',
    await kept.page.evaluate(() => kelmoro.trace.length) === played);
  await press(kept.cdp, 'space');
  await waitFor(kept.page, 2, 20000);
  check('a key goes on', await kept.page.evaluate((n) => kelmoro.trace.length > n &&
    kelmoro.trace[n].split('\t')[1] === 'key', played));

  // A second tab on the same kept game: the list, nothing written into it.
  const kept1 = await kept.page.evaluate(() => localStorage.getItem('kelmoro.game1'));
  const other = await open('?fast=50&trace=1');
  await waitFor(other.page, 0, 20000);
  await press(other.cdp, '1');
  const second = await other.page.evaluate((k) => ({elsewhere: kelmoro.stats.keptElsewhere,
    traced: kelmoro.trace.length, same: localStorage.getItem('kelmoro.game1') === k,
    keys: kelmoro.keys, state: kelmoro.state}), kept1);
  check('a second tab lists the first one\'s game as played elsewhere and does not play it',
    second.elsewhere === 1 && second.state === 'key' && second.traced === 0 && second.same,
    JSON.stringify(second));
  await press(other.cdp, 'n');
  await waitFor(other.page, 2, 20000);
  check('... a new game there replaces nothing before its first key', await other.page.evaluate(
    () => localStorage.getItem('kelmoro.game2') === null));
  await press(other.cdp, keys[0]);
  await waitFor(other.page, 3, 20000);
  check('... and starts a new one in another place', await other.page.evaluate((k) =>
    kelmoro.trace.length > 0 && localStorage.getItem('kelmoro.game1') === k &&
    localStorage.getItem('kelmoro.game2') !== null, kept1));
  await other.page.close();

  await Promise.all([kept.page.waitForNavigation(), kept.page.click('#new')]);
  await waitFor(kept.page, 0, 20000);
  const fresh = await kept.page.evaluate(() => ({traced: kelmoro.trace.length,
    kept: (localStorage.getItem('kelmoro.game1') || '').split('\n').length}));
  check('"Neues Spiel" starts anew, the old game kept', fresh.traced > 0 &&
    fresh.kept > 3, JSON.stringify(fresh));

  // A full store says so when a new game starts and keeps the game it had.
  for (let i = 0; i < 3; i++) {
    await waitFor(kept.page, i, 20000);
    await press(kept.cdp, keys[i]);
  }
  await waitFor(kept.page, 3, 20000);
  const game = await kept.page.evaluate(() => {
    let chunk = 'x'.repeat(1 << 20);
    for (let n = 0; chunk.length >= 16; n++) {
      try {
        localStorage.setItem('kelmoro.filler' + n, chunk);
      } catch (e) {
        chunk = chunk.slice(chunk.length / 2);
      }
    }
    return localStorage.getItem('kelmoro.game1');
  });
  await kept.page.reload();
  await waitFor(kept.page, 0, 20000);
  await press(kept.cdp, 'n');
  await waitFor(kept.page, 1, 20000);
  await press(kept.cdp, keys[0]);
  await waitFor(kept.page, 2, 20000);
  const full = await kept.page.evaluate(() => ({problem: !!kelmoro.saveProblem,
    autosave: localStorage.getItem('kelmoro.game1')}));
  check('a full store says so and keeps the game it had', full.problem &&
    full.autosave === game && game.split('\n').length > 3, JSON.stringify(full).slice(0, 200));
});
