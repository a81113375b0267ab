'use strict';
// The browser tests of quillfold-check.html: the page opened from file:// in headless Chromium,
// as a translator opens it from the unpacked zip, and used as they would use it; its findings
// must be the native console program's.
// usage: node --test page_test.js  (QUILLFOLD_PAGE, QUILLFOLD_NATIVE_CHECK, QUILLFOLD_DEMO_TEXTS,
//        QUILLFOLD_CHROMIUM, QUILLFOLD_SCREENSHOTS in the environment)
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const { pathToFileURL } = require('node:url');
const { chromium } = require('playwright-core');
const { default: AxeBuilder } = require('@axe-core/playwright');

const pageFile = process.env.QUILLFOLD_PAGE;
const nativeCheck = process.env.QUILLFOLD_NATIVE_CHECK;
const demoTexts = process.env.QUILLFOLD_DEMO_TEXTS;
const pageUrl = pathToFileURL(pageFile).href;

// The native program's --format=json for the same files and options, run in the demo folder.
function nativeFindings(args) {
  const run = spawnSync(nativeCheck, ['--format=json', ...args], { cwd: demoTexts, encoding: 'utf8' });
  assert.ok(run.status === 0 || run.status === 1, `native run ${args.join(' ')}: ${run.stderr}`);
  return JSON.parse(run.stdout);
}

let browser;
let requests;

// Every wait is for what the page says (its counts of checks and edits, its texts), never for a
// fixed time; on a busy machine the page may take long to say it.
const patience = 150000;
async function newContext(options) {
  const context = await browser.newContext(options);
  context.setDefaultTimeout(patience);
  return context;
}

before(async () => {
  const args = ['--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run'];
  // Chromium's sandbox refuses to run as root.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  browser = await chromium.launch({ executablePath: process.env.QUILLFOLD_CHROMIUM, args });
});

after(async () => {
  if (browser) await browser.close();
});

// The requests for anything but the page itself and the checker's worker, a blob: URL of the
// page's own text in memory.
const outsideRequests = () => requests.filter((url) => url !== pageUrl && !url.startsWith('blob:'));

// A page opened from file://, every request it makes recorded.
async function openPage(locale = 'en-US') {
  const context = await newContext({ locale });
  const page = await context.newPage();
  requests = [];
  page.on('request', (request) => requests.push(request.url()));
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  await page.goto(pageUrl);
  await page.waitForFunction(() => document.body.dataset.checks !== undefined);
  page.pageErrors = errors;
  return page;
}

// Waits for the check after `action` to be drawn.
async function afterCheck(page, action) {
  const before = await page.evaluate(() => Number(document.body.dataset.checks));
  await action();
  await page.waitForFunction((count) => Number(document.body.dataset.checks) > count, before);
}

// The findings as the page lists them, in the list of every finding.
async function listedFindings(page) {
  await page.$eval('#all-findings', (list) => { list.open = true; });
  await page.waitForFunction(() => document.querySelector('#findings').children.length > 0);
  return page.$$eval('.file-findings .finding', (items) => items.map((item) => ({
    file: item.closest('.file-findings').dataset.file,
    line: Number(item.dataset.line),
    column: Number(item.dataset.column),
    severity: item.dataset.severity,
    message: item.querySelector('.message').textContent,
  })));
}

const demo = (name) => path.join(demoTexts, name);

// The demo opened as a translator opens it: the window's size, the state, the texts.
async function openDemo(page, { width, lines, state, files }) {
  if (width) await afterCheck(page, async () => { await page.fill('#width', String(width)); await page.dispatchEvent('#width', 'change'); });
  if (lines) await afterCheck(page, async () => { await page.fill('#lines', String(lines)); await page.dispatchEvent('#lines', 'change'); });
  if (state) await afterCheck(page, () => page.setInputFiles('#state-input', demo(state)));
  await afterCheck(page, () => page.setInputFiles('#file-input', files.map(demo)));
}

// A message's card as the page draws it: the window's lines read back from its cells, the
// cells and lines marked past the window, the findings placed in it.
async function card(page, file, line) {
  const selector = `.message-card[data-file="${file}"][data-line="${line}"]`;
  await page.locator(selector).scrollIntoViewIfNeeded();
  await page.waitForSelector(selector + '[data-filled]');
  return page.$eval(selector, (card) => ({
    rows: Array.from(card.querySelectorAll('.window .row'), (row) => Array.from(row.querySelectorAll('.cell'), (cell) => cell.textContent).join('')),
    values: Array.from(card.querySelectorAll('.window .value'), (value) => value.textContent),
    drawn: Array.from(card.querySelectorAll('.window .row'), (row) => row.textContent),
    doubleCells: Array.from(card.querySelectorAll('.window .cell'), (cell) => cell.style.getPropertyValue('--columns')).filter((columns) => columns === '2').length,
    pastWidth: Array.from(card.querySelectorAll('.cell.past-width'), (cell) => cell.textContent).join(''),
    pastLines: card.querySelectorAll('.row.past-lines').length,
    colours: Array.from(card.querySelectorAll('.window .cell'), (cell) => cell.style.color).filter(Boolean).length,
    dialog: Array.from(card.querySelectorAll('.dialog-line'), (each) => each.textContent),
    original: (card.querySelector('.original-text') || {}).textContent,
    findings: Array.from(card.querySelectorAll('.message-finding'), (item) => ({
      severity: item.dataset.severity, line: Number(item.dataset.line), column: Number(item.dataset.column),
      name: item.dataset.name, message: item.querySelector('.finding-message').textContent,
      marked: (item.querySelector('.at-place mark') || {}).textContent,
    })),
  }));
}

// Types into a message's text box and waits for its check.
async function typeInto(page, file, line, text) {
  const before = await page.evaluate(() => Number(document.body.dataset.edits || 0));
  const selector = `.message-card[data-file="${file}"][data-line="${line}"]`;
  await page.locator(selector).scrollIntoViewIfNeeded();
  await page.fill(selector + ' textarea.edit', text);
  await page.waitForFunction((count) => Number(document.body.dataset.edits || 0) > count, before);
}

