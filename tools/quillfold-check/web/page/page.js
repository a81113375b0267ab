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

  // Each code page by the name people know it by and the languages it is for, in the page's.
  const codePageWords = () => ({
    'utf-8': t('Unicode'), 'windows-1250': t('Central European'), 'windows-1251': t('Cyrillic'),
    'windows-1252': t('Western European'), 'windows-1253': t('Greek'), 'windows-1254': t('Turkish'), 'windows-1255': t('Hebrew'),
    'windows-1256': t('Arabic'), 'windows-1257': t('Baltic'), 'windows-1258': t('Vietnamese'), 'windows-874': t('Thai'),
    'shift_jis': t('Japanese'), 'gbk': t('Chinese, simplified'), 'big5': t('Chinese, traditional'), 'euc-kr': t('Korean'),
    'koi8-r': t('Russian'), 'koi8-u': t('Ukrainian'),
  });
  const knownNames = { 'shift_jis': 'Shift_JIS', 'big5': 'Big5' };
  const shownName = (name) => knownNames[name] || name.toUpperCase().replace(/^WINDOWS/, 'Windows');
  let codePageList = [];
  function fillCodePages(codePages) {
    codePageList = codePages;
    nameCodePages();
    const remembered = codePages.find((each) => each.name === settings.encoding);
    element('encoding').value = model.options.encoding = remembered ? remembered.name : browserCodePage(codePages);
  }
  function nameCodePages() {
    const words = codePageWords();
    const select = element('encoding');
    const chosen = select.value;
    select.replaceChildren(...codePageList.map((page) => new Option(
      words[page.name] ? shownName(page.name) + ' — ' + words[page.name] : shownName(page.name), page.name)));
    if (chosen) select.value = chosen;
  }

  // == Window sizes by name: one chosen fills in the width and lines, and fields that match
  // one show its name ==
  const windowSizes = [
    { name: () => t('Not measured'), width: '', lines: '' },
    { name: () => t('Standard (50 × 4)'), width: '50', lines: '4' },
    { name: () => t('Narrow (40 × 4)'), width: '40', lines: '4' },
    { name: () => t('Small (40 × 2)'), width: '40', lines: '2' },
    { name: () => t('Wide (60 × 4)'), width: '60', lines: '4' },
  ];
  function nameWindowSizes() {
    const select = element('window-size');
    select.replaceChildren(...windowSizes.map((size, index) => new Option(size.name(), String(index))),
      new Option(t('Own size'), 'own'));
    showWindowSize();
  }
  function showWindowSize() {
    const index = windowSizes.findIndex((size) => size.width === model.options.width && size.lines === model.options.lines);
    element('window-size').value = index < 0 ? 'own' : String(index);
  }
  function chooseWindowSize(event) {
    const size = windowSizes[Number(event.target.value)];
    if (!size) {
      element('width').focus();
      return;
    }
    element('width').value = model.options.width = size.width;
    element('lines').value = model.options.lines = size.lines;
    rememberSettings();
    check();
  }

  // == The settings of the last visit: the game's code page and window ==
  const settingsKey = 'quillfold-check settings';
  const settings = (() => {
    try { return JSON.parse(localStorage.getItem(settingsKey)) || {}; } catch (unavailable) { return {}; }
  })();
  function rememberSettings() {
    try { localStorage.setItem(settingsKey, JSON.stringify(model.options)); } catch (unavailable) { /* not kept */ }
  }

  // == The model, as the checker is given it ==
  function checkedFiles() {
    const files = model.files.map((file) => ({ name: file.name, bytes: file.edits ? file.edits.bytes() : file.bytes }));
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


  // == Each file's own findings, where the translator looks first ==
  // The findings of no message (the file's charset, its header, an entry without a msgstr) in a
  // banner per file above the messages, each with the line it is on as the file holds it.
  function drawBanners(checked) {
    const container = element('banners');
    container.replaceChildren();
    const inMessages = new Set(checked.messages.flatMap((message) => message.findings));
    const own = checked.findings.map((finding, index) => ({ finding, index })).filter(({ index }) => !inMessages.has(index));
    for (const file of checked.files) {
      const found = own.filter(({ finding }) => finding.file === file.name).map(({ finding }) => finding);
      const edits = editsOf(file.name);
      const unwritable = openedNamed(file.name) && !(edits && edits.editable);
      if (!found.length && !unwritable) continue;
      const banner = document.createElement('section');
      banner.className = 'file-banner ' + (found.some((each) => each.severity === 'error') ? 'error' : 'warning');
      banner.dataset.file = file.name;
      banner.setAttribute('aria-label', t('What to do about %s', file.name));
      const heading = document.createElement('h3');
      heading.textContent = file.name;
      const list = document.createElement('ul');
      for (const finding of found) list.append(quillfoldMessagesView.drawFinding(finding, lineOf(file.name, finding.line)));
      if (unwritable) {
        const item = document.createElement('li');
        item.className = 'unwritable';
        item.textContent = file.charset
          ? t('The page cannot write text in %s, this file\'s charset: its messages are checked here, but not mended.', file.charset)
          : t('The page cannot read this file\'s text: save it in the game\'s code page, or as UTF-8.');
        list.append(item);
      }
      banner.append(heading, list);
      container.append(banner);
    }
  }

  // == Mending a message in the page ==
  // A message typed into is mended in its file's own text: its string's lines are written anew
  // in the file's charset, every other byte stays as the file was opened (file_edits.js). The
  // message is checked again by itself, with what of its file it needs (a PO file's header and
  // its entry, at its own lines), and its card redrawn; the whole run follows when the typing
  // stops.
  const isPo = (name) => /\.pot?$/i.test(name);
  const fileNamed = (name) => checkedFiles().find((each) => each.name === name);
  const openedNamed = (name) => model.files.find((each) => each.name === name);
  // The charset each file's text is read in, as the last whole check said.
  const charsets = new Map();

  // The edits of an opened file, made once its charset is known and kept while it has any.
  function editsOf(name) {
    const file = openedNamed(name);
    if (!file || !charsets.has(name)) return null;
    const charset = charsets.get(name);
    if (!file.edits || (!file.edits.changed() && file.edits.charset !== charset)) {
      file.edits = quillfoldFileEdits({ bytes: file.bytes, po: isPo(name), charset }, charset && quillfoldTextEncoder(charset));
      file.edits.charset = charset;
    }
    return file.edits;
  }
  const canMend = (message) => Boolean(message.source && editsOf(message.file) && editsOf(message.file).editable);

  // A line of a file as it holds it now, in its own charset: the line under a finding. An opened
  // file's line is decoded alone (a keystroke in a large file decodes no more); a pasted text is
  // short. Before the run names the file's charset (its first cards, drawn while it goes on),
  // none.
  function lineOf(name, line) {
    if (!charsets.has(name)) return undefined;
    const label = quillfoldTextEncoder.decoderLabel(charsets.get(name)) || 'utf-8';
    const edits = editsOf(name);
    if (edits) return new TextDecoder(label).decode(edits.lineBytes(line));
    const file = fileNamed(name);
    return file ? quillfoldPoText.fileLines(file.bytes, label, !isPo(name))[line - 1] : undefined;
  }

  // The records and findings of a file from its line `after` on moved by `by` lines.
  function moveLines(name, after, by) {
    if (!by) return;
    const move = (line) => (line > after ? line + by : line);
    for (const each of view.messages()) {
      if (each.file !== name || each.line <= after) continue;
      each.line = move(each.line);
      if (each.source) each.source.lines = each.source.lines.map(move);
      if (each.entryLines) each.entryLines = each.entryLines.map(move);
    }
    for (const finding of view.findings()) if (finding.file === name) finding.line = move(finding.line);
    view.placesMoved();
  }

  // The message alone in a file of its own, at its own lines: a PO file's header, blank lines,
  // then its entry with the comments above it; a text file's line alone, numbered as its own
  // (`shift`: the lines before it not counted in the excerpt).
  function excerptOf(message, edits) {
    if (!isPo(message.file) || !message.entryLines) {
      const line = edits.openedLine(message.line);
      const bytes = edits.excerpt(line, line);
      return isPo(message.file) ? { bytes, shift: message.line - 1 } : { bytes, shift: 0, options: { firstLine: message.line } };
    }
    const opened = openedNamed(message.file).bytes;
    const entries = quillfoldPoText.poEntries(quillfoldPoText.fileLines(opened.subarray(0, 16384), 'latin1'));
    const header = entries[0] && entries[0].msgid && entries[0].msgid.text === '' && !entries[0].msgctxt ? entries[0] : null;
    const first = edits.commentsAbove(edits.openedLine(message.entryLines[0]));
    const last = edits.openedLine(message.entryLines[1], true);
    const headerLast = header && header.lastLine < first ? header.lastLine : 0;
    const blank = Math.max(edits.currentLine(first) - headerLast - 1, 0);
    const parts = [headerLast ? edits.excerpt(1, headerLast) : new Uint8Array(), new Uint8Array(blank).fill(0x0A), edits.excerpt(first, last)];
    return { bytes: joined(parts), shift: 0 };
  }
  const joined = (parts) => {
    const bytes = new Uint8Array(parts.reduce((size, part) => size + part.length, 0));
    parts.reduce((at, part) => { bytes.set(part, at); return at + part.length; }, 0);
    return bytes;
  };

  async function recheckMessage(index, typed) {
    const checker = await checkerReady;
    const started = performance.now();
    const message = view.messages()[index];
    if (!canMend(message)) return;
    const edits = editsOf(message.file);
    const [first, last] = message.source.lines;
    // the lines it took in the opened file, known before the edit changes them
    const openedLines = edits.openedLine(last, true) - edits.openedLine(first) + 1;
    const edit = edits.mend(message.source, typed);
    const lines = edit ? edit.written.length : openedLines;
    moveLines(message.file, last, lines - (last - first + 1));
    message.source = Object.assign({}, message.source, { text: typed, lines: [first, first + lines - 1] });
    if (message.entryLines) message.entryLines = [message.entryLines[0], message.entryLines[1] + lines - (last - first + 1)];
    markEdited(message.file);
    const excerpt = excerptOf(message, edits);
    let checked;
    try {
      checked = await checker.messages([{ name: message.file, bytes: excerpt.bytes }], Object.assign(checkOptions(), excerpt.options));
    } catch (error) {
      return;
    }
    const again = checked.messages.find((each) => each.line + excerpt.shift === message.line && each.form === message.form) ||
      checked.messages.find((each) => each.line + excerpt.shift >= message.line);
    for (const finding of checked.findings) finding.line += excerpt.shift;
    const redrawn = again ? Object.assign(again, {
      line: again.line + excerpt.shift, source: message.source, entryLines: message.entryLines,
    }) : Object.assign(message, { findings: [] });
    // The file's own findings on the message's lines are about what was typed (a character the
    // game's code page lacks): the card shows them at once.
    const inMessages = new Set(checked.messages.flatMap((each) => each.findings));
    checked.findings.forEach((finding, at) => {
      if (!inMessages.has(at) && finding.line >= message.source.lines[0] && finding.line <= message.source.lines[1]) redrawn.findings.push(at);
    });
    redrawn.mendable = true;
    redrawn.lacking = edit ? edit.lacking : [];
    redrawn.charset = charsets.get(message.file);
    view.replace(index, redrawn, checked.findings);
    document.body.dataset.edits = String(++editCount);
    document.body.dataset.lastEditMilliseconds = (performance.now() - started).toFixed(1);
    checkAllSoon();
  }

  // A PO entry marked fuzzy or not, in its flags as gettext writes them, and checked again.
  function toggleFuzzy(index, fuzzy) {
    const message = view.messages()[index];
    const edits = editsOf(message.file);
    if (!canMend(message) || !message.entryLines) return;
    const moved = edits.markFuzzy(message.entryLines[0], fuzzy);
    moveLines(message.file, moved.after, moved.by);
    markEdited(message.file);
    clearTimeout(pendingEdits.get(index));
    recheckMessage(index, message.source.text);
  }

  let editCount = 0;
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
      const started = editCount;
      const files = checkedFiles();
      try {
        const checked = await overviewInParts(checker, files, checkOptions());
        // A newer edit makes this run old: its own run follows.
        if (started !== editCount) return;
        element('summary').textContent = checked.summary;
        showConsole();
        listFindings(files, checked.findings);
        drawBanners(checked);
      } catch (error) { /* the cards hold the message's own check */ }
      document.body.dataset.checks = String(++checks);
    }, 700);
  }

  // == Saving a mended file ==
  // What will change is shown first; a file whose charset lacks a typed character is not saved.
  const unsaved = new Set();
  function markEdited(name) {
    const edits = editsOf(name);
    if (edits && edits.changed()) unsaved.add(name);
    else unsaved.delete(name);
    drawFileList();
  }
  window.addEventListener('beforeunload', (event) => {
    if (!unsaved.size) return;
    event.preventDefault();
    event.returnValue = '';
  });

  function download(name, bytes) {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
    link.download = name.split('/').pop();
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 10000);
  }

  // The dialog that shows each mended string as the file held it and as it will be.
  function reviewSave(name) {
    const edits = editsOf(name);
    const dialog = element('save-dialog');
    element('save-title').textContent = t('Save %s', name.split('/').pop());
    const list = element('save-changes');
    list.replaceChildren();
    for (const edit of edits.edits()) {
      const item = document.createElement('li');
      const place = document.createElement('div');
      place.className = 'change-place';
      place.textContent = t('Line %s', edits.currentLine(edit.first));
      const was = document.createElement('pre');
      was.className = 'change-was';
      was.textContent = edit.opened;
      const now = document.createElement('pre');
      now.className = 'change-now';
      now.textContent = edit.text;
      item.append(place, was, now);
      list.append(item);
    }
    const lacking = edits.lacking();
    const refusal = element('save-refused');
    refusal.hidden = lacking.length === 0;
    refusal.textContent = lacking.length ? t('The file\'s charset, %s, has no form for %s: change these characters, then save.',
                                             charsets.get(name), lacking.map((each) => '‘' + each + '’').join(' ')) : '';
    const confirm = element('save-confirm');
    confirm.disabled = lacking.length > 0;
    confirm.onclick = () => {
      download(name, edits.bytes());
      unsaved.delete(name);
      dialog.close();
      drawFileList();
    };
    dialog.showModal();
  }

  const view = quillfoldMessagesView({
    t, container: element('messages'), strip: element('strip'), counts: element('counts'), onEdit: editMessage,
    lineOf,
    onFuzzy: toggleFuzzy,
    windows: (indices) => checkerReady.then((checker) => checker.windows(indices)),
  });

  // The console's text of the last whole run, asked for when it is shown: for thousands of
  // findings it is long.
  async function showConsole() {
    const output = element('console-output');
    output.textContent = '';
    if (!element('console').open) return;
    const checker = await checkerReady;
    output.textContent = await checker.console();
  }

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
        if (unsaved.has(file.name) && !window.confirm(t('%s has changes that are not saved. Close it all the same?', file.name))) return;
        unsaved.delete(file.name);
        model.files.splice(index, 1);
        drawFileList();
        check();
      });
      if (file.edits && file.edits.changed()) {
        const saveButton = document.createElement('button');
        saveButton.type = 'button';
        saveButton.className = 'save';
        saveButton.textContent = unsaved.has(file.name) ? t('Save the mended file…') : t('Saved; save again…');
        saveButton.addEventListener('click', () => reviewSave(file.name));
        item.append(saveButton);
      }
      item.append(remove);
      list.append(item);
    });
  }

  // The most the page checks at once: the cards of a larger file would not fit a browser's
  // memory, and the console program checks it.
  const largestChecked = 32 * 1024 * 1024;

  // A whole run's overview, its messages and findings taken in parts while it goes on, each
  // part's messages sorted into the filters as it comes (kinds), so that no step of a long list
  // is long; `onFirst` is given the first part, whose cards can be drawn before the run ends.
  async function overviewInParts(checker, files, options, onFirst) {
    const parts = { messages: [], findings: [], kinds: [] };
    const checked = await checker.messagesOverview(files, options, (part) => {
      for (const finding of part.findings) parts.findings.push(finding);
      for (const message of part.messages) {
        parts.messages.push(message);
        parts.kinds.push(view.kindOf(message, parts.findings));
      }
      if (onFirst && parts.messages.length === part.messages.length) {
        onFirst({ messages: part.messages.slice(), findings: parts.findings.slice() });
      }
    });
    return Object.assign(checked, parts);
  }

  const showCounts = (shown) => { element('counts').hidden = element('strip').hidden = !shown; };

  // A pause that lets the page draw and answer between two steps of a long piece of work.
  const nextTask = () => new Promise((resolve) => setTimeout(resolve, 0));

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
      view.show({ findings: [], messages: [] });
    } else {
      try {
        const options = checkOptions();
        if (files.reduce((size, file) => size + file.bytes.length, 0) > largestChecked) throw new RangeError('too large');
        // The first cards drawn while the run goes on, not to be mended before it ends; the
        // counts and the strip, which would be of them alone, not shown until it ends.
        const checked = await overviewInParts(checker, files, options, (first) => {
          showCounts(false);
          view.show(first);
        });
        charsets.clear();
        for (const file of checked.files) charsets.set(file.name, file.charset);
        checked.messages.forEach((message) => { message.mendable = canMend(message); });
        element('summary').textContent = checked.summary;
        showConsole();
        listFindings(files, checked.findings);
        element('messages').dataset.codePage = options.encoding || '';
        await nextTask();
        showCounts(true);
        view.show(checked, checked.kinds);
        await nextTask();
        drawBanners(checked);
      } catch (error) {
        element('summary').textContent = '';
        element('findings').replaceChildren();
        showCounts(true);
        view.show({ findings: [], messages: [] });
        element('console-output').textContent = '';
        element('banners').replaceChildren();
        runError.textContent = error instanceof RangeError
          ? t('These files are too large for the page to check: check them with quillfold-check.exe, the console program beside this page.')
          : error.message;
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
      if (known >= 0) {
        // opened again: its new bytes, without the changes made to the old
        if (unsaved.has(file.name) && !window.confirm(t('%s has changes that are not saved. Close it all the same?', file.name))) continue;
        unsaved.delete(file.name);
        model.files[known] = { name: file.name, bytes };
      }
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

  // The demo texts in the page's language, as the manual shows them: the game's code page, its
  // state, a window of 40 columns and 2 lines where none is set, and the texts.
  const demoSets = {
    en: { encoding: 'windows-1252', state: 'state.json', files: ['messages.txt', 'de.po'] },
    ja: { encoding: 'shift_jis', state: 'state-ja.json', files: ['messages-ja.txt', 'ja.po'] },
  };
  function openDemo() {
    const texts = typeof QUILLFOLD_DEMO_TEXTS === 'object' ? QUILLFOLD_DEMO_TEXTS : {};
    const bytesOf = (name) => Uint8Array.from(atob(texts[name]), (character) => character.charCodeAt(0));
    const set = demoSets[language] || demoSets.en;
    element('encoding').value = model.options.encoding = set.encoding;
    for (const [key, value] of [['width', '40'], ['lines', '2']]) {
      if (model.options[key] === '') element(key).value = model.options[key] = value;
    }
    showWindowSize();
    model.state = { name: set.state, text: new TextDecoder().decode(bytesOf(set.state)) };
    element('state-name').textContent = set.state;
    element('state-clear').hidden = false;
    addFiles(set.files.map((name) => ({ name, arrayBuffer: () => Promise.resolve(bytesOf(name).buffer) })));
  }

  function connectControls() {
    element('demo').addEventListener('click', openDemo);
    element('search').addEventListener('input', debounce(() => view.search(element('search').value.trim()), 200));
    element('next-finding').addEventListener('click', () => view.goToFinding(1));
    element('previous-finding').addEventListener('click', () => view.goToFinding(-1));
    document.addEventListener('keydown', (event) => {
      if (event.key !== 'F8' || event.altKey || event.ctrlKey || event.metaKey) return;
      event.preventDefault();
      view.goToFinding(event.shiftKey ? -1 : 1);
    });
    element('save-cancel').addEventListener('click', () => element('save-dialog').close());
    element('all-findings').addEventListener('toggle', () => { if (element('all-findings').open) drawListed(); });
    element('console').addEventListener('toggle', showConsole);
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
    for (const key of ['width', 'lines']) {
      if (settings[key]) element(key).value = model.options[key] = String(settings[key]);
    }
    showWindowSize();
    element('window-size').addEventListener('change', chooseWindowSize);
    for (const key of ['encoding', 'width', 'lines']) {
      element(key).addEventListener('change', (event) => {
        if (model.options[key] === event.target.value.trim()) return;
        model.options[key] = event.target.value.trim();
        showWindowSize();
        rememberSettings();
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
    nameWindowSizes();
    view.redrawWords();
    if (codePageList.length) nameCodePages();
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
