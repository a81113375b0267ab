'use strict';
// quillfold-check.html in headless Chromium and Firefox on a generated Japanese PO file (CP932,
// as Japanese translators' files are, with the findings of bench/check_benchmark.sh's file),
// beside the native program on the same file: the time from opening the file in the page to its
// first drawn window; the longest time the page's main thread is held up while loading,
// scrolling, filtering and typing (the longest task of 50 ms or more where the browser reports
// tasks, Chromium; and in both the longest gap between two drawn frames); a keystroke's time to
// its card (the message's own check and redraw); the renderer's memory after loading and at its
// peak. It prints a table ready for docs/performance.md.
//   node bench/page_benchmark.js PAGE.html [ENTRIES=5000] [RUNS=3] [NATIVE-PROGRAM]
// (playwright-core and puppeteer-core from tests/web; Chromium from QUILLFOLD_CHROMIUM or
// /usr/bin/chromium, Firefox from QUILLFOLD_FIREFOX or /usr/bin/firefox-esr)
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { pathToFileURL } = require('node:url');
const modules = path.join(__dirname, '../tests/web/node_modules');
const { chromium } = require(path.join(modules, 'playwright-core'));
const puppeteer = require(path.join(modules, 'puppeteer-core'));

const [pagePath, entriesText = '5000', runsText = '3', nativeProgram] = process.argv.slice(2);
const entries = Number(entriesText);
const runs = Number(runsText);
const pageUrl = pathToFileURL(path.resolve(pagePath)).href;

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

// The resident memory of the content processes (renderers) of the browser this program runs,
// in MB: the largest one, which is the page's.
function rendererMemory(ancestor) {
  const children = new Map();
  for (const pid of fs.readdirSync('/proc').filter((name) => /^\d+$/.test(name))) {
    try {
      const status = fs.readFileSync(`/proc/${pid}/status`, 'utf8');
      const parent = Number(/PPid:\s+(\d+)/.exec(status)[1]);
      const rss = Number((/VmRSS:\s+(\d+)/.exec(status) || [0, 0])[1]);
      const command = fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8');
      children.set(Number(pid), { parent, rss, content: /--type=renderer|-contentproc/.test(command) });
    } catch (gone) { /* ended meanwhile */ }
  }
  const descends = (pid) => {
    for (let at = pid; at > 1;) {
      if (at === ancestor) return true;
      at = children.has(at) ? children.get(at).parent : 0;
    }
    return false;
  };
  let largest = 0;
  for (const [pid, each] of children) if (each.content && descends(pid)) largest = Math.max(largest, each.rss);
  return largest / 1024;
}

// What the page reports of its main thread: the longest task (where the browser has them) and
// the longest gap between two frames since `reset`.
const watchMainThread = () => {
  const tasks = (PerformanceObserver.supportedEntryTypes || []).includes('longtask');
  window.benchmark = { longestTask: tasks ? 0 : null, longestFrameGap: 0 };
  if (tasks) {
    new PerformanceObserver((list) => {
      for (const task of list.getEntries()) window.benchmark.longestTask = Math.max(window.benchmark.longestTask, task.duration);
    }).observe({ type: 'longtask' });
  }
  let lastFrame = performance.now();
  const frame = (now) => {
    window.benchmark.longestFrameGap = Math.max(window.benchmark.longestFrameGap, now - lastFrame);
    lastFrame = now;
    requestAnimationFrame(frame);
  };
  requestAnimationFrame(frame);
  window.benchmarkReset = () => {
    const { longestTask, longestFrameGap } = window.benchmark;
    window.benchmark.longestTask = longestTask === null ? null : 0;
    window.benchmark.longestFrameGap = 0;
    lastFrame = performance.now();
    return { longestTask, longestFrameGap };
  };
};