test('the page works from file:// without a request to anything but itself', async () => {
  const page = await openPage();
  assert.deepEqual(outsideRequests(), []);
  assert.match(await page.textContent('#summary'), /Open, drop or paste/);
  assert.deepEqual(page.pageErrors, []);
  await page.context().close();
});

test('the checker runs in a worker, and on the main thread where the browser refuses one', async () => {
  const page = await openPage();
  assert.equal(await page.evaluate(() => document.body.dataset.checker), 'worker');
  await page.context().close();
  // a browser that refuses a worker made from a blob: URL
  const context = await newContext({ locale: 'en-US' });
  await context.addInitScript(() => { window.Worker = function () { throw new DOMException('refused', 'SecurityError'); }; });
  const refused = await context.newPage();
  await refused.goto(pageUrl);
  await refused.waitForFunction(() => document.body.dataset.checks !== undefined);
  assert.equal(await refused.evaluate(() => document.body.dataset.checker), 'main thread');
  const found = await refused.evaluate((bytes) => window.quillfoldCheck([{ name: 'messages.txt', bytes: new Uint8Array(bytes) }], {}),
                                       Array.from(fs.readFileSync(demo('messages.txt'))));
  assert.deepEqual(found, nativeFindings(['messages.txt']));
  await afterCheck(refused, () => refused.setInputFiles('#file-input', demo('messages.txt')));
  assert.match(await refused.textContent('#summary'), /^1 file, 7 messages/);
  await context.close();
});

test('the code page is at first that of a Windows in the browser\'s language', async () => {
  for (const [locale, codePage] of [['en-US', 'windows-1252'], ['ja-JP', 'shift_jis'], ['ru-RU', 'windows-1251'],
                                    ['zh-TW', 'big5'], ['ko-KR', 'euc-kr']]) {
    const page = await openPage(locale);
    assert.equal(await page.inputValue('#encoding'), codePage, locale);
    await page.context().close();
  }
});

test('a window size chosen by name fills in the width and lines, and is shown again on the next visit', async () => {
  const page = await openPage('ja-JP');
  const chosenSize = () => page.$eval('#window-size', (select) => select.selectedOptions[0].textContent);
  assert.equal(await chosenSize(), '測らない');
  await afterCheck(page, () => page.setInputFiles('#file-input', demo('messages.txt')));
  await afterCheck(page, () => page.selectOption('#window-size', { label: '標準（50 × 4）' }));
  assert.deepEqual([await page.inputValue('#width'), await page.inputValue('#lines')], ['50', '4']);
  await card(page, 'messages.txt', 1);
  assert.deepEqual(await page.$eval('.message-card[data-line="1"] .window', (box) => [box.style.getPropertyValue('--width'), box.style.getPropertyValue('--lines')]), ['50', '4']);
  // sizes typed in: one of the names where they match one, else the translator's own
  await afterCheck(page, async () => { await page.fill('#width', '45'); await page.dispatchEvent('#width', 'change'); });
  assert.equal(await chosenSize(), '自分で指定');
  await afterCheck(page, async () => { await page.fill('#width', '60'); await page.dispatchEvent('#width', 'change'); });
  assert.equal(await chosenSize(), '広い（60 × 4）');
  const again = await page.context().newPage();
  await again.goto(pageUrl);
  await again.waitForFunction(() => document.body.dataset.checks !== undefined);
  assert.deepEqual([await again.inputValue('#width'), await again.inputValue('#lines'),
    await again.$eval('#window-size', (select) => select.selectedOptions[0].textContent)], ['60', '4', '広い（60 × 4）']);
  await page.context().close();
});

// Each demo as a translator opens it: the code page as the browser's language chose it, then
// the state, then the texts.
const demos = [
  { locale: 'en-US', encoding: 'windows-1252', state: 'state.json', files: ['messages.txt', 'de.po'], shot: 'page-demo.png' },
  { locale: 'ja-JP', encoding: 'shift_jis', state: 'state-ja.json', files: ['messages-ja.txt', 'ja.po'], shot: 'page-demo-ja.png',
    language: 'ja' },
];

for (const demoCase of demos) {
  test(`the demo texts ${demoCase.files.join(' and ')} opened in the page give the console program's findings`, async () => {
    const page = await openPage(demoCase.locale);
    assert.equal(await page.inputValue('#encoding'), demoCase.encoding);
    await afterCheck(page, () => page.setInputFiles('#state-input', demo(demoCase.state)));
    await afterCheck(page, () => page.setInputFiles('#file-input', demoCase.files.map(demo)));
    // the findings in the page's language, which is the browser's
    const args = ['--language=' + (demoCase.language || 'en'), '--encoding=' + demoCase.encoding, '--state=' + demoCase.state,
                  ...demoCase.files];
    const expected = nativeFindings(args);
    assert.ok(expected.length > 0);
    const wanted = expected.map(({ file, line, column, severity, message }) => ({ file, line, column, severity, message }));
    assert.deepEqual(await listedFindings(page), wanted);
    const nativeText = spawnSync(nativeCheck, args, { cwd: demoTexts, encoding: 'utf8' }).stdout;
    assert.equal(await page.textContent('#summary'), nativeText.trimEnd().split('\n').pop());
    // one count of messages: the summary's, and the filters' (a plural entry is one message)
    const summaryCount = /(\d+) messages|メッセージ (\d+) 件/.exec(await page.textContent('#summary'));
    const allCount = await page.$eval('#counts .filter[data-filter="all"]', (button) => button.textContent.split(' ').pop());
    assert.ok(summaryCount && (summaryCount[1] || summaryCount[2]) === allCount, `${await page.textContent('#summary')} beside All ${allCount}`);
    await page.$eval('#console', (shown) => { shown.open = true; });
    await page.waitForFunction(() => document.querySelector('#console-output').textContent !== '');
    assert.equal(await page.textContent('#console-output'), nativeText);
    if (process.env.QUILLFOLD_SCREENSHOTS) {
      await page.screenshot({ path: path.join(process.env.QUILLFOLD_SCREENSHOTS, demoCase.shot), fullPage: true });
    }
    assert.deepEqual(outsideRequests(), []);
    await page.context().close();
  });
}

