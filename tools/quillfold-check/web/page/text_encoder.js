'use strict';
// Text into the bytes of a code page, for what the user types into a message: a browser
// decodes every code page the checker knows (TextDecoder) but encodes only UTF-8, so the
// table of each is made once by decoding every byte and byte pair and turning the result
// round. A character the code page lacks becomes '?', as the game will show it.
const quillfoldTextEncoder = (function () {
  const made = new Map();

  function tableOf(label) {
    const decoder = new TextDecoder(label, { fatal: true });
    const table = new Map();
    const put = (bytes) => {
      let text;
      try { text = decoder.decode(bytes); } catch (error) { return; }
      if (Array.from(text).length === 1 && !table.has(text) && text !== '\uFFFD') table.set(text, bytes);
    };
    for (let byte = 0; byte < 0x100; ++byte) put(Uint8Array.of(byte));
    if (/^(shift_jis|gbk|big5|euc-kr|euc-jp)$/.test(label)) {
      for (let lead = 0x81; lead <= 0xFE; ++lead) {
        for (let trail = 0x40; trail <= 0xFE; ++trail) put(Uint8Array.of(lead, trail));
      }
    }
    return table;
  }

  return function encoderFor(label) {
    if (!label || /^utf-?8$/i.test(label)) return new TextEncoder();
    if (!made.has(label)) {
      let table;
      try { table = tableOf(label); } catch (error) { return new TextEncoder(); }
      made.set(label, {
        encode(text) {
          const bytes = [];
          for (const character of text) {
            const found = table.get(character);
            if (found) bytes.push(...found);
            else bytes.push(0x3F);
          }
          return Uint8Array.from(bytes);
        },
      });
    }
    return made.get(label);
  };
})();
