'use strict';
// A file as it was opened and the strings mended in it: its bytes now are the opened bytes with
// each mended string's lines written anew in the file's own charset, and every other byte as it
// was. A string typed back to what the file held gives the file's own bytes again.
//
// Lines are counted as the checker counts them (a PO file's end at a line feed, a text file's
// also at a carriage return alone). A mended string is known by the lines it took in the opened
// file; the checker's lines, of the file as it is now, are turned into those and back.
const quillfoldFileEdits = (function () {
  // The lines of `bytes`: the start of each, the end of its text, and where the next begins.
  function lineTable(bytes, po) {
    const starts = [];
    const ends = [];
    const nexts = [];
    let start = 0;
    let at = 0;
    while (at < bytes.length) {
      const byte = bytes[at];
      if (byte !== 0x0A && (po || byte !== 0x0D)) { ++at; continue; }
      const end = byte === 0x0A && po && at > start && bytes[at - 1] === 0x0D ? at - 1 : at;
      const next = byte === 0x0D && bytes[at + 1] === 0x0A ? at + 2 : at + 1;
      starts.push(start); ends.push(end); nexts.push(next);
      start = at = next;
    }
    if (start < bytes.length) { starts.push(start); ends.push(bytes.length); nexts.push(bytes.length); }
    return { starts, ends, nexts, count: starts.length };
  }

  const poEscapes = { '\\': '\\\\', '"': '\\"', '\n': '\\n', '\t': '\\t', '\r': '\\r', '\x07': '\\a', '\b': '\\b', '\f': '\\f', '\v': '\\v' };
  const quoted = (text) => '"' + text.replace(/[\\"\n\t\r\x07\b\f\v]/g, (character) => poEscapes[character]) + '"';

  // A PO string's lines as gettext writes it: one line, or an empty first one and a line after
  // each line feed.
  function poStringLines(keyword, text) {
    const pieces = text.split(/(?<=\n)/).filter((piece) => piece !== '');
    if (pieces.length <= 1) return [keyword + ' ' + quoted(text)];
    return [keyword + ' ""'].concat(pieces.map(quoted));
  }

  const byteOrderMark = Uint8Array.of(0xEF, 0xBB, 0xBF);

  // `file`: {bytes, po, charset} as opened; `encoder`: the charset's (text_encoder.js), or null
  // where the page cannot write it.
  return function fileEdits(file, encoder) {
    const original = file.bytes;
    // The opened file's lines, found when first asked for: opening a large file waits for none.
    let table = null;
    const lines = () => table || (table = lineTable(original, file.po));
    const edits = new Map();  // the first line in the opened file → {first, last, keyword, text, written, lacking}
    const marked = file.charset === 'utf-8' && byteOrderMark.every((byte, index) => original[index] === byte);

    const ordered = () => Array.from(edits.values()).sort((one, other) => one.first - other.first);
    const grownBy = (edit) => edit.written.length - (edit.last - edit.first + 1);

    // The opened file's line (from 1) of a line of the file now; `last`: the last line of a
    // string, which in a mended one is its last in the opened file.
    function openedLine(line, last = false) {
      let grown = 0;
      for (const edit of ordered()) {
        const first = edit.first + grown;
        if (line < first) break;
        if (line < first + edit.written.length) return last ? edit.last : edit.first;
        grown += grownBy(edit);
      }
      return line - grown;
    }
    function currentLine(line) {
      let grown = 0;
      for (const edit of ordered()) {
        if (edit.first >= line) break;
        grown += grownBy(edit);
      }
      return line + grown;
    }

    const lineEndAt = (index) => original.subarray(lines().ends[index], lines().nexts[index]);
    const openedBytes = (from, to) => original.subarray(lines().starts[from - 1], lines().nexts[to - 1]);

    // A written line: a text in the file's charset, or an opened line's bytes as they were.
    const bytesOfLine = (line) => (line instanceof Uint8Array ? line : encoder.encode(line).bytes);
    function encodedLines(edit) {
      const end = lineEndAt(edit.last - 1);
      return edit.written.map((line, index) => {
        const encoded = bytesOfLine(line);
        const kept = line instanceof Uint8Array;
        const bom = !kept && marked && edit.first === 1 && index === 0 ? byteOrderMark : new Uint8Array();
        const lineEnd = index < edit.written.length - 1 && end.length === 0 ? Uint8Array.of(0x0A) : end;
        return joined([bom, encoded, lineEnd]);
      });
    }

    // The bytes of the opened lines from..to (from 1) with the edits among them.
    function bytesOf(from, to) {
      const parts = [];
      let at = from;
      for (const edit of ordered()) {
        if (edit.last < from || edit.first > to) continue;
        if (edit.first > at) parts.push(openedBytes(at, edit.first - 1));
        parts.push(...encodedLines(edit));
        at = edit.last + 1;
      }
      if (at <= to) parts.push(openedBytes(at, to));
      return joined(parts);
    }

    return {
      editable: encoder !== null,
      openedLine,
      currentLine,
      // A string mended: `source` as the checker gave it ({text, keyword, lines} of the file
      // now), `text` what it is now. Returns the edit ({first, last, written, lacking}), or
      // null when the string is as the file held it.
      mend(source, text) {
        const first = openedLine(source.lines[0]);
        const known = edits.get(first);
        const opened = known ? known.opened : source.text;
        if (text === opened) {
          edits.delete(first);
          return null;
        }
        const last = known ? known.last : openedLine(source.lines[1], true);
        const written = file.po ? poStringLines(source.keyword, text) : [text.replace(/[\r\n]/g, '')];
        const lacking = [];
        for (const line of written) {
          for (const character of encoder.encode(line).lacking) if (!lacking.includes(character)) lacking.push(character);
        }
        const edit = { first, last, opened, written, lacking, text };
        edits.set(first, edit);
        return edit;
      },
      // A PO entry marked fuzzy or not, as gettext writes its flags: "fuzzy" first in its "#,"
      // line, which is made before its "#|" lines and its keyword, and goes when it has no
      // other flag. `entryLine`: its first keyword's line now. Returns how the lines after it
      // move: {after, by}, the lines after `after` by `by`.
      markFuzzy(entryLine, fuzzy) {
        const keyword = openedLine(entryLine);
        const top = this.commentsAbove(keyword);
        const text = (line) => new TextDecoder('latin1').decode(original.subarray(lines().starts[line - 1], lines().ends[line - 1]));
        let flagsLine = 0;
        let previousLine = 0;
        for (let line = top; line < keyword; ++line) {
          if (/^#,/.test(text(line))) flagsLine = line;
          if (/^#\|/.test(text(line)) && !previousLine) previousLine = line;
        }
        const flags = flagsLine ? text(flagsLine).slice(2).split(',').map((flag) => flag.trim()).filter(Boolean) : [];
        const at = flagsLine || previousLine || keyword;
        const known = edits.get(at);
        const before = known ? known.written.length : 1;
        const shownAt = currentLine(at);
        if (flags.includes('fuzzy') === fuzzy) {
          edits.delete(at);
        } else {
          const others = flags.filter((flag) => flag !== 'fuzzy');
          const written = !fuzzy ? (others.length ? ['#, ' + others.join(', ')] : [])
            : flagsLine ? ['#, ' + ['fuzzy'].concat(others).join(', ')]
            : ['#, fuzzy', original.subarray(lines().starts[at - 1], lines().ends[at - 1])];
          const opened = flagsLine ? text(flagsLine) : '';
          edits.set(at, { first: at, last: at, opened, written, lacking: [], text: typeof written[0] === 'string' ? written[0] : '' });
        }
        const after = edits.has(at) ? edits.get(at).written.length : 1;
        return { after: after > before ? shownAt - 1 : shownAt, by: after - before };
      },
      // The mended string at a line of the file now, if any.
      editAt(line) { return edits.get(openedLine(line)) || null; },
      edits: ordered,
      changed: () => edits.size > 0,
      // The characters typed that the file's charset cannot hold: while there are any, it is
      // not saved.
      lacking: () => ordered().flatMap((edit) => edit.lacking),
      // The first line of the comments right above an opened line (a PO entry's), or the line.
      commentsAbove(line) {
        let first = line;
        while (first > 1 && original[lines().starts[first - 2]] === 0x23) --first;
        return first;
      },
      // A line of the file now, without its line end (empty past the end).
      lineBytes(line) {
        const opened = openedLine(line);
        const edit = edits.get(opened);
        if (edit && line >= currentLine(edit.first) && line < currentLine(edit.first) + edit.written.length) {
          return bytesOfLine(edit.written[line - currentLine(edit.first)]);
        }
        if (opened < 1 || opened > lines().count) return new Uint8Array();
        return original.subarray(lines().starts[opened - 1], lines().ends[opened - 1]);
      },
      // The whole file now.
      bytes: () => (edits.size ? bytesOf(1, lines().count) : original),
      // Lines first..last of the opened file, now; its first lines (a PO file's header) too.
      excerpt: bytesOf,
      openedText: (first, last) => openedBytes(first, last),
    };
  };

  function joined(parts) {
    const bytes = new Uint8Array(parts.reduce((size, part) => size + part.length, 0));
    parts.reduce((at, part) => { bytes.set(part, at); return at + part.length; }, 0);
    return bytes;
  }
})();