test('typing into a pasted text shows a finding and takes it away', async () => {
  const page = await openPage();
  await afterCheck(page, () => page.selectOption('#encoding', 'utf-8'));
  await page.click('#paste summary');
  await afterCheck(page, () => page.fill('#paste-text', 'You carry \\V[12 gold.'));
  const broken = await listedFindings(page);
  assert.deepEqual(broken.map(({ file, line, column, severity }) => ({ file, line, column, severity })),
                   [{ file: 'pasted.txt', line: 1, column: 11, severity: 'error' }]);
  await afterCheck(page, () => page.fill('#paste-text', 'You carry \\V[12] gold.'));
  assert.deepEqual(await listedFindings(page), []);
  await listedFindings(page);
  assert.equal(await page.textContent('.file-findings .clean'), 'No findings.');
  await page.context().close();
});

test('window.quillfoldCheck returns what --format=json prints', async () => {
  const page = await openPage();
  const read = (name) => Array.from(fs.readFileSync(demo(name)));
  const cases = [
    { files: ['messages-ja.txt', 'ja.po'], options: { encoding: 'shift_jis', state: 'state-ja.json', width: 30, lines: 2 } },
    { files: ['messages.txt', 'de.po'], options: {} },
    { files: ['de.po'], options: { encoding: 'utf-8', width: 20 } },
  ];
  for (const { files, options } of cases) {
    const args = [];
    if (options.encoding) args.push('--encoding=' + options.encoding);
    if (options.width) args.push('--width=' + options.width);
    if (options.lines) args.push('--lines=' + options.lines);
    if (options.state) args.push('--state=' + options.state);
    const given = { ...options };
    if (options.state) {
      given.state = fs.readFileSync(demo(options.state), 'utf8');
      given.stateName = options.state;
    }
    const found = await page.evaluate(([names, contents, given]) => window.quillfoldCheck(
      names.map((name, index) => ({ name, bytes: new Uint8Array(contents[index]) })), given),
    [files, files.map(read), given]);
    assert.deepEqual(found, nativeFindings([...args, ...files]), `${files.join(' ')} ${args.join(' ')}`);
  }
  // A usage error rejects the Promise with the console program's message.
  const rejected = await page.evaluate(() => window.quillfoldCheck([{ name: 'a.txt', bytes: new Uint8Array() }],
    { state: '{not json' }).then(() => 'resolved', (error) => error.message));
  assert.equal(rejected, 'quillfold-check: state.json: not valid JSON');
  await page.context().close();
});

test('each message is drawn as the window shows it, with the console\'s findings at their places', async () => {
  const page = await openPage();
  await openDemo(page, { width: 40, lines: 1, state: 'state.json', files: ['messages.txt', 'de.po'] });
  const expected = nativeFindings(['--encoding=windows-1252', '--width=40', '--lines=1', '--state=state.json', 'messages.txt', 'de.po']);
  // two lines after the \n, values from the state; the second line past the window's one
  const carry = await card(page, 'messages.txt', 2);
  assert.deepEqual(carry.rows, ['You carry 350 gold.', 'Your friend: Mia the Healer.']);
  assert.equal(carry.pastLines, 1);
  // past the width in red, the colour code in colour and the speed code unseen
  const spell = await card(page, 'messages.txt', 5);
  assert.deepEqual(spell.rows, ['Spell Fire. Colour and speed codes stay for the host.']);
  assert.equal(spell.pastWidth, 'Spell Fire. Colour and speed codes stay for the host.'.slice(40));
  assert.equal(spell.colours, 'Colour and speed codes stay for the host.'.length);
  const width = expected.find((each) => each.file === 'messages.txt' && each.line === 5);
  assert.deepEqual(spell.findings, [{ severity: width.severity, line: 5, column: 1, name: width.name, message: width.message, marked: 'S' }]);
  // the game fails: its dialog
  const broken = await card(page, 'messages.txt', 7);
  assert.deepEqual(broken.dialog.slice(0, 3), ['An error has occured:', 'Error occured while parsing text!', '»Missing closing bracket »]«!«']);
  assert.deepEqual(broken.findings.map(({ severity, column, marked }) => ({ severity, column, marked })),
                   [{ severity: 'error', column: 9, marked: '\\' }]);
  // a PO entry's original beside its translation, the note with its finding
  const de = await card(page, 'de.po', 14);
  assert.equal(de.original, 'You carry \\V[12] gold.\nYour friend: \\N[\\V[3]] the \\d[2].');
  assert.deepEqual(de.rows, ['Du trägst 0 Gold bei dir.', 'Dein Freund: Mia, der Healer.']);
  assert.deepEqual(de.findings.map((each) => each.message),
                   expected.filter((each) => each.file === 'de.po' && (each.line >= 14 ? each.line <= 16 : each.severity === 'note'))
                     .slice(0, 3).map((each) => each.message));
  assert.deepEqual(page.pageErrors, []);
  await page.context().close();
});

test('without a state each value is drawn as its escape, marked, over the columns it is counted at', async () => {
  for (const locale of ['en-US', 'ja-JP']) {
    const page = await openPage(locale);
    await openDemo(page, { width: 40, files: ['messages.txt'] });
    const welcome = await card(page, 'messages.txt', 1);
    assert.deepEqual(welcome.drawn, ['Welcome, \u27e8N1\u27e9 the \u27e8D1\u27e9!']);
    assert.deepEqual(welcome.values, ['\u27e8N1\u27e9', '\u27e8D1\u27e9']);
    const gold = await card(page, 'messages.txt', 2);
    assert.deepEqual(gold.drawn, ['You carry \u27e8V12\u27e9 gold.', 'Your friend: \u27e8N\\V[3]\u27e9 the \u27e8d2\u27e9.']);
    await page.context().close();
  }
  // with the state, the game's values as before
  const page = await openPage();
  await openDemo(page, { width: 40, state: 'state.json', files: ['messages.txt'] });
  assert.deepEqual((await card(page, 'messages.txt', 1)).values, []);
  await page.context().close();
});

