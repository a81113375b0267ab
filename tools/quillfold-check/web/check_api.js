// The JavaScript side of quillfold-check's WebAssembly front end (web_run.cpp), joined to the
// module that emscripten writes (--post-js): the checker's core over files that the caller
// hands over in memory (check, messages), and the console program's own run (runArguments),
// which the transcript test compares with the native program's.

// Runs the checker with the console program's arguments (paths of emscripten's file system):
// {status, out, errors}, what it printed as bytes (UTF-8, as the console program prints on
// Linux).
Module['runArguments'] = function (args) {
  const encoder = new TextEncoder();
  const parts = args.map((argument) => encoder.encode(String(argument)));
  const size = parts.reduce((total, part) => total + part.length + 1, 0);
  const joined = _malloc(Math.max(size, 1));
  let at = joined;
  for (const part of parts) {
    HEAPU8.set(part, at);
    at += part.length;
    HEAPU8[at++] = 0;
  }
  const status = _quillfold_run(joined, size);
  _free(joined);
  // The heap may have grown during the run: the views are taken after it.
  const bytesAt = (pointer, length) => HEAPU8.slice(pointer, pointer + length);
  return {
    status: status,
    out: bytesAt(_quillfold_output(), _quillfold_output_size()),
    errors: bytesAt(_quillfold_errors(), _quillfold_errors_size()),
  };
};

const quillfoldCheckOptions = ['encoding', 'width', 'lines', 'state', 'stateName', 'language'];
// The page's run also takes `firstLine`: a line of a text file checked alone keeps its number.
const quillfoldMessagesOptions = quillfoldCheckOptions.concat(['firstLine']);
function quillfoldFileName(name, index) {
  if (typeof name !== 'string' || name === '' || name.includes('\0') || name.startsWith('/') ||
      name.split('/').some((part) => part === '' || part === '.' || part === '..')) {
    throw new TypeError('files[' + index + '].name must be a relative file name, not ' + JSON.stringify(name));
  }
  return name;
}

// The files' names and the state's, checked as window.quillfoldCheck documents them.
function quillfoldCheckedNames(files, options, known) {
  for (const key of Object.keys(options)) {
    if (!known.includes(key)) throw new TypeError('unknown option ' + JSON.stringify(key));
  }
  if (!Array.isArray(files)) throw new TypeError('files must be an array of {name, bytes}');
  const names = files.map((file, index) => quillfoldFileName(file && file.name, index));
  const stateName = options.stateName === undefined ? 'state.json' : quillfoldFileName(options.stateName, 0);
  const written = new Set();
  for (const name of names.concat(options.state === undefined ? [] : [stateName])) {
    if (written.has(name)) throw new TypeError('two files are named ' + JSON.stringify(name));
    written.add(name);
  }
  files.forEach((file, index) => {
    if (!(file.bytes instanceof Uint8Array)) throw new TypeError('files[' + index + '].bytes must be a Uint8Array');
  });
  return { names, stateName };
}

// The checker's core over the files in memory (quillfold_check_request): `form` 'findings'
// (the --format=json array) or 'messages' (findings, summary and the message records). A usage
// error (status 2) is thrown as an Error with the checker's message.
// With `onPart`, the messages come in parts while the run goes on, each {messages, findings}
// (the findings gathered since the part before) given to it, and the result has none.
function quillfoldCheckRequest(files, options, form, onPart) {
  options = options || {};
  const { names, stateName } = quillfoldCheckedNames(files, options, form === 'messages' ? quillfoldMessagesOptions : quillfoldCheckOptions);
  const parts = files.map((file) => file.bytes);
  const request = {
    files: names.map((name, index) => ({ name: name, size: parts[index].length, po: /\.pot?$/i.test(name) })),
    state: null,
    encoding: options.encoding === undefined ? null : String(options.encoding),
    width: options.width === undefined ? null : options.width,
    lines: options.lines === undefined ? null : options.lines,
    language: options.language === undefined ? null : String(options.language),
    form: form,
    parts: Boolean(onPart),
    firstLine: options.firstLine === undefined ? null : options.firstLine,
  };
  if (options.state !== undefined) {
    const state = new TextEncoder().encode(String(options.state));
    request.state = { name: stateName, size: state.length };
    parts.push(state);
  }
  const requestBytes = new TextEncoder().encode(JSON.stringify(request));
  const dataSize = parts.reduce((total, part) => total + part.length, 0);
  const requestAt = _malloc(Math.max(requestBytes.length, 1));
  const dataAt = _malloc(Math.max(dataSize, 1));
  // Too large for the memory the module can have: a RangeError, which the page words itself.
  if (!requestAt || !dataAt) {
    _free(requestAt);
    _free(dataAt);
    throw new RangeError('out of memory');
  }
  HEAPU8.set(requestBytes, requestAt);
  let at = dataAt;
  for (const part of parts) {
    HEAPU8.set(part, at);
    at += part.length;
  }
  const decoder = new TextDecoder();
  Module['onMessagesPart'] = (bytes) => onPart(JSON.parse(decoder.decode(bytes)));
  let status;
  try {
    status = _quillfold_check_request(requestAt, requestBytes.length, dataAt, dataSize);
  } finally {
    Module['onMessagesPart'] = null;
    _free(requestAt);
    _free(dataAt);
  }
  // The heap may have grown during the run: the views are taken after it.
  if (status === 3) throw new RangeError('out of memory');
  if (status === 2) {
    throw new Error(decoder.decode(HEAPU8.subarray(_quillfold_errors(), _quillfold_errors() + _quillfold_errors_size())).trim());
  }
  return JSON.parse(decoder.decode(HEAPU8.subarray(_quillfold_output(), _quillfold_output() + _quillfold_output_size())));
}

// window.quillfoldCheck's work (the page adds the Promise): the array that
// `quillfold-check --format=json` prints for these files and options. A usage or file error
// (status 2) is thrown as an Error with the checker's message.
Module['check'] = function (files, options) {
  return quillfoldCheckRequest(files, options, 'findings');
};

// The page's data: {findings, summary, console, messages}: the console's text of the same run,
// and one record of each message the game shows, with the window's lines as the player sees
// them, cell by cell.
Module['messages'] = function (files, options, onPart) {
  return quillfoldCheckRequest(files, options, 'messages', onPart);
};

