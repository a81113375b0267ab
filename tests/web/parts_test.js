'use strict';
// A run's messages taken in parts while it goes on, under node: the parts, joined, are the
// messages and findings of the same run taken whole, and the rest of its result is the same.
// usage: node --test parts_test.js  (QUILLFOLD_MODULE, QUILLFOLD_DEMO_TEXTS in the environment)
const { test, before } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');

const demo = (name) => ({ name, bytes: new Uint8Array(fs.readFileSync(path.join(process.env.QUILLFOLD_DEMO_TEXTS, name))) });

// A PO file of `count` entries, one in seven with an escape left open: several parts, with
// findings in each.
function poOf(count) {
  const lines = ['msgid ""', 'msgstr ""', '"Content-Type: text/plain; charset=UTF-8\\n"', ''];
  for (let n = 1; n <= count; ++n) {
    lines.push(`msgid "Gold: \\\\V[${n}]"`, `msgstr "Gold ${n % 7 ? `\\\\V[${n}]` : `\\\\V[${n}`}"`, '');
  }
  return { name: `long-${count}.po`, bytes: new TextEncoder().encode(lines.join('\n')) };
}

let checker;
before(async () => {
  checker = await require(path.resolve(process.env.QUILLFOLD_MODULE))();
});

const cases = [
  ['the demo texts, with their state', [demo('messages.txt'), demo('de.po')], { state: fs.readFileSync(path.join(process.env.QUILLFOLD_DEMO_TEXTS, 'state.json'), 'utf8'), width: 40, lines: 2 }],
  ['a Japanese PO file in a Western game', [demo('ja.po')], { encoding: 'windows-1252' }],
  ['3,000 entries, in parts of several sizes', [poOf(3000)], { width: 12 }],
  ['a UTF-16 file: a finding of no message', [{ name: 'utf16.txt', bytes: new Uint8Array([0xFF, 0xFE, 0x41, 0x00]) }], {}],
  ['no file', [], {}],
];

for (const [what, files, options] of cases) {
  test(`${what}: the parts joined are the run taken whole`, () => {
    const whole = checker.messages(files, options);
    const parts = [];
    const inParts = checker.messages(files, options, (part) => parts.push(part));
    assert.deepEqual(inParts.messages, []);
    assert.deepEqual(parts.flatMap((part) => part.messages), whole.messages);
    assert.deepEqual(parts.flatMap((part) => part.findings), whole.findings);
    // each part's messages name only findings it or a part before it brought
    let findings = 0;
    for (const part of parts) {
      findings += part.findings.length;
      for (const message of part.messages) assert.ok(message.findings.every((index) => index < findings), what);
    }
    for (const key of ['findings', 'summary', 'console', 'files']) assert.deepEqual(inParts[key], whole[key], key);
    if (whole.messages.length > 2000) assert.ok(parts.length > 2, 'a long run comes in several parts');
  });
}