test('a double-byte character takes two cells', async () => {
  const page = await openPage('ja-JP');
  await openDemo(page, { width: 40, state: 'state-ja.json', files: ['messages-ja.txt'] });
  const welcome = await card(page, 'messages-ja.txt', 1);
  assert.deepEqual(welcome.rows, ['ようこそ、騎士のアレックス！']);
  assert.equal(welcome.doubleCells, 14);
  // ソ ends in the byte 0x5C, which the game reads as its character's second byte
  const shop = await card(page, 'messages-ja.txt', 3);
  assert.deepEqual(shop.dialog, []);
  await page.context().close();
});

test('a message the game fails on, wider than the window, is drawn whole inside its box', async () => {
  const page = await openPage('ja-JP');
  await openDemo(page, { width: 10, state: 'state-ja.json', files: ['messages-ja.txt'] });
  const broken = await card(page, 'messages-ja.txt', 7);
  assert.equal(broken.dialog.length > 0, true);
  const [boxRight, lastCellRight] = await page.$eval('.message-card[data-file="messages-ja.txt"][data-line="7"] .window', (box) => {
    const cells = box.querySelectorAll('.cell');
    return [box.getBoundingClientRect().right, cells[cells.length - 1].getBoundingClientRect().right];
  });
  assert.ok(lastCellRight <= boxRight, `the line ends at ${lastCellRight}, past its window's ${boxRight}`);
  await page.context().close();
});

test('typing into a message checks it again: a finding appears and goes, an overflow is marked and cleared', async () => {
  const page = await openPage();
  await openDemo(page, { width: 40, state: 'state.json', files: ['messages.txt', 'de.po'] });
  await typeInto(page, 'messages.txt', 1, 'Welcome, \\B[1] the \\D[1]!');
  let welcome = await card(page, 'messages.txt', 1);
  assert.deepEqual(welcome.findings.map(({ severity, column, name, marked }) => ({ severity, column, name, marked })),
                   [{ severity: 'warning', column: 10, name: 'unknown-escape', marked: '\\' }]);
  assert.deepEqual(welcome.rows, ['Welcome, \\B[1] the Knight!']);
  await typeInto(page, 'messages.txt', 1, 'Welcome, \\N[1] the \\D[1]!');
  welcome = await card(page, 'messages.txt', 1);
  assert.deepEqual(welcome.findings, []);
  // too wide, then short enough
  await typeInto(page, 'messages.txt', 1, 'Welcome, \\N[1] the \\D[1], to the town of the old well!');
  welcome = await card(page, 'messages.txt', 1);
  assert.equal(welcome.pastWidth, 'Welcome, Alex the Knight, to the town of the old well!'.slice(40));
  assert.deepEqual(welcome.findings.map((each) => each.name), ['window-width']);
  await typeInto(page, 'messages.txt', 1, 'Welcome to town, \\N[1]!');
  welcome = await card(page, 'messages.txt', 1);
  assert.deepEqual([welcome.rows, welcome.pastWidth, welcome.findings], [['Welcome to town, Alex!'], '', []]);
  // a text file's line checked alone keeps its number: in its finding and in the game's dialog
  const dialogBefore = (await card(page, 'messages.txt', 7)).dialog;
  await typeInto(page, 'messages.txt', 7, 'Broken again: \\V[3');
  const broken = await card(page, 'messages.txt', 7);
  assert.deepEqual(broken.dialog, dialogBefore);
  assert.ok(broken.dialog.some((line) => line.endsWith(' line 7.')), broken.dialog.join('\n'));
  assert.deepEqual(broken.findings.filter((each) => each.severity === 'error').map(({ line, column }) => ({ line, column })),
                   [{ line: 7, column: 15 }]);
  // a PO entry of two lines made four and typed back: the cards after it move and come back
  const places = () => page.$$eval('.message-card[data-file="de.po"]', (cards) => cards.map((each) => Number(each.dataset.line)));
  const before = await places();
  await typeInto(page, 'de.po', 14, 'a\nb\nc\nd');
  assert.deepEqual(await places(), before.map((line) => (line > 14 ? line + 2 : line)));
  await typeInto(page, 'de.po', 14, 'Du trägst \\V[13] Gold bei dir.\nDein Freund: \\N[\\V[3]], der \\d[2].');
  assert.deepEqual(await places(), before);
  // a PO entry mended: the translation's \V[13] becomes the original's \V[12], the error goes
  await typeInto(page, 'de.po', 14, 'Du trägst \\V[12] Gold bei dir.\nDein Freund: \\N[\\V[3]], der \\d[2].');
  const de = await card(page, 'de.po', 14);
  assert.deepEqual([de.rows, de.findings], [['Du trägst 350 Gold bei dir.', 'Dein Freund: Mia, der Healer.'], []]);
  // the whole run follows: the mended file, saved, is what the console program finds clean there
  await page.waitForFunction(() => document.querySelector('#all-findings').open = true);
  await page.waitForFunction(() => document.querySelector('.file-findings .finding') && !document.querySelector('.finding[data-line="15"]'));
  const saved = await saveThroughReview(page, 'de.po', 2);
  const original = fs.readFileSync(demo('de.po'));
  assert.ok(saved.bytes.equals(Buffer.from(original.toString().replace('Du trägst \\\\V[13]', 'Du trägst \\\\V[12]'))));
  assert.deepEqual(saved.changes, [{ place: 'Line 14', was: 'Du trägst \\V[13] Gold bei dir.\nDein Freund: \\N[\\V[3]], der \\d[2].',
                                     now: 'Du trägst \\V[12] Gold bei dir.\nDein Freund: \\N[\\V[3]], der \\d[2].' }]);
  assert.deepEqual(outsideRequests(), []);
  await page.context().close();
});

