'use strict';
// quillfold-check.html in headless Firefox (Debian's firefox-esr, driven through its own
// WebDriver BiDi by puppeteer-core, which downloads no browser): opened from file://, the demo
// texts opened in it drawn, its checker in a worker, window.quillfoldCheck the native program's
// --format=json.
// usage: node --test firefox_test.js  (QUILLFOLD_PAGE, QUILLFOLD_NATIVE_CHECK, QUILLFOLD_DEMO_TEXTS,
//        QUILLFOLD_FIREFOX in the environment)
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const { pathToFileURL } = require('node:url');
const puppeteer = require('puppeteer-core');

const pageUrl = pathToFileURL(process.env.QUILLFOLD_PAGE).href;
const demoTexts = process.env.QUILLFOLD_DEMO_TEXTS;
const demo = (name) => path.join(demoTexts, name);

function nativeFindings(args) {
  const run = spawnSync(process.env.QUILLFOLD_NATIVE_CHECK, ['--format=json', ...args], { cwd: demoTexts, encoding: 'utf8' });
  assert.ok(run.status === 0 || run.status === 1, `native run ${args.join(' ')}: ${run.stderr}`);
  return JSON.parse(run.stdout);
}

let browser;
before(async () => {
  browser = await puppeteer.launch({ browser: 'firefox', executablePath: process.env.QUILLFOLD_FIREFOX, headless: true });
});
after(async () => {
  if (browser) await browser.close();
});

async function openPage() {
  const page = await browser.newPage();
  // Every wait is for what the page says, never for a fixed time; on a busy machine it may be long.
  page.setDefaultTimeout(150000);
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  await page.goto(pageUrl);
  await page.waitForFunction(() => document.body.dataset.checks !== undefined);
  page.pageErrors = errors;
  return page;
}

test('in Firefox the demo texts opened from file:// are checked in a worker and drawn', async () => {
  const page = await openPage();
  assert.equal(await page.evaluate(() => document.body.dataset.checker), 'worker');
  for (const [selector, files] of [['#state-input', ['state.json']], ['#file-input', ['messages.txt', 'de.po']]]) {
    const checks = await page.evaluate(() => Number(document.body.dataset.checks));
    await (await page.$(selector)).uploadFile(...files.map(demo));
    await page.waitForFunction((count) => Number(document.body.dataset.checks) > count, {}, checks);
  }
  const native = spawnSync(process.env.QUILLFOLD_NATIVE_CHECK, ['--language=en', '--encoding=windows-1252', '--state=state.json', 'messages.txt', 'de.po'],
                           { cwd: demoTexts, encoding: 'utf8' }).stdout;
  assert.equal(await page.$eval('#summary', (each) => each.textContent), native.trimEnd().split('\n').pop());
  // the first message's window, read back from its cells
  await page.waitForSelector('.message-card[data-file="messages.txt"][data-line="2"][data-filled] .window .row');
  const rows = await page.$eval('.message-card[data-file="messages.txt"][data-line="2"]', (card) =>
    Array.from(card.querySelectorAll('.window .row'), (row) => Array.from(row.querySelectorAll('.cell'), (cell) => cell.textContent).join('')));
  assert.deepEqual(rows, ['You carry 350 gold.', 'Your friend: Mia the Healer.']);
  assert.deepEqual(page.pageErrors, []);
  await page.close();
});

test('in Firefox window.quillfoldCheck returns what --format=json prints', async () => {
  const page = await openPage();
  const read = (name) => Array.from(fs.readFileSync(demo(name)));
  for (const { files, options, args } of [
    { files: ['messages-ja.txt', 'ja.po'], options: { encoding: 'shift_jis', width: 30, lines: 2, stateName: 'state-ja.json',
                                                      state: fs.readFileSync(demo('state-ja.json'), 'utf8') },
      args: ['--encoding=shift_jis', '--width=30', '--lines=2', '--state=state-ja.json'] },
    { files: ['messages.txt', 'de.po'], options: {}, args: [] },
  ]) {
    const found = await page.evaluate((names, contents, given) => window.quillfoldCheck(
      names.map((name, index) => ({ name, bytes: new Uint8Array(contents[index]) })), given), files, files.map(read), options);
    assert.deepEqual(found, nativeFindings([...args, ...files]), files.join(' '));
  }
  const rejected = await page.evaluate(() => window.quillfoldCheck([{ name: 'a.txt', bytes: new Uint8Array() }],
    { state: '{not json' }).then(() => 'resolved', (error) => error.message));
  assert.equal(rejected, 'quillfold-check: state.json: not valid JSON');
  await page.close();
});

test('in Firefox a Japanese PO file in a Western game is mended in its own text, and checked as it is typed', async () => {
  const page = await openPage();
  const checks = await page.evaluate(() => Number(document.body.dataset.checks));
  await (await page.$('#file-input')).uploadFile(demo('ja.po'));
  await page.waitForFunction((count) => Number(document.body.dataset.checks) > count, {}, checks);
  const box = '.message-card[data-file="ja.po"][data-line="9"] textarea.edit';
  await page.waitForSelector(box);
  assert.equal(await page.$eval(box, (editor) => editor.value), 'ようこそ、\\D[1]の\\N[1]！');
  const edits = await page.evaluate(() => Number(document.body.dataset.edits || 0));
  await page.$eval(box, (editor) => { editor.value = 'ようこそ、\\D[1]の\\N[1'; editor.dispatchEvent(new Event('input')); });
  await page.waitForFunction((count) => Number(document.body.dataset.edits || 0) > count, {}, edits);
  const names = await page.$$eval('.message-card[data-file="ja.po"][data-line="9"] .message-finding', (items) => items.map((item) => item.dataset.name));
  assert.ok(names.includes('missing-bracket'), names.join(' '));
  assert.equal(await page.$eval('#file-list .save', (button) => button !== null), true);
  assert.deepEqual(page.pageErrors, []);
  await page.close();
});
