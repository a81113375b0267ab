// quillfold-check's WebAssembly build run as the console program under node, on this machine's
// files: node --no-experimental-fetch node_run.js MODULE.js [OPTION]... FILE...
// Relative paths only: the machine's file system is reached below /host, from the current
// folder. What the run prints goes to standard output and standard error as bytes, and its
// exit status is node's.
'use strict';
const path = require('path');

const [moduleFile, ...args] = process.argv.slice(2);
require(path.resolve(moduleFile))().then((checker) => {
  checker.FS.mkdir('/host');
  checker.FS.mount(checker.NODEFS, { root: '/' }, '/host');
  checker.FS.chdir('/host' + process.cwd());
  const result = checker.runArguments(args);
  process.stdout.write(result.out);
  process.stderr.write(result.errors);
  process.exitCode = result.status;
});