// Saves a mended file as the translator does: its button, the review of what changes, Save.
async function saveThroughReview(page, name, item) {
  await page.click(`#file-list li:nth-child(${item}) .save`);
  await page.waitForSelector('#save-dialog[open]');
  const changes = await page.$$eval('#save-changes li', (items) => items.map((each) => ({
    place: each.querySelector('.change-place').textContent, was: each.querySelector('.change-was').textContent,
    now: each.querySelector('.change-now').textContent })));
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#save-confirm')]);
  assert.equal(download.suggestedFilename(), name);
  return { bytes: fs.readFileSync(await download.path()), changes };
}

async function chooseCodePage(page, name) {
  if (await page.inputValue('#encoding') !== name) await afterCheck(page, () => page.selectOption('#encoding', name));
}

// A file opened with its bytes, as from the disk.
async function openBytes(page, name, bytes) {
  await afterCheck(page, () => page.setInputFiles('#file-input', { name, mimeType: 'text/plain', buffer: bytes }));
}

const iconv = (text, to) => {
  const run = spawnSync('iconv', ['-f', 'UTF-8', '-t', to], { input: Buffer.from(text) });
  assert.equal(run.status, 0, String(run.stderr));
  return run.stdout;
};

test('a file is mended in its own text and charset, whatever the game\'s code page, and saved without another change', async () => {
  const ja = fs.readFileSync(demo('ja.po'));
  const cases = [
    // the translator's Japanese PO file in an English browser: the edit box holds its Japanese
    { encoding: 'windows-1252', name: 'ja.po', bytes: ja, line: 9, from: 'ようこそ、\\D[1]の\\N[1]！', to: 'ようこそ、\\D[1]の\\N[1]！!' },
    // a character the game's code page lacks: the checker's finding as it is typed
    { encoding: 'shift_jis', name: 'ja.po', bytes: ja, line: 9, from: 'ようこそ、\\D[1]の\\N[1]！', to: 'ようこそ、\\D[1]の\\N[1]〜—é',
      finding: 'no-form' },
    { encoding: 'shift_jis', name: 'ja-cp932.po', bytes: iconv(ja.toString().replace('charset=UTF-8', 'charset=CP932'), 'CP932'), line: 9,
      from: 'ようこそ、\\D[1]の\\N[1]！', to: 'ようこそ、\\D[1]の\\N[1]！！', charset: 'CP932' },
    { encoding: 'shift_jis', name: 'messages-ja-utf8.txt', bytes: fs.readFileSync(demo('messages-ja-utf8.txt')), line: 1, lineOnly: true },
  ];
  for (const each of cases) {
    const page = await openPage();
    await chooseCodePage(page, each.encoding);
    await openBytes(page, each.name, each.bytes);
    const selector = `.message-card[data-file="${each.name}"][data-line="${each.line}"]`;
    await page.locator(selector).scrollIntoViewIfNeeded();
    await page.waitForSelector(selector + '[data-filled]');
    const shownText = await page.inputValue(selector + ' textarea.edit');
    const from = each.from || shownText;
    const to = each.to || shownText + '、ね';
    assert.equal(shownText, from, each.name);
    await typeInto(page, each.name, each.line, to);
    if (each.finding) assert.ok((await card(page, each.name, each.line)).findings.some((finding) => finding.name === each.finding));
    const saved = await saveThroughReview(page, each.name, 1);
    const charset = each.charset || 'UTF-8';
    const decoded = spawnSync('iconv', ['-f', charset, '-t', 'UTF-8'], { input: each.bytes }).stdout.toString();
    // in a PO file the text's backslashes are written doubled
    const written = (text) => (each.name.endsWith('.po') ? text.replace(/\\/g, '\\\\') : text);
    assert.ok(saved.bytes.equals(iconv(decoded.replace(written(from), written(to)), charset)), `${each.name} in ${each.encoding}: saved as\n${saved.bytes}`);
    assert.deepEqual(saved.changes.map((change) => [change.was, change.now]), [[from, to]]);
    assert.deepEqual(page.pageErrors, []);
    await page.context().close();
  }
});

test('a character the file\'s charset lacks is said at once, and the file is not saved with it', async () => {
  const page = await openPage();
  await chooseCodePage(page, 'shift_jis');
  const bytes = iconv(fs.readFileSync(demo('ja.po')).toString().replace('charset=UTF-8', 'charset=CP932'), 'CP932');
  await openBytes(page, 'ja.po', bytes);
  await typeInto(page, 'ja.po', 9, 'ようこそ、\\D[1]の\\N[1]！ é ¥');
  assert.match(await page.textContent('.message-card[data-line="9"] .lacking'), /‘é’ ‘¥’/);
  await page.click('#file-list li:nth-child(1) .save');
  await page.waitForSelector('#save-dialog[open]');
  assert.equal(await page.isDisabled('#save-confirm'), true);
  assert.match(await page.textContent('#save-refused'), /shift_jis/);
  await page.click('#save-cancel');
  // typed away again: nothing left to save
  await typeInto(page, 'ja.po', 9, 'ようこそ、\\D[1]の\\N[1]！');
  assert.equal(await page.$('#file-list .save'), null);
  await page.context().close();
});

test('closing a tab with a mended file that is not saved asks first', async () => {
  const page = await openPage();
  // the browser asks when the page's beforeunload is cancelled
  const asks = () => page.evaluate(() => {
    const event = new Event('beforeunload', { cancelable: true });
    window.dispatchEvent(event);
    return event.defaultPrevented;
  });
  await openDemo(page, { files: ['messages.txt'] });
  assert.equal(await asks(), false);
  await typeInto(page, 'messages.txt', 1, 'Hello');
  assert.equal(await asks(), true);
  await saveThroughReview(page, 'messages.txt', 1);
  assert.equal(await asks(), false);
  await page.context().close();
});

