// A fixed key sequence at a fast clock, the named keys, umlauts and a
// shell line among it: the canvas against the headless runner's frame at
// every key wait, the same way through the game, the end and a new start.
import {
  check, headless, open, path_, play, press, run, sameAsFrame, scriptKeys, special, tour, waitFor
} from '../harness.mjs';

await run(async () => {
  const title = headless('title', '');
  // The special keys go to the intro's talks, which take any key.
  const script = tour;
  const runner = headless('run', script);
  const keys = scriptKeys(script);
  const fast = await open('?fast=50&trace=1&noautosave=1');
  await fast.page.evaluate(() => {
    window.prevented = [];
    // After the page's own listener, which listens in the capture phase.
    window.addEventListener('keydown', (e) => window.prevented.push(e.defaultPrevented));
  });
  const {mismatches, compared, skipped} = await play(fast.page, keys, runner,
    (i) => press(fast.cdp, keys[i]));
  console.log(`compared ${compared} key waits pixel for pixel, ${skipped} after polled keys not`);
  check('the canvas is the headless runner\'s frame at every key wait compared',
    mismatches.length === 0, mismatches.join('; '));

  const trace = await fast.page.evaluate(() => kelmoro.trace.slice());
  const want = path_(runner.trace);
  const got = path_(trace);
  const at = want.findIndex((e, n) => e !== got[n]);
  check('the page goes the headless runner\'s way (rooms, keys, flags, lines)',
    at < 0 && want.length === got.length,
    `first difference at event ${at}: want '${want[at]}', got '${got[at]}'`);
  const named = special.map((k) => (k.length > 1 ? `{${k}}` : k));
  check('the browser\'s keys arrive as DOS keys',
    JSON.stringify(got.filter((e) => e.startsWith('key')).slice(1, 1 + named.length)) ===
    JSON.stringify(named.map((k) => `key ${k}`)));
  const prevented = await fast.page.evaluate(() => window.prevented);
  check('every key the game takes is kept from the browser', prevented.every((p) => p),
    `${prevented.filter((p) => !p).length} of ${prevented.length} not`);

  const line = want.find((e) => e.startsWith('input'));
  if (line === undefined) {
    console.log('NOTE: the simulated PC reads no line in the headless run: its shell has ' +
                'not landed, so the shell line is not checked');
  } else {
    check('a shell line typed in the simulated PC is read', got.includes(line), line);
  }

  // ---- the end and another run ----
  await fast.page.waitForFunction(() => kelmoro.state === 'over', {timeout: 10000})
    .catch(() => {});
  const over = await fast.page.evaluate(() => ({
    state: kelmoro.state, note: document.getElementById('note').hidden ? '' :
      document.getElementById('note').textContent}));
  check('the page says when the game is over', over.state === 'over' &&
    over.note.includes('zu Ende'), JSON.stringify(over));
  await fast.page.click('#note button');
  await waitFor(fast.page, 0, 20000);
  const again = await sameAsFrame(fast.page, title.frames[0]);
  check('starting again shows the title', again === '', again);
  await press(fast.cdp, 'l', 2);
  const ctrl = await fast.page.evaluate(() => ({keys: kelmoro.keys,
    prevented: window.prevented[window.prevented.length - 1]}));
  check('Ctrl shortcuts stay the browser\'s', ctrl.keys === 0 && ctrl.prevented === false,
    JSON.stringify(ctrl));
});
