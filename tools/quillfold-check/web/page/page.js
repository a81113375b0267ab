'use strict';
// The page of quillfold-check: the texts the user opens, drops or pastes, checked by the
// checker's own run (the module above, check_api.js, in a worker: checker_worker.js) on every
// change, and its findings listed as the console prints them.
//
// The page keeps one model (the texts and the game's options) and draws everything from the
// last check of it: controls change the model, the model is checked, the results are drawn.
(function () {
  // The page's words are msgids of the checker's PO files (po/*.po), whose translations the
  // build puts into QUILLFOLD_PAGE_STRINGS (page_strings.py): one file for a translator.
  const translations = typeof QUILLFOLD_PAGE_STRINGS === 'object' ? QUILLFOLD_PAGE_STRINGS : {};
  const languages = ['en'].concat(Object.keys(translations));
  const browserLanguage = () => {
    const wanted = (navigator.languages && navigator.languages[0] || navigator.language || 'en').toLowerCase();
    return languages.find((each) => wanted === each || wanted.startsWith(each + '-')) || 'en';
  };
  let language = browserLanguage();
  // The words in the page's language, each %s in them the next of the values.
  const t = (msgid, ...values) => {
    const found = translations[language] && translations[language][msgid];
    let next = 0;
    return (found || msgid).replace(/%s/g, () => String(values[next++]));
  };

  const checkerReady = quillfoldStartChecker();

  // The documented function for other tools and tests: the array that
  // `quillfold-check --format=json` prints for the same files and options.
  window.quillfoldCheck = (files, options) => checkerReady.then((checker) => checker.check(files, options));

  const model = {
    files: [],          // {name, bytes}: opened or dropped
    pasted: { name: 'pasted.txt', text: '' },
    options: { encoding: '', width: '', lines: '' },
    state: null,        // {name, text}
  };

  const element = (id) => document.getElementById(id);

  // == The checker's code pages, as its --charsets lists them ==
  // Each {name, aliases}; the browser's language picks the one a Windows of that language has
  // as its ANSI code page, named by the number the checker knows it by.
  async function codePagesOf(checker) {
    const lists = new TextDecoder().decode((await checker.runArguments(['--charsets'])).out);
    const section = lists.split('\n\n').find((part) => part.startsWith('Code pages')) || '';
    return section.split('\n').slice(1).map((line) => {
      const match = /^ {2}(\S+)(?: \(also ([^)]*)\))?/.exec(line);
      return match && { name: match[1], aliases: match[2] ? match[2].split(', ') : [] };
    }).filter(Boolean);
  }

  const ansiCodePages = [
    [/^ja\b/, '932'], [/^zh-(cn|sg|hans)\b|^zh$/, '936'], [/^zh-(tw|hk|mo|hant)\b/, '950'], [/^ko\b/, '949'],
    [/^th\b/, '874'], [/^(ru|uk|be|bg|sr|mk|kk)\b/, '1251'], [/^(pl|cs|sk|hu|hr|sl|ro|sq|bs)\b/, '1250'],
    [/^el\b/, '1253'], [/^(tr|az)\b/, '1254'], [/^he\b/, '1255'], [/^(ar|fa|ur)\b/, '1256'],
    [/^(lt|lv|et)\b/, '1257'], [/^vi\b/, '1258'],
  ];

  function browserCodePage(codePages) {
    const language = (navigator.languages && navigator.languages[0] || navigator.language || '').toLowerCase();
    const found = ansiCodePages.find(([pattern]) => pattern.test(language));
    const page = found && codePages.find((each) => each.aliases.includes(found[1]));
    return page ? page.name : 'windows-1252';
  }

  function fillCodePages(codePages) {
    const select = element('encoding');
    for (const page of codePages) {
      const option = document.createElement('option');
      option.value = page.name;
      option.textContent = page.aliases.length ? page.name + ' (' + page.aliases.join(', ') + ')' : page.name;
      select.append(option);
    }
    select.value = model.options.encoding = browserCodePage(codePages);
  }

  // == The model, as the checker is given it ==
  function checkedFiles() {
    const files = model.files.slice();
    if (model.pasted.text !== '') {
      files.push({ name: model.pasted.name || 'pasted.txt', bytes: new TextEncoder().encode(model.pasted.text) });
    }
    return files;
  }

  function checkOptions() {
    const options = {};
    for (const key of ['encoding', 'width', 'lines']) {
      if (model.options[key] !== '') options[key] = model.options[key];
    }
    if (model.state) {
      options.state = model.state.text;
      options.stateName = model.state.name;
    }
    options.language = language;
    return options;
  }

  // == Drawing the results ==
  // The list of every finding, drawn when it is opened: thousands of findings need not hold up
  // the first window. `findings` may be a function that gives them.
  let listed = { files: [], findings: [] };
  function listFindings(files, findings) {
    listed = { files, findings };
    if (element('all-findings').open) drawListed();
    else element('findings').replaceChildren();
  }
  function drawListed() {
    if (typeof listed.findings === 'function') listed.findings = listed.findings();
    drawFindings(listed.files, listed.findings);
  }

  function drawFindings(files, findings) {
    const container = element('findings');
    container.replaceChildren();
    const template = element('finding-template');
    for (const file of files) {
      const section = document.createElement('section');
      section.className = 'file-findings';
      section.dataset.file = file.name;
      const heading = document.createElement('h3');
      heading.textContent = file.name;
      const list = document.createElement('ul');
      for (const finding of findings.filter((each) => each.file === file.name)) {
        const item = template.content.firstElementChild.cloneNode(true);
        item.classList.add(finding.severity);
        Object.assign(item.dataset, { severity: finding.severity, line: finding.line, column: finding.column });
        if (finding.escape !== undefined) item.dataset.escape = finding.escape;
        item.querySelector('.severity').textContent = finding.severity + ':';
        item.querySelector('.place').textContent = file.name + ':' + finding.line + ':' + finding.column + ':';
        item.querySelector('.message').textContent = finding.message;
        list.append(item);
      }
      if (!list.children.length) {
        const clean = document.createElement('li');
        clean.className = 'clean';
        clean.textContent = t('No findings.');
        list.append(clean);
      }
      section.append(heading, list);
      container.append(section);
    }
  }


  // == Mending a message in the page ==
  // A message typed into is checked again by itself, with what of its file it needs (a PO
  // file's header and its entry), and its card redrawn; the file's bytes take the change at
  // once, so that it can be saved, and the whole run follows when the typing stops.
  const decodedLines = new Map();
  const fileNamed = (name) => checkedFiles().find((each) => each.name === name);
  const isPo = (name) => /\.pot?$/i.test(name);

  // A file's bytes in lines, each with its line end.
  function byteLines(bytes) {
    const lines = [];
    let start = 0;
    for (let at = 0; at < bytes.length; ++at) {
      if (bytes[at] === 0x0A) { lines.push(bytes.subarray(start, at + 1)); start = at + 1; }
    }
    if (start < bytes.length) lines.push(bytes.subarray(start));
    return lines;
  }
  const joined = (parts) => {
    const bytes = new Uint8Array(parts.reduce((size, part) => size + part.length, 0));
    parts.reduce((at, part) => { bytes.set(part, at); return at + part.length; }, 0);
    return bytes;
  };

  // The label a file's text is in: a PO file's header charset, else the game's code page.
  function labelOf(name, bytes) {
    const game = quillfoldPoText.decoderLabel(model.options.encoding);
    if (!isPo(name)) return name === model.pasted.name ? 'utf-8' : game;
    return quillfoldPoText.poCharset(quillfoldPoText.fileLines(bytes.subarray(0, 4000), 'utf-8')) || game;
  }

  function linesOf(name) {
    if (!decodedLines.has(name)) {
      const file = fileNamed(name);
      let lines = [];
      if (file) {
        try { lines = quillfoldPoText.fileLines(file.bytes, labelOf(name, file.bytes)); } catch (error) {
          lines = quillfoldPoText.fileLines(file.bytes, 'utf-8');
        }
      }
      decodedLines.set(name, lines);
    }
    return decodedLines.get(name);
  }

  // Where a message's text lies in its file now, from the line the checker gave: its last line,
  // and in a PO file its keyword and its entry's lines (its comments to its last string).
  function placeInFile(message) {
    if (message.kind !== 'po') return Object.assign({}, message, { lastLine: message.line });
    // Only the lines between the blank ones around it are read: a keystroke in a file of
    // thousands of entries.
    const lines = linesOf(message.file);
    const blank = (at) => lines[at].trim() === '';
    let first = Math.min(message.line - 1, lines.length);
    while (first > 0 && !blank(first - 1)) --first;
    let end = message.line;
    while (end < lines.length && !blank(end)) ++end;
    const found = quillfoldPoText.poStringsByLine(quillfoldPoText.poEntries(lines.slice(first, end))).get(message.line - first);
    if (!found) return Object.assign({}, message, { lastLine: message.line });
    return Object.assign({}, message, {
      lastLine: found.part.lastLine + first, keyword: found.part.keyword,
      entryLines: [found.entry.firstLine + first, found.entry.lastLine + first],
    });
  }

  // The message's new lines in its file: a text file's one line, or a PO string (split after
  // each line feed, as gettext writes it).
  function writtenLines(message, typed, lineEnd) {
    if (message.kind === 'text') return [typed.replace(/\n/g, '') + lineEnd];
    const quote = (text) => '"' + text.replace(/\\/g, '\\\\').replace(/"/g, '\\"').replace(/\t/g, '\\t').replace(/\n/g, '\\n') + '"';
    const keyword = message.keyword || 'msgstr';
    const pieces = typed.split(/(?<=\n)/);
    if (pieces.length <= 1 || (pieces.length === 2 && pieces[1] === '')) return [keyword + ' ' + quote(typed) + lineEnd];
    return [keyword + ' ""' + lineEnd].concat(pieces.filter((piece) => piece !== '').map((piece) => quote(piece) + lineEnd));
  }

  function setFileBytes(name, bytes) {
    const opened = model.files.find((each) => each.name === name);
    if (opened) opened.bytes = bytes;
    else {
      model.pasted.text = new TextDecoder().decode(bytes);
      element('paste-text').value = model.pasted.text;
    }
    decodedLines.delete(name);
    markEdited(name);
  }

  // The message's lines replaced in its file; the lines of the file after it move by as many
  // lines as it grew.
  function spliceMessage(message, typed) {
    const file = fileNamed(message.file);
    const lines = byteLines(file.bytes);
    const first = message.line - 1;
    const last = (message.lastLine || message.line) - 1;
    const lineEnd = /\r\n$/.test(new TextDecoder('latin1').decode(lines[last] || new Uint8Array())) ? '\r\n'
      : (last < lines.length - 1 || (lines[last] && lines[last][lines[last].length - 1] === 0x0A)) ? '\n' : '';
    const encoder = quillfoldTextEncoder(labelOf(message.file, file.bytes));
    const replaced = writtenLines(message, typed, lineEnd).map((line) => encoder.encode(line));
    const bytes = joined(lines.slice(0, first).concat(replaced, lines.slice(last + 1)));
    setFileBytes(message.file, bytes);
    return { bytes, first: first + 1, count: replaced.length, grown: replaced.length - (last - first + 1) };
  }

  // The message alone in a file of its own: a PO file's header before its entry.
  function excerptOf(message, bytes) {
    const lines = byteLines(bytes);
    if (message.kind !== 'po' || !message.entryLines) return { lines: lines.slice(message.line - 1, message.lastLine), from: message.line };
    // the header is the file's first entry, within its first few kilobytes
    const entries = quillfoldPoText.poEntries(quillfoldPoText.fileLines(bytes.subarray(0, 16384), 'latin1'));
    const header = entries[0] && entries[0].msgid && entries[0].msgid.text === '' && !entries[0].msgctxt ? entries[0] : null;
    const headerLines = header ? lines.slice(0, header.lastLine).concat([new Uint8Array([0x0A])]) : [];
    const [from, to] = message.entryLines;
    return { lines: headerLines.concat(lines.slice(from - 1, to)), from: from - headerLines.length };
  }

  const moved = (record, by) => Object.assign(record, { line: record.line + by });

  async function recheckMessage(index, typed) {
    const checker = await checkerReady;
    const started = performance.now();
    const old = placeInFile(view.messages()[index]);
    const splice = spliceMessage(old, typed);
    const edited = Object.assign({}, old, { lastLine: old.line + splice.count - 1 },
      old.entryLines ? { entryLines: [old.entryLines[0], old.entryLines[1] + splice.grown] } : {});
    const excerpt = excerptOf(edited, splice.bytes);
    const shift = excerpt.from - 1;
    if (splice.grown) {
      view.messages().forEach((each) => { if (each.file === old.file && each.line > old.line) moved(each, splice.grown); });
    }
    const checked = await checker.messages([{ name: old.file, bytes: joined(excerpt.lines) }], checkOptions());
    const again = checked.messages.find((each) => each.line + shift === old.line && (each.form === old.form || old.form === undefined)) ||
      checked.messages.find((each) => each.line + shift >= old.line);
    for (const finding of checked.findings) finding.line += shift;
    const message = again ? moved(again, shift) : Object.assign(view.messages()[index], { findings: [] });
    view.replace(index, message, checked.findings, linesOf);
    document.body.dataset.edits = String(++edits);
    document.body.dataset.lastEditMilliseconds = (performance.now() - started).toFixed(1);
    checkAllSoon();
  }

  let edits = 0;
  const pendingEdits = new Map();
  function editMessage(index, typed) {
    clearTimeout(pendingEdits.get(index));
    pendingEdits.set(index, setTimeout(() => { pendingEdits.delete(index); recheckMessage(index, typed); }, 120));
  }

  // When the typing stops: the whole run again for the summary, the console's text and the
  // list of findings, which the cards do not wait for.
  let allTimer = null;
  function checkAllSoon() {
    clearTimeout(allTimer);
    allTimer = setTimeout(async () => {
      const checker = await checkerReady;
      const files = checkedFiles();
      try {
        const checked = await checker.messages(files, checkOptions());
        element('summary').textContent = checked.summary;
        element('console-output').textContent = checked.console;
        listFindings(files, checked.findings);
      } catch (error) { /* the cards hold the message's own check */ }
      document.body.dataset.checks = String(++checks);
    }, 700);
  }

  // == Saving a mended file ==
  const edited = new Set();
  function markEdited(name) {
    edited.add(name);
    drawFileList();
  }
  function save(name) {
    const file = fileNamed(name);
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([file.bytes], { type: 'application/octet-stream' }));
    link.download = name.split('/').pop();
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 10000);
  }

  const view = quillfoldMessagesView({
    t, container: element('messages'), strip: element('strip'), counts: element('counts'), onEdit: editMessage,
  });

  function drawFileList() {
    const list = element('file-list');
    list.replaceChildren();
    model.files.forEach((file, index) => {
      const item = document.createElement('li');
      item.textContent = file.name + ' ';
      const remove = document.createElement('button');
      remove.type = 'button';
      remove.title = t('Remove');
      remove.textContent = '×';
      remove.addEventListener('click', () => {
        model.files.splice(index, 1);
        drawFileList();
        check();
      });
      if (edited.has(file.name)) {
        const saveButton = document.createElement('button');
        saveButton.type = 'button';
        saveButton.className = 'save';
        saveButton.textContent = t('Save the mended file');
        saveButton.addEventListener('click', () => save(file.name));
        item.append(saveButton);
      }
      item.append(remove);
      list.append(item);
    });
  }

  let checks = 0;
  async function check() {
    const checker = await checkerReady;
    const files = checkedFiles();
    const runError = element('run-error');
    runError.hidden = true;
    if (!files.length) {
      element('summary').textContent = t('Open, drop or paste a text to check it.');
      element('findings').replaceChildren();
      element('console-output').textContent = '';
      view.show({ findings: [], messages: [] }, linesOf);
    } else {
      try {
        const options = checkOptions();
        const checked = await checker.messages(files, options);
        decodedLines.clear();
        element('summary').textContent = checked.summary;
        element('console-output').textContent = checked.console;
        listFindings(files, checked.findings);
        element('messages').dataset.codePage = options.encoding || '';
        view.show(checked, linesOf);
      } catch (error) {
        element('summary').textContent = '';
        element('findings').replaceChildren();
        view.show({ findings: [], messages: [] }, linesOf);
        element('console-output').textContent = '';
        runError.textContent = error.message;
        runError.hidden = false;
      }
    }
    // Tests wait for this count to change.
    document.body.dataset.checks = String(++checks);
  }

  // == The controls ==
  async function addFiles(fileList) {
    for (const file of Array.from(fileList)) {
      const bytes = new Uint8Array(await file.arrayBuffer());
      const known = model.files.findIndex((each) => each.name === file.name);
      if (known >= 0) model.files[known] = { name: file.name, bytes };  // opened again: its new bytes
      else model.files.push({ name: file.name, bytes });
    }
    drawFileList();
    check();
  }

  function debounce(action, milliseconds) {
    let timer = null;
    return () => {
      clearTimeout(timer);
      timer = setTimeout(action, milliseconds);
    };
  }

  function connectControls() {
    element('all-findings').addEventListener('toggle', () => { if (element('all-findings').open) drawListed(); });
    element('file-input').addEventListener('change', (event) => {
      addFiles(event.target.files);
      event.target.value = '';
    });
    document.addEventListener('dragover', (event) => {
      event.preventDefault();
      document.body.classList.add('dragging');
    });
    document.addEventListener('dragleave', () => document.body.classList.remove('dragging'));
    document.addEventListener('drop', (event) => {
      event.preventDefault();
      document.body.classList.remove('dragging');
      if (event.dataTransfer && event.dataTransfer.files.length) addFiles(event.dataTransfer.files);
    });
    const checkSoon = debounce(check, 150);
    element('paste-text').addEventListener('input', (event) => {
      model.pasted.text = event.target.value;
      checkSoon();
    });
    element('paste-name').addEventListener('input', (event) => {
      model.pasted.name = event.target.value.trim();
      checkSoon();
    });
    for (const key of ['encoding', 'width', 'lines']) {
      element(key).addEventListener('change', (event) => {
        if (model.options[key] === event.target.value.trim()) return;
        model.options[key] = event.target.value.trim();
        check();
      });
    }
    element('state-input').addEventListener('change', async (event) => {
      const file = event.target.files[0];
      if (!file) return;
      model.state = { name: file.name, text: await file.text() };
      event.target.value = '';
      element('state-name').textContent = file.name;
      element('state-clear').hidden = false;
      check();
    });
    element('state-clear').addEventListener('click', () => {
      model.state = null;
      element('state-name').textContent = '';
      element('state-clear').hidden = true;
      check();
    });
  }

  // == The page's language: the browser's, or the one chosen ==
  const languageNames = { en: 'English', ja: '日本語' };
  function applyLanguage() {
    document.documentElement.lang = language;
    for (const each of document.querySelectorAll('[data-text]')) {
      if (each.dataset.msgid === undefined) each.dataset.msgid = each.textContent;
      each.textContent = t(each.dataset.msgid);
    }
    element('width').placeholder = element('lines').placeholder = t('off');
    view.redrawWords();
    drawFileList();
  }
  function connectLanguage() {
    const select = element('language');
    for (const each of languages) select.append(new Option(languageNames[each] || each, each));
    select.value = language;
    select.addEventListener('change', () => {
      language = select.value;
      applyLanguage();
      check();
    });
    applyLanguage();
  }

  connectLanguage();
  element('summary').textContent = t('Loading the checker…');
  connectControls();
  checkerReady.then(async (checker) => {
    // Tests see where the checker runs.
    document.body.dataset.checker = checker.where;
    fillCodePages(await codePagesOf(checker));
    check();
  });
})();
