'use strict';
// The page's scripts (tools/quillfold-check/web/page/), run under node as the page runs them:
// one after another in one context, each using those before it. Returns the context.
const fs = require('node:fs');
const path = require('node:path');
const vm = require('node:vm');

// Node's windows-1252 decoder (20.x) drops the bytes 0x80 to 0x9F, which a browser's decodes as
// the WHATWG encoding standard says; they are decoded here as a browser does.
const windows1252High = '\u20AC\u0081\u201A\u0192\u201E\u2026\u2020\u2021\u02C6\u2030\u0160\u2039\u0152\u008D\u017D\u008F' +
                        '\u0090\u2018\u2019\u201C\u201D\u2022\u2013\u2014\u02DC\u2122\u0161\u203A\u0153\u009D\u017E\u0178';
class BrowserTextDecoder extends TextDecoder {
  decode(bytes, options) {
    if (this.encoding !== 'windows-1252' || !bytes) return super.decode(bytes, options);
    return Array.from(bytes, (byte) => (byte >= 0x80 && byte <= 0x9F ? windows1252High[byte - 0x80] : String.fromCharCode(byte))).join('');
  }
}

function pageScripts(names, folder = process.env.QUILLFOLD_PAGE_SCRIPTS) {
  const context = vm.createContext({ TextDecoder: BrowserTextDecoder, TextEncoder, Uint8Array, console });
  const text = names.map((name) => fs.readFileSync(path.join(folder, name), 'utf8')).join('\n');
  // The scripts' constants are the context's, as they are the page's.
  const exported = names.flatMap((name) => Array.from(fs.readFileSync(path.join(folder, name), 'utf8')
    .matchAll(/^const (quillfold\w+)/gm), (match) => match[1]));
  vm.runInContext(text + '\n;({' + exported.join(', ') + '})', context);
  return vm.runInContext('({' + exported.join(', ') + '})', context);
}

module.exports = { pageScripts };
