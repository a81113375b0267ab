'use strict';
// What the page reads of a file's text itself: its lines in the browser's decoding (the lines
// under its findings), and a PO file's entries (its header, which a message checked by itself
// is checked with).
const quillfoldPoText = (function () {
  // == What the file holds at each message: its lines as written ==
  // A text file's lines end also at a carriage return alone (`text`), as the checker reads them.
  function fileLines(bytes, label, text = false) {
    const decoded = new TextDecoder(label).decode(bytes);
    return text ? decoded.split(/\r\n|\r|\n/) : decoded.split('\n').map((line) => line.replace(/\r$/, ''));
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

  return { poEntries, fileLines };
})();
