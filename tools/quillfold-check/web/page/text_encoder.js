'use strict';
// Text into the bytes of a charset, for what the user types into a message: a browser decodes
// every code page the checker knows (TextDecoder) but encodes only UTF-8, so the table of each
// is made once by decoding every byte and byte pair and turning the result round. A character
// the charset lacks is not written: it is named, so that the page says so before any save.
const quillfoldTextEncoder = (function () {
  // The checker's names of charsets, as a browser's TextDecoder knows them; those it knows under
  // a wider charset's name (ISO-8859-1 is windows-1252 to a browser, US-ASCII too) get a table
  // of their own. A charset a browser cannot decode is not here: its files are not mended.
  const wider = { 'gb2312': 'gbk', 'tis-620': 'windows-874', 'cp866': 'ibm866' };
  const ownTables = {
    'iso-8859-1': () => new Map(Array.from({ length: 0x100 }, (unused, byte) => [String.fromCharCode(byte), Uint8Array.of(byte)])),
    'us-ascii': () => new Map(Array.from({ length: 0x80 }, (unused, byte) => [String.fromCharCode(byte), Uint8Array.of(byte)])),
  };
  const multiByte = /^(shift_jis|gbk|gb18030|big5|euc-kr|euc-jp)$/;

  function decoderLabel(charset) {
    const name = String(charset || '').toLowerCase();
    if (name === 'utf-8' || ownTables[name]) return name;
    const label = wider[name] || name;
    try {
      new TextDecoder(label);
      return label;
    } catch (unknown) {
      return null;
    }
  }

  function tableOf(charset, label) {
    if (ownTables[charset]) return ownTables[charset]();
    const decoder = new TextDecoder(label, { fatal: true });
    const table = new Map();
    const put = (bytes) => {
      let text;
      try { text = decoder.decode(bytes); } catch (error) { return; }
      if (text.length > 0 && Array.from(text).length === 1 && !table.has(text) && text !== '\uFFFD') table.set(text, bytes);
    };
    for (let byte = 0; byte < 0x100; ++byte) put(Uint8Array.of(byte));
    if (multiByte.test(label)) {
      for (let lead = 0x81; lead <= 0xFE; ++lead) {
        for (let trail = 0x40; trail <= 0xFE; ++trail) put(Uint8Array.of(lead, trail));
      }
    }
    return table;
  }

  const utf8 = {
    encode: (text) => ({ bytes: new TextEncoder().encode(text), lacking: [] }),
  };
  const made = new Map();

  // The encoder of a charset by the checker's name of it, or null where a browser lacks it.
  // Its encode(text) gives {bytes, lacking}: the characters the charset has no form for are
  // left out of the bytes and listed, each once.
  function encoderFor(charset) {
    const name = String(charset || '').toLowerCase();
    const label = decoderLabel(name);
    if (label === null) return null;
    if (label === 'utf-8') return utf8;
    if (!made.has(name)) {
      let table = null;  // made on the first text encoded
      made.set(name, {
        encode(text) {
          if (!table) table = tableOf(name, label);
          const bytes = [];
          const lacking = [];
          for (const character of text) {
            const found = table.get(character);
            if (found) {
              for (const byte of found) bytes.push(byte);
            } else if (!lacking.includes(character)) {
              lacking.push(character);
            }
          }
          return { bytes: Uint8Array.from(bytes), lacking };
        },
      });
    }
    return made.get(name);
  }
  encoderFor.decoderLabel = decoderLabel;
  return encoderFor;
})();
