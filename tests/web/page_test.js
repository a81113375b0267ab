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

before(async () => {
  const args = ['--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run'];
  // Chromium's sandbox refuses to run as root.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  browser = await chromium.launch({ executablePath: process.env.QUILLFOLD_CHROMIUM, args });
});

after(async () => {
  if (browser) await browser.close();
});

// A page opened from file://, every request it makes recorded.
async function openPage(locale = 'en-US') {
  const context = await browser.newContext({ locale });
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

// The findings as the page lists them.
function listedFindings(page) {
  return page.$$eval('.finding', (items) => items.map((item) => ({
    file: item.closest('.file-findings').dataset.file,
    line: Number(item.dataset.line),
    column: Number(item.dataset.column),
    severity: item.dataset.severity,
    message: item.querySelector('.message').textContent,
  })));
}

const demo = (name) => path.join(demoTexts, name);

test('the page works from file:// without a request to anything but itself', async () => {
  const page = await openPage();
  assert.deepEqual(requests.filter((url) => url !== pageUrl), []);
  assert.match(await page.textContent('#summary'), /Open, drop or paste/);
  assert.deepEqual(page.pageErrors, []);
  await page.context().close();
});

test('the code page is at first that of a Windows in the browser\'s language', async () => {
  for (const [locale, codePage] of [['en-US', 'windows-1252'], ['ja-JP', 'shift_jis'], ['ru-RU', 'windows-1251'],
                                    ['zh-TW', 'big5'], ['ko-KR', 'euc-kr']]) {
    const page = await openPage(locale);
    assert.equal(await page.inputValue('#encoding'), codePage, locale);
    await page.context().close();
  }
});

// Each demo as a translator opens it: the code page as the browser's language chose it, then
// the state, then the texts.
const demos = [
  { locale: 'en-US', encoding: 'windows-1252', state: 'state.json', files: ['messages.txt', 'de.po'], shot: 'page-demo.png' },
  { locale: 'ja-JP', encoding: 'shift_jis', state: 'state-ja.json', files: ['messages-ja.txt', 'ja.po'], shot: 'page-demo-ja.png' },
];

for (const demoCase of demos) {
  test(`the demo texts ${demoCase.files.join(' and ')} opened in the page give the console program's findings`, async () => {
    const page = await openPage(demoCase.locale);
    assert.equal(await page.inputValue('#encoding'), demoCase.encoding);
    await afterCheck(page, () => page.setInputFiles('#state-input', demo(demoCase.state)));
    await afterCheck(page, () => page.setInputFiles('#file-input', demoCase.files.map(demo)));
    const args = ['--encoding=' + demoCase.encoding, '--state=' + demoCase.state, ...demoCase.files];
    const expected = nativeFindings(args);
    assert.ok(expected.length > 0);
    const wanted = expected.map(({ file, line, column, severity, message }) => ({ file, line, column, severity, message }));
    assert.deepEqual(await listedFindings(page), wanted);
    const nativeText = spawnSync(nativeCheck, args, { cwd: demoTexts, encoding: 'utf8' }).stdout;
    assert.equal(await page.textContent('#summary'), nativeText.trimEnd().split('\n').pop());
    assert.equal(await page.textContent('#console-output'), nativeText);
    if (process.env.QUILLFOLD_SCREENSHOTS) {
      await page.screenshot({ path: path.join(process.env.QUILLFOLD_SCREENSHOTS, demoCase.shot), fullPage: true });
    }
    assert.deepEqual(requests.filter((url) => url !== pageUrl), []);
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
