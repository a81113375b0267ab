'use strict';
// Mending a message and saving its file, under node: the page's own scripts (text_encoder.js,
// file_edits.js) over the checker's WebAssembly module, on PO and text files in UTF-8, CP932
// and windows-1252, each in several game code pages. The saved file must be the opened one with
// the mended string alone written anew, in the file's own charset, and read back by the checker
// as typed; typed back, the file's own bytes.
// usage: node --test saving_test.js  (QUILLFOLD_MODULE, QUILLFOLD_PAGE_SCRIPTS, QUILLFOLD_DEMO_TEXTS in the environment)
const { test, before } = require('node:test');
const assert = require('node:assert/strict');
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const { pageScripts } = require('./page_scripts');

const demo = (name) => fs.readFileSync(path.join(process.env.QUILLFOLD_DEMO_TEXTS, name));
const { quillfoldTextEncoder, quillfoldFileEdits } = pageScripts(['text_encoder.js', 'file_edits.js']);

function converted(bytes, to) {
  const run = spawnSync('iconv', ['-f', 'UTF-8', '-t', to], { input: bytes });
  assert.equal(run.status, 0, String(run.stderr));
  return run.stdout;
}

// The demo's texts in each charset, a PO file's header naming it.
const files = {
  'ja.po (UTF-8)': { name: 'ja.po', bytes: demo('ja.po') },
  'ja.po (CP932)': { name: 'ja.po', bytes: converted(Buffer.from(demo('ja.po').toString().replace('charset=UTF-8', 'charset=CP932')), 'CP932') },
  'de.po (windows-1252)': { name: 'de.po', bytes: converted(Buffer.from(demo('de.po').toString().replace('charset=UTF-8', 'charset=CP1252')), 'CP1252') },
  'messages-ja-utf8.txt (UTF-8, CR LF)': { name: 'messages-ja-utf8.txt', bytes: demo('messages-ja-utf8.txt') },
  'messages-ja.txt (CP932)': { name: 'messages-ja.txt', bytes: demo('messages-ja.txt') },
  'messages.txt (windows-1252)': { name: 'messages.txt', bytes: converted(Buffer.from(demo('messages.txt').toString().replace('gold', 'gold ä')), 'CP1252') },
};

// A CP932 text file read as the game reads it in a code page without its bytes.
const unreadable = (what, encoding) => what === 'messages-ja.txt (CP932)' && encoding !== 'shift_jis';

let checker;
before(async () => {
  checker = await require(path.resolve(process.env.QUILLFOLD_MODULE))();
});

const check = (file, encoding) => checker.messages([{ name: file.name, bytes: new Uint8Array(file.bytes) }], { encoding });
const po = (name) => /\.pot?$/.test(name);

// The file's edits, as the page makes them from a check.
function editsOf(file, checked) {
  const charset = checked.files[0].charset;
  return quillfoldFileEdits({ bytes: new Uint8Array(file.bytes), po: po(file.name), charset }, quillfoldTextEncoder(charset));
}

const lineRanges = (bytes) => {
  const lines = [];
  let start = 0;
  for (let at = 0; at <= bytes.length; ++at) {
    if (at === bytes.length || bytes[at] === 0x0A) { lines.push(Buffer.from(bytes.subarray(start, Math.min(at + 1, bytes.length)))); start = at + 1; }
  }
  return lines;
};

for (const encoding of ['windows-1252', 'shift_jis', 'utf-8']) {
  for (const [what, file] of Object.entries(files)) {
    test(`${what} in a ${encoding} game: the mended string alone changes, in the file's charset`, () => {
      const checked = check(file, encoding);
      const edits = editsOf(file, checked);
      const charset = checked.files[0].charset;
      const encoder = quillfoldTextEncoder(charset);
      // the first and the last message that can be mended, a character typed into each that
      // the file's charset holds
      const mendable = checked.messages.filter((message) => message.source);
      if (unreadable(what, encoding)) {
        // read in a code page that lacks some of its bytes, those lines are not mended: they
        // would not be written back as they are
        assert.ok(mendable.length < checked.messages.length, what);
        return;
      }
      assert.ok(mendable.length >= 2, what);
      const typedChar = encoder.encode('é').lacking.length === 0 ? 'é' : encoder.encode('あ').lacking.length === 0 ? 'あ' : '!';
      const chosen = [mendable[0], mendable[mendable.length - 1]];
      const typed = chosen.map((message) => message.source.text + typedChar);
      chosen.forEach((message, index) => assert.deepEqual([...edits.mend(message.source, typed[index]).lacking], []));
      const saved = edits.bytes();
      // every line outside the mended strings as it was
      const before = lineRanges(file.bytes);
      const after = lineRanges(saved);
      assert.equal(after.length, before.length);
      const mendedLines = new Set(chosen.flatMap((message) => {
        const [first, last] = message.source.lines;
        return Array.from({ length: last - first + 1 }, (unused, index) => first + index);
      }));
      before.forEach((line, index) => {
        if (!mendedLines.has(index + 1)) assert.ok(line.equals(after[index]), `${what}: line ${index + 1} changed`);
      });
      // the checker reads back what was typed, and in the file's charset
      const again = check({ name: file.name, bytes: saved }, encoding);
      assert.equal(again.files[0].charset, charset);
      chosen.forEach((message, index) => {
        const found = again.messages.find((each) => each.source && each.source.lines[0] === message.source.lines[0]);
        assert.equal(found.source.text, typed[index]);
      });
      // typed back as it was: the file's own bytes
      chosen.forEach((message) => assert.equal(edits.mend(message.source, message.source.text), null));
      assert.ok(Buffer.from(edits.bytes()).equals(Buffer.from(file.bytes)));
      assert.equal(edits.changed(), false);
    });
  }
}

