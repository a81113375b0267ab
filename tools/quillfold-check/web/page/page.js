'use strict';
// The page of quillfold-check: the texts the user opens, drops or pastes, checked by the
// checker's own run (the module above, check_api.js) on every change, and its findings listed
// as the console prints them.
//
// The page keeps one model (the texts and the game's options) and draws everything from the
// last check of it: controls change the model, the model is checked, the results are drawn.
(function () {
  const texts = {
    en: {
      loading: 'Loading the checker…',
      noFiles: 'Open, drop or paste a text to check it.',
      remove: 'Remove',
      clean: 'No findings.',
    },
  };
  const text = (key) => texts.en[key];

  const checkerReady = createQuillfoldCheck();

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

  // == The checker's code pages, as its --help lists them ==
  // Each {name, aliases}; the browser's language picks the one a Windows of that language has
  // as its ANSI code page, named by the number the checker knows it by.
  function codePagesOf(checker) {
    const help = new TextDecoder().decode(checker.runArguments(['--help']).out);
    const section = help.split('\n\n').find((part) => part.startsWith('Code pages')) || '';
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
    return options;
  }

  // == Drawing the results ==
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
        clean.textContent = text('clean');
        list.append(clean);
      }
      section.append(heading, list);
      container.append(section);
    }
  }

  function drawFileList() {
    const list = element('file-list');
    list.replaceChildren();
    model.files.forEach((file, index) => {
      const item = document.createElement('li');
      item.textContent = file.name + ' ';
      const remove = document.createElement('button');
      remove.type = 'button';
      remove.title = text('remove');
      remove.textContent = '×';
      remove.addEventListener('click', () => {
        model.files.splice(index, 1);
        drawFileList();
        check();
      });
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
      element('summary').textContent = text('noFiles');
      element('findings').replaceChildren();
      element('console-output').textContent = '';
    } else {
      try {
        const options = checkOptions();
        const findings = checker.check(files, options);
        const console = checker.checkConsole(files, options);
        const lines = console.out.trimEnd().split('\n');
        element('summary').textContent = lines[lines.length - 1];
        element('console-output').textContent = console.out;
        drawFindings(files, findings);
      } catch (error) {
        element('summary').textContent = '';
        element('findings').replaceChildren();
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

  element('summary').textContent = text('loading');
  connectControls();
  checkerReady.then((checker) => {
    fillCodePages(codePagesOf(checker));
    check();
  });
})();
