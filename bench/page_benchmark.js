'use strict';
// quillfold-check.html in headless Chromium on a generated Japanese PO file (CP932, as Japanese
// translators' files are, with the findings of bench/check_benchmark.sh's file): the time from
// opening the file in the page to its first drawn window, the longest time the page's main
// thread is held up meanwhile (the longest task, and the longest gap between two frames), and
// per keystroke in one message (its own check and redraw, and the whole run that follows when
// the typing stops). It prints a table ready for docs/performance.md.
//   node bench/page_benchmark.js PAGE.html [ENTRIES=5000] [RUNS=3]
// (playwright-core from tests/web; Chromium from QUILLFOLD_CHROMIUM or the PATH)
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { pathToFileURL } = require('node:url');
const { chromium } = require(path.join(__dirname, '../tests/web/node_modules/playwright-core'));

const [pagePath, entriesText = '5000', runsText = '3'] = process.argv.slice(2);
const entries = Number(entriesText);
const runs = Number(runsText);

function generatedPo(count) {
  const lines = ['msgid ""', 'msgstr ""', '"Language: ja\\n"', '"MIME-Version: 1.0\\n"',
                 '"Content-Type: text/plain; charset=CP932\\n"', '"Plural-Forms: nplurals=1; plural=0;\\n"', ''];
  for (let n = 1; n <= count; ++n) {
    const variable = n % 500 + 1;
    const actor = n % 8 + 1;
    let gold = `\\\\V[${variable}]`;
    let second = 'の二行目、もう少し言葉を入れます。';
    let extra = '';
    if (n % 40 === 1) second = 'の二行目を表示します。';   // 0x95 0x5C: the game reads a backslash
    if (n % 50 === 2) gold = `\\\\V[${variable + 1}]`;      // a changed escape
    if (n % 100 === 3) extra = ' \\\\B[4]';                 // an escape without meaning
    if (n % 200 === 4) gold = `\\\\V[${variable}`;          // no closing bracket
    lines.push(`#: Map${String(n % 1000).padStart(3, '0')}/EV${String(n % 997).padStart(3, '0')}`,
               `msgid "Gold: \\\\V[${variable}] for \\\\N[${actor}], the \\\\C[2]${n}\\\\C[0] of them.\\n"`,
               `"Second line of message ${n} with more words in it."`,
               `msgstr "\\\\N[${actor}]の所持金は ${gold} ゴールド、\\\\C[2]${n}\\\\C[0] 個目です。${extra}\\n"`,
               `"メッセージ ${n}${second}"`, '');
  }
  const converted = spawnSync('iconv', ['-f', 'UTF-8', '-t', 'CP932'], { input: lines.join('\n'), maxBuffer: 1 << 28 });
  if (converted.status !== 0) throw new Error('iconv: ' + converted.stderr);
  return converted.stdout;
}