test('a file\'s own findings are in a banner over its messages, each with its line as the file holds it', async () => {
  const page = await openPage();
  // ja.po in a windows-1252 game: the characters it lacks; an entry without a msgstr
  await openDemo(page, { files: ['ja.po'] });
  const banner = await page.$$eval('.file-banner[data-file="ja.po"] .message-finding', (items) => items.map((item) => item.dataset.name));
  assert.deepEqual(banner, ['no-form']);
  await openBytes(page, 'missing.po', Buffer.from('msgid "One"\n\nmsgid "Two"\nmsgstr "Zwei \\\\V[1"\n'));
  const missing = await page.$$eval('.file-banner[data-file="missing.po"] .message-finding', (items) => items.map((item) =>
    [item.dataset.line, item.querySelector('.at-place').textContent]));
  assert.deepEqual(missing, [['1', 'msgid "One"']]);
  const two = await card(page, 'missing.po', 4);
  assert.deepEqual(two.findings.map((each) => each.line), [4]);
  // a UTF-8 text file in a Shift_JIS game: the line under its finding as the file holds it
  await chooseCodePage(page, 'shift_jis');
  await afterCheck(page, () => page.setInputFiles('#file-input', demo('messages-ja-utf8.txt')));
  const utf8 = await page.$$eval('.file-banner[data-file="messages-ja-utf8.txt"] .message-finding .at-place', (places) => places.map((each) => each.textContent));
  assert.deepEqual(utf8, [fs.readFileSync(demo('messages-ja-utf8.txt'), 'utf8').split(/\r?\n/)[0]]);
  await page.context().close();
});

test('the counts filter the messages: all, with findings, not fitting, errors', async () => {
  const page = await openPage();
  await openDemo(page, { width: 40, state: 'state.json', files: ['messages.txt'] });
  const shown = () => page.$$eval('.message-card', (cards) => cards.map((each) => Number(each.dataset.line)));
  const counts = async () => Object.fromEntries(await page.$$eval('#counts .filter', (buttons) =>
    buttons.map((button) => [button.dataset.filter, Number(button.textContent.split(' ').pop())])));
  assert.deepEqual(await counts(), { all: 7, findings: 4, 'not-fitting': 3, errors: 1, untranslated: 0, fuzzy: 0 });
  assert.deepEqual(await shown(), [1, 2, 3, 4, 5, 6, 7]);
  for (const [filter, lines] of [['findings', [3, 4, 5, 7]], ['not-fitting', [3, 4, 5]], ['errors', [7]], ['all', [1, 2, 3, 4, 5, 6, 7]]]) {
    await page.click(`#counts .filter[data-filter="${filter}"]`);
    assert.deepEqual(await shown(), lines, filter);
  }
  // the strip marks each message with findings; a mark goes to its message
  assert.equal(await page.getAttribute('#strip', 'data-marks'), '4');
  const strip = await page.locator('#strip').boundingBox();
  await page.mouse.click(strip.x + strip.width * 6 / 7 + 1, strip.y + strip.height / 2);
  await page.waitForSelector('.message-card[data-line="7"].flash');
  await page.context().close();
});

test('the page speaks the browser\'s language, from the checker\'s PO file, and can be switched', async () => {
  const page = await openPage('ja-JP');
  assert.equal(await page.inputValue('#language'), 'ja');
  assert.equal(await page.textContent('#results-title'), 'ゲームでの表示');
  await openDemo(page, { state: 'state-ja.json', files: ['messages-ja.txt'] });
  const native = spawnSync(nativeCheck, ['--language=ja', '--encoding=shift_jis', '--state=state-ja.json', 'messages-ja.txt'],
                           { cwd: demoTexts, encoding: 'utf8' }).stdout;
  assert.equal(await page.textContent('#summary'), native.trimEnd().split('\n').pop());
  await afterCheck(page, () => page.selectOption('#language', 'en'));
  assert.equal(await page.textContent('#results-title'), 'Messages as the game shows them');
  assert.match(await page.textContent('#summary'), /^1 file, 7 messages/);
  assert.equal(await page.getAttribute('html', 'lang'), 'en');
  await page.context().close();
});

test('the screenshot of the demo that the manuals show', { skip: !process.env.QUILLFOLD_SCREENSHOTS }, async () => {
  for (const [locale, state, files, name] of [['en-US', 'state.json', ['messages.txt', 'de.po'], 'page.png'],
                                              ['ja-JP', 'state-ja.json', ['messages-ja.txt', 'ja.po'], 'page-ja.png']]) {
    const context = await newContext({ locale, viewport: { width: 1000, height: 1300 }, deviceScaleFactor: 1 });
    const page = await context.newPage();
    await page.goto(pageUrl);
    await page.waitForFunction(() => document.body.dataset.checks !== undefined);
    await openDemo(page, { width: 40, lines: 2, state, files });
    await page.click('#counts .filter[data-filter="findings"]');
    await page.waitForSelector('.message-card[data-filled]');
    await page.screenshot({ path: path.join(process.env.QUILLFOLD_SCREENSHOTS, name) });
    await context.close();
  }
});

test('axe-core finds no fault of accessibility in the page, with the demo open in both languages', async () => {
  for (const [locale, state, files] of [['en-US', 'state.json', ['messages.txt', 'de.po']], ['ja-JP', 'state-ja.json', ['messages-ja.txt', 'ja.po']]]) {
    const page = await openPage(locale);
    await openDemo(page, { width: 30, lines: 2, state, files });
    // every card drawn: the windows with their colours and the cells past the width, the dialogs
    await page.evaluate(() => document.querySelectorAll('.message-card').forEach((each) => each.scrollIntoView()));
    await page.waitForFunction(() => Array.from(document.querySelectorAll('.message-card')).every((each) => each.dataset.filled));
    await page.$eval('#all-findings', (list) => { list.open = true; });
    const results = await new AxeBuilder({ page }).withTags(['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa']).analyze();
    assert.deepEqual(results.violations.map((each) => `${each.id}: ${each.nodes.map((node) => node.target.join(' ')).slice(0, 3).join(', ')}`), [], locale);
    await page.context().close();
  }
});

