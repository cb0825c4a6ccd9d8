// Tab held hurries the game on: the title's wait for the first key comes
// far sooner than the title's own time, Tab is no key for the game, and let
// go the game takes its keys as before. Then the F1 menu by keys.
import {check, headless, hold, open, press, release, run} from '../harness.mjs';

await run(async () => {
  const title = headless('title', '');
  // The game's time from the start to the title's wait for a key.
  const waits = title.trace.filter((l) => l.split('\t')[1] === 'pause');
  const due = Number(waits.pop().split('\t')[0]);
  const {page, cdp} = await open('?noautosave=1');
  await page.waitForFunction(() => kelmoro.firstPicture > 0, {timeout: 10000});
  await hold(cdp, 'tab');
  const took = await page.waitForFunction(() => kelmoro.state === 'key' &&
    performance.now() - kelmoro.firstPicture, {polling: 20, timeout: 60000})
    .then((h) => h.jsonValue()) / 1000;
  console.log(`hurried: the title's wait after ${took.toFixed(1)} s, ` +
              `its own time ${due.toFixed(1)} s`);
  // Eight times as fast; half as fast leaves room for a busy machine.
  check('Tab held hurries the game on', took < due / 2, `${took.toFixed(1)} s for ${due} s`);
  check('Tab is no key for the game', await page.evaluate(() => kelmoro.keys === 0));
  await release(cdp, 'tab');
  await press(cdp, 'space');
  check('let go, the game takes the next key', await page.waitForFunction(() => kelmoro.keys === 1,
    {timeout: 5000}).then(() => true, () => false));

  // F1 by keys: the menu pauses the game, Down and Enter on its second line
  // switch the sound off, Esc closes it, and none of them is a key for the game.
  const waitFor = (f, arg) => page.waitForFunction(f, {timeout: 5000}, arg)
    .then(() => true, () => false);
  await press(cdp, 'f1');
  check('F1 opens the menu and the game waits', await waitFor(() => kelmoro.paused === true));
  const muted = await page.evaluate(() => kelmoro.muted);
  await press(cdp, 'down');
  await press(cdp, 'enter');
  check('Down and Enter on "Ton" switch the sound', await waitFor((m) => kelmoro.muted !== m, muted));
  await press(cdp, 'esc');
  check('Esc closes the menu', await waitFor(() => kelmoro.paused === false));
  check('no key of the menu reached the game', await page.evaluate(() => kelmoro.keys) === 1);
  await page.close();
});