async function measureOnce(browser, file) {
  const context = await browser.newContext({ locale: 'ja-JP', viewport: { width: 1200, height: 1000 } });
  const page = await context.newPage();
  await page.goto(pathToFileURL(path.resolve(pagePath)).href);
  await page.waitForFunction(() => document.body.dataset.checks !== undefined);
  await page.fill('#width', '40');
  await page.dispatchEvent('#width', 'change');
  const opened = await page.evaluate(() => {
    // from the file's choice to the first window on the screen, and to the check's end
    // Every task of 50 ms or more, and the gaps between frames, until the check is drawn.
    window.benchmark = { started: performance.now(), longestTask: 0, longestFrameGap: 0, measuring: true };
    new PerformanceObserver((list) => {
      for (const task of list.getEntries()) window.benchmark.longestTask = Math.max(window.benchmark.longestTask, task.duration);
    }).observe({ type: 'longtask' });
    let lastFrame = performance.now();
    const frame = (now) => {
      window.benchmark.longestFrameGap = Math.max(window.benchmark.longestFrameGap, now - lastFrame);
      lastFrame = now;
      if (window.benchmark.measuring) requestAnimationFrame(frame);
    };
    requestAnimationFrame(frame);
    new MutationObserver((changes, observer) => {
      if (document.querySelector('.message-card .window')) {
        window.benchmark.firstWindow = performance.now() - window.benchmark.started;
        observer.disconnect();
      }
    }).observe(document.getElementById('messages'), { childList: true, subtree: true });
    return Number(document.body.dataset.checks);
  });
  await page.setInputFiles('#file-input', file);
  await page.waitForFunction((count) => Number(document.body.dataset.checks) > count && window.benchmark.firstWindow, opened);
  const first = await page.evaluate(() => window.benchmark.firstWindow);
  // the cards on the screen filled after the first: a few frames more
  await page.waitForTimeout(300);
  const { longestTask, longestFrameGap, checker } = await page.evaluate(() => {
    window.benchmark.measuring = false;
    return Object.assign({ checker: document.body.dataset.checker }, window.benchmark);
  });
  const cards = await page.$$eval('.message-card', (all) => all.length);
  // keystrokes into the 11th message, each waited for
  const editor = '.message-card[data-index="10"] textarea.edit';
  await page.locator('.message-card[data-index="10"]').scrollIntoViewIfNeeded();
  await page.click(editor);
  const keystrokes = [];
  for (let key = 0; key < 10; ++key) {
    const edits = await page.evaluate(() => Number(document.body.dataset.edits || 0));
    const started = Date.now();
    await page.keyboard.type('あ');
    await page.waitForFunction((count) => Number(document.body.dataset.edits || 0) > count, edits);
    keystrokes.push({ own: await page.evaluate(() => Number(document.body.dataset.lastEditMilliseconds)), wall: Date.now() - started });
  }
  const checks = await page.evaluate(() => Number(document.body.dataset.checks));
  const fullStarted = Date.now();
  await page.waitForFunction((count) => Number(document.body.dataset.checks) > count, checks);
  const fullAfterTyping = Date.now() - fullStarted;
  await context.close();
  return { first, longestTask, longestFrameGap, checker, cards, keystroke: Math.min(...keystrokes.map((each) => each.own)), fullAfterTyping };
}

(async () => {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'quillfold-page-bench-'));
  const file = path.join(folder, `bench-ja-${entries}.po`);
  fs.writeFileSync(file, generatedPo(entries));
  const args = ['--disable-background-networking', '--no-first-run'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await chromium.launch({ executablePath: process.env.QUILLFOLD_CHROMIUM || '/usr/bin/chromium', args });
  const results = [];
  for (let run = 0; run < runs; ++run) results.push(await measureOnce(browser, file));
  await browser.close();
  fs.rmSync(folder, { recursive: true });
  const fastest = (key) => Math.min(...results.map((each) => each[key]));
  console.log(`${entries} entries, ${results[0].cards} messages, their cards filled as they come near the screen, ` +
              `the checker on the ${results[0].checker || 'main thread'}; fastest of ${runs}:`);
  console.log('| Step | Time |\n|---|---|');
  console.log(`| the file opened to its first drawn window (checked, its cards made, those on the screen filled) | ${fastest('first').toFixed(0)} ms |`);
  console.log(`| the longest task on the page's main thread meanwhile (0: none of 50 ms or more) | ${fastest('longestTask').toFixed(0)} ms |`);
  console.log(`| the longest gap between two drawn frames meanwhile | ${fastest('longestFrameGap').toFixed(0)} ms |`);
  console.log(`| a keystroke in one message: its own check and redraw | ${fastest('keystroke').toFixed(1)} ms |`);
  console.log(`| from the last keystroke to the whole run's summary (700 ms of it the pause that waits for the typing to stop) | ${fastest('fullAfterTyping')} ms |`);
})().catch((error) => { console.error(error); process.exit(1); });