test('every control is reached from the keyboard alone, the strip\'s marks are no tab stops, and a message is mended by keys', async () => {
  const page = await openPage();
  await openDemo(page, { state: 'state.json', files: ['messages.txt'] });
  const reached = [];
  for (let press = 0; press < 40; ++press) {
    await page.keyboard.press('Tab');
    reached.push(await page.evaluate(() => {
      const focused = document.activeElement;
      const name = focused.id || focused.dataset.filter || (focused.matches('textarea.edit') ? 'edit' : focused.className || focused.tagName);
      return { name, visible: getComputedStyle(focused.closest('label') || focused).outlineStyle !== 'none' || focused.matches(':focus-visible') };
    }));
  }
  const names = reached.map((each) => each.name);
  for (const wanted of ['language', 'file-input', 'encoding', 'width', 'lines', 'state-input', 'all', 'findings', 'edit']) {
    assert.ok(names.includes(wanted), `${wanted} is not reached by Tab: ${names.join(' ')}`);
  }
  assert.ok(!names.some((name) => /mark/.test(name)), names.join(' '));
  // (past the last control the focus leaves the page, and comes back)
  assert.ok(reached.every((each) => each.visible || each.name === 'BODY'), JSON.stringify(reached.filter((each) => !each.visible)));
  // a message mended with keys alone
  while (await page.evaluate(() => !document.activeElement.matches('textarea.edit'))) await page.keyboard.press('Tab');
  const before = await page.evaluate(() => Number(document.body.dataset.edits || 0));
  await page.keyboard.press('End');
  await page.keyboard.type(' \\B[1]');
  await page.waitForFunction((count) => Number(document.body.dataset.edits || 0) > count, before);
  assert.ok(await page.evaluate(() => document.activeElement.matches('textarea.edit')), 'the focus stays in the edit box');
  const names_ = await page.evaluate(() => Array.from(document.querySelectorAll('textarea.edit'), (each) => each.getAttribute('aria-label')));
  assert.equal(new Set(names_).size, names_.length, 'each edit box has a name of its own');
  await page.context().close();
});

test('a file too large for the page, and an option\'s error, are said in the page\'s language', async () => {
  const page = await openPage('ja-JP');
  await afterCheck(page, () => page.setInputFiles('#file-input', { name: 'huge.txt', mimeType: 'text/plain', buffer: Buffer.alloc(33 * 1024 * 1024, 0x61) }));
  assert.match(await page.textContent('#run-error'), /quillfold-check\.exe/);
  assert.doesNotMatch(await page.textContent('#run-error'), /too large/);
  await page.click('#file-list button[title]');
  await page.waitForFunction(() => !document.querySelector('#file-list li'));
  await openDemo(page, { files: ['messages-ja.txt'] });
  await afterCheck(page, async () => { await page.fill('#width', '0'); await page.dispatchEvent('#width', 'change'); });
  const native = spawnSync(nativeCheck, ['--language=ja', '--width=0', 'messages-ja.txt'], { cwd: demoTexts, encoding: 'utf8' }).stderr;
  assert.equal(await page.textContent('#run-error'), native.split('\n')[0]);
  await page.context().close();
});

test('the editor shows each entry\'s context, finds, filters, offers the original\'s escapes and goes from finding to finding', async () => {
  const page = await openPage();
  const po = ['msgid ""', 'msgstr "Content-Type: text/plain; charset=UTF-8\\n"', '',
              '# the shopkeeper greets', '#: Map001/EV003', 'msgctxt "shop"', 'msgid "Hello, \\\\N[1]!"', 'msgstr "Hallo!"', '',
              '#, fuzzy', 'msgid "Bye"', 'msgstr "Tschüss"', '',
              'msgid "Gold: \\\\V[3]"', 'msgstr ""', ''].join('\n');
  await openBytes(page, 'de.po', Buffer.from(po));
  const hello = '.message-card[data-line="8"]';
  await page.waitForSelector(hello + '[data-filled]');
  assert.deepEqual(await page.$$eval(hello + ' .context-line', (lines) => lines.map((each) => each.textContent)),
                   ['# the shopkeeper greets', '#: Map001/EV003', 'msgctxt "shop"']);
  const counts = async () => Object.fromEntries(await page.$$eval('#counts .filter', (buttons) =>
    buttons.map((button) => [button.dataset.filter, Number(button.textContent.split(' ').pop())])));
  assert.deepEqual(await counts(), { all: 3, findings: 1, 'not-fitting': 0, errors: 1, untranslated: 1, fuzzy: 1 });
  const shown = () => page.$$eval('.message-card', (cards) => cards.map((each) => Number(each.dataset.line)));
  await page.click('#counts .filter[data-filter="untranslated"]');
  assert.deepEqual(await shown(), [14]);
  await page.click('#counts .filter[data-filter="fuzzy"]');
  assert.deepEqual(await shown(), [12]);
  await page.click('#counts .filter[data-filter="all"]');
  // search in originals and translations, in any case
  for (const [text, lines] of [['tschü', [12]], ['GOLD', [14]], ['', [8, 12, 14]]]) {
    await page.fill('#search', text);
    await page.waitForFunction((wanted) => Array.from(document.querySelectorAll('.message-card'), (each) => each.dataset.line).join() === wanted,
                               lines.join());
  }
  // the original's escape the translation lacks, offered and inserted where the caret is
  assert.deepEqual(await page.$$eval(hello + ' .escape', (buttons) => buttons.map((each) => [each.textContent, each.classList.contains('missing')])),
                   [['\\N[1]', true]]);
  await page.focus(hello + ' textarea.edit');
  await page.$eval(hello + ' textarea.edit', (editor) => editor.setSelectionRange(5, 5));
  const before = await page.evaluate(() => Number(document.body.dataset.edits || 0));
  await page.click(hello + ' .escape');
  await page.waitForFunction((count) => Number(document.body.dataset.edits || 0) > count, before);
  assert.equal(await page.inputValue(hello + ' textarea.edit'), 'Hallo\\N[1]!');
  assert.deepEqual((await card(page, 'de.po', 8)).findings, []);
  // the escapes highlighted in the edit box, one the original has not marked as changed
  const highlighted = () => page.$$eval(hello + ' .edit-highlight mark', (marks) => marks.map((each) => [each.textContent, each.classList.contains('changed')]));
  assert.deepEqual(await highlighted(), [['\\N[1]', false]]);
  // F8: the next message with findings, its edit box in focus
  await typeInto(page, 'de.po', 8, 'Hallo \\V[1!');
  assert.deepEqual(await highlighted(), [['\\V', true]]);
  await page.focus('.message-card[data-line="14"] textarea.edit');
  await page.keyboard.press('F8');
  await page.waitForFunction(() => document.activeElement.closest('.message-card') && document.activeElement.closest('.message-card').dataset.line === '8');
  await page.context().close();
});

