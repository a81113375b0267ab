'use strict';
// What the page needs of a file's text to mend a message in it: the file's lines in the
// browser's decoding, a PO file's charset, its entries and the lines each string is on. The
// checker has said where each message is (its records' file and line); these find the lines a
// typed message replaces, and a PO entry's header to check it again with.
const quillfoldPoText = (function () {
  // The labels under which a browser's TextDecoder knows the checker's code pages.
  const decoderLabel = (encoding) => (encoding === 'us-ascii' ? 'windows-1252' : encoding || 'windows-1252');

  // == What the file holds at each message: its lines as written ==
  function fileLines(bytes, label) {
    const text = new TextDecoder(label).decode(bytes);
    return text.split('\n').map((line) => line.replace(/\r$/, ''));
  }

  function poCharset(lines) {
    for (const line of lines.slice(0, 40)) {
      const match = /charset=([A-Za-z0-9_.:-]+)/.exec(line);
      if (match) {
        const name = match[1].toLowerCase();
        const windows = { cp932: 'shift_jis', cp936: 'gbk', cp949: 'euc-kr', cp950: 'big5' };
        return windows[name] || name.replace(/^cp(12[0-9]{2}|874)$/, 'windows-$1');
      }
    }
    return null;
  }

  const poEscapes = { n: '\n', t: '\t', r: '\r', '"': '"', '\\': '\\', a: '\x07', b: '\b', f: '\f', v: '\v' };
  const poString = (quoted) => quoted.replace(/\\(.)/g, (whole, letter) => poEscapes[letter] || whole);

  // The PO file's entries: each string's text and the lines it is on. A "#, fuzzy" comment
  // marks the entry that follows it.
  function poEntries(lines) {
    const entries = [];
    let entry = null;
    let part = null;
    let fuzzy = false;
    for (let index = 0; index < lines.length; ++index) {
      const line = lines[index].trim();
      const keyword = /^(msgctxt|msgid_plural|msgid|msgstr(?:\[(\d+)\])?)\s+"(.*)"$/.exec(line);
      if (keyword) {
        if (keyword[1] === 'msgctxt' || (keyword[1] === 'msgid' && (!entry || entry.msgid))) {
          let first = index + 1;
          while (first > 1 && lines[first - 2].trim().startsWith('#')) --first;
          entry = { msgstr: [], fuzzy, firstLine: first };
          fuzzy = false;
          entries.push(entry);
        }
        part = { text: poString(keyword[3]), keyword: keyword[1], line: index + 1, lastLine: index + 1 };
        entry.lastLine = index + 1;
        if (keyword[1].startsWith('msgstr')) entry.msgstr[Number(keyword[2] || 0)] = part;
        else entry[keyword[1]] = part;
      } else if (part && /^"(.*)"$/.test(line)) {
        part.text += poString(line.slice(1, -1));
        part.lastLine = entry.lastLine = index + 1;
      } else {
        part = null;
        if (/^#,.*\bfuzzy\b/.test(line)) fuzzy = true;
      }
    }
    return entries;
  }

  // The PO entries' strings by the lines they are on: line → {entry, form, part, original}.
  function poStringsByLine(entries) {
    const byLine = new Map();
    const put = (found) => {
      for (let line = found.part.line; line <= found.part.lastLine; ++line) byLine.set(line, found);
    };
    for (const entry of entries) {
      for (const key of ['msgid', 'msgid_plural']) if (entry[key]) put({ entry, form: null, part: entry[key], original: true });
      entry.msgstr.forEach((part, form) => { if (part) put({ entry, form, part }); });
    }
    return byLine;
  }

  return { poEntries, poStringsByLine, fileLines, poCharset, decoderLabel };
})();
