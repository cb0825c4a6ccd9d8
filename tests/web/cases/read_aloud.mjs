// Reading aloud with the browser's speech faked: F8 and the "Vorlesen"
// button where a German voice exists, said and hidden where none; the
// voice's volume, the tunes stepping back under it, muting stopping it.
import {check, fakeSpeech, noticeOf, open, press, run, waitFor} from '../harness.mjs';

await run(async () => {
  {
    // Without a German voice, F8 says so and changes nothing.
    const {page, cdp} = await open('?fast=50&noautosave=1',
      {prepare: (p) => p.evaluateOnNewDocument(fakeSpeech, ['en-US'])});
    await waitFor(page, 0, 20000);
    await page.evaluate(() => {
      window.prevented = [];
      window.addEventListener('keydown', (e) => window.prevented.push(e.defaultPrevented));
    });
    await press(cdp, 'f8');
    const said = await noticeOf(page, 'Vorlesen gibt es hier leider nicht');
    const none = await page.evaluate(() => ({keys: kelmoro.keys, prevented: window.prevented,
      hidden: document.getElementById('aloud').hidden, option: kelmoro.options.readAloud,
      kept: localStorage.getItem('kelmoro.readAloud')}));
    check('F8 without a German voice says so on the picture and changes nothing',
      said && none.keys === 0 && none.hidden && !none.option && none.kept === null &&
      none.prevented.length === 1 && none.prevented[0], JSON.stringify({said, ...none}));
    await page.close();
  }
  {
    const {page, cdp} = await open('?speed=4&noautosave=1',
      {prepare: (p) => p.evaluateOnNewDocument(fakeSpeech, ['en-US', 'de-DE'])});
    await page.waitForFunction(() => !document.getElementById('aloud').hidden, {timeout: 10000});
    const button = () => page.evaluate(() => {
      const b = document.getElementById('aloud');
      return {label: b.textContent, pressed: b.getAttribute('aria-pressed'),
        kept: localStorage.getItem('kelmoro.readAloud')};
    });
    const off = await button();
    // Held down: one turn.
    await press(cdp, 'f8', 0, 3);
    const on = {said: await noticeOf(page, 'Vorlesen an (F8)'), ...await button()};
    check('F8 turns reading aloud on as the button does, once while held',
      off.label === 'Vorlesen: aus' && on.said && on.label === 'Vorlesen: an' &&
      on.pressed === 'true' && on.kept === '1', JSON.stringify({off, on}));

    // The voice's volume follows the player's level on the tunes' curve;
    // while it speaks, the tunes step back and come again after it. (A
    // silent source keeps the browser computing the gain between tunes.)
    await page.evaluate(() => {
      const s = kelmoro.audio.createConstantSource();
      s.offset.value = 0;
      s.connect(kelmoro.gain);
      s.start();
    });
    const duck = () => page.evaluate(() => kelmoro.duck.gain.value);
    // The duck's gain once it has reached the level (a loaded machine's audio
    // thread may take its time), or where it stands after 10 s.
    const duckAt = (level) => page.waitForFunction(
      (level) => Math.abs(kelmoro.duck.gain.value - level) < 0.01, {timeout: 10000}, level)
      .then(duck, duck);
    await press(cdp, 'f11', 2);
    const speaking = (n) => page.waitForFunction((n) => fakeSpeech.said.length >= n,
      {timeout: 30000}, n).then(() => true, () => false);
    await speaking(1);
    const under = await duckAt(0.35);
    await page.waitForFunction(() => Math.abs(kelmoro.gain.gain.value - 0.729) < 0.01,
      {timeout: 10000}).catch(() => {});
    const first = await page.evaluate(() => ({said: fakeSpeech.said[0],
      gain: kelmoro.gain.gain.value}));
    await page.evaluate(() => fakeSpeech.end());
    const after = await duckAt(1);
    const near = (a, b) => Math.abs(a - b) < 0.01;
    check('the voice\'s volume is the tunes\' level (Ctrl+F11: 0.9³)',
      first.said?.text.includes('Super-Gehms') && near(first.said.volume, 0.729) &&
      near(first.gain, 0.729), JSON.stringify(first));
    check('the tunes step back to 0.35 while the voice speaks and come again after it',
      near(under, 0.35) && near(after, 1), `${under} -> ${after}`);

    // Muting stops the voice.
    await waitFor(page, 0, 30000);
    // The title follows the maker's label without a key: wait for what
    // comes after the key.
    const saidBefore = await page.evaluate(() => fakeSpeech.said.length);
    await press(cdp, 'space');
    const spoke = await speaking(saidBefore + 1);
    const underAgain = await duckAt(0.35);
    const cancelledBefore = await page.evaluate(() => fakeSpeech.cancelled);
    await press(cdp, 'f10', 2);
    const cancelled = await page.evaluate(() => fakeSpeech.cancelled) - cancelledBefore;
    const muted = {cancelled, duck: await duckAt(1)};
    check('muting stops the voice, and the tunes\' gain comes back',
      spoke && near(underAgain, 0.35) && muted.cancelled === 1 && near(muted.duck, 1),
      JSON.stringify({spoke, underAgain, ...muted}));

    await press(cdp, 'f8');
    const offAgain = {said: await noticeOf(page, 'Vorlesen aus (F8)'), ...await button()};
    check('F8 again turns reading aloud off', offAgain.said && offAgain.label === 'Vorlesen: aus' &&
      offAgain.pressed === 'false' && offAgain.kept === '0', JSON.stringify(offAgain));
    await page.close();
  }
});
