'use strict';
// The messages of the last check drawn as the game's window shows them: one card per message,
// its window's lines cell by cell on a grid of half-width columns (a double-width cell two),
// colour codes in colour, what is past the window's width or lines marked, the game's dialog
// for a message it fails on, a PO entry's original beside it, its findings at their places,
// and a text box to mend it. Cards are filled only as they come near the screen, so that a
// file of thousands of messages is drawn at once; a strip above them shows where the
// messages with findings are, and the counts filter them.
const quillfoldMessagesView = (function () {
  // The interpreter's default text colours, \C[0] to \C[19], on its dark window.
  const palette = ['#ffffff', '#20a0d6', '#ff784c', '#66cc40', '#99ccff', '#ccc0ff', '#ffffa0', '#808080',
                   '#c0c0c0', '#2080cc', '#ff3810', '#00a010', '#3e9ade', '#a098ff', '#ffcc20', '#000000',
                   '#84aaff', '#ffff40', '#ff2020', '#202040'];
  // A colour too dark (or too light) to read on the window's blue is drawn on black or white, the
  // one it stands out on more: every text of the page has a contrast of 4.5:1 at least.
  const luminance = (hex) => {
    const channel = (at) => {
      const value = parseInt(hex.slice(at, at + 2), 16) / 255;
      return value <= 0.03928 ? value / 12.92 : Math.pow((value + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(1) + 0.7152 * channel(3) + 0.0722 * channel(5);
  };
  const contrast = (one, other) => (Math.max(one, other) + 0.05) / (Math.min(one, other) + 0.05);
  const windowBlue = luminance('#1b2a4a');
  const underlays = palette.map((colour) => {
    const own = luminance(colour);
    if (contrast(own, windowBlue) >= 4.5) return null;
    return contrast(own, 0) >= contrast(own, 1) ? 'on-black' : 'on-white';
  });
  const make = (tag, className, text) => {
    const made = document.createElement(tag);
    if (className) made.className = className;
    if (text !== undefined) made.textContent = text;
    return made;
  };

  // == What each message is, for its badges and the filters ==
  const overflows = (message) => !message.failed && message.window.some((row, index) =>
    (message.width !== null && row.width > message.width) || (message.lines !== null && index >= message.lines));
  const isWindowFinding = (finding) => /^window-/.test(finding.name || '') ||
    /message window's \d+ \(--(width|lines)\)/.test(finding.message);
  function classify(message, findings) {
    const found = message.findings.map((index) => findings[index]);
    return {
      found,
      errors: message.failed || found.some((each) => each.severity === 'error'),
      notFitting: overflows(message) || found.some(isWindowFinding),
      hasFindings: found.length > 0,
      untranslated: message.kind === 'po' && Boolean(message.source) && message.source.text === '',
      fuzzy: Boolean(message.fuzzy),
      // what a search looks in: the original and the translation
      searched: [message.original, message.originalPlural, message.source ? message.source.text : message.written.join('\n')]
        .filter((each) => typeof each === 'string').join('\n').toLowerCase(),
    };
  }
  const filters = {
    all: () => true,
    findings: (kind) => kind.hasFindings,
    'not-fitting': (kind) => kind.notFitting,
    errors: (kind) => kind.errors,
    untranslated: (kind) => kind.untranslated,
    fuzzy: (kind) => kind.fuzzy,
  };

  // The escapes of a text, each once, in their order: what the original has, offered to insert.
  const escapePattern = /\\[A-Za-z]+\[(?:[^[\]]|\[[^\]]*\])*\]|\\[A-Za-z{}$.|!<>^]/g;
  const escapesOf = (text) => Array.from(new Set(String(text || '').match(escapePattern) || []));

  // == The edit box ==
  // Its escapes highlighted behind its text: the box is transparent over a copy of the text
  // whose escapes are marked, those the original does not have as changed. The copy is drawn
  // as the box is typed into and scrolled, and is hidden from screen readers.
  function highlightedEditor(editor, originalEscapes) {
    const box = make('div', 'edit-box');
    const behind = make('div', 'edit-highlight');
    behind.setAttribute('aria-hidden', 'true');
    const ofOriginal = new Set(originalEscapes);
    const draw = () => {
      const text = editor.value;
      const parts = [];
      let at = 0;
      for (const found of text.matchAll(escapePattern)) {
        parts.push(text.slice(at, found.index));
        const changed = !ofOriginal.has(found[0]);
        const mark = make('mark', changed ? 'escape changed' : 'escape', found[0]);
        parts.push(mark);
        at = found.index + found[0].length;
      }
      // a last line break is drawn as the box draws it
      parts.push(text.slice(at) + '\n');
      behind.replaceChildren(...parts);
      behind.scrollTop = editor.scrollTop;
    };
    editor.addEventListener('input', draw);
    // its text set from a script, as a card drawn anew keeps what was typed
    editor.addEventListener('highlight', draw);
    editor.addEventListener('scroll', () => { behind.scrollTop = editor.scrollTop; });
    draw();
    box.append(behind, editor);
    return box;
  }

  // == One window line, cell by cell ==
  // A row as the checker gives it (its cells' texts joined, their lengths and columns, the colour
  // codes where they change), cell by cell.
  function cellsOf(row) {
    const cells = [];
    let at = 0;
    let change = 0;
    let colour = null;
    row.lengths.forEach((length, index) => {
      if (change < row.colours.length && row.colours[change][0] === index) colour = row.colours[change++][1];
      cells.push({ text: row.text.slice(at, at + length), columns: row.columns[index], colour });
      at += length;
    });
    return cells;
  }

  function drawRow(row, rowIndex, message) {
    const drawn = make('div', 'row');
    // A message the game fails on is not measured: its error comes first.
    const measured = !message.failed;
    if (measured && message.lines !== null && rowIndex >= message.lines) drawn.classList.add('past-lines');
    let column = 0;
    // Without the game's values each stands as its escape in ⟨ ⟩, over the cells it was counted at.
    const values = row.values || [];
    let value = 0;
    const pastWidth = (columns) => measured && message.width !== null && columns > message.width;
    const placeholder = (escape, past) => drawn.append(make('span', past ? 'value past-width' : 'value', '\u27e8' + escape + '\u27e9'));
    let hidden = 0;
    cellsOf(row).forEach((cell, index) => {
      while (value < values.length && values[value][0] === index) {
        placeholder(values[value][2], pastWidth(column + (values[value][1] > 0 ? cell.columns : 0)));
        hidden = Math.max(hidden, values[value++][1]);
      }
      if (hidden > 0) {
        --hidden;
        column += cell.columns;
        return;
      }
      const span = make('span', 'cell', cell.text);
      if (cell.columns !== 1) span.style.setProperty('--columns', cell.columns);
      if (cell.colour !== null && cell.colour !== undefined) {
        span.style.color = palette[cell.colour % palette.length];
        const underlay = underlays[cell.colour % palette.length];
        if (underlay) span.classList.add(underlay);
      }
      if (pastWidth(column + cell.columns)) span.classList.add('past-width');
      column += cell.columns;
      drawn.append(span);
    });
    for (; value < values.length; ++value) placeholder(values[value][2], pastWidth(column));
    drawn.dataset.columns = row.width;
    return drawn;
  }

  function drawWindow(message) {
    const box = make('div', 'window');
    const widest = Math.max(0, ...message.window.map((row) => row.width));
    // A message the game fails on is not measured: its box holds all of its lines, which past
    // the width would be white on the page.
    const columns = message.width === null ? Math.max(widest, 1) : message.failed ? Math.max(widest, message.width) : message.width;
    box.style.setProperty('--width', columns);
    if (message.lines !== null) box.style.setProperty('--lines', message.lines);
    // The values' escapes take more room than the columns they are counted at: the box holds them.
    if (message.window.some((row) => row.values)) box.classList.add('with-values');
    message.window.forEach((row, index) => box.append(drawRow(row, index, message)));
    return box;
  }

  function drawDialog(message, t) {
    const dialog = make('div', 'dialog');
    // Its text is read as text: a group named for what it is.
    dialog.setAttribute('role', 'group');
    dialog.setAttribute('aria-label', t('The game shows this dialog'));
    for (const line of message.dialog) dialog.append(make('div', 'dialog-line', line));
    const buttons = make('div', 'dialog-buttons');
    buttons.append(make('span', 'dialog-button', t('Yes')), make('span', 'dialog-button', t('No')));
    dialog.append(buttons);
    return dialog;
  }

  // A finding at its place: the file's line with the character it points at marked.
  function drawFinding(finding, sourceLine) {
    const item = make('li', 'message-finding ' + finding.severity);
    Object.assign(item.dataset, { severity: finding.severity, line: finding.line, column: finding.column });
    if (finding.name) item.dataset.name = finding.name;
    const heading = make('div', 'finding-text');
    heading.append(make('span', 'severity', finding.severity + ':'), make('span', 'place', finding.line + ':' + finding.column + ':'),
                   make('span', 'finding-message', finding.message));
    if (finding.name) heading.append(make('span', 'name', '[' + finding.name + ']'));
    item.append(heading);
    if (sourceLine !== undefined) {
      const characters = Array.from(sourceLine);
      const at = Math.max(0, Math.min(finding.column - 1, characters.length));
      const place = make('code', 'at-place');
      place.append(characters.slice(0, at).join(''), make('mark', '', characters[at] || ' '), characters.slice(at + 1).join(''));
      item.append(place);
    }
    return item;
  }

  function createView(hooks) {
    const { t, container, strip, counts, onEdit, lineOf } = hooks;
    let result = { findings: [], messages: [] };
    let kinds = [];
    let filter = 'all';
    let search = '';
    const observer = new IntersectionObserver((entries) => {
      fillAll(entries.filter((entry) => entry.isIntersecting).map((entry) => entry.target));
    }, { rootMargin: '800px 0px' });

    // A card's window cells may still be with the checker (hooks.windows): those of the cards
    // coming near the screen are asked for together, and the cards drawn when they come.
    const waitingCards = new Set();
    let asking = null;
    function fill(card) {
      if (card.dataset.filled) return;
      if (result.messages[Number(card.dataset.index)].cellsKept) {
        waitingCards.add(card);
        if (!asking) asking = Promise.resolve().then(askForCells);
        return;
      }
      card.dataset.filled = 'true';
      observer.unobserve(card);
      card.style.minHeight = '';
      drawCard(card, Number(card.dataset.index));
      return true;
    }
    // Cards drawn a few at a time, each few then measured together: the page is laid out once
    // a few cards, not once a card, and no task draws a whole screen of them.
    const cardsATask = 4;
    function fillAll(cards) {
      const drawn = cards.slice(0, cardsATask).filter(fill);
      for (const card of drawn) measured(card);
      const rest = cards.slice(cardsATask);
      if (rest.length) setTimeout(() => fillAll(rest.filter((card) => card.isConnected)), 0);
    }

    async function askForCells() {
      const cards = Array.from(waitingCards);
      waitingCards.clear();
      asking = null;
      const asked = result;
      const indices = cards.map((card) => Number(card.dataset.index));
      const windows = await hooks.windows(indices);
      if (result !== asked) return;  // a newer check has drawn the list anew
      indices.forEach((index, at) => {
        const message = result.messages[index];
        if (message.cellsKept) Object.assign(message, { window: windows[at], cellsKept: false });
      });
      fillAll(cards.filter((card) => card.isConnected));
    }

    function drawCard(card, index) {
      const message = result.messages[index];
      const kind = kinds[index];
      card.replaceChildren();
      card.dataset.line = message.line;
      card.classList.toggle('errors', kind.errors);
      card.classList.toggle('not-fitting', kind.notFitting);
      const heading = make('header', 'message-heading');
      heading.append(make('span', 'message-place', message.file + ':' + message.line));
      if (message.form !== null && message.form !== undefined) heading.append(make('span', 'badge', 'msgstr[' + message.form + ']'));
      if (message.kind === 'po' && message.mendable && message.entryLines && hooks.onFuzzy) {
        // gettext's fuzzy flag, set and cleared here: the game shows a fuzzy entry's original
        const toggle = make('label', 'fuzzy-toggle');
        const box = make('input');
        box.type = 'checkbox';
        box.checked = Boolean(message.fuzzy);
        box.addEventListener('change', () => hooks.onFuzzy(index, box.checked));
        toggle.append(box, ' ' + t('fuzzy'));
        heading.append(toggle);
      } else if (message.fuzzy) {
        heading.append(make('span', 'badge fuzzy', t('fuzzy')));
      }
      if (message.failed) heading.append(make('span', 'badge error', t('the game stops')));
      else if (kind.notFitting) heading.append(make('span', 'badge warning', t('does not fit')));
      if (!message.exact) heading.append(make('span', 'badge inexact', t('without a state: values at their fewest columns')));
      const body = make('div', 'message-body');
      if (message.kind === 'po' && message.original !== null) {
        const original = make('div', 'original');
        original.append(make('div', 'label', t('Original')), make('pre', 'original-text', message.original));
        if (message.originalPlural !== null) original.append(make('pre', 'original-text plural', message.originalPlural));
        const context = contextOf(message);
        if (context.length) {
          const notes = make('div', 'context');
          notes.append(make('div', 'label', t('Context')));
          for (const line of context) notes.append(make('code', 'context-line', line));
          original.append(notes);
        }
        body.append(original);
      }
      const shown = make('div', 'shown');
      if (message.failed) shown.append(drawDialog(message, t));
      shown.append(drawWindow(message));
      // The file's own text of the message (a PO entry's msgstr, a text file's line), not the
      // game's: it is written back into the file as typed.
      const editor = make('textarea', 'edit');
      const text = message.source ? message.source.text : message.written.join('\n');
      editor.value = text;
      editor.rows = Math.min(Math.max(text.split('\n').length, 1), 6);
      editor.spellcheck = false;
      editor.setAttribute('aria-label', t('Translation at %s', message.file + ':' + message.line));
      if (message.kind === 'text') {
        editor.addEventListener('keydown', (event) => { if (event.key === 'Enter') event.preventDefault(); });
      }
      if (message.mendable) {
        editor.addEventListener('input', () => onEdit(index, editor.value));
      } else {
        editor.readOnly = true;
        const why = make('p', 'read-only', message.source ? t('This file cannot be mended in the page.')
          : t('This message cannot be mended here: its file holds bytes that are no characters of its charset, or no msgstr.'));
        why.id = 'read-only-' + index;
        editor.setAttribute('aria-describedby', why.id);
        shown.append(why);
      }
      const escapes = escapesOf([message.original, message.originalPlural].filter(Boolean).join('\n'));
      shown.append(highlightedEditor(editor, escapes));
      if (message.mendable && escapes.length) {
        const offered = make('div', 'escapes');
        offered.setAttribute('role', 'group');
        offered.setAttribute('aria-label', t('The original\'s escapes, to insert'));
        const typed = new Set(escapesOf(editor.value));
        for (const escape of escapes) {
          const button = make('button', 'escape' + (typed.has(escape) ? '' : ' missing'), escape);
          button.type = 'button';
          button.title = typed.has(escape) ? t('Insert %s', escape) : t('Insert %s, which the translation lacks', escape);
          button.addEventListener('click', () => {
            editor.setRangeText(escape, editor.selectionStart, editor.selectionEnd, 'end');
            editor.focus();
            editor.dispatchEvent(new Event('input'));
          });
          offered.append(button);
        }
        shown.append(offered);
      }
      if (message.lacking && message.lacking.length) {
        const lacking = make('p', 'lacking', t('The file\'s charset, %s, has no form for %s: the file is not saved until these characters are changed.',
                                                 message.charset, message.lacking.map((each) => '‘' + each + '’').join(' ')));
        lacking.setAttribute('role', 'status');
        shown.append(lacking);
      }
      body.append(shown);
      const list = make('ul', 'message-findings');
      for (const finding of kind.found) list.append(drawFinding(finding, lineOf(message.file, finding.line)));
      card.append(heading, body, list);
    }

    function placeholder(index, position) {
      const card = make('article', 'message-card');
      card.dataset.index = index;
      card.dataset.position = position;
      const message = result.messages[index];
      Object.assign(card.dataset, { file: message.file, line: message.line });
      card.style.minHeight = estimatedHeight(message) + 'px';
      observer.observe(card);
      return card;
    }
    const estimatedHeight = (message) => 90 + 24 * message.window.length;

    // == Only the cards on and near the screen are in the page ==
    // The list of those shown is as tall as all their cards (spacers above and below the ones in
    // the page), each card's height as drawn or as guessed until it is; a scroll moves the cards
    // in the page. A short list is in the page whole.
    const wholeList = 300;
    const nearScreen = 1500;  // pixels above and below the screen
    let shownIndices = [];
    let heights = new Float64Array(0);
    let offsets = new Float64Array(1);
    const rendered = new Map();  // position → card
    const topSpacer = make('div', 'spacer');
    const bottomSpacer = make('div', 'spacer');
    const cardGap = () => parseFloat(getComputedStyle(container).getPropertyValue('--card-gap')) || 10;

    function measure() {
      offsets = new Float64Array(heights.length + 1);
      for (let position = 0; position < heights.length; ++position) offsets[position + 1] = offsets[position] + heights[position];
    }
    const positionAt = (y) => {
      let low = 0;
      let high = heights.length - 1;
      while (low < high) {
        const middle = (low + high) >> 1;
        if (offsets[middle + 1] <= y) low = middle + 1;
        else high = middle;
      }
      return low;
    };

    function renderRange() {
      const count = shownIndices.length;
      if (!count) return;
      measure();
      let first = 0;
      let last = count - 1;
      if (count > wholeList) {
        const top = -container.getBoundingClientRect().top;
        first = positionAt(top - nearScreen);
        last = positionAt(top + window.innerHeight + nearScreen);
      }
      for (const [position, card] of rendered) {
        if (position >= first && position <= last) continue;
        if (card.contains(document.activeElement)) continue;  // the card being typed into stays
        observer.unobserve(card);
        card.remove();
        rendered.delete(position);
      }
      let previous = topSpacer;
      for (let position = first; position <= last; ++position) {
        let card = rendered.get(position);
        if (!card) {
          card = placeholder(shownIndices[position], position);
          rendered.set(position, card);
          previous.after(card);
        }
        previous = card;
      }
      const firstKept = Math.min(first, ...rendered.keys());
      const lastKept = Math.max(last, ...rendered.keys());
      topSpacer.style.height = offsets[firstKept] + 'px';
      bottomSpacer.style.height = (offsets[count] - offsets[lastKept + 1]) + 'px';
    }
    let rendering = null;
    function renderSoon() {
      if (!rendering) rendering = requestAnimationFrame(() => { rendering = null; renderRange(); });
    }
    window.addEventListener('scroll', renderSoon, { passive: true });
    window.addEventListener('resize', renderSoon);

    // A drawn card's height is known: the list's length follows.
    function measured(card) {
      const position = Number(card.dataset.position);
      const height = card.offsetHeight + cardGap();
      if (position < heights.length && Math.abs(heights[position] - height) > 1) {
        heights[position] = height;
        renderSoon();
      }
    }

    // A PO entry's msgctxt and the comments above it (#: its places, #. the programmer's notes, #
    // the translator's), as the file holds them.
    function contextOf(message) {
      const context = [];
      if (message.entryLines) {
        let line = message.entryLines[0] - 1;
        while (line >= 1 && /^#/.test(lineOf(message.file, line) || '')) --line;
        for (let each = line + 1; each < message.entryLines[0]; ++each) context.push(lineOf(message.file, each));
      }
      if (message.context !== null && message.context !== undefined) context.push('msgctxt ' + JSON.stringify(message.context));
      return context;
    }

    const entryKey = (message) => message.file + '\n' + (message.entryLines ? message.entryLines[0] : message.line);
    const passes = (index) => filters[filter](kinds[index]) && (search === '' || kinds[index].searched.includes(search));
    function drawList() {
      observer.disconnect();
      rendered.clear();
      container.replaceChildren(topSpacer, bottomSpacer);
      shownIndices = result.messages.map((message, index) => index).filter(passes);
      const gap = cardGap();
      heights = Float64Array.from(shownIndices, (index) => estimatedHeight(result.messages[index]) + gap);
      container.dataset.filter = filter;
      container.dataset.shown = shownIndices.length;
      renderRange();
      drawStrip(shownIndices);
    }

    // The strip: a mark per message with findings, where it lies among those shown, drawn on one
    // canvas (thousands of marks would be as many elements); a click goes to the nearest.
    let marked = [];    // of the messages shown, those marked: [position, index, kind]
    let positions = new Map(); // index → its place among those shown
    const markColours = { error: '#b3261e', 'not-fitting': '#8a5a00', 'with-findings': '#4a5a6a' };
    const markOf = (kind) => (kind.errors ? 'error' : kind.notFitting ? 'not-fitting' : kind.hasFindings ? 'with-findings' : null);
    function drawStrip(shown) {
      positions = new Map(shown.map((index, position) => [index, position]));
      marked = [];
      for (const index of shown) {
        const mark = markOf(kinds[index]);
        if (mark) marked.push([positions.get(index), index, mark]);
      }
      paintStrip();
    }
    function paintStrip() {
      const canvas = strip.querySelector('canvas') || strip.appendChild(document.createElement('canvas'));
      const width = Math.max(strip.clientWidth, 1);
      canvas.width = width;
      canvas.height = 14;
      const context = canvas.getContext('2d');
      context.clearRect(0, 0, width, 14);
      for (const [position, , mark] of marked) {
        context.fillStyle = markColours[mark];
        context.fillRect(Math.floor(width * position / Math.max(positions.size, 1)), 0, 3, 14);
      }
      strip.dataset.marks = marked.length;
    }
    function drawMark(index) {
      marked = marked.filter(([, each]) => each !== index);
      const mark = positions.has(index) && markOf(kinds[index]);
      if (mark) {
        marked.push([positions.get(index), index, mark]);
        marked.sort((one, other) => one[0] - other[0]);
      }
      paintStrip();
    }
    strip.addEventListener('click', (event) => {
      if (!marked.length) return;
      const position = (event.offsetX / Math.max(strip.clientWidth, 1)) * positions.size;
      const nearest = marked.reduce((best, each) => (Math.abs(each[0] - position) < Math.abs(best[0] - position) ? each : best));
      goTo(nearest[1]);
    });
    window.addEventListener('resize', () => paintStrip());

    // The card of a message shown, put in the page (its place scrolled to) if it is not.
    function cardOf(index) {
      const position = positions.get(index);
      if (position === undefined) return null;
      if (!rendered.has(position)) {
        const top = container.getBoundingClientRect().top + window.scrollY;
        window.scrollTo(0, top + offsets[position] - window.innerHeight / 2);
        renderRange();
      }
      return rendered.get(position) || null;
    }

    function goTo(index) {
      const card = cardOf(index);
      if (!card) return;
      fillAll([card]);
      card.scrollIntoView({ block: 'center' });
      card.classList.add('flash');
      setTimeout(() => card.classList.remove('flash'), 1200);
    }

    // The counts, one button each, made once and kept: a check that runs as a click begins
    // (a field left) must not take the button from under it.
    // Messages as the summary counts them: a PO entry's plural forms are one message. Each
    // filter's count of entries is kept, and a message checked again moves it by its own entry
    // alone: a keystroke in a list of 50,000 counts no more than that.
    let entryIds = [];
    let tallies = {};
    function countAll() {
      const ids = new Map();
      entryIds = result.messages.map((message) => {
        const key = entryKey(message);
        if (!ids.has(key)) ids.set(key, ids.size);
        return ids.get(key);
      });
      tallies = {};
      for (const name of Object.keys(filters)) {
        const tally = { passing: new Uint32Array(ids.size), entries: 0 };
        kinds.forEach((kind, index) => {
          if (filters[name](kind) && tally.passing[entryIds[index]]++ === 0) ++tally.entries;
        });
        tallies[name] = tally;
      }
    }
    function recount(index, before, after) {
      for (const [name, tally] of Object.entries(tallies)) {
        const id = entryIds[index];
        if (filters[name](before) && --tally.passing[id] === 0) --tally.entries;
        if (filters[name](after) && tally.passing[id]++ === 0) ++tally.entries;
      }
    }
    function drawCounts() {
      const count = (name) => (tallies[name] ? tallies[name].entries : 0);
      const labels = { all: t('All'), findings: t('With findings'), 'not-fitting': t('Not fitting'), errors: t('Errors'),
                       untranslated: t('Untranslated'), fuzzy: t('Fuzzy') };
      if (!counts.querySelector('.filter')) {
        for (const name of Object.keys(filters)) {
          const button = make('button', 'filter');
          button.type = 'button';
          button.dataset.filter = name;
          button.addEventListener('click', () => {
            filter = name;
            drawCounts();
            drawList();
          });
          counts.append(button);
        }
      }
      for (const button of counts.querySelectorAll('.filter')) {
        button.textContent = labels[button.dataset.filter] + ' ' + count(button.dataset.filter);
        button.setAttribute('aria-pressed', String(button.dataset.filter === filter));
      }
    }

    return {
      // A whole check's messages, drawn anew; `sorted`, their kinds (kindOf) where known.
      show(next, sorted) {
        result = next;
        kinds = sorted || result.messages.map((message) => classify(message, result.findings));
        countAll();
        drawCounts();
        drawList();
      },
      // One message checked again: its card redrawn where it is, the counts and the strip.
      replace(index, message, findings) {
        result.messages[index] = message;
        const before = kinds[index];
        kinds[index] = classify(message, findings);
        recount(index, before, kinds[index]);
        const card = rendered.get(positions.get(index));
        if (card && card.dataset.filled) {
          const editor = card.querySelector('textarea.edit');
          const focused = editor && document.activeElement === editor;
          const caret = focused ? [editor.selectionStart, editor.selectionEnd] : null;
          const typed = editor && editor.value;
          drawCard(card, index);
          const again = card.querySelector('textarea.edit');
          again.value = typed;
          again.dispatchEvent(new Event('highlight'));
          if (focused) {
            again.focus();
            again.setSelectionRange(caret[0], caret[1]);
          }
          measured(card);
        }
        drawCounts();
        drawMark(index);
      },
      redrawWords() {
        drawCounts();
        for (const card of container.querySelectorAll('.message-card[data-filled]')) drawCard(card, Number(card.dataset.index));
      },
      // Which filters a message passes, of the findings its indices name.
      kindOf: classify,
      messages: () => result.messages,
      findings: () => result.findings,
      // The messages' lines moved (a line put in or taken out above them): the cards in the page
      // name their new places.
      placesMoved() {
        for (const card of rendered.values()) {
          const message = result.messages[Number(card.dataset.index)];
          card.dataset.line = message.line;
          const place = card.querySelector('.message-place');
          if (place) place.textContent = message.file + ':' + message.line;
          const editor = card.querySelector('textarea.edit');
          if (editor) editor.setAttribute('aria-label', t('Translation at %s', message.file + ':' + message.line));
        }
      },
      // The messages whose original or translation holds `text`, in any case.
      search(text) {
        search = text.toLowerCase();
        drawList();
      },
      // The next (by -1, the one before) message with findings after the one in focus, its
      // edit box in focus.
      goToFinding(by) {
        const withFindings = shownIndices.map((index, position) => position)
          .filter((position) => kinds[shownIndices[position]].hasFindings || kinds[shownIndices[position]].errors);
        if (!withFindings.length) return;
        const current = document.activeElement && document.activeElement.closest && document.activeElement.closest('.message-card');
        const at = current ? Number(current.dataset.position) : -1;
        let next = by > 0 ? withFindings.find((position) => position > at) : withFindings.filter((position) => position < at).pop();
        if (next === undefined) next = by > 0 ? withFindings[0] : withFindings[withFindings.length - 1];
        goTo(shownIndices[next]);
        const card = rendered.get(next);
        const editor = card && card.querySelector('textarea.edit');
        if (editor) editor.focus({ preventScroll: true });
      },
    };
  }
  createView.drawFinding = drawFinding;
  return createView;
})();