test('of thousands of messages only those on and near the screen are in the page, and any is reached', async () => {
  const page = await openPage();
  const entries = ['msgid ""', 'msgstr "Content-Type: text/plain; charset=UTF-8\\n"', ''];
  for (let n = 1; n <= 3000; ++n) entries.push(`msgid "Gold \\\\V[${n}]"`, n === 2990 ? 'msgstr "Gold \\\\V[1"' : `msgstr "Geld \\\\V[${n}]"`, '');
  await openBytes(page, 'many.po', Buffer.from(entries.join('\n')));
  assert.equal(await page.getAttribute('#messages', 'data-shown'), '3000');
  const inPage = () => page.$$eval('.message-card', (cards) => cards.length);
  assert.ok(await inPage() < 100, `${await inPage()} cards in the page`);
  // the last one, scrolled to
  await page.evaluate(() => window.scrollTo(0, document.body.scrollHeight));
  await page.waitForSelector('.message-card[data-line="9002"][data-filled]');
  assert.ok(await inPage() < 100);
  // the error near the end, from the top by the strip and by F8
  await page.evaluate(() => window.scrollTo(0, 0));
  await page.waitForSelector('.message-card[data-line="5"]');
  assert.equal(await page.getAttribute('#strip', 'data-marks'), '1');
  const strip = await page.locator('#strip').boundingBox();
  await page.mouse.click(strip.x + strip.width * 2989 / 3000 + 1, strip.y + strip.height / 2);
  await page.waitForSelector('.message-card[data-line="8972"].flash');
  await page.evaluate(() => window.scrollTo(0, 0));
  await page.focus('.message-card[data-line="5"] textarea.edit');
  await page.keyboard.press('F8');
  await page.waitForFunction(() => document.activeElement.closest('.message-card') && document.activeElement.closest('.message-card').dataset.line === '8972');
  await page.context().close();
});

test('the demo button opens the demo texts of the page\'s language, as the manual shows them', async () => {
  for (const [locale, language, encoding, state, files] of [['en-US', 'en', 'windows-1252', 'state.json', ['messages.txt', 'de.po']],
                                                            ['ja-JP', 'ja', 'shift_jis', 'state-ja.json', ['messages-ja.txt', 'ja.po']]]) {
    const page = await openPage(locale);
    await afterCheck(page, () => page.click('#demo'));
    const native = spawnSync(nativeCheck, [`--language=${language}`, `--encoding=${encoding}`, '--width=40', '--lines=2', `--state=${state}`, ...files],
                             { cwd: demoTexts, encoding: 'utf8' }).stdout;
    assert.equal(await page.textContent('#summary'), native.trimEnd().split('\n').pop(), locale);
    assert.deepEqual(await page.$$eval('#file-list li', (items) => items.map((item) => item.firstChild.textContent.trim())), files);
    await page.context().close();
  }
});

test('the fuzzy flag is set and cleared as gettext writes it, and the lines after it follow', async () => {
  const page = await openPage();
  const lines = ['msgid ""', 'msgstr "Content-Type: text/plain; charset=UTF-8\\n"', '',
                 '#: Map001/EV003', 'msgctxt "shop"', 'msgid "Hello"', 'msgstr "Hallo"', '',
                 '#, fuzzy, c-format', 'msgid "Bye"', 'msgstr "Tschüss"', '',
                 '#, fuzzy', 'msgid "Gold \\\\V[1]"', 'msgstr "Geld \\\\V[1]"', ''];
  await openBytes(page, 'de.po', Buffer.from(lines.join('\n')));
  const toggle = async (line, before) => {
    const edits = await page.evaluate(() => Number(document.body.dataset.edits || 0));
    await page.click(`.message-card[data-line="${line}"] .fuzzy-toggle input`);
    await page.waitForFunction((count) => Number(document.body.dataset.edits || 0) > count, edits);
  };
  await page.waitForSelector('.message-card[data-line="7"][data-filled]');
  await toggle(7);                    // Hello: fuzzy, a flags line of its own before its msgctxt
  await page.waitForSelector('.message-card[data-line="8"] .fuzzy-toggle input:checked');
  await toggle(12);                   // Bye: its flags keep c-format (its lines moved by one)
  await toggle(16);                   // Gold: its flags line goes
  await page.waitForSelector('.message-card[data-line="15"][data-filled]');
  const saved = await saveThroughReview(page, 'de.po', 1);
  const expected = lines.slice();
  expected.splice(12, 1);             // '#, fuzzy' of Gold
  expected[8] = '#, c-format';
  expected.splice(4, 0, '#, fuzzy');
  assert.equal(saved.bytes.toString(), expected.join('\n'));
  assert.deepEqual(saved.changes.map((change) => [change.was, change.now]),
                   [['', '#, fuzzy'], ['#, fuzzy, c-format', '#, c-format'], ['#, fuzzy', '']]);
  await page.context().close();
});