// One run on an opened page, through the calls that both drivers have: evaluate(function, arg),
// waitFor(function, arg), upload(file), typeText(text), click(selector), wait(ms).
async function measureOnce(driver, file, ancestor) {
  await driver.waitFor(() => document.body.dataset.checks !== undefined);
  await driver.evaluate(watchMainThread);
  const checks = await driver.evaluate(() => Number(document.body.dataset.checks));
  const started = Date.now();
  await driver.upload(file);
  // the first cards come while the run goes on; the list is whole when the run's count moves
  await driver.waitFor(() => document.querySelector('.message-card .window .row'));
  const first = Date.now() - started;
  await driver.waitFor((count) => Number(document.body.dataset.checks) > count, checks);
  const whole = Date.now() - started;
  // the cards on the screen filled, a few frames more
  await driver.wait(500);
  const loading = await driver.evaluate(() => window.benchmarkReset());
  const loaded = rendererMemory(ancestor);
  const cards = await driver.evaluate(() => document.querySelectorAll('.message-card').length);
  // scrolling: to the middle and the end in steps, each step's cards drawn
  for (let step = 1; step <= 20; ++step) {
    await driver.evaluate((fraction) => window.scrollTo(0, document.body.scrollHeight * fraction), step / 20);
    await driver.wait(60);
  }
  await driver.evaluate(() => window.scrollTo(0, 0));
  await driver.wait(300);
  const scrolling = await driver.evaluate(() => window.benchmarkReset());
  // filtering: those with findings, then all
  for (const filter of ['findings', 'errors', 'all']) {
    await driver.click(`#counts .filter[data-filter="${filter}"]`);
    await driver.wait(300);
  }
  const filtering = await driver.evaluate(() => window.benchmarkReset());
  // keystrokes into the 11th message, each waited for
  await driver.evaluate(() => {
    const editor = document.querySelectorAll('.message-card textarea.edit')[10] || document.querySelector('.message-card textarea.edit');
    editor.focus();
    editor.setSelectionRange(editor.value.length, editor.value.length);
  });
  const keystrokes = [];
  for (let key = 0; key < 10; ++key) {
    const edits = await driver.evaluate(() => Number(document.body.dataset.edits || 0));
    const pressed = Date.now();
    await driver.typeText('あ');
    await driver.waitFor((count) => Number(document.body.dataset.edits || 0) > count, edits);
    keystrokes.push({ own: await driver.evaluate(() => Number(document.body.dataset.lastEditMilliseconds)), wall: Date.now() - pressed - 120 });
  }
  const afterTyping = await driver.evaluate(() => Number(document.body.dataset.checks));
  await driver.waitFor((count) => Number(document.body.dataset.checks) > count, afterTyping);
  const typing = await driver.evaluate(() => window.benchmarkReset());
  const peak = rendererMemory(ancestor);
  return {
    first, whole, cards, loaded, peak: Math.max(loaded, peak),
    loadingTask: loading.longestTask, loadingGap: loading.longestFrameGap,
    scrollingTask: scrolling.longestTask, scrollingGap: scrolling.longestFrameGap,
    filteringTask: filtering.longestTask, filteringGap: filtering.longestFrameGap,
    typingTask: typing.longestTask, typingGap: typing.longestFrameGap,
    keystroke: Math.min(...keystrokes.map((each) => each.own)),
    keystrokeWall: Math.min(...keystrokes.map((each) => each.wall)),
  };
}

