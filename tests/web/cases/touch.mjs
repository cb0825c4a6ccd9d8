// A touch screen: the pad beside or below the picture, the sound from the
// first tap, a way to the shell by taps, the pad and the device keyboard,
// and a word composed on that keyboard.
import {
  check, headless, isChromium, open, path_, play, run, sameAsFrame, scriptKeys, skip, waitFor
} from '../harness.mjs';

if (!isChromium) {
  skip('touch: Firefox over WebDriver BiDi sends touches but emulates no touch screen ' +
       '(no coarse pointer, no touch points), so the page shows no pad');
}

await run(async () => {
  const portrait = {width: 390, height: 844, isMobile: true, hasTouch: true};
  const touch = await open('?fast=50&trace=1&noautosave=1',
    {prepare: (p) => p.setViewport(portrait)});
  const tp = touch.page;
  async function tap(selector, page = tp) {
    const box = await (await page.$(selector))?.boundingBox();
    if (!box) throw new Error(`nothing to tap at ${selector}`);
    await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
  }
  const overlap = (a, b) => a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
  for (const view of [portrait, {...portrait, width: 844, height: 390}]) {
    await tp.setViewport(view);
    await new Promise((r) => setTimeout(r, 200));
    const l = await tp.evaluate(() => {
      const box = (id) => {
        const b = document.getElementById(id).getBoundingClientRect();
        return {x: b.x, y: b.y, w: b.width, h: b.height};
      };
      return {touch: document.body.classList.contains('touch'), stage: box('stage'),
        frame: box('frame'), canvas: box('screen'), pad: box('pad'),
        view: [innerWidth, innerHeight]};
    });
    const size = `${view.width}x${view.height}: ${JSON.stringify(l)}`;
    check('on a touch screen the keys show beside or below the picture, not on it',
      l.touch && l.pad.w > 0 && !overlap(l.pad, l.canvas) && l.pad.x >= 0 && l.pad.y >= 0 &&
      l.pad.x + l.pad.w <= l.view[0] + 0.5 && l.pad.y + l.pad.h <= l.view[1] + 0.5, size);
    check('on a touch screen the picture is 4:3 and as large as the stage allows',
      Math.abs(l.canvas.w / l.canvas.h - 4 / 3) < 0.01 &&
      (Math.abs(l.frame.w - l.stage.w) < 1 || Math.abs(l.frame.h - l.stage.h) < 1), size);
  }
  await tp.setViewport(portrait);

  // The sound starts with the first tap, though the game waits for no key.
  {
    const {page} = await open('?noautosave=1', {prepare: (p) => p.setViewport(portrait)});
    await page.waitForFunction(() => kelmoro.firstPicture > 0, {timeout: 10000});
    await tap('#screen', page);
    const sound = await page.waitForFunction(() => kelmoro.audio?.state === 'running',
      {timeout: 3000}).then(() => 'running', () => page.evaluate(() => kelmoro.audio?.state ??
      'no sound'));
    check('the first tap starts the sound', sound === 'running', sound);
    await page.close();
  }

  // A short way to the simulated PC's shell: any key by a tap, a menu's
  // letters, digits and Enter from the pad, umlauts typed on the device
  // keyboard. A tap on the picture is Space only where any key goes on, so
  // the script has a space for each talk's box and none more; the device
  // keyboard is there where a line is typed: the umlauts go to the shell,
  // and are erased before its command.
  const touchScript = ['{space}', '{space*21}1', '{space}', 'w{space*26}', 'ot{space*31}',
    'ur{space*10}3{space*7}', 'c', 'äÖß{backspace*3}dir{enter}', ''].join('\n');
  const touchRun = headless('touch', touchScript);
  const touchKeys = scriptKeys(touchScript);
  const how = {tap: 0, pad: 0, typed: 0};
  const touched = await play(tp, touchKeys, touchRun, async (i) => {
    const name = touchKeys[i];
    const state = await tp.evaluate(() => kelmoro.state);
    if (name === 'space' && (state === 'key' || state === 'poll')) {
      how.tap++;
      return tap('#screen');
    }
    // A menu's letters and a choice's digits are on the pad, with the
    // line's Enter and Backspace.
    const onPad = name === 'enter' ? 'Enter' : name === 'backspace' ? 'Backspace' : name;
    if (await tp.$(`#pad [data-key="${onPad}"]:not([hidden])`)) {
      how.pad++;
      return tap(`#pad [data-key="${onPad}"]`);
    }
    how.typed++;
    if (!(await tp.evaluate(() => document.activeElement.id === 'typing'))) await tap('#keyboard');
    // The device keyboard's Backspace removes a character from the field.
    if (name === 'backspace') return tp.evaluate(() => document.execCommand('delete'));
    return touch.cdp.send('Input.insertText', {text: name === 'space' ? ' ' : name});
  });
  console.log(`touch: ${how.tap} taps, ${how.pad} pad keys, ${how.typed} typed, ` +
              `${touched.compared} key waits compared`);
  check('with touch only, the canvas is the headless runner\'s frame at every key wait ' +
    'compared (the shell\'s listing too)', touched.mismatches.length === 0,
    touched.mismatches.join('; '));
  const touchTrace = path_(await tp.evaluate(() => kelmoro.trace.slice()));
  // The runner ends where its script does; the page waits on.
  const touchWant = path_(touchRun.trace).filter((e) => !e.startsWith('end'));
  const differ = touchWant.findIndex((e, n) => e !== touchTrace[n]);
  check('with touch only, the page goes the headless runner\'s way',
    differ < 0 && touchWant.length <= touchTrace.length,
    `first difference at event ${differ}: want '${touchWant[differ]}', got '${touchTrace[differ]}'`);
  check('typed umlauts and Backspace reach the game as its keys',
    ['key ä', 'key Ö', 'key ß', 'key {backspace}'].every((k) => touchTrace.includes(k)));
  check('a line typed on the device keyboard reaches the shell',
    touchTrace.includes(touchWant.find((e) => e.startsWith('input'))));
  const listing = await sameAsFrame(tp, touchRun.frames[touchRun.frames.length - 1]);
  check('the shell shows its listing for the typed dir', listing === '', listing);
  await tp.close();

  // A keyboard that composes a word changes it in place: each change
  // reaches the game once, a replaced letter as Backspace and the new one.
  {
    const {page, cdp} = await open('?fast=50&trace=1&noautosave=1',
      {prepare: (p) => p.setViewport(portrait)});
    await waitFor(page, 0, 20000);
    for (let n = 1; n <= 3; n++) {
      await tap('#screen', page);
      await waitFor(page, n, 20000);
    }
    // ⌨ shows where a line is typed; the field takes the keys anywhere.
    await page.focus('#typing');
    for (const text of ['h', 'ha']) {
      await cdp.send('Input.imeSetComposition',
        {text, selectionStart: text.length, selectionEnd: text.length});
    }
    await cdp.send('Input.insertText', {text: 'hä'});
    await waitFor(page, 7, 20000).catch(() => {});
    const got = path_(await page.evaluate(() => kelmoro.trace.slice()))
      .filter((e) => e.startsWith('key')).slice(3);
    check('a word composed on the device keyboard reaches the game change by change',
      JSON.stringify(got) === JSON.stringify(['key h', 'key a', 'key {backspace}', 'key ä']),
      JSON.stringify(got));
    await page.close();
  }
});
