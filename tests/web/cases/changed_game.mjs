// A kept game that no longer plays as it was recorded (one key changed
// after a room entry, as a newer version might take it): its digit goes on
// live at the first key wait of the last room entered as recorded, with the
// word of the change on the picture, and the game is kept from there.
import {check, headless, noticeOf, open, press, run, sameAsFrame, scriptKeys, tour, waitFor}
  from '../harness.mjs';

await run(async () => {
  const keys = scriptKeys(tour);
  const {page, cdp} = await open('?fast=50&trace=1');
  // Into the music room and a key there, so that its entry is kept too.
  const upTo = keys.indexOf('o') + 2;
  for (let i = 0; i < upTo; i++) {
    await waitFor(page, i, 20000);
    await press(cdp, keys[i]);
  }
  await waitFor(page, upTo, 20000);
  const kept = await page.evaluate(() => localStorage.getItem('kelmoro.game1')) || '';
  const editors = kept.indexOf('\n# kelmoro-at: EditorsRoom ');
  const checkpoint = kept.indexOf('\n', editors + 1) + 1;
  check('the kept game has the editors\' room and the music room entered',
    editors > 0 && kept.includes('\n# kelmoro-at: MusicRoom ', checkpoint), kept.slice(-300));
  // The editors' room's "w" becomes a key that room does nothing with: the
  // music room is then entered other than recorded.
  const w = /^(\{wait [0-9.]+\})?w$/m.exec(kept.slice(checkpoint));
  check('a "w" after the editors\' room', w !== null, kept.slice(checkpoint, checkpoint + 200));
  const at = checkpoint + (w?.index ?? 0) + (w?.[0].length ?? 1) - 1;
  const changed = kept.slice(0, at) + 'x' + kept.slice(at + 1);
  await page.evaluate((text) => localStorage.setItem('kelmoro.game1', text), changed);
  // The editors' room at its first key wait, as the headless runner draws it.
  const there = headless('editors', changed.slice(0, checkpoint));

  await page.reload();
  await waitFor(page, 0, 20000);
  await press(cdp, '1');
  await waitFor(page, 1, 20000);
  check('the word of the change is on the picture', await noticeOf(page,
    'Kelmoro hat sich seit deinem letzten Spiel verändert. Es geht in der Redaktion weiter.'));
  const trace = await page.evaluate(() => kelmoro.trace.map((l) => l.split('\t')));
  const word = trace.findLastIndex((f) => f[1] === 'changed');
  const entered = trace.slice(0, word).findLastIndex((f) => f[1] === 'room');
  check('the game goes on in the editors\' room', word > 0 && trace[word][2] === 'EditorsRoom' &&
    trace[entered]?.[2] === 'EditorsRoom', JSON.stringify(trace.slice(-5)));
  check('... with no key of the recording after its entry',
    !trace.slice(entered, word).some((f) => f[1] === 'key'));
  check('the trace holds the replay that is played on, not the one that failed',
    trace.filter((f) => f[1] === 'room' && f[2] === 'EditorsRoom').length === 1,
    JSON.stringify(trace.filter((f) => f[1] === 'room').map((f) => f[2])));
  // Once the word has gone (8 s), the picture is the room's first key wait.
  const diff = await sameAsFrame(page, there.frames[there.frames.length - 1], 20000);
  check('the picture is the editors\' room at its first key wait', diff === '', diff);

  await press(cdp, 'space');
  await waitFor(page, 2, 20000);
  const after = await page.evaluate(() => localStorage.getItem('kelmoro.game1') || '');
  // The time waited before the key is kept too.
  check('the game is kept from the room that matched, with the new key',
    after.startsWith(changed.slice(0, checkpoint)) &&
    /^(\{wait [0-9.]+\}\n?)*\{space\}\n$/.test(after.slice(checkpoint)),
    after.slice(checkpoint - 150));
});