async function inChromium(file) {
  const args = ['--disable-background-networking', '--no-first-run'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await chromium.launch({ executablePath: process.env.QUILLFOLD_CHROMIUM || '/usr/bin/chromium', args });
  const results = [];
  for (let run = 0; run < runs; ++run) {
    const context = await browser.newContext({ locale: 'ja-JP', viewport: { width: 1200, height: 1000 } });
    context.setDefaultTimeout(600000);
    const page = await context.newPage();
    await page.goto(pageUrl);
    results.push(await measureOnce({
      evaluate: (fn, arg) => page.evaluate(fn, arg),
      waitFor: (fn, arg) => page.waitForFunction(fn, arg, { polling: 20 }),
      upload: (each) => page.setInputFiles('#file-input', each),
      typeText: (text) => page.keyboard.type(text),
      click: (selector) => page.click(selector),
      wait: (ms) => page.waitForTimeout(ms),
    }, file, process.pid));
    await context.close();
  }
  await browser.close();
  return results;
}

async function inFirefox(file) {
  const browser = await puppeteer.launch({ browser: 'firefox', executablePath: process.env.QUILLFOLD_FIREFOX || '/usr/bin/firefox-esr',
                                           headless: true, defaultViewport: { width: 1200, height: 1000 } });
  const results = [];
  for (let run = 0; run < runs; ++run) {
    const page = await browser.newPage();
    page.setDefaultTimeout(600000);
    await page.goto(pageUrl);
    results.push(await measureOnce({
      evaluate: (fn, arg) => page.evaluate(fn, arg),
      waitFor: (fn, arg) => page.waitForFunction(fn, { polling: 20 }, arg),
      upload: async (each) => (await page.$('#file-input')).uploadFile(each),
      typeText: (text) => page.keyboard.type(text),
      click: (selector) => page.click(selector),
      wait: (ms) => new Promise((resolve) => setTimeout(resolve, ms)),
    }, file, process.pid));
    await page.close();
  }
  await browser.close();
  return results;
}

function nativeTime(file) {
  if (!nativeProgram) return null;
  const times = [];
  for (let run = 0; run < runs; ++run) {
    const started = process.hrtime.bigint();
    spawnSync(nativeProgram, ['--encoding=shift_jis', '--width=40', file], { stdio: 'ignore' });
    times.push(Number(process.hrtime.bigint() - started) / 1e6);
  }
  return Math.min(...times);
}

(async () => {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'quillfold-page-bench-'));
  const file = path.join(folder, `bench-ja-${entries}.po`);
  fs.writeFileSync(file, generatedPo(entries));
  const browsers = { Chromium: await inChromium(file), Firefox: await inFirefox(file) };
  const native = nativeTime(file);
  fs.rmSync(folder, { recursive: true });
  const fastest = (results, key) => {
    const values = results.map((each) => each[key]).filter((value) => value !== null);
    return values.length ? Math.min(...values) : null;
  };
  const ms = (value) => (value === null ? '–' : `${value.toFixed(0)} ms`);
  const rows = [
    ['the file opened to its first drawn window', (r) => ms(fastest(r, 'first'))],
    ['the file opened to the whole run\'s list and summary', (r) => ms(fastest(r, 'whole'))],
    ['the longest task while loading (Chromium reports tasks of 50 ms or more; 0: none)', (r) => ms(fastest(r, 'loadingTask'))],
    ['the longest gap between two frames while loading', (r) => ms(fastest(r, 'loadingGap'))],
    ['the longest task, and gap between frames, while scrolling to the end in 20 steps',
     (r) => `${ms(fastest(r, 'scrollingTask'))}, ${ms(fastest(r, 'scrollingGap'))}`],
    ['the same while filtering (with findings, errors, all)', (r) => `${ms(fastest(r, 'filteringTask'))}, ${ms(fastest(r, 'filteringGap'))}`],
    ['the same while typing 10 characters and the whole run after', (r) => `${ms(fastest(r, 'typingTask'))}, ${ms(fastest(r, 'typingGap'))}`],
    ['a keystroke: its message checked again and its card redrawn', (r) => `${fastest(r, 'keystroke').toFixed(1)} ms`],
    ['a keystroke to its card, as the test driver sees it (less the 120 ms the page waits for the typing to pause)', (r) => ms(fastest(r, 'keystrokeWall'))],
    ['the renderer\'s memory after loading, and at its peak', (r) => `${fastest(r, 'loaded').toFixed(0)} MB, ${fastest(r, 'peak').toFixed(0)} MB`],
    ['cards in the page after loading', (r) => String(fastest(r, 'cards'))],
  ];
  console.log(`${entries} entries (a CP932 PO file), fastest of ${runs}` +
              (native === null ? '' : `; the native program checks it in ${native.toFixed(0)} ms`) + ':');
  console.log('| Step | Chromium | Firefox |\n|---|---|---|');
  for (const [step, value] of rows) console.log(`| ${step} | ${value(browsers.Chromium)} | ${value(browsers.Firefox)} |`);
})().catch((error) => { console.error(error); process.exit(1); });
