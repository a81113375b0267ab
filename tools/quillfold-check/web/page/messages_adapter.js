'use strict';
// The messages the page draws, one record per message the game shows (its lines as written,
// the window's lines as the player sees them, cell by cell, and the findings inside it), in
// the shape of the checker's `messages` call. A module that has that call answers itself;
// for one that has not, the records are read from the console's own output of the same run
// with a game state (its "the player sees" previews and dialogs) beside the findings of the
// run as asked for, so that what is drawn is still the checker's and nothing of the
// expansion is written twice.
const quillfoldMessages = (function () {
  // The labels under which a browser's TextDecoder knows the checker's code pages.
  const decoderLabel = (encoding) => (encoding === 'us-ascii' ? 'windows-1252' : encoding || 'windows-1252');
  const doubleByte = new Set(['shift_jis', 'gbk', 'big5', 'euc-kr']);

  // East Asian Width W or F, as far as a translator's texts reach: the ranges that hold
  // nearly all such characters (CJK, kana, Hangul, full-width forms).
  const wide = /[\u1100-\u115F\u2E80-\u303E\u3041-\u33FF\u3400-\u4DBF\u4E00-\u9FFF\uA000-\uA4CF\uAC00-\uD7A3\uF900-\uFAFF\uFE30-\uFE4F\uFF00-\uFF60\uFFE0-\uFFE6]|[\u{1F300}-\u{1F64F}\u{20000}-\u{3FFFD}]/u;

  // The columns a character takes in the game's window: two for a double-byte character of
  // the game's code page, in UTF-8 two for a wide one, else one. Of the double-byte code
  // pages' characters beyond ASCII only Shift_JIS's half-width katakana and GBK's euro sign
  // are single bytes (a character a code page lacks the previews show as '?').
  function columnsOfCharacter(character, encoding) {
    if (encoding === 'utf-8') return wide.test(character) ? 2 : 1;
    if (!doubleByte.has(encoding) || character < '\x80') return 1;
    if (encoding === 'shift_jis' && character >= '\uFF61' && character <= '\uFF9F') return 1;
    if (encoding === 'gbk' && character === '\u20AC') return 1;
    return 2;
  }

  // A line of the window as the player sees it, in cells: the host's colour code \C[n] sets
  // the colour of the cells after it, its other colour and speed codes give no cell.
  const hostCode = /\\([CcSs])(?:\[([^\]]*)\])?/y;
  function cellsOf(line, encoding) {
    const cells = [];
    let colour = null;
    let columns = 0;
    const characters = Array.from(line);
    for (let index = 0, offset = 0; index < characters.length; offset += characters[index].length, ++index) {
      hostCode.lastIndex = offset;
      const code = characters[index] === '\\' && hostCode.exec(line);
      if (code) {
        if (code[1] === 'C') colour = /^\d+$/.test(code[2] || '') ? Number(code[2]) : 0;
        const end = hostCode.lastIndex;
        while (offset + characters[index].length < end) offset += characters[index++].length;
        continue;
      }
      const width = columnsOfCharacter(characters[index], encoding);
      cells.push({ text: characters[index], columns: width, colour });
      columns += width;
    }
    return { cells, columns };
  }

  // The previews of the console's output: per "[FILE, line N]", the dialog's lines (when the
  // game fails) and the window's lines.
  function previewsOf(consoleText) {
    const previews = new Map();
    let current = null;
    for (const line of consoleText.split('\n')) {
      const heading = /^\[(.*), line (\d+)\] the (game shows this dialog|player sees):$/.exec(line);
      if (heading) {
        const key = heading[1] + ':' + heading[2];
        const preview = previews.get(key) || { file: heading[1], line: Number(heading[2]), dialog: null, window: null };
        previews.set(key, preview);
        current = heading[3] === 'player sees' ? (preview.window = []) : (preview.dialog = []);
      } else if (current && line.startsWith('  |')) {
        current.push(line.slice(line.startsWith('  | ') ? 4 : 3));
      } else {
        current = null;
      }
    }
    return Array.from(previews.values());
  }

  // == What the file holds at each message: its lines as written, a PO entry's original ==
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

  function fromConsole(checker, files, options) {
    const findings = checker.check(files, options);
    // The previews are read by their English headings.
    const withState = Object.assign({}, options, { language: 'en' },
      options.state === undefined ? { state: '{}', stateName: 'state.json' } : {});
    const consoleRun = checker.checkConsole(files, withState);
    const consoleText = checker.checkConsole(files, options).out;
    const lines = consoleText.trimEnd().split('\n');
    const encoding = options.encoding || 'windows-1252';
    const parsed = new Map();
    const parsedFile = (name) => {
      if (!parsed.has(name)) {
        const file = files.find((each) => each.name === name);
        const isPo = /\.pot?$/i.test(name);
        let label = decoderLabel(encoding);
        let lines = fileLines(file.bytes, 'utf-8');
        if (isPo) label = poCharset(lines) || label;
        try { lines = fileLines(file.bytes, label); } catch (error) { /* an unknown label: UTF-8 it stays */ }
        parsed.set(name, { isPo, lines, strings: isPo ? poStringsByLine(poEntries(lines)) : null });
      }
      return parsed.get(name);
    };
    const previews = previewsOf(consoleRun.out);
    const messages = previews.map((preview) => {
      const file = parsedFile(preview.file);
      const record = {
        file: preview.file, line: preview.line, kind: file.isPo ? 'po' : 'text',
        original: null, originalPlural: null, form: null, fuzzy: false,
        written: [file.lines[preview.line - 1] || ''],
        failed: preview.dialog !== null, dialog: preview.dialog,
        exact: options.state !== undefined,
        window: (preview.window || []).map((line) => cellsOf(line, encoding)),
        width: options.width === undefined ? null : Number(options.width),
        lines: options.lines === undefined ? null : Number(options.lines),
        findings: [],
      };
      if (file.isPo) {
        const found = file.strings.get(preview.line);
        if (found) {
          record.written = found.part.text.split('\n');
          if (record.written.length > 1 && record.written[record.written.length - 1] === '') record.written.pop();
          record.line = found.part.line;
          record.lastLine = found.part.lastLine;
          record.fuzzy = Boolean(found.entry.fuzzy);
          record.keyword = found.part.keyword;
          record.entryLines = [found.entry.firstLine, found.entry.lastLine];
          if (!found.original) {
            record.original = found.entry.msgid ? found.entry.msgid.text : '';
            record.originalPlural = found.entry.msgid_plural ? found.entry.msgid_plural.text : null;
            record.form = found.entry.msgid_plural ? found.form : null;
          } else {
            record.kind = 'po';
          }
        }
      }
      record.lastLine = record.lastLine || record.line;
      return record;
    });
    // Each finding to the message of its file whose lines hold it (or, before a message's
    // first line, the next message's: a PO entry's msgid); a note goes with the finding before it.
    const byLine = new Map();
    for (const message of messages) {
      for (let line = message.line; line <= message.lastLine; ++line) byLine.set(message.file + ':' + line, message);
    }
    const ownerOf = (finding) => {
      for (let line = finding.line; line <= finding.line + 3; ++line) {
        const found = byLine.get(finding.file + ':' + line);
        if (found) return found;
      }
      return null;
    };
    let owner = null;
    findings.forEach((finding, index) => {
      owner = finding.severity === 'note' && owner ? owner : ownerOf(finding);
      if (owner) owner.findings.push(index);
    });
    return { findings, summary: lines[lines.length - 1], console: consoleText, messages };
  }

  function messages(checker, files, options) {
    if (typeof checker.messages === 'function') return checker.messages(files, options);
    return fromConsole(checker, files, options);
  }
  return Object.assign(messages, { poEntries, fileLines, poCharset, decoderLabel, cellsOf });
})();