test('a character the file\'s charset lacks is named, and not written as another', () => {
  for (const [what, typed, lacking] of [['ja.po (CP932)', 'é ¥ x', ['é', '¥']], ['de.po (windows-1252)', 'よ—€', ['よ']],
                                         ['messages-ja.txt (CP932)', '〜', ['〜']]]) {
    const file = files[what];
    const checked = check(file, 'shift_jis');
    const edits = editsOf(file, checked);
    const message = checked.messages.find((each) => each.source);
    assert.deepEqual([...edits.mend(message.source, typed).lacking], lacking, what);
    assert.deepEqual([...edits.lacking()], lacking);
  }
});

test('a multi-line msgstr is written as gettext writes it, with its escapes', () => {
  const file = files['ja.po (UTF-8)'];
  const checked = check(file, 'utf-8');
  const edits = editsOf(file, checked);
  const message = checked.messages.find((each) => each.source && each.source.text.includes('\n'));
  const edit = edits.mend(message.source, 'a "quoted" \\V[1]\n\ttab\n');
  assert.deepEqual([...edit.written], ['msgstr ""', '"a \\"quoted\\" \\\\V[1]\\n"', '"\\ttab\\n"']);
  // the lines after it move by the lines it grew or shrank, and are found again
  const grown = edit.written.length - (message.source.lines[1] - message.source.lines[0] + 1);
  const later = checked.messages.find((each) => each.source && each.line > message.line);
  const again = check({ name: file.name, bytes: edits.bytes() }, 'utf-8');
  const moved = again.messages.find((each) => each.source && each.source.text === later.source.text);
  assert.equal(moved.source.lines[0], later.source.lines[0] + grown);
  assert.equal(edits.openedLine(moved.source.lines[0]), later.source.lines[0]);
  // each line of the file now, as the lines under the findings are read
  const now = Buffer.from(edits.bytes()).toString().split('\n');
  now.forEach((line, index) => assert.equal(Buffer.from(edits.lineBytes(index + 1)).toString(), line, `line ${index + 1}`));
});

test('an untranslated entry is mended in its msgstr, not its msgid', () => {
  const file = { name: 'de.po', bytes: Buffer.from('msgid ""\nmsgstr "Content-Type: text/plain; charset=UTF-8\\n"\n\nmsgid "Hello"\nmsgstr ""\n') };
  const checked = check(file, 'utf-8');
  const edits = editsOf(file, checked);
  assert.equal(checked.messages[0].written[0], 'Hello');
  edits.mend(checked.messages[0].source, 'Hallo');
  assert.equal(Buffer.from(edits.bytes()).toString(), 'msgid ""\nmsgstr "Content-Type: text/plain; charset=UTF-8\\n"\n\nmsgid "Hello"\nmsgstr "Hallo"\n');
});

test('a UTF-8 text file keeps its byte order mark, and a file without a last line end stays so', () => {
  const file = { name: 'a.txt', bytes: Buffer.from('\xEF\xBB\xBFcafé\r\nlast', 'latin1') };
  file.bytes = Buffer.concat([Buffer.from([0xEF, 0xBB, 0xBF]), Buffer.from('café\r\nlast')]);
  const checked = check(file, 'shift_jis');
  assert.equal(checked.files[0].charset, 'utf-8');
  const edits = editsOf(file, checked);
  edits.mend(checked.messages[0].source, 'cafés');
  edits.mend(checked.messages[1].source, 'final');
  assert.ok(Buffer.from(edits.bytes()).equals(Buffer.concat([Buffer.from([0xEF, 0xBB, 0xBF]), Buffer.from('cafés\r\nfinal')])));
});
